/*
 * Counts the player's lives down and hands the end of the match to the game manager.
 */
#include "match/player_controller.h"

#include "core/wiring.h"
#include "engine/core/world.h"
#include "match/game_manager.h"
#include "match/match_state.h"

namespace game {

void PlayerController::OnCreate() {
    Required(*this, "PlayerController", footballer, "footballer");
    manager_ = &Needed<GameManager>(*this, "PlayerController", "GameManager");
    livesLeft_ = def.lives;
}

void PlayerController::OnStart() { world().input().multiTouchEnabled = false; }

void PlayerController::ReduceLife() {
    const MatchState& state = manager_->state();
    // A paused match is still in play, so a hit then costs a life too.
    if (!state.inPlay() || state.over()) return;
    --livesLeft_;
    OnLifeLost.Raise(livesLeft_);
    // Listeners hear of 0 lives before game over starts.
    if (livesLeft_ <= 0) manager_->DoGameOver();
}

}  // namespace game
