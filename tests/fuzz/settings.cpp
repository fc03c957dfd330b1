// The stored settings reader: any bytes give a map or a reason; a map written out reads
// back to itself, and writing is stable.
#include <string>

#include "engine/storage/settings_text.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qv::Settings::Map map;
    std::string error;
    if (!qv::ReadSettingsText(FuzzText(data, size), map, error)) {
        QV_FUZZ_CHECK(!error.empty());
        QV_FUZZ_CHECK(map.empty());
        return 0;
    }
    std::string written;
    qv::WriteSettingsText(map, written);
    qv::Settings::Map again;
    QV_FUZZ_CHECK(qv::ReadSettingsText(written, again, error));
    QV_FUZZ_CHECK(again.size() == map.size());
    std::string rewritten;
    qv::WriteSettingsText(again, rewritten);
    QV_FUZZ_CHECK(rewritten == written);
    return 0;
}
