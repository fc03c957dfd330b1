#pragma once
// The menu, game-play and game-over screens (the page screens that answer the page
// manager), and the menu's sound button icon.
//
//   UIMenu      the menu: its settings group slides in over the main buttons; its exit
//               animation ends with "OnExit" (skipped after a revive: play comes at once)
//   UIGamePlay  the game-play page: its countdown's events ("CountDown") show the numbers
//               and tell the game manager the countdown has begun; at game over it plays
//               its exit, which ends with "OnExit"
//   UIGameOver  the game-over page: offers the revive when the match was not revived and
//               a video is ready, and otherwise (or once the countdown ends) shows its
//               results: the best score recorded and celebrated, the rating prompt, the
//               offers and the replay button
//   UISound     the sound button's icon, following the sound switch
//
// Wiring: the screens need the scene's GameManager (checked when created); their own
// objects' fields listed as required in each class. The sound manager, the rating prompt,
// the offer row and the celebration are optional.
#include <string>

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
    bool menuShown = false;  // the full menu has been shown (for the driver's state)

    void OnCreate() override;
    void OnStart() override;
    void ShowGameOverMenu();
    void OnPageHide(Callback done) override {
        if (done) done(true);
    }

private:
    qv::Ref<GameManager> manager_;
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
