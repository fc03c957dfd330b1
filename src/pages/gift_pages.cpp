#include "pages/gift_pages.h"

#include <string>

#include "core/constants.h"
#include "dialogs/incentive_popup.h"
#include "economy/store_manager.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/animator.h"
#include "engine/ui/graphic.h"
#include "hud/effects.h"
#include "hud/hud.h"
#include "pages/incentive_service.h"
#include "sound/sound_manager.h"
#include "util/actions.h"

namespace game {

namespace {
constexpr const char* kOpenTrigger = "triggerToOpen";
constexpr double kOpeningSeconds = 1.0;  // the box's opening animation

// A zoom of a flat element: its depth scale goes to 0, as the page's moves are given.
// UI elements take the pointer and keep their place under a zero depth scale.
constexpr qv::Vec3 kFlat(float x, float y) { return {x, y, 0}; }

void SetShown(const qv::Ref<qv::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

// The coin counter over the pitch, when the scene has one.
void ShowCoinCounter(const qv::Component& page, bool on) {
    if (UIGamePlayCurrency* counter = page.world().First<UIGamePlayCurrency>()) counter->gameObject().SetActive(on);
}
}  // namespace

// ---- UIFreeGift ---------------------------------------------------------------------------

void UIFreeGift::OnEnable() {
    isToClose = true;
    isOpened = false;
    StartRoutine(Arrival());
    ShowCoinCounter(*this, false);
}

void UIFreeGift::OnDisable() { ShowCoinCounter(*this, true); }

qv::Routine UIFreeGift::Arrival() {
    SetShown(UIGiftBox, true);
    if (UIGiftValue) UIGiftValue->gameObject().SetActive(false);
    if (qv::GameObject* holder = UIGiftBoxHolder.get()) {
        holder->localPosition = {0, 530, 0};
        // The page comes with the gift's reward dialog over it: the box drops in once that
        // has gone, so the player sees it arrive.
        while (const IncentivePopUp* dialog = world().First<IncentivePopUp>()) {
            if (!dialog->isShown()) break;
            co_await qv::NextFrame{};
        }
        StartRoutine(Actions::Move(holder, {0, 0, 0}, 0.2f));
        co_await qv::WaitSeconds{0.17};
        co_await StartRoutine(Actions::ZoomTo(holder, kFlat(1, 0.75f), 0.1f));  // squash on landing
        co_await StartRoutine(Actions::ZoomTo(holder, kFlat(1, 1), 0.1f));
    }
}

void UIFreeGift::OpenGiftBox() {
    // One gift per showing: a tap during the opening, or after it, pays nothing more.
    if (!isToClose || isOpened) return;
    isOpened = true;
    PlaySceneSound(*this, &SoundManager::giftTap);
    StartRoutine(Opening());
}

qv::Routine UIFreeGift::Opening() {
    // The gift counts as taken before the coins arrive.
    IncentiveService::SaveCurrentTime(keys::kDailyOfferTime);
    IncentiveService::SetFlagToFirstTimeOffer();
    isToClose = false;
    SetShown(tutorial, false);
    SetShown(backButton, false);
    if (UIGiftBoxAnimator) UIGiftBoxAnimator->SetTrigger(kOpenTrigger);
    co_await qv::WaitSeconds{kOpeningSeconds};

    PlaySceneSound(*this, &SoundManager::celebrate);
    SetShown(UIGiftBox, false);
    const std::vector<int>& values = def.values;
    int amount = values.empty() ? 0 : values[size_t(qv::Random::Range(0, int(values.size())))];
    if (Wallet* wallet = world().First<Wallet>()) wallet->GiveProduct(keys::kCoins, amount);
    if (UIGiftValue) {
        UIGiftValue->text = std::to_string(amount);
        UIGiftValue->gameObject().SetActive(true);
    }
    if (coinParticleSystem) coinParticleSystem->Play();
    SetShown(backButton, true);
    isToClose = true;
}

void UIFreeGift::Back() {
    if (isToClose) PlaySceneSound(*this, &SoundManager::button);
}

// ---- UICharacterGift ----------------------------------------------------------------------

void UICharacterGift::OnEnable() {
    isToClose = true;
    SetShown(prize, false);
    StartRoutine(Arrival());
    ShowCoinCounter(*this, false);
}

qv::Routine UICharacterGift::Arrival() {
    SetShown(UIGiftBox, true);
    if (qv::GameObject* car = UICar.get()) {
        StartRoutine(Actions::Move(car, {0, 0, 0}, 0.2f));
        co_await qv::WaitSeconds{0.17};
        co_await StartRoutine(Actions::ZoomTo(car, kFlat(0.9f, 1), 0.1f));
        co_await StartRoutine(Actions::ZoomTo(car, kFlat(1, 1), 0.1f));
    }
}

void UICharacterGift::OpenGiftBox() {
    if (!isToClose) return;
    isToClose = false;
    PlaySceneSound(*this, &SoundManager::giftTap);
    StartRoutine(Opening());
}

qv::Routine UICharacterGift::Opening() {
    SetShown(UIBackButton, false);
    SetShown(UIUseCoinButton, false);
    // The box leaves its place beside the showcase for the page itself, where it stays
    // on screen while the showcase slides away.
    if (UIGiftBox) UIGiftBox->SetParent(&gameObject(), true);
    if (UICar) co_await StartRoutine(Actions::Move(UICar.get(), {20, 0, 0}, 0.2f));

    if (UIGiftBox) StartRoutine(Actions::Move(UIGiftBox.get(), {0, 0, 0}, 0.2f));
    if (UIGiftBoxHolder) StartRoutine(Actions::ZoomTo(UIGiftBoxHolder.get(), kFlat(1.5f, 1.5f), 0.2f));
    if (UICar) co_await StartRoutine(Actions::Move(UICar.get(), {-850, 0, 0}, 0.2f));

    if (UIGiftBoxAnimator) UIGiftBoxAnimator->SetTrigger(kOpenTrigger);
    co_await qv::WaitSeconds{kOpeningSeconds};

    PlaySceneSound(*this, &SoundManager::celebrate);
    if (particle) particle->Play();
    SetShown(UIGiftBox, false);
    if (qv::GameObject* p = prize.get()) {
        p->localScale = kFlat(0.5f, 0.5f);
        p->SetActive(true);
        StartRoutine(Actions::ZoomTo(p, kFlat(1, 1), 0.15f));
    }
    SetShown(UIBackButton, true);
    isToClose = true;
}

void UICharacterGift::Back() {
    if (!isToClose) return;
    PlaySceneSound(*this, &SoundManager::button);
    ShowCoinCounter(*this, true);
}

}  // namespace game
