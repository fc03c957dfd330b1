#include "engine/sdk/overlay.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/sdk/ads.h"
#include "engine/ui/ui.h"

namespace qv::sdk::detail {
namespace {

// Above every canvas the game makes.
constexpr int kOverlaySortOrder = 30000;
const Vec2 kReference{540, 960};
const Color kPanel{0.04f, 0.04f, 0.06f, 0.96f};
const Color kButton{0.85f, 0.85f, 0.88f, 1};
const Color kLabel{0.95f, 0.95f, 0.95f, 1};

RectTransform& Rect(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
}

// A root object with a top-most screen canvas and a dark panel that covers the screen,
// surviving scene loads like the SDK's own screens. While it is up it holds the input:
// no key and no touch reaches the game under it (the back key included).
GameObject* MakeScreen(const char* name, const char* panelName) {
    World& w = World::Current();
    GameObject* root = w.CreateObject(name);
    root->DontDestroyOnLoad();
    w.input().Capture(*root);
    root->AddComponent<RectTransform>();
    auto& canvas = root->AddComponent<Canvas>();
    canvas.sortOrder = kOverlaySortOrder;
    canvas.referenceResolution = kReference;
    canvas.matchWidthOrHeight = 0.5f;
    GameObject* panel = w.CreateObject(panelName, root);
    Rect(*panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel->AddComponent<Image>().color = kPanel;
    return root;
}

Text& MakeText(GameObject& parent, std::string name, std::string text, float size, Vec2 anchor, Vec2 pos,
               Vec2 box) {
    GameObject* o = parent.world().CreateObject(std::move(name), &parent);
    Rect(*o, anchor, anchor, pos, box);
    auto& t = o->AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.alignment = Alignment::MiddleCenter;
    t.color = kLabel;
    t.raycastTarget = false;
    return t;
}

// A close button in the top-right corner with an "X".
Button& MakeCloseButton(GameObject& parent, const char* name) {
    GameObject* o = parent.world().CreateObject(name, &parent);
    Rect(*o, {1, 1}, {1, 1}, {-60, -60}, {80, 80});
    o->AddComponent<Image>().color = kButton;
    auto& b = o->AddComponent<Button>();
    Text& x = MakeText(*o, "Label", "X", 40, {0.5f, 0.5f}, {0, 0}, {80, 80});
    x.color = Color(0.1f, 0.1f, 0.1f, 1);
    return b;
}

// Counts the video down in game time, shows the whole seconds left, and ends the video
// when the countdown runs out.
class AdVideoScreen final : public Component {
public:
    double left = ads::kVideoSeconds;
    Ref<Text> countdown;

    void OnUpdate() override {
        if (left <= 0) return;
        left -= Time::deltaTimeD();
        if (left <= 1e-9) left = 0;
        ShowLeft();
        if (left == 0)
            if (auto ad = ads::ShowingAd()) ad->EndVideo(ads::EndModeEarnsReward());
    }
    void ShowLeft() {
        int whole = int(std::ceil(left - 1e-9));
        if (whole == shown_ || !countdown) return;
        shown_ = whole;
        countdown->text = std::to_string(whole);
    }

private:
    int shown_ = -1;
};

struct Screens {
    Ref<GameObject> ad;
    Ref<GameObject> games;
};
Screens& Sc() {
    static Screens s;
    return s;
}

void DestroyScreen(Ref<GameObject>& screen) {
    if (GameObject* root = screen.get()) {
        root->SetActive(false);  // off the screen and out of the raycast now
        root->world().input().Release(*root);
        root->world().Destroy(root);
    }
    screen.reset();
}

// The close button: ends the video, with the reward only once the countdown has run out.
void AdCloseTapped() {
    auto ad = ads::ShowingAd();
    if (ad) ad->EndVideo(AdCountdownLeft() <= 0);
}

}  // namespace

void OpenAdScreen() {
    CloseAdScreen();
    GameObject* root = MakeScreen("AdOverlay", "AdPanel");
    MakeText(*root, "AdVideoLabel", "VIDEO", 72, {0.5f, 0.5f}, {0, 60}, {400, 100});
    Text& countdown = MakeText(*root, "AdCountdown", "", 48, {0.5f, 0.5f}, {0, -60}, {200, 80});
    MakeCloseButton(*root, "AdCloseButton").AddListener([] { AdCloseTapped(); });
    auto& screen = root->AddComponent<AdVideoScreen>();
    screen.countdown = &countdown;
    screen.ShowLeft();
    Sc().ad = root;
}

void CloseAdScreen() { DestroyScreen(Sc().ad); }

double AdCountdownLeft() {
    GameObject* root = Sc().ad.get();
    if (!root) return 0;
    auto* screen = root->GetComponent<AdVideoScreen>();
    return screen ? screen->left : 0;
}

void OpenGamesScreen(const std::string& title, const std::vector<std::string>& rows) {
    CloseGamesScreen();
    GameObject* root = MakeScreen("GamesOverlay", "GamesPanel");
    MakeText(*root, "GamesTitle", title, 48, {0.5f, 1}, {0, -140}, {500, 80});
    constexpr float kRowHeight = 56;
    for (size_t i = 0; i < rows.size(); ++i)
        MakeText(*root, "GamesEntry", rows[i], 30, {0.5f, 1}, {0, -240 - kRowHeight * float(i)}, {500, kRowHeight});
    MakeCloseButton(*root, "GamesCloseButton").AddListener([] { CloseGamesScreen(); });
    Sc().games = root;
}

void CloseGamesScreen() { DestroyScreen(Sc().games); }

bool GamesScreenShowing() { return bool(Sc().games); }

}  // namespace qv::sdk::detail

namespace qv::sdk::ads {
double CountdownLeft() { return detail::AdCountdownLeft(); }
}  // namespace qv::sdk::ads
