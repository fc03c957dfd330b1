// The desktop front end without a screen: SDL event mapping, the link opener, and what
// happens when the window goes away (SDL_VIDEODRIVER=offscreen, SDL_AUDIODRIVER=dummy).
#include <doctest/doctest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/desktop.h"
#include "engine/audio/mixer.h"
#include "engine/core/program.h"
#include "engine/platform/sdl/desktop.h"
#include "engine/platform/sdl/message_box.h"
#include "engine/platform/sdl/url.h"
#include "engine/storage/folder_lock.h"
#include "engine/render/render.h"
#include "engine/storage/settings.h"
#include "tests/frontend/frontend_test_support.h"

namespace {

using namespace qv;

// Only the union member that matches the type is filled. A motion event carries no button, so that
// argument is dropped there. Coordinates are window pixels from the top left, and a `which` of
// SDL_TOUCH_MOUSEID marks a mouse event SDL made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
        e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
    }
    return e;
}

// Unlike Mouse, x and y are fractions of the window from 0 to 1. At the 1080x1920 drawable used
// below, (0.25, 0.75) becomes x 0.25 * 1080 = 270 and, flipped, y (1 - 0.75) * 1920 = 480.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x, e.tfinger.y = y, e.tfinger.fingerId = id;
    return e;
}

SDL_Event KeyDown(SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The window id matters: Desktop acts on its own window's events only, which the focus test checks
// by sending one with the id plus one.
SDL_Event WindowEvent(Uint32 id, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = what;
    return e;
}

}  // namespace

// One mapper reads the whole table in order, so the rows are a single story and cannot be
// reordered freely. The second press yields nothing because the first is still held, and finger 8
// is ignored because finger 7 went down first and has not lifted.
TEST_CASE("SDL events become pointer and key events in bottom-left pixels") {
    struct Step {
        const char* what;
        SDL_Event event;
        bool produces;
        InputEvent::Kind kind;
        Vec2 position;
        int key;
    };
    // A 540x960 window whose drawable is twice as large (high-DPI).
    const Step steps[] = {
        {"left press flips y and scales", Mouse(SDL_MOUSEBUTTONDOWN, 10, 100), true, InputEvent::PointerDown, {20, 1720}, 0},
        {"a second press while held is nothing", Mouse(SDL_MOUSEBUTTONDOWN, 10, 100), false, {}, {}, 0},
        {"motion", Mouse(SDL_MOUSEMOTION, 270, 480), true, InputEvent::PointerMove, {540, 960}, 0},
        {"right button is not the finger", Mouse(SDL_MOUSEBUTTONUP, 0, 0, SDL_BUTTON_RIGHT), false, {}, {}, 0},
        {"release at the top-left corner", Mouse(SDL_MOUSEBUTTONUP, 0, 0), true, InputEvent::PointerUp, {0, 1920}, 0},
        {"mouse events made from touches are dropped", Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), false, {}, {}, 0},
        {"first finger down", Finger(SDL_FINGERDOWN, 0.25f, 0.75f, 7), true, InputEvent::PointerDown, {270, 480}, 0},
        {"second finger ignored", Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 8), false, {}, {}, 0},
        {"second finger's motion ignored", Finger(SDL_FINGERMOTION, 0.5f, 0.5f, 8), false, {}, {}, 0},
        {"first finger moves", Finger(SDL_FINGERMOTION, 0.5f, 0.0f, 7), true, InputEvent::PointerMove, {540, 1920}, 0},
        {"first finger lifts", Finger(SDL_FINGERUP, 1.0f, 1.0f, 7), true, InputEvent::PointerUp, {1080, 0}, 0},
        {"Escape is the back key", KeyDown(SDLK_ESCAPE), true, InputEvent::KeyDown, {}, Key::Escape},
        {"Android back is the back key", KeyDown(SDLK_AC_BACK), true, InputEvent::KeyDown, {}, Key::Escape},
        {"letters are lower-case codes", KeyDown(SDLK_q), true, InputEvent::KeyDown, {}, 'q'},
        {"last letter", KeyDown(SDLK_z), true, InputEvent::KeyDown, {}, 'z'},
        {"key repeat is not a new press", KeyDown(SDLK_a, true), false, {}, {}, 0},
        {"other keys are not game keys", KeyDown(SDLK_1), false, {}, {}, 0},
    };
    sdl::InputMapper m;
    // Window size first, drawable size second. The scale is 1080 / 540 = 2, so a press at (10,
    // 100) becomes x 10 * 2 = 20 and y (960 - 100) * 2 = 1720.
    m.SetSizes(540, 960, 1080, 1920);
    for (const Step& s : steps) {
        CAPTURE(s.what);
        // Starts with values that no row expects, so a field Translate forgets to write fails the
        // check. A pointer row, for example, needs key 0 and would find -1.
        InputEvent out{InputEvent::KeyDown, {-1, -1}, -1};
        REQUIRE(m.Translate(s.event, out) == s.produces);
        if (!s.produces) continue;
        CHECK(out.kind == s.kind);
        CHECK(out.position.x == doctest::Approx(s.position.x));
        CHECK(out.position.y == doctest::Approx(s.position.y));
        CHECK(out.key == s.key);
    }
}

