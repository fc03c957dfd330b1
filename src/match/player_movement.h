#pragma once
// Match gameplay: the footballer never stops. Each frame he runs forward along his own
// facing at MovementDef::speed and turns toward the joystick's direction (steering.h: a
// steer of at most `speed` radians per second, eased by turnEase, so that a large turn goes
// at `speed` x (1/60 s) / turnEase radians per second at any frame rate); the move uses
// the previous frame's facing. He stands still after game over, while the store page is
// up and while play is paused.
//
// Wiring: needs the scene's MatchState (checked when created). `joystick` is optional: it
// is set when the game-play page makes its joystick, and without it he runs straight on.
#include "engine/core/object.h"

namespace game {

class VirtualJoystick;
class MatchState;

struct MovementDef {
    float speed = 150;       // units per second, and the steer's limit in radians per second
    float turnEase = 0.02f;  // seconds: the turn's easing (steering.h)
};

class PlayerMovement : public qv::Component {
public:
    MovementDef def;
    qv::Ref<VirtualJoystick> joystick;  // optional, see above

    void OnCreate() override;
    void OnUpdate() override;

private:
    qv::Ref<MatchState> state_;
};

}  // namespace game
