#pragma once
// Audio clips: PCM buffers made in code at start-up (content/ synthesises the game's
// effects and its looping tune with the helpers below). Shared, and never changed once
// handed to a source: the mixer reads them from the audio thread.
#include <memory>
#include <string>
#include <vector>

namespace qv {

struct AudioClip {
    std::string name;
    int sampleRate = 48000;
    int channels = 1;            // 1 or 2
    std::vector<float> samples;  // interleaved, -1..1

    int frames() const { return channels > 0 ? int(samples.size()) / channels : 0; }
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
// Mono clips at 48000 Hz (MixInto also builds stereo ones). Every sound gets a short attack and release so it starts and
// ends at silence (no clicks). Frequencies in Hz, durations in seconds, volume 0..1.
namespace synth {
enum class Wave { Sine, Square, Triangle, Saw };

struct Envelope {
    float attack = 0.005f;   // seconds from silence to full
    float release = 0.05f;   // seconds from full to silence at the end
    float decay = 0.f;       // > 0: exponential fall, in amplitude halvings per second
};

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
