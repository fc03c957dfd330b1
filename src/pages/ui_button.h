#pragma once
// Button handlers: a stateless component whose public operations are bound to the clicks
// of the game's buttons. They turn a press into requests to the rest of the game; the
// three reward offers of the game-over page are the only ones with logic of their own
// (their coin amounts are the economy's, PurchaseDef). DeactivateButton and DisableButton
// are offered for buttons that switch an object off; the game's scene binds neither.
//
// Wiring: what a handler acts on is looked up in the scene when it is pressed; a press
// whose target the scene lacks does nothing but its click sound.
#include "engine/core/object.h"

namespace game {

class UIButton : public qv::Component {
public:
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
    void UnlockItem();
    void OpenFreeGiftPanel();
    void OpenCharacterGiftPanel();
    void Leaderboard();
    void Achievements();
    void Share();
    void Rate();
    void Like();
    void More();
    void DeactivateButton(qv::GameObject* g);
    void DisableButton(qv::GameObject* b);

private:
    void Click() const;
};

}  // namespace game
