#include "engine/sdk/overlay.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/sdk/ads.h"

namespace qv::sdk::detail {
namespace {

// Counts the video down in game time and ends it when the countdown runs out.
class AdVideoScreen final : public Component {
public:
    double left = ads::kVideoSeconds;
    Ref<GameObject> countdownText;

    void OnUpdate() override {
        if (left <= 0) return;
        left -= Time::deltaTimeD();
        if (left <= 1e-9) {
            left = 0;
            if (auto ad = ads::ShowingAd()) ad->EndVideo(ads::EndModeEarnsReward());
        }
    }
};

struct Screens {
    Ref<GameObject> ad;
    Ref<GameObject> games;
};
Screens& Sc() {
    static Screens s;
    return s;
}

GameObject* MakeRoot(const char* name) {
    GameObject* root = World::Current().CreateObject(name);
    root->DontDestroyOnLoad();
    return root;
}

}  // namespace

void OpenAdScreen() {
    CloseAdScreen();
    GameObject* root = MakeRoot("AdOverlay");
    World& w = root->world();
    w.CreateObject("AdPanel", root);
    w.CreateObject("AdVideoLabel", root);
    GameObject* countdown = w.CreateObject("AdCountdown", root);
    w.CreateObject("AdCloseButton", root);
    auto& screen = root->AddComponent<AdVideoScreen>();
    screen.countdownText = countdown;
    Sc().ad = root;
}

void CloseAdScreen() {
    if (GameObject* root = Sc().ad.get()) {
        root->SetActive(false);
        root->world().Destroy(root);
    }
    Sc().ad.reset();
}

double AdCountdownLeft() {
    GameObject* root = Sc().ad.get();
    if (!root) return 0;
    auto* screen = root->GetComponent<AdVideoScreen>();
    return screen ? screen->left : 0;
}

void AdCloseTapped() {
    auto ad = ads::ShowingAd();
    if (!ad) return;
    ad->EndVideo(AdCountdownLeft() <= 0);
}

void OpenGamesScreen(const std::string& title, const std::vector<std::string>& rows) {
    CloseGamesScreen();
    GameObject* root = MakeRoot("GamesOverlay");
    World& w = root->world();
    w.CreateObject("GamesPanel", root);
    w.CreateObject(title, root);
    for (const auto& r : rows) w.CreateObject(r, root);
    w.CreateObject("GamesCloseButton", root);
    Sc().games = root;
}

void CloseGamesScreen() {
    if (GameObject* root = Sc().games.get()) {
        root->SetActive(false);
        root->world().Destroy(root);
    }
    Sc().games.reset();
}

bool GamesScreenShowing() { return bool(Sc().games); }

}  // namespace qv::sdk::detail

namespace qv::sdk::ads {
double CountdownLeft() { return detail::AdCountdownLeft(); }
}  // namespace qv::sdk::ads
