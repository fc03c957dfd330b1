#pragma once
// The revive countdown of the game-over page: the fill of the countdown image empties in
// five seconds, the skip button shows after two, and the two actions revive (watch a
// video, then the match continues) and skip (the full game-over menu).
#include "engine/core/object.h"

namespace qv {
class Image;
}

namespace game {

class UIRevive : public qv::Component {
public:
    static constexpr float COUNTDOWN_SECONDS = 5.f;
    static constexpr float SKIP_THRESHOLD = 0.6f;
    qv::Ref<qv::Image> reviveCounterImage;
    qv::Ref<qv::GameObject> skipButton;

    void OnEnable() override { deltaTime = 1.f; }
    void OnUpdate() override;
    void Revive();
    void Close();
    // The remaining fraction of the countdown (for the driver's state).
    float fraction() const { return deltaTime; }

private:
    float deltaTime = 1.f;
};

}  // namespace game
