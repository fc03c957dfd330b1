// Reading scripts: words, values and the check of every command's arguments.
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>

#include "app/driver.h"
#include "engine/core/clock.h"
#include "engine/core/input.h"

namespace app {
namespace {

// Times a script may give, in seconds. Every one is checked finite and in range where it
// is read, so that no frame time, count of frames or clock reading can overflow.
constexpr double kMinFrameTime = 1e-6;   // a microsecond
constexpr double kMaxFrameTime = 3600;   // an hour
constexpr double kMaxDuration = 1e6;     // `seconds`, `until ... max`, `ads delay`: 11.6 days

}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The limits in these texts (0.000001, 3600, 1000000, the default 30) are typed by hand.
// They repeat the constants above and the checks in LineParser::Parse, so a change to one needs
// the same change here.
const std::vector<CommandHelp>& CommandReference() {
    static const std::vector<CommandHelp> kReference = {
        {"dt S", "frame time, in seconds, of the frames that follow (default 1/60; from "
                 "0.000001 to 3600)"},
        {"frames N", "run N frames"},
        {"seconds S", "run frames until S more seconds of game time have passed (S at most "
                      "1000000)"},
        {"until PATH OP VALUE [max S]",
         "run frames until the check holds; fails after S seconds of game time (default 30, "
         "at most 1000000)"},
        {"tap NAME",
         "press and release the pointer at the centre of the active UI element NAME (a path "
         "such as freeGift/Button), over two frames; fails when there is none or when "
         "another element covers that point. There is one "
         "finger: a hold on the joystick (steer, bot) or a pointer down lets go as the tap "
         "presses; the bot takes the joystick again after it"},
        {"pointer down X Y | pointer move X Y | pointer up",
         "raw pointer events in screen pixels, origin at the bottom-left; each takes effect "
         "in the next frame"},
        {"steer DX DY | steer off",
         "hold the joystick (the object Joystick): press at the centre of its background "
         "(one frame, when this joystick is not already held) and drag to the centre plus "
         "(DX, DY) times half its size; `steer off` lets go"},
        {"bot on | bot off", "the autopilot holds the joystick, or lets go"},
        {"key NAME", "a key goes down in the next frame: escape (the back key) or a letter"},
        {"ads fill | ads nofill | ads delay S",
         "the advert stand-in's loads from now on succeed (after the delay, default 0.5 s) "
         "or fail"},
        {"ads end reward | ads end close | ads finish",
         "how the next shown video ends (reward earned then closed, or closed early); end "
         "the video on screen now"},
        {"signin ok | signin fail", "the games service's answer to sign-in requests"},
        {"permission granted | permission denied-once | permission denied-forever",
         "the permission plugin's state and its answer to requests"},
        {"clock YYYY-MM-DD HH:MM:SS | clock +N[s,m,h,d]",
         "set or advance the local wall clock (game time is not touched; it starts at the "
         "real local time and moves on with game time); it stays within the years 1 to "
         "9999, and an advance past 9999-12-31 23:59:59 fails"},
        {"set-pref KEY int VALUE | set-pref KEY string VALUE | del-pref KEY",
         "change a stored setting, as an outside edit would"},
        {"restart", "quit and relaunch in-process: program-lifetime state is reset, stored "
                    "settings are kept"},
        {"seed N", "seed every random draw with N and relaunch in-process (as `restart`): the "
                   "run goes on as a launch with --seed N would (flight recordings start so)"},
        {"state", "print the state object as one JSON line"},
        {"prefs", "print every stored setting as one JSON object"},
        {"events", "print the analytics events sent since the last `events` (JSON array)"},
        {"log", "print the diagnostics log lines written since the last `log`"},
        {"tree [NAME]", "print the names of the active objects below NAME (default every "
                        "root), indented"},
        {"screenshot FILE",
         "write the current frame as a PNG (needs a GL driver for offscreen rendering)"},
        {"expect PATH OP VALUE",
         "check the state at a dotted PATH (flags.isInGamePlay, offers.0); OP is ==, !=, <, "
         "<=, >, >= or contains"},
        {"expect-pref KEY OP VALUE", "the same for a stored setting; a missing key is null"},
        {"expect-event NAME | expect-no-event NAME",
         "an analytics event NAME was / was not sent since the last `events` or "
         "`expect-event`"},
        {"let NAME PATH", "remember the value at PATH; $NAME as a VALUE later stands for it"},
        {"echo TEXT", "print TEXT"},
        {"quit", "stop here (the run ends with status 0)"},
    };
    return kReference;
}

// The spellings match the table in LineParser::ParseOp, which does the reverse. A new operator
// needs an entry in both and a case in Holds.
const char* OpText(Op op) {
    switch (op) {
        case Op::Eq: return "==";
        case Op::Ne: return "!=";
        case Op::Lt: return "<";
        case Op::Le: return "<=";
        case Op::Gt: return ">";
        case Op::Ge: return ">=";
        case Op::Contains: return "contains";
    }
    return "?";
}

// Equality and `contains` are settled in the first switch. The ordering operators go on to a
// three-way comparison, which exists for two numbers or two strings. With mixed or other types
// both `<` and `>=` are false, so a failed `<` does not imply that `>=` holds.
bool Holds(const qv::Json& actual, Op op, const qv::Json& wanted) {
    switch (op) {
        case Op::Eq: return actual == wanted;
        case Op::Ne: return !(actual == wanted);
        case Op::Contains:
            // In an array one whole item must equal the wanted value, while in a string any
            // substring will do: the array ["coins"] does not contain "coin", but the string
            // "coins" does.
            if (actual.isArray()) {
                for (const qv::Json& item : actual.items())
                    if (item == wanted) return true;
                return false;
            }
            if (actual.isString() && wanted.isString())
                return actual.string().find(wanted.string()) != std::string::npos;
            return false;
        default: break;
    }
    int order;
    if (actual.isNumber() && wanted.isNumber()) {
        double a = actual.number(), b = wanted.number();
        // A NaN is neither less nor greater than anything, so without this test it would get order
        // 0 and `<=` and `>=` would hold.
        if (std::isnan(a) || std::isnan(b)) return false;
        order = a < b ? -1 : (a > b ? 1 : 0);
    } else if (actual.isString() && wanted.isString()) {
        // Strings compare character by character, not as numbers: "10" comes before "9". The
        // result of compare() may be any negative or positive value, hence the reduction to -1, 0
        // or 1.
        int c = actual.string().compare(wanted.string());
        order = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
        return false;
    }
    switch (op) {
        case Op::Lt: return order < 0;
        case Op::Le: return order <= 0;
        case Op::Gt: return order > 0;
        case Op::Ge: return order >= 0;
        default: return false;
    }
}

namespace {

struct Word {
    std::string text;
    size_t begin = 0, end = 0;  // where the word (with its quotes) starts and ends in the line
    bool quoted = false;
};

// Thrown anywhere below while a line is read, and caught in ParseScript, which puts the line
// number in front of `what`. The texts here therefore leave the line out.
struct Failure {
    std::string what;
};

// Counting the carriage return as a space lets scripts with CRLF line ends read the same. A line
// feed needs no case, since ParseScript has already cut the text at each one.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Splits a line into words, at most `limit` of them (the rest of the line is left for a
// VALUE or a TEXT, which are not split); throws Failure on an unterminated quote.
std::vector<Word> SplitWords(std::string_view line, size_t limit = SIZE_MAX) {
    std::vector<Word> words;
    size_t i = 0;
    // The limit is tested before the next word is looked at, so on reaching it the rest of the
    // line is left unexamined, and a quote in that rest cannot cause a failure here.
    while (words.size() < limit) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        if (i >= line.size()) break;
        Word w;
        w.begin = i;
        // A quote opens a quoted word only as the word's first character. Inside a bare word it is
        // an ordinary character, so a"b is read as it stands.
        if (line[i] == '"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                w.text += c;
            }
            if (!closed) throw Failure{"unterminated quote"};
            // Without this, "a"b would split into two words with no space between them, and the
            // wrong argument count would hide the real mistake.
            if (i < line.size() && !IsSpace(line[i])) throw Failure{"text right after a closing quote"};
        } else {
            while (i < line.size() && !IsSpace(line[i])) w.text += line[i++];
        }
        w.end = i;
        // An empty pair of quotes also arrives here and counts as a word with empty text, which is
        // how a script can set a stored string to nothing.
        words.push_back(std::move(w));
    }
    return words;
}

