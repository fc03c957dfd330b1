/*
 * Shows either a generic box with up to two buttons or the revive box, over a shared canvas and
 * backdrop. Opening stores both callbacks and clears isAnswered, and the first Submit or Cancel
 * sets it again. Close picks its path by whether the revive box is active: that one vanishes at
 * once, while the generic box zooms away in StartToClose. Both paths hide the canvas before
 * running the callback given to Close.
 */
#include "dialogs/popup.h"

#include "core/wiring.h"
#include "engine/ui/ui.h"
#include "sound/sound_manager.h"
#include "util/actions.h"

namespace game {

namespace {
constexpr float kPanelShown = 0.7f;  // the backdrop's alpha while a box is up
constexpr float kPanelFade = 0.2f;
}  // namespace

void PopUp::OnCreate() {
    const char* const kClass = "PopUp";
    Required(*this, kClass, canvas, "canvas");
    Required(*this, kClass, panel, "panel");
    Required(*this, kClass, popUpBox, "popUpBox");
    Required(*this, kClass, revivePopUp, "revivePopUp");
    Required(*this, kClass, submit, "submit");
    Required(*this, kClass, cancel, "cancel");
    Required(*this, kClass, submitTextValue, "submitTextValue");
    Required(*this, kClass, cancelTextValue, "cancelTextValue");
    Required(*this, kClass, details, "details");
    ShowCanvas(false);
}

void PopUp::ShowCanvas(bool on) { canvas->gameObject().SetActive(on); }

void PopUp::Open(const std::string& /*title*/, const std::string& detailsText, const std::string& submitText,
                 const std::string& cancelText, bool cancelAnim, Callback onSubmit, Callback onCancel) {
    // Must be off for this box, or Close would take the revive box's immediate path.
    revivePopUp->SetActive(false);
    popUpBox->SetActive(true);
    PlaySceneSound(*this, &SoundManager::popUp);
    onSubmit_ = std::move(onSubmit);
    onCancel_ = std::move(onCancel);
    cancelAnimation = cancelAnim;
    details->text = detailsText;
    // Both start hidden, so an empty text leaves its button out even if the last opening had it.
    submit->SetActive(false);
    cancel->SetActive(false);
    if (!submitText.empty()) {
        submitTextValue->text = submitText;
        submit->SetActive(true);
    }
    if (!cancelText.empty()) {
        cancelTextValue->text = cancelText;
        cancel->SetActive(true);
    }
    // The flag also changes Submit, which then calls back before closing, not after.
    if (cancelAnimation)
        OpenWithoutAnimation();
    else
        StartRoutine(StartToOpen());
}

void PopUp::OpenWithoutAnimation() {
    isAnswered = false;
    ShowCanvas(true);
    panel->color = panel->color.WithAlpha(kPanelShown);
    popUpBox->localScale = {1, 1, 0};
    isOpen = true;
}

void PopUp::OpenRevivePopUp(Callback onSubmit, Callback onCancel) {
    popUpBox->SetActive(false);
    ShowCanvas(true);
    // Only the backdrop is animated here, so isOpen is set without waiting.
    StartRoutine(Actions::FadeTo(panel.get(), kPanelShown, kPanelFade));
    revivePopUp->SetActive(true);
    onSubmit_ = std::move(onSubmit);
    onCancel_ = std::move(onCancel);
    isAnswered = false;
    isOpen = true;
}

void PopUp::Submit() {
    if (isAnswered) return;
    isAnswered = true;
    PlaySceneSound(*this, &SoundManager::button);
    if (cancelAnimation) {
        // Called through a copy: a callback that opens the next dialog replaces the stored
        // one while it runs, and its captures must outlive the call.
        if (Callback onSubmit = onSubmit_) onSubmit(true);
        Close(nullptr);
    } else {
        Close(onSubmit_);
    }
}

void PopUp::Cancel() {
    if (isAnswered) return;
    isAnswered = true;
    PlaySceneSound(*this, &SoundManager::button);
    // Unlike Submit, leaves the callback until after the close whatever cancelAnimation says.
    Close(onCancel_);
}

void PopUp::Close(Callback onClosed) {
    // Repeated for direct callers, so the buttons do nothing from here on.
    isAnswered = true;
    if (!revivePopUp->activeSelf()) {
        StartRoutine(StartToClose(std::move(onClosed)));
        return;
    }
    revivePopUp->SetActive(false);
    ShowCanvas(false);
    isOpen = false;
    // Comes last, so a dialog opened by the callback is not hidden by the lines above.
    if (onClosed) onClosed(true);
}

void PopUp::FadePanel(float alpha) {
    // Only a fade to full alpha is first reset to transparent; for other targets the panel keeps
    // its current alpha here.
    if (alpha == 1.f) panel->color = panel->color.WithAlpha(0);
    StartRoutine(Actions::FadeTo(panel.get(), alpha, 0.2f));
}

qv::Routine PopUp::StartToOpen() {
    isAnswered = false;
    ShowCanvas(true);
    StartRoutine(Actions::FadeTo(panel.get(), kPanelShown, kPanelFade));
    popUpBox->localScale = {0, 0, 0};
    // The box overshoots to 1.1 before settling. Awaiting only this first zoom lets isOpen turn
    // true while it settles.
    co_await StartRoutine(Actions::ZoomTo(popUpBox.get(), {1.1f, 1.1f, 0}, 0.2f));
    StartRoutine(Actions::ZoomTo(popUpBox.get(), {1, 1, 0}, 0.2f));
    isOpen = true;
}

qv::Routine PopUp::StartToClose(Callback onClosed) {
    // Not awaited, so the backdrop fades alongside the box's zooms.
    StartRoutine(Actions::FadeTo(panel.get(), 0.f, kPanelFade));
    co_await StartRoutine(Actions::ZoomTo(popUpBox.get(), {1.1f, 1.1f, 0}, 0.2f));
    co_await StartRoutine(Actions::ZoomTo(popUpBox.get(), {0, 0, 0}, 0.2f));
    // Waits for both zooms, since hiding the canvas sooner would cut them off from view.
    ShowCanvas(false);
    isOpen = false;
    if (onClosed) onClosed(true);
}

}  // namespace game
