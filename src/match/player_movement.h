#pragma once
// Match gameplay: the footballer never stops. Each frame he runs forward along his own
// facing at `speed` and turns toward the joystick's direction (steering.h: a steer of at
// most `speed` radians per second, eased by kTurnEase, so that a large turn goes at
// `speed` x (1/60 s) / kTurnEase radians per second at any frame rate); the move uses
// the previous frame's facing. He stands still after game over and while the store
// page exists.
#include "engine/core/object.h"

namespace game {

class VirtualJoystick;

class PlayerMovement : public qv::Component {
public:
    qv::Ref<VirtualJoystick> joystick;  // set when the game-play page makes its joystick
    static constexpr float kTurnEase = 0.02f;  // seconds: the turn's easing (steering.h)
    float speed = 150;                  // units per second, and the steer's limit in radians per second

    void OnUpdate() override;
};

}  // namespace game
