#pragma once
// Match gameplay: the footballer never stops. Each frame he runs forward along his own
// facing at `speed` and turns toward the joystick's direction by at most `speed` radians
// per second; the move uses the previous frame's facing. He stands still after game over
// and while the store page exists.
#include "engine/core/object.h"

namespace game {

class VirtualJoystick;

class PlayerMovement : public qv::Component {
public:
    qv::Ref<VirtualJoystick> joystick;  // set when the game-play page makes its joystick
    float speed = 150;                  // units per second, and the largest turn in radians per second

    void OnUpdate() override;
};

}  // namespace game
