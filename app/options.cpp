/*
 * Turns the command line into Options, or into a one-line reason when a word is wrong, and builds
 * the help text. ParseOptions goes through the words from left to right and stops at the first
 * mistake; the check and the defaults that depend on the whole line come after the loop. Nothing
 * here touches the disk: the data folder is only named, and Session::Claim makes it later.
 */
#include "app/options.h"

#include <chrono>
#include <charconv>
#include <cstdlib>

#include "app/script.h"
#include "app/version.h"

namespace app {
namespace {

bool ParseUnsigned(std::string_view t, uint64_t& out) {
    // from_chars takes no sign and no leading space for an unsigned number, and it reports
    // overflow. The comparison with the end refuses trailing text: "12x" stops at the x, so it
    // fails.
    auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    return !t.empty() && r.ec == std::errc{} && r.ptr == t.data() + t.size();
}

bool ParseSize(std::string_view t, int& w, int& h) {
    // Splits at the first x, so "540x960" gives 540 and 960, while "540x960x2" fails because
    // "960x2" is not a number. w and h are written only on success.
    size_t x = t.find('x');
    if (x == std::string_view::npos) return false;
    uint64_t a = 0, b = 0;
    if (!ParseUnsigned(t.substr(0, x), a) || !ParseUnsigned(t.substr(x + 1), b)) return false;
    if (a < 1 || b < 1 || a > 16384 || b > 16384) return false;
    w = int(a);
    h = int(b);
    return true;
}

}  // namespace

std::filesystem::path DefaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset. With neither variable usable the folder is
    // ./.local/share/quorvane, below the current directory.
    if (xdg && *xdg) return std::filesystem::path(xdg) / "quorvane";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "quorvane";
}

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
    Options o;
    // Flags rather than a special value, because 0 is a valid seed.
    bool seedGiven = false, dataGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        // Only the first = splits, so "--data=/a=b" gives the value "/a=b". arg then holds the
        // bare name for the comparisons below.
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            inlineValue = true;
        }
        auto takeValue = [&](const char* what) -> bool {
            if (inlineValue) return true;
            if (i + 1 >= argc) {
                error = arg + " needs " + what;
                return false;
            }
            // Moving i on keeps the value from being read as an option itself. Whatever word
            // follows is taken, so "--script --headless" names a file called --headless.
            value = argv[++i];
            return true;
        };
        // A switch takes no value: "--headless=1" matches none of these branches and ends as an
        // unknown option.
        if (arg == "--headless" && !inlineValue) {
            o.headless = true;
        } else if (arg == "--help" && !inlineValue) {
            o.help = true;
        } else if (arg == "--version" && !inlineValue) {
            o.version = true;
        } else if (arg == "--script") {
            if (!takeValue("a file (or - for standard input)")) return std::nullopt;
            // takeValue succeeds for "--script=" too, with an empty value, which has to be refused
            // here.
            if (value.empty()) {
                error = "--script needs a file (or - for standard input)";
                return std::nullopt;
            }
            o.script = value;
        } else if (arg == "--data") {
            if (!takeValue("a folder")) return std::nullopt;
            if (value.empty()) {
                error = "--data needs a folder";
                return std::nullopt;
            }
            o.dataFolder = value;
            dataGiven = true;
        } else if (arg == "--seed") {
            if (!takeValue("a number")) return std::nullopt;
            if (!ParseUnsigned(value, o.seed)) {
                error = "--seed needs a whole number of 0 or more, not '" + value + "'";
                return std::nullopt;
            }
            seedGiven = true;
        } else if (arg == "--size") {
            if (!takeValue("WxH")) return std::nullopt;
            if (!ParseSize(value, o.width, o.height)) {
                error = "--size needs WxH in pixels (such as 540x960), not '" + value + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + std::string(argv[i]) + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop so the order of the options does not matter; --help and --version
    // need no script.
    if (o.headless && o.script.empty() && !o.help && !o.version) {
        error = "--headless needs a script: --script FILE (or --script - for standard input)";
        return std::nullopt;
    }
    if (!dataGiven) o.dataFolder = DefaultDataFolder();
    // The chosen seed goes into Options, so Session::Open gives the same number to the random
    // generator and to the recorder.
    if (!seedGiven)
        o.seed = uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    return o;
}

std::string HelpText() {
    std::string h = std::string(Version()) + R"( - portrait arcade football

Usage:
  quorvane [--data DIR] [--seed N] [--size WxH]          play in a window
  quorvane --headless --script FILE [options]            play a script, no window
  quorvane --script FILE [options]                       watch a script play in a window

Options:
  --headless      no window and no sound device; frames advance only by script commands
  --script FILE   play the script in FILE; - reads standard input
  --data DIR      folder of the stored settings (settings.txt), the analytics log, shared
                  pictures and the local leaderboard
                  (default $XDG_DATA_HOME/quorvane, else ~/.local/share/quorvane)
  --seed N        seed of every random draw of the game (default: taken from the clock)
  --size WxH      screen size in pixels (default 540x960)
  --help          print this text
  --version       print the version

Exit status:
  0  the script ran to its end (or to `quit`) and every check held
  1  a check or a command failed (the message names the line)
  2  the script or the command line is malformed (the message names the line); no frame ran
  3  the game itself failed, or could not start: the data folder cannot be made, or
     another program plays on it (one program per data folder)

Scripts:
  When the script starts, the scene has been built and its creation hooks have run; no
  frame has run yet. One command a line; blank lines and lines starting with # are
  skipped. Words are separated by spaces; a word in double quotes may hold spaces.
  VALUE is the rest of the line (for `until`, after a trailing `max S`), read as JSON
  (true, 3, "GameOverPage", null, ["freeGift"]); text that is not JSON is a string, and
  $NAME stands for a value remembered by `let`. Numbers compare as numbers (3 == 3.0).
  A failed check prints `expect failed at line N: PATH is ACTUAL, wanted OP VALUE`.
  The state object holds at least frame, time, clock (the local wall clock,
  "YYYY-MM-DD HH:MM:SS"), screen (width, height), quit (the game asked to quit: the
  driver goes on playing) and browser (the last address opened); the game adds page,
  flags, score, coins and the rest. Fields nobody provides read as null.
  Commands of parts not built into this program (ads, signin, permission, bot, events)
  fail with "<command>: not available yet" (status 1).

Commands:
)";
    // The list comes from CommandReference, so a command added there shows up in --help with no
    // change here.
    for (const CommandHelp& c : CommandReference()) {
        h += "  ";
        h += c.usage;
        h += "\n      ";
        h += c.effect;
        h += "\n";
    }
    return h;
}

}  // namespace app
