#pragma once
// Audio sources: a clip playing on a scene object.
//
// Playback position advances in Phase::Animation by frame time x pitch, on the main
// thread, so isPlaying() and time() are right in headless runs as well: a non-looping
// source stops by itself at the end of its clip, a looping one wraps, pitch 0 holds it
// where it is. Play() always starts from the beginning (a playing source starts over).
// Disabling the source or deactivating its object stops it. The mixer renders what the
// sources say (mixer.h); the sources never wait for the audio device.
#include <cstdint>

#include "engine/audio/clip.h"
#include "engine/core/object.h"
#include "engine/render/phase_list.h"

namespace qv {

class AudioSource : public Component {
public:
    AudioClipRef clip;
    float volume = 1.f;   // 0..1
    float pitch = 1.f;    // playback speed factor; below 0 counts as 0
    float pan = 0.f;      // -1 left .. 1 right (mixer.h: the pan law)
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;  // play each time the source becomes active and enabled

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    float time() const { return float(time_); }  // seconds into the clip; 0 when stopped
    // Jumps within the playing clip (clamped to it).
    void SetTime(float seconds);

    // One play of the clip, changed by every Play and SetTime: the mixer follows a voice
    // by it and fades a new one in.
    uint64_t voiceId() const { return voiceId_; }

    // Advances by `dt` seconds of game time; called by AudioWorld in Phase::Animation.
    void Advance(double dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    // Its entry in the module's list of the playing sources: listed while it plays and
    // is active and enabled, so the sources that stay silent cost a frame nothing.
    void Listed(bool on);
    PhaseSlot phaseSlot_;
    bool playing_ = false;
    double time_ = 0;
    uint64_t voiceId_ = 0;
};

}  // namespace qv
