#pragma once
// The headless platform: no window, no sound device, frames only when the script driver
// runs them. It records what the game asks of the platform (opened addresses, quit
// requests) for the driver's state, keeps a wall clock that moves with game time, and
// writes screenshots when a front end has installed an offscreen renderer.
//
// Offscreen capture: the headless build has no renderer of its own. A front end that can
// render without a window (the desktop one, through an offscreen GL context) installs a
// FrameCapture with SetOffscreenCapture at start-up, before the driver runs; without one,
// CaptureScreen answers false and the driver says that no GL driver is available.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/program.h"

namespace qv {

// Renders the current frame and reads it back: 24-bit RGB, rows from the top, tightly
// packed (width * 3 bytes a row). False when nothing could be drawn.
using FrameCapture = std::function<bool(std::vector<uint8_t>& rgb, int& width, int& height)>;

class HeadlessPlatform final : public Platform {
public:
    const char* name() const override { return "headless"; }
    void OpenURL(const std::string& url) override { openedURLs_.push_back(url); }
    void Quit() override { ++quitRequests_; }
    bool CaptureScreen(std::vector<uint8_t>& rgb, int& width, int& height) override;
    bool drawsEveryFrame() const override { return false; }
    bool playsSound() const override { return false; }

    // Every address opened since the program started, oldest first.
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    int quitRequests() const { return quitRequests_; }

    // Installed by a front end that can render offscreen; an empty function removes it.
    static void SetOffscreenCapture(FrameCapture capture);
    static bool hasOffscreenCapture();

private:
    std::vector<std::string> openedURLs_;
    int quitRequests_ = 0;
};

// The wall clock of headless runs: starts at the given local time and moves on with the
// game time the driver reports after each frame; the driver's `clock` sets or advances
// it without touching game time. While it exists it is the source of qv::Clock. It stays
// within the calendar (kFirstLocalSecond to kLastLocalSecond): game time stops it at the
// last second, and an advance past it is refused.
class HeadlessClock {
public:
    explicit HeadlessClock(int64_t startLocalSeconds);
    ~HeadlessClock();  // gives qv::Clock back to the system clock
    HeadlessClock(const HeadlessClock&) = delete;
    HeadlessClock& operator=(const HeadlessClock&) = delete;

    // Called after each frame with its frame time, in seconds (not a positive finite
    // number: ignored).
    void AddGameTime(double seconds);
    // Clamped into the calendar.
    void Set(int64_t localSeconds);
    // False, and the clock unchanged, when `seconds` is negative or would take the clock
    // past the calendar's last second.
    bool Advance(int64_t seconds);
    // Local seconds now (whole seconds; the fraction of game time carries over).
    int64_t Now() const { return seconds_; }

private:
    int64_t seconds_;
    double fraction_ = 0;  // game time not yet counted as a whole second, in [0, 1)
};

// Writes 24-bit RGB pixels (rows from the top) as a PNG file. False with a reason when
// the file cannot be written.
bool WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgb, int width,
              int height, std::string& error);
// Encodes 24-bit RGB pixels (rows from the top) as PNG bytes; empty when there are none.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgb, int width, int height);

}  // namespace qv
