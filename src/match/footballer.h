#pragma once
// Match gameplay: the footballers' part of the rules, and the three contact rules.
//
// Every footballer, the player's and each opponent, carries a Footballer: whether it is an
// opponent and whether it has fallen. Its trigger contacts go to the match's contact rules,
// which live in one place, ContactRules (one in the scene):
//   1 an opponent runs into another (layer kOpponent): both fall and the score gains
//     ContactDef::meetingPoints;
//   2 an opponent runs into the player (layer kFootballer): the player loses a life and
//     the opponent falls;
//   3 the player runs over a coin (layer kCoin): the coin goes back (its place is free
//     again) and ContactDef::coinsPerPickup coins go into the wallet.
// A footballer's trigger sits on a direct child of the object with its Footballer; a
// footballer-layer or opponent-layer collider whose parent carries no Footballer is not a
// footballer and is ignored. A fallen opponent takes part in no rule.
//
// Each rule, once it has acted, is announced for the view (labels and sounds):
// OnOpponentsMet with the opponent whose contact it was, OnPlayerHit with the opponent,
// OnCoinTaken with the player. A footballer's fall is announced on the footballer
// (OnFell, with the fall animation to play).
//
// Wiring: ContactRules needs the scene's EnemyController, PlayerController,
// CoinController, ScoreManager and Wallet; a Footballer needs the scene's ContactRules
// (checked when created). Main thread only.
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace qv {
class Collider;
}

namespace game {

class ContactRules;
class EnemyController;
class PlayerController;
class CoinController;
class ScoreManager;
class Wallet;

class Footballer : public qv::Component {
public:
    bool isOpponent = false;
    bool fallen = false;  // opponents: fallen, waiting to go back to the pool
    qv::Event<int> OnFell;  // the fall animation, 1..4

    void OnCreate() override;
    void OnEnable() override { fallen = false; }
    void OnContactBegin(qv::Collider& other) override;

private:
    qv::Ref<ContactRules> rules_;
};

struct ContactDef {
    int meetingPoints = 2;   // two opponents meeting
    int coinsPerPickup = 1;  // a coin run over
};

class ContactRules : public qv::Component {
public:
    ContactDef def;
    qv::Event<Footballer&> OnOpponentsMet;  // the opponent whose contact it was
    qv::Event<Footballer&> OnPlayerHit;     // the opponent that hit
    qv::Event<Footballer&> OnCoinTaken;     // the player

    void OnCreate() override;
    // A trigger contact of `self` with `other` began: applies the rule it starts.
    void Resolve(Footballer& self, qv::Collider& other);

private:
    qv::Ref<EnemyController> opponents_;
    qv::Ref<PlayerController> lives_;
    qv::Ref<CoinController> coins_;
    qv::Ref<ScoreManager> score_;
    qv::Ref<Wallet> wallet_;
};

}  // namespace game
