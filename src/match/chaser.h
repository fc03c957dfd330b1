#pragma once
// Match gameplay: an opponent's chase. Each frame an opponent that stands and a match
// that is neither lost nor paused: it runs along its own facing at a speed eased toward its aim and turns
// toward the player (steering.h, the same at any frame rate). The aim is ChaserDef's slow
// speed while its heading differs from the player's by more than headingGap (the length of
// the difference of the two facings, 0..2), the fast speed when they run the same way.
//
// Wiring: needs the Footballer on its own object and the scene's EnemyController (whose
// targetPlayer it chases) and MatchState, checked when created.
#include "engine/core/object.h"

namespace game {

class Footballer;
class EnemyController;
class MatchState;

struct ChaserDef {
    float slowSpeed = 8.5f;   // units per second, heading away from the player's
    float fastSpeed = 9.3f;   // heading close to the player's
    float headingGap = 0.5f;  // |player forward - own forward| above which it is slow
    // Seconds (steering.h): the easing of the turn and of the speed toward its aim. The
    // aim speed in radians per second is also the steer's limit.
    float turnEase = 0.03f, speedEase = 0.3f;
};

class Chaser : public qv::Component {
public:
    ChaserDef def;
    float speed = 0;         // the speed aimed at this frame
    float di = 0;            // |player forward - own forward|, 0..2
    float currentSpeed = 0;  // the eased speed (kept across pool reuse)

    void OnCreate() override;
    void OnUpdate() override;

private:
    qv::Ref<Footballer> footballer_;
    qv::Ref<EnemyController> opponents_;
    qv::Ref<MatchState> state_;
};

}  // namespace game
