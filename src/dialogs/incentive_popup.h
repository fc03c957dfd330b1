#pragma once
// The reward dialog (announces a reward with a text or the picture of a won character,
// one button) and the coin dialog (offers coins for a rewarded video). Both boxes share
// one canvas drawn through the main camera, hidden until a box opens. As in the generic
// dialog, the buttons act once per opening: after the first press (or a close by other
// means) they do nothing until a box opens again. The letter key C opens the coin dialog.
// Opened for coins the player lacks (the store's too-few-coins answer), the coin box says
// so beside its offer.
//
// Wiring: every field below but showedCharacter and notEnoughCoins is required (checked
// when created).
#include <string>

#include "core/types.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace qv {
class Canvas;
class Image;
class Text;
}  // namespace qv

namespace game {

class IncentivePopUp : public qv::Component {
public:
    qv::Ref<qv::Canvas> canvas;
    qv::Ref<qv::Image> panel;
    qv::Ref<qv::GameObject> popUpBox;
    qv::Ref<qv::GameObject> coinPopUpBox;
    qv::Ref<qv::Text> buttonTextValue;
    qv::Ref<qv::GameObject> characterHolder;
    qv::Ref<qv::GameObject> watchAd;
    qv::Ref<qv::Text> details;
    qv::Ref<qv::GameObject> showedCharacter;  // optional: an object the reward box shows, removed when it closes
    qv::Ref<qv::Image> characterImage;
    qv::Ref<qv::GameObject> notEnoughCoins;  // optional: shown in the coin box opened for missing coins
    bool isOpen = false;
    // The current opening has been answered by a press or closed; its buttons are done.
    bool isAnswered = false;

    void OnCreate() override;
    void OnUpdate() override;

    // The reward box: `detailsText` (or the won character's picture when showCharacter),
    // its button labelled `buttonText` (kept when empty); `onButton` hears its press or
    // close.
    void Open(const std::string& detailsText, const std::string& buttonText, bool showCharacter, Callback onButton);
    void ShowCharacterHolder();
    // The coin box; `coinsMissing`: opened because a purchase lacked coins.
    void OpenCoinPopUp(bool coinsMissing = false);
    // The box's button (the reward's OK sound) and its close button (the close sound).
    void ButtonAction();
    void Cancel(bool isCoinPopUp);
    void Close(Callback onClosed);
    // The closing routine (the back key starts it for the reward box).
    void StartToClose(Callback onClosed, bool isCoinPopUp);
    bool IsOpen() const { return isOpen; }
    // A box is on screen: opening, open or closing.
    bool isShown() const;
    // Offered for a dialog shown at once and a backdrop faded alone; the game uses neither.
    void OpenWithoutAnimation();
    void FadePanel(float alpha);

private:
    void BindCanvasToCamera();
    qv::Routine OpenRoutine(bool isCoinPopUp);
    qv::Routine CloseRoutine(Callback onClosed, bool isCoinPopUp);
    Callback onButton_;  // of the current opening
};

}  // namespace game
