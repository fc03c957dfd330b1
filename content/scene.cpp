// The one scene of the game, assembled from the parts each area of content builds.
//
// Roots, in creation order (the order in which their components' hooks run):
//   "GameManager"     the match's state machine, the registry's siblings: sound manager,
//                     score manager (from the gameplay content), store, offers, services
//   "Player", "CameraRig", the pitch, controllers and pools (content/gameplay)
//   "Canvas"          the main canvas: the page manager, the HUD, the menu page, the
//                     gift pages and the loading panel of page switches
//   "PopUp", "IncentivePopUp"  the dialogs (content/dialogs)
//   "Navigation"      the scene-reload panel and the back key; survives scene loads
//   "NativeActivity"  the permission plugin's answer target; survives scene loads
#include "content/scene.h"

#include "content/dialogs.h"
#include "content/gameplay.h"
#include "content/pages.h"
#include "content/rewards.h"
#include "content/sounds.h"
#include "content/store.h"
#include "content/ui_kit.h"
#include "core/controller.h"
#include "core/game_manager.h"
#include "core/navigation.h"
#include "core/page_manager.h"
#include "engine/core/program.h"
#include "gameplay/player_controller.h"
#include "gameplay/score_manager.h"
#include "rewards/incentive_service.h"
#include "rewards/rate_service.h"
#include "services/ad_service.h"
#include "services/analytics_service.h"
#include "services/settings.h"
#include "services/social_service.h"
#include "sound/sound_manager.h"
#include "store/purchase_manager.h"
#include "store/store_manager.h"

namespace content {

namespace {

void BuildManagers(qv::World& w) {
    qv::GameObject* root = w.CreateObject("GameManager");
    root->AddComponent<game::GameManager>();
    WireSoundManager(root->AddComponent<game::SoundManager>());
    root->AddComponent<game::AnalyticsService>();
    auto& ads = root->AddComponent<game::AdService>();
    ads.AndroidRewardedID = game::GameSettings::ANDROID_REWARDED_ID;
    ads.iOSRewardedID = game::GameSettings::IOS_REWARDED_ID;
    ConfigureStoreManager(root->AddComponent<game::StoreManager>());
    root->AddComponent<game::PurchaseManager>();
    root->AddComponent<game::IncentiveService>();
    root->AddComponent<game::RateService>();
    root->AddComponent<game::SocialService>();
}

void BuildMainCanvas(qv::World& w, const GameplayRefs& play) {
    qv::GameObject* canvas = ui::MakeCanvas(w, "Canvas", 0);
    auto& pages = canvas->AddComponent<game::UI>();
    pages.UICanvas = canvas->GetComponent<qv::Canvas>();
    pages.menuPrefab = MenuPageTemplate();
    pages.gamePlayPrefab = GamePlayPageTemplate();
    pages.gameOverPrefab = GameOverPageTemplate();
    pages.purchasePrefab = StorePageTemplate();

    // The scene already contains the menu page.
    qv::GameObject* menu = w.Instantiate(*pages.menuPrefab, canvas);
    pages.currentActivePage = menu;

    HudRefs hud;
    BuildHud(*canvas, hud);
    if (play.scoreManager) play.scoreManager->rubyParent = hud.rubyParent;
    if (play.playerController) {
        play.playerController->lives.clear();
        for (qv::GameObject* m : hud.lifeMarkers) play.playerController->lives.emplace_back(m);
    }

    BuildGiftPages(*canvas);

    // The loading panel of page switches: the kit's loading backdrop, transparent, inactive.
    qv::Image& loading =
        ui::MakeBackdrop(*canvas, "LoadingPanel", ui::colors::kNight.WithAlpha(0), 1, ui::BackdropKind::Loading);
    pages.iLoadingPanel = &loading;
    loading.gameObject().SetActive(false);
}

void BuildNavigation(qv::World& w) {
    qv::GameObject* root = w.CreateObject("Navigation");
    root->AddComponent<game::DontDestroy>();
    auto& nav = root->AddComponent<game::Navigation>();
    qv::GameObject* canvas = ui::MakeCanvas(w, "NavigationCanvas", 100, qv::RenderMode::Overlay, root);
    nav.canvas = canvas->GetComponent<qv::Canvas>();
    nav.canvas->fitSafeArea = false;  // the panel hides the whole screen during a reload
    nav.panel = &ui::MakeBackdrop(*canvas, "NavigationPanel", ui::colors::kNight.WithAlpha(0), 1,
                                  ui::BackdropKind::Loading);
    canvas->SetActive(false);
}

}  // namespace

void BuildScene(qv::World& w) {
    BuildManagers(w);
    GameplayRefs play;
    BuildGameplay(w, play);
    BuildMainCanvas(w, play);
    BuildDialogs(w);
    BuildNavigation(w);
    qv::GameObject* native = w.CreateObject("NativeActivity");
    native->AddComponent<game::NativeActivity>();
}

}  // namespace content
