#include "match/footballer.h"

#include "core/constants.h"
#include "core/controller.h"
#include "match/global_data.h"
#include "engine/audio/source.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/skinned.h"
#include "match/coin_controller.h"
#include "match/enemy_controller.h"
#include "match/player_controller.h"
#include "match/score_manager.h"
#include "match/steering.h"
#include "sound/sound_manager.h"
#include "economy/store_manager.h"
#include "util/object_pool.h"

namespace game {

namespace {

EnemyController* Enemies() { return Controller::self ? Controller::self->enemyController.get() : nullptr; }
PlayerController* Player() { return Controller::self ? Controller::self->playerController.get() : nullptr; }

void PlaySound(const qv::Ref<qv::AudioSource>& s) {
    if (SoundManager* sm = SoundManager::Instance.get()) sm->PlaySound(s);
}

// Takes a label of the player's pop-up pool by template index and shows it at `where`.
void ShowLabel(size_t templateIndex, qv::Vec3 where) {
    PlayerController* pc = Player();
    ObjectPool* pool = pc ? pc->popUpPool.get() : nullptr;
    if (!pool || pool->prefabs.size() <= templateIndex) return;
    qv::GameObject* label = pool->Pool(pool->prefabs[templateIndex]);
    label->SetPosition(where);
    label->SetActive(true);
}

}  // namespace

void PlayerView::OnEnable() {
    if (anim) {
        anim->gameObject().SetActive(true);
        anim->speed = 1;
    }
    isDead = false;
}

void PlayerView::OnStart() {
    if (!isEnemy || !bodyMeshRenderer) return;
    EnemyController* ec = Enemies();
    if (!ec) return;
    // Slots 0, 2 and 4 keep this renderer's own copies (slot 0 carries the skin colour
    // just drawn); shirt and trousers become the scene's costume.
    std::vector<qv::MaterialRef> mats = bodyMeshRenderer->materials();
    if (mats.size() < 5) return;
    if (ec->currentCostume.shirt) mats[1] = ec->currentCostume.shirt;
    if (ec->currentCostume.pant) mats[3] = ec->currentCostume.pant;
    bodyMeshRenderer->SetMaterials(mats);
}

void PlayerView::OnUpdate() {
    if (!isEnemy) return;
    EnemyController* ec = Enemies();
    qv::GameObject* player = ec ? ec->targetPlayer.get() : nullptr;
    qv::GameObject& self = gameObject();
    if (!isDead && !GlobalData::isGameOver && player) {
        float dt = qv::Time::deltaTime();
        qv::Vec3 forward = self.forward();
        di = (player->forward() - forward).Length();
        speed = di > 0.5f ? kSlowSpeed : kFastSpeed;
        currentSpeed += (speed - currentSpeed) * steering::Share(steering::PerStep(kSpeedEase), dt);
        qv::Vec3 toPlayer = (player->position() - self.position()).Normalized();
        self.Translate(forward * (currentSpeed * dt));
        self.SetRotation(steering::Turn(self.rotation(), forward, toPlayer, speed, kTurnEase, dt));
    }
    if (GlobalData::isGameOver && !isToDance) {
        isToDance = true;
        if (anim) anim->SetInteger("Dance", qv::Random::Range(1, 6));
    }
}

void PlayerView::OnContactBegin(qv::Collider& other) {
    qv::GameObject& o = other.gameObject();
    // A footballer's trigger sits on a direct child of its view; a layer-8 or layer-9
    // collider without a view above it is not a footballer and is ignored.
    qv::GameObject* otherParent = o.parent();
    PlayerView* otherView = otherParent ? otherParent->GetComponent<PlayerView>() : nullptr;

    if (o.layer == CONSTANT::PLATFORM_LAYER && isEnemy && !isDead && otherView && !otherView->isDead) {
        otherView->Die();
        ShowLabel(0, gameObject().position());
        if (ScoreManager* sm = ScoreManager::Instance.get()) sm->IncreaseScore(2);
        PlaySound(dodgePlayer);
        if (SoundManager* snd = SoundManager::Instance.get()) PlaySound(snd->point);
        Die();
    }
    if (o.layer == CONSTANT::PLAYER_LAYER && isEnemy && !isDead && otherView && !otherView->isDead) {
        if (PlayerController* pc = Player()) pc->ReduceLife();
        if (SoundManager* snd = SoundManager::Instance.get()) PlaySound(snd->warning);
        Die();
    }
    if (o.layer == CONSTANT::RUBY_LAYER && !isEnemy) {
        o.SetActive(false);
        if (Controller::self && Controller::self->coinController)
            if (CoinView* cv = o.GetComponent<CoinView>()) Controller::self->coinController->Deactivate(*cv);
        static const std::string kCoins = StoreManager::DEFAULT_VIRTUAL_CURENCY;  // built once
        StoreManager::GiveProduct(kCoins, 1);
        if (SoundManager* snd = SoundManager::Instance.get()) PlaySound(snd->coin);
        ShowLabel(2, gameObject().position());
    }
}

void PlayerView::Die() {
    if (EnemyController* ec = Enemies()) ec->Die(*this);
}

}  // namespace game
