#pragma once
// The menu, game-play and game-over screens (the page components that answer the page
// manager's hide request), and two small views other parts update from anywhere: the
// game-play coin counter and the sound button icon.
#include <string>

#include "core/types.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "engine/routine/routine.h"

namespace qv {
class Animator;
class Image;
class Text;
class HorizontalLayoutGroup;
}  // namespace qv

namespace game {

class UIMenu : public qv::Component {
public:
    static inline qv::Ref<UIMenu> Instance;
    qv::Ref<qv::GameObject> menuButtons;
    qv::Ref<qv::GameObject> settingsMoreButton;
    bool isTogglingSettingsButton = false;
    qv::Ref<qv::Animator> anim;
    Callback isFinished;

    UIMenu();
    void OnCreate() override;
    void OnStart() override;
    void ToggleSettingsButton();
    void OnUIDisabling(Callback finished);
    void OnExit();
    void Back();

private:
    qv::Routine TogglingSettingsButton();
};

class UIGamePlay : public qv::Component {
public:
    static inline qv::Ref<UIGamePlay> Instance;
    qv::Ref<qv::Text> countDownText;
    qv::Ref<qv::Animator> anim;
    Callback isFinished;

    UIGamePlay();
    void OnCreate() override;
    void OnStart() override;
    void OnUIDisabling(Callback finished) { isFinished = std::move(finished); }
    void OnExit();
    void CountDown(const std::string& value);
};

class UIGameOver : public qv::Component {
public:
    static inline qv::Ref<UIGameOver> Instance;
    qv::Ref<qv::GameObject> replyButton;
    qv::Ref<qv::GameObject> resumeButton;
    qv::Ref<qv::GameObject> watchAd, freeGift, unlockItem, fbLike;
    qv::Ref<qv::GameObject> highScoreLabel;
    qv::Ref<qv::GameObject> bestParent;
    qv::Ref<qv::HorizontalLayoutGroup> incentiveHorizontalGroup;
    qv::Ref<qv::Animator> anim;
    bool menuShown = false;  // the full menu has been shown (for the driver's state)

    UIGameOver();
    void OnCreate() override;
    void OnStart() override;
    void ShowGameOverMenu();
    void OnUIDisabling(Callback finished) {
        if (finished) finished(true);
    }
};

class UIGamePlayCurrency : public qv::Component {
public:
    static inline qv::Ref<UIGamePlayCurrency> Instance;
    qv::Ref<qv::Text> currencyText;
    void OnCreate() override {
        if (!Instance) Instance = this;
    }
    static void UpdateCurrency(int balance);
};

class UISound : public qv::Component {
public:
    static inline qv::Ref<UISound> Instance;
    qv::SpriteRef soundOnSprite, soundOffSprite;
    qv::Ref<qv::Image> soundImage;
    qv::SpriteRef musicOnSprite, musicOffSprite;
    qv::Ref<qv::Image> musicImage;
    void OnCreate() override {
        if (!Instance) Instance = this;
    }
    static void UpdateSoundIcon(bool isSound);
    static void UpdateMusicIcon(bool isMusic);
};

}  // namespace game
