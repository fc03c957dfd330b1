/*
 * Carries out button presses by passing each to the first component of the needed type in the
 * scene, or to a program-wide service. Most handlers click and make one request. The reward
 * handlers do more: they pay coins into the wallet or unlock an item, then open the incentive
 * popup to tell the player. A video's reward arrives long after the press, so its callback carries
 * all it needs and never returns to the button.
 */
#include "pages/ui_button.h"

#include "core/constants.h"
#include "dialogs/incentive_popup.h"
#include "economy/purchase_manager.h"
#include "economy/store_manager.h"
#include "engine/core/program.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "match/game_manager.h"
#include "pages/incentive_service.h"
#include "pages/navigation.h"
#include "pages/page_manager.h"
#include "pages/screens.h"
#include "services/ad_service.h"
#include "services/analytics_service.h"
#include "services/settings.h"
#include "services/social_service.h"
#include "sound/sound_manager.h"

namespace game {

namespace {
void Report(const char* name) { AnalyticsService::ReportToFacebook(name); }

// The fallback is static, so the returned reference stays valid without a manager. With one, it
// points into that manager and lasts only as long, so callers should read the value at once rather
// than keep the reference.
const PurchaseDef& Economy(const qv::World& w) {
    static const PurchaseDef kDefaults;
    const PurchaseManager* pm = w.First<PurchaseManager>();
    return pm ? pm->def : kDefaults;
}
}  // namespace

void UIButton::Click() const { PlaySceneSound(*this, &SoundManager::button); }

void UIButton::Play() {
    if (GameManager* gm = world().First<GameManager>()) gm->RequestPlay();
}

void UIButton::Replay() {
    Click();
    if (GameManager* gm = world().First<GameManager>()) gm->DoReplay();
}

void UIButton::Home() {
    Click();
    if (Navigation* nav = world().First<Navigation>()) nav->LoadScene(0, true);
}

void UIButton::Back() {
    Click();
    if (Navigation* nav = world().First<Navigation>()) nav->Back();
}

void UIButton::Settings() {
    if (UIMenu* menu = world().First<UIMenu>()) menu->ToggleSettingsButton();
    Click();
}

void UIButton::ToggleSound() {
    // The click is heard only when the sound comes on.
    if (SoundManager* sm = world().First<SoundManager>()) sm->ToggleSound([this](bool) { Click(); });
}

void UIButton::Purchase() {
    // The game manager hears of the store before the page is shown, so OpenStore comes ahead of
    // the StorePageShown call that a new store page makes on being created.
    if (GameManager* gm = world().First<GameManager>()) gm->OpenStore();
    Click();
    if (PageManager* pages = world().First<PageManager>()) pages->Show(pages->purchasePrefab, true, true);
}

void UIButton::PurchasePopUp() {
    if (IncentivePopUp* p = world().First<IncentivePopUp>()) p->OpenCoinPopUp();
}

void UIButton::WatchAd() {
    Click();
    UIGameOver* gameOver = world().First<UIGameOver>();
    // The offer is hidden at the press, before the video starts, so it cannot be taken twice.
    if (gameOver && gameOver->watchAd) gameOver->watchAd->SetActive(false);
    if (AdService* ads = world().First<AdService>()) {
        // Holds nothing of the page that asked: the scene may have been rebuilt by the time
        // the reward comes, and the coins go straight into the run's wallet.
        qv::Ref<Wallet> wallet(world().First<Wallet>());
        // Copied as a number now, because the manager that holds the amount may be gone when the
        // video ends.
        const int coins = Economy(world()).coinVideoCoins;
        ads->ShowVideoAd([wallet, coins](bool isRewarded) {
            // ShownVideo clears its callback before calling it, so this runs at most once per
            // video: with true when the reward is earned, or with false if the video closes first.
            // The later close of a rewarded video therefore pays nothing more.
            if (!isRewarded || !wallet) return;
            wallet->GiveProduct(keys::kCoins, coins);
            // The popup is looked up through the wallet's world, since the button and its scene
            // may no longer exist.
            if (IncentivePopUp* p = wallet->world().First<IncentivePopUp>())
                p->Open(REWARD_TEXT, REWARD_BUTTON, false, [](bool) {});
        });
    }
    // Reports the press itself, whether or not a reward follows. The presence of a game-over page
    // tells the two places of the offer apart.
    Report(gameOver ? AnalyticsService::COIN_VIDEO_TAKEN_FROM_GAMEOVER
                    : AnalyticsService::COIN_VIDEO_OFFERED_FROM_PURCHASE_PAGE);
}

void UIButton::FreeGift() {
    Report(AnalyticsService::FREE_GIFT_TAKEN);
    if (Wallet* wallet = world().First<Wallet>()) wallet->GiveProduct(keys::kCoins, Economy(world()).freeGiftCoins);
    // The coins are already in the wallet, so the popup only informs, and its answer is ignored.
    if (IncentivePopUp* p = world().First<IncentivePopUp>()) p->Open(REWARD_TEXT, REWARD_BUTTON, false, [](bool) {});
    IncentiveService::SaveCurrentTime(keys::kDailyOfferTime);
    IncentiveService::SetFlagToFirstTimeOffer();
    PlaySceneSound(*this, &SoundManager::unlock);
    if (UIGameOver* go = world().First<UIGameOver>())
        if (go->freeGift) go->freeGift->SetActive(false);
}

void UIButton::UnlockItem() {
    Report(AnalyticsService::CHARACTER_UNLOCK_OFFER_TAKEN);
    PurchaseManager* pm = world().First<PurchaseManager>();
    if (!pm) return;
    ItemInfo* info = pm->UnlockRandomCharacter(folders::kUnlock);
    // With nothing unlocked there is no popup and no sound; the report above has been sent all the
    // same.
    if (!info) return;
    IncentivePopUp* p = world().First<IncentivePopUp>();
    // The popup borrows the sprite from the Image on the won item's own picture object; if any
    // link is missing, it keeps the sprite it had.
    if (p && p->characterImage && info->characterImage)
        if (auto* img = info->characterImage->GetComponent<qv::Image>()) p->characterImage->sprite = img->sprite;
    // The popup is answered at some later time, so the item and the manager are held by checked
    // references. The won item is selected only then, not at the moment of unlocking.
    qv::Ref<ItemInfo> won(info);
    qv::Ref<PurchaseManager> manager(pm);
    if (p)
        p->Open("", REWARD_BUTTON, true, [won, manager](bool) {
            if (manager && won) manager->Select(won.get(), true);
        });
    if (p && p->characterImage) p->characterImage->gameObject().SetActive(true);
    PlaySceneSound(*this, &SoundManager::unlock);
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
    if (SocialService* s = world().First<SocialService>()) s->Share(true);
}

void UIButton::Rate() {
    Report(AnalyticsService::RATE_CLICKED);
    Click();
    // The link is opened by the program, not by a scene object, so this needs nothing from the
    // scene.
    qv::Program::Get().OpenURL(GameSettings::RATE_URL);
}

void UIButton::Like() {
    Report(AnalyticsService::FB_LIKE_CLICKED);
    Click();
    qv::Program::Get().OpenURL(GameSettings::FB_PAGE);
}

void UIButton::More() {
    Click();
    qv::Program::Get().OpenURL(GameSettings::MORE);
}

void UIButton::DeactivateButton(qv::GameObject* g) {
    if (g) g->SetActive(false);
}

void UIButton::DisableButton(qv::GameObject* b) {
    if (b) b->SetActive(false);
}

}  // namespace game
