/*
 * Sends each footballer's trigger contact to one shared rule set, which decides by the layer of
 * the other collider and by who is still up. ContactRules then changes lives, score, coins or
 * opponents through their own controllers and raises an event for the view.
 */
#include "match/footballer.h"

#include <string>

#include "core/constants.h"
#include "core/wiring.h"
#include "economy/store_manager.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "match/coin_controller.h"
#include "match/enemy_controller.h"
#include "match/player_controller.h"
#include "match/score_manager.h"

namespace game {

namespace {
// Built with the program, not at the first pick-up: a pick-up allocates nothing.
const std::string kCoinsKey = keys::kCoins;
}  // namespace

void Footballer::OnCreate() { rules_ = &Needed<ContactRules>(*this, "Footballer", "ContactRules"); }

void Footballer::OnContactBegin(qv::Collider& other) { rules_->Resolve(*this, other); }

void ContactRules::OnCreate() {
    opponents_ = &Needed<EnemyController>(*this, "ContactRules", "EnemyController");
    lives_ = &Needed<PlayerController>(*this, "ContactRules", "PlayerController");
    coins_ = &Needed<CoinController>(*this, "ContactRules", "CoinController");
    score_ = &Needed<ScoreManager>(*this, "ContactRules", "ScoreManager");
    wallet_ = &Needed<Wallet>(*this, "ContactRules", "Wallet");
}

void ContactRules::Resolve(Footballer& self, qv::Collider& other) {
    qv::GameObject& o = other.gameObject();
    qv::GameObject* otherParent = o.parent();
    Footballer* them = otherParent ? otherParent->GetComponent<Footballer>() : nullptr;
    // Both opponents may report the same meeting. The first report makes both fall through Die, so
    // the second finds this false and the points count once.
    const bool opponentUp = self.isOpponent && !self.fallen && them && !them->fallen;

    if (o.layer == layers::kOpponent && opponentUp) {
        opponents_->Die(*them);
        score_->IncreaseScore(def.meetingPoints);
        OnOpponentsMet.Raise(self);
        // self falls only after the announcement, so OnOpponentsMet listeners still see it
        // standing.
        opponents_->Die(self);
    }
    // Only the opponent's side of the contact acts; the player's own report fails the isOpponent
    // test, so one hit costs one life.
    if (o.layer == layers::kFootballer && opponentUp) {
        lives_->ReduceLife();
        OnPlayerHit.Raise(self);
        opponents_->Die(self);
    }
    if (o.layer == layers::kCoin && !self.isOpponent) {
        o.SetActive(false);
        if (CoinView* coin = o.GetComponent<CoinView>()) coins_->Deactivate(*coin);
        wallet_->GiveProduct(kCoinsKey, def.coinsPerPickup);
        OnCoinTaken.Raise(self);
    }
}

}  // namespace game
