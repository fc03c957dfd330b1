#pragma once
// The sound manager: the one place that plays the game's effects and its music, and the
// owner of the sound switch (remembered across runs under "isSound": 0 on, 1 off).
// Every other part plays a sound by handing one of the manager's sources to PlaySound;
// the switch is tested there.
#include <vector>

#include "core/types.h"
#include "engine/core/object.h"
#include "engine/core/program.h"
#include "engine/routine/routine.h"

namespace qv {
class AudioSource;
}

namespace game {

class SoundManager : public qv::Component {
public:
    static inline qv::Ref<SoundManager> Instance;
    static constexpr const char* IS_SOUND = "isSound";
    // The sound switch: true when sound is on. Lives for the whole run of the program.
    static inline qv::Static<bool> isSound{true};

    qv::Ref<qv::AudioSource> button, coin, bg, point, warning, celebrate, notEnoughVC, popUp, unlock;
    std::vector<qv::Ref<qv::AudioSource>> perfects;
    int index = 0;

    void OnCreate() override;

    void PlaySound(qv::AudioSource* audio);
    void PlaySound(const qv::Ref<qv::AudioSource>& audio) { PlaySound(audio.get()); }
    void CheckSound();
    void ToggleSound(Callback isSoundOn);
    void StopBG(qv::AudioSource* s);
    void PlayPerfectSound();
    void ResetSequence() { index = 0; }
    void ChangePitch(qv::AudioSource* source, float pitch, float duration);

private:
    qv::Routine IE_StopBG(qv::Ref<qv::AudioSource> s);
};

// Plays its own sound once when switched on and switches its object off when it ends.
class Sound : public qv::Component {
public:
    qv::Ref<qv::AudioSource> source;
    void OnEnable() override;
    void OnUpdate() override;
};

}  // namespace game
