#pragma once
// Match gameplay: coins on the pitch. During play CoinController keeps maxCoin coins out,
// one new coin per frame on a randomly drawn free place. A coin goes back when the player
// takes it or is more than 100 units away; its place becomes free again.
// Invariant: currentCoin + free places = places given by the scene.
#include <vector>

#include "engine/core/object.h"

namespace game {

class ObjectPool;
class CoinView;

class CoinController : public qv::Component {
public:
    qv::Ref<ObjectPool> coinPool;  // first template: the coin
    int maxCoin = 0;
    int currentCoin = 0;
    std::vector<qv::Ref<qv::GameObject>> availableCoinPositions;  // the free places

    void OnUpdate() override;
    // Gives a coin's place back (the caller deactivates the coin).
    void Deactivate(CoinView& cv);
};

class CoinView : public qv::Component {
public:
    static constexpr float kLeaveDistance = 100;
    qv::Ref<qv::GameObject> spawnPosition;  // the place the coin was put on
    void OnUpdate() override;
};

}  // namespace game
