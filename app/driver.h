#pragma once
// The script driver: plays a script (the commands are listed in app/script.cpp and --help)
// against the running program, frame by frame, and checks the game's state.
//
// What it offers the rest of the program:
//  - State: the fields of the state object that `state`, `expect`, `until` and `let`
//    read. The driver provides `frame`, `time`, `clock` (the local wall clock, as
//    "YYYY-MM-DD HH:MM:SS"), `screen` (width, height), `quit` and `browser`; the game
//    and the platform stand-ins register the rest (page, flags, score, ads, ...). A
//    field that nobody registered reads as null. `quit` only records the request: the
//    driver goes on playing the script after the game asks to quit.
//  - Commands: handlers for the commands whose effect lives outside the driver (`ads`,
//    `signin`, `permission`). The driver checks their words when it parses the script;
//    a handler only runs them. A command whose handler is not registered fails at run
//    time with "<command>: not available yet" (exit status 1).
//  - Autopilot: the game's bot, switched by `bot on` / `bot off`.
//  - Events: where the analytics event names come from, for `events`, `expect-event`
//    and `expect-no-event`.
// Registration happens at start-up, before the script runs: main() calls the registering
// functions in order (app/main.cpp), nothing registers itself.
// Everything here is main-thread only.
//
// Exit statuses of a run: 0 the script ran to its end (or `quit`) and every check held;
// 1 a check or a command failed; 2 the script is malformed (nothing ran); 3 the game
// itself failed (an exception escaped a frame).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/script.h"
#include "engine/core/json.h"

namespace qv {
class HeadlessClock;
}  // namespace qv

namespace app {

struct State {
    // Adds a field, or replaces the reader of a field already registered (its place in
    // the state object stays). `read` is called each time the state is read.
    static void Register(std::string field, std::function<qv::Json()> read);
    // The whole state object, fields in registration order.
    static qv::Json Snapshot();
    // The value at a dotted path ("flags.isInGamePlay", "offers.0"); null when absent.
    static qv::Json Read(std::string_view path);
};

struct Commands {
    // Runs a command given as its words, the command word first ({"ads", "delay", "2"}).
    // Returns "" when done, otherwise what went wrong (the run fails with that text).
    using Handler = std::function<std::string(const std::vector<std::string>& words)>;
    // For the command words `ads`, `signin` and `permission`.
    static void Register(std::string command, Handler handler);
};

struct Autopilot {
    // `bot on` calls switchTo(true), `bot off` switchTo(false). The bot steers by queueing
    // pointer input on the world each frame while on.
    static void Register(std::function<void(bool on)> switchTo);
};

struct Events {
    // Appends the names of the analytics events sent since the previous call to `out`.
    using TakeNew = std::function<void(std::vector<std::string>& out)>;
    static void SetSource(TakeNew takeNew);
};

// ---- running a script -------------------------------------------------------------

// Where the driver's text goes: a command's output, or the message of a failure. Write
// gets whole lines (each ends in '\n'), and the text is out when it returns: a terminal
// or a pipe sees each line as the script reaches it. No streams: the web page links the
// driver, and a standard stream brings the C++ locale library with it.
class Output {
public:
    virtual void Write(std::string_view lines) = 0;

protected:
    ~Output() = default;
};

// Keeps the text (tests, the web page's ?script).
class StringOutput final : public Output {
public:
    void Write(std::string_view lines) override { text.append(lines); }
    std::string text;
};

struct RunContext {
    // Runs one frame of `dt` seconds. Headless: Program::Get().Frame(dt). A windowed run
    // also draws and presents.
    std::function<void(double dt)> frame;
    // The wall clock the `clock` command moves; null when the run uses the system clock
    // (then `clock` fails).
    qv::HeadlessClock* clock = nullptr;
    Output* out = nullptr;  // command output; null: standard output
    Output* err = nullptr;  // failure messages; null: standard error
};

// Reads a whole script. On a malformed line, returns nothing and sets `error` to
// "line N: <what is wrong>".
std::optional<Script> ParseScript(std::string_view text, std::string& error);

// Plays a parsed script; returns the exit status (0, 1 or 3).
int RunScript(const Script& script, const RunContext& context);

}  // namespace app
