#include "match/enemy_controller.h"

#include "core/wiring.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "match/chaser.h"
#include "match/footballer.h"
#include "match/match_state.h"
#include "util/object_pool.h"

namespace game {

void EnemyController::OnCreate() {
    Required(*this, "EnemyController", targetPlayer, "targetPlayer");
    if (!Required(*this, "EnemyController", enemyPool, "enemyPool").firstPrefab())
        WiringFailed(*this, "EnemyController", "enemyPool has no template");
    state_ = &Needed<MatchState>(*this, "EnemyController", "MatchState");
    ReserveFalls(enemyPool->noOfPreloadObjects);
}

void EnemyController::ReserveFalls(int opponents) {
    ReserveRoutines(opponents, [this] { return DisableLater(nullptr); });
}

void EnemyController::OnUpdate() {
    if (!state_->running()) return;
    if (currentEnemy < def.minEnemyCount || currentInterval > def.spawnInterval) SpawnEnemy();
    // Compared with the interval itself, so the wait between spawns is interval² seconds.
    currentInterval += qv::Time::deltaTime() / def.spawnInterval;
}

void EnemyController::SpawnEnemy() {
    qv::GameObject* enemy = enemyPool->Pool(enemyPool->firstPrefab());
    OnSpawn.Raise(*enemy);
    if (!spawnPoints.empty())
        if (qv::GameObject* at = spawnPoints[size_t(qv::Random::Range(0, int(spawnPoints.size())))].get())
            enemy->SetPosition(at->position());
    ++currentEnemy;
    currentInterval = 0;
    // Its trigger and its chase were switched off when it fell (see Die).
    if (auto* trigger = enemy->GetComponentInChildren<qv::Collider>(true)) trigger->SetEnabled(true);
    if (auto* chase = enemy->GetComponent<Chaser>()) chase->SetEnabled(true);
    enemy->SetActive(true);
}

void EnemyController::Die(Footballer& opponent) {
    opponent.fallen = true;
    // No contact rule acts on a fallen opponent, on either side: his trigger goes off, so
    // the crowd lying on the pitch costs the contact search nothing.
    if (auto* trigger = opponent.gameObject().GetComponentInChildren<qv::Collider>()) trigger->SetEnabled(false);
    // A fallen opponent chases no more: off the per-frame steps until it comes again.
    if (auto* chase = opponent.gameObject().GetComponent<Chaser>()) chase->SetEnabled(false);
    opponent.OnFell.Raise(nextFall);
    nextFall = nextFall == 4 ? 1 : nextFall + 1;
    if (isActiveAndEnabled()) StartRoutine(DisableLater(qv::Ref<qv::GameObject>(opponent.gameObject())));
    --currentEnemy;
}

qv::Routine EnemyController::DisableLater(qv::Ref<qv::GameObject> enemy) {
    co_await qv::WaitSeconds(def.fallSeconds);
    if (enemy) enemy->SetActive(false);
}

}  // namespace game
