#pragma once
// engine/platform/web: the web front end (Emscripten, for phones' browsers).
//
// Offers: the page's canvas with a WebGL 1 context drawn by the GL renderer (engine/gl),
// sized to its CSS box times the device pixel ratio (capped: see maxPixelRatio) and kept
// so on every resize; touch and mouse as the one pointer, y flipped to the engine's
// bottom-left origin (pointer.h); Escape and letters from the keyboard, and the
// browser's back button as the back key (the page turns it into qv_web_back); sound
// through Web Audio pulling the engine mixer (web_audio.h); stored settings in the
// page's local storage (web_settings.h); the data folder (analytics, shared pictures) in
// the in-memory file system; links opened with window.open given the exact address;
// shared pictures offered to the player with the game's text and the page's address
// (the browser's share sheet where it takes files, a download otherwise) and then
// deleted; a buzz through navigator.vibrate where the phone has one; the game's
// diagnostics on the console as plain log lines; the game's quit handed to the page
// (which goes back to the previous page or says goodbye); and a small status the page
// and tests can read: window.quorvane = {page, frames, firstFrameMs, hidden, perf,
// pixelRatio, vibrations, script}; and for the page's tests, quorvaneTest.state() (the
// driver's state object) and quorvaneTest.find(path) (where a UI element is on the page).
//
// Promises: frame time is the real time between animation frames, never clamped. While
// the page is hidden (another tab, the phone locked), the game was left, or a phone is
// held sideways (the page covers the game with a hint), no frame runs, the frame clock
// stands still (the time away is not frame time), the mixer and the audio context
// pause, a held pointer is released, the stored settings are flushed and the program
// notes the player away (Program::NoteAway); all resume when the game shows again. Release builds read no GL error in a frame (a stall on the web).
// Main thread only; one front end per page.
//
// A script: when the page was opened with ?script=URL, the page fetches it first; the
// program then starts as the test suite's scenarios do (random seed 1, stored settings
// of their own, started afresh), the script plays to its end before the first animation
// frame, and window.quorvane.script = {status, output} tells how it went (the driver's
// exit status and what it printed). The page plays on afterwards.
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
    // The drawing size is the CSS size times the device pixel ratio, but no more than
    // this: phones at 3 (and 2.6) fill over twice the pixels of 2 for a picture that
    // looks the same at arm's length, and the frame rate suffers.
    double maxPixelRatio = 2;
    // The name of what the game shows now (its page), for window.quorvane.page; read a
    // few times a second. Empty: the status has no page.
    std::function<std::string()> pageName;
    // Plays a script against the started program (the driver): returns its exit status
    // and what it printed. Empty: ?script is not offered.
    std::function<int(const std::string& script, std::string& output)> runScript;
    // The driver's state object as one line of JSON, for the page's tests
    // (quorvaneTest.state()). Empty: null.
    std::function<std::string()> state;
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
    // time, drawn. Nothing runs while the game is away (see the promises at the top).
    void Frame(double now);
    // Why the game may be away: the page's visibility (visibilitychange), the page's
    // goodbye screen after the game quit, a phone held sideways. Any one of them is
    // enough; the game comes back when none holds.
    enum class Away { Hidden, Left, Sideways };
    void SetAway(Away why, bool away, double now);
    bool hidden() const { return clock_.hidden(); }

    // Sets the canvas's backing size from its CSS size and the device pixel ratio, and
    // the world's screen size, its safe-area insets and the pointer scaling from that.
    void SyncCanvasSize();
    // Plays the page's ?script, when there is one; false when there is none.
    bool RunPageScript();

    // ---- Platform
    const char* name() const override { return "web"; }
    void OpenURL(const std::string& url) override;
    void Quit() override;
    bool CaptureScreen(std::vector<uint8_t>& rgb, int& width, int& height) override;
    void SetTargetFrameRate(int fps) override;
    void Vibrate(int milliseconds) override;

    // Event entry points for the page's callbacks (web.cpp); public for them only.
    void Queue(const InputEvent& e);
    PointerMap& pointer() { return pointer_; }
    const WebOptions& options() const { return options_; }

private:
    friend int RunWeb(const WebOptions& options);
    struct Impl;
    void Draw();
    void OfferNewShares();
    void PublishStatus();

    std::unique_ptr<Impl> impl_;
    WebOptions options_;
    FrameClock clock_;
    PointerMap pointer_;
    unsigned away_ = 0;  // bits of Away
    bool scripted_ = false;
    int width_ = 0, height_ = 0;
    long frames_ = 0;
    int sharesSeen_ = 0;
    double updateMs_ = 0, drawMs_ = 0;  // moving averages of a frame's two halves
    std::string page_;
};

// The whole web program for a program whose content is set (Program::SetContent):
// opens the front end, starts the program (playing the page's script, if any) and hands
// the frames to the browser. Returns 0 at once while the page runs on, or 3 when the
// front end cannot open or the game cannot start: then the page shows why and
// window.quorvane.error says it.
int RunWeb(const WebOptions& options);

}  // namespace qv::web
