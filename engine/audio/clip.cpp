#include "engine/audio/clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qv {

PanGains PanLaw(float pan, int channels) {
    pan = std::clamp(pan, -1.f, 1.f);
    if (pan == 0.f) return {1.f, 1.f};  // exactly, for the centre is the common case
    if (channels == 2) return {std::min(1.f, 1.f - pan), std::min(1.f, 1.f + pan)};
    constexpr float kQuarterTurn = 0.78539816339744830962f;  // pi / 4
    constexpr float kSqrt2 = 1.41421356237309504880f;
    float angle = (pan + 1.f) * kQuarterTurn;  // 0 .. pi/2
    return {kSqrt2 * std::cos(angle), kSqrt2 * std::sin(angle)};
}

}  // namespace qv

namespace qv::synth {

namespace {
constexpr int kRate = 48000;
constexpr float kTwoPi = 6.28318530717958647692f;

float Wave1(Wave w, float phase) {  // phase in cycles, 0..1
    switch (w) {
        case Wave::Sine: return std::sin(phase * kTwoPi);
        case Wave::Square: return phase < 0.5f ? 1.f : -1.f;
        case Wave::Triangle: return phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
        case Wave::Saw: return 2 * phase - 1;
    }
    return 0;
}

std::shared_ptr<AudioClip> Blank(std::string name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->sampleRate = kRate;
    c->channels = 1;
    c->samples.assign(size_t(std::max(0.f, seconds) * kRate), 0.f);
    return c;
}

// The envelope sample by sample, without a transcendental per sample: the attack and
// release are straight lines, the decay a constant factor per sample.
struct EnvelopeRun {
    EnvelopeRun(const Envelope& env, float seconds)
        : attack_(env.attack * kRate),
          releaseFrom_((seconds - env.release) * kRate),
          release_(env.release * kRate),
          fall_(env.decay > 0 ? std::exp2(-double(env.decay) / kRate) : 1.0) {}
    float Next() {
        float g = float(decay_);
        float i = float(i_);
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

// Adds a wave whose frequency moves from f0 to f1 exponentially (f0 == f1: a tone).
void AddWave(AudioClip& c, float f0, float f1, float seconds, float volume, Wave w, const Envelope& env) {
    const size_t n = c.samples.size();
    const double ratio = (f0 > 0 && f1 > 0) ? double(f1) / double(f0) : 1.0;
    // The glide as a constant factor per sample: f0 x ratio^(t / seconds).
    const double glide = (ratio != 1.0 && seconds > 0) ? std::pow(ratio, 1.0 / (double(seconds) * kRate)) : 1.0;
    double step = double(f0) / kRate;  // cycles per sample
    double phase = 0;
    EnvelopeRun gain(env, seconds);
    float* out = c.samples.data();
    for (size_t i = 0; i < n; ++i) {
        out[i] += Wave1(w, float(phase)) * volume * gain.Next();
        phase += step;
        if (phase >= 1.0) phase -= std::floor(phase);
        step *= glide;
    }
}
}  // namespace

AudioClipRef Tone(std::string name, float freq, float seconds, float volume, Wave wave, Envelope env) {
    auto c = Blank(std::move(name), seconds);
    AddWave(*c, freq, freq, seconds, volume, wave, env);
    return c;
}

AudioClipRef Sweep(std::string name, float f0, float f1, float seconds, float volume, Wave wave,
                   Envelope env) {
    auto c = Blank(std::move(name), seconds);
    AddWave(*c, f0, f1, seconds, volume, wave, env);
    return c;
}

AudioClipRef Noise(std::string name, float seconds, float volume, Envelope env, unsigned seed) {
    auto c = Blank(std::move(name), seconds);
    // A private generator: synthesis must not disturb the game's seeded draws.
    uint32_t x = seed ? seed : 1u;
    EnvelopeRun gain(env, seconds);
    for (size_t i = 0; i < c->samples.size(); ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        float white = float(x) / 4294967295.f * 2.f - 1.f;
        c->samples[i] = white * volume * gain.Next();
    }
    return c;
}

AudioClipRef Chord(std::string name, const std::vector<float>& freqs, float seconds, float volume,
                   Wave wave, Envelope env) {
    auto c = Blank(std::move(name), seconds);
    float each = freqs.empty() ? 0.f : volume / float(freqs.size());
    for (float f : freqs) AddWave(*c, f, f, seconds, each, wave, env);
    return c;
}

AudioClipRef Concat(std::string name, const std::vector<AudioClipRef>& parts) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    if (!parts.empty() && parts[0]) {
        c->sampleRate = parts[0]->sampleRate;
        c->channels = parts[0]->channels;
    }
    for (const AudioClipRef& p : parts)
        if (p && p->channels == c->channels) c->samples.insert(c->samples.end(), p->samples.begin(), p->samples.end());
    return c;
}

void MixInto(AudioClip& into, const AudioClip& part, float atSeconds, float gain, float pan) {
    int ch = into.channels;
    size_t start = size_t(std::max(0.f, atSeconds) * float(into.sampleRate)) * size_t(ch);
    size_t frames = size_t(part.frames());
    if (into.samples.size() < start + frames * size_t(ch)) into.samples.resize(start + frames * size_t(ch), 0.f);
    PanGains g = ch == 2 ? PanLaw(pan, part.channels) : PanGains{};
    const float side[2] = {g.left * gain, g.right * gain};
    for (size_t f = 0; f < frames; ++f)
        for (int k = 0; k < ch; ++k)
            into.samples[start + f * size_t(ch) + size_t(k)] += part.Sample(int(f), k) * side[k];
}

}  // namespace qv::synth
