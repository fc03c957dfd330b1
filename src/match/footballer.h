#pragma once
// Match gameplay: the component of every footballer, opponent or player. Opponents chase
// the player here; the three trigger-contact rules live here too:
//   1 an opponent meets another (layer 9): both fall, +2 points and a "+2" label;
//   2 an opponent hits the player (layer 8): the player loses a life, the opponent falls;
//   3 the player runs over a coin (layer 10): the coin goes back, +1 coin in the wallet.
// A footballer's trigger sits on a direct child of the object with its PlayerView; a
// layer-8/9 collider whose parent carries no PlayerView is ignored.
#include "engine/core/object.h"

namespace qv {
class MeshFilter;
class SkinnedMeshRenderer;
class Animator;
class AudioSource;
class Collider;
}  // namespace qv

namespace game {

class PlayerView : public qv::Component {
public:
    static constexpr float kSlowSpeed = 8.5f;  // heading differs from the player's
    static constexpr float kFastSpeed = 9.3f;  // heading close to the player's
    // Seconds (steering.h): the easing of the turn and of the speed toward `speed`.
    static constexpr float kTurnEase = 0.03f, kSpeedEase = 0.3f;

    bool isEnemy = false;
    qv::Ref<qv::GameObject> spawnedPoint;            // not used by any step
    qv::Ref<qv::MeshFilter> hairStyleMeshFilter;     // the hair object
    qv::Ref<qv::SkinnedMeshRenderer> bodyMeshRenderer;  // slots: 0 skin, 1 shirt, 2 shoes, 3 trousers, 4 socks
    qv::Ref<qv::Animator> anim;  // int "EnemyFall" 1..4, int "Dance" 1..5, trigger "Fall"
    float speed = 15;            // opponents: the speed aimed at
    float di = 0;                // opponents: |player forward - own forward|, 0..2
    bool isDead = false;
    float currentSpeed = 0;      // opponents: the eased speed (kept across pool reuse)
    bool isToDance = false;
    qv::Ref<qv::AudioSource> dodgePlayer;

    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnContactBegin(qv::Collider& other) override;
    // Makes this opponent fall, through the enemy controller.
    void Die();
};

}  // namespace game
