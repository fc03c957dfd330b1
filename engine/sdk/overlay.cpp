#include "engine/sdk/overlay.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/world.h"
#include "engine/sdk/ads.h"
#include "engine/ui/ui.h"

namespace qv::sdk {
namespace {

// ---- the engine's own pictures, for what the game's style leaves unset --------------

// A white picture of `n` pixels from a shape's signed distance in pixels (negative
// inside), with a one-pixel soft edge.
TextureRef PaintShape(const char* name, int n, const std::function<float(float, float)>& distance) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->Resize(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            t->SetPixel(x, y, Color(1, 1, 1, Clamp01(0.5f - distance(float(x) + 0.5f, float(y) + 0.5f))));
    return t;
}

const SpriteRef& DefaultDisc() {
    static const SpriteRef s = MakeSprite("OverlayDisc", PaintShape("OverlayDisc", 64, [](float x, float y) {
                                              return std::hypot(x - 32, y - 32) - 31;
                                          }));
    return s;
}

const SpriteRef& DefaultPanel() {
    static const SpriteRef s = [] {
        constexpr float r = 20;
        auto sprite = MakeSprite("OverlayPanel", PaintShape("OverlayPanel", 64, [](float x, float y) {
                                     const float qx = std::fabs(x - 32) - (32 - r), qy = std::fabs(y - 32) - (32 - r);
                                     return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) +
                                            std::min(std::max(qx, qy), 0.f) - r;
                                 }));
        sprite->border = {r + 2, r + 2, r + 2, r + 2};
        return sprite;
    }();
    return s;
}

const SpriteRef& DefaultCross() {
    static const SpriteRef s = MakeSprite("OverlayCross", PaintShape("OverlayCross", 64, [](float x, float y) {
                                              // Two bars across the diagonals, 10 pixels wide.
                                              const float u = x - 32, v = y - 32;
                                              const float along = std::max(std::fabs(u), std::fabs(v));
                                              const float bar = std::min(std::fabs(u - v), std::fabs(u + v)) *
                                                                    0.7071f - 5;
                                              return std::max(bar, along - 22);
                                          }));
    return s;
}

ScreenStyle& StyleSlot() {
    static ScreenStyle style;
    return style;
}

}  // namespace

void SetScreenStyle(const ScreenStyle& style) { StyleSlot() = style; }
const ScreenStyle& CurrentScreenStyle() { return StyleSlot(); }

}  // namespace qv::sdk

