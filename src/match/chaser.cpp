/*
 * Steers one opponent toward the player each frame: it picks an aim speed from how far the two
 * headings differ, eases the real speed toward it, then moves and turns.
 */
#include "match/chaser.h"

#include "core/wiring.h"
#include "engine/core/world.h"
#include "match/enemy_controller.h"
#include "match/footballer.h"
#include "match/match_state.h"
#include "match/steering.h"

namespace game {

void Chaser::OnCreate() {
    footballer_ = gameObject().GetComponent<Footballer>();
    Required(*this, "Chaser", footballer_, "its object's Footballer");
    opponents_ = &Needed<EnemyController>(*this, "Chaser", "EnemyController");
    state_ = &Needed<MatchState>(*this, "Chaser", "MatchState");
}

void Chaser::OnUpdate() {
    if (footballer_->fallen || state_->over() || state_->paused()) return;
    const qv::GameObject& player = *opponents_->targetPlayer;
    qv::GameObject& self = gameObject();
    float dt = qv::Time::deltaTime();
    qv::Vec3 forward = self.forward();
    // For unit facings this is 0 when parallel, about 1.41 at a right angle and 2 when opposite; a
    // gap of 0.5 is about 29 degrees.
    di = (player.forward() - forward).Length();
    speed = di > def.headingGap ? def.slowSpeed : def.fastSpeed;
    currentSpeed += (speed - currentSpeed) * steering::Share(steering::PerStep(def.speedEase), dt);
    qv::Vec3 toPlayer = (player.position() - self.position()).Normalized();
    // Moves along the facing read before the turn, so the new rotation first steers the next
    // frame.
    self.Translate(forward * (currentSpeed * dt));
    self.SetRotation(steering::Turn(self.rotation(), forward, toPlayer, speed, def.turnEase, dt));
}

}  // namespace game
