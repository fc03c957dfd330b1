#pragma once
// The match's state machine: resets the game when the scene starts, starts play, ends
// the match, replays and revives. The state it drives is GlobalData's flags; a replay
// and a revive reload the one scene, and the flags (static) carry a revive across.
#include "engine/core/object.h"

namespace game {

class GameManager : public qv::Component {
public:
    static inline qv::Ref<GameManager> Instance;

    void OnCreate() override;
    void OnStart() override;

    // Resets the game state for a new scene; after a revive goes straight into play.
    void DoReset();
    // Starts play; `isToThrow` is ignored (every caller passes false).
    void DoPlay(bool isToThrow);
    // Ends the match (called once per match, by the last life lost).
    void DoGameOver();
    // Reloads the scene for a new match.
    void DoReplay();
    // Reloads the scene and continues the match with the score kept.
    void DoRevive();
};

}  // namespace game