// How many words a command has before a VALUE or TEXT that runs to the end of the line.
size_t WordsBeforeRest(std::string_view command) {
    // The count includes the command word. `until coins >= 5 max 10` gives the words until, coins
    // and >=, and leaves `5 max 10` to be read as a whole. With SIZE_MAX the line is split to its
    // end and no rest remains.
    if (command == "expect" || command == "expect-pref" || command == "until") return 3;
    if (command == "echo") return 1;
    return SIZE_MAX;
}

// Reads one line: the constructor splits it, then Parse picks the command by its first word and
// checks the arguments. The object keeps a view into the line and a reference to the script's
// variable names, so both must outlive it.
class LineParser {
public:
    LineParser(std::string_view line, std::set<std::string>& variables)
        : variables_(variables) {
        // The line must hold at least one word, because element 0 is read unchecked; ParseScript
        // skips blank lines before coming here. The first word is split off alone because it
        // decides how far the second split may go.
        size_t limit = WordsBeforeRest(SplitWords(line, 1)[0].text);
        words_ = SplitWords(line, limit);
        // When the line has fewer words than the limit, `rest_` stays empty and the argument
        // checks in Parse report the usage.
        if (words_.size() == limit) rest_ = Trim(line.substr(words_.back().end));
    }

    Command Parse() {
        Command c;
        // The words are stored without their quotes. For the plugin commands and `set-pref ...
        // string` this is the sole place where the arguments are kept, so the driver must take
        // them from `words`. A VALUE or TEXT that runs to the end of the line is not among them.
        for (auto& w : words_) c.words.push_back(w.text);
        const std::string& cmd = words_[0].text;
        if (cmd == "dt") {
            Count(1, "dt S");
            c.kind = Command::Dt;
            c.number = Number(1);
            if (!(c.number > 0)) throw Failure{"dt needs a positive number of seconds"};
            // Number has already refused infinities and NaN, and zero or less got the message
            // above. This catches the rest, such as 1e-7 or 3601.
            if (c.number < kMinFrameTime || c.number > kMaxFrameTime)
                throw Failure{"dt needs a frame time from 0.000001 to 3600 seconds"};
        } else if (cmd == "frames") {
            Count(1, "frames N");
            c.kind = Command::Frames;
            c.integer = Integer(1);
            if (c.integer < 0) throw Failure{"frames needs a count of 0 or more"};
        } else if (cmd == "seconds") {
            Count(1, "seconds S");
            c.kind = Command::Seconds;
            c.number = Number(1);
            if (c.number < 0) throw Failure{"seconds needs 0 or more seconds"};
            if (c.number > kMaxDuration) throw Failure{"seconds needs at most 1000000 seconds"};
        } else if (cmd == "until") {
            c.kind = Command::Until;
            // Two arguments are enough at this point because VALUE is not among the split words.
            // If it is absent, ParseValue below reports the same usage.
            AtLeast(2, "until PATH OP VALUE [max S]");
            c.name = words_[1].text;
            c.op = ParseOp(words_[2].text);
            c.number = 30;
            std::string_view value = rest_;
            // A trailing `max S` belongs to the command, not to the VALUE.
            size_t lastSpace = value.find_last_of(" \t");
            if (lastSpace != std::string_view::npos) {
                std::string_view head = Trim(value.substr(0, lastSpace));
                size_t maxSpace = head.find_last_of(" \t");
                // For `5 max 10` the last space splits off `10`, the head is `5 max`, and VALUE
                // becomes `5` with a limit of 10. In `max 10` the head is just `max`, with no
                // space in it, so the whole stays the VALUE. Once the word before the last is
                // `max`, the last one has to be a number: `ready max soon` is refused.
                if (maxSpace != std::string_view::npos && head.substr(maxSpace + 1) == "max") {
                    c.number = Number(std::string(value.substr(lastSpace + 1)));
                    if (!(c.number > 0)) throw Failure{"max needs a positive number of seconds"};
                    if (c.number > kMaxDuration) throw Failure{"max needs at most 1000000 seconds"};
                    value = Trim(head.substr(0, maxSpace));
                }
            }
            c.value = ParseValue(value, "until PATH OP VALUE [max S]");
        } else if (cmd == "tap") {
            Count(1, "tap NAME");
            c.kind = Command::Tap;
            c.name = words_[1].text;
        } else if (cmd == "pointer") {
            AtLeast(1, "pointer down X Y | pointer move X Y | pointer up");
            const std::string& what = words_[1].text;
            if (what == "up") {
                Count(1, "pointer up");
                c.kind = Command::PointerUp;
            } else if (what == "down" || what == "move") {
                // The count of 3 includes the word down or move itself.
                Count(3, what == "down" ? "pointer down X Y" : "pointer move X Y");
                c.kind = what == "down" ? Command::PointerDown : Command::PointerMove;
                // Read as a double and then narrowed to float. The recorder's FormatFloat tests
                // its digits by the same two steps, so a recorded position comes back to the same
                // bits; reading straight to float here would break that match.
                c.point = {float(Number(2)), float(Number(3))};
            } else {
                throw Failure{"pointer takes down, move or up, not '" + what + "'"};
            }
        } else if (cmd == "steer") {
            // The form is told by the word count first. `steer off 3` therefore goes to the other
            // branch and fails there with off as a bad number.
            if (words_.size() == 2 && words_[1].text == "off") {
                c.kind = Command::SteerOff;
            } else {
                Count(2, "steer DX DY | steer off");
                c.kind = Command::Steer;
                c.point = {float(Number(1)), float(Number(2))};
            }
        } else if (cmd == "bot") {
            Count(1, "bot on | bot off");
            c.kind = Command::Bot;
            c.on = OnOff(1);
        } else if (cmd == "key") {
            Count(1, "key NAME");
            c.kind = Command::Key;
            c.name = words_[1].text;
            c.key = KeyCode(c.name);
        } else if (cmd == "ads" || cmd == "signin" || cmd == "permission") {
            c.kind = Command::Plugin;
            CheckPlugin(cmd);
        } else if (cmd == "clock") {
            ParseClock(c);
        } else if (cmd == "set-pref") {
            // `set-pref` is split to the end of the line, so a string value with spaces must be
            // quoted or it counts as too many arguments.
            Count(3, "set-pref KEY int VALUE | set-pref KEY string VALUE");
            c.name = words_[1].text;
            if (words_[2].text == "int") {
                c.kind = Command::SetPrefInt;
                c.integer = Integer(3);
                // The value is read in 64 bits first, so 3000000000 parses and is refused here
                // with the message about 32 bits instead of being cut down silently.
                if (c.integer < INT32_MIN || c.integer > INT32_MAX)
                    throw Failure{"bad number '" + words_[3].text + "' (a 32-bit integer)"};
            } else if (words_[2].text == "string") {
                c.kind = Command::SetPrefString;
            } else {
                throw Failure{"set-pref type must be int or string, not '" + words_[2].text + "'"};
            }
        } else if (cmd == "seed") {
            Count(1, "seed N");
            c.kind = Command::Seed;
            const std::string& t = words_[1].text;
            uint64_t seed = 0;
            // Not read with Integer, which stops at the largest signed 64-bit value, while a seed
            // may use all 64 bits. Reading into an unsigned type also makes from_chars refuse a
            // minus sign.
            auto r = std::from_chars(t.data(), t.data() + t.size(), seed);
            if (t.empty() || r.ec != std::errc{} || r.ptr != t.data() + t.size())
                throw Failure{"seed needs a whole number of 0 or more, not '" + t + "'"};
            // The bits are carried in a signed field: 18446744073709551615 is stored as -1, and a
            // cast back to uint64_t restores it.
            c.integer = int64_t(seed);
        } else if (cmd == "del-pref") {
            Count(1, "del-pref KEY");
            c.kind = Command::DelPref;
            c.name = words_[1].text;
        } else if (cmd == "restart" || cmd == "state" || cmd == "prefs" || cmd == "events" ||
                   cmd == "log" || cmd == "quit") {
            Count(0, cmd.c_str());
            // Quit is what remains when no other word matches. A command added to the condition
            // above without its own arm here would end the run.
            c.kind = cmd == "restart" ? Command::Restart
                   : cmd == "state"   ? Command::State
                   : cmd == "prefs"   ? Command::Prefs
                   : cmd == "events"  ? Command::Events
                   : cmd == "log"     ? Command::Log
                                      : Command::Quit;
        } else if (cmd == "tree") {
            if (words_.size() > 2) throw Failure{"wrong arguments: tree [NAME]"};
            c.kind = Command::Tree;
            if (words_.size() == 2) c.name = words_[1].text;
        } else if (cmd == "screenshot") {
            Count(1, "screenshot FILE");
            c.kind = Command::Screenshot;
            c.name = words_[1].text;
        } else if (cmd == "expect" || cmd == "expect-pref") {
            const char* usage = cmd == "expect" ? "expect PATH OP VALUE" : "expect-pref KEY OP VALUE";
            AtLeast(2, usage);
            c.kind = cmd == "expect" ? Command::Expect : Command::ExpectPref;
            c.name = words_[1].text;
            c.op = ParseOp(words_[2].text);
            c.value = ParseValue(rest_, usage);
        } else if (cmd == "expect-event" || cmd == "expect-no-event") {
            Count(1, cmd == "expect-event" ? "expect-event NAME" : "expect-no-event NAME");
            c.kind = cmd == "expect-event" ? Command::ExpectEvent : Command::ExpectNoEvent;
            c.name = words_[1].text;
        } else if (cmd == "let") {
            Count(2, "let NAME PATH");
            c.kind = Command::Let;
            c.name = words_[1].text;
            if (!IsIdentifier(c.name)) throw Failure{"bad variable name '" + c.name + "'"};
            c.words = {cmd, c.name, words_[2].text};
            // Names are gathered as the lines are read, so `$NAME` is accepted on later lines but
            // not on earlier ones. A second `let` of the same name is allowed.
            variables_.insert(c.name);
        } else if (cmd == "echo") {
            c.kind = Command::Echo;
            // The text is taken from the line and not from the words, so runs of spaces inside it
            // survive; just its ends are trimmed.
            c.name = std::string(rest_);
            // A TEXT that is one quoted word prints without its quotes.
            if (!rest_.empty() && rest_[0] == '"') {
                // `echo "a b"` prints a b, while `echo "a" "b"` is two words and prints with its
                // quotes. Since SplitWords checks the quoting, a text that starts with a quote and
                // does not close it is an error.
                auto words = SplitWords(rest_);
                if (words.size() == 1) c.name = words[0].text;
            }
        } else {
            throw Failure{"unknown command '" + cmd + "'"};
        }
        return c;
    }

private:
    // `args` leaves out the command word, hence the + 1. Number, Integer and OnOff index the words
    // without a check, so a count test has to come before them.
    void Count(size_t args, const char* usage) {
        if (words_.size() != args + 1) throw Failure{std::string("wrong arguments: ") + usage};
    }
    void AtLeast(size_t args, const char* usage) {
        if (words_.size() < args + 1) throw Failure{std::string("wrong arguments: ") + usage};
    }

