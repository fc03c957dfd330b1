#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/source.h"

namespace qv {

AudioMixer::AudioMixer() {
    // Room for a full snapshot plus the voices fading out, in each of the three buffers
    // that rotate between the threads: no buffer ever grows on the audio thread.
    size_t cap = size_t(kMaxVoices) * 2;
    build_.reserve(cap);
    last_.reserve(cap);
    pending_.reserve(cap);
    current_.reserve(cap);
}

AudioMixer& AudioMixer::Shared() {
    static AudioMixer mixer;
    return mixer;
}

// ---- main thread ---------------------------------------------------------------------

void AudioMixer::BeginVoices() { build_.clear(); }

void AudioMixer::AddVoice(const VoiceSnapshot& v) {
    if (!v.clip || int(build_.size()) >= kMaxVoices) return;
    build_.push_back(v);
    build_.back().leaving = 0;
}

void AudioMixer::PublishVoices() {
    // Voices that left since the last snapshot ride along for a few more, marked leaving.
    for (const VoiceSnapshot& old : last_) {
        if (old.leaving >= kLeavingPublishes) continue;
        bool present = false;
        for (const VoiceSnapshot& v : build_)
            if (v.id == old.id) present = true;
        if (!present && build_.size() < build_.capacity()) {
            build_.push_back(old);
            build_.back().leaving = old.leaving + 1;
        }
    }
    last_ = build_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::swap(build_, pending_);
        fresh_ = true;
    }
    // build_ now holds an older snapshot; its clips are released here on BeginVoices.
}

// ---- audio thread --------------------------------------------------------------------

void AudioMixer::TakeSnapshot() {
    if (!mutex_.try_lock()) return;  // the main thread is publishing: keep the old one
    if (!fresh_) {
        mutex_.unlock();
        return;
    }
    std::swap(current_, pending_);
    fresh_ = false;
    mutex_.unlock();
    // Follow voices by id: a known voice keeps its own cursor, a new one starts where
    // the game says it is, silent, and fades in.
    Cursor next[kMaxVoices * 2];
    int n = std::min(int(current_.size()), kMaxVoices * 2);
    for (int i = 0; i < n; ++i) {
        const VoiceSnapshot& v = current_[size_t(i)];
        Cursor c;
        c.id = v.id;
        c.frame = v.position * double(v.clip->sampleRate);
        for (int k = 0; k < cursorCount_; ++k)
            if (cursors_[k].id == v.id) {
                c = cursors_[k];
                break;
            }
        next[i] = c;
    }
    std::copy(next, next + n, cursors_);
    cursorCount_ = n;
}

void AudioMixer::Render(float* out, int frames, int sampleRate) {
    std::memset(out, 0, sizeof(float) * size_t(frames) * 2);
    if (frames <= 0 || sampleRate <= 0) return;
    TakeSnapshot();
    float masterTarget = paused_.load() ? 0.f : master_.load();
    float ramp = 1.f / (kRampSeconds * float(sampleRate));
    if (masterTarget == 0.f && masterGain_ == 0.f && paused_.load()) return;  // hold places

    for (int i = 0; i < cursorCount_; ++i) {
        Cursor& c = cursors_[i];
        const VoiceSnapshot& v = current_[size_t(i)];
        if (c.done) continue;
        const AudioClip& clip = *v.clip;
        int len = clip.frames();
        if (len == 0) {
            c.done = true;
            continue;
        }
        float target = v.leaving ? 0.f : std::max(v.volume, 0.f);
        double step = double(std::max(v.pitch, 0.f)) * double(clip.sampleRate) / double(sampleRate);
        for (int f = 0; f < frames; ++f) {
            if (c.gain < target)
                c.gain = std::min(target, c.gain + ramp);
            else if (c.gain > target)
                c.gain = std::max(target, c.gain - ramp);
            if (v.leaving && c.gain <= 0.f) {
                c.done = true;
                break;
            }
            // A voice can arrive at or past its clip's end (published at the very end,
            // or its source given a shorter clip): never read outside the clip.
            if (c.frame >= double(len) || c.frame < 0) {
                if (v.loop && c.frame >= 0) {
                    c.frame = std::fmod(c.frame, double(len));
                } else {
                    c.done = true;
                    break;
                }
            }
            int i0 = int(c.frame);
            float frac = float(c.frame - double(i0));
            int i1 = i0 + 1;
            if (i1 >= len) i1 = v.loop ? 0 : i0;
            for (int ch = 0; ch < 2; ++ch) {
                float s = clip.Sample(i0, ch) + (clip.Sample(i1, ch) - clip.Sample(i0, ch)) * frac;
                out[2 * f + ch] += s * c.gain;
            }
            c.frame += step;
            if (c.frame >= double(len)) {
                if (v.loop) {
                    c.frame = std::fmod(c.frame, double(len));
                } else {
                    c.done = true;
                    break;
                }
            }
        }
    }
    for (int f = 0; f < frames; ++f) {
        if (masterGain_ < masterTarget)
            masterGain_ = std::min(masterTarget, masterGain_ + ramp);
        else if (masterGain_ > masterTarget)
            masterGain_ = std::max(masterTarget, masterGain_ - ramp);
        out[2 * f] *= masterGain_;
        out[2 * f + 1] *= masterGain_;
    }
}

// ---- AudioWorld ----------------------------------------------------------------------

void AudioWorld::RunPhase(Phase p) {
    if (p != Phase::Animation || !mixer_) return;
    // Publish where the sources stand at the start of this frame's game time, then let
    // that time pass: the audio thread plays the coming stretch from there.
    AudioMixer& m = *mixer_;
    m.BeginVoices();
    sources.ForEach([&m](AudioSource& s) {
        if (!s.isPlaying() || s.mute || !s.clip) return;
        m.AddVoice({s.voiceId(), s.clip, double(s.time()), s.volume, s.pitch, s.loop, 0});
    });
    m.PublishVoices();
    double dt = world_.time().delta;
    sources.ForEach([dt](AudioSource& s) { s.Advance(dt); });
}

}  // namespace qv
