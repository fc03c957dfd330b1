#pragma once
// Launching the program: what every front end does before its first frame, and
// everything main() does, in order:
//   1 read the command line (--help and --version answer at once);
//   2 register the driver's stand-in commands and the game's driver fields and autopilot;
//   3 install the game's content (its set-up and its scene builder) with the program;
//   4 open the session (data folder, stored settings, seed, screen, platform) and start the
//     program (the content's set-up runs and the scene is built);
//   5 run the front end: a window, a script played headless, or the web page's loop.
// The game reaches the program only through Game (filled in by app/main.cpp), so the
// program builds and runs with an empty scene when the game is left out.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "app/script.h"

namespace qv {
class FolderLock;
class Platform;
class Settings;
}  // namespace qv

namespace app {

// The program set up for a run: the data folder made and locked (one program per folder:
// qv::FolderLock, held until the session closes), the stored settings
// (<data>/settings.txt) opened and attached to qv::Program, the random generator seeded,
// the screen size and the platform set, the program started (the installed content's
// set-up run and the scene built).
// Lives for the whole run; closing it flushes the settings and detaches them.
class Session {
public:
    Session();
    ~Session();
    // Makes and locks the data folder, before anything in it is read: false with a
    // one-line reason when the folder cannot be made or another program holds it. Open
    // does this first when it has not been done.
    bool Claim(const Options& options, std::string& error);
    // False with a one-line reason when the folder cannot be claimed or the content fails
    // to build (exceptions from the content are caught here).
    bool Open(const Options& options, qv::Platform& platform, std::string& error);

private:
    std::unique_ptr<qv::FolderLock> lock_;
    std::unique_ptr<qv::Settings> settings_;
};

// Reads the script at `source` (a path, or "-" for standard input) and parses it. On
// failure prints the one-line reason to standard error and returns kExitMalformed (then
// `script` is left empty); kExitOk otherwise. The one place scripts are read.
int LoadScript(const std::string& source, std::optional<Script>& script);

// What the game brings to the program; empty members in a build without the game.
struct Game {
    // Registers the content with the program (its set-up and its scene builder).
    std::function<void()> installContent;
    // Registers the game's fields of the driver's state object and its autopilot.
    std::function<void()> registerDriver;
};

// Everything main() does (see the banner); returns the exit status. A web build has no
// command line and runs the page instead (RunWebPage).
int Main(int argc, const char* const* argv, const Game& game);

// The web page's run (app/web.cpp, web builds only): steps 2, 3 and 5 for the browser.
int RunWebPage(const Game& game);

}  // namespace app
