#pragma once
// Audio clips: PCM buffers made in code at start-up (content/ synthesises the game's
// effects and its looping tune with the helpers below). Shared, and never changed once
// handed to a source: the mixer reads them from the audio thread.
//
// Synthesised on first use (optional), as a texture may be painted on first use: a clip
// made in code may give its length in frames (framesToCome) and leave the making of its
// samples in `synthesis`. It runs once, on the main thread, the first time the samples
// are needed: when a source playing the clip is handed to the mixer (a world that plays
// no sound never does) or Synthesise() is called. frames() and length() count the
// frames to come, so a source plays, loops and stops on time either way.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

struct AudioClip {
    std::string name;
    int sampleRate = 48000;
    int channels = 1;            // 1 or 2
    std::vector<float> samples;  // interleaved, -1..1

    // The synthesis still to do (see above): fills `samples` with framesToCome frames.
    std::function<void(AudioClip&)> synthesis;
    int framesToCome = 0;
    // Runs a pending synthesis (once, main thread); the samples are there afterwards.
    void Synthesise() const;

    int frames() const {
        if (synthesis) return framesToCome;
        return channels > 0 ? int(samples.size()) / channels : 0;
    }
    float length() const { return sampleRate > 0 ? float(frames()) / float(sampleRate) : 0.f; }
    // Sample of a channel at a frame; a mono clip answers every channel.
    float Sample(int frame, int channel) const {
        return samples[size_t(frame) * size_t(channels) + size_t(channels == 2 ? channel : 0)];
    }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// ---- pan law -------------------------------------------------------------------------
// The gains by which a clip of `channels` lands on the left and right output at `pan`
// (-1 left, 0 centre, 1 right; clamped). Mono: constant power (left² + right² is the
// same at every pan), 1 on both sides at the centre, so a centred mono clip plays as it
// always has; hard to one side it is √2 there (+3 dB) and 0 on the other. Stereo: a
// balance, the far side fading linearly to 0, the near side left as it is.
struct PanGains {
    float left = 1, right = 1;
};
PanGains PanLaw(float pan, int channels);

// ---- synthesis ---------------------------------------------------------------------
// Mono clips at 48000 Hz (MixInto also builds stereo ones). Every sound gets a short
// attack and release so it starts and ends at silence (no clicks). Frequencies in Hz,
// durations in seconds, volume 0..1. The whole clips below are synthesised on first use:
// they come with their length and make their samples when first played or when
// Synthesise() is called (a part of a Concat or a MixInto with the whole), so a run that
// plays no sound synthesises none; the samples are the same either way.
namespace synth {
enum class Wave { Sine, Square, Triangle, Saw };

struct Envelope {
    float attack = 0.005f;   // seconds from silence to full
    float release = 0.05f;   // seconds from full to silence at the end
    float decay = 0.f;       // > 0: exponential fall, in amplitude halvings per second
};

// ---- building blocks, for loops that make sound sample by sample (inline: they run
// once per sample; none calls a transcendental function there)

// An envelope sample by sample over a sound of `seconds`: the attack and release are
// straight lines, the decay a constant factor per sample.
class EnvelopeRun {
public:
    EnvelopeRun(const Envelope& env, float seconds, int rate = 48000)
        : attack_(env.attack * float(rate)),
          releaseFrom_((seconds - env.release) * float(rate)),
          release_(env.release * float(rate)),
          fall_(env.decay > 0 ? std::exp2(-double(env.decay) / rate) : 1.0) {}
    float Next() {
        float g = float(decay_);
        const float i = float(i_);
        if (attack_ > 0 && i < attack_) g *= i / attack_;
        if (release_ > 0 && i > releaseFrom_) g *= std::max(0.f, 1.f - (i - releaseFrom_) / release_);
        decay_ *= fall_;
        ++i_;
        return g;
    }

private:
    float attack_, releaseFrom_, release_;
    double fall_, decay_ = 1.0;
    int64_t i_ = 0;
};

// A phase in cycles (0..1) that advances by `step` cycles a sample, and the waves read
// at it. Saw and Square are band-limited at their edges (polyBLEP), so high notes do
// not alias into noise; Sine is a parabolic approximation, within 0.1% of sin().
struct Oscillator {
    double phase = 0;
    double step = 0;
    Oscillator() = default;
    Oscillator(float hz, int rate, double startPhase = 0) : phase(startPhase), step(double(hz) / rate) {}

