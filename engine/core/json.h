#pragma once
// A small JSON value: null, bool, number (double), string (UTF-8), array, and object
// (members kept in insertion order). Parse reads strict JSON (RFC 8259) and reports the
// byte offset of the first error; Dump writes compact one-line JSON that Parse reads back
// to an equal value. Used by the script driver (state, values in scripts) and by the
// analytics stand-in (JSON lines).
//
//   Json state = Json::Object();
//   state.Set("frame", 10);
//   state.Set("page", nullptr);
//   state.Dump();                       // {"frame":10,"page":null}
//   auto v = Json::Parse("[1, \"a\"]"); // v->at(1).string() == "a"
//
// Dumping: integral numbers below 2^53 print without a fraction (3, not 3.0); other
// numbers use the shortest text that reads back to the same double; NaN and infinities
// (which JSON cannot hold) print as null. Strings escape '"', '\\' and control
// characters; valid UTF-8 passes through as itself, invalid bytes become U+FFFD.
// Parsing: \uXXXX escapes (surrogate pairs included) become UTF-8; lone surrogates,
// invalid UTF-8, control characters inside strings, trailing text and nesting deeper
// than 256 levels are errors. Objects with a repeated key keep the last value.
//
// Costs: looking up a member (Get, Set) takes constant time on average, so parsing and
// building an object is linear in its size whatever its keys are: objects of more than a
// few members keep a hash index of their members (keyed by a per-process random seed, so
// no file can be made of colliding keys), beside the members in insertion order.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Json {
public:
    enum class Type : uint8_t { Null, Bool, Number, String, Array, Object };
    struct Member;

    // Defined below, once Member is complete (the members' vector needs it).
    Json();
    Json(std::nullptr_t);
    Json(bool b);
    Json(double n);
    Json(int n);
    Json(int64_t n);
    Json(const char* s);
    Json(std::string s);
    Json(std::string_view s);
    Json(const Json&);
    Json(Json&&) noexcept;
    Json& operator=(const Json&);
    Json& operator=(Json&&) noexcept;
    ~Json();
    static Json Array() { return Json(Type::Array); }
    static Json Object() { return Json(Type::Object); }

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isString() const { return type_ == Type::String; }
    bool isArray() const { return type_ == Type::Array; }
    bool isObject() const { return type_ == Type::Object; }

    // Reading a value of another type gives false, 0, "" or an empty list.
    bool boolean() const { return type_ == Type::Bool && bool_; }
    double number() const { return type_ == Type::Number ? number_ : 0.0; }
    const std::string& string() const;
    const std::vector<Json>& items() const;
    const std::vector<Member>& members() const;

    // ---- arrays
    // Appending turns a null into an array; on other types it is a programmer error.
    Json& Push(Json v);
    const Json& at(size_t i) const { return items()[i]; }
    // Elements of an array, members of an object, 0 otherwise.
    size_t size() const;

    // ---- objects
    // The member's value, or nullptr when absent (or when this is not an object).
    const Json* Get(std::string_view key) const;
    Json* Get(std::string_view key);
    // Replaces the member's value in place or appends a new member. Setting on a null
    // turns it into an object; on other types it is a programmer error.
    Json& Set(std::string_view key, Json v);

    // Deep equality: numbers by value, objects regardless of member order.
    bool operator==(const Json& o) const;

    std::string Dump() const;
    void DumpTo(std::string& out) const;

    struct ParseError {
        size_t offset = 0;    // bytes from the start of the text
        std::string message;  // "expected ',' or ']'"
    };
    static std::optional<Json> Parse(std::string_view text, ParseError* error = nullptr);

private:
    explicit Json(Type t);
    friend class JsonParser;
    // The members' index: positions + 1 in an open-addressed table (0: free slot),
    // empty while the object has too few members to need one.
    void IndexMember(size_t position);
    void RebuildIndex(size_t slots);

    Type type_ = Type::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<Json> items_;
    std::vector<Member> members_;
    std::vector<uint32_t> index_;
};

struct Json::Member {
    std::string key;
    Json value;
};

inline Json::Json() = default;
inline Json::Json(std::nullptr_t) {}
inline Json::Json(bool b) : type_(Type::Bool), bool_(b) {}
inline Json::Json(double n) : type_(Type::Number), number_(n) {}
inline Json::Json(int n) : Json(double(n)) {}
inline Json::Json(int64_t n) : Json(double(n)) {}
inline Json::Json(const char* s) : type_(Type::String), string_(s) {}
inline Json::Json(std::string s) : type_(Type::String), string_(std::move(s)) {}
inline Json::Json(std::string_view s) : type_(Type::String), string_(s) {}
inline Json::Json(Type t) : type_(t) {}
inline Json::Json(const Json&) = default;
inline Json::Json(Json&&) noexcept = default;
inline Json& Json::operator=(const Json&) = default;
inline Json& Json::operator=(Json&&) noexcept = default;
inline Json::~Json() = default;

// Appends `s` to `out` as a quoted JSON string (the escaping Dump uses).
void AppendJsonString(std::string& out, std::string_view s);

}  // namespace qv
