#pragma once
// The view of what happens on the pitch: the floating labels, the celebration of a new best
// score, and MatchFeedback, which shows and plays what the player sees and hears when a
// contact rule acts or a life is lost:
//   two opponents meet   "+2" where they met; the opponent's own dodge sound, the point sound
//   an opponent hits     the warning sound
//   a life is lost       "-1" over the player (not for the last life: he falls instead);
//                        the camera jolts (harder for the last life)
//   a coin is taken      the coin sound, "+1" over the player
// and the phone's buzz (where it has one) for a lost life and a new best.
// Sounds go through the scene's sound manager, the jolt through the scene's camera
// controller, when there are (both optional).
//
// Wiring: MatchFeedback needs `labels` (a pool of the three label templates, in that
// order: meeting, life, coin) and the scene's ContactRules and PlayerController, checked
// when created.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace qv {
class TextMesh;
class ParticleSystem;
}  // namespace qv

namespace game {

class ObjectPool;
class PlayerController;

// A floating label (a pooled copy): pops, rises along its local up at moveSpeed, starts
// fading about 0.5 s in and gives itself back to its pool after 1.2 s. Wiring: needs
// `text` (checked when created).
class PopUpPointView : public qv::Component {
public:
    qv::Ref<qv::TextMesh> text;
    float moveSpeed = 5;  // units per second
    qv::Color disableColor{};
    float dt = 0;
    bool isToHide = false;

    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnUpdate() override;
};

// Fires particle bursts at random local places about every maxWaitForNextParticle s.
class CelebrationParticleSystem : public qv::Component {
public:
    std::vector<qv::Ref<qv::ParticleSystem>> particleSystems;
    float maxWaitForNextParticle = 1;
    float minRandomXRange = -1, maxRandomXRange = 1;
    float minRandomYRange = 0, maxRandomYRange = 2;

    void OnUpdate() override;
    // Ends the bursts (the object goes off once every system is done); the game's
    // celebration runs until the scene reloads.
    void Disable() { isDisable = true; }

private:
    void StartBurst();
    float time = 0;
    bool isDisable = false;
};

// How long the phone buzzes, in milliseconds.
struct BuzzDef {
    int lifeLostMs = 120;
    int newBestMs = 60;
};

// The camera's jolt for a lost life: world units, seconds; the last life's is `last` times
// as strong.
struct JoltDef {
    float amplitude = 0.35f;
    float seconds = 0.4f;
    float last = 1.6f;
};

class MatchFeedback : public qv::Component {
public:
    qv::Ref<ObjectPool> labels;
    BuzzDef buzz;
    JoltDef jolt;

    void OnCreate() override;

private:
    void ShowLabel(size_t templateIndex, qv::Vec3 where);
    qv::Ref<PlayerController> lives_;
};

}  // namespace game