    float Sine() const { return SineAt(float(phase)); }
    float Triangle() const { return 1.f - 4.f * std::fabs(float(phase) - 0.5f); }
    float Saw() const {
        const float p = float(phase), dt = float(step);
        return 2 * p - 1 - Blep(p, dt);
    }
    float Square() const {
        const float p = float(phase), dt = float(step);
        float q = p + 0.5f;
        if (q >= 1.f) q -= 1.f;
        return (p < 0.5f ? 1.f : -1.f) + Blep(p, dt) - Blep(q, dt);
    }
    float Read(Wave w) const {
        switch (w) {
            case Wave::Sine: return Sine();
            case Wave::Square: return Square();
            case Wave::Triangle: return Triangle();
            case Wave::Saw: return Saw();
        }
        return 0;
    }
    void Advance() {
        phase += step;
        if (phase >= 1.0) phase -= std::floor(phase);
    }

    static float SineAt(float p) {  // p in cycles, 0..1
        const float t = 2.f * p - 1.f;  // sin(2 pi p) = -sin(pi t)
        float y = 4.f * t * (1.f - std::fabs(t));
        y += 0.225f * (y * std::fabs(y) - y);
        return -y;
    }
    // The correction that takes the step out of a wave's jump at phase 0.
    static float Blep(float t, float dt) {
        if (dt <= 0) return 0;
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.f;
        }
        if (t > 1.f - dt) {
            t = (t - 1.f) / dt;
            return t * t + t + t + 1.f;
        }
        return 0;
    }
};

// Seeded white noise, -1..1, from a private generator (the game's seeded draws are not
// disturbed): the same seed gives the same sound.
struct NoiseSource {
    uint32_t x;
    explicit NoiseSource(uint32_t seed) : x(seed ? seed : 1u) {}
    float Next() {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return float(x) / 4294967295.f * 2.f - 1.f;
    }
};

// A one-pole low-pass filter: `a` near 1 passes everything, near 0 only the lows.
struct OnePole {
    float y = 0;
    float Low(float x, float a) { return y += a * (x - y); }
    // The coefficient for a cut-off at `hz`.
    static float Coef(float hz, int rate) { return 1.f - std::exp(-6.2831853f * hz / float(rate)); }
};

// ---- whole clips

AudioClipRef Tone(std::string name, float freq, float seconds, float volume = 0.5f,
                  Wave wave = Wave::Sine, Envelope env = {});
// Frequency glides from f0 to f1 (exponentially) over the clip.
AudioClipRef Sweep(std::string name, float f0, float f1, float seconds, float volume = 0.5f,
                   Wave wave = Wave::Sine, Envelope env = {});
// White noise; seeded so that the same call always gives the same clip.
AudioClipRef Noise(std::string name, float seconds, float volume = 0.5f, Envelope env = {},
                   unsigned seed = 1);
// Several tones at once, each at volume / count.
AudioClipRef Chord(std::string name, const std::vector<float>& freqs, float seconds,
                   float volume = 0.5f, Wave wave = Wave::Sine, Envelope env = {});
// One after the other (same rate and channels as the first).
AudioClipRef Concat(std::string name, const std::vector<AudioClipRef>& parts);
// Sums `part` into `into` starting at `atSeconds` (growing it as needed), for tunes; a
// stereo `into` takes the part placed at `pan` by PanLaw.
void MixInto(AudioClip& into, const AudioClip& part, float atSeconds, float gain = 1.f, float pan = 0.f);
}  // namespace synth

}  // namespace qv