    double Number(size_t i) { return Number(words_[i].text); }
    static double Number(const std::string& t) {
        double v = 0;
        auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        // The whole text must be used up, so `1.5s` fails at the s. from_chars also reads inf and
        // nan, which the last test refuses; the range checks in Parse rely on a finite number.
        if (t.empty() || r.ec != std::errc{} || r.ptr != t.data() + t.size() || !std::isfinite(v))
            throw Failure{"bad number '" + t + "'"};
        return v;
    }
    int64_t Integer(size_t i) {
        const std::string& t = words_[i].text;
        int64_t v = 0;
        auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        // from_chars stops at the first character that is no digit, so `3.0` is refused and not
        // rounded, and a value beyond 64 bits is refused by its error code.
        if (t.empty() || r.ec != std::errc{} || r.ptr != t.data() + t.size())
            throw Failure{"bad number '" + t + "' (an integer)"};
        return v;
    }
    bool OnOff(size_t i) {
        if (words_[i].text == "on") return true;
        if (words_[i].text == "off") return false;
        throw Failure{"expected on or off, not '" + words_[i].text + "'"};
    }

    static bool IsIdentifier(std::string_view s) {
        if (s.empty() || std::isdigit(uint8_t(s[0]))) return false;
        // The casts matter because a char may be negative for bytes above 127, and the character
        // tests are undefined for such values.
        for (char ch : s)
            if (!std::isalnum(uint8_t(ch)) && ch != '_') return false;
        return true;
    }

