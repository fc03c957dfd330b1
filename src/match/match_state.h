#pragma once
// The match's state: one small state machine, and the score it is played for.
//
//     Menu ──play──▶ Play ──last life lost──▶ GameOver
//      │                                         │  replay or revive: the scene reloads,
//      └──store button──▶ Store                  ▼  resets to Menu (after a revive, on to
//                         (left by a reload)        Play at once, the score kept)
//
// Beside the phase it keeps: whether the match on the pitch is a revived one (it gets no
// second revive), whether the game-over page shows its results, whether the game-play
// page's countdown has begun, whether the store page is up, whether play is paused (the
// match stands still: nobody moves, nothing comes on, no time points; it is still the
// Play phase), and the score.
//
// Lifetime: the state lasts for the whole run of the program, across the scene reloads of
// a replay, a revive and leaving the store (a revive relies on that), and a relaunch
// (Program::Restart) starts it afresh: it sits on the scene's lasting root, "Run", which
// the scene builds once per run and which survives loads.
//
// Who reads and who writes: every rule and page reads it here (World::First<MatchState>());
// only the game manager moves it (match/game_manager.h), when the match's own rules or the
// pages and buttons ask, and only the score manager changes the score. The driver's flags
// are read from it. Main thread only.
#include <cstdint>

#include "engine/core/object.h"

namespace game {

class MatchState final : public qv::Component {
public:
    enum class Phase : uint8_t { Menu, Play, GameOver, Store };

    Phase phase() const { return phase_; }
    // A match is being played: opponents, coins and time points come only now.
    bool inPlay() const { return phase_ == Phase::Play; }
    // The match is lost (until the scene reloads).
    bool over() const { return phase_ == Phase::GameOver; }
    // The store was asked for (its page may still be on its way in).
    bool inStore() const { return phase_ == Phase::Store; }
    // The store page exists: the footballer stands and the play button does nothing.
    bool storePageShown() const { return storePageShown_; }
    // The match on the pitch was revived (set by the revive, cleared when its game-over
    // page comes up).
    bool revived() const { return revived_; }
    // The game-over page shows its results (best score, offers, replay).
    bool resultsShown() const { return resultsShown_; }
    // The game-play page's countdown has begun; cleared at game over.
    bool countdownBegun() const { return countdownBegun_; }
    // Play is paused (only ever during the Play phase).
    bool paused() const { return paused_; }
    // The match moves on: in play and not paused.
    bool running() const { return phase_ == Phase::Play && !paused_; }
    int score() const { return score_; }

private:
    friend class GameManager;
    friend class ScoreManager;

    Phase phase_ = Phase::Menu;
    bool storePageShown_ = false;
    bool revived_ = false;
    bool resultsShown_ = false;
    bool countdownBegun_ = false;
    bool paused_ = false;
    int score_ = 0;
};

}  // namespace game
