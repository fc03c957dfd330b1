#include "engine/audio/clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

float Gain(const Envelope& env, float t, float seconds) {
    float g = 1.f;
    if (env.attack > 0 && t < env.attack) g *= t / env.attack;
    float left = seconds - t;
    if (env.release > 0 && left < env.release) g *= std::max(0.f, left / env.release);
    if (env.decay > 0) g *= std::exp2(-env.decay * t);
    return g;
}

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
    double phase = 0;
    size_t n = c.samples.size();
    float ratio = (f0 > 0 && f1 > 0) ? f1 / f0 : 1.f;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float u = seconds > 0 ? t / seconds : 0;
        float f = f0 * std::pow(ratio, u);
        c.samples[i] += Wave1(w, float(phase)) * volume * Gain(env, t, seconds);
        phase += double(f) / kRate;
        phase -= std::floor(phase);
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
    for (size_t i = 0; i < c->samples.size(); ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        float white = float(x) / 4294967295.f * 2.f - 1.f;
        c->samples[i] = white * volume * Gain(env, float(i) / kRate, seconds);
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

void MixInto(AudioClip& into, const AudioClip& part, float atSeconds, float gain) {
    int ch = into.channels;
    size_t start = size_t(std::max(0.f, atSeconds) * float(into.sampleRate)) * size_t(ch);
    size_t frames = size_t(part.frames());
    if (into.samples.size() < start + frames * size_t(ch)) into.samples.resize(start + frames * size_t(ch), 0.f);
    for (size_t f = 0; f < frames; ++f)
        for (int k = 0; k < ch; ++k)
            into.samples[start + f * size_t(ch) + size_t(k)] += part.Sample(int(f), k) * gain;
}

}  // namespace qv::synth
