/*
 * Shows the reward box or the coin box over one shared canvas and backdrop. Open and OpenCoinPopUp
 * start OpenRoutine, which picks the box and clears isAnswered; the button handlers and Close go
 * through StartToClose, which sets isAnswered and starts CloseRoutine. isAnswered therefore blocks
 * presses during the closing animation, while isOpen stays true until that animation ends.
 */
#include "dialogs/incentive_popup.h"

#include "core/wiring.h"
#include "engine/core/program.h"
#include "engine/core/world.h"
#include "engine/storage/settings.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "services/ad_service.h"
#include "sound/sound_manager.h"
#include "util/actions.h"

namespace game {

void IncentivePopUp::OnCreate() {
    const char* const kClass = "IncentivePopUp";
    Required(*this, kClass, canvas, "canvas");
    Required(*this, kClass, panel, "panel");
    Required(*this, kClass, popUpBox, "popUpBox");
    Required(*this, kClass, coinPopUpBox, "coinPopUpBox");
    Required(*this, kClass, buttonTextValue, "buttonTextValue");
    Required(*this, kClass, characterHolder, "characterHolder");
    Required(*this, kClass, watchAd, "watchAd");
    Required(*this, kClass, details, "details");
    Required(*this, kClass, characterImage, "characterImage");
    // The checks above throw on a missing reference, so the other methods use these fields without
    // null tests.
    canvas->gameObject().SetActive(false);
    BindCanvasToCamera();
}

// Repeated by Open and OpenCoinPopUp, so a box uses whichever camera is main at that moment.
void IncentivePopUp::BindCanvasToCamera() { canvas->worldCamera = qv::Camera::main(); }

// Turns true at the start of an animated opening, unlike isOpen, which OpenRoutine sets after the
// first zoom.
bool IncentivePopUp::isShown() const { return canvas && canvas->gameObject().activeInHierarchy(); }

void IncentivePopUp::OnUpdate() {
    if (world().input().keyWentDown(qv::Key::Letter('c'))) OpenCoinPopUp();
}

void IncentivePopUp::Open(const std::string& detailsText, const std::string& buttonText, bool showCharacter,
                          Callback onButton) {
    // The reward this dialog announces is on disk before the player can see it.
    qv::Program::Get().settings().Flush();
    characterImage->gameObject().SetActive(false);
    BindCanvasToCamera();
    PlaySceneSound(*this, &SoundManager::popUp);
    onButton_ = std::move(onButton);
    details->text = detailsText;
    details->gameObject().SetActive(true);
    // Text is the default and ShowCharacterHolder swaps it for the holder, so one of the two is
    // active whatever the last opening left behind.
    characterHolder->SetActive(false);
    if (showCharacter) ShowCharacterHolder();
    if (!buttonText.empty()) buttonTextValue->text = buttonText;
    StartRoutine(OpenRoutine(false));
}

void IncentivePopUp::ShowCharacterHolder() {
    characterHolder->SetActive(true);
    details->gameObject().SetActive(false);
}

void IncentivePopUp::OpenCoinPopUp(bool coinsMissing) {
    // Set on each opening, so a note from an earlier one is cleared.
    if (notEnoughCoins) notEnoughCoins->SetActive(coinsMissing);
    BindCanvasToCamera();
    StartRoutine(OpenRoutine(true));
}

void IncentivePopUp::ButtonAction() {
    if (isAnswered) return;
    PlaySceneSound(*this, &SoundManager::rewardOk);
    // Passes a copy, so a later Open can replace onButton_ while the closing routine still holds
    // its own.
    StartToClose(onButton_, false);
}

void IncentivePopUp::Cancel(bool isCoinPopUp) {
    if (isAnswered) return;
    PlaySceneSound(*this, &SoundManager::dialogClose);
    StartToClose(onButton_, isCoinPopUp);
}

void IncentivePopUp::Close(Callback onClosed) { StartToClose(std::move(onClosed), false); }

void IncentivePopUp::StartToClose(Callback onClosed, bool isCoinPopUp) {
    // Set before the routine starts, so a second press finds it. The flag is not tested here:
    // callers that want a single answer check it first, as ButtonAction and Cancel do.
    isAnswered = true;
    StartRoutine(CloseRoutine(std::move(onClosed), isCoinPopUp));
}

void IncentivePopUp::OpenWithoutAnimation() {
    isAnswered = false;
    canvas->gameObject().SetActive(true);
    panel->color = panel->color.WithAlpha(0.7f);
    popUpBox->localScale = {1, 1, 0};
    isOpen = true;
}

void IncentivePopUp::FadePanel(float alpha) {
    if (alpha == 1.f) panel->color = panel->color.WithAlpha(0);
    StartRoutine(Actions::FadeTo(panel.get(), alpha, 0.2f));
}

qv::Routine IncentivePopUp::OpenRoutine(bool isCoinPopUp) {
    isAnswered = false;
    canvas->gameObject().SetActive(true);
    StartRoutine(Actions::FadeTo(panel.get(), 0.7f, 0.2f));
    // Zeroed before a box is activated, or it could appear at its old size.
    popUpBox->localScale = {0, 0, 0};
    coinPopUpBox->localScale = {0, 0, 0};
    qv::GameObject* box = nullptr;
    if (isCoinPopUp) {
        popUpBox->SetActive(false);
        coinPopUpBox->SetActive(true);
        // Checked once per opening; the button does not follow later changes in availability.
        watchAd->SetActive(AdService::IsVideoAvailable(world()));
        box = coinPopUpBox.get();
    } else {
        popUpBox->SetActive(true);
        coinPopUpBox->SetActive(false);
        box = popUpBox.get();
    }
    // Overshoots to 1.1 and then settles at 1. The second zoom is not awaited, so isOpen turns
    // true while it is still running.
    co_await StartRoutine(Actions::ZoomTo(box, {1.1f, 1.1f, 0}, 0.2f));
    StartRoutine(Actions::ZoomTo(box, {1, 1, 1}, 0.2f));
    isOpen = true;
}

qv::Routine IncentivePopUp::CloseRoutine(Callback onClosed, bool isCoinPopUp) {
    StartRoutine(Actions::FadeTo(panel.get(), 0.f, 0.2f));
    qv::GameObject* box = isCoinPopUp ? coinPopUpBox.get() : popUpBox.get();
    co_await StartRoutine(Actions::ZoomTo(box, {1.1f, 1.1f, 0}, 0.2f));
    co_await StartRoutine(Actions::ZoomTo(box, {0, 0, 0}, 0.2f));
    canvas->gameObject().SetActive(false);
    isOpen = false;
    // Runs after the canvas is hidden and isOpen is false, so neither step undoes a dialog opened
    // from the callback.
    if (onClosed) onClosed(true);
    if (showedCharacter) {
        qv::Destroy(showedCharacter.get());
        showedCharacter.reset();
    }
}

}  // namespace game
