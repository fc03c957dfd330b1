// The date-time readers: the wall clock's "YYYY-MM-DD HH:MM:SS" (the driver's `clock`)
// accepts exactly what it writes; the game's stored stamp "2024_3_7_9_5_2" gives a real
// date and time that stamps and reads back to itself.
#include <string>

#include "engine/core/clock.h"
#include "pages/incentive_service.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = FuzzText(data, size);
    if (auto t = qv::ParseIsoDateTime(text)) {
        QV_FUZZ_CHECK(qv::IsValidDateTime(*t));
        QV_FUZZ_CHECK(qv::FormatIsoDateTime(*t) == text);
        QV_FUZZ_CHECK(qv::CivilFromLocalSeconds(qv::LocalSecondsFromCivil(*t)) == *t);
    }
    if (auto t = game::IncentiveService::GetTime(std::string(text))) {
        QV_FUZZ_CHECK(qv::IsValidDateTime(*t));
        auto again = game::IncentiveService::GetTime(game::IncentiveService::Stamp(*t));
        QV_FUZZ_CHECK(again && *again == *t);
    }
    return 0;
}
