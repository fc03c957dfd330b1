/*
 * Runs the player forward and turns him each frame, in the menu as well as in play.
 */
#include "match/player_movement.h"

#include "core/wiring.h"
#include "engine/core/world.h"
#include "match/match_state.h"
#include "match/steering.h"
#include "match/virtual_joystick.h"

namespace game {

void PlayerMovement::OnCreate() { state_ = &Needed<MatchState>(*this, "PlayerMovement", "MatchState"); }

void PlayerMovement::OnUpdate() {
    if (state_->over() || state_->storePageShown() || state_->paused()) return;
    qv::GameObject& self = gameObject();
    float dt = qv::Time::deltaTime();
    // The move uses last frame's facing; the new facing shows next frame.
    qv::Vec3 forward = self.forward();
    self.Translate(forward * (def.speed * dt));
    qv::Vec3 input = joystick ? joystick->InputDirection() : qv::Vec3{};
    // With the defaults at 60 frames per second the steer is limited to 150 / 60 = 2.5 radians, of
    // which the easing turns about 83% (0.0167 / 0.02).
    self.SetRotation(steering::Turn(self.rotation(), forward, input, def.speed, def.turnEase, dt));
}

}  // namespace game
