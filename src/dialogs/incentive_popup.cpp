#include "dialogs/incentive_popup.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "services/ad_service.h"
#include "sound/sound_manager.h"
#include "util/actions.h"

namespace game {

void IncentivePopUp::OnCreate() {
    if (Instance) return;
    Instance = this;
    if (canvas) canvas->gameObject().SetActive(false);
    BindCanvasToCamera();
}

void IncentivePopUp::BindCanvasToCamera() {
    if (canvas) canvas->worldCamera = qv::Camera::main();
}

void IncentivePopUp::OnUpdate() {
    if (world().input().keyWentDown(qv::Key::Letter('c'))) OpenCoinPopUp();
}

void IncentivePopUp::Open(const std::string& detailsText, const std::string& buttonText,
                          bool isToActiveCharacterHolder, Callback isButtonClicked) {
    if (characterImage) characterImage->gameObject().SetActive(false);
    BindCanvasToCamera();
    if (SoundManager* sm = SoundManager::Instance.get()) sm->PlaySound(sm->popUp);
    isSubmitClicked = std::move(isButtonClicked);
    if (details) {
        details->text = detailsText;
        details->gameObject().SetActive(true);
    }
    if (characterHolder) characterHolder->SetActive(false);
    if (isToActiveCharacterHolder) ActiveCharacterHolder();
    if (!buttonText.empty() && buttonTextValue) buttonTextValue->text = buttonText;
    StartRoutine(OpenRoutine(false));
}

void IncentivePopUp::ActiveCharacterHolder() {
    if (characterHolder) characterHolder->SetActive(true);
    if (details) details->gameObject().SetActive(false);
}

void IncentivePopUp::OpenCoinPopUp() {
    BindCanvasToCamera();
    StartRoutine(OpenRoutine(true));
}

void IncentivePopUp::ButtonAction() {
    if (!isAnswered) StartToClose(isSubmitClicked, false);
}

void IncentivePopUp::Cancel(bool isCoinPopUp) {
    if (!isAnswered) StartToClose(isSubmitClicked, isCoinPopUp);
}

void IncentivePopUp::Close(Callback isClicked) { StartToClose(std::move(isClicked), false); }

void IncentivePopUp::StartToClose(Callback isClicked, bool isCoinPopUp) {
    isAnswered = true;
    StartRoutine(CloseRoutine(std::move(isClicked), isCoinPopUp));
}

void IncentivePopUp::OpenWithoutAnimation() {
    isAnswered = false;
    if (canvas) canvas->gameObject().SetActive(true);
    if (panel) panel->color = panel->color.WithAlpha(0.7f);
    if (popUpBox) popUpBox->localScale = {1, 1, 0};
    isOpen = true;
}

void IncentivePopUp::FadePanel(float alpha) {
    if (!panel) return;
    if (alpha == 1.f) panel->color = panel->color.WithAlpha(0);
    StartRoutine(Actions::FadeTo(panel.get(), alpha, 0.2f));
}

qv::Routine IncentivePopUp::OpenRoutine(bool isCoinPopUp) {
    isAnswered = false;
    if (canvas) canvas->gameObject().SetActive(true);
    if (panel) StartRoutine(Actions::FadeTo(panel.get(), 0.7f, 0.2f));
    if (popUpBox) popUpBox->localScale = {0, 0, 0};
    if (coinPopUpBox) coinPopUpBox->localScale = {0, 0, 0};
    qv::GameObject* box = nullptr;
    if (isCoinPopUp) {
        if (popUpBox) popUpBox->SetActive(false);
        if (coinPopUpBox) coinPopUpBox->SetActive(true);
        if (watchAd) watchAd->SetActive(AdService::IsVideoAvailable());
        box = coinPopUpBox.get();
    } else {
        if (popUpBox) popUpBox->SetActive(true);
        if (coinPopUpBox) coinPopUpBox->SetActive(false);
        box = popUpBox.get();
    }
    qv::Ref<qv::GameObject> boxRef(box);
    if (box) co_await StartRoutine(Actions::ZoomTo(box, {1.1f, 1.1f, 0}, 0.2f));
    if (boxRef) StartRoutine(Actions::ZoomTo(boxRef.get(), {1, 1, 1}, 0.2f));
    isOpen = true;
}

qv::Routine IncentivePopUp::CloseRoutine(Callback isClicked, bool isCoinPopUp) {
    if (panel) StartRoutine(Actions::FadeTo(panel.get(), 0.f, 0.2f));
    qv::Ref<qv::GameObject> box = isCoinPopUp ? coinPopUpBox : popUpBox;
    if (box) co_await StartRoutine(Actions::ZoomTo(box.get(), {1.1f, 1.1f, 0}, 0.2f));
    if (box) co_await StartRoutine(Actions::ZoomTo(box.get(), {0, 0, 0}, 0.2f));
    if (canvas) canvas->gameObject().SetActive(false);
    isOpen = false;
    if (isClicked) isClicked(true);
    if (showedCharacter) {
        qv::Destroy(showedCharacter.get());
        showedCharacter.reset();
    }
}

}  // namespace game
