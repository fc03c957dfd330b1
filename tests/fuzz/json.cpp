// The JSON reader: what it accepts dumps to JSON that it reads back to an equal value,
// and dumping that again gives the same text.
#include <string>

#include "engine/core/json.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qv::Json::ParseError error;
    auto value = qv::Json::Parse(FuzzText(data, size), &error);
    if (!value) {
        QV_FUZZ_CHECK(error.offset <= size);
        return 0;
    }
    std::string dumped = value->Dump();
    auto again = qv::Json::Parse(dumped);
    QV_FUZZ_CHECK(again);
    QV_FUZZ_CHECK(*again == *value);
    QV_FUZZ_CHECK(again->Dump() == dumped);
    return 0;
}