    static Op ParseOp(const std::string& t) {
        static const std::pair<const char*, Op> kOps[] = {
            {"==", Op::Eq}, {"!=", Op::Ne}, {"<", Op::Lt}, {"<=", Op::Le},
            {">", Op::Gt}, {">=", Op::Ge}, {"contains", Op::Contains}};
        for (auto& [text, op] : kOps)
            if (t == text) return op;
        throw Failure{"bad OP '" + t + "' (==, !=, <, <=, >, >= or contains)"};
    }

    // The order of the tries decides the type: `$name` is a variable, then whatever parses as JSON
    // is that value, and other text is a string without quotes. So `5` is a number, `"5"` a string
    // and `ready` a string too. `$5` is no identifier and goes on as plain text.
    Value ParseValue(std::string_view text, const char* usage) {
        if (text.empty()) throw Failure{std::string("wrong arguments: ") + usage};
        Value v;
        if (text.size() > 1 && text[0] == '$' && IsIdentifier(text.substr(1))) {
            v.variable = std::string(text.substr(1));
            // Checked while reading, so a misspelled name fails the script before a command of it
            // is handed to the driver.
            if (!variables_.count(v.variable))
                throw Failure{"unknown variable $" + v.variable + " (no `let` before this line)"};
            return v;
        }
        if (auto json = qv::Json::Parse(text)) {
            v.literal = std::move(*json);
        } else if (text[0] == '"') {
            // A text that starts with a quote but is not JSON is refused, not taken as a bare
            // string. The scan just picks the message: skipping the character after a backslash
            // leaves `"a\"` unterminated, while `"a"b` counts as closed and is called a bad value.
            bool closed = false;
            for (size_t i = 1; i < text.size() && !closed; ++i) {
                if (text[i] == '\\') ++i;
                else closed = text[i] == '"';
            }
            throw Failure{closed ? "bad quoted value " + std::string(text) : "unterminated quote"};
        } else {
            v.literal = qv::Json(text);
        }
        return v;
    }