namespace qv::sdk::detail {
namespace {

// Above every canvas the game makes.
constexpr int kOverlaySortOrder = 30000;
// The screens' canvas units: half the game's pages' reference, upright and sideways, so a
// screen held sideways is drawn at the size the game's own landscape pages are.
const Vec2 kReference{540, 960};
const Vec2 kLandscapeReference{960, 540};
constexpr float kCloseSize = 76;
constexpr float kCardWidth = 480;
constexpr float kRowHeight = 58;
constexpr float kHeadingHeight = 44;

// The style with the engine's pictures standing in for the unset ones.
struct Look {
    ScreenStyle s;
    Look() : s(CurrentScreenStyle()) {
        if (!s.cardSprite) s.cardSprite = DefaultPanel();
        if (!s.pillSprite) s.pillSprite = DefaultPanel();
        if (!s.buttonSprite) s.buttonSprite = DefaultDisc();
        if (!s.disc) s.disc = DefaultDisc();
        if (!s.closeIcon) s.closeIcon = DefaultCross();
        if (!s.videoPicture) s.videoPicture = DefaultDisc();
    }
};

RectTransform& Rect(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
}

GameObject* Child(GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* o = parent.world().CreateObject(std::move(name), &parent);
    Rect(*o, anchor, anchor, pos, size);
    return o;
}

GameObject* Stretched(GameObject& parent, std::string name) {
    GameObject* o = parent.world().CreateObject(std::move(name), &parent);
    Rect(*o, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    return o;
}

Image& Picture(GameObject& o, const SpriteRef& sprite, Color color) {
    auto& img = o.AddComponent<Image>();
    img.sprite = sprite;
    img.color = color;
    img.raycastTarget = false;
    if (sprite && sprite->sliced()) img.type = Image::Type::Sliced;
    return img;
}

enum class Face { Body, Display };

// A one-line text filling its rect, shrunk to fit rather than broken.
Text& MakeText(GameObject& parent, std::string name, std::string text, float size, Vec2 anchor, Vec2 pos, Vec2 box,
               Color color, Face face, const Look& look, Alignment align = Alignment::MiddleCenter) {
    GameObject* o = Child(parent, std::move(name), anchor, pos, box);
    auto& t = o->AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.alignment = align;
    t.color = color;
    t.bold = true;
    t.display = face == Face::Display && look.s.displayFace;
    t.wrap = false;
    t.bestFit = true;
    t.raycastTarget = false;
    return t;
}

// A title over the backdrop: a dark outline and a drop shadow.
Text& Headline(Text& t) {
    const float d = std::max(1.5f, t.fontSize * 0.04f);
    t.outline = true;
    t.outlineColor = Color(0.02f, 0.04f, 0.12f, 0.6f);
    t.outlineDistance = {d, -d};
    t.shadow = true;
    t.shadowColor = Color(0.0f, 0.02f, 0.08f, 0.5f);
    t.shadowDistance = {0, -2.2f * d};
    return t;
}

// Keeps its rect on the screen's safe area while the canvas above covers the whole
// screen (the backdrop reaches into the insets; the contents stay clear of them).
class SafeArea final : public Component {
public:
    Ref<Canvas> canvas;
    void OnLateUpdate() override {
        if (!canvas) return;
        const float k = canvas->scaleFactor > 0 ? 1.f / canvas->scaleFactor : 1.f;
        const World::Insets& in = world().safeInsets;
        RectTransform* rt = RectOf(gameObject());
        rt->SetOffsetMin({std::max(0.f, in.left) * k, std::max(0.f, in.bottom) * k});
        rt->SetOffsetMax({-std::max(0.f, in.right) * k, -std::max(0.f, in.top) * k});
    }
};

// Grows its object from a little smaller to its size with a small overshoot as the
// screen comes up.
class PopIn final : public Component {
public:
    static constexpr float kSeconds = 0.24f;
    void OnUpdate() override {
        if (t_ >= kSeconds) return;
        t_ = std::min(kSeconds, t_ + Time::deltaTime());
        const float k = t_ / kSeconds, back = 1.7f;
        const float u = k - 1;
        const float ease = 1 + (back + 1) * u * u * u + back * u * u;  // ease out, past 1 once
        const float scale = 0.85f + 0.15f * ease;
        gameObject().localScale = {scale, scale, 1};
    }
    void OnStart() override { gameObject().localScale = {0.85f, 0.85f, 1}; }

private:
    float t_ = 0;
};

// A root object with a top-most canvas over the whole screen, an opaque backdrop and a
// "Safe" child on the safe area, surviving scene loads like the SDK's own screens.
// While it is up it holds the input: no key and no touch reaches the game under it (the
// back key included). Returns the safe child.
GameObject* MakeScreen(const char* name, const char* panelName, const Look& look, GameObject*& root) {
    World& w = World::Current();
    root = w.CreateObject(name);
    root->DontDestroyOnLoad();
    w.input().Capture(*root);
    root->AddComponent<RectTransform>();
    auto& canvas = root->AddComponent<Canvas>();
    canvas.sortOrder = kOverlaySortOrder;
    canvas.referenceResolution = kReference;
    canvas.landscapeReference = kLandscapeReference;
    canvas.screenMatchMode = ScreenMatchMode::Expand;
    canvas.fitSafeArea = false;
    GameObject* panel = Stretched(*root, panelName);
    Image& backdrop = Picture(*panel, look.s.backdropSprite,
                              look.s.backdropSprite ? Color::White() : look.s.backdrop.WithAlpha(1));
    backdrop.raycastTarget = true;  // taps stop here
    GameObject* safe = Stretched(*root, "Safe");
    safe->AddComponent<SafeArea>().canvas = &canvas;
    return safe;
}

// The close button in the top-right corner of the safe area.
Button& MakeCloseButton(GameObject& parent, const char* name, const Look& look) {
    GameObject* o = Child(parent, name, {1, 1}, {-14 - kCloseSize / 2, -14 - kCloseSize / 2}, {kCloseSize, kCloseSize});
    auto& img = o->AddComponent<Image>();
    img.sprite = look.s.buttonSprite;
    img.color = look.s.close;
    auto& b = o->AddComponent<Button>();
    GameObject* icon = Child(*o, "Icon", {0.5f, 0.5f}, {0, 3}, {kCloseSize * 0.48f, kCloseSize * 0.48f});
    Picture(*icon, look.s.closeIcon, Color::White());
    return b;
}

// ---- the video --------------------------------------------------------------------------

// Counts the video down in game time, shows the whole seconds left, the ring and the
// bar, bounces the picture, and ends the video when the countdown runs out.
class AdVideoScreen final : public Component {
public:
    double left = ads::kVideoSeconds;
    Ref<Text> countdown;
    Ref<Image> ring, bar;
    Ref<GameObject> stage, picture, shadow;

    void OnUpdate() override {
        Fit();
        Animate();
        if (left <= 0) return;
        left -= Time::deltaTimeD();
        if (left <= 1e-9) left = 0;
        ShowLeft();
        if (left == 0)
            if (auto ad = ads::ShowingAd()) ad->EndVideo(ads::EndModeEarnsReward());
    }
    void ShowLeft() {
        const float done = float(1 - left / ads::kVideoSeconds);
        if (ring) ring->fillAmount = 1 - done;
        if (bar) bar->fillAmount = done;
        int whole = int(std::ceil(left - 1e-9));
        if (whole == shown_ || !countdown) return;
        shown_ = whole;
        countdown->text = std::to_string(whole);
    }

private:
    // On a screen wider than tall the stage comes down and a little smaller, so that the
    // picture's highest hop stays under the screen's top edge.
    void Fit() {
        const Canvas* canvas = stage ? stage->GetComponentInParent<Canvas>() : nullptr;
        if (!canvas) return;
        const bool wide = canvas->rootCanvas()->reference() == kLandscapeReference;
        const float k = wide ? 0.75f : 1.f;
        stage->localScale = {k, k, 1};
        if (RectTransform* rt = RectOf(*stage)) rt->SetAnchoredPosition({0, wide ? 10.f : 40.f});
    }
    void Animate() {
        clock_ += Time::deltaTime();
        const float hop = std::fabs(std::sin(clock_ * 3.2f));  // 0 on the ground
        if (picture) {
            picture->localPosition.y = 40 + 150 * hop;
            picture->RotateLocal({0, 0, 1}, -200 * Time::deltaTime());
        }
        if (shadow) {
            const float s = 1 - 0.45f * hop;
            shadow->localScale = {s, s, 1};
        }
    }
    int shown_ = -1;
    float clock_ = 0;
};

struct Screens {
    Ref<GameObject> ad;
    Ref<GameObject> games;
    Ref<GameObject> gamesCard;
    std::string gamesTitle;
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

// ---- the list screens ----------------------------------------------------------------

// One row of a list: its band, a rank badge (or the screen's icon), the name with an
// optional progress bar under it, and the value at the right.
void MakeRow(GameObject& list, const GamesRow& row, float y, bool alternate, const SpriteRef& icon, const Look& look) {
    const ScreenStyle& s = look.s;
    GameObject* band = Child(list, "GamesEntry", {0.5f, 1}, {0, y - kRowHeight / 2}, {kCardWidth - 32, kRowHeight - 6});
    const Color bg = row.local ? s.localRow : alternate ? s.rowAlternate : s.panel;
    Picture(*band, s.pillSprite, bg);
    const float left = -(kCardWidth - 32) / 2;
    if (!row.rank.empty()) {
        GameObject* badge = Child(*band, "Rank", {0.5f, 0.5f}, {left + 30, 0}, {42, 42});
        Picture(*badge, s.disc, s.accent);
        MakeText(*badge, "Label", row.rank, 24, {0.5f, 0.5f}, {0, 1}, {34, 30}, s.ink, Face::Display, look);
    } else if (icon) {
        Picture(*Child(*band, "Icon", {0.5f, 0.5f}, {left + 30, 0}, {40, 40}), icon,
                row.progress >= 1 ? s.accent : s.muted);
    }
    const bool bar = row.progress >= 0;
    const float nameX = left + 62, nameWidth = kCardWidth - 32 - 62 - 120;
    MakeText(*band, "Name", row.name, 24, {0.5f, 0.5f}, {nameX + nameWidth / 2, bar ? 8.f : 0.f}, {nameWidth, 30},
             s.ink, Face::Body, look, Alignment::MiddleLeft);
    if (bar) {
        GameObject* track = Child(*band, "Track", {0.5f, 0.5f}, {nameX + nameWidth / 2, -14}, {nameWidth, 8});
        Picture(*track, s.pillSprite, s.ink.WithAlpha(0.12f));
        Image& fill = Picture(*Child(*track, "Fill", {0.5f, 0.5f}, {0, 0}, {nameWidth, 8}), s.pillSprite, s.accent);
        fill.type = Image::Type::Filled;
        fill.fillMethod = Image::FillMethod::Horizontal;
        fill.fillAmount = float(std::clamp(row.progress, 0.0, 1.0));
    }
    MakeText(*band, "Value", row.value, 30, {0.5f, 0.5f}, {(kCardWidth - 32) / 2 - 66, 0}, {108, 34}, s.ink,
             Face::Display, look, Alignment::MiddleRight);
}

// Where the parts of a list screen go on the screen's shape: upright, the icon and the
// title at the top and the card under them; wider than tall, the icon and the title on
// the left and the card on the right, under the close button's corner. The card shrinks
// to the height it has. Laid out again when the screen turns, its safe area changes or
// the card is replaced (Invalidate).
class GamesLayout final : public Component {
public:
    Ref<GameObject> icon, title;
    void Invalidate() { laid_ = false; }
    void OnLateUpdate() override { Apply(); }
    void Apply() {
        GameObject* card = Sc().gamesCard.get();
        RectTransform* area = RectOf(gameObject());
        const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
        if (!card || !area || !canvas) return;
        const bool wide = canvas->rootCanvas()->reference() == kLandscapeReference;
        const float space = area->rect().height;
        if (laid_ && wide == wide_ && space == space_) return;
        laid_ = true;
        wide_ = wide;
        space_ = space;
        const float height = RectOf(*card)->sizeDelta().y;
        if (!wide) {
            constexpr float kTop = -200;  // under the title
            Place(icon.get(), {0.5f, 1}, {0, -62});
            Place(title.get(), {0.5f, 1}, {0, -142});
            const float scale = std::min(1.f, (space + kTop - 30) / height);
            Place(card, {0.5f, 1}, {0, kTop - height * scale / 2}, scale);
            return;
        }
        const float top = space / 2 - (kCloseSize + 24), bottom = -space / 2 + 30;
        const float scale = std::min(1.f, (top - bottom) / height), middle = (top + bottom) / 2;
        Place(icon.get(), {0.5f, 0.5f}, {kSideTitleX, middle + 50});
        Place(title.get(), {0.5f, 0.5f}, {kSideTitleX, middle - 40});
        Place(card, {0.5f, 0.5f}, {kSideCardX, middle}, scale);
    }

private:
    static constexpr float kSideTitleX = -250, kSideCardX = 230;
    static void Place(GameObject* o, Vec2 anchor, Vec2 pos, float scale = 1) {
        if (!o) return;
        RectTransform* rt = RectOf(*o);
        rt->SetAnchors(anchor, anchor);
        rt->SetAnchoredPosition(pos);
        o->localScale = {scale, scale, 1};
    }
    bool laid_ = false, wide_ = false;
    float space_ = -1;
};

// The card with the list's sections, built under `content`; replaces the one before.
void BuildGamesCard(GameObject& content, const GamesList& list, const Look& look) {
    if (GameObject* old = Sc().gamesCard.get()) {
        old->SetActive(false);
        old->world().Destroy(old);
    }
    const ScreenStyle& s = look.s;
    float height = 24;
    for (const GamesSection& sec : list.sections)
        height += (sec.heading.empty() ? 0 : kHeadingHeight + 8) + kRowHeight * float(sec.rows.size()) + 12;
    if (list.sections.empty()) height = 150;
    // Placed and shrunk to the space it has by the screen's GamesLayout.
    GameObject* card = Child(content, "GamesCard", {0.5f, 1}, {0, 0}, {kCardWidth, height});
    Picture(*card, s.cardSprite, s.panel);
    Sc().gamesCard = card;
    if (auto* layout = content.GetComponent<GamesLayout>()) {
        layout->Invalidate();
        layout->Apply();
    }
    if (list.sections.empty()) {
        MakeText(*card, "GamesEntry", list.empty, 28, {0.5f, 0.5f}, {0, 0}, {kCardWidth - 60, 40}, s.muted, Face::Body,
                 look);
        return;
    }
    const SpriteRef& icon = list.achievements ? s.achievementIcon : s.leaderboardIcon;
    float y = -12;
    for (const GamesSection& sec : list.sections) {
        if (!sec.heading.empty()) {
            GameObject* pill = Child(*card, "GamesHeading", {0.5f, 1}, {0, y - kHeadingHeight / 2},
                                     {kCardWidth - 32, kHeadingHeight});
            Picture(*pill, s.pillSprite, s.ink);
            MakeText(*pill, "Label", sec.heading, 24, {0.5f, 0.5f}, {0, 1}, {kCardWidth - 72, 30}, s.accent,
                     Face::Display, look);
            y -= kHeadingHeight + 8;
        }
        for (size_t i = 0; i < sec.rows.size(); ++i) {
            MakeRow(*card, sec.rows[i], y, i % 2 == 1, icon, look);
            y -= kRowHeight;
        }
        y -= 12;
    }
}

}  // namespace

void OpenAdScreen() {
    CloseAdScreen();
    const Look look;
    const ScreenStyle& s = look.s;
    GameObject* root = nullptr;
    GameObject* safe = MakeScreen("AdOverlay", "AdPanel", look, root);
    auto& screen = root->AddComponent<AdVideoScreen>();

    // The "advert": a picture bouncing over its shadow, "VIDEO" under it.
    GameObject* stage = Child(*safe, "AdStage", {0.5f, 0.5f}, {0, 40}, {400, 400});
    GameObject* shadow = Child(*stage, "AdShadow", {0.5f, 0.5f}, {0, -60}, {150, 36});
    Picture(*shadow, s.disc, Color(0, 0, 0, 0.35f));
    GameObject* picture = Child(*stage, "AdPicture", {0.5f, 0.5f}, {0, 40}, {170, 170});
    Picture(*picture, s.videoPicture, Color::White());
    Headline(MakeText(*safe, "AdVideoLabel", "VIDEO", 72, {0.5f, 0.5f}, {0, -120}, {440, 90}, s.title,
                      Face::Display, look));

    // The countdown ring with the seconds left in it, and the "AD" tag beside it.
    GameObject* ring = Child(*safe, "AdRing", {0, 1}, {60, -60}, {80, 80});
    Picture(*ring, s.disc, s.track);
    Image& fill = Picture(*Child(*ring, "Fill", {0.5f, 0.5f}, {0, 0}, {80, 80}), s.disc, s.accent);
    fill.type = Image::Type::Filled;
    fill.fillMethod = Image::FillMethod::Radial360;
    fill.fillOrigin = 2;  // from the top
    fill.fillClockwise = false;
    Picture(*Child(*ring, "Hole", {0.5f, 0.5f}, {0, 0}, {62, 62}), s.disc, s.backdrop.WithAlpha(1));
    Text& countdown = MakeText(*ring, "AdCountdown", "", 34, {0.5f, 0.5f}, {0, 1}, {50, 40}, s.title, Face::Display,
                               look);
    GameObject* tag = Child(*safe, "AdTag", {0, 1}, {140, -60}, {60, 34});
    Picture(*tag, s.pillSprite, s.accent);
    MakeText(*tag, "Label", "AD", 22, {0.5f, 0.5f}, {0, 1}, {44, 26}, s.ink, Face::Display, look);

    // The video's progress along the bottom.
    GameObject* track = Child(*safe, "AdProgress", {0.5f, 0}, {0, 48}, {440, 12});
    Picture(*track, s.pillSprite, s.track);
    Image& bar = Picture(*Child(*track, "Fill", {0.5f, 0.5f}, {0, 0}, {440, 12}), s.pillSprite, s.accent);
    bar.type = Image::Type::Filled;
    bar.fillMethod = Image::FillMethod::Horizontal;

    MakeCloseButton(*safe, "AdCloseButton", look).AddListener([] { AdCloseTapped(); });
    screen.countdown = &countdown;
    screen.ring = &fill;
    screen.bar = &bar;
    screen.stage = stage;
    screen.picture = picture;
    screen.shadow = shadow;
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

void OpenGamesScreen(const GamesList& list) {
    const Look look;
    if (GameObject* root = Sc().games.get(); root && Sc().gamesTitle == list.title) {
        if (GameObject* content = root->Find("GamesContent")) {
            BuildGamesCard(*content, list, look);
            return;
        }
    }
    CloseGamesScreen();
    const ScreenStyle& s = look.s;
    GameObject* root = nullptr;
    GameObject* safe = MakeScreen("GamesOverlay", "GamesPanel", look, root);
    GameObject* content = Stretched(*safe, "GamesContent");
    content->AddComponent<PopIn>();
    auto& layout = content->AddComponent<GamesLayout>();
    if (const SpriteRef& icon = list.achievements ? s.achievementsIcon : s.leaderboardIcon) {
        layout.icon = Child(*content, "GamesIcon", {0.5f, 1}, {0, -62}, {76, 76});
        Picture(*layout.icon, icon, s.accent);
    }
    layout.title = &MakeText(*content, "GamesTitle", list.title, 52, {0.5f, 1}, {0, -142}, {400, 64}, s.title,
                             Face::Display, look).gameObject();
    Headline(*layout.title->GetComponent<Text>());
    Sc().games = root;
    Sc().gamesTitle = list.title;
    BuildGamesCard(*content, list, look);
    MakeCloseButton(*safe, "GamesCloseButton", look).AddListener([] { CloseGamesScreen(); });
}

void CloseGamesScreen() {
    DestroyScreen(Sc().games);
    Sc().gamesCard.reset();
    Sc().gamesTitle.clear();
}

bool GamesScreenShowing() { return bool(Sc().games); }

const std::string& GamesScreenTitle() {
    static const std::string none;
    return Sc().games ? Sc().gamesTitle : none;
}

}  // namespace qv::sdk::detail

namespace qv::sdk::ads {
double CountdownLeft() { return detail::AdCountdownLeft(); }
}  // namespace qv::sdk::ads
