/*
 * Reads, stores and prints JSON. Json::Parse hands the text to JsonParser, a recursive-descent
 * reader that fills Json values in place and keeps its first error with the byte offset. An object
 * holds its members in a vector in the order they were added; once there are enough of them, a
 * hash table of positions in that vector serves Get and Set. DumpTo walks the tree back into
 * compact text. Reading and printing share Utf8SequenceLength, so both follow one rule for valid
 * UTF-8.
 */
#include "engine/core/json.h"

#include <cassert>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>

namespace qv {

namespace {
// Objects with this many members or more keep an index.
constexpr size_t kIndexFrom = 8;

// The accessors below return references, so a value of another type needs empty objects that
// outlive the call.
const std::string kEmptyString;
const std::vector<Json> kEmptyItems;
const std::vector<Json::Member> kEmptyMembers;

// Writes one code point as one to four bytes, six bits in each byte after the first: U+20AC
// becomes E2 82 AC. The range is not checked here; String passes no surrogates and nothing past
// U+10FFFF.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF are invalid).
size_t Utf8SequenceLength(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return uint8_t(s[i + k]); };
    uint8_t c = b(0);
    if (c < 0x80) return 1;
    size_t n;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07;
    else return 0;
    // Tested before the loop reads the following bytes, so a sequence cut off by the end of the
    // text counts as invalid.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    // The smallest code point that needs n bytes, indexed by n. A smaller result is an overlong
    // form: C0 80 decodes to 0, below 0x80, and is refused.
    static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// SipHash-1-3 of `s` under a key drawn once per process: a keyed hash, so which keys
// share a slot cannot be known when a file is written.
uint64_t KeyHash(std::string_view s) {
    struct Key {
        uint64_t k0, k1;
    };
    // The key has to stay the same while the process runs: the slots filled by IndexMember and
    // RebuildIndex are found again only under the key they were computed with.
    static const Key key = [] {
        try {
            std::random_device device;
            auto draw = [&] { return (uint64_t(device()) << 32) ^ uint64_t(device()); };
            return Key{draw(), draw()};
        } catch (const std::exception&) {
            // No entropy source here: the clock still varies the key from run to run.
            const auto now = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
            return Key{now * 0x9e3779b97f4a7c15ull, ~now};
        }
    }();
    uint64_t v0 = key.k0 ^ 0x736f6d6570736575ull, v1 = key.k1 ^ 0x646f72616e646f6dull;
    uint64_t v2 = key.k0 ^ 0x6c7967656e657261ull, v3 = key.k1 ^ 0x7465646279746573ull;
    auto rotl = [](uint64_t x, int b) { return (x << b) | (x >> (64 - b)); };
    auto mix = [&] {
        v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
        v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
        v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
        v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
    };
    const size_t whole = s.size() & ~size_t(7);
    for (size_t i = 0; i < whole; i += 8) {
        uint64_t m;
        // memcpy because the characters need not be aligned for a 64-bit read. The word depends on
        // the machine's byte order, which does no harm as the hash only serves tables in memory.
        std::memcpy(&m, s.data() + i, 8);
        v3 ^= m;
        mix();
        v0 ^= m;
    }
    // The last word holds the zero to seven bytes left over, with the low byte of the length on
    // top, so a key and the same key with a zero byte appended feed in different words.
    uint64_t last = uint64_t(s.size()) << 56;
    for (size_t i = whole; i < s.size(); ++i) last |= uint64_t(uint8_t(s[i])) << (8 * (i - whole));
    v3 ^= last;
    mix();
    v0 ^= last;
    v2 ^= 0xff;
    mix(), mix(), mix();
    return v0 ^ v1 ^ v2 ^ v3;
}

void AppendNumber(std::string& out, double n) {
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(n)) {
        out += "null";
        return;
    }
    char buf[32];
    // The bound is 2^53. Below it the cast to int64_t is exact and in range, so 3.0 prints as 3.
    if (n == std::trunc(n) && std::fabs(n) < 9007199254740992.0) {
        // Integral: no fraction, and negative zero prints as 0.
        auto r = std::to_chars(buf, buf + sizeof buf, int64_t(n));
        out.append(buf, r.ptr);
        return;
    }
    // Without a precision argument to_chars writes the shortest text that reads back as the same
    // double, so 0.1 stays 0.1; that always fits the buffer.
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, r.ptr);
}
}  // namespace

