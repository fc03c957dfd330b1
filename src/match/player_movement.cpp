#include "match/player_movement.h"

#include "match/global_data.h"
#include "engine/core/world.h"
#include "match/steering.h"
#include "match/virtual_joystick.h"
#include "pages/store_page.h"

namespace game {

void PlayerMovement::OnUpdate() {
    if (GlobalData::isGameOver || UIPurchase::Instance) return;
    qv::GameObject& self = gameObject();
    float dt = qv::Time::deltaTime();
    // The move uses last frame's facing; the new facing shows next frame.
    qv::Vec3 forward = self.forward();
    self.Translate(forward * (speed * dt));
    qv::Vec3 input = joystick ? joystick->InputDirection() : qv::Vec3{};
    self.SetRotation(steering::Turn(self.rotation(), forward, input, speed, kTurnEase, dt));
}

}  // namespace game
