#pragma once
// Launching the program: what every front end does before its first frame, and main().
#include <filesystem>
#include <memory>
#include <string>

#include "app/options.h"

namespace qv {
class FolderLock;
class Platform;
class Settings;
}  // namespace qv

namespace app {

// The program set up for a run: the data folder made and locked (one program per folder:
// qv::FolderLock, held until the session closes), the stored settings
// (<data>/settings.txt) opened and attached to qv::Program, the random generator seeded,
// the screen size and the platform set, the content installed and the scene built.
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

// The game's content, when the program is built with it: calls content::Install
// (which sets the program's setup and scene). False when there is none (the scene
// stays empty).
bool InstallContent();

// Everything main() does; returns the exit status.
int Main(int argc, const char* const* argv);

}  // namespace app
