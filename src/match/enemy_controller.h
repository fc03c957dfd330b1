#pragma once
// Match gameplay: the opponents. During play (not while it is paused) EnemyController takes opponents from its pool
// and puts them at random spawn points: one per frame until EnemyDef::minEnemyCount are
// up, then one whenever the spawn counter passes EnemyDef::spawnInterval (the counter
// grows by frame time / interval, so the wait is interval squared seconds). Each spawn is
// announced (OnSpawn) before the opponent is placed, so that the view can give it its
// looks. A fallen opponent lies EnemyDef::fallSeconds and goes back to the pool; the falls
// cycle through four animations.
//
// Wiring: needs targetPlayer and an enemyPool with a first template, and the scene's
// MatchState (checked when created).
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace game {

class ObjectPool;
class Footballer;
class MatchState;

struct EnemyDef {
    float spawnInterval = 1;  // see above: the wait between spawns is its square, in seconds
    int minEnemyCount = 4;    // opponents up (not fallen) below which one comes each frame
    float fallSeconds = 4;    // a fallen opponent lies this long
};

class EnemyController : public qv::Component {
public:
    EnemyDef def;
    std::vector<qv::Ref<qv::GameObject>> spawnPoints;  // their current positions are used
    qv::Ref<qv::GameObject> targetPlayer;              // whom the opponents chase
    qv::Ref<ObjectPool> enemyPool;  // first template: the opponent
    int currentEnemy = 0;           // spawned and not yet fallen
    float currentInterval = 0;      // the spawn counter
    int nextFall = 1;               // the next fall animation, cycling 1..4
    // An opponent was taken from the pool, before it is placed and switched on.
    qv::Event<qv::GameObject&> OnSpawn;

    void OnCreate() override;
    void OnUpdate() override;
    // Makes an opponent fall: announced with the next fall animation, back to the pool
    // after def.fallSeconds.
    void Die(Footballer& opponent);
    // Room for `opponents` more falls under way at once, made ahead (when created, for
    // the pool's preload; a scene sized for a crowd asks for more where it sizes its pool),
    // so that a fall allocates nothing.
    void ReserveFalls(int opponents);

private:
    void SpawnEnemy();
    qv::Routine DisableLater(qv::Ref<qv::GameObject> enemy);
    qv::Ref<MatchState> state_;
};

}  // namespace game