void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
        unsigned char c = uint8_t(s[i]);
        if (c >= 0x80) {
            size_t n = Utf8SequenceLength(s, i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not UTF-8
                // Only this byte is given up. The next one is tried as a new start, so a valid
                // character right after a broken one is kept.
                ++i;
            } else {
                out.append(s.substr(i, n));
                i += n;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    static const char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += char(c);
                }
        }
        ++i;
    }
    out += '"';
}

const std::string& Json::string() const { return type_ == Type::String ? string_ : kEmptyString; }
const std::vector<Json>& Json::items() const { return type_ == Type::Array ? items_ : kEmptyItems; }
const std::vector<Json::Member>& Json::members() const {
    return type_ == Type::Object ? members_ : kEmptyMembers;
}

// A null value becomes an array on its first Push. The returned reference may dangle after the
// next Push, which can move the items.
Json& Json::Push(Json v) {
    if (type_ == Type::Null) type_ = Type::Array;
    assert(type_ == Type::Array && "Push on a JSON value that is not an array");
    items_.push_back(std::move(v));
    return items_.back();
}

size_t Json::size() const {
    if (type_ == Type::Array) return items_.size();
    if (type_ == Type::Object) return members_.size();
    return 0;
}

const Json* Json::Get(std::string_view key) const {
    if (type_ != Type::Object) return nullptr;
    // Small objects have no index; comparing a few keys in turn does the job.
    if (index_.empty()) {
        for (auto& m : members_)
            if (m.key == key) return &m.value;
        return nullptr;
    }
    // The slot count is a power of two, so the mask stands in for a modulo. A slot stores position
    // + 1, with 0 for free. The probe steps on past other keys and stops at a free slot, which
    // exists because IndexMember keeps at least half of them free.
    const size_t mask = index_.size() - 1;
    for (size_t slot = KeyHash(key) & mask; index_[slot] != 0; slot = (slot + 1) & mask) {
        const Member& m = members_[index_[slot] - 1];
        if (m.key == key) return &m.value;
    }
    return nullptr;
}

// Enters the member Set has just appended. The eighth member creates a table of 32 slots and the
// 17th doubles it to 64. RebuildIndex enters the new member along with the others, hence the
// returns after it.
void Json::IndexMember(size_t position) {
    if (index_.empty()) {
        if (members_.size() >= kIndexFrom) RebuildIndex(4 * kIndexFrom);
        return;
    }
    // At most half the slots in use keeps the probes short.
    if (2 * members_.size() > index_.size()) {
        RebuildIndex(2 * index_.size());
        return;
    }
    const size_t mask = index_.size() - 1;
    size_t slot = KeyHash(members_[position].key) & mask;
    while (index_[slot] != 0) slot = (slot + 1) & mask;
    index_[slot] = uint32_t(position + 1);
}

// `slots` must be a power of two for the mask, and larger than the member count or the search for
// a free slot would not end. Positions are stored rather than pointers because members_ moves its
// elements when it grows.
void Json::RebuildIndex(size_t slots) {
    index_.assign(slots, 0);
    const size_t mask = slots - 1;
    for (size_t i = 0; i < members_.size(); ++i) {
        size_t slot = KeyHash(members_[i].key) & mask;
        while (index_[slot] != 0) slot = (slot + 1) & mask;
        index_[slot] = uint32_t(i + 1);
    }
}

Json* Json::Get(std::string_view key) {
    // Casting const away is allowed here because this overload is called on a non-const object.
    return const_cast<Json*>(static_cast<const Json*>(this)->Get(key));
}

// Replacing a value leaves its member where it is, so the index stays right and the order is kept:
// setting a, b and a again leaves a, b. The returned reference may dangle once another member is
// appended.
Json& Json::Set(std::string_view key, Json v) {
    if (type_ == Type::Null) type_ = Type::Object;
    assert(type_ == Type::Object && "Set on a JSON value that is not an object");
    if (Json* existing = Get(key)) {
        *existing = std::move(v);
        return *existing;
    }
    members_.push_back(Member{std::string(key), std::move(v)});
    // Runs after the push_back, since it counts the new member and reads its key from members_.
    IndexMember(members_.size() - 1);
    return members_.back().value;
}

bool Json::operator==(const Json& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Null: return true;
        case Type::Bool: return bool_ == o.bool_;
        case Type::Number: return number_ == o.number_;
        case Type::String: return string_ == o.string_;
        case Type::Array: return items_ == o.items_;
        case Type::Object:
            // Order does not matter for objects. Set keeps keys unique, so equal counts and a
            // matching partner for each member are enough; arrays above compare item by item in
            // order.
            if (members_.size() != o.members_.size()) return false;
            for (auto& m : members_) {
                const Json* other = o.Get(m.key);
                if (!other || !(*other == m.value)) return false;
            }
            return true;
    }
    return false;
}

