/*
 * Carries a run from the command line to its exit status. Main parses the options, registers the
 * state fields and the content, then hands over to the window or to RunHeadless, which loads the
 * script, opens a Session and plays it. The Session owns the folder lock and the settings, while
 * qv::Program is only lent the settings and the platform, so closing the Session must detach both.
 * Claim comes before anything in the data folder is read, and a step that fails hands its caller a
 * one-line reason to print.
 */
#include "app/launch.h"

#include <cstdio>
#include <exception>
#include <system_error>

#include "app/desktop.h"
#include "app/driver.h"
#include "app/recorder.h"
#include "app/sdk_commands.h"
#include "app/version.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/program.h"
#include "engine/core/random.h"
#include "engine/platform/headless/headless.h"
#include "engine/sdk/sdk.h"
#include "engine/storage/folder_lock.h"
#include "engine/storage/settings.h"
#if defined(QV_HAVE_SDL)
#include "engine/platform/sdl/offscreen.h"
#endif

namespace app {

Session::Session() = default;

Session::~Session() {
    qv::Program& program = qv::Program::Get();
    Recorder::End();
    // Empty when Open never got past Claim. The program is detached before the object is freed, as
    // it was given a plain pointer to it.
    if (settings_) {
        settings_->Flush();
        program.SetSettings(nullptr);
        settings_.reset();  // every write done before the folder is let go
    }
    program.SetPlatform(nullptr);
}

bool Session::Claim(const Options& options, std::string& error) {
    if (lock_) return true;
    std::error_code ec;
    std::filesystem::create_directories(options.dataFolder, ec);
    // create_directories reports no error for a folder that already exists, so its return value is
    // not used; is_directory catches a path that is something else.
    if (ec || !std::filesystem::is_directory(options.dataFolder)) {
        error = "cannot make the data folder " + options.dataFolder.string() +
                (ec ? ": " + ec.message() : std::string());
        return false;
    }
    auto lock = std::make_unique<qv::FolderLock>();
    std::string why;
    switch (lock->Take(options.dataFolder, why)) {
        case qv::FolderLock::Result::Taken: break;
        case qv::FolderLock::Result::HeldElsewhere: error = why; return false;
        case qv::FolderLock::Result::Failed:
            // A file system without locks: the game still runs, unguarded.
            qv::Log::Write("launch: " + why + "; running without it");
            break;
    }
    // Kept even when the file system has no locks, so a later Claim returns at once. After
    // HeldElsewhere lock_ stays empty and a later Claim tries again.
    lock_ = std::move(lock);
    return true;
}

bool Session::Open(const Options& options, qv::Platform& platform, std::string& error) {
    if (!Claim(options, error)) return false;
    qv::Program& program = qv::Program::Get();
    // Start, further down, runs the content's set-up and builds the scene, so settings, seed,
    // screen size and platform must be in place first.
    settings_ = std::make_unique<qv::Settings>(options.dataFolder / "settings.txt");
    program.SetSettings(settings_.get());
    qv::sdk::SetDataFolder(options.dataFolder);
    qv::Random::Seed(options.seed);
    program.world().screenWidth = options.width;
    program.world().screenHeight = options.height;
    program.SetPlatform(&platform);
    Recorder::Begin(options.dataFolder, options.seed, options.width, options.height, !options.headless);
    try {
        program.Start();
    } catch (const std::exception& e) {
        error = std::string("the game failed to start: ") + e.what();
        Recorder::Fail(error);
        return false;
    }
    return true;
}

namespace {

// A line on standard error (the program's messages use stdio: no standard streams).
void Complain(std::string line) {
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void ReadAll(std::FILE* in, std::string& text) {
    char buffer[16384];
    // Only n bytes of the buffer are valid after each read: a 20000-byte file gives 16384, then
    // 3616, then 0, which ends the loop.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
}

}  // namespace

int LoadScript(const std::string& source, std::optional<Script>& script) {
    std::string text;
    if (source == "-") {
        ReadAll(stdin, text);
    } else {
        std::FILE* in = std::fopen(source.c_str(), "rb");
        if (!in) {
            Complain("quorvane: cannot read the script " + source);
            return kExitMalformed;
        }
        ReadAll(in, text);
        std::fclose(in);
    }
    std::string error;
    script = ParseScript(text, error);
    if (!script) {
        Complain(error);
        return kExitMalformed;
    }
    return kExitOk;
}

#if !defined(__EMSCRIPTEN__)
namespace {

int RunHeadless(const Options& options) {
    // Loaded before the session opens, so a malformed script ends the run without making or
    // locking the data folder.
    std::optional<Script> script;
    if (int status = LoadScript(options.script, script); status != kExitOk) return status;
    // The wall clock starts at the real local time and then moves with game time.
    qv::HeadlessClock clock(qv::Clock::SystemSeconds());
    // Declared before the session, so it is destroyed after it: the session's destructor still has
    // to detach this platform from the program.
    qv::HeadlessPlatform platform;
#if defined(QV_HAVE_SDL)
    // Screenshots render offscreen with the desktop renderer where a GL driver exists.
    qv::sdl::InstallHeadlessCapture();
#endif
    Session session;
    std::string error;
    if (!session.Open(options, platform, error)) {
        Complain("quorvane: " + error);
        return kExitGameFailed;
    }
    RunContext context;
    context.clock = &clock;
    return RunScript(*script, context);
}

}  // namespace
#endif

int Main(int argc, const char* const* argv, const Game& game) {
#if defined(__EMSCRIPTEN__)
    (void)argc, (void)argv;
    return RunWebPage(game);
#else
    std::string error;
    std::optional<Options> options = ParseOptions(argc, argv, error);
    if (!options) {
        Complain("quorvane: " + error + " (see --help)");
        return kExitMalformed;
    }
    // Answered before anything is registered or opened, so help works while another program holds
    // the data folder.
    if (options->help) {
        const std::string help = HelpText();
        std::fwrite(help.data(), 1, help.size(), stdout);
        return kExitOk;
    }
    if (options->version) {
        std::printf("%s\n", Version());
        return kExitOk;
    }
    // The state object's fields come in this order: the driver's, the game's, the stand-ins'.
    if (game.registerDriver) game.registerDriver();
    RegisterStandIns();
    // Installed before a front end runs, because opening the session builds the scene from it.
    // Both members of Game may be empty, hence the tests.
    if (game.installContent) game.installContent();
    if (!options->headless) return RunDesktop(*options);
    return RunHeadless(*options);
#endif
}

}  // namespace app
