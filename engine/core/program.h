#pragma once
// The program: one World, the stored settings, the scene, and program-lifetime state.
//
// Start-up: the front end sets the platform, calls Start() (the scene is built and its
// creation hooks run), then Frame(dt) once per frame. Program-lifetime state (static
// flags, the score, the sound switch) is declared with Static<T> or registered with
// AtRestart; Restart() resets all of it, destroys every object and builds the scene
// anew, exactly as a quit and relaunch would — stored settings are kept.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace qv {

class Settings;

// What the game asks of the platform; each front end implements it (headless records).
class Platform {
public:
    virtual ~Platform() = default;
    virtual const char* name() const = 0;
    // Opens an address in the system's browser (never through a shell).
    virtual void OpenURL(const std::string& url) { (void)url; }
    virtual void Quit() {}
    // Reads the current frame's pixels: 24-bit RGB, rows from the top. False when the
    // platform cannot draw (headless without a GL driver).
    virtual bool CaptureScreen(std::vector<uint8_t>& rgb, int& width, int& height) {
        (void)rgb, (void)width, (void)height;
        return false;
    }
    virtual void SetTargetFrameRate(int fps) { (void)fps; }
    // False for a platform that draws only when asked (headless: screenshots).
    virtual bool drawsEveryFrame() const { return true; }
    // False for a platform with no sound device (headless).
    virtual bool playsSound() const { return true; }
    // A short buzz of the phone, where it has one (nothing elsewhere).
    virtual void Vibrate(int milliseconds) { (void)milliseconds; }
};

class Program {
public:
    static Program& Get();

    World& world() { return *world_; }
    Settings& settings();
    void SetSettings(Settings* s) { settings_ = s; }
    Platform* platform() { return platform_; }
    // Also tells the world whether every frame is drawn and whether sound is played
    // (World::drawsEveryFrame, World::playsSound).
    void SetPlatform(Platform* p);

    // The content: `setup` registers resources and runs once per launch (and again after
    // a restart), `scene` builds the scene.
    void SetContent(std::function<void()> setup, World::SceneBuilder scene);
    void Start();
    void Frame(double dt);
    void Restart();
    // Sees every frame just before it runs, with its frame time; the world's input queue
    // then holds exactly the events the frame applies (the flight recorder). Null: none.
    using FrameTap = void (*)(double dt);
    void SetFrameTap(FrameTap tap) { frameTap_ = tap; }
    bool started() const { return started_; }

    // Program-lifetime state registers its reset here (see Static<T>).
    static void AtRestart(std::function<void()> reset);

    // ---- platform requests, recorded for the driver
    void OpenURL(const std::string& url);
    const std::optional<std::string>& lastURL() const { return lastURL_; }
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    void SetTargetFrameRate(int fps);
    int targetFrameRate() const { return targetFrameRate_; }
    // The game's buzz for a moment that matters (a life lost, a new best).
    void Vibrate(int milliseconds);
    int vibrations() const { return vibrations_; }
    // The player went away: the front end was hidden or lost the focus (no frame runs
    // until it is back). Front ends call NoteAway as they go; a game compares awayCount
    // with the count it saw last, to pause what was going on when the player comes back.
    void NoteAway() { ++awayCount_; }
    uint64_t awayCount() const { return awayCount_; }

private:
    Program();
    std::unique_ptr<World> world_;
    Settings* settings_ = nullptr;
    Platform* platform_ = nullptr;
    std::function<void()> setup_;
    World::SceneBuilder scene_;
    FrameTap frameTap_ = nullptr;
    bool started_ = false;
    std::optional<std::string> lastURL_;
    bool quitRequested_ = false;
    int targetFrameRate_ = 60;
    int vibrations_ = 0;
    uint64_t awayCount_ = 0;
};

// A value that lives for the whole run of the program and goes back to its initial value
// on Program::Restart (as a relaunch would).
template <class T>
class Static {
public:
    Static() : Static(T{}) {}
    explicit Static(T initial) : value_(initial), initial_(initial) {
        Program::AtRestart([this] { value_ = initial_; });
    }
    Static(const Static&) = delete;
    operator T&() { return value_; }
    operator const T&() const { return value_; }
    T& get() { return value_; }
    const T& get() const { return value_; }
    Static& operator=(const T& v) {
        value_ = v;
        return *this;
    }
    T* operator->() { return &value_; }

private:
    T value_;
    T initial_;
};

}  // namespace qv