TEST_CASE("links reach the opener exactly, as one argument") {
    const std::string addresses[] = {
        "https://example.com/a b c",
        "https://example.com/?q=\"quoted\"&x='single'",
        "https://example.com/;rm -rf ~;",
        "https://example.com/$(touch /tmp/pwned)`id`",
        "https://example.com/line\nbreak\r\n",
        "https://例え.jp/パス?名前=値&é=ü",
        "",
    };
    std::vector<std::string> seen;
    // The opener is global and this one holds `seen` by reference, so it has to be reset before
    // the test ends. Returning 0 means the link was opened; the -1 further down makes OpenUrl
    // return false.
    sdl::SetUrlOpener([&](const char* url) {
        seen.emplace_back(url);
        return 0;
    });
    sdl::Desktop desktop;  // the platform, not opened: no window is needed to open links
    for (const std::string& a : addresses) desktop.OpenURL(a);
    sdl::SetUrlOpener(nullptr);
    // Stops here on a dropped or split address, which also keeps the index into `addresses` below
    // in range.
    REQUIRE(seen.size() == std::size(addresses));
    for (size_t i = 0; i < seen.size(); ++i) CHECK(seen[i] == addresses[i]);

    // A failing opener is reported, not fatal.
    sdl::SetUrlOpener([](const char*) { return -1; });
    CHECK_FALSE(sdl::OpenUrl("https://example.com"));
    sdl::SetUrlOpener(nullptr);
}

