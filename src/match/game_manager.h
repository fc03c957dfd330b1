#pragma once
// The game manager drives the match's state machine (match/match_state.h): it resets the
// game when the scene starts, starts play, ends the match, replays and revives, and takes
// the requests of the pages and buttons (play, the store, the countdown, the results).
//
// What it promises: it is the only writer of the match state's phase and facts; each
// change is made first and then announced by a typed event, which the presentation
// follows (the pages switch, the music plays or winds down, the counters refresh). A
// replay and a revive reload the one scene: the game manager asks for it (OnReload) and
// the state, which lives for the run, carries the revive across.
//
// Wiring: needs the scene's MatchState (checked when created). Main thread only.
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace game {

class MatchState;

class GameManager : public qv::Component {
public:
    // Raised after the state changed.
    qv::Event<> OnReset;     // the scene started (the menu, or after a revive play next)
    qv::Event<> OnPlay;      // play started
    qv::Event<> OnGameOver;  // the match is lost
    qv::Event<> OnReload;    // a replay or a revive: the scene is to be reloaded

    void OnCreate() override;
    // Reports "menu_scene" and resets the game.
    void OnStart() override;

    const MatchState& state() const { return *state_; }

    // Resets the game state for a new scene; after a revive goes straight into play.
    void DoReset();
    // Starts play.
    void DoPlay();
    // Ends the match (once per match: the last life lost).
    void DoGameOver();
    // A new match: the scene reloads.
    void DoReplay();
    // Continues the lost match with its score: the scene reloads straight into play.
    void DoRevive();

    // ---- requests of the pages and buttons
    // The play button: starts play from the menu; ignored during play, after game over
    // and while the store page is up.
    void RequestPlay();
    // The store button, before its page switch.
    void OpenStore();
    // The store page has been made.
    void StorePageShown();
    // The game-play page's countdown has begun.
    void CountdownBegan();
    // The game-over page has come up: returns whether the lost match was a revived one (no
    // second revive then) and clears that mark, so the next match may be revived again.
    bool SettleRevive();
    // The game-over page shows its results.
    void ShowResults();
    // The match stands still (the pause button; the window came back from the background)
    // and goes on again. Pause does nothing outside play; a pause ends with the match.
    void Pause();
    void Resume();

private:
    qv::Ref<MatchState> state_;
};

}  // namespace game
