#pragma once
// The controller registry: how the gameplay components find each other.
#include "engine/core/object.h"

namespace game {

class EnemyController;
class PlayerController;
class CoinController;

class Controller : public qv::Component {
public:
    static inline qv::Ref<Controller> self;
    qv::Ref<EnemyController> enemyController;
    qv::Ref<PlayerController> playerController;
    qv::Ref<CoinController> coinController;

    void OnCreate() override {
        if (!self) self = this;
    }
};

}  // namespace game
