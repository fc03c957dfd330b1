#include "pages/ui_button.h"

#include "core/constants.h"
#include "match/game_manager.h"
#include "match/global_data.h"
#include "pages/navigation.h"
#include "pages/page_manager.h"
#include "engine/core/program.h"
#include "engine/ui/ui.h"
#include "pages/incentive_service.h"
#include "services/ad_service.h"
#include "services/analytics_service.h"
#include "services/social_service.h"
#include "sound/sound_manager.h"
#include "economy/purchase_manager.h"
#include "economy/store_manager.h"
#include "pages/store_page.h"
#include "dialogs/incentive_popup.h"
#include "pages/screens.h"

namespace game {

namespace {
void Click() {
    if (SoundManager* sm = SoundManager::Instance.get()) sm->PlaySound(sm->button);
}
void PlayUnlock() {
    if (SoundManager* sm = SoundManager::Instance.get()) sm->PlaySound(sm->unlock);
}
void Report(const char* name) { AnalyticsService::ReportToFacebook(name); }
}  // namespace

void UIButton::Play() {
    if (GlobalData::isInGamePlay || GlobalData::isGameOver || UIPurchase::Instance) return;
    if (GameManager* gm = GameManager::Instance.get()) gm->DoPlay(false);
}

void UIButton::Replay() {
    Click();
    if (GameManager* gm = GameManager::Instance.get()) gm->DoReplay();
}

void UIButton::Home() {
    Click();
    if (Navigation* nav = Navigation::Instance.get()) nav->LoadScene(0, true);
}

void UIButton::Back() {
    Click();
    if (Navigation* nav = Navigation::Instance.get()) nav->Back();
}

void UIButton::Settings() {
    if (UIMenu* menu = UIMenu::Instance.get()) menu->ToggleSettingsButton();
    Click();
}

void UIButton::ToggleSound() {
    if (SoundManager* sm = SoundManager::Instance.get())
        sm->ToggleSound([](bool on) {
            Click();
            UISound::UpdateSoundIcon(on);
        });
}

void UIButton::Purchase() {
    GlobalData::isInPurchasePage = true;
    Click();
    if (UI* ui = UI::Instance.get()) ui->Show(ui->purchasePrefab, true, true);
}

void UIButton::PurchasePopUp() {
    if (IncentivePopUp* p = IncentivePopUp::Instance.get()) p->OpenCoinPopUp();
}

void UIButton::WatchAd() {
    Click();
    bool onGameOver = bool(UIGameOver::Instance);
    if (UIGameOver* go = UIGameOver::Instance.get())
        if (go->watchAd) go->watchAd->SetActive(false);
    if (AdService* ads = AdService::Instance.get())
        ads->ShowVideoAd([](bool isRewarded) {
            // Holds nothing of the page that asked: the scene may have been rebuilt by the
            // time the reward comes, and the coins go straight into the wallet.
            if (!isRewarded) return;
            StoreManager::GiveProduct("VIRTUAL_CURRENCY", COIN_VIDEO_COINS);
            if (IncentivePopUp* p = IncentivePopUp::Instance.get())
                p->Open(REWARD_TEXT, REWARD_BUTTON, false, [](bool) {});
        });
    Report(onGameOver ? AnalyticsService::COIN_VIDEO_TAKEN_FROM_GAMEOVER
                      : AnalyticsService::COIN_VIDEO_OFFERED_FROM_PURCHASE_PAGE);
}

void UIButton::FreeGift() {
    Report(AnalyticsService::FREE_GIFT_TAKEN);
    StoreManager::GiveProduct("VIRTUAL_CURRENCY", FREE_GIFT_COINS);
    if (IncentivePopUp* p = IncentivePopUp::Instance.get()) p->Open(REWARD_TEXT, REWARD_BUTTON, false, [](bool) {});
    IncentiveService::SaveCurrentTime(IncentiveService::DAILY_OFFER_TIME);
    IncentiveService::SetFlagToFirstTimeOffer();
    PlayUnlock();
    if (UIGameOver* go = UIGameOver::Instance.get())
        if (go->freeGift) go->freeGift->SetActive(false);
}

void UIButton::UnlockItem(bool /*isBall*/) {
    Report(AnalyticsService::CHARACTER_UNLOCK_OFFER_TAKEN);
    PurchaseManager* pm = PurchaseManager::Instance.get();
    if (!pm) return;
    ItemInfo* info = pm->UnlockRandomCharacter(CONSTANT::KNIFE_PATH);
    if (!info) return;
    IncentivePopUp* p = IncentivePopUp::Instance.get();
    if (p && p->characterImage && info->characterImage)
        if (auto* img = info->characterImage->GetComponent<qv::Image>()) p->characterImage->sprite = img->sprite;
    qv::Ref<ItemInfo> won(info);
    if (p)
        p->Open("", REWARD_BUTTON, true, [won](bool) {
            if (PurchaseManager* m = PurchaseManager::Instance.get())
                if (won) m->Select(won.get(), true);
        });
    if (p && p->characterImage) p->characterImage->gameObject().SetActive(true);
    PlayUnlock();
}

void UIButton::OpenFreeGiftPanel() { Click(); }
void UIButton::OpenCharacterGiftPanel() { Click(); }

void UIButton::Leaderboard() {
    Click();
    SocialService::ShowLeaderBoard();
}

void UIButton::Achievements() {
    Click();
    SocialService::ShowAchievement();
}

void UIButton::Share() {
    Report(AnalyticsService::SHARE_BUTTON_CLICKED);
    Click();
    if (SocialService* s = SocialService::Instance.get()) s->Share(true);
}

void UIButton::Rate() {
    Report(AnalyticsService::RATE_CLICKED);
    Click();
    qv::Program::Get().OpenURL(CONSTANT::RATE_URL);
}

void UIButton::Like() {
    Report(AnalyticsService::FB_LIKE_CLICKED);
    Click();
    qv::Program::Get().OpenURL(CONSTANT::FB_PAGE);
}

void UIButton::More() {
    Click();
    qv::Program::Get().OpenURL(CONSTANT::MORE);
}

void UIButton::DeactiveButton(qv::GameObject* g) {
    if (g) g->SetActive(false);
}

void UIButton::DisableButton(qv::GameObject* b) {
    if (b) b->SetActive(false);
}

}  // namespace game
