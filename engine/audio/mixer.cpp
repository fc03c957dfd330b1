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

void AudioMixer::SetPaused(bool p) {
    if (p == paused_.load()) return;
    if (p) silent_.store(false);
    paused_.store(p);
    // Counted after the flag is set: the audio thread reads the count first, so a count
    // it has not seen yet comes with the flag set, or cleared by a later resume.
    if (p) pauses_.fetch_add(1);
}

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

namespace {
// One step of a linear glide of `g` towards `target`.
inline float Glide(float g, float target, float step) {
    if (g < target) return std::min(target, g + step);
    if (g > target) return std::max(target, g - step);
    return g;
}
}  // namespace

void AudioMixer::RenderVoice(Cursor& c, const VoiceSnapshot& v, float* out, int frames, int sampleRate) {
    const AudioClip& clip = *v.clip;
    const int len = clip.frames();
    if (len == 0) {
        c.done = true;
        return;
    }
    const float ramp = 1.f / (kRampSeconds * float(sampleRate));
    const float volume = v.leaving ? 0.f : std::max(v.volume, 0.f);
    const PanGains pan = PanLaw(v.pan, clip.channels);
    const float targetL = volume * pan.left, targetR = volume * pan.right;
    const double step = double(std::max(v.pitch, 0.f)) * double(clip.sampleRate) / double(sampleRate);
    const bool stereo = clip.channels == 2;
    for (int f = 0; f < frames; ++f) {
        c.left = Glide(c.left, targetL, ramp);
        c.right = Glide(c.right, targetR, ramp);
        if (v.leaving && c.left <= 0.f && c.right <= 0.f) {
            c.done = true;
            return;
        }
        // A voice can arrive at or past its clip's end (published at the very end,
        // or its source given a shorter clip): never read outside the clip.
        if (c.frame >= double(len) || c.frame < 0) {
            if (v.loop && c.frame >= 0) {
                c.frame = std::fmod(c.frame, double(len));
            } else {
                c.done = true;
                return;
            }
        }
        const int i0 = int(c.frame);
        const float frac = float(c.frame - double(i0));
        int i1 = i0 + 1;
        if (i1 >= len) i1 = v.loop ? 0 : i0;
        const float l0 = clip.Sample(i0, 0), l1 = clip.Sample(i1, 0);
        const float l = l0 + (l1 - l0) * frac;
        float r = l;
        if (stereo) {
            const float r0 = clip.Sample(i0, 1), r1 = clip.Sample(i1, 1);
            r = r0 + (r1 - r0) * frac;
        }
        out[2 * f] += l * c.left;
        out[2 * f + 1] += r * c.right;
        c.frame += step;
        if (c.frame >= double(len)) {
            if (v.loop) {
                c.frame = std::fmod(c.frame, double(len));
            } else {
                c.done = true;
                return;
            }
        }
    }
}

void AudioMixer::Render(float* out, int frames, int sampleRate) {
    std::memset(out, 0, sizeof(float) * size_t(frames) * 2);
    if (frames <= 0 || sampleRate <= 0) return;
    TakeSnapshot();
    const uint32_t pauses = pauses_.load();
    const bool paused = paused_.load();
    // A pause that ended comes back from silence, even one that this thread never saw
    // (it came and went between two blocks) or saw only part of: the device may have
    // stopped pulling at once, its output cut off at whatever level the fade had reached.
    const bool pauseEnded = !paused && (pauses != pausesSeen_ || sawPause_);
    pausesSeen_ = pauses;
    sawPause_ = paused;
    if (pauseEnded) pauseGain_ = 0.f;
    if (paused && pauseGain_ <= 0.f) {  // faded out: hold every voice where it is
        silent_.store(true);
        return;
    }
    silent_.store(false);

    for (int i = 0; i < cursorCount_; ++i)
        if (!cursors_[i].done) RenderVoice(cursors_[i], current_[size_t(i)], out, frames, sampleRate);

    const float masterTarget = master_.load();
    const float ramp = 1.f / (kRampSeconds * float(sampleRate));
    for (int f = 0; f < frames; ++f) {
        masterGain_ = Glide(masterGain_, masterTarget, ramp);
        out[2 * f] *= masterGain_;
        out[2 * f + 1] *= masterGain_;
    }
    limiter_.Process(out, frames, sampleRate);
    // The pause fade comes last, on what the device plays.
    const float pauseTarget = paused ? 0.f : 1.f;
    if (pauseGain_ != pauseTarget || pauseTarget != 1.f) {
        const float fade = 1.f / (kPauseFadeSeconds * float(sampleRate));
        for (int f = 0; f < frames; ++f) {
            pauseGain_ = Glide(pauseGain_, pauseTarget, fade);
            out[2 * f] *= pauseGain_;
            out[2 * f + 1] *= pauseGain_;
        }
    }
    if (paused && pauseGain_ <= 0.f) silent_.store(true);
}

