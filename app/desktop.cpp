// The window front end is started from here: the desktop loop of engine/platform/sdl
// with the program's session, and a script played frame by frame in the window when one
// is given. Built without SDL, this entry says so and how to play without a window.
#include "app/desktop.h"

#include <cstdio>
#include <optional>

#if QV_HAVE_SDL
#include "app/driver.h"
#include "app/launch.h"
#include "app/script.h"
#include "engine/core/program.h"
#include "engine/platform/sdl/desktop.h"
#include "engine/platform/sdl/message_box.h"
#endif

namespace app {

#if QV_HAVE_SDL

namespace {
// The game cannot start: said on standard error and, for a player who started it from a
// menu and never sees that, in a message box.
int StartFailed(const std::string& error) {
    std::fprintf(stderr, "quorvane: %s\n", error.c_str());
    qv::sdl::ShowErrorBox("Quorvane", "Quorvane cannot start: " + error);
    return kExitGameFailed;
}
}  // namespace

int RunDesktop(const Options& options) {
    std::optional<Script> script;
    if (!options.script.empty())
        if (int status = LoadScript(options.script, script); status != kExitOk) return status;
    std::string error;
    // The window goes after the session (which detaches it from the program), yet the
    // data folder is claimed first: a second start on it stops before any window opens.
    std::optional<qv::sdl::Desktop> window;
    Session session;
    if (!session.Claim(options, error)) return StartFailed(error);
    if (!qv::sdl::CanOpenWindow(error)) {
        // No display, so no box either.
        std::fprintf(stderr, "quorvane: %s\n", error.c_str());
        return kExitGameFailed;
    }
    qv::sdl::Desktop& desktop = window.emplace();
    qv::sdl::DesktopOptions desk;
    desk.window.width = options.width;
    desk.window.height = options.height;
    if (!desktop.Open(desk, error)) return StartFailed(error);
    if (!session.Open(options, desktop, error)) return StartFailed(error);
    // The session set the screen size from the command line; the drawable decides.
    desktop.SyncScreenSize();
    if (script) {
        RunContext context;
        context.frame = [&desktop](double dt) { desktop.ScriptFrame(dt); };
        return RunScript(*script, context);
    }
    while (desktop.RunFrame()) {
    }
    return kExitOk;
}

#else

int RunDesktop(const Options&) {
    std::fputs("quorvane: this build has no window front end (SDL2 was not found); play "
               "headless with a script: quorvane --headless --script FILE (see --help)\n",
               stderr);
    return kExitGameFailed;
}

#endif

}  // namespace app
