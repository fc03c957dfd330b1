// The one scene of the game, assembled from the parts each area of content builds.
//
// Roots, in creation order (the order in which their components' hooks run):
//   "GameManager"     the match's state machine beside the sound manager, the store, the
//                     offers and the services
//   "Player", "CameraRig", the pitch, controllers and pools (content/gameplay)
//   "Canvas"          the main canvas: the page manager, the HUD, the menu page, the
//                     gift pages and the loading panel of page switches
//   "PopUp", "IncentivePopUp"  the dialogs (content/dialogs)
//   "Navigation"      the scene-reload panel and the back key; survives scene loads
//   "NativeActivity"  the permission plugin's answer target; survives scene loads
//   "Run"             what lasts for the run of the program: the match state, the wallet,
//                     the video on screen, the rating prompt; built once, survives loads
// Components find each other through the world (World::First); what the Navigation and
// NativeActivity roots build again at every load removes itself (the first copy stays).
#include "content/scene.h"

#include "content/dialogs.h"
#include "content/gameplay.h"
#include "content/pages.h"
#include "content/rewards.h"
#include "content/sounds.h"
#include "content/store.h"
#include "content/tuning.h"
#include "content/ui_kit.h"
#include "economy/purchase_manager.h"
#include "economy/store_manager.h"
#include "engine/core/program.h"
#include "hud/hud.h"
#include "match/game_manager.h"
#include "match/match_state.h"
#include "pages/incentive_service.h"
#include "pages/navigation.h"
#include "pages/page_manager.h"
#include "pages/rate_service.h"
#include "services/ad_service.h"
#include "services/analytics_service.h"
#include "services/settings.h"
#include "services/social_service.h"
#include "sound/sound_manager.h"

namespace content {

namespace {

void BuildManagers(qv::World& w) {
    qv::GameObject* root = w.CreateObject("GameManager");
    root->AddComponent<game::GameManager>();
    WireSoundManager(root->AddComponent<game::SoundManager>());
    root->AddComponent<game::AnalyticsService>();
    auto& ads = root->AddComponent<game::AdService>();
    ads.def = Tuned().ads;
    ads.AndroidRewardedID = game::GameSettings::ANDROID_REWARDED_ID;
    ConfigureStoreManager(root->AddComponent<game::StoreManager>());
    root->AddComponent<game::PurchaseManager>().def = Tuned().economy;
    root->AddComponent<game::IncentiveService>().def = Tuned().offers;
    root->AddComponent<game::SocialService>().ask = AskInMessageBox;
}

// What lasts for the run: made by the first build, kept by every load, gone with a relaunch.
void BuildRun(qv::World& w) {
    if (w.First<game::MatchState>()) return;
    qv::GameObject* run = w.CreateObject("Run");
    run->AddComponent<game::MatchState>();
    run->AddComponent<game::Wallet>();
    run->AddComponent<game::ShownVideo>();
    run->AddComponent<game::RateService>().def = Tuned().rating;
    run->DontDestroyOnLoad();
}

void BuildMainCanvas(qv::World& w) {
    qv::GameObject* canvas = ui::MakeCanvas(w, "Canvas", 0);
    auto& pages = canvas->AddComponent<game::PageManager>();
    pages.UICanvas = canvas->GetComponent<qv::Canvas>();
    pages.menuPrefab = MenuPageTemplate();
    pages.gamePlayPrefab = GamePlayPageTemplate();
    pages.gameOverPrefab = GameOverPageTemplate();
    pages.purchasePrefab = StorePageTemplate();

    // The scene already contains the menu page.
    qv::GameObject* menu = w.Instantiate(*pages.menuPrefab, canvas);
    pages.currentActivePage = menu;

    BuildHud(*canvas);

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
    BuildMainCanvas(w);
    BuildDialogs(w);
    BuildNavigation(w);
    qv::GameObject* native = w.CreateObject("NativeActivity");
    native->AddComponent<game::NativeActivity>();
    BuildRun(w);
}

}  // namespace content