    static int KeyCode(const std::string& name) {
        if (name == "escape") return qv::Key::Escape;
        if (name.size() == 1 && std::isalpha(uint8_t(name[0]))) return qv::Key::Letter(name[0]);
        throw Failure{"bad key '" + name + "' (escape or a letter)"};
    }

    // Checks the form and stores nothing; the driver gets the arguments through the command's
    // words. Joining them with single spaces lets `ads  end   reward` match like the neat
    // spelling. A new form has to be added here and to CommandReference.
    void CheckPlugin(const std::string& cmd) {
        std::string form;
        for (size_t i = 1; i < words_.size(); ++i) form += (i > 1 ? " " : "") + words_[i].text;
        if (cmd == "ads") {
            if (form == "fill" || form == "nofill" || form == "end reward" || form == "end close" ||
                form == "finish")
                return;
            // The one form with a free argument, so it cannot be compared as a fixed text like
            // those above.
            if (words_.size() == 3 && words_[1].text == "delay") {
                const double delay = Number(2);
                if (delay < 0) throw Failure{"ads delay needs 0 or more seconds"};
                if (delay > kMaxDuration) throw Failure{"ads delay needs at most 1000000 seconds"};
                return;
            }
            throw Failure{"wrong arguments: ads fill | ads nofill | ads delay S | ads end reward | "
                          "ads end close | ads finish"};
        }
        if (cmd == "signin") {
            if (form == "ok" || form == "fail") return;
            throw Failure{"wrong arguments: signin ok | signin fail"};
        }
        // Parse sends three command words here and two have returned or thrown by now, so what is
        // left is `permission`.
        if (form == "granted" || form == "denied-once" || form == "denied-forever") return;
        throw Failure{"wrong arguments: permission granted | permission denied-once | "
                      "permission denied-forever"};
    }

