/*
 * Moves places between a free list and the coins lying out. OnUpdate takes a place off the list
 * for a pooled coin, and Deactivate puts it back, called by CoinView for a coin left behind or by
 * the contact rules for one picked up.
 */
#include "match/coin_controller.h"

#include "core/wiring.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "match/match_state.h"
#include "util/object_pool.h"

namespace game {

void CoinController::OnCreate() {
    Required(*this, "CoinController", player, "player");
    if (!Required(*this, "CoinController", coinPool, "coinPool").firstPrefab())
        WiringFailed(*this, "CoinController", "coinPool has no template");
    state_ = &Needed<MatchState>(*this, "CoinController", "MatchState");
}

void CoinController::OnUpdate() {
    if (currentCoin >= def.maxCoins || !state_->running()) return;
    if (availableCoinPositions.empty()) return;
    size_t i = size_t(qv::Random::Range(0, int(availableCoinPositions.size())));
    qv::Ref<qv::GameObject> place = availableCoinPositions[i];
    // Taken off the list while in use, so two coins never share a listed place.
    availableCoinPositions.erase(availableCoinPositions.begin() + long(i));
    qv::GameObject* coin = coinPool->Pool(coinPool->firstPrefab());
    if (CoinView* cv = coin->GetComponent<CoinView>()) cv->spawnPosition = place;
    ++currentCoin;
    if (place) coin->SetPosition(place->position());
    // Activated last, when place and position are already set.
    coin->SetActive(true);
}

// Call once per coin put out: a second call would lower currentCoin again and list the place
// twice.
void CoinController::Deactivate(CoinView& cv) {
    --currentCoin;
    availableCoinPositions.push_back(cv.spawnPosition);
}

void CoinView::OnCreate() { coins_ = &Needed<CoinController>(*this, "CoinView", "CoinController"); }

void CoinView::OnUpdate() {
    CoinController& coins = *coins_;
    // Strictly greater: at a leaveDistance of 100, a coin exactly 100 units away stays.
    if (qv::Distance(coins.player->position(), gameObject().position()) > coins.def.leaveDistance) {
        coins.Deactivate(*this);
        gameObject().SetActive(false);
    }
}

}  // namespace game
