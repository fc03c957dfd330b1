/*
 * Keeps the playback state of a clip on a scene object. Play and SetTime set the position and take
 * a fresh voice id, Advance moves the position by game time, and Listed keeps the source's entry
 * in its world's list of playing sources in step with that state.
 */
#include "engine/audio/source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/mixer.h"
#include "engine/core/world.h"

namespace qv {

namespace {
uint64_t g_nextVoice = 1;  // main thread only
}

void AudioSource::Play() {
    playing_ = clip && clip->frames() > 0;
    time_ = 0;
    voiceId_ = g_nextVoice++;
    Listed(playing_ && isActiveAndEnabled());
}

void AudioSource::Stop() {
    playing_ = false;
    time_ = 0;
    Listed(false);
}

void AudioSource::Listed(bool on) {
    if (on)
        AudioWorld::Of(world()).playing.Add(this, phaseSlot_);
    else if (phaseSlot_.index != PhaseSlot::kNone)
        AudioWorld::Of(world()).playing.Remove(this, phaseSlot_);
}

void AudioSource::SetTime(float seconds) {
    if (!playing_ || !clip) return;
    time_ = std::clamp(double(seconds), 0.0, double(clip->length()));
    voiceId_ = g_nextVoice++;
}

void AudioSource::Advance(double dt) {
    if (!playing_) return;
    if (!clip || clip->frames() == 0) {
        Stop();
        return;
    }
    double len = clip->length();
    time_ += dt * double(std::max(pitch, 0.f));
    if (time_ < len) return;
    if (loop) {
        // fmod also covers a step longer than the clip: with a 2 s clip, 5.5 wraps to 1.5.
        time_ = std::fmod(time_, len);
    } else {
        Stop();
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake)
        Play();
    else if (playing_)
        Listed(true);  // played while it was off
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace qv
