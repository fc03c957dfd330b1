#pragma once
// The mixer: the sum of every playing source as interleaved stereo float, pulled by the
// front end's audio callback on the audio thread.
//
// Handoff: once per frame the main thread publishes a small snapshot of the voices
// {clip (kept alive by the snapshot), position, volume, pitch, pan, loop}; the audio
// thread picks up the newest snapshot under a try-lock (it never waits) and renders from
// it, advancing its own cursor per voice, so sound stays smooth between frames. Clip
// buffers are only ever released on the main thread. A voice new to the mixer fades in,
// a voice that leaves the snapshot fades out (a few milliseconds), and volume and pan
// changes glide the same way, so starts and stops make no click. Pitch resamples by
// linear interpolation; a clip at another rate than the output is resampled the same way.
//
// Stereo: a mono clip is placed by its voice's pan with the constant-power law of
// PanLaw (clip.h), a stereo clip keeps its own image and pan balances it. The sum then
// passes the master volume and a look-ahead peak limiter (PeakLimiter below): however
// many loud voices play at once, no output sample leaves ±1, and a mix whose peaks stay
// under the limiter's knee passes unchanged, only kLatencyFrames later.
//
// Pause: SetPaused(true) fades the output to silence over kPauseFadeSeconds and then
// holds every voice where it is; silent() says when the fade has been rendered, which is
// when a front end may stop pulling (suspend its device) without a pop. SetPaused(false)
// fades back in from silence, always: a front end that stops its device at once on
// pause (before the fade is rendered, as a browser suspending its audio context does)
// cut the sound off mid-level, and still resumes without a pop. The price: a pause
// shorter than the fade on a device that kept running drops to silence at its end.
//
// Costs: Render allocates nothing and never waits; all its state is fixed-size.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/core/world.h"
#include "engine/render/phase_list.h"

namespace qv {

class AudioSource;

struct VoiceSnapshot {
    uint64_t id = 0;       // changes with every Play: a new id is a new voice
    AudioClipRef clip;
    double position = 0;   // seconds into the clip
    float volume = 1;
    float pitch = 1;
    float pan = 0;         // -1 left .. 1 right
    bool loop = false;
    int leaving = 0;       // set by the mixer: publishes since the voice left (fading out)
};

// A look-ahead peak limiter for interleaved stereo: the signal is delayed by kLookahead
// frames while the gain that every coming peak needs is worked out, so the gain is
// already down when the peak arrives (no overshoot, no clipped waveform) and recovers
// over kReleaseSeconds after it. Peaks below kKnee pass untouched; above it the output
// peak bends softly towards 1 and never passes it. Fixed-size state, no allocation.
class PeakLimiter {
public:
    static constexpr int kLookahead = 96;  // frames: 2 ms at 48 kHz, the added latency
    static constexpr float kKnee = 0.8f;
    static constexpr float kReleaseSeconds = 0.12f;

    PeakLimiter();
    // Limits `frames` interleaved stereo frames in place; the output lags kLookahead.
    void Process(float* samples, int frames, int sampleRate);
    // The gain applied to the last frame out (1: not limiting).
    float gain() const { return lastGain_; }
    // The peak that a peak `p` comes out as (p below the knee: p itself).
    static float Ceiling(float p);

private:
    static constexpr int kWindow = kLookahead + 1;
    float delay_[2 * kWindow];  // the last kWindow input frames
    float smooth_[kWindow];     // the released gains of those frames, summed by sum_
    double sum_ = kWindow;
    // Sliding minimum of the needed gain over the window: a monotonic queue.
    float minValue_[kWindow];
    int64_t minFrame_[kWindow];
    int minHead_ = 0, minCount_ = 0;
    int64_t frame_ = 0;
    int pos_ = 0;
    float released_ = 1.f, lastGain_ = 1.f;
    int rate_ = 0;
    float releaseCoef_ = 0.f;
};

class AudioMixer {
public:
    static constexpr int kMaxVoices = 48;
    static constexpr float kRampSeconds = 0.005f;
    static constexpr float kPauseFadeSeconds = 0.03f;
    // Output lags the voices by the limiter's look-ahead.
    static constexpr int kLatencyFrames = PeakLimiter::kLookahead;
    // A voice that left stays in this many snapshots so the audio thread sees it fade.
    static constexpr int kLeavingPublishes = 4;

    AudioMixer();
    // The program's mixer, pulled by the front end's audio device.
    static AudioMixer& Shared();

    // ---- main thread
    void BeginVoices();
    void AddVoice(const VoiceSnapshot& v);  // beyond kMaxVoices: dropped
    void PublishVoices();
    void SetMasterVolume(float v) { master_.store(v < 0 ? 0 : v); }
    float masterVolume() const { return master_.load(); }
    // Paused: output fades to silence and voices hold their places (see above).
    void SetPaused(bool p);
    bool paused() const { return paused_.load(); }
    // Paused, and the fade to silence has been rendered: the device may stop now.
    bool silent() const { return paused_.load() && silent_.load(); }

    // ---- audio thread
    // Overwrites `out` with `frames` interleaved stereo frames at `sampleRate` Hz.
    void Render(float* out, int frames, int sampleRate);

private:
    struct Cursor {
        uint64_t id = 0;
        double frame = 0;            // in clip frames
        float left = 0, right = 0;   // current gains, ramping towards the voice's
        bool done = false;
    };
    void TakeSnapshot();
    void RenderVoice(Cursor& c, const VoiceSnapshot& v, float* out, int frames, int sampleRate);

    // main thread
    std::vector<VoiceSnapshot> build_, last_;
    // shared, under mutex_
    std::mutex mutex_;
    std::vector<VoiceSnapshot> pending_;
    bool fresh_ = false;
    // audio thread
    std::vector<VoiceSnapshot> current_;
    Cursor cursors_[kMaxVoices * 2];  // parallel to current_
    int cursorCount_ = 0;
    float masterGain_ = 1.f;
    float pauseGain_ = 1.f;
    uint32_t pausesSeen_ = 0;
    bool sawPause_ = false;
    PeakLimiter limiter_;

    std::atomic<float> master_{1.f};
    std::atomic<bool> paused_{false};
    std::atomic<bool> silent_{false};
    std::atomic<uint32_t> pauses_{0};  // pauses begun so far
};

// The audio side of a World: in Phase::Animation publishes the voices of the playing
// sources to the mixer (AudioMixer::Shared() unless redirected; not in a world that
// plays no sound, World::playsSound) and then steps them.
class AudioWorld : public WorldModule {
public:
    // Room for more sources playing at once than the mixer takes voices: a frame in which
    // one more plays allocates nothing.
    explicit AudioWorld(World& w) : world_(w) { playing.Reserve(4 * AudioMixer::kMaxVoices); }
    static AudioWorld& Of(World& w) { return w.Module<AudioWorld>(); }
    void SetMixer(AudioMixer* m) { mixer_ = m; }

    // The sources that play, active and enabled, in creation order.
    PhaseList<AudioSource> playing;
    void RunPhase(Phase p) override;

private:
    World& world_;
    AudioMixer* mixer_ = &AudioMixer::Shared();
};

}  // namespace qv
