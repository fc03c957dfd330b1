#pragma once
// Match gameplay: opponents. During play EnemyController takes opponents from its pool
// and puts them at random spawn points: one per frame until maxEnemyAtaTime are up, then
// one whenever the spawn counter passes enemySpawnInterval (the counter grows by frame
// time / interval, so the wait is interval squared seconds). All opponents of a scene
// wear one costume whose shirt differs from the player's. A fallen opponent lies 4 s and
// goes back to the pool.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/routine/routine.h"

namespace game {

class ObjectPool;
class PlayerView;

struct EnemyCostume {
    std::string name;
    qv::MaterialRef shirt;
    qv::MaterialRef pant;
};

class EnemyController : public qv::Component {
public:
    static constexpr float kFallSeconds = 4;

    std::vector<qv::Color> bodyColors;
    std::vector<qv::MeshRef> hairStyles;
    std::vector<qv::Ref<qv::GameObject>> spawnPoints;  // their current positions are used
    qv::Ref<qv::GameObject> targetPlayer;
    qv::Ref<ObjectPool> enemyPool;  // first template: the opponent
    std::vector<qv::Ref<qv::GameObject>> activeSpawnPoints;  // kept for the scene; unused
    float enemySpawnInterval = 1;
    int maxEnemyAtaTime = 4;
    int currentEnemy = 0;       // spawned and not yet fallen
    float currentInterval = 0;  // the spawn counter
    int costumeIndex = 0;       // unused
    std::vector<EnemyCostume> costumes;
    EnemyCostume currentCostume;
    int indexAnimFall = 1;      // next fall animation, cycling 1..4

    void OnUpdate() override;
    // Chooses currentCostume among the costumes whose shirt is not the player's. Called
    // by the player controller right after dressing the player.
    void SetCostume();
    // Makes an opponent fall: "EnemyFall" := indexAnimFall, back to the pool after 4 s.
    void Die(PlayerView& pv);

private:
    void SpawnEnemy();
    qv::Routine DisableLater(qv::Ref<qv::GameObject> enemy);
};

}  // namespace game
