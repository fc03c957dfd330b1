#include "dialogs/popup.h"

#include "engine/ui/ui.h"
#include "sound/sound_manager.h"
#include "util/actions.h"

namespace game {

namespace {
void PlayButton() {
    if (SoundManager* sm = SoundManager::Instance.get()) sm->PlaySound(sm->button);
}
}  // namespace

void PopUp::OnCreate() {
    if (Instance) return;
    Instance = this;
    ShowCanvas(false);
}

void PopUp::ShowCanvas(bool on) {
    if (canvas) canvas->gameObject().SetActive(on);
}

void PopUp::Open(const std::string& /*title*/, const std::string& detailsText, const std::string& submitText,
                 const std::string& cancelText, bool cancelAnim, Callback onSubmit, Callback onCancel) {
    if (revivePopUp) revivePopUp->SetActive(false);
    if (popUpBox) popUpBox->SetActive(true);
    if (SoundManager* sm = SoundManager::Instance.get()) sm->PlaySound(sm->popUp);
    isSubmitClicked = std::move(onSubmit);
    isCancelClicked = std::move(onCancel);
    cancelAnimation = cancelAnim;
    if (details) details->text = detailsText;
    if (submit) submit->SetActive(false);
    if (cancel) cancel->SetActive(false);
    if (!submitText.empty()) {
        if (submitTextValue) submitTextValue->text = submitText;
        if (submit) submit->SetActive(true);
    }
    if (!cancelText.empty()) {
        if (cancelTextValue) cancelTextValue->text = cancelText;
        if (cancel) cancel->SetActive(true);
    }
    if (cancelAnimation)
        OpenWithoutAnimation();
    else
        StartRoutine(StartToOpen());
}

void PopUp::OpenWithoutAnimation() {
    isAnswered = false;
    ShowCanvas(true);
    if (panel) panel->color = panel->color.WithAlpha(0.7f);
    if (popUpBox) popUpBox->localScale = {1, 1, 0};
    isOpen = true;
}

void PopUp::OpenRevivePopUp(Callback onSubmit, Callback onCancel) {
    if (popUpBox) popUpBox->SetActive(false);
    ShowCanvas(true);
    if (revivePopUp) revivePopUp->SetActive(true);
    isSubmitClicked = std::move(onSubmit);
    isCancelClicked = std::move(onCancel);
    isAnswered = false;
    isOpen = true;
}

void PopUp::Submit() {
    if (isAnswered) return;
    isAnswered = true;
    PlayButton();
    if (cancelAnimation) {
        // Called through a copy: a callback that opens the next dialog replaces the stored
        // one while it runs, and its captures must outlive the call.
        if (Callback onSubmit = isSubmitClicked) onSubmit(true);
        Close(nullptr);
    } else {
        Close(isSubmitClicked);
    }
}

void PopUp::Cancel() {
    if (isAnswered) return;
    isAnswered = true;
    PlayButton();
    Close(isCancelClicked);
}

void PopUp::Close(Callback isClicked) {
    isAnswered = true;
    if (!revivePopUp || !revivePopUp->activeSelf()) {
        StartRoutine(StartToClose(std::move(isClicked)));
        return;
    }
    revivePopUp->SetActive(false);
    ShowCanvas(false);
    isOpen = false;
    if (isClicked) isClicked(true);
}

void PopUp::FadePanel(float alpha) {
    if (!panel) return;
    if (alpha == 1.f) panel->color = panel->color.WithAlpha(0);
    StartRoutine(Actions::FadeTo(panel.get(), alpha, 0.2f));
}

qv::Routine PopUp::StartToOpen() {
    isAnswered = false;
    ShowCanvas(true);
    if (panel) StartRoutine(Actions::FadeTo(panel.get(), 0.7f, 0.2f));
    if (popUpBox) {
        popUpBox->localScale = {0, 0, 0};
        co_await StartRoutine(Actions::ZoomTo(popUpBox.get(), {1.1f, 1.1f, 0}, 0.2f));
        if (popUpBox) StartRoutine(Actions::ZoomTo(popUpBox.get(), {1, 1, 0}, 0.2f));
    }
    isOpen = true;
}

qv::Routine PopUp::StartToClose(Callback isClicked) {
    if (panel) StartRoutine(Actions::FadeTo(panel.get(), 0.f, 0.2f));
    if (popUpBox) {
        co_await StartRoutine(Actions::ZoomTo(popUpBox.get(), {1.1f, 1.1f, 0}, 0.2f));
        if (popUpBox) co_await StartRoutine(Actions::ZoomTo(popUpBox.get(), {0, 0, 0}, 0.2f));
    }
    ShowCanvas(false);
    isOpen = false;
    if (isClicked) isClicked(true);
}

}  // namespace game
