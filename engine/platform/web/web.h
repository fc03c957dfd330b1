#pragma once
// engine/platform/web: the web front end (Emscripten, for phones' browsers).
//
// Offers: the page's canvas with a WebGL 1 context drawn by the GL renderer (engine/gl),
// sized to its CSS box times the device pixel ratio and kept so on every resize; touch
// and mouse as the one pointer, y flipped to the engine's bottom-left origin (pointer.h);
// Escape and letters from the keyboard; sound through Web Audio pulling the engine mixer
// (web_audio.h); stored settings in the page's local storage (web_settings.h); the data
// folder (analytics, shared pictures) in the in-memory file system; links opened with
// window.open given the exact address; shared pictures offered to the player (the
// browser's share sheet where it takes files, a download otherwise); and a small status
// the page and tests can read: window.quorvane = {page, frames, firstFrameMs, hidden}.
//
// Promises: frame time is the real time between animation frames, never clamped. While
// the page is hidden (another tab, the phone locked) no frame runs, the frame clock
// stands still (the time away is not frame time), the mixer and the audio context
// pause, a held pointer is released and the stored settings are flushed; all resume when
// the page shows again. Main thread only; one front end per page.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/program.h"
#include "engine/platform/web/frame_clock.h"
#include "engine/platform/web/pointer.h"

namespace qv {
class Settings;
}

namespace qv::web {

struct WebOptions {
    std::string canvas = "#canvas";               // CSS selector of the page's canvas
    std::string storageKey = "quorvane.settings";  // local storage key of the settings
    std::filesystem::path dataFolder = "/data";    // in the in-memory file system
    bool sound = true;
    // The name of what the game shows now (its page), for window.quorvane.page; read a
    // few times a second. Empty: the status has no page.
    std::function<std::string()> pageName;
};

class WebFrontEnd final : public Platform {
public:
    WebFrontEnd();
    ~WebFrontEnd() override;
    WebFrontEnd(const WebFrontEnd&) = delete;
    WebFrontEnd& operator=(const WebFrontEnd&) = delete;

    // Makes the data folder, opens the stored settings and attaches them to the program,
    // creates the WebGL context and the renderer, registers the page's event callbacks
    // and (unless off) opens Web Audio. False with a one-line reason. No sound is not an
    // error: the game runs silent (logged).
    bool Open(const WebOptions& options, std::string& error);

    // One animation frame at `now` (monotonic seconds): the game's frame at real frame
    // time, drawn. Nothing runs while the page is hidden.
    void Frame(double now);
    // The page's visibility changed (visibilitychange); see the promises at the top.
    void SetHidden(bool hidden, double now);
    bool hidden() const { return clock_.hidden(); }

    // Sets the canvas's backing size from its CSS size and the device pixel ratio, and
    // the world's screen size, its safe-area insets and the pointer scaling from that.
    void SyncCanvasSize();

    // ---- Platform
    const char* name() const override { return "web"; }
    void OpenURL(const std::string& url) override;
    void Quit() override;
    bool CaptureScreen(std::vector<uint8_t>& rgb, int& width, int& height) override;
    void SetTargetFrameRate(int fps) override;

    // Event entry points for the page's callbacks (web.cpp); public for them only.
    void Queue(const InputEvent& e);
    PointerMap& pointer() { return pointer_; }

private:
    struct Impl;
    void Draw();
    void OfferNewShares();
    void PublishStatus();

    std::unique_ptr<Impl> impl_;
    WebOptions options_;
    FrameClock clock_;
    PointerMap pointer_;
    int width_ = 0, height_ = 0;
    long frames_ = 0;
    int sharesSeen_ = 0;
    std::string page_;
};

// The whole web program for a program whose content is set (Program::SetContent):
// opens the front end, starts the program and hands the frames to the browser. Returns
// 0 at once while the page runs on, or 3 with one line on the console when the front
// end cannot open.
int RunWeb(const WebOptions& options);

}  // namespace qv::web
