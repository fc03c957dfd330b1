/*
 * Converts the settings map to line-based text and back. WriteSettingsText emits the header and
 * one line per entry, with AppendKey and AppendQuoted choosing the quotes and escapes;
 * ReadSettingsText cuts the text into lines and lets a LineParser take the fields from left to
 * right. Reading is all or nothing: the first problem empties the map and is reported with its
 * reason. Writer and reader share IsBareKeyChar and IsControl, so a change to either function
 * moves both sides together.
 */
#include "engine/storage/settings_text.h"

#include <charconv>

namespace qv {
namespace {

constexpr std::string_view kHeader = "# Quorvane stored settings v1";
// The header without its version number, so that a first line ending in v2 is reported as an
// unsupported version and not as a foreign file. kHeader starts with it too, which is why the
// exact comparison comes first.
constexpr std::string_view kHeaderStem = "# Quorvane stored settings v";
// Some text editors put this mark in front; left there, it would keep the first line from matching
// the header.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBareKeyChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-' || c == '.';
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Takes an unsigned char because plain char may be signed, and bytes from 0x80 up would then count
// as below 0x20.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Length of the well-formed UTF-8 sequence starting at s[i] (i points at a byte >= 0x80),
// or 0 when it is not one: overlong forms, surrogates and code points past U+10FFFF are not.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    // Limiting the second byte is enough to reject the bad forms: after E0 a byte under A0 would
    // be overlong, after ED one over 9F a surrogate, after F0 one under 90 overlong, after F4 one
    // over 8F past U+10FFFF. E2 82 AC gives 3, E0 80 AF gives 0.
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c == 0xE0) {
        n = 3, lo = 0xA0;
    } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
        n = 3;
    } else if (c == 0xED) {
        n = 3, hi = 0x9F;
    } else if (c == 0xF0) {
        n = 4, lo = 0x90;
    } else if (c >= 0xF1 && c <= 0xF3) {
        n = 4;
    } else if (c == 0xF4) {
        n = 4, hi = 0x8F;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    if (c1 < lo || c1 > hi) return 0;
    for (size_t k = 2; k < n; ++k) {
        const auto ck = static_cast<unsigned char>(s[i + k]);
        if (ck < 0x80 || ck > 0xBF) return 0;
    }
    return n;
}

// Always two digits, as LineParser::Quoted expects: 0x1B becomes \x1b, and a digit that follows is
// not swallowed.
void AppendHexEscape(std::string& out, unsigned char c) {
    constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

void AppendQuoted(std::string& out, std::string_view s) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
        // Plain printable ASCII goes out in runs.
        size_t run = i;
        while (run < s.size() && s[run] >= 0x20 && s[run] < 0x7F && s[run] != '"' && s[run] != '\\') ++run;
        if (run > i) {
            out.append(s.substr(i, run - i));
            i = run;
            continue;
        }
        const auto c = static_cast<unsigned char>(s[i]);
        switch (c) {
            case '"': out += "\\\""; ++i; continue;
            case '\\': out += "\\\\"; ++i; continue;
            case '\n': out += "\\n"; ++i; continue;
            case '\t': out += "\\t"; ++i; continue;
            case '\r': out += "\\r"; ++i; continue;
            default: break;
        }
        if (IsControl(c)) {
            AppendHexEscape(out, c);
            ++i;
        } else if (c < 0x80) {
            out += char(c);
            ++i;
        } else if (size_t n = Utf8SequenceLength(s, i); n > 0) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            // Only this byte is escaped and the scan resumes at the next, so C3 followed by the
            // letter A comes out as \xc3A and reads back as the same two bytes.
            AppendHexEscape(out, c);
            ++i;
        }
    }
    out += '"';
}

