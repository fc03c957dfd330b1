#pragma once
// The sound manager: the one place that plays the game's effects and its music, and the
// owner of the sound switch (remembered across runs under "isSound": 0 on, 1 off, read
// again whenever a scene starts). Every other part plays a sound by handing one of the
// manager's sources to PlaySound (or PlaySceneSound); the switch is tested there. The
// music follows the match: the main loop (bg) plays from each scene's start and winds
// down at game over; as soon as it has stopped, the calmer results loop takes over for
// the game-over page and the gift pages over it, until the next scene (a replay, the
// home button) starts the main loop again. The switch silences both.
//
// Wiring: the scene's GameManager, whose match the music follows, is optional (a manager
// on its own plays what it is given). The "perfect" sequence, ChangePitch and the Sound
// component are offered for effects the game's scene does not place.
#include <vector>

#include "core/types.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace qv {
class AudioSource;
}

namespace game {

class SoundManager : public qv::Component {
public:
    qv::Ref<qv::AudioSource> button, coin, bg, point, warning, celebrate, notEnoughVC, popUp, unlock;
    // The countdown's beats ("3", "2", "1") and its "GO!"; the reward dialog's OK; a gift
    // box tapped; a dialog closed; the back key; the results loop (all optional).
    qv::Ref<qv::AudioSource> countdownBeat, countdownGo, rewardOk, giftTap, dialogClose, back, results;
    std::vector<qv::Ref<qv::AudioSource>> perfects;
    int index = 0;
    // The sound switch: true when sound is on.
    bool isSound = true;
    // The switch was read or changed (true: on), for the sound button's icon.
    qv::Event<bool> OnSwitched;

    void OnCreate() override;

    void PlaySound(qv::AudioSource* audio);
    void PlaySound(const qv::Ref<qv::AudioSource>& audio) { PlaySound(audio.get()); }
    void CheckSound();
    // Flips the switch and stores it; `onSwitched` hears the new state before the music
    // starts or stops.
    void ToggleSound(const Callback& onSwitched);
    void StopBG(qv::AudioSource* s);
    void PlayPerfectSound();
    void ResetSequence() { index = 0; }
    void ChangePitch(qv::AudioSource* source, float pitch, float duration);

private:
    qv::Routine IE_StopBG(qv::Ref<qv::AudioSource> s);
    qv::Routine ToResults();
};

// Plays one of the scene's sounds (`&SoundManager::button`) through its sound manager;
// nothing when the scene has none.
void PlaySceneSound(const qv::Component& from, qv::Ref<qv::AudioSource> SoundManager::*which);

// Plays its own sound once when switched on and switches its object off when it ends.
class Sound : public qv::Component {
public:
    qv::Ref<qv::AudioSource> source;
    void OnEnable() override;
    void OnUpdate() override;
};

}  // namespace game
