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

size_t FramesOf(float seconds) { return size_t(std::max(0.f, seconds) * kRate); }

// A mono clip of `seconds` whose samples `fill` adds to silence on first use (clip.h):
// its length is known now, its samples cost nothing until a source plays it.
template <class Fill>
AudioClipRef Lazy(std::string name, float seconds, Fill fill) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->sampleRate = kRate;
    c->channels = 1;
    const size_t frames = FramesOf(seconds);
    c->framesToCome = int(frames);
    c->synthesis = [frames, fill = std::move(fill)](AudioClip& clip) {
        clip.samples.assign(frames, 0.f);
        fill(clip);
    };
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
    return Lazy(std::move(name), seconds,
                [=](AudioClip& c) { AddWave(c, freq, freq, seconds, volume, wave, env); });
}

AudioClipRef Sweep(std::string name, float f0, float f1, float seconds, float volume, Wave wave,
                   Envelope env) {
    return Lazy(std::move(name), seconds, [=](AudioClip& c) { AddWave(c, f0, f1, seconds, volume, wave, env); });
}

AudioClipRef Noise(std::string name, float seconds, float volume, Envelope env, unsigned seed) {
    return Lazy(std::move(name), seconds, [=](AudioClip& c) {
        NoiseSource noise(seed);
        EnvelopeRun gain(env, seconds, kRate);
        for (size_t i = 0; i < c.samples.size(); ++i) c.samples[i] = noise.Next() * volume * gain.Next();
    });
}

AudioClipRef Chord(std::string name, const std::vector<float>& freqs, float seconds, float volume,
                   Wave wave, Envelope env) {
    return Lazy(std::move(name), seconds, [=](AudioClip& c) {
        float each = freqs.empty() ? 0.f : volume / float(freqs.size());
        for (float f : freqs) AddWave(c, f, f, seconds, each, wave, env);
    });
}

AudioClipRef Concat(std::string name, const std::vector<AudioClipRef>& parts) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    if (!parts.empty() && parts[0]) {
        c->sampleRate = parts[0]->sampleRate;
        c->channels = parts[0]->channels;
    }
    std::vector<AudioClipRef> kept;
    int frames = 0;
    for (const AudioClipRef& p : parts)
        if (p && p->channels == c->channels) {
            kept.push_back(p);
            frames += p->frames();
        }
    c->framesToCome = frames;
    c->synthesis = [kept = std::move(kept)](AudioClip& clip) {
        for (const AudioClipRef& p : kept) {
            p->Synthesise();
            clip.samples.insert(clip.samples.end(), p->samples.begin(), p->samples.end());
        }
    };
    return c;
}

namespace {
void MixNow(AudioClip& into, const AudioClip& part, float atSeconds, float gain, float pan) {
    part.Synthesise();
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
}  // namespace

void MixInto(AudioClip& into, const AudioClip& part, float atSeconds, float gain, float pan) {
    if (!into.synthesis) {
        MixNow(into, part, atSeconds, gain, pan);
        return;
    }
    // A clip still to be made takes the mix into its making (with a copy of the part,
    // itself made then if it is still to be made): its length grows now.
    const int start = int(std::max(0.f, atSeconds) * float(into.sampleRate));
    into.framesToCome = std::max(into.framesToCome, start + part.frames());
    into.synthesis = [make = std::move(into.synthesis), copy = part, atSeconds, gain, pan](AudioClip& c) {
        make(c);
        MixNow(c, copy, atSeconds, gain, pan);
    };
}

}  // namespace qv::synth
