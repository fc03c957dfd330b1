/*
 * Moves the match between menu, play, store and game over by writing the shared MatchState,
 * raising events for the main changes. OnStart leads to DoReset, which stops at the menu or, when
 * a revive is pending, runs on into DoPlay.
 */
#include "match/game_manager.h"

#include "core/wiring.h"
#include "match/match_state.h"
#include "services/analytics_service.h"

namespace game {

void GameManager::OnCreate() { state_ = &Needed<MatchState>(*this, "GameManager", "MatchState"); }

void GameManager::OnStart() {
    AnalyticsService::ReportToFacebook(AnalyticsService::MENU_SCENE);
    DoReset();
}

void GameManager::DoReset() {
    MatchState& s = *state_;
    s.phase_ = MatchState::Phase::Menu;
    s.paused_ = false;
    s.resultsShown_ = false;
    s.storePageShown_ = false;
    // Listeners see the Menu phase here even on a revive; OnPlay follows at once in that case.
    OnReset.Raise();
    if (s.revived_) {
        DoPlay();
        return;
    }
    // Reached only without a revive, so a revived match keeps its score.
    s.score_ = 0;
}

void GameManager::DoPlay() {
    state_->phase_ = MatchState::Phase::Play;
    OnPlay.Raise();
    AnalyticsService::ReportToFacebook(AnalyticsService::GAME_PLAY_SCENE);
}

void GameManager::DoGameOver() {
    state_->phase_ = MatchState::Phase::GameOver;
    state_->countdownBegun_ = false;
    state_->paused_ = false;
    OnGameOver.Raise();
    AnalyticsService::ReportToFacebook(AnalyticsService::GAME_OVER_SCENE);
}

void GameManager::DoReplay() { OnReload.Raise(); }

void GameManager::DoRevive() {
    AnalyticsService::ReportToFacebook(AnalyticsService::REVIVAL_SCENE);
    // Set before OnReload, since DoReset in the reloaded scene reads it to choose play over the
    // menu.
    state_->revived_ = true;
    OnReload.Raise();
}

void GameManager::RequestPlay() {
    const MatchState& s = *state_;
    if (s.inPlay() || s.over() || s.storePageShown()) return;
    DoPlay();
}

void GameManager::OpenStore() { state_->phase_ = MatchState::Phase::Store; }

void GameManager::StorePageShown() { state_->storePageShown_ = true; }

void GameManager::CountdownBegan() { state_->countdownBegun_ = true; }

// DoReset leaves the mark set, so it lasts through the revived match: this returns true after that
// match, then false until another DoRevive.
bool GameManager::SettleRevive() {
    bool revived = state_->revived_;
    state_->revived_ = false;
    return revived;
}

void GameManager::ShowResults() { state_->resultsShown_ = true; }

void GameManager::Pause() {
    if (state_->inPlay()) state_->paused_ = true;
}

void GameManager::Resume() { state_->paused_ = false; }

}  // namespace game
