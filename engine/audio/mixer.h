#pragma once
// The mixer: the sum of every playing source as interleaved stereo float, pulled by the
// front end's audio callback on the audio thread.
//
// Handoff: once per frame the main thread publishes a small snapshot of the voices
// {clip (kept alive by the snapshot), position, volume, pitch, loop}; the audio thread
// picks up the newest snapshot under a try-lock (it never waits) and renders from it,
// advancing its own cursor per voice, so sound stays smooth between frames. Clip buffers
// are only ever released on the main thread. A voice new to the mixer fades in, a voice
// that leaves the snapshot fades out (a few milliseconds), and volume changes glide the
// same way, so starts and stops make no click. Pitch resamples by linear interpolation;
// a clip at another rate than the output is resampled the same way.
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
    bool loop = false;
    int leaving = 0;       // set by the mixer: publishes since the voice left (fading out)
};

class AudioMixer {
public:
    static constexpr int kMaxVoices = 48;
    static constexpr float kRampSeconds = 0.005f;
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
    // Paused: output fades to silence and voices hold their places.
    void SetPaused(bool p) { paused_.store(p); }
    bool paused() const { return paused_.load(); }

    // ---- audio thread
    // Overwrites `out` with `frames` interleaved stereo frames at `sampleRate` Hz.
    void Render(float* out, int frames, int sampleRate);

private:
    struct Cursor {
        uint64_t id = 0;
        double frame = 0;  // in clip frames
        float gain = 0;    // current, ramps towards the voice's volume
        bool done = false;
    };
    void TakeSnapshot();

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

    std::atomic<float> master_{1.f};
    std::atomic<bool> paused_{false};
};

// The audio side of a World: steps the live sources in Phase::Animation and then
// publishes their voices to the mixer (AudioMixer::Shared() unless redirected).
class AudioWorld : public WorldModule {
public:
    explicit AudioWorld(World& w) : world_(w) {}
    static AudioWorld& Of(World& w) { return w.Module<AudioWorld>(); }
    void SetMixer(AudioMixer* m) { mixer_ = m; }

    PhaseList<AudioSource> sources;
    void RunPhase(Phase p) override;

private:
    World& world_;
    AudioMixer* mixer_ = &AudioMixer::Shared();
};

}  // namespace qv
