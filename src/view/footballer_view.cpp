/*
 * Dresses the footballers and drives their animators from the match's events and state. The player
 * takes his materials and hair from the selected items; opponents share one costume that
 * OpponentLooks picks by the name of the player's worn shirt, so the player has to be dressed
 * before it picks. Dress puts that costume on a copy, and GiveLooks adds random hair and skin at
 * each spawn. Falls arrive as events, while pauses and the dance are found by polling MatchState
 * in OnUpdate.
 */
#include "view/footballer_view.h"

#include <algorithm>
#include <string>

#include "core/constants.h"
#include "core/wiring.h"
#include "economy/purchase_manager.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/animator.h"
#include "engine/render/renderers.h"
#include "engine/render/skinned.h"
#include "match/enemy_controller.h"
#include "match/footballer.h"
#include "match/match_state.h"
#include "match/player_controller.h"
#include "util/helpers.h"
#include "util/object_pool.h"

namespace game {

// ---- the costume of the selection ------------------------------------------------------

namespace {
qv::MaterialRef SelectedMaterial(const ItemKindNames& kind) {
    ItemInfo* info = SelectedItem(kind);
    return info ? info->material : nullptr;
}
}  // namespace

void DressInSelection(qv::SkinnedMeshRenderer* body, qv::MeshFilter* hair) {
    // The order is the slot order of the body, so index i here is slot i of the renderer.
    qv::MaterialRef mats[5] = {SelectedMaterial(kinds::kBody), SelectedMaterial(kinds::kShirt),
                               SelectedMaterial(kinds::kShoe), SelectedMaterial(kinds::kPant),
                               SelectedMaterial(kinds::kShock)};
    if (body) {
        std::vector<qv::MaterialRef> slots(std::begin(mats), std::end(mats));
        // A kind without a resource keeps what the slot already wears.
        const auto& current = body->sharedMaterials();
        for (size_t i = 0; i < slots.size(); ++i)
            if (!slots[i] && i < current.size()) slots[i] = current[i];
        slots.erase(std::remove(slots.begin(), slots.end(), nullptr), slots.end());
        // Erasing a gap shifts the later materials down a slot, so anything but a full five is not
        // applied and the body keeps what it wears.
        if (slots.size() == 5) body->SetMaterials(slots);
    }
    if (hair) {
        ItemInfo* selected = SelectedItem(kinds::kHair);
        // Unlike a body slot, hair without a selected item is cleared, not kept.
        hair->mesh = selected ? selected->hairMesh : nullptr;
    }
}

void DressInSelection(FootballerView& view) {
    DressInSelection(view.bodyMeshRenderer.get(), view.hairStyleMeshFilter.get());
}

// ---- FootballerView ---------------------------------------------------------------------

void FootballerView::OnCreate() {
    footballer_ = gameObject().GetComponent<Footballer>();
    Required(*this, "FootballerView", footballer_, "its object's Footballer");
    Required(*this, "FootballerView", bodyMeshRenderer, "bodyMeshRenderer");
    Required(*this, "FootballerView", hairStyleMeshFilter, "hairStyleMeshFilter");
    Required(*this, "FootballerView", anim, "anim");
    state_ = &Needed<MatchState>(*this, "FootballerView", "MatchState");
    qv::Ref<FootballerView> self(this);
    // An opponent is not asked for a ball and does not follow the player's lives, so it leaves
    // before those are required.
    if (footballer_->isOpponent) {
        Needed<OpponentLooks>(*this, "FootballerView", "OpponentLooks");
        footballer_->OnFell.Add(
            [self](int fall) {
                if (self) self->anim->SetInteger("EnemyFall", fall);
            },
            this);
        return;
    }
    Required(*this, "FootballerView", ball, "ball");
    Needed<PlayerController>(*this, "FootballerView", "PlayerController")
        .OnLifeLost.Add(
            [self](int left) {
                if (!self || left > 0) return;
                self->StartRoutine(self->SlowDownBall());
                self->anim->SetTrigger("Fall");
            },
            this);
}

void FootballerView::OnEnable() {
    anim->gameObject().SetActive(true);
    anim->speed = 1;
    // An opponent wears the scene's costume from its first activation (a pool sized ahead
    // activates its copies once outside the frames), so its start makes no material.
    if (footballer_->isOpponent) world().First<OpponentLooks>()->Dress(*this);
}

void FootballerView::OnStart() {
    if (footballer_->isOpponent)
        world().First<OpponentLooks>()->Dress(*this);
    else
        DressInSelection(*this);
}

void FootballerView::OnUpdate() {
    // Acts only when the pause state flips, so the animator's speed and the ball are not written
    // every frame.
    if (state_->paused() != still_) {
        still_ = state_->paused();
        anim->speed = still_ ? 0.f : 1.f;
        if (ball) ball->SetEnabled(!still_);
    }
    if (footballer_->isOpponent && state_->over() && !isToDance) {
        isToDance = true;
        // The upper bound is exclusive: 1 to 5. isToDance keeps the choice from being drawn again
        // on later frames.
        anim->SetInteger("Dance", qv::Random::Range(1, 6));
    }
}

qv::Routine FootballerView::SlowDownBall() {
    float t = 0;
    const float spin = ballDef.spin, seconds = ballDef.windDownSeconds;
    while (t < seconds) {
        t += qv::Time::deltaTime();
        // Falls in a straight line: 950 is down to 712.5 a quarter of the way through. The cap
        // makes the last step exactly zero even when t overshoots.
        if (ball) ball->rotationSpeed = spin - std::min(t / seconds, 1.f) * spin;
        co_await qv::NextFrame{};
    }
}

// ---- OpponentLooks ----------------------------------------------------------------------

void OpponentLooks::OnCreate() {
    Required(*this, "OpponentLooks", player, "player");
    qv::Ref<OpponentLooks> self(this);
    Needed<EnemyController>(*this, "OpponentLooks", "EnemyController")
        .OnSpawn.Add(
            [self](qv::GameObject& opponent) {
                if (!self) return;
                if (FootballerView* view = opponent.GetComponent<FootballerView>()) self->GiveLooks(*view);
            },
            this);
}

void OpponentLooks::OnStart() {
    std::string playerShirt;
    if (qv::SkinnedMeshRenderer* body = player->bodyMeshRenderer.get())
        if (body->materialCount() > 1)
            if (const auto& m = body->sharedMaterials()[1]) playerShirt = m->name;
    SetCostume(playerShirt);
    // The copies made so far wear it now, not when they first run onto the pitch.
    if (const ObjectPool* pool = world().First<EnemyController>()->enemyPool.get())
        for (const qv::Ref<qv::GameObject>& copy : pool->list)
            if (qv::GameObject* o = copy.get())
                if (FootballerView* view = o->GetComponent<FootballerView>()) Dress(*view);
}

void OpponentLooks::SetCostume(const std::string& playerShirt) {
    if (costumes.empty()) return;
    std::vector<const EnemyCostume*> choices;
    // A worn material's name carries the suffix " (Instance)", so it is added before comparing: a
    // costume shirt "Red" is left out when the player wears "Red (Instance)". A costume without a
    // shirt stays in.
    for (const auto& c : costumes)
        if (!c.shirt || c.shirt->name + " (Instance)" != playerShirt) choices.push_back(&c);
    // With no costume differing from the player's shirt, draw from them all rather than
    // from an empty list.
    if (choices.empty())
        for (const auto& c : costumes) choices.push_back(&c);
    currentCostume = *choices[size_t(qv::Random::Range(0, int(choices.size())))];
}

void OpponentLooks::Dress(FootballerView& opponent) const {
    // dressed_ is needed beside the two comparisons: a fresh copy's null shirt and trousers would
    // equal a costume that has neither, and the copy would be skipped without getting its own
    // materials.
    if (opponent.dressed_ && opponent.dressedShirt_ == currentCostume.shirt && opponent.dressedPant_ == currentCostume.pant)
        return;
    std::vector<qv::MaterialRef> mats = opponent.bodyMeshRenderer->materials();
    // Too few slots: dressed_ stays false, so the next call tries again.
    if (mats.size() < 5) return;
    if (currentCostume.shirt) mats[1] = currentCostume.shirt;
    if (currentCostume.pant) mats[3] = currentCostume.pant;
    opponent.bodyMeshRenderer->SetMaterials(mats);
    opponent.dressed_ = true;
    opponent.dressedShirt_ = currentCostume.shirt;
    opponent.dressedPant_ = currentCostume.pant;
}

void OpponentLooks::GiveLooks(FootballerView& opponent) const {
    // 0 comes up once in hairOneIn draws on average and means bald, as does an empty hairStyles.
    int hair = qv::Random::Range(0, def.hairOneIn);
    qv::MeshFilter& mf = *opponent.hairStyleMeshFilter;
    if (hair != 0 && !hairStyles.empty()) {
        mf.mesh = hairStyles[size_t(qv::Random::Range(0, int(hairStyles.size())))];
        // The copy may have been bald at its last spawn, which switched this object off.
        mf.gameObject().SetActive(true);
    } else {
        mf.gameObject().SetActive(false);
    }
    if (!bodyColors.empty()) {
        const auto& mats = opponent.bodyMeshRenderer->materials();
        qv::Color skin = bodyColors[size_t(qv::Random::Range(0, int(bodyColors.size())))];
        // Recolours the material in place, without a new copy; this relies on Dress having given
        // the opponent its own slot 0, or the colour would show on others sharing it.
        if (!mats.empty() && mats[0]) mats[0]->SetColor("_Color", skin);
    }
}

}  // namespace game
