#include "engine/platform/sdl/desktop.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/gl/capture.h"
#include "engine/platform/sdl/url.h"
#include "engine/storage/settings.h"
#include "engine/ui/font.h"

namespace qv::sdl {

namespace {

// On X11 the context comes through EGL rather than GLX: SDL's GLX path makes and drops a
// throwaway context to read the extensions before making the real one, and on a software
// rasteriser that is tens of milliseconds of start-up. SDL picks the path when video
// starts, so the preference is set before; SDL_VIDEO_X11_FORCE_EGL in the environment
// still decides when it is set. True when the choice is ours (and may be taken back).
bool PreferEgl() {
    if (std::getenv("SDL_VIDEO_X11_FORCE_EGL")) return false;
    return SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_DEFAULT) == SDL_TRUE;
}

bool StartVideo() {
    PreferEgl();
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// A display with no usable EGL: video restarts on GLX, as it would have without the
// preference. False when there was no preference to take back or video will not restart.
bool FallBackToGlx() {
    const char* forced = SDL_GetHint(SDL_HINT_VIDEO_X11_FORCE_EGL);
    if (std::getenv("SDL_VIDEO_X11_FORCE_EGL") || !forced || std::strcmp(forced, "1") != 0) return false;
    while (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEO_X11_FORCE_EGL);
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "0", SDL_HINT_DEFAULT);
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

bool CanOpenWindow(std::string& why) {
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    const bool asked = forced && *forced;
    const bool display = (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) ||
                         (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"));
    const char* howto =
        "; play headless with a script instead: quorvane --headless --script FILE";
    if (!asked && !display) {
        why = std::string("no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)") + howto;
        return false;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO) && !StartVideo()) {
        why = std::string("no display to open a window on (") + SDL_GetError() + ")" + howto;
        return false;
    }
    // SDL falls back to its offscreen driver when nothing else starts: that is no window
    // for a player, unless it was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!asked && driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))) {
        why = std::string("no display to open a window on (only SDL's ") + driver + " driver started)" + howto;
        return false;
    }
    return true;
}

Desktop::Desktop() = default;

Desktop::~Desktop() {
    Program& p = Program::Get();
    if (p.platform() == this) p.SetPlatform(nullptr);
    if (metricsInstalled_) FontMetrics::Install(nullptr);
    audio_.Close();
    AudioMixer::Shared().SetPaused(false);
    window_.MakeCurrent();
    target_.Release();
    renderer_.Release();
    window_.Close();
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

double Desktop::Now() const {
    if (options_.clock) return options_.clock();
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

bool Desktop::Open(const DesktopOptions& options, std::string& error) {
    options_ = options;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (!StartVideo()) {
            error = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        ownsVideo_ = true;
    }
    WindowOptions wo = options.window;
    wo.samples = 0;
    if (!window_.Open(wo, error)) {
        if (!FallBackToGlx()) return false;
        ownsVideo_ = true;
        if (!window_.Open(wo, error)) return false;
    }
    if (glx::SoftwareRasterizer() && !options.samplesOnSoftware && options_.samples > 1) {
        Log::Write("the desktop draws without anti-aliasing on " + window_.description() +
                   ": a software rasteriser");
        options_.samples = 0;
    }
    if (options_.samples > 1 && !glx::MultisampleTarget::Available()) {
        // No multisampled target in this context: the window system's buffers, then.
        wo.samples = options_.samples;
        if (!window_.Open(wo, error)) return false;
    }
    if (!renderer_.Init(error)) return false;
    if (options.realFontMetrics) {
        FontMetrics::Install(&renderer_.metrics());
        metricsInstalled_ = true;
    }
    if (options.sound) {
        std::string why;
        AudioMixer* mixer = &AudioMixer::Shared();
        if (!audio_.Open([mixer](float* out, int frames) {
                mixer->Render(out, frames, AudioOut::kSampleRate);
            }, why))
            Log::Write("sound: " + why + "; the game runs silent");
    }
    SyncScreenSize();
    int dw, dh;
    window_.DrawableSize(dw, dh);
    FitTarget(dw, dh);
    lastTick_ = Now();
    return true;
}

void Desktop::SyncScreenSize() {
    int ww, wh, dw, dh;
    window_.WindowSize(ww, wh);
    window_.DrawableSize(dw, dh);
    mapper_.SetSizes(ww, wh, dw, dh);
    World& w = Program::Get().world();
    w.screenWidth = dw;
    w.screenHeight = dh;
}

void Desktop::SetPaused(bool hidden, bool unfocused) {
    bool was = paused();
    hidden_ = hidden;
    unfocused_ = unfocused;
    if (was == paused()) return;
    if (paused()) {
        // The mixer fades out first; the device stops once the fade has played
        // (SettleAudio), so the sound never cuts off mid-wave.
        AudioMixer::Shared().SetPaused(true);
        pausedAt_ = SDL_GetTicks();
        Program::Get().NoteAway();
        SettleAudio();
        // The player may never come back: everything changed so far goes to disk now.
        Program::Get().settings().Flush();
    } else {
        AudioMixer::Shared().SetPaused(false);  // fades back in from silence
        audio_.SetPaused(false);
        lastTick_ = Now();  // the time away is not frame time
    }
}

void Desktop::SettleAudio() {
    if (!paused() || audio_.paused()) return;
    // A device that stopped calling back would never play the fade: give up waiting.
    const bool late = SDL_GetTicks() - pausedAt_ > kSettleLimitMs;
    if (AudioMixer::Shared().silent() || late) audio_.SetPaused(true);
}

void Desktop::HandleEvent(const SDL_Event& e) {
    InputEvent ie;
    if (mapper_.Translate(e, ie)) {
        Program::Get().world().input().Queue(ie);
        return;
    }
    if (e.type == SDL_QUIT) {
        quit_ = true;
        return;
    }
    if (e.type != SDL_WINDOWEVENT || e.window.windowID != window_.id()) return;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            SetPaused(true, unfocused_);
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            SetPaused(false, unfocused_);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            SetPaused(hidden_, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetPaused(hidden_, false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            SyncScreenSize();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        default:
            break;
    }
}

bool Desktop::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    return !quit_ && !Program::Get().quitRequested();
}

void Desktop::FitTarget(int width, int height) {
    const bool wanted = options_.samples > 1 && window_.samples() == 0;
    if (!wanted || (target_.width() == width && target_.height() == height)) return;
    std::string why;
    if (!target_.Open(width, height, options_.samples, why)) {
        Log::Write("the desktop draws without anti-aliasing: " + why);
        options_.samples = 0;  // asked once: the context will not change its mind
    }
}

void Desktop::RenderFrame(int width, int height) {
    window_.MakeCurrent();
    FitTarget(width, height);
    target_.Bind();
    renderer_.Render(Program::Get().world(), width, height);
    target_.Resolve();
}

void Desktop::Draw() {
    int dw, dh;
    window_.DrawableSize(dw, dh);
    RenderFrame(dw, dh);
    target_.Present();
    window_.Present();
}

bool Desktop::RunFrame() {
    if (!PumpEvents()) return false;
    if (paused()) {
        SettleAudio();
        // Waits briefly for events; more briefly while the sound is still fading out.
        SDL_WaitEventTimeout(nullptr, audio_.paused() ? 100 : 5);
        SettleAudio();
        return true;
    }
    double now = Now();
    // A frame rate below the display's: wait out the rest of the frame's period.
    if (targetFps_ > 0) {
        double period = 1.0 / targetFps_;
        if (now - lastTick_ < period - 0.002) {
            SDL_Delay(Uint32((period - (now - lastTick_)) * 1000.0));
            now = Now();
        }
    }
    lastDelta_ = now - lastTick_;
    lastTick_ = now;
    Program::Get().Frame(lastDelta_);
    Draw();
    return !quit_ && !Program::Get().quitRequested();
}

void Desktop::ScriptFrame(double dt) {
    PumpEvents();
    lastDelta_ = dt;
    Program::Get().Frame(dt);
    Draw();
}

void Desktop::OpenURL(const std::string& url) { OpenUrl(url); }

bool Desktop::CaptureScreen(std::vector<uint8_t>& rgb, int& width, int& height) {
    if (!window_.open()) return false;
    // The back buffer after a swap is undefined: draw the frame again and read it
    // before it is presented (the next Draw replaces it anyway).
    window_.DrawableSize(width, height);
    RenderFrame(width, height);
    glx::ReadFramebuffer(width, height, rgb);
    target_.Unbind();
    return true;
}

int RunDesktop(const DesktopOptions& options) {
    std::string error;
    if (!CanOpenWindow(error)) {
        std::cerr << "quorvane: " << error << std::endl;
        return 3;
    }
    Desktop desktop;
    if (!desktop.Open(options, error)) {
        std::cerr << "quorvane: " << error << std::endl;
        return 3;
    }
    Program& program = Program::Get();
    Platform* previous = program.platform();
    program.SetPlatform(&desktop);
    if (!program.started()) program.Start();
    while (desktop.RunFrame()) {
    }
    program.settings().Flush();
    program.SetPlatform(previous);
    return 0;
}

}  // namespace qv::sdl