    void ParseClock(Command& c) {
        const char* usage = "bad clock: clock YYYY-MM-DD HH:MM:SS or clock +N[s,m,h,d]";
        if (words_.size() == 3) {
            // The date and the time were split as two words and are joined again with one space.
            // This is also the form of the `clock` lines that the recorder writes.
            auto t = qv::ParseIsoDateTime(words_[1].text + " " + words_[2].text);
            if (!t) throw Failure{usage};
            c.kind = Command::ClockSet;
            c.integer = qv::LocalSecondsFromCivil(*t);
            return;
        }
        // The length test refuses a lone `+` and ensures that back() below has a character to read
        // once the plus is removed.
        if (words_.size() != 2 || words_[1].text.size() < 2 || words_[1].text[0] != '+')
            throw Failure{usage};
        std::string_view t = words_[1].text;
        t.remove_prefix(1);
        int64_t unit = 1;
        // A letter at the end sets the unit and is cut off; without one the number counts seconds.
        // A letter that is no unit stays in the text and fails the number check below.
        switch (t.back()) {
            case 's': unit = 1; t.remove_suffix(1); break;
            case 'm': unit = 60; t.remove_suffix(1); break;
            case 'h': unit = 3600; t.remove_suffix(1); break;
            case 'd': unit = 86400; t.remove_suffix(1); break;
            default: break;
        }
        int64_t n = 0;
        auto r = std::from_chars(t.data(), t.data() + t.size(), n);
        // `+h` has nothing left after its unit is cut and fails as empty. `+-5` parses as -5 and
        // is refused by the last test, so this form cannot turn the clock back.
        if (t.empty() || r.ec != std::errc{} || r.ptr != t.data() + t.size() || n < 0)
            throw Failure{usage};
        // No advance can be longer than the whole calendar.
        if (n > (qv::kLastLocalSecond - qv::kFirstLocalSecond) / unit)
            throw Failure{"bad clock: " + words_[1].text + " is longer than the calendar (years 1 to 9999)"};
        c.kind = Command::ClockAdvance;
        // The division above has bounded `n`, so this product cannot overflow; multiplying first
        // and comparing afterwards could. For `+2h` it is 2 * 3600 = 7200 seconds.
        c.integer = n * unit;
    }

