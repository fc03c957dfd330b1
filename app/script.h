#pragma once
// Scripts as the driver holds them: every line checked and turned into a Command before
// the first frame runs, so a malformed script never half-runs.
//
// Lines: one command a line; blank lines and lines starting with '#' are skipped. Words
// are separated by spaces or tabs; a word in double quotes may hold spaces (inside the
// quotes, a backslash before " or a backslash stands for that character). A VALUE is
// the rest of the line, read as JSON, else as a string; `$NAME` stands for a value
// remembered by an earlier `let`.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/math.h"

namespace app {

enum class Op : uint8_t { Eq, Ne, Lt, Le, Gt, Ge, Contains };
const char* OpText(Op op);
// Whether `actual OP wanted` holds. Numbers compare as numbers (3 == 3.0); the order
// operators compare two numbers or two strings (anything else does not hold);
// `contains` looks for an equal element in an array or a substring in a string.
bool Holds(const qv::Json& actual, Op op, const qv::Json& wanted);

struct Value {
    qv::Json literal;      // when `variable` is empty
    std::string variable;  // NAME of `$NAME`
};

struct Command {
    enum Kind : uint8_t {
        Dt, Frames, Seconds, Until, Tap, PointerDown, PointerMove, PointerUp, Steer, SteerOff,
        Bot, Key, Plugin, ClockSet, ClockAdvance, SetPrefInt, SetPrefString, DelPref, Restart,
        Seed, State, Prefs, Events, Log, Tree, Screenshot, Expect, ExpectPref, ExpectEvent,
        ExpectNoEvent, Let, Echo, Quit,
    };
    Kind kind = Quit;
    int line = 0;                    // 1-based line of the script
    std::vector<std::string> words;  // the line's words (Plugin commands get them)
    std::string name;                // NAME, PATH, KEY, FILE or TEXT, as the command has it
    double number = 0;               // dt, seconds, until's max, in seconds
    int64_t integer = 0;             // frames; clock seconds; set-pref int value; seed (its bits)
    qv::Vec2 point{};                // pointer X Y; steer DX DY
    bool on = false;                 // bot on/off
    int key = 0;                     // key code
    Op op = Op::Eq;
    Value value;
};

struct Script {
    std::vector<Command> commands;
};

// One line of the command reference (--help prints them all).
struct CommandHelp {
    const char* usage;
    const char* effect;
};
const std::vector<CommandHelp>& CommandReference();

}  // namespace app
