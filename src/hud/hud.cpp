/*
 * Turns match events and state into what the player sees. The coin counter, the play score and the
 * life markers subscribe in OnCreate and change when an event arrives, while icon layout and group
 * visibility are polled each frame in OnUpdate. The game-over labels do neither: a caller pushes
 * their values in. Required fields are checked in OnCreate because later code dereferences them
 * untested.
 */
#include "hud/hud.h"

#include <string>

#include "core/constants.h"
#include "core/wiring.h"
#include "economy/store_manager.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "match/game_manager.h"
#include "match/match_state.h"
#include "match/player_controller.h"
#include "match/score_manager.h"

namespace game {

// ---- UIGamePlayCurrency ------------------------------------------------------------------

void UIGamePlayCurrency::OnCreate() {
    Required(*this, "UIGamePlayCurrency", currencyText, "currencyText");
    qv::Ref<UIGamePlayCurrency> self(this);
    // The label is not written here: its first number comes when GameManager::DoReset raises
    // OnReset, so this subscription must exist by then.
    Needed<GameManager>(*this, "UIGamePlayCurrency", "GameManager")
        .OnReset.Add(
            [self] {
                if (self) self->UpdateCurrency(Wallet::GetBalance(keys::kCoins));
            },
            this);
    wallet_ = &Needed<Wallet>(*this, "UIGamePlayCurrency", "Wallet");
    wallet_->OnPurchaseComplete.Add(
        [self](const std::string&, bool) {
            if (self) self->UpdateCurrency(Wallet::GetBalance(keys::kCoins));
        },
        this);
}

void UIGamePlayCurrency::OnDestroy() {
    // The wallet lasts for the run; this counter only for its scene.
    if (Wallet* wallet = wallet_.get()) wallet->OnPurchaseComplete.RemoveOwner(this);
}

void UIGamePlayCurrency::UpdateCurrency(int balance) { currencyText->text = std::to_string(balance); }

// ---- UIScore -------------------------------------------------------------------------------

void UIScore::OnUpdate() {
    if (!text || !icon) return;
    int n = text->characterCount();
    // length starts at 0, so an empty text leaves the icon where it stands until a first character
    // appears.
    if (n == length) return;
    length = n;
    x = 0;
    // The inclusive bound gives n + 1 steps: n = 2, textSize 10 and xOffset 5 make x = -30 and put
    // the icon at -35.
    for (int i = 0; i <= n; ++i) x -= textSize;
    icon->localPosition = {x - xOffset, icon->localPosition.y, 0};
}

// ---- LifeMarkers ---------------------------------------------------------------------------

void LifeMarkers::OnCreate() {
    qv::Ref<LifeMarkers> self(this);
    Needed<PlayerController>(*this, "LifeMarkers", "PlayerController")
        .OnLifeLost.Add(
            [self](int left) {
                // left is itself the index: with three markers, left = 2 blinks the last one. A
                // count outside the list is ignored.
                if (!self || left < 0 || size_t(left) >= self->markers.size()) return;
                if (const qv::Ref<qv::GameObject>& marker = self->markers[size_t(left)])
                    self->StartRoutine(self->Blink(marker));
            },
            this);
}

// Takes the marker by value because the routine outlives the call that starts it, and tests it
// again after each wait.
qv::Routine LifeMarkers::Blink(qv::Ref<qv::GameObject> marker) {
    if (marker) marker->SetActive(false);
    for (int i = 0; i < 6; ++i) {
        co_await qv::WaitSeconds(0.1);
        // Even steps show and odd steps hide, so the last one, i = 5, leaves it hidden after 0.6
        // s; an odd number of steps would end with it visible.
        if (marker) marker->SetActive(i % 2 == 0);
    }
}

// ---- HudGroups -----------------------------------------------------------------------------

void HudGroups::OnCreate() {
    Required(*this, "HudGroups", lives, "lives");
    Required(*this, "HudGroups", coins, "coins");
    state_ = &Needed<MatchState>(*this, "HudGroups", "MatchState");
}

void HudGroups::OnUpdate() {
    auto show = [](qv::GameObject& group, bool shown) {
        if (group.activeSelf() != shown) group.SetActive(shown);
    };
    show(*lives, state_->inPlay());
    show(*coins, !state_->inStore());
}

// ---- score labels --------------------------------------------------------------------------

void UIGamePlayScore::OnCreate() {
    Required(*this, "UIGamePlayScore", currentScoreText, "currentScoreText");
    score_ = &Needed<ScoreManager>(*this, "UIGamePlayScore", "ScoreManager");
    // Written once here because the handler below runs only when a change is raised.
    currentScoreText->text = std::to_string(score_->score());
    qv::Ref<UIGamePlayScore> self(this);
    score_->OnScoreChanged.Add(
        [self](int now) {
            if (self) self->currentScoreText->text = std::to_string(now);
        },
        this);
}

void UIGamePlayScore::OnDestroy() {
    // The page goes at game over; the score manager stays for the scene.
    if (ScoreManager* score = score_.get()) score->OnScoreChanged.RemoveOwner(this);
}

void UIGameOverScore::OnCreate() {
    Required(*this, "UIGameOverScore", currentScoreText, "currentScoreText");
    Required(*this, "UIGameOverScore", bestScoreText, "bestScoreText");
}

void UIGameOverScore::ShowScore(int score) { currentScoreText->text = std::to_string(score); }

void UIGameOverScore::ShowBest(int score) { bestScoreText->text = "BEST " + std::to_string(score); }

}  // namespace game
