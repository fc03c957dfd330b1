#pragma once
// The HUD: the numbers and markers over the pitch and the pages. Every piece shows the
// rules' state and follows their events; none of them changes anything.
//
//   UIGamePlayCurrency  the coin counter over the pitch: the balance at each scene start
//                       and after every wallet change
//   UIScore             lays a counter's icon out to the left of its number
//   LifeMarkers         one marker per life; a lost life's marker blinks out
//   HudGroups           the life markers only during play, the coin counter everywhere
//                       but on the store page (which has a counter of its own)
//   UIGamePlayScore     the game-play page's score, from the moment the page exists
//   UIGameOverScore     the game-over page's score and best score
//
// Wiring: each needs the fields its class lists as required and the rules it follows,
// checked when created.
#include <vector>

#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace qv {
class Text;
}

namespace game {

class GameManager;
class Wallet;
class MatchState;
class ScoreManager;

class UIGamePlayCurrency : public qv::Component {
public:
    qv::Ref<qv::Text> currencyText;  // required
    void OnCreate() override;  // follows the scene's GameManager and Wallet
    void OnDestroy() override;
    // Shows a balance in decimal digits.
    void UpdateCurrency(int balance);

private:
    qv::Ref<Wallet> wallet_;
};

// Places an icon to the left of a number: x = -(characters + 1) * textSize - xOffset,
// recomputed only when the character count changes. Optional fields: without both it does
// nothing.
class UIScore : public qv::Component {
public:
    qv::Ref<qv::GameObject> icon;
    qv::Ref<qv::Text> text;
    float textSize = 0;
    float xOffset = 0;

    void OnUpdate() override;

private:
    float x = 0;
    int length = 0;
};

class LifeMarkers : public qv::Component {
public:
    std::vector<qv::Ref<qv::GameObject>> markers;  // index i: shown while more than i lives are left
    void OnCreate() override;  // follows the scene's PlayerController

private:
    // Hidden, shown, hidden, shown, hidden, shown, hidden: 0.1 s apart, ending hidden.
    qv::Routine Blink(qv::Ref<qv::GameObject> marker);
};

class HudGroups : public qv::Component {
public:
    qv::Ref<qv::GameObject> lives, coins;  // required
    void OnCreate() override;  // reads the scene's MatchState
    void OnUpdate() override;

private:
    qv::Ref<MatchState> state_;
};

class UIGamePlayScore : public qv::Component {
public:
    qv::Ref<qv::Text> currentScoreText;  // required
    // Shows the score at once (after a revive it goes on from the lost match) and follows
    // the scene's ScoreManager.
    void OnCreate() override;
    void OnDestroy() override;

private:
    qv::Ref<ScoreManager> score_;
};

class UIGameOverScore : public qv::Component {
public:
    qv::Ref<qv::Text> currentScoreText;  // required
    qv::Ref<qv::Text> bestScoreText;     // required
    void OnCreate() override;
    void ShowScore(int score);
    void ShowBest(int score);  // "BEST <n>"
};

}  // namespace game
