#include "pages/revive.h"

#include "core/wiring.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "match/game_manager.h"
#include "pages/screens.h"
#include "services/ad_service.h"
#include "sound/sound_manager.h"

namespace game {

void UIRevive::OnCreate() {
    Required(*this, "UIRevive", reviveCounterImage, "reviveCounterImage");
    Required(*this, "UIRevive", skipButton, "skipButton");
}

void UIRevive::OnUpdate() {
    if (remaining > 0) {
        remaining -= qv::Time::deltaTime() / def.countdownSeconds;
        if (remaining < def.skipShownBelow) skipButton->SetActive(true);
        reviveCounterImage->fillAmount = remaining;
        return;
    }
    if (UIGameOver* page = world().First<UIGameOver>()) page->ShowGameOverMenu();
    SetEnabled(false);
}

void UIRevive::Revive() {
    PlaySceneSound(*this, &SoundManager::button);
    AdService* ads = world().First<AdService>();
    if (!ads) return;
    // The video may end after the scene was rebuilt: the revive goes to the game manager
    // of the scene of that moment.
    qv::World* w = &world();
    ads->ShowVideoAd([w](bool /*isRewarded*/) {
        if (GameManager* gm = w->First<GameManager>()) gm->DoRevive();
    });
}

void UIRevive::Close() {
    // Once the countdown has ended the menu is already up; a late tap on the skip button
    // must not show it (and count a rating check) a second time.
    if (!enabled()) return;
    SetEnabled(false);
    if (UIGameOver* page = world().First<UIGameOver>()) page->ShowGameOverMenu();
}

}  // namespace game
