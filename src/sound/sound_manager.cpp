/*
 * Plays sounds behind one stored switch and ties the music to the match through GameManager's
 * events. A reset starts bg unless it is still playing; a game over runs ToResults, which waits
 * for the wind-down before it starts the results loop. Every source started here passes through
 * PlaySound, so the switch is tested at the moment of playing.
 */
#include "sound/sound_manager.h"

#include "core/constants.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tween.h"
#include "match/game_manager.h"

namespace game {

void SoundManager::OnCreate() {
    CheckSound();
    GameManager* match = world().First<GameManager>();
    if (!match) return;
    qv::Ref<SoundManager> self(this);
    match->OnReset.Add(
        [self] {
            if (!self) return;
            if (self->bg && !self->bg->isPlaying()) self->PlaySound(self->bg.get());
            self->ResetSequence();
        },
        this);
    match->OnGameOver.Add(
        [self] {
            if (self && self->isActiveAndEnabled()) self->StartRoutine(self->ToResults());
        },
        this);
}

void PlaySceneSound(const qv::Component& from, qv::Ref<qv::AudioSource> SoundManager::*which) {
    if (SoundManager* sm = from.world().First<SoundManager>()) sm->PlaySound(sm->*which);
}

void SoundManager::PlaySound(qv::AudioSource* audio) {
    if (!isSound || !audio) return;
    // IE_StopBG leaves a source at pitch 0, so it must be put back before the source plays again.
    audio->pitch = 1.f;
    audio->Play();
}

void SoundManager::CheckSound() {
    isSound = qv::Prefs::GetInt(keys::kSoundOff) == 0;
    OnSwitched.Raise(isSound);
}

void SoundManager::ToggleSound(const Callback& onSwitched) {
    if (isSound) {
        isSound = false;
        qv::Prefs::SetInt(keys::kSoundOff, 1);
        if (onSwitched) onSwitched(false);
        if (bg) bg->Stop();
        if (results) results->Stop();
    } else {
        isSound = true;
        qv::Prefs::SetInt(keys::kSoundOff, 0);
        if (onSwitched) onSwitched(true);
    }
    // Reached in both cases: after switching off, isSound is false and PlaySound does nothing.
    PlaySound(bg.get());
    OnSwitched.Raise(isSound);
}

void SoundManager::StopBG(qv::AudioSource* s) {
    if (!s || !isActiveAndEnabled()) return;
    StartRoutine(IE_StopBG(qv::Ref<qv::AudioSource>(s)));
}

qv::Routine SoundManager::ToResults() {
    if (bg) co_await StartRoutine(IE_StopBG(bg));
    PlaySound(results.get());
}

// Lowers the pitch from 1 to 0 in half a second. With frames of 0.125 s, l runs 0.25, 0.5, 0.75, 1
// and the source stops one frame after that.
qv::Routine SoundManager::IE_StopBG(qv::Ref<qv::AudioSource> s) {
    float l = 0;
    while (true) {
        l += 2.f * qv::Time::deltaTime();
        if (s) s->pitch = 1.f - qv::Clamp01(l);
        co_await qv::NextFrame{};
        if (l >= 1.f) break;
    }
    if (s) s->Stop();
}

void SoundManager::PlayPerfectSound() {
    if (perfects.empty()) return;
    // With three sounds, the third and every later call play perfects[2] until ResetSequence.
    PlaySound(perfects[size_t(index)].get());
    ++index;
    if (index >= int(perfects.size())) index = int(perfects.size()) - 1;
}

void SoundManager::ChangePitch(qv::AudioSource* source, float pitch, float duration) {
    if (!source) return;
    qv::Ref<qv::AudioSource> ref(source);
    qv::Tween::Value(
        &source->gameObject(), [ref] { return ref ? ref->pitch : 0.f; }, pitch, duration,
        [ref](float v) {
            if (ref) ref->pitch = v;
        });
}

void Sound::OnEnable() {
    if (SoundManager* sm = world().First<SoundManager>()) sm->PlaySound(source.get());
}

void Sound::OnUpdate() {
    // With the switch off nothing starts playing, so the object is switched off at its first
    // update.
    if (!source || !source->isPlaying()) gameObject().SetActive(false);
}

}  // namespace game
