#include "match/enemy_controller.h"

#include "core/controller.h"
#include "match/global_data.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/animator.h"
#include "engine/render/renderers.h"
#include "engine/render/skinned.h"
#include "match/player_controller.h"
#include "match/footballer.h"
#include "util/object_pool.h"

namespace game {

void EnemyController::OnUpdate() {
    if (!GlobalData::isInGamePlay) return;
    if (currentEnemy < maxEnemyAtaTime || currentInterval > enemySpawnInterval) SpawnEnemy();
    // Compared with the interval itself, so the wait between spawns is interval² seconds.
    currentInterval += qv::Time::deltaTime() / enemySpawnInterval;
}

void EnemyController::SpawnEnemy() {
    if (!enemyPool || !enemyPool->firstPrefab()) return;
    qv::GameObject* enemy = enemyPool->Pool(enemyPool->firstPrefab());
    PlayerView* pv = enemy->GetComponent<PlayerView>();
    if (pv) {
        int hair = qv::Random::Range(0, 15);
        if (qv::MeshFilter* mf = pv->hairStyleMeshFilter.get()) {
            if (hair != 0 && !hairStyles.empty()) {
                mf->mesh = hairStyles[size_t(qv::Random::Range(0, int(hairStyles.size())))];
                mf->gameObject().SetActive(true);
            } else {
                mf->gameObject().SetActive(false);
            }
        }
        if (pv->bodyMeshRenderer && !bodyColors.empty()) {
            const auto& mats = pv->bodyMeshRenderer->materials();
            qv::Color skin = bodyColors[size_t(qv::Random::Range(0, int(bodyColors.size())))];
            if (!mats.empty() && mats[0]) mats[0]->SetColor("_Color", skin);
        }
    }
    if (!spawnPoints.empty())
        if (qv::GameObject* at = spawnPoints[size_t(qv::Random::Range(0, int(spawnPoints.size())))].get())
            enemy->SetPosition(at->position());
    ++currentEnemy;
    currentInterval = 0;
    enemy->SetActive(true);
}

void EnemyController::SetCostume() {
    if (costumes.empty()) return;
    std::string playerShirt;
    if (Controller::self && Controller::self->playerController)
        if (PlayerView* pv = Controller::self->playerController->pv.get())
            if (pv->bodyMeshRenderer && pv->bodyMeshRenderer->materialCount() > 1)
                if (const auto& m = pv->bodyMeshRenderer->sharedMaterials()[1]) playerShirt = m->name;
    std::vector<const EnemyCostume*> choices;
    for (const auto& c : costumes)
        if (!c.shirt || c.shirt->name + " (Instance)" != playerShirt) choices.push_back(&c);
    // Mended: with no costume differing from the player's shirt, draw from them all
    // rather than from an empty list.
    if (choices.empty())
        for (const auto& c : costumes) choices.push_back(&c);
    currentCostume = *choices[size_t(qv::Random::Range(0, int(choices.size())))];
}

void EnemyController::Die(PlayerView& pv) {
    pv.isDead = true;
    if (pv.anim) pv.anim->SetInteger("EnemyFall", indexAnimFall);
    indexAnimFall = indexAnimFall == 4 ? 1 : indexAnimFall + 1;
    if (isActiveAndEnabled()) StartRoutine(DisableLater(qv::Ref<qv::GameObject>(pv.gameObject())));
    --currentEnemy;
}

qv::Routine EnemyController::DisableLater(qv::Ref<qv::GameObject> enemy) {
    co_await qv::WaitSeconds(kFallSeconds);
    if (enemy) enemy->SetActive(false);
}

}  // namespace game