// Appends to the caller's string, so nested values need no temporary strings of their own. A
// number that is not finite is written as null and therefore does not read back as a number.
void Json::DumpTo(std::string& out) const {
    switch (type_) {
        case Type::Null: out += "null"; break;
        case Type::Bool: out += bool_ ? "true" : "false"; break;
        case Type::Number: AppendNumber(out, number_); break;
        case Type::String: AppendJsonString(out, string_); break;
        case Type::Array:
            out += '[';
            for (size_t i = 0; i < items_.size(); ++i) {
                if (i) out += ',';
                items_[i].DumpTo(out);
            }
            out += ']';
            break;
        case Type::Object:
            out += '{';
            for (size_t i = 0; i < members_.size(); ++i) {
                if (i) out += ',';
                AppendJsonString(out, members_[i].key);
                out += ':';
                members_[i].value.DumpTo(out);
            }
            out += '}';
            break;
    }
}

std::string Json::Dump() const {
    std::string out;
    DumpTo(out);
    return out;
}

// ---- parsing ------------------------------------------------------------------------

class JsonParser {
public:
    // Only a view is kept, so the text has to outlive the parser; in Json::Parse the parser is a
    // temporary and it does.
    explicit JsonParser(std::string_view t) : s_(t) {}

    std::optional<Json> Run(Json::ParseError* error) {
        Json v;
        SkipSpace();
        if (Value(v, 0)) {
            SkipSpace();
            // One value has to fill the whole text: "1 2" fails with offset 2.
            if (pos_ == s_.size()) return v;
            Fail("unexpected text after the value");
        }
        if (error) *error = {errorAt_, message_};
        return std::nullopt;
    }

private:
    // Bounds the recursion and with it the stack. The outermost value has depth 0, so 256 nested
    // arrays or objects are read and one more level is refused.
    static constexpr int kMaxDepth = 256;

    bool Fail(const char* message) { return FailAt(pos_, message); }
    // The first failure wins, and an empty message_ marks that there was none yet. Returning false
    // lets a reader record the error and give up in one statement.
    bool FailAt(size_t at, const char* message) {
        if (message_.empty()) {
            errorAt_ = at;
            message_ = message;
        }
        return false;
    }
    void SkipSpace() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool Literal(const char* word) {
        size_t n = std::strlen(word);
        // substr shortens at the end of the text, so a cut-off "tru" simply compares unequal.
        // Letters after a complete word are left for the caller to refuse.
        if (s_.substr(pos_, n) != word) return Fail("invalid literal");
        pos_ += n;
        return true;
    }

    // Chooses the reader by the first character; callers skip white space beforehand. After a
    // failure `out` may hold part of a value, and the callers drop it.
    bool Value(Json& out, int depth) {
        if (pos_ >= s_.size()) return Fail("unexpected end of text");
        char c = s_[pos_];
        switch (c) {
            case 'n': out = Json(); return Literal("null");
            case 't': out = Json(true); return Literal("true");
            case 'f': out = Json(false); return Literal("false");
            case '"': out = Json(Json::Type::String); return String(out.string_);
            case '[': return ArrayValue(out, depth);
            case '{': return ObjectValue(out, depth);
            default:
                if (c == '-' || (c >= '0' && c <= '9')) return Number(out);
                return Fail("unexpected character");
        }
    }

    // The scan enforces JSON's grammar before converting, because from_chars on its own also
    // accepts forms such as 01 and 1. with no digit after the point. It also fixes the end that
    // the conversion has to reach.
    bool Number(Json& out) {
        size_t start = pos_;
        auto digit = [&] { return pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9'; };
        if (s_[pos_] == '-') ++pos_;
        if (!digit()) return Fail("expected a digit");
        if (s_[pos_] == '0') {
            ++pos_;
            if (digit()) return Fail("leading zero in a number");
        } else {
            while (digit()) ++pos_;
        }
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            if (!digit()) return Fail("expected a digit after '.'");
            while (digit()) ++pos_;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (!digit()) return Fail("expected a digit in the exponent");
            while (digit()) ++pos_;
        }
        double n = 0;
        auto r = std::from_chars(s_.data() + start, s_.data() + pos_, n);
        // pos_ is past the number by now, so the error names its start. 1e999 ends here instead of
        // becoming infinity.
        if (r.ec == std::errc::result_out_of_range) return FailAt(start, "number out of range");
        if (r.ec != std::errc{} || r.ptr != s_.data() + pos_) return FailAt(start, "bad number");
        out = Json(n);
        return true;
    }

