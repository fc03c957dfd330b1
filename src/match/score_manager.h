#pragma once
// Match gameplay: the score. It gains a point for each second of play (paused play does
// not count) and what the contact
// rules award (two opponents meeting); at game over, when the game-over page shows its
// results, a score above the stored best becomes the best ("best_score_key") and is
// posted to the leaderboard, and one above ScoreDef::celebrateAbove is to be celebrated.
// The score itself is match state (match/match_state.h): it outlives the reload of a
// revive. Views follow it through OnScoreChanged.
//
// Wiring: needs the scene's MatchState (checked when created).
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace game {

class MatchState;

struct ScoreDef {
    float secondsPerPoint = 1;  // of play, for each time point
    int celebrateAbove = 5;     // a new best above this is celebrated
};

class ScoreManager : public qv::Component {
public:
    ScoreDef def;
    float dt = 0;  // seconds gathered toward the next time point
    qv::Event<int> OnScoreChanged;  // the new score

    void OnCreate() override;
    void OnUpdate() override;

    int score() const;
    void IncreaseScore(int points);
    static int GetBestScore();
    // At the results of a lost match: stores and posts a score above the best. Returns
    // whether it is a best to celebrate (above def.celebrateAbove).
    bool RecordBestScore();

private:
    qv::Ref<MatchState> state_;
};

}  // namespace game
