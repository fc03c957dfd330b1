#pragma once
// The revive countdown of the game-over page: the fill of the countdown image empties in
// ReviveDef::countdownSeconds, the skip button shows once less than skipShownBelow of it
// is left (after two of the five seconds), and the two actions revive (watch a video, then
// the match continues) and skip (the full game-over menu). A video closed before its end
// revives too: the offer was the video, not its end.
//
// Wiring: needs reviveCounterImage and skipButton (checked when created); the game-over
// page, the advert service and the game manager it acts on are looked up when it acts.
#include "engine/core/object.h"

namespace qv {
class Image;
}

namespace game {

struct ReviveDef {
    float countdownSeconds = 5.f;
    float skipShownBelow = 0.6f;  // of the countdown left
};

class UIRevive : public qv::Component {
public:
    ReviveDef def;
    qv::Ref<qv::Image> reviveCounterImage;
    qv::Ref<qv::GameObject> skipButton;

    void OnCreate() override;
    void OnEnable() override { remaining = 1.f; }
    void OnUpdate() override;
    void Revive();
    void Close();
    // The remaining fraction of the countdown (for the driver's state).
    float fraction() const { return remaining; }

private:
    float remaining = 1.f;
};

}  // namespace game