TEST_CASE("losing the window pauses the clock and the sound and flushes the settings") {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(QV_BINARY_DIR) / "frontend-focus";
    // A settings file left by an earlier run would already hold the lines searched for below, such
    // as "int k0 42".
    fs::remove_all(dir);
    fs::create_directories(dir);
    Settings settings(dir / "settings.txt");
    // Program is one shared instance that another test may already have started. That is why Start
    // is conditional and why times are measured from t0 instead of from zero.
    Program& program = Program::Get();
    program.SetSettings(&settings);
    program.SetContent({}, [](World&) {});
    if (!program.started()) program.Start();

    test::KeepGLDriverLoaded();

    // The desktop reads this variable as its clock, so time moves only when the test adds to it
    // and frame lengths come out the same on any machine.
    double now = 100.0;
    sdl::DesktopOptions o;
    o.window.hidden = true;
    o.window.width = 90;
    o.window.height = 160;
    o.clock = [&] { return now; };
    sdl::Desktop d;
    std::string error;
    REQUIRE_MESSAGE(d.Open(o, error), error);
    program.SetPlatform(&d);
    d.SetTargetFrameRate(0);

    auto readFile = [&] {
        std::ifstream in(dir / "settings.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    const double t0 = program.world().time().time;
    now += 0.02;
    REQUIRE(d.RunFrame());
    CHECK(d.lastFrameTime() == doctest::Approx(0.02));
    CHECK(program.world().time().time == doctest::Approx(t0 + 0.02));

    struct Case {
        const char* what;
        Uint8 away, back;
    } cases[] = {
        {"focus lost", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
        {"hidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
        {"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
    };
    // Each case writes its own key (k0, k1, k2), so a value flushed by an earlier case cannot
    // satisfy this one's search of the file.
    int n = 0;
    for (const Case& c : cases) {
        CAPTURE(c.what);
        std::string key = std::string("k") + std::to_string(n++);
        settings.SetInt(key, 42);  // changed this frame: not on disk before the frame's end
        // Handed over directly, not through SDL's queue. No frame runs before the checks, so the
        // pause and the write to disk must both happen inside HandleEvent.
        d.HandleEvent(WindowEvent(d.window().id(), c.away));
        CHECK(d.paused());
        CHECK(AudioMixer::Shared().paused());
        CHECK(readFile().find("int " + key + " 42") != std::string::npos);

        const double before = program.world().time().time;
        const int64_t frames = program.world().time().frame;
        now += 5;  // away for five seconds: no frame runs
        REQUIRE(d.RunFrame());
        CHECK(program.world().time().frame == frames);
        // The device stops once the mixer has played its fade to silence, a few paused
        // frames later (the dummy device pulls in real time).
        if (d.audio().open()) {
            // RunFrame must keep returning true while paused. The limit of 200 turns a device that
            // never stops into a failed check instead of an endless loop.
            for (int i = 0; i < 200 && !d.audio().paused(); ++i) REQUIRE(d.RunFrame());
            CHECK(d.audio().paused());
            CHECK(AudioMixer::Shared().silent());
        }
        // Checked again because the loop above may have run many more paused frames, and none of
        // them may advance the world either.
        CHECK(program.world().time().frame == frames);

        d.HandleEvent(WindowEvent(d.window().id(), c.back));
        CHECK_FALSE(d.paused());
        CHECK_FALSE(AudioMixer::Shared().paused());
        if (d.audio().open()) CHECK_FALSE(d.audio().paused());
        // The five seconds away must not reach the game. In the first case the clock goes 100.02,
        // 105.02, 105.036, yet the frame lasts 0.016 and world time continues from `before`.
        now += 0.016;
        REQUIRE(d.RunFrame());
        CHECK(d.lastFrameTime() == doctest::Approx(0.016));
        CHECK(program.world().time().time == doctest::Approx(before + 0.016));
    }
    // Another window's events are not ours.
    d.HandleEvent(WindowEvent(d.window().id() + 1, SDL_WINDOWEVENT_FOCUS_LOST));
    CHECK_FALSE(d.paused());

    // The program holds plain pointers to `d` and `settings`, both locals here, and it outlives
    // them.
    program.SetPlatform(nullptr);
    program.SetSettings(nullptr);
}

TEST_CASE("with no display the desktop says so in one line and how to play instead") {
    // Only meaningful when nothing asks for a driver and there is no display.
    const char* saved = std::getenv("SDL_VIDEODRIVER");
    // Copied because unsetenv may invalidate the text `saved` points to. From then on `saved` only
    // tells whether the variable was set.
    std::string keep = saved ? saved : "";
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as no display. With a real one the test ends here without checking
    // anything.
    if ((display && *display) || (wayland && *wayland)) return;
    // The tests normally run with the offscreen driver named here, and with that a window could be
    // opened without a display.
    unsetenv("SDL_VIDEODRIVER");
    std::string why;
    bool ok = sdl::CanOpenWindow(why);
    // Put back before the checks, since later tests in the same process open windows through that
    // driver.
    if (saved) setenv("SDL_VIDEODRIVER", keep.c_str(), 1);
    CHECK_FALSE(ok);
    CHECK(why.find("no display") != std::string::npos);
    CHECK(why.find("--headless --script") != std::string::npos);
    CHECK(why.find('\n') == std::string::npos);
}

TEST_CASE("a desktop start that cannot go on tells the player in a message box as well as on standard error") {
    std::vector<std::string> shown;
    sdl::SetErrorBox([&](const std::string& title, const std::string& message) {
        shown.push_back(title + ": " + message);
        return true;
    });
    // The process id keeps two test runs on one machine from deleting each other's folder.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("qv-desktop-fatal-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);

    // A data folder that is a file.
    app::Options options;
    options.dataFolder = root / "data";
    // The temporary stream closes at the end of this statement, so the file is on disk before
    // RunDesktop looks at it.
    std::ofstream(options.dataFolder) << "a file where the folder should be";
    CHECK(app::RunDesktop(options) == app::kExitGameFailed);
    REQUIRE(shown.size() == 1);
    // rfind with position 0 tests for a prefix. The first "Quorvane" is the box title, joined on
    // by the recorder above; the message itself begins at "Quorvane cannot start".
    CHECK(shown[0].rfind("Quorvane: Quorvane cannot start: cannot make the data folder " +
                             options.dataFolder.string(), 0) == 0);

    // A data folder another program plays on: said before any window opens.
    options.dataFolder = root / "busy";
    std::filesystem::create_directories(options.dataFolder);
    FolderLock other;
    std::string error;
    // `other` keeps the lock until the test ends, so the start below finds the folder taken.
    REQUIRE(other.Take(options.dataFolder, error) == FolderLock::Result::Taken);
    CHECK(app::RunDesktop(options) == app::kExitGameFailed);
    REQUIRE(shown.size() == 2);
    CHECK(shown[1].find("already running on the data folder " + options.dataFolder.string()) != std::string::npos);
    // The hidden window that keeps the driver loaded does not count here, as no GL context is made
    // current on it.
    CHECK(SDL_GL_GetCurrentWindow() == nullptr);
    // A refused start must leave nothing behind in a folder that another program is using.
    CHECK_FALSE(std::filesystem::exists(options.dataFolder / "settings.txt"));

    sdl::SetErrorBox(nullptr);
    std::filesystem::remove_all(root);
}

TEST_CASE("a shown window fits the display's usable area and keeps its shape") {
    struct Case {
        const char* what;
        int w, h, usableW, usableH;
        int wantW, wantH;
    } cases[] = {
        {"fits: unchanged", 540, 960, 1920, 1040, 540, 960},
        {"a phone's pixels on a 1080p desktop: scaled by the height", 1080, 2340, 1920, 1040, 480, 1040},
        {"a 9:16 window on a small screen", 540, 960, 1366, 728, 409, 728},
        {"too wide: scaled by the width", 2000, 1000, 1000, 1000, 1000, 500},
        {"no display size known: unchanged", 540, 960, 0, 0, 540, 960},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        int w = c.w, h = c.h;
        // Changes w and h in place, hence the copies. The smaller ratio wins and fractions are
        // cut: 540x960 in 1366x728 scales by 728 / 960, giving 409.5 by 728, so 409x728.
        sdl::FitToDisplay(w, h, c.usableW, c.usableH);
        CHECK(w == c.wantW);
        CHECK(h == c.wantH);
    }

    // SDL's offscreen driver has one 1024x768 display: a phone-sized window asked for
    // on it opens no taller than that less the title bar, still 9:16.
    test::KeepGLDriverLoaded();
    SDL_Rect usable{};
    // Needs SDL's video part running, which KeepGLDriverLoaded has started.
    REQUIRE(SDL_GetDisplayUsableBounds(0, &usable) == 0);
    sdl::GLWindow window;
    sdl::WindowOptions o;
    o.width = 1080;
    o.height = 1920;
    std::string error;
    REQUIRE_MESSAGE(window.Open(o, error), error);
    int w = 0, h = 0;
    window.WindowSize(w, h);
    CHECK(h <= usable.h - sdl::kTitleBarAllowance);
    CHECK(w <= usable.w);
    // Compares the shape without dividing. Cutting the width to a whole pixel loses less than 1,
    // which is less than 16 here: 409x728 gives 6544 - 6552 = -8.
    CHECK(std::abs(w * 16 - h * 9) <= 16);
    window.Close();
}

TEST_CASE("the desktop draws its frames anti-aliased, its screen capture too") {
    Program& program = Program::Get();
    program.SetContent({}, [](World&) {});
    if (!program.started()) program.Start();
    test::KeepGLDriverLoaded();
    sdl::DesktopOptions o;
    o.window.hidden = true;
    // LooksAntiAliased counts pixels for exactly this size. The camera shows 10 units over 100
    // pixels, so the 6-unit square covers about 60 * 60 = 3600 of them, above its limit of 3000.
    o.window.width = o.window.height = 100;
    o.sound = false;
    std::string error;
    {
        // On a software rasteriser it is left out unless asked for (start-up time).
        sdl::Desktop plain;
        REQUIRE_MESSAGE(plain.Open(o, error), error);
        // The same options give a different result by renderer: 0 samples in software, 4 on a real
        // GPU. The inner block closes this desktop before the next one opens.
        CHECK(plain.samples() == (glx::SoftwareRasterizer() ? 0 : 4));
    }
    // llvmpipe gives the window no real samples: the desktop's own 4x target does it.
    o.samplesOnSoftware = true;
    sdl::Desktop d;
    REQUIRE_MESSAGE(d.Open(o, error), error);
    CHECK(d.samples() == 4);

    World& w = program.world();
    GameObject* cam = test::SlantedSquare(w);
    d.Draw();  // presented: the window's own buffer takes the resolved frame
    std::vector<uint8_t> rgb;
    int cw = 0, ch = 0;
    REQUIRE(d.CaptureScreen(rgb, cw, ch));
    REQUIRE(cw == 100);
    CHECK(test::LooksAntiAliased(rgb));
    // The world is shared with the other tests, so the picture must not stay in it. The square was
    // created under the camera, which is why only the camera is named.
    w.Destroy(cam);
    program.Frame(0);
}
