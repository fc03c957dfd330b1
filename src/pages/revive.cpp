#include "pages/revive.h"

#include "match/game_manager.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "services/ad_service.h"
#include "sound/sound_manager.h"
#include "pages/screens.h"

namespace game {

void UIRevive::OnUpdate() {
    if (deltaTime > 0) {
        deltaTime -= qv::Time::deltaTime() / COUNTDOWN_SECONDS;
        if (deltaTime < SKIP_THRESHOLD && skipButton) skipButton->SetActive(true);
        if (reviveCounterImage) reviveCounterImage->fillAmount = deltaTime;
        return;
    }
    if (UIGameOver* page = UIGameOver::Instance.get()) page->ShowGameOverMenu();
    SetEnabled(false);
}

void UIRevive::Revive() {
    if (SoundManager* sm = SoundManager::Instance.get()) sm->PlaySound(sm->button);
    AdService* ads = AdService::Instance.get();
    if (!ads) return;
    // A video closed before its end revives too: the offer was the video, not its end.
    ads->ShowVideoAd([](bool /*isRewarded*/) {
        if (GameManager* gm = GameManager::Instance.get()) gm->DoRevive();
    });
}

void UIRevive::Close() {
    // Once the countdown has ended the menu is already up; a late tap on the skip button
    // must not show it (and count a rating check) a second time.
    if (!enabled()) return;
    SetEnabled(false);
    if (UIGameOver* page = UIGameOver::Instance.get()) page->ShowGameOverMenu();
}

}  // namespace game
