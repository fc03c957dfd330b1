#pragma once
// The generic dialog: a message box with a text and up to two buttons (the exit question,
// the rate prompt, the network notice, the share-permission question), plus a revive box
// that can be shown instead. Opening fades in a dark backdrop and pops the box (it grows
// past full size and settles back); closing reverses it. Every dialog reports its end
// through a completion callback, always with true. The buttons act once per opening: the
// first press (or a close by other means) answers the dialog, and later presses do
// nothing until it opens again, so a quick double tap cannot act twice.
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

// Wiring: every field below is required (checked when created).
class PopUp : public qv::Component {
public:
    qv::Ref<qv::Canvas> canvas;
    qv::Ref<qv::Image> panel;
    qv::Ref<qv::GameObject> popUpBox;
    qv::Ref<qv::GameObject> revivePopUp;
    qv::Ref<qv::GameObject> submit, cancel;
    qv::Ref<qv::Text> submitTextValue, cancelTextValue;
    qv::Ref<qv::Text> details;
    bool isOpen = false;
    bool cancelAnimation = false;
    // The current opening has been answered by a press or closed; its buttons are done.
    bool isAnswered = false;

    void OnCreate() override;

    // `title` is accepted and not displayed.
    void Open(const std::string& title, const std::string& detailsText, const std::string& submitText,
              const std::string& cancelText, bool cancelAnim, Callback onSubmit, Callback onCancel);
    void OpenWithoutAnimation();
    // The revive box in place of the message box (the game offers its revive on the
    // game-over page instead and opens it nowhere).
    void OpenRevivePopUp(Callback onSubmit, Callback onCancel);
    void Submit();
    void Cancel();
    void Close(Callback onClosed);
    bool IsOpen() const { return isOpen; }
    // Offered for a backdrop faded alone; the game does not.
    void FadePanel(float alpha);

private:
    qv::Routine StartToOpen();
    qv::Routine StartToClose(Callback onClosed);
    void ShowCanvas(bool on);
    Callback onSubmit_, onCancel_;  // of the current opening
};

}  // namespace game
