// Content of the rewards: the free gift and character gift pages over the main canvas,
// the revive widget and the offer row of the game-over page. Layout in canvas units of
// the 1080x1920 portrait reference; every tunable of these pieces is in this file.
#include "content/rewards.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/effects.h"
#include "content/pages.h"
#include "content/store.h"
#include "content/tuning.h"
#include "content/ui_kit.h"
#include "core/constants.h"
#include "economy/store_manager.h"
#include "engine/render/animator.h"
#include "engine/storage/prefs.h"
#include "hud/effects.h"
#include "pages/gift_pages.h"
#include "pages/revive.h"
#include "pages/screens.h"
#include "pages/ui_button.h"

namespace content {

namespace {
using namespace ui;

constexpr qv::Color kBackdrop{0.04f, 0.05f, 0.12f, 0.95f};
constexpr qv::Color kGiftRed{0.90f, 0.26f, 0.34f, 1};
constexpr qv::Color kLidRed{0.80f, 0.18f, 0.26f, 1};
constexpr qv::Color kRibbon{1.0f, 0.84f, 0.25f, 1};
// The revive countdown ring: gold over a dark track, so it reads against the green
// revive button inside it and the green pitch around it.
constexpr qv::Color kCountdown{1.0f, 0.76f, 0.18f, 1};
constexpr qv::Color kCountdownTrack{0.03f, 0.05f, 0.14f, 0.55f};
// The revive widget is gone from sight this far below its place (it slides 315 away).
constexpr float kReviveFadeDrop = 120;
// The offer boxes of the game-over page.
constexpr qv::Vec2 kOfferSize{228, 300};
// The character gift page: the card above the middle, the box below it.
constexpr float kCardY = 250, kBoxY = -270;
constexpr float kShowcaseFade = 700;
// The light behind the gift box and the prize: turning, its corners stay on a phone's width.
constexpr float kSunburst = 740;  // the showcase is out of sight this far sideways

// ---- the gift box and its opening ---------------------------------------------------------

// The box's controller: "Idle" (a gentle wobble, looping) and, on "triggerToOpen", the
// opening: the box shakes, squashes, and its lid flies off within the page's 1 s wait.
qv::AnimatorControllerRef GiftBoxController() {
    static qv::AnimatorControllerRef c = [] {
        auto ctl = std::make_shared<qv::AnimatorController>("GiftBox");
        ctl->AddParameter("triggerToOpen", qv::AnimatorParamType::Trigger);
        auto idle = std::make_shared<qv::AnimationClip>();
        idle->name = "Idle";
        idle->length = 1.2f;
        idle->loop = true;
        idle->AddCurve("", qv::AnimProperty::RotationZ, {{0, 0}, {0.3f, 4}, {0.9f, -4}, {1.2f, 0}},
                       qv::Interpolation::Smooth);
        auto open = std::make_shared<qv::AnimationClip>();
        open->name = "Open";
        open->length = 0.9f;
        std::vector<qv::Keyframe> shake;
        for (int i = 0; i <= 8; ++i) shake.push_back({i * 0.06f, (i % 2 ? 9.f : -9.f) * (1 - i / 8.f)});
        shake.push_back({0.6f, 0});
        open->AddCurve("", qv::AnimProperty::RotationZ, shake);
        open->AddCurve("", qv::AnimProperty::ScaleX, {{0, 1}, {0.5f, 1}, {0.6f, 1.25f}, {0.75f, 0.95f}, {0.9f, 1.1f}},
                       qv::Interpolation::Smooth);
        open->AddCurve("", qv::AnimProperty::ScaleY, {{0, 1}, {0.5f, 1}, {0.6f, 0.8f}, {0.75f, 1.15f}, {0.9f, 1.1f}},
                       qv::Interpolation::Smooth);
        open->AddCurve("Lid", qv::AnimProperty::PositionY, {{0, 120}, {0.6f, 120}, {0.9f, 420}});
        open->AddCurve("Lid", qv::AnimProperty::RotationZ, {{0, 0}, {0.6f, 0}, {0.9f, -35}});
        int idleState = ctl->AddState("Idle", idle);
        int openState = ctl->AddState("Open", open);
        ctl->AddTransition(idleState, openState).WhenTrigger("triggerToOpen");
        return ctl;
    }();
    return c;
}

// A gift box under `parent`: the tap target "GiftBox" (a ribboned box under its "Lid",
// the ribbon running on over the lid to the bow) carrying the animator. Returns the box.
qv::GameObject* MakeGiftBox(qv::GameObject& parent, std::function<void()> onTap, qv::Animator*& animator) {
    qv::GameObject* box = MakeButton(parent, "GiftBox", kCentre, {0, -20}, {340, 270}, "", kGiftRed, std::move(onTap),
                                     Art().panel);
    qv::GameObject* ribbon = MakeRect(*box, "Ribbon", kCentre, {0, 0}, {70, 270});
    AddImage(*ribbon, Art().white, kRibbon, false);
    // The lid overhangs the box a little and casts a band of shade on it.
    qv::GameObject* shade = MakeRect(*box, "LidShade", kTop, {0, -14}, {340, 28});
    AddImage(*shade, Art().white, qv::Color(0.45f, 0.06f, 0.14f, 0.35f), false);
    qv::GameObject* lid = MakeRect(*box, "Lid", kCentre, {0, 120}, {400, 104});
    AddImage(*lid, Art().panel, kLidRed, false);
    qv::GameObject* lidRibbon = MakeRect(*lid, "Ribbon", kCentre, {0, 2}, {76, 96});
    AddImage(*lidRibbon, Art().white, kRibbon, false);
    qv::GameObject* bow = MakeRect(*lid, "Bow", kCentre, {0, 82}, {170, 170});
    AddImage(*bow, Art().bow, kRibbon, false);
    animator = &box->AddComponent<qv::Animator>(GiftBoxController());
    return box;
}

qv::GameObject* MakePageRoot(qv::GameObject& canvasRoot, const char* name) {
    qv::GameObject* page = MakeStretched(canvasRoot, name);
    MakeBackdrop(*page, "Backdrop", kBackdrop, kBackdrop.a);  // opaque; blocks taps on the page below
    return page;
}

// The page's back button: the page's Back, then the page closes when it may (while the
// box opens the button is hidden anyway).
template <class Page>
qv::GameObject* MakeBack(qv::GameObject& page, Page& component) {
    qv::Ref<Page> p(&component);
    qv::GameObject* back = MakeButton(page, "GiftBack", kBottom, {0, 230}, {460, 170}, "BACK", colors::kSafe,
                                      [p] {
                                          if (!p) return;
                                          p->Back();
                                          if (p && p->isClosable()) p->gameObject().SetActive(false);
                                      },
                                      Art().button, 64);
    InLandscape(*back, Placement::At({1, 0}, {-290, 110}, {460, 170}));
    return back;
}

// The title of a gift page, lower on a screen wider than tall.
void MakeGiftTitle(qv::GameObject& page, const char* text) {
    qv::GameObject* title = MakeRect(page, "Title", kTop, {0, -300}, {1000, 200});
    Emboss(AddText(*title, text, 130, colors::kAccent));
    InLandscape(*title, Placement::At(kTop, {0, -110}, {1000, 200}));
}

// The free gift comes in two parts: the offer's tap pays its coins with the reward
// dialog, and closing that dialog shows this page, which holds a bonus box for the player
// to open (the page pays the box's coins). The title tells it apart from the gift.
void BuildFreeGiftPage(qv::GameObject& canvasRoot) {
    qv::GameObject* root = MakePageRoot(canvasRoot, "FreeGiftPage");
    auto& page = root->AddComponent<game::UIFreeGift>();
    page.def = Tuned().gift;
    qv::Ref<game::UIFreeGift> self(&page);

    MakeGiftTitle(*root, "BONUS BOX!");

    // The holder drops in from above carrying the box.
    MakeSunburst(*root, {0, 0}, kSunburst);
    qv::GameObject* holder = MakeRect(*root, "GiftBoxHolder", kCentre, {0, 40}, {420, 420});
    page.UIGiftBoxHolder = holder;
    qv::Animator* animator = nullptr;
    page.UIGiftBox = MakeGiftBox(*holder, [self] {
        if (self) self->OpenGiftBox();
    }, animator);
    page.UIGiftBoxAnimator = animator;

    // The amount sits right of its coin, the pair centred where the box was; it shrinks
    // to stay on one line in its box (it shows and hides with the amount).
    qv::GameObject* value = MakeRect(*root, "GiftValue", kCentre, {90, 60}, {420, 260});
    qv::Text& amount = AddText(*value, "0", 220, colors::kAccent, qv::Alignment::MiddleLeft);
    amount.bestFit = true;
    Emboss(amount);
    qv::GameObject* coin = MakeRect(*value, "CoinIcon", {0, 0.5f}, {-110, 0}, {170, 170});
    AddImage(*coin, Art().coinIcon, colors::kWhite, false);
    page.UIGiftValue = &amount;
    value->SetActive(false);

    qv::Text& hint = MakeLabel(*root, "Tutorial", kCentre, {0, -320}, {940, 100}, "TAP THE BOX TO OPEN IT!", 56,
                               colors::kWhite);
    Emboss(hint);
    hint.gameObject().AddComponent<qv::Animator>(PulseController());
    InLandscape(hint.gameObject(), Placement::At(kCentre, {0, -290}, {940, 100}));
    page.tutorial = &hint.gameObject();

    page.coinParticleSystem = &MakeCoinBurst(*root, "CoinBurst", {0, 40}, 28);
    page.backButton = MakeBack(*root, page);
    root->SetActive(false);
}

// The character gift: a card with the won item's shadow and a question mark, the box
// under it; the box opens where the card was and the item appears there with its name.
// The content fills the card and the prize with the item before showing the page
// (ShowCharacterGift).
void BuildCharacterGiftPage(qv::GameObject& canvasRoot) {
    qv::GameObject* root = MakePageRoot(canvasRoot, "CharacterGiftPage");
    auto& page = root->AddComponent<game::UICharacterGift>();
    auto& handlers = root->AddComponent<game::UIButton>();
    qv::Ref<game::UICharacterGift> self(&page);
    qv::Ref<game::UIButton> h(&handlers);

    MakeGiftTitle(*root, "NEW LOOK!");

    // The showcase bounces in from the right: what is in the box, as a shadow.
    qv::GameObject* car = MakeRect(*root, "Showcase", kCentre, {0, 0}, {1080, 1000});
    qv::GameObject* card = MakeRect(*car, "Card", kCentre, {0, kCardY}, {440, 440});
    AddImage(*card, Art().panel, qv::Color(0.85f, 0.90f, 1.0f, 0.16f), false);
    qv::GameObject* shadow = MakeRect(*card, "Silhouette", kCentre, {0, 6}, {340, 340});
    AddImage(*shadow, nullptr, colors::kNight.WithAlpha(0.85f), false);
    qv::GameObject* mark = MakeRect(*card, "Mark", kCentre, {0, 0}, {300, 340});
    Emboss(AddText(*mark, "?", 300, colors::kAccent));
    InLandscape(*card, Placement::At(kCentre, {-330, 10}, {440, 440}));
    page.UICar = car;

    // The box is a child of the showcase, under the card, until it opens; its visual sits
    // in the holder, which grows when the box moves to the centre.
    qv::GameObject* box = MakeRect(*car, "GiftBox", kCentre, {0, kBoxY}, {360, 330});
    AddImage(*box, nullptr, qv::Color(0, 0, 0, 0));  // the tap area
    auto& tap = box->AddComponent<qv::Button>();
    tap.AddListener([self] {
        if (self) self->OpenGiftBox();
    });
    qv::GameObject* holder = MakeRect(*box, "GiftBoxHolder", kCentre, {0, 0}, {360, 330});
    holder->localScale = {0.8f, 0.8f, 1};
    qv::Animator* animator = nullptr;
    MakeGiftBox(*holder, [self] {
        if (self) self->OpenGiftBox();
    }, animator);
    holder->Find("GiftBox")->SetName("Box");
    InLandscape(*box, Placement::At(kCentre, {330, -10}, {360, 330}));
    // It comes in from the right and leaves to the left fading, so a wide screen does not
    // see it wait past the edge.
    car->localPosition.x = 850;
    FadeWithOffset(*car, kShowcaseFade);
    page.UIGiftBox = box;
    page.UIGiftBoxHolder = holder;
    page.UIGiftBoxAnimator = animator;

    // The prize, where the box opens: the item on a round plate, its name under it.
    qv::GameObject* prize = MakeRect(*root, "Prize", kCentre, {0, 40}, {560, 700});
    MakeSunburst(*prize, {0, 60}, kSunburst);
    qv::GameObject* plate = MakeRect(*prize, "Plate", kCentre, {0, 60}, {440, 440});
    AddImage(*plate, Art().roundButton, qv::Color(0.92f, 0.95f, 1.0f, 1), false);
    qv::GameObject* picture = MakeRect(*plate, "Picture", kCentre, {0, shape::kFaceLift}, {340, 340});
    AddImage(*picture, nullptr, colors::kWhite, false);
    qv::GameObject* namePlate = MakeRect(*prize, "NamePlate", kCentre, {0, -260}, {620, 108});
    AddImage(*namePlate, Art().button, colors::kAccent, false);
    qv::GameObject* nameObj = MakeStretched(*namePlate, "Name");
    nameObj->GetComponent<qv::RectTransform>()->SetOffsetMin({40, 2 * shape::kFaceLift});
    nameObj->GetComponent<qv::RectTransform>()->SetOffsetMax({-40, 0});
    Display(AddText(*nameObj, "", 56, colors::kInk)).bestFit = true;
    InLandscape(*prize, Placement::At(kCentre, {0, -60}, {560, 700}));
    prize->SetActive(false);
    page.prize = prize;

    page.particle = &MakeSparkBurst(*root, "Burst", {0, 120}, 36);
    page.UIUseCoinButton = MakeButton(*root, "UseCoinButton", kBottom, {0, 430}, {560, 170}, "MORE COINS",
                                      colors::kGo, [h] {
                                          if (h) h->PurchasePopUp();
                                      },
                                      Art().button, 56);
    InLandscape(*page.UIUseCoinButton, Placement::At({0, 0}, {330, 110}, {560, 170}));
    page.UIBackButton = MakeBack(*root, page);
    root->SetActive(false);
}

// ---- the game-over page's pieces ----------------------------------------------------------

// A box of the offer row: an inactive object `name` with its "Button" (icon, caption).
qv::GameObject* MakeOfferBox(qv::GameObject& row, const char* name, const qv::SpriteRef& icon, qv::Color colour,
                             const char* caption, std::function<void()> onClick) {
    qv::GameObject* box = MakeRect(row, name, kCentre, {0, 0}, {kOfferSize.x + 10, kOfferSize.y + 10});
    qv::GameObject* button = MakeButton(*box, "Button", kCentre, {0, 0}, kOfferSize, "", colour, std::move(onClick),
                                        Art().panel);
    qv::GameObject* i = MakeRect(*button, "Icon", kCentre, {0, 38}, {142, 142});
    AddImage(*i, icon, colors::kWhite, false);
    qv::Text& text = MakeLabel(*button, "Caption", kCentre, {0, -96}, {kOfferSize.x - 24, 60}, caption, 34,
                               colors::kWhite);
    text.bestFit = true;
    Emboss(text);
    box->SetActive(false);
    return box;
}

// What an offer costs, on a dark tag over the box's top edge: a coin and the least it
// takes ("100+": the unlock picks an item the balance affords, priced from there up).
void AddPriceTag(qv::GameObject& button, int least) {
    qv::GameObject* tag = MakeRect(button, "Price", kTop, {0, -4}, {150, 54});
    AddImage(*tag, Art().button, colors::kNight.WithAlpha(0.9f), false);
    AddImage(*MakeRect(*tag, "Coin", {0, 0.5f}, {28, 3}, {40, 40}), Art().coinIcon, colors::kWhite, false);
    Display(MakeLabel(*tag, "Amount", kCentre, {20, 3}, {100, 44}, std::to_string(least) + "+", 34, colors::kAccent));
}

// Shows a gift page over the main canvas (it is built with the scene, inactive).
void ShowGiftPage(const char* name) {
    if (qv::GameObject* page = qv::World::Current().FindIncludingInactive(name)) page->SetActive(true);
}

// Shows the character gift page for the won item `id`: its shadow on the card, the item
// itself and its name in the prize the opened box leaves.
void ShowCharacterGift(const std::string& id) {
    qv::GameObject* page = qv::World::Current().FindIncludingInactive("CharacterGiftPage");
    if (!page) return;
    const qv::SpriteRef picture = ItemPictureOf(id);
    auto set = [page](const char* path, const qv::SpriteRef& sprite) {
        if (qv::GameObject* o = page->Find(path))
            if (auto* image = o->GetComponent<qv::Image>()) image->sprite = sprite;
    };
    set("Showcase/Card/Silhouette", picture);
    set("Prize/Plate/Picture", picture);
    if (qv::GameObject* o = page->Find("Prize/NamePlate/Name"))
        if (auto* text = o->GetComponent<qv::Text>()) text->text = ItemName(id);
    page->SetActive(true);
}

}  // namespace

void BuildGiftPages(qv::GameObject& canvasRoot) {
    BuildFreeGiftPage(canvasRoot);
    BuildCharacterGiftPage(canvasRoot);
}

qv::GameObject* BuildReviveWidget(qv::GameObject& pageRoot) {
    // A centred column: the hint, the ring with the revive button in it, the skip button.
    // It fades in as it rises to its place and out as it slides away, so no edge cuts it
    // on the way; faded out it takes no taps.
    qv::GameObject* widget = MakeRect(pageRoot, "ReviveWidget", kCentre, {0, 0}, {960, kReviveWidgetHeight});
    FadeWithOffset(*widget, kReviveFadeDrop);
    // The countdown runs while the widget is active: the page activates it exactly when
    // it offers the revive.
    auto& revive = widget->AddComponent<game::UIRevive>();
    revive.def = Tuned().revive;
    qv::Ref<game::UIRevive> r(&revive);

    Emboss(MakeLabel(*widget, "ReviveHint", kCentre, {0, 262}, {900, 150}, "WATCH A VIDEO TO CONTINUE", 54,
                     colors::kWhite));
    const qv::Vec2 ringAt{0, 20};
    qv::GameObject* track = MakeRect(*widget, "ReviveTrack", kCentre, ringAt, {340, 340});
    AddImage(*track, Art().circle, kCountdownTrack, false);
    qv::GameObject* ring = MakeRect(*widget, "ReviveCountdown", kCentre, ringAt, {340, 340});
    qv::Image& fill = AddImage(*ring, Art().circle, kCountdown, false);
    fill.type = qv::Image::Type::Filled;
    fill.fillMethod = qv::Image::FillMethod::Radial360;
    fill.fillOrigin = 2;  // from the top
    fill.fillClockwise = false;
    fill.fillAmount = 1;
    revive.reviveCounterImage = &fill;

    qv::GameObject* button = MakeButton(*widget, "ReviveButton", kCentre, ringAt, {270, 270}, "REVIVE", colors::kGo,
                                        [r] {
                                            if (r) r->Revive();
                                        },
                                        Art().roundButton, 52);
    // A play mark over the label: the revive is a video.
    qv::GameObject* play = MakeRect(*button, "Icon", kCentre, {0, 50 + shape::kFaceLift}, {64, 64});
    AddImage(*play, Art().play, colors::kWhite, false);
    if (qv::Text* label = LabelOf(*button)) {
        auto* rt = label->gameObject().GetComponent<qv::RectTransform>();
        rt->SetOffsetMax({rt->offsetMax().x, -70});
    }
    qv::GameObject* skip = MakeButton(*widget, "SkipButton", kCentre, {0, -262}, {380, 116}, "NO THANKS",
                                      colors::kSafe, [r] {
                                          if (r) r->Close();
                                      },
                                      Art().button, 44);
    skip->SetActive(false);
    revive.skipButton = skip;
    return widget;
}

void BuildOfferRow(qv::GameObject& pageRoot, game::UIGameOver& page) {
    qv::GameObject* row = MakeRect(pageRoot, "OfferRow", kBottom, {0, 745}, {1040, kOfferSize.y + 20});
    auto& layout = row->AddComponent<qv::HorizontalLayoutGroup>();
    layout.spacing = 14;
    layout.childAlignment = qv::Alignment::MiddleCenter;
    layout.childForceExpandWidth = false;
    layout.childForceExpandHeight = false;
    page.incentiveHorizontalGroup = &layout;
    auto& handlers = row->AddComponent<game::UIButton>();
    qv::Ref<game::UIButton> h(&handlers);
    const UiArt& art = Art();

    page.watchAd = MakeOfferBox(*row, "watchAd", art.coinIcon, colors::kSky, "+50 VIDEO", [h] {
        if (h) h->WatchAd();
    });
    page.freeGift = MakeOfferBox(*row, "freeGift", art.gift, kGiftRed, "FREE GIFT", [h] {
        if (!h) return;
        h->FreeGift();
        h->OpenFreeGiftPanel();
        ShowGiftPage("FreeGiftPage");
    });
    // A won item is celebrated on the character gift page, behind the reward dialog (an
    // unlock that finds nothing to win leaves the wallet alone and shows nothing).
    page.unlockItem = MakeOfferBox(*row, "unlockItem", art.unlock, colors::kAccent, "UNLOCK", [h] {
        if (!h) return;
        const std::vector<std::string> owned = OwnedItemIds();
        h->UnlockItem();
        const std::vector<std::string> now = OwnedItemIds();
        if (now.size() == owned.size()) return;
        h->OpenCharacterGiftPanel();
        for (const std::string& id : now)
            if (std::find(owned.begin(), owned.end(), id) == owned.end()) ShowCharacterGift(id);
    });
    AddPriceTag(*page.unlockItem->Find("Button"), Tuned().economy.minCoinsToBuy);
    page.fbLike = MakeOfferBox(*row, "fbLike", art.heartIcon, qv::Color(0.25f, 0.40f, 0.85f, 1), "LIKE US", [h] {
        if (h) h->Like();
    });
}

}  // namespace content
