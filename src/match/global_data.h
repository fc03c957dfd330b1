#pragma once
// The game-state flags: static booleans, all false when the program starts, never reset
// by a scene reload (a revive relies on that), reset only by a relaunch. Every gameplay
// component tests them afresh each frame.
#include "engine/core/program.h"

namespace game {

struct GlobalData {
    static inline qv::Static<bool> isInGamePlay{false};
    static inline qv::Static<bool> isToSwitch{false};
    static inline qv::Static<bool> isGameOver{false};
    static inline qv::Static<bool> isInPause{false};
    static inline qv::Static<bool> isReviveTaken{false};
    static inline qv::Static<bool> isTimeOut{false};
    static inline qv::Static<bool> isToShowGameOverUI{false};
    static inline qv::Static<bool> isToFallBall{false};
    static inline qv::Static<bool> isInPurchasePage{false};
    static inline qv::Static<bool> isScoredFirst{false};
    static inline qv::Static<bool> isToMove{false};
};

}  // namespace game
