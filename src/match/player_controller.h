#pragma once
// Match gameplay: the player's lives. He starts a match with LivesDef::lives of them; each
// hit during play costs one and is announced (OnLifeLost, with the lives left), and the
// last one ends the match. What the player sees of it (a marker blinking out, a label, his
// fall, the ball winding down) is the view's, which follows OnLifeLost.
//
// Wiring: needs `footballer` (the player's Footballer) and the scene's GameManager,
// checked when created.
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace game {

class Footballer;
class GameManager;

struct LivesDef {
    int lives = 3;
};

class PlayerController : public qv::Component {
public:
    LivesDef def;
    qv::Ref<Footballer> footballer;  // the player
    qv::Event<int> OnLifeLost;       // the lives left, 0 for the last

    void OnCreate() override;
    void OnStart() override;
    int livesLeft() const { return livesLeft_; }
    // For benchmarks that keep a match going: the lives left from now on.
    void SetLivesLeft(int n) { livesLeft_ = n; }
    // Loses one life (only in play and before game over).
    void ReduceLife();

private:
    int livesLeft_ = 0;
    qv::Ref<GameManager> manager_;
};

}  // namespace game