    // Expects pos_ on the first digit after the u and leaves it past the fourth. Each digit shifts
    // in four bits: 00e9 gives 0xE9.
    bool Hex4(uint32_t& cp) {
        if (pos_ + 4 > s_.size()) return Fail("unterminated \\u escape");
        cp = 0;
        for (int k = 0; k < 4; ++k) {
            char h = s_[pos_++];
            cp <<= 4;
            if (h >= '0' && h <= '9') cp |= uint32_t(h - '0');
            else if (h >= 'a' && h <= 'f') cp |= uint32_t(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') cp |= uint32_t(h - 'A' + 10);
            else return FailAt(pos_ - 1, "bad hex digit in \\u escape");
        }
        return true;
    }

    // Appends the decoded text to `out`. Callers have checked that pos_ is on the opening quote;
    // on success it ends just past the closing one.
    bool String(std::string& out) {
        ++pos_;  // opening quote
        while (true) {
            if (pos_ >= s_.size()) return Fail("unterminated string");
            unsigned char c = uint8_t(s_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c < 0x20) return Fail("control character in a string");
            if (c >= 0x80) {
                size_t n = Utf8SequenceLength(s_, pos_);
                if (n == 0) return Fail("invalid UTF-8 in a string");
                out.append(s_.substr(pos_, n));
                pos_ += n;
                continue;
            }
            if (c != '\\') {
                out += char(c);
                ++pos_;
                continue;
            }
            // Remembers the backslash, so that a bad escape is reported where it begins.
            size_t escape = pos_++;
            if (pos_ >= s_.size()) return Fail("unterminated string");
            char e = s_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t cp;
                    if (!Hex4(cp)) return false;
                    // A low half is valid only after a high one, which the next branch consumes
                    // together with it. Encoded alone it would give bytes that Utf8SequenceLength
                    // refuses.
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return FailAt(escape, "lone low surrogate");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t low;
                        if (s_.substr(pos_, 2) != "\\u") return FailAt(escape, "lone high surrogate");
                        pos_ += 2;
                        if (!Hex4(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) return FailAt(escape, "lone high surrogate");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default: return FailAt(escape, "bad escape in a string");
            }
        }
    }

    bool ArrayValue(Json& out, int depth) {
        if (depth >= kMaxDepth) return Fail("nested too deeply");
        ++pos_;
        out = Json::Array();
        SkipSpace();
        // The empty array is handled apart because the loop demands a value each time round. That
        // is also why [1,] fails: after the comma, Value meets the bracket.
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return true;
        }
        while (true) {
            SkipSpace();
            Json item;
            if (!Value(item, depth + 1)) return false;
            out.items_.push_back(std::move(item));
            SkipSpace();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return Fail("expected ',' or ']'");
        }
    }

    bool ObjectValue(Json& out, int depth) {
        if (depth >= kMaxDepth) return Fail("nested too deeply");
        ++pos_;
        out = Json::Object();
        SkipSpace();
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            return true;
        }
        while (true) {
            SkipSpace();
            // Tested here because String skips its first character unseen. A trailing comma, as in
            // {"a":1,}, fails at this point too.
            if (pos_ >= s_.size() || s_[pos_] != '"') return Fail("expected a member name in quotes");
            std::string key;
            if (!String(key)) return false;
            SkipSpace();
            if (pos_ >= s_.size() || s_[pos_] != ':') return Fail("expected ':'");
            ++pos_;
            SkipSpace();
            Json value;
            if (!Value(value, depth + 1)) return false;
            // Going through Set builds the index and settles repeated names: {"a":1,"a":2} gives
            // one member a with the value 2, in the place of the first.
            out.Set(key, std::move(value));
            SkipSpace();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return Fail("expected ',' or '}'");
        }
    }

    std::string_view s_;
    size_t pos_ = 0;
    size_t errorAt_ = 0;
    std::string message_;
};

// Gives nothing on failure. `error` may be null; it is written only when parsing fails.
std::optional<Json> Json::Parse(std::string_view text, ParseError* error) {
    return JsonParser(text).Run(error);
}

}  // namespace qv
