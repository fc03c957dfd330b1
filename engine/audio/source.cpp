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
}

void AudioSource::Stop() {
    playing_ = false;
    time_ = 0;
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
        time_ = std::fmod(time_, len);
    } else {
        Stop();
    }
}

void AudioSource::OnEnable() {
    AudioWorld::Of(world()).sources.Add(this, phaseSlot_);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    AudioWorld::Of(world()).sources.Remove(this, phaseSlot_);
    Stop();
}

}  // namespace qv
