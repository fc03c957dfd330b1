// JSON values: parsing, dumping, round trips and errors.
#include <doctest/doctest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/json.h"

using qv::Json;

// Checks the JSON value type through its public calls alone: text goes through Parse, the result
// is inspected or dumped, and the dump is often parsed again and compared. Table-driven cases fix
// the exact output text and the exact error offsets, so a change in either shows up as a failure.
// Later tests build values by hand, then stress objects with repeated, numerous and look-alike
// keys. The tests share no state.
TEST_CASE("json: parse then dump gives the compact form") {
    struct Case {
        const char* text;
        const char* dumped;
    };
    // Numbers are held as doubles and come out in short form: 9007199254740993 is 2^53 + 1, which
    // a double cannot hold, so it dumps as 9007199254740992. Negative zero loses its sign, \/
    // comes back as a plain slash, and escapes above ASCII come back as raw UTF-8.
    const Case cases[] = {
        {"null", "null"},
        {" true ", "true"},
        {"false", "false"},
        {"3", "3"},
        {"3.0", "3"},
        {"-0", "0"},
        {"-12.5", "-12.5"},
        {"0.1", "0.1"},
        {"1e3", "1000"},
        {"1.5E-7", "1.5e-07"},
        {"9007199254740993", "9007199254740992"},
        {"1e300", "1e+300"},
        {"\"GameOverPage\"", "\"GameOverPage\""},
        {"\"a\\u0041\\n\\t\\\"\\\\\\/\"", "\"aA\\n\\t\\\"\\\\/\""},
        {"\"\\u0001\\u001f\"", "\"\\u0001\\u001f\""},
        {"\"\\u00e9\\u20ac\"", "\"\xC3\xA9\xE2\x82\xAC\""},
        {"\"\\ud83d\\ude00\"", "\"\xF0\x9F\x98\x80\""},
        {"\"\xC3\xA9\"", "\"\xC3\xA9\""},
        {"[]", "[]"},
        {"{}", "{}"},
        {"[ 1 , [2, []], {\"a\" : null} ]", "[1,[2,[]],{\"a\":null}]"},
        {"{\"z\":1,\"a\":2,\"m\":[true]}", "{\"z\":1,\"a\":2,\"m\":[true]}"},
        {"{\"k\":1,\"k\":2}", "{\"k\":2}"},
        {"\n\t[\r\n\"x\"]\n", "[\"x\"]"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        CAPTURE(text);
        Json::ParseError err;
        auto v = Json::Parse(c.text, &err);
        // A failed parse ends the test here with the parser's message, before the dereferences
        // below can touch a missing value.
        REQUIRE_MESSAGE(v, err.message);
        CHECK(v->Dump() == c.dumped);
        // The dump reads back to an equal value.
        auto again = Json::Parse(v->Dump());
        REQUIRE(again);
        CHECK(*again == *v);
    }
}

TEST_CASE("json: malformed text is refused with the offset of the fault") {
    struct Case {
        const char* text;
        size_t offset;
    };
    // Offsets count bytes from zero. Text that stops too early is reported at its end ("1." gives
    // 2), a bad word or an overflowing number at its start ("1e999" gives 0). A bad hex digit is
    // reported at the digit itself, but an unpaired surrogate at the backslash of its first
    // escape, and broken UTF-8 at the first byte of the sequence.
    const Case cases[] = {
        {"", 0},
        {"   ", 3},
        {"nul", 0},
        {"tru e", 0},
        {"01", 1},
        {"+1", 0},
        {"1.", 2},
        {".5", 0},
        {"1e", 2},
        {"-", 1},
        {"NaN", 0},
        {"1e999", 0},
        {"[1,]", 3},
        {"[1 2]", 3},
        {"{\"a\" 1}", 5},
        {"{a:1}", 1},
        {"{\"a\":1,}", 7},
        {"\"abc", 4},
        {"\"a\nb\"", 2},
        {"\"\\x41\"", 1},
        {"\"\\u12g4\"", 5},
        {"\"\\ud83d\"", 1},
        {"\"\\ude00\"", 1},
        {"\"\\ud83d\\u0041\"", 1},
        {"\"\xC3\"", 1},
        {"\"\xC0\xAF\"", 1},
        {"\"\xED\xA0\x80\"", 1},
        {"[1] x", 4},
        {"{} {}", 3},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        CAPTURE(text);
        Json::ParseError err;
        CHECK_FALSE(Json::Parse(c.text, &err));
        CHECK(err.offset == c.offset);
        CHECK_FALSE(err.message.empty());
    }
}

TEST_CASE("json: nesting is bounded instead of exhausting the stack") {
    std::string deep(100000, '[');
    Json::ParseError err;
    CHECK_FALSE(Json::Parse(deep, &err));
    // The brackets are also never closed, so the message matters: it shows that the depth limit
    // stopped the parse, not the end of the text.
    CHECK(err.message == "nested too deeply");
    std::string fine = std::string(200, '[') + std::string(200, ']');
    CHECK(Json::Parse(fine));
}

TEST_CASE("json: building values and dumping strings that need escapes") {
    Json state = Json::Object();
    state.Set("frame", 10);
    state.Set("page", nullptr);
    // Set returns the stored member, so Push adds to the array inside state and not to a copy.
    state.Set("offers", Json::Array()).Push("watchAd");
    state.Get("offers")->Push("freeGift");
    Json flags;
    // A default-made value turns into an object at its first Set.
    flags.Set("isInGamePlay", true);
    state.Set("flags", flags);
    state.Set("frame", 11);  // replaced in place, order kept
    // The space after each hex escape is needed: C++ takes as many hex digits as follow, so the b
    // of "bad" would join \x7f. The byte 0xFF is not UTF-8 and dumps as the replacement character
    // EF BF BD, while DEL passes through unescaped.
    state.Set("text", "quote\" back\\ nl\n bell\x07 del\x7f bad\xFF end");
    CHECK(state.Dump() ==
          "{\"frame\":11,\"page\":null,\"offers\":[\"watchAd\",\"freeGift\"],"
          "\"flags\":{\"isInGamePlay\":true},"
          "\"text\":\"quote\\\" back\\\\ nl\\n bell\\u0007 del\x7f bad\xEF\xBF\xBD end\"}");
    CHECK(state.size() == 5);
    CHECK(state.Get("missing") == nullptr);
    CHECK(state.Get("offers")->at(1).string() == "freeGift");

    // Non-finite numbers cannot be JSON.
    CHECK(Json(1.0 / 0.0).Dump() == "null");
    CHECK(Json(0.25).Dump() == "0.25");
    // Too large for 32 bits, yet written out in full with no exponent.
    CHECK(Json(int64_t(-123456789012)).Dump() == "-123456789012");
}

TEST_CASE("json: equality compares numbers by value and objects by members") {
    CHECK(*Json::Parse("3") == *Json::Parse("3.0"));
    CHECK(*Json::Parse("{\"a\":1,\"b\":[2]}") == *Json::Parse("{\"b\":[2.0],\"a\":1}"));
    CHECK_FALSE(*Json::Parse("{\"a\":1}") == *Json::Parse("{\"a\":1,\"b\":2}"));
    CHECK_FALSE(*Json::Parse("[1,2]") == *Json::Parse("[2,1]"));
    CHECK_FALSE(Json("1") == Json(1));
    // Null and false are different kinds, so they are unequal.
    CHECK_FALSE(Json() == Json(false));
    // Readers of the wrong type give neutral values rather than failing.
    CHECK(Json(5).string().empty());
    CHECK(Json("x").number() == 0);
    CHECK(Json(3).items().empty());
}

namespace {
// "k12": built without the literal-plus-string form that trips a false restrict warning
// in optimised builds.
std::string Key(int i) { return std::string("k").append(std::to_string(i)); }
}  // namespace

TEST_CASE("json: large objects find every member, keep the last of a repeated key in its first place") {
    // Sizes around the point where an object starts keeping an index, and well past it.
    for (int n : {1, 7, 8, 9, 64, 5000}) {
        CAPTURE(n);
        // Every key twice, the second time with a new value that replaces the member in
        // place: {"k0":0,"k1":1,...,"k0":-0,"k1":-1,...,"last":true}
        std::string text = "{";
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < n; ++i) {
                // A length of 1 means only the opening brace is there, so the first key gets no
                // comma.
                text += text.size() > 1 ? ",\"k" : "\"k";
                text += std::to_string(i);
                text += "\":";
                text += std::to_string(pass ? -i : i);
            }
        }
        text += ",\"last\":true}";
        auto v = Json::Parse(text);
        REQUIRE(v);
        // The second pass replaces and adds nothing: n = 9 writes 18 keys but leaves 9 members,
        // plus "last".
        REQUIRE(v->size() == size_t(n) + 1);
        for (int i = 0; i < n; ++i) {
            const Json* m = v->Get(Key(i));
            REQUIRE(m);
            CHECK(m->number() == -i);
            CHECK(v->members()[size_t(i)].key == Key(i));  // insertion order
        }
        CHECK(v->Get(Key(n)) == nullptr);
        CHECK(v->Get("") == nullptr);
        CHECK(v->members().back().key == "last");

        // Copies and moves keep finding them; a copy grows on its own.
        Json copy = *v;
        // Adding to the copy must leave the source alone, and lookups must still work after the
        // move, for small and large objects alike.
        copy.Set("extra", 1);
        Json moved = std::move(copy);
        CHECK(moved.Get("k0")->number() == 0);
        CHECK(moved.Get("extra") != nullptr);
        CHECK(v->Get("extra") == nullptr);
        // The newest numbered key, holding its second-pass value: for n = 9, k8 gives -8.
        CHECK(moved.Get(Key(n - 1))->number() == -(n - 1));

        // Equal to the same members in the other order, and the dump reads back equal.
        Json reversed = Json::Object();
        reversed.Set("last", true);
        for (int i = n - 1; i >= 0; --i) reversed.Set(Key(i), -i);
        CHECK(reversed == *v);
        CHECK(*Json::Parse(v->Dump()) == *v);
    }
}

TEST_CASE("json: keys that differ only past their common start, or by length, stay apart") {
    Json o = Json::Object();
    std::vector<std::string> keys;
    for (int len = 0; len < 40; ++len) {
        keys.push_back(std::string(size_t(len), 'a'));
        // A zero byte is part of the key, so "a" and "a" plus a zero byte are two keys, though
        // equal as C strings.
        keys.push_back(std::string(size_t(len), 'a') + '\0');
        keys.push_back(std::string(size_t(len), '\0'));
    }
    std::sort(keys.begin(), keys.end());
    // The loop makes 120 keys, but the empty key and the single zero byte each come up twice,
    // leaving 118. Sorting first matters because unique drops only neighbours; a leftover repeat
    // would replace a member and break the size check.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // Each value is the key's own index, so a lookup that lands on a look-alike key returns the
    // wrong number.
    for (size_t i = 0; i < keys.size(); ++i) o.Set(keys[i], int(i));
    REQUIRE(o.size() == keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        CAPTURE(i);
        REQUIRE(o.Get(keys[i]));
        CHECK(o.Get(keys[i])->number() == double(i));
    }
}
