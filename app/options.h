#pragma once
// The command line: which front end runs, which script it plays, where the stored
// settings live, the seed and the screen size. --help prints the whole reference (every
// option, exit status and script command).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

// Exit statuses of the program.
enum ExitStatus : int {
    kExitOk = 0,         // the script ran to its end and every check held
    kExitCheckFailed = 1,
    kExitMalformed = 2,  // the command line or the script is malformed
    kExitGameFailed = 3,  // the game failed, or could not start (its data folder is taken)
};

struct Options {
    bool headless = false;
    std::string script;                // "" none, "-" standard input
    std::filesystem::path dataFolder;  // always set: --data or the user's data folder
    uint64_t seed = 0;                 // --seed, or taken from the clock
    int width = 540, height = 960;     // --size, in pixels
    bool help = false, version = false;
};

// Reads argv. On a malformed command line returns nothing and sets `error` to one line
// saying what is wrong.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);

// $XDG_DATA_HOME/quorvane, else ~/.local/share/quorvane.
std::filesystem::path DefaultDataFolder();

std::string HelpText();

}  // namespace app
