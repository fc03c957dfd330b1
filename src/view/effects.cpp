/*
 * Turns match events into labels, sounds, a buzz and a camera jolt, and fires the celebration's
 * particle bursts. MatchFeedback subscribes to the contact rules and to the loss of a life when it
 * is created; its handlers take a label from the pool, place it and switch it on. Being switched
 * on restarts the label's own pop, rise and fade, and the end of its tween switches it off again,
 * which frees it for a later event.
 */
#include "view/effects.h"

#include <algorithm>

#include "core/wiring.h"
#include "engine/core/program.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/particles.h"
#include "engine/render/renderers.h"
#include "engine/tween/tween.h"
#include "match/footballer.h"
#include "match/player_controller.h"
#include "sound/sound_manager.h"
#include "util/object_pool.h"
#include "view/camera_controller.h"
#include "view/footballer_view.h"

namespace game {

// ---- PopUpPointView --------------------------------------------------------------------

void PopUpPointView::OnCreate() { Required(*this, "PopUpPointView", text, "text"); }

void PopUpPointView::OnStart() { disableColor = text->color.WithAlpha(0); }

// A pooled label is reused, so what its last showing changed is put back here: the text's offset,
// its alpha and the fade's timer.
void PopUpPointView::OnEnable() {
    text->gameObject().localPosition = qv::Vec3::Zero();
    text->color.a = 1;
    dt = 0;
    isToHide = false;
    qv::GameObject* self = &gameObject();
    // The sequence is owned by the label and ends silently if the label goes, so the
    // plain pointer is safe (a captured Ref would make every label allocate).
    qv::Tween::Sequence(self)
        .Append(qv::Tween::Scale(self, {1.2f, 1.2f, 1.2f}, 0.1f))
        .Append(qv::Tween::Scale(self, qv::Vec3::One(), 0.1f))
        .Append(qv::Tween::Scale(self, qv::Vec3::One(), 1.f))
        .OnComplete([self] {
            // Deactivating gives the label back to its pool.
            self->SetActive(false);
        });
}

void PopUpPointView::OnUpdate() {
    float frame = qv::Time::deltaTime();
    if (!isToHide) {
        if (dt < 1)
            dt += 2 * frame;
        else
            isToHide = true;
    }
    if (isToHide) {
        qv::Color c = text->color;
        // Covers frame / 0.2 of the remaining gap, so a 0.02 s frame takes a tenth of it; the cap
        // stops a long frame from overshooting.
        text->color = c + (disableColor - c) * std::min(1.f, frame / 0.2f);
    }
    // Up its own up by moveSpeed world units a second: in its parent's units, less the
    // pop's scale. A local move, so nothing works out a world matrix for it (only the
    // picture reads where a label is).
    qv::GameObject& label = text->gameObject();
    // At scale 1.2, speed 5 and a 0.02 s frame the local step is 0.1 / 1.2, which the scale turns
    // back into 0.1 world units.
    const float scale = gameObject().localScale.y;
    if (scale > 0) label.localPosition = label.localPosition + label.localRotation * qv::Vec3(0, moveSpeed * frame / scale, 0);
}

// ---- CelebrationParticleSystem -----------------------------------------------------------

void CelebrationParticleSystem::OnUpdate() {
    // A finished system is switched off because StartBurst takes only inactive ones.
    for (const auto& ps : particleSystems)
        if (ps && ps->gameObject().activeSelf() && ps->isStopped()) ps->gameObject().SetActive(false);
    if (time > 1 && !isDisable) {
        StartBurst();
        time = 0;
    } else {
        // Counts in shares of the wait, not in seconds, so a burst is due once it passes 1.
        time += qv::Time::deltaTime() / maxWaitForNextParticle;
    }
    if (isDisable) {
        for (const auto& ps : particleSystems)
            if (ps && ps->gameObject().activeSelf()) return;
        gameObject().SetActive(false);
    }
}

// Starts the first idle system only; when all are busy nothing fires, and the caller still
// restarts the wait.
void CelebrationParticleSystem::StartBurst() {
    for (const auto& ps : particleSystems) {
        if (!ps || ps->gameObject().activeSelf()) continue;
        qv::GameObject& o = ps->gameObject();
        o.SetActive(true);
        float x = qv::Random::Range(minRandomXRange, maxRandomXRange);
        float y = qv::Random::Range(minRandomYRange, maxRandomYRange);
        o.localPosition = {x, y, 0};
        ps->Play();
        return;
    }
}

// ---- MatchFeedback -----------------------------------------------------------------------

void MatchFeedback::OnCreate() {
    // ShowLabel indexes prefabs with 0, 1 and 2 without a check of its own, so the count is
    // settled here.
    if (Required(*this, "MatchFeedback", labels, "labels").prefabs.size() < 3)
        WiringFailed(*this, "MatchFeedback", "labels has fewer than the 3 label templates");
    qv::Ref<MatchFeedback> self(this);
    auto& rules = Needed<ContactRules>(*this, "MatchFeedback", "ContactRules");
    rules.OnOpponentsMet.Add(
        [self](Footballer& opponent) {
            if (!self) return;
            self->ShowLabel(0, opponent.gameObject().position());
            if (SoundManager* sound = self->world().First<SoundManager>()) {
                if (auto* view = opponent.gameObject().GetComponent<FootballerView>())
                    sound->PlaySound(view->dodgePlayer);
                sound->PlaySound(sound->point);
            }
        },
        this);
    rules.OnPlayerHit.Add(
        [self](Footballer&) {
            if (self) PlaySceneSound(*self, &SoundManager::warning);
        },
        this);
    rules.OnCoinTaken.Add(
        [self](Footballer& player) {
            if (!self) return;
            PlaySceneSound(*self, &SoundManager::coin);
            self->ShowLabel(2, player.gameObject().position());
        },
        this);
    lives_ = &Needed<PlayerController>(*this, "MatchFeedback", "PlayerController");
    lives_->OnLifeLost.Add(
        [self](int left) {
            if (!self) return;
            qv::Program::Get().Vibrate(self->buzz.lifeLostMs);
            if (CameraController* camera = self->world().First<CameraController>())
                camera->Shake(self->jolt.amplitude * (left > 0 ? 1.f : self->jolt.last), self->jolt.seconds);
            if (left > 0) self->ShowLabel(1, self->lives_->footballer->gameObject().position());
        },
        this);
}

void MatchFeedback::ShowLabel(size_t templateIndex, qv::Vec3 where) {
    qv::GameObject* label = labels->Pool(labels->prefabs[templateIndex]);
    // Placed before it is switched on, so the label does not show where it was last used.
    label->SetPosition(where);
    label->SetActive(true);
}

}  // namespace game
