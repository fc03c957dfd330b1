#include "engine/audio/clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qv {

void AudioClip::Synthesise() const {
    if (!synthesis) return;
    // Clips are made (and shared) as mutable objects: synthesising one read as const is
    // filling in what it always stood for.
    AudioClip& self = const_cast<AudioClip&>(*this);
    std::function<void(AudioClip&)> make = std::move(self.synthesis);
    self.synthesis = nullptr;
    make(self);
    self.framesToCome = 0;
}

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

std::shared_ptr<AudioClip> Blank(std::string name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->sampleRate = kRate;
    c->channels = 1;
    c->samples.assign(size_t(std::max(0.f, seconds) * kRate), 0.f);
    return c;
}

// Adds a wave whose frequency moves from f0 to f1 exponentially (f0 == f1: a tone).
void AddWave(AudioClip& c, float f0, float f1, float seconds, float volume, Wave w, const Envelope& env) {
    const size_t n = c.samples.size();
    const double ratio = (f0 > 0 && f1 > 0) ? double(f1) / double(f0) : 1.0;
    // The glide as a constant factor per sample: f0 x ratio^(t / seconds).
    const double glide = (ratio != 1.0 && seconds > 0) ? std::pow(ratio, 1.0 / (double(seconds) * kRate)) : 1.0;
    Oscillator osc(f0, kRate);
    EnvelopeRun gain(env, seconds, kRate);
    float* out = c.samples.data();
    for (size_t i = 0; i < n; ++i) {
        out[i] += osc.Read(w) * volume * gain.Next();
        osc.Advance();
        osc.step *= glide;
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
    NoiseSource noise(seed);
    EnvelopeRun gain(env, seconds, kRate);
    for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = noise.Next() * volume * gain.Next();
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