    std::vector<Word> words_;
    std::string_view rest_;  // the VALUE or TEXT part of the line, trimmed
    // Shared by all the lines of one script; ParseScript owns the set.
    std::set<std::string>& variables_;
};

}  // namespace

// All or nothing: the first bad line sets `error` and ends the reading, and the commands already
// read are dropped. An empty text, or one of blank lines and comments, gives a script with no
// commands.
std::optional<Script> ParseScript(std::string_view text, std::string& error) {
    Script script;
    std::set<std::string> variables;
    int number = 0;
    // The `<=` allows one more pass at the very end, where an empty last line is skipped below. A
    // last line without a line feed is cut at the end of the text, which puts `pos` one past the
    // size and ends the loop.
    for (size_t pos = 0; pos <= text.size();) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        // Counted before blank lines and comments are skipped, so the numbers in messages are
        // those an editor shows.
        ++number;
        std::string_view trimmed = Trim(line);
        // A `#` starts a comment only as the first character after any spaces. In `frames 3 # warm
        // up` it is one more argument, and the line is refused.
        if (trimmed.empty() || trimmed[0] == '#') continue;
        try {
            LineParser parser(line, variables);
            Command c = parser.Parse();
            // The parser sees a single line and does not know its place in the script, so the
            // number is filled in here.
            c.line = number;
            script.commands.push_back(std::move(c));
        } catch (const Failure& f) {
            error = "line " + std::to_string(number) + ": " + f.what;
            return std::nullopt;
        }
    }
    return script;
}

}  // namespace app
