#pragma once
// Button handlers: a stateless component whose public operations are bound to the clicks
// of the game's buttons. They turn a press into the calls of the rest of the game; the
// three reward offers of the game-over page are the only ones with logic of their own.
#include "engine/core/object.h"

namespace game {

class UIButton : public qv::Component {
public:
    static constexpr int FREE_GIFT_COINS = 50;
    static constexpr int COIN_VIDEO_COINS = 50;
    static constexpr const char* REWARD_TEXT = "50 COINS!";
    static constexpr const char* REWARD_BUTTON = "OK";

    void Play();
    void Replay();
    void Home();
    void Back();
    void Settings();
    void ToggleSound();
    void Purchase();
    void PurchasePopUp();
    void WatchAd();
    void FreeGift();
    void UnlockItem(bool isBall);
    void OpenFreeGiftPanel();
    void OpenCharacterGiftPanel();
    void Leaderboard();
    void Achievements();
    void Share();
    void Rate();
    void Like();
    void More();
    void DeactiveButton(qv::GameObject* g);
    void DisableButton(qv::GameObject* b);
};

}  // namespace game
