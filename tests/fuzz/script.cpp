// The driver's script reader: any bytes give a script or "line N: <what is wrong>" naming
// a line of the text; every command it returns sits on a line of the text, in order.
#include <string>

#include "app/driver.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = FuzzText(data, size);
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    std::string error;
    auto script = app::ParseScript(text, error);
    if (!script) {
        QV_FUZZ_CHECK(error.rfind("line ", 0) == 0);
        QV_FUZZ_CHECK(std::stoul(error.substr(5)) <= lines);
        return 0;
    }
    int previous = 0;
    for (const app::Command& c : script->commands) {
        QV_FUZZ_CHECK(c.line > previous && size_t(c.line) <= lines);
        QV_FUZZ_CHECK(!c.words.empty());
        previous = c.line;
    }
    return 0;
}
