#include "match/score_manager.h"

#include "core/constants.h"
#include "core/wiring.h"
#include "engine/core/world.h"
#include "engine/storage/prefs.h"
#include "match/match_state.h"
#include "services/social_service.h"

namespace game {

void ScoreManager::OnCreate() { state_ = &Needed<MatchState>(*this, "ScoreManager", "MatchState"); }

void ScoreManager::OnUpdate() {
    if (!state_->running()) return;
    // A point on the first frame after a full second has gathered; that frame's time is
    // not added and any excess over the second is dropped.
    if (dt < def.secondsPerPoint) {
        dt += qv::Time::deltaTime();
    } else {
        dt = 0;
        IncreaseScore(1);
    }
}

int ScoreManager::score() const { return state_->score(); }

void ScoreManager::IncreaseScore(int points) {
    state_->score_ += points;
    OnScoreChanged.Raise(state_->score_);
}

int ScoreManager::GetBestScore() { return qv::Prefs::GetInt(keys::kBestScore); }

bool ScoreManager::RecordBestScore() {
    const int score = state_->score();
    if (GetBestScore() >= score) return false;
    SocialService::SetScore(score);
    qv::Prefs::SetInt(keys::kBestScore, score);
    return score > def.celebrateAbove;
}

}  // namespace game
