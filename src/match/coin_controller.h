#pragma once
// Match gameplay: coins on the pitch. During play (not while it is paused) CoinController keeps CoinDef::maxCoins
// coins out, one new coin per frame on a randomly drawn free place. A coin goes back when
// the player takes it or is more than CoinDef::leaveDistance units away from him; its place
// becomes free again.
// Invariant: currentCoin + free places = places given by the scene.
//
// Wiring: CoinController needs `player` and a coinPool with a first template, and the
// scene's MatchState; a CoinView needs the scene's CoinController (checked when created).
#include <vector>

#include "engine/core/object.h"

namespace game {

class ObjectPool;
class CoinView;
class MatchState;

struct CoinDef {
    int maxCoins = 0;            // out at a time
    float leaveDistance = 100;   // from the player, beyond which a coin goes back
};

class CoinController : public qv::Component {
public:
    CoinDef def;
    qv::Ref<ObjectPool> coinPool;     // first template: the coin
    qv::Ref<qv::GameObject> player;   // who takes the coins
    int currentCoin = 0;
    std::vector<qv::Ref<qv::GameObject>> availableCoinPositions;  // the free places

    void OnCreate() override;
    void OnUpdate() override;
    // Gives a coin's place back (the caller deactivates the coin).
    void Deactivate(CoinView& cv);

private:
    qv::Ref<MatchState> state_;
};

class CoinView : public qv::Component {
public:
    qv::Ref<qv::GameObject> spawnPosition;  // the place the coin was put on
    void OnCreate() override;
    void OnUpdate() override;

private:
    qv::Ref<CoinController> coins_;
};

}  // namespace game