void AppendKey(std::string& out, std::string_view key) {
    // An empty key needs its quotes: written bare, int and 5 would have only spaces between them
    // and 5 would be read as the key.
    bool bare = !key.empty();
    for (char c : key) bare = bare && IsBareKeyChar(static_cast<unsigned char>(c));
    if (bare) {
        out += key;
    } else {
        AppendQuoted(out, key);
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads one line's entry, field by field; `Fail` records the first problem.
class LineParser {
public:
    LineParser(std::string_view line, size_t number) : line_(line), number_(number) {}

    bool AtEnd() const { return i_ >= line_.size(); }
    char Peek() const { return line_[i_]; }
    size_t SkipSpaces() {
        const size_t start = i_;
        while (!AtEnd() && IsSpace(Peek())) ++i_;
        return i_ - start;
    }
    std::string_view Word() {
        const size_t start = i_;
        while (!AtEnd() && !IsSpace(Peek())) ++i_;
        return line_.substr(start, i_ - start);
    }
    // Spaces before the next field, which must exist.
    bool Separator(std::string_view next_field) {
        // In int "a"5 the key ends at its quote with no space after it, which is the second error;
        // a line that stops after the type or the key gives the first.
        if (SkipSpaces() > 0 && !AtEnd()) return true;
        if (AtEnd()) return Fail(std::string("missing ") + std::string(next_field));
        return Fail(std::string("unexpected character before the ") + std::string(next_field));
    }
    bool Quoted(std::string& out) {
        // The caller has checked that Peek is a quote. Text is appended to out, so out must start
        // empty.
        ++i_;  // the opening quote
        while (true) {
            if (AtEnd()) return Fail("unterminated quote");
            const char c = line_[i_++];
            if (c == '"') return true;
            if (IsControl(static_cast<unsigned char>(c))) {
                return Fail("control character inside quotes (write it as an escape)");
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (AtEnd()) return Fail("unterminated quote");
            const char e = line_[i_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'x': {
                    // Both positions are checked against the line's end before they are read; a
                    // missing digit and a wrong one both give -1.
                    const int hi = i_ < line_.size() ? HexDigit(line_[i_]) : -1;
                    const int lo = i_ + 1 < line_.size() ? HexDigit(line_[i_ + 1]) : -1;
                    if (hi < 0 || lo < 0) return Fail("\\x must be followed by two hex digits");
                    out += char(hi * 16 + lo);
                    i_ += 2;
                    break;
                }
                default:
                    // The character is named only when it is printable ASCII, so the message stays
                    // one line of valid text.
                    if (IsControl(static_cast<unsigned char>(e)) || static_cast<unsigned char>(e) >= 0x80) {
                        return Fail("unknown escape");
                    }
                    return Fail(std::string("unknown escape \\") + e);
            }
        }
    }
    bool Key(std::string& out) {
        if (Peek() == '"') return Quoted(out);
        const size_t start = i_;
        while (!AtEnd() && IsBareKeyChar(static_cast<unsigned char>(Peek()))) ++i_;
        if (!AtEnd() && !IsSpace(Peek())) {
            return Fail("bad key (a key with characters other than letters, digits and _-. "
                        "must be quoted)");
        }
        out.assign(line_.substr(start, i_ - start));
        return true;
    }
    bool Fail(std::string_view what) {
        error_ = "line " + std::to_string(number_) + ": " + std::string(what);
        return false;
    }
    std::string& Error() { return error_; }

private:
    std::string_view line_;
    size_t number_;
    size_t i_ = 0;
    std::string error_;
};

}  // namespace

void WriteSettingsText(const Settings::Map& values, std::string& out) {
    out.clear();
    out += kHeader;
    out += '\n';
    for (const auto& [key, value] : values) {
        if (value.kind == Settings::Kind::Int) {
            out += "int ";
            AppendKey(out, key);
            // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of
            // room and its error code needs no check.
            char digits[16];
            const auto result = std::to_chars(digits, digits + sizeof digits, value.int_value);
            out += ' ';
            out.append(digits, result.ptr);
        } else {
            out += "string ";
            AppendKey(out, key);
            out += ' ';
            AppendQuoted(out, value.string_value);
        }
        out += '\n';
    }
}

bool ReadSettingsText(std::string_view text, Settings::Map& out, std::string& error) {
    out.clear();
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    size_t number = 0;
    auto fail = [&](std::string what) {
        out.clear();
        error = std::move(what);
        return false;
    };
    auto fail_here = [&](std::string_view what) {
        return fail("line " + std::to_string(number) + ": " + std::string(what));
    };
    for (size_t pos = 0; pos < text.size();) {
        ++number;
        const size_t end = text.find('\n', pos);
        // Without this test, int coins 57 cut off after the 5 would load as a valid 5.
        if (end == std::string_view::npos) return fail_here("cut off (no line end)");
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos) return fail_here("NUL byte");
        if (number == 1) {
            if (line == kHeader) continue;
            if (line.starts_with(kHeaderStem)) {
                // Starting one character early keeps the v, so the message says "v2".
                return fail_here("unsupported version " + QuoteForMessage(line.substr(kHeaderStem.size() - 1)));
            }
            return fail_here("not a Quorvane settings file (no header)");
        }

        LineParser p(line, number);
        p.SkipSpaces();
        if (p.AtEnd() || p.Peek() == '#') continue;
        const std::string_view type = p.Word();
        Settings::Kind kind;
        if (type == "int") {
            kind = Settings::Kind::Int;
        } else if (type == "string") {
            kind = Settings::Kind::String;
        } else {
            return fail_here("unknown type " + QuoteForMessage(type) + " (int or string)");
        }
        std::string key;
        // The checks stop at the first failure, and its message already carries the line number,
        // hence fail and not fail_here.
        if (!p.Separator("key") || !p.Key(key) || !p.Separator("value")) return fail(std::move(p.Error()));
        Settings::Value value;
        value.kind = kind;
        if (kind == Settings::Kind::Int) {
            const std::string_view digits = p.Word();
            const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value.int_value);
            // Both tests are needed: 2147483648 sets ec, while 57x converts as 57 and shows only
            // in ptr stopping short of the end.
            if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
                return fail_here("bad number " + QuoteForMessage(digits) + " (a 32-bit integer)");
            }
        } else {
            if (p.Peek() != '"') return fail_here("a string value must be in quotes");
            if (!p.Quoted(value.string_value)) return fail(std::move(p.Error()));
        }
        p.SkipSpaces();
        if (!p.AtEnd()) return fail_here("unexpected text after the value");
        // Checked first because emplace would silently keep the earlier value.
        if (out.contains(key)) return fail_here("duplicate key " + QuoteForMessage(key));
        out.emplace(std::move(key), std::move(value));
    }
    // Empty text, or a byte order mark alone, never enters the loop.
    if (number == 0) return fail("empty file (no header)");
    return true;
}

std::string QuoteForMessage(std::string_view s, size_t max_bytes) {
    std::string out;
    const bool shorten = s.size() > max_bytes;
    if (shorten) {
        // Cut on a UTF-8 boundary so the message stays valid text.
        size_t cut = max_bytes;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        // With a limit of 4, three letters followed by a three-byte character are cut at 3, since
        // s[4] is that character's second byte.
        s = s.substr(0, cut);
    }
    AppendQuoted(out, s);
    if (shorten) out += "...";
    return out;
}

}  // namespace qv
