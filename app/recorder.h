#pragma once
// The flight recorder: every launch of the program keeps what it takes to play its run
// again, as a driver script in the data folder, last-match.qvs: the wall clock, the stored
// settings and the seed at launch, then each frame's time and the input events that frame
// applied (pointer down, move and up, keys), and the driver commands that change the
// outcome (the stand-ins' answers to `ads`, `signin` and `permission`, `clock`, outside
// edits of the settings, `restart`, `seed`). The bot, `tap` and `steer` reach the game as
// pointer events and are recorded as such. `quorvane --headless --script last-match.qvs`
// then plays the run again to the same state, bit for bit.
//
// What it promises:
//  - The file starts with `clock`, the settings as they were at launch (`set-pref`, and
//    `del-pref` for every key the run created) and `seed N`, which seeds the generator and
//    relaunches in-process: the replay starts where the recorded run started, on the
//    folder the run left behind or on a fresh one. Replaying records too, and a replay's
//    own recording is the one it played.
//  - Bounded: one buffer of kCapacity bytes, taken at launch. A full buffer stops the
//    recording (a replay needs the beginning, so nothing is dropped from it): the file
//    then ends at that frame with a line saying so, and the run goes on unrecorded.
//  - No allocation and no file access per frame: a frame appends a few short lines to the
//    buffer, formatting numbers in place. Frame times and pointer positions are written so
//    that they read back to the same bits.
//  - Written when the run ends (the session closes), and when it fails: a fatal signal
//    (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), an exception that nobody caught, or a
//    failure the driver or the launch reports write the recording and, beside it,
//    last-match-report.txt (what stopped the program, at which frame, how to replay). The
//    signal path only writes bytes formatted beforehand, with async-signal-safe calls; a
//    recording written there keeps the keys the run created (replay it on a fresh folder).
//  - Files are written to a temporary name of this process (made with O_EXCL, never
//    through a symbolic link) and renamed over the old ones.
// Limits, each named by a comment in the file where it applies: a setting whose key or
// value holds a line break cannot be set by a script; a window's size changes and its
// font metrics are not those of a headless replay (the file says which --size to pass);
// the system wall clock of a windowed run is read once at the start of each frame.
// Main thread only, except the crash path.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Recorder {
    static constexpr size_t kCapacity = size_t(8) << 20;  // about an hour of play
    static constexpr const char* kFileName = "last-match.qvs";
    static constexpr const char* kReportName = "last-match-report.txt";

    // Starts recording a launch: call after the stored settings are attached to the
    // program and before the scene is built. `systemClock`: the run reads the system's
    // wall clock (windowed runs), so its seconds are sampled each frame; headless runs
    // record the driver's `clock` commands instead. Installs the crash handlers once.
    static void Begin(const std::filesystem::path& dataFolder, uint64_t seed, int width,
                      int height, bool systemClock, size_t capacity = kCapacity);
    // A driver command that changes the outcome, as its words, after it ran.
    static void Command(const std::vector<std::string>& words);
    // The driver's `seed N`, just before it relaunches: the recording starts anew there.
    static void Relaunch(uint64_t seed);
    // The run failed (the driver's status 3, a failed start): writes the recording and
    // the report, and stops recording.
    static void Fail(std::string_view what);
    // The run ends: writes the recording and stops recording. Nothing when not recording.
    static void End();
    static bool recording();
};

}  // namespace app