// ---- PeakLimiter ---------------------------------------------------------------------
//
// For every frame in: the gain it needs (its peak brought down to Ceiling(peak)); the
// smallest need over the look-ahead window, so the gain starts coming down a whole
// window before a peak; that minimum released slowly upwards (never above itself); and
// the released gains averaged over the window. A frame leaves the delay line as the
// average covers exactly the window that began with it, every gain in which is at most
// its need: so no frame comes out louder than its ceiling, and the gain moves smoothly.

PeakLimiter::PeakLimiter() {
    std::fill(std::begin(delay_), std::end(delay_), 0.f);
    std::fill(std::begin(smooth_), std::end(smooth_), 1.f);
}

float PeakLimiter::Ceiling(float p) {
    if (p <= kKnee) return p;
    constexpr float room = 1.f - kKnee;
    return kKnee + room * std::tanh((p - kKnee) / room);
}

void PeakLimiter::Process(float* samples, int frames, int sampleRate) {
    if (sampleRate != rate_) {
        rate_ = sampleRate;
        releaseCoef_ = float(1.0 - std::exp(-1.0 / (double(kReleaseSeconds) * double(sampleRate))));
    }
    for (int f = 0; f < frames; ++f) {
        float* s = samples + 2 * f;
        const float peak = std::max(std::fabs(s[0]), std::fabs(s[1]));
        const float need = peak > kKnee ? Ceiling(peak) / peak : 1.f;
        // The sliding minimum: drop the needs that this one undercuts, then the one
        // that left the window.
        while (minCount_ > 0 && minValue_[(minHead_ + minCount_ - 1) % kWindow] >= need) --minCount_;
        const int tail = (minHead_ + minCount_) % kWindow;
        minValue_[tail] = need;
        minFrame_[tail] = frame_;
        ++minCount_;
        while (minFrame_[minHead_] <= frame_ - kWindow) {
            minHead_ = (minHead_ + 1) % kWindow;
            --minCount_;
        }
        const float lowest = minValue_[minHead_];
        released_ = lowest < released_ ? lowest : released_ + (lowest - released_) * releaseCoef_;
        sum_ += double(released_) - double(smooth_[pos_]);
        smooth_[pos_] = released_;
        const float gain = std::min(1.f, float(sum_ / kWindow));

        delay_[2 * pos_] = s[0];
        delay_[2 * pos_ + 1] = s[1];
        pos_ = (pos_ + 1) % kWindow;  // now the oldest frame in the line
        s[0] = std::clamp(delay_[2 * pos_] * gain, -1.f, 1.f);
        s[1] = std::clamp(delay_[2 * pos_ + 1] * gain, -1.f, 1.f);
        lastGain_ = gain;
        ++frame_;
    }
}

// ---- AudioWorld ----------------------------------------------------------------------

void AudioWorld::RunPhase(Phase p) {
    if (p != Phase::Animation) return;
    double dt = world_.time().delta;
    if (!mixer_ || !world_.playsSound) {
        playing.ForEach([dt](AudioSource& s) { s.Advance(dt); });
        return;
    }
    // Publish where the sources stand at the start of this frame's game time, then let
    // that time pass: the audio thread plays the coming stretch from there.
    AudioMixer& m = *mixer_;
    m.BeginVoices();
    playing.ForEach([&m](AudioSource& s) {
        if (!s.isPlaying() || s.mute || !s.clip) return;
        s.clip->Synthesise();  // made on first use, here on the main thread (clip.h)
        VoiceSnapshot v;
        v.id = s.voiceId();
        v.clip = s.clip;
        v.position = double(s.time());
        v.volume = s.volume;
        v.pitch = s.pitch;
        v.pan = s.pan;
        v.loop = s.loop;
        m.AddVoice(v);
    });
    m.PublishVoices();
    playing.ForEach([dt](AudioSource& s) { s.Advance(dt); });
}

}  // namespace qv
