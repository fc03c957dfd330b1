#pragma once
// The menu, game-play and game-over screens (the page screens that answer the page
// manager), and the menu's sound button icon.
//
//   UIMenu      the menu: its settings group slides in over the main buttons; its exit
//               animation ends with "OnExit" (skipped after a revive: play comes at once)
//   UIGamePlay  the game-play page: its countdown's events ("CountDown") show the numbers,
//               each with its beat (the last, goText, with the go sound), and tell the
//               game manager the countdown has begun; at game over it plays its exit,
//               which ends with "OnExit"
//   UIGameOver  the game-over page: offers the revive when the match was not revived and
//               a video is ready, and otherwise (or once the countdown ends) shows its
//               results: the best score recorded and celebrated (the label, the sound,
//               the buzz, the confetti thrown one burst after another), the rating
//               prompt, the offers and the replay button
//   UIPause     the game-play page's pause: the pause button stops the match and shows
//               the pause panel, and so does the player's return to the game mid-match
//               (the front end was hidden or lost the focus: Program::awayCount), so
//               the match never goes on under a thumb that was not on the screen; a tap
//               on the panel goes on. While paused the page's countdown holds.
//   UISound     the sound button's icon, following the sound switch
//
// Wiring: the screens need the scene's GameManager (checked when created); their own
// objects' fields listed as required in each class. The sound manager, the rating prompt,
// the offer row and the celebration are optional.
#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "engine/routine/routine.h"
#include "pages/page_manager.h"

namespace qv {
class Animator;
class Image;
class Text;
class HorizontalLayoutGroup;
}  // namespace qv

namespace game {

class GameManager;
class UIBurst;
class UIGameOverScore;

class UIMenu : public qv::Component, public PageScreen {
public:
    qv::Ref<qv::GameObject> menuButtons;
    qv::Ref<qv::GameObject> settingsMoreButton;
    bool isTogglingSettingsButton = false;
    qv::Ref<qv::Animator> anim;  // optional: without an exit animation the menu leaves at once
    Callback onExited;

    UIMenu();
    void OnCreate() override;
    void OnStart() override;
    void ToggleSettingsButton();
    void OnPageHide(Callback done) override;
    void OnExit();
    void Back();  // reloads the scene (offered for a menu back button; the game's menu has none)

private:
    qv::Routine TogglingSettingsButton();
    qv::Ref<GameManager> manager_;
};

class UIGamePlay : public qv::Component, public PageScreen {
public:
    qv::Ref<qv::Text> countDownText;  // optional
    qv::Ref<qv::Animator> anim;       // required: its exit animation answers the hide
    std::string goText = "GO!";       // the countdown's last word
    Callback onExited;

    UIGamePlay();
    void OnCreate() override;
    void OnDestroy() override;
    void OnPageHide(Callback done) override { onExited = std::move(done); }
    void OnExit();
    void CountDown(const std::string& value);

private:
    qv::Ref<GameManager> manager_;
};

class UIGameOver : public qv::Component, public PageScreen {
public:
    qv::Ref<qv::GameObject> replayButton;
    qv::Ref<qv::GameObject> resumeButton;  // the revive widget
    qv::Ref<qv::GameObject> watchAd, freeGift, unlockItem, fbLike;
    qv::Ref<qv::GameObject> highScoreLabel;
    qv::Ref<qv::GameObject> bestParent;
    qv::Ref<qv::HorizontalLayoutGroup> incentiveHorizontalGroup;
    qv::Ref<qv::Animator> anim;
    qv::Ref<UIGameOverScore> scores;  // required: the page's score labels
    std::vector<qv::Ref<UIBurst>> confetti;  // optional: a new best's bursts, 0.2 s apart
    bool menuShown = false;  // the full menu has been shown (for the driver's state)

    void OnCreate() override;
    void OnStart() override;
    void ShowGameOverMenu();
    void OnPageHide(Callback done) override {
        if (done) done(true);
    }

private:
    qv::Routine ThrowConfetti();
    qv::Ref<GameManager> manager_;
};

class UIPause : public qv::Component {
public:
    qv::Ref<qv::GameObject> panel;   // required: over the whole page, a tap on it goes on
    qv::Ref<qv::GameObject> button;  // optional: the pause button, hidden while paused
    qv::Ref<qv::Animator> countdown;  // optional: the page's animator, held while paused

    void OnCreate() override;
    void OnUpdate() override;
    void Pause();     // the pause button (nothing outside play)
    void Continue();  // a tap on the panel

private:
    void Show(bool paused);
    qv::Ref<GameManager> manager_;
    uint64_t away_ = 0;
};

class UISound : public qv::Component {
public:
    qv::SpriteRef soundOnSprite, soundOffSprite;
    qv::Ref<qv::Image> soundImage;
    qv::SpriteRef musicOnSprite, musicOffSprite;  // for a music button; the game's menu has none
    qv::Ref<qv::Image> musicImage;
    void OnCreate() override;  // follows the scene's sound manager (optional)
    void UpdateSoundIcon(bool isSound);
    void UpdateMusicIcon(bool isMusic);
};

}  // namespace game
