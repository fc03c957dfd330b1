#pragma once
// engine/platform/sdl: the desktop front end.
//
// Offers: a portrait, resizable, high-DPI aware SDL2 window with an OpenGL ES 2 context
// (desktop GL 2.1 where ES is missing) drawn by the GL renderer; the mouse (or a touch
// screen's first finger) as the one pointer, Escape as the back key, letters by their
// lower-case code; sound through the engine mixer at 48 kHz stereo float; links opened
// with SDL_OpenURL as one argument; screen capture; an offscreen renderer for headless
// screenshots (offscreen.h).
//
// Promises: while the window is hidden, minimised or out of focus no frame runs, the
// frame clock stands still (the frame after the return does not count the time away),
// the mixer fades out and then the sound device pauses (a few paused frames later, with
// no pop), the stored settings are flushed to disk and the program notes the player away
// (Program::NoteAway, so the game can pause its match); all resume when the window
// comes back, the sound fading in. Frame time is the real time between frames,
// never clamped. Main thread only. Needs the program's stored settings attached.
#include <functional>
#include <string>

#include "engine/core/program.h"
#include "engine/gl/multisample.h"
#include "engine/gl/renderer.h"
#include "engine/platform/sdl/audio_out.h"
#include "engine/platform/sdl/input_map.h"
#include "engine/platform/sdl/window.h"

namespace qv::sdl {

struct DesktopOptions {
    WindowOptions window;
    // Anti-aliasing: frames drawn with this many samples a pixel (0 or 1: none), into a
    // multisampled target of the desktop's own where the context has one, else into the
    // window's buffers asked of the window system (engine/gl/multisample.h).
    int samples = 4;
    // On a software rasteriser (no GPU) the target costs about 80 ms of start-up and a
    // few milliseconds a frame: off unless asked for; the frames are drawn aliased there.
    bool samplesOnSoftware = false;
    bool sound = true;
    // Installs the renderer's glyph metrics into the UI (FontMetrics) so text layout
    // matches the drawing; off for runs that must lay out like headless ones.
    bool realFontMetrics = true;
    // Monotonic seconds for the frame clock; SDL's performance counter when empty.
    std::function<double()> clock;
};

// Whether a window can be opened at all: false, with one line saying why and how to
// play instead, when there is no display (no DISPLAY / WAYLAND_DISPLAY and no video
// driver asked for in SDL_VIDEODRIVER) or SDL's video cannot start.
bool CanOpenWindow(std::string& why);

class Desktop final : public Platform {
public:
    Desktop();
    ~Desktop() override;
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Starts SDL video, opens the window, the renderer and (unless off) the sound device.
    // Sets the world's screen size to the drawable size. False with a one-line reason.
    // A missing sound device is not an error: the game runs silent (logged).
    bool Open(const DesktopOptions& options, std::string& error);

    // Handles every pending SDL event. False once the player closed the window or the
    // game asked to quit.
    bool PumpEvents();
    void HandleEvent(const SDL_Event& e);
    // One frame of the game at real frame time, drawn and presented. While paused it runs
    // nothing and waits briefly for events instead (and pauses the sound device once
    // the mixer has faded out). False when the program should end.
    bool RunFrame();
    // One frame of exactly `dt` seconds, drawn and presented (scripts in a window).
    void ScriptFrame(double dt);
    // Renders the world as it is and presents it.
    void Draw();

    // Sets the world's screen size (and the input scaling) from the window; Open and
    // resizes do it, callers that changed the screen size since call it again.
    void SyncScreenSize();

    bool paused() const { return hidden_ || unfocused_; }
    bool quitRequested() const { return quit_; }
    double lastFrameTime() const { return lastDelta_; }

    GLWindow& window() { return window_; }
    // Samples a pixel the frames are drawn with, 0 when none.
    int samples() const { return target_.open() ? target_.samples() : window_.samples(); }
    glx::GLRenderer& renderer() { return renderer_; }
    AudioOut& audio() { return audio_; }
    InputMapper& input() { return mapper_; }

    // ---- Platform
    const char* name() const override { return "desktop"; }
    void OpenURL(const std::string& url) override;
    void Quit() override { quit_ = true; }
    bool CaptureScreen(std::vector<uint8_t>& rgb, int& width, int& height) override;
    void SetTargetFrameRate(int fps) override { targetFps_ = fps; }

private:
    void SetPaused(bool hidden, bool unfocused);
    void SettleAudio();  // paused: stops the device once the mixer's fade has played
    // Makes the multisampled frame target for a drawable of width x height, unless it
    // has that size or is not wanted.
    void FitTarget(int width, int height);
    // Draws the world into the frame target (made again when the drawable's size changed)
    // and resolves it; the caller presents it or reads it.
    void RenderFrame(int width, int height);
    double Now() const;
    static constexpr Uint32 kSettleLimitMs = 500;

    DesktopOptions options_;
    GLWindow window_;
    glx::GLRenderer renderer_;
    glx::MultisampleTarget target_;
    AudioOut audio_;
    InputMapper mapper_;
    bool ownsVideo_ = false;
    bool metricsInstalled_ = false;
    bool hidden_ = false, unfocused_ = false, quit_ = false;
    double lastTick_ = 0, lastDelta_ = 0;
    Uint32 pausedAt_ = 0;
    int targetFps_ = 60;
};

// The whole desktop loop for a program whose content is set: opens the window, starts
// the program (unless already started), runs frames until the window closes or the game
// quits. Returns 0, or 3 with one line on standard error when no window can be had.
int RunDesktop(const DesktopOptions& options);

}  // namespace qv::sdl
