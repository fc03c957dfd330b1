// Content of the rewards: the free gift and character gift pages over the main canvas,
// the revive widget and the offer row of the game-over page. Layout in canvas units of
// the 1080x1920 portrait reference; every tunable of these pieces is in this file.
#include "content/rewards.h"

#include <functional>

#include "content/effects.h"
#include "content/pages.h"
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
constexpr qv::Color kRibbon{1.0f, 0.84f, 0.25f, 1};
// The revive countdown ring: gold over a dark track, so it reads against the green
// revive button inside it and the green pitch around it.
constexpr qv::Color kCountdown{1.0f, 0.76f, 0.18f, 1};
constexpr qv::Color kCountdownTrack{0.03f, 0.05f, 0.14f, 0.55f};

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

// A gift box under `parent`: the tap target "GiftBox" (a ribboned box with a "Lid")
// carrying the animator. Returns the box.
qv::GameObject* MakeGiftBox(qv::GameObject& parent, std::function<void()> onTap, qv::Animator*& animator) {
    qv::GameObject* box = MakeButton(parent, "GiftBox", kCentre, {0, 0}, {360, 300}, "", kGiftRed, std::move(onTap),
                                     Art().panel);
    qv::GameObject* ribbon = MakeRect(*box, "Ribbon", kCentre, {0, 0}, {70, 300});
    AddImage(*ribbon, Art().white, kRibbon, false);
    qv::GameObject* lid = MakeRect(*box, "Lid", kCentre, {0, 120}, {420, 110});
    AddImage(*lid, Art().panel, qv::Color(0.80f, 0.18f, 0.26f, 1), false);
    qv::GameObject* bow = MakeRect(*lid, "Bow", kCentre, {0, 70}, {150, 150});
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
    return MakeButton(page, "GiftBack", kBottom, {0, 230}, {460, 170}, "BACK", colors::kSafe,
                      [p] {
                          if (!p) return;
                          p->Back();
                          if (p && p->isClosable()) p->gameObject().SetActive(false);
                      },
                      Art().button, 64);
}

void BuildFreeGiftPage(qv::GameObject& canvasRoot) {
    qv::GameObject* root = MakePageRoot(canvasRoot, "FreeGiftPage");
    auto& page = root->AddComponent<game::UIFreeGift>();
    page.def = Tuned().gift;
    qv::Ref<game::UIFreeGift> self(&page);

    qv::GameObject* title = MakeRect(*root, "Title", kTop, {0, -300}, {1000, 200});
    Emboss(AddText(*title, "FREE GIFT!", 120, colors::kAccent));

    // The holder drops in from above carrying the box.
    qv::GameObject* holder = MakeRect(*root, "GiftBoxHolder", kCentre, {0, 40}, {420, 420});
    page.UIGiftBoxHolder = holder;
    qv::Animator* animator = nullptr;
    page.UIGiftBox = MakeGiftBox(*holder, [self] {
        if (self) self->OpenGiftBox();
    }, animator);
    page.UIGiftBoxAnimator = animator;

    // The amount starts just right of the coin and shrinks to stay on one line in its
    // box; the coin hangs off the box's left edge (it shows and hides with the amount).
    qv::GameObject* value = MakeRect(*root, "GiftValue", kCentre, {100, 60}, {460, 260});
    qv::Text& amount = AddText(*value, "0", 200, colors::kAccent, qv::Alignment::MiddleLeft);
    amount.bestFit = true;
    Emboss(amount);
    qv::GameObject* coin = MakeRect(*value, "CoinIcon", {0, 0.5f}, {-100, 0}, {140, 140});
    AddImage(*coin, Art().coinIcon, colors::kWhite, false);
    page.UIGiftValue = &amount;
    value->SetActive(false);

    qv::Text& hint = MakeLabel(*root, "Tutorial", kCentre, {0, -330}, {900, 100}, "TAP THE BOX TO OPEN IT!", 56,
                               colors::kWhite);
    page.tutorial = &hint.gameObject();

    page.coinParticleSystem = &MakeCoinBurst(*root, "CoinBurst", {0, 40}, 28);
    page.backButton = MakeBack(*root, page);
    root->SetActive(false);
}

void BuildCharacterGiftPage(qv::GameObject& canvasRoot) {
    qv::GameObject* root = MakePageRoot(canvasRoot, "CharacterGiftPage");
    auto& page = root->AddComponent<game::UICharacterGift>();
    auto& handlers = root->AddComponent<game::UIButton>();
    qv::Ref<game::UICharacterGift> self(&page);
    qv::Ref<game::UIButton> h(&handlers);

    qv::GameObject* title = MakeRect(*root, "Title", kTop, {0, -300}, {1000, 200});
    Emboss(AddText(*title, "NEW LOOK!", 120, colors::kAccent));

    // The showcase bounces in from the right; the box waits beside it.
    qv::GameObject* car = MakeRect(*root, "Showcase", kCentre, {0, 120}, {560, 620});
    car->localPosition.x = 850;
    AddImage(*car, Art().panel, qv::Color(1, 1, 1, 0.12f), false);
    qv::GameObject* figure = MakeRect(*car, "Figure", kCentre, {-90, 60}, {300, 420});
    Emboss(AddText(*figure, "?", 340, colors::kAccent));
    page.UICar = car;

    // The box is a child of the showcase until it opens; its visual sits in the holder,
    // which grows when the box moves to the centre.
    qv::GameObject* box = MakeRect(*car, "GiftBox", kCentre, {200, -200}, {300, 260});
    AddImage(*box, nullptr, qv::Color(0, 0, 0, 0));  // the tap area
    auto& tap = box->AddComponent<qv::Button>();
    tap.AddListener([self] {
        if (self) self->OpenGiftBox();
    });
    qv::GameObject* holder = MakeRect(*box, "GiftBoxHolder", kCentre, {0, 0}, {300, 260});
    holder->localScale = {0.8f, 0.8f, 1};
    qv::Animator* animator = nullptr;
    MakeGiftBox(*holder, [self] {
        if (self) self->OpenGiftBox();
    }, animator);
    holder->Find("GiftBox")->SetName("Box");
    page.UIGiftBox = box;
    page.UIGiftBoxHolder = holder;
    page.UIGiftBoxAnimator = animator;

    page.particle = &MakeSparkBurst(*root, "Burst", {0, 120}, 36);
    page.UIUseCoinButton = MakeButton(*root, "UseCoinButton", kBottom, {0, 430}, {560, 170}, "MORE COINS",
                                      colors::kGo, [h] {
                                          if (h) h->PurchasePopUp();
                                      },
                                      Art().button, 56);
    page.UIBackButton = MakeBack(*root, page);
    root->SetActive(false);
}

// ---- the game-over page's pieces ----------------------------------------------------------

// A box of the offer row: an inactive object `name` with its "Button" (icon, caption).
qv::GameObject* MakeOfferBox(qv::GameObject& row, const char* name, const qv::SpriteRef& icon, qv::Color colour,
                             const char* caption, std::function<void()> onClick) {
    qv::GameObject* box = MakeRect(row, name, kCentre, {0, 0}, {215, 280});
    qv::GameObject* button = MakeButton(*box, "Button", kCentre, {0, 0}, {205, 270}, "", colour, std::move(onClick),
                                        Art().panel);
    qv::GameObject* i = MakeRect(*button, "Icon", kCentre, {0, 30}, {124, 124});
    AddImage(*i, icon, colors::kWhite, false);
    Emboss(MakeLabel(*button, "Caption", kCentre, {0, -88}, {200, 60}, caption, 30, colors::kWhite));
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

}  // namespace

void BuildGiftPages(qv::GameObject& canvasRoot) {
    BuildFreeGiftPage(canvasRoot);
    BuildCharacterGiftPage(canvasRoot);
}

qv::GameObject* BuildReviveWidget(qv::GameObject& pageRoot) {
    // One row, kReviveWidgetHeight tall: the ring with its button on the left, the hint and
    // the skip button on the right. Short enough that the page's slide away (315 units
    // down) takes it wholly out of its holder's mask.
    qv::GameObject* widget = MakeRect(pageRoot, "ReviveWidget", kCentre, {0, 0}, {960, kReviveWidgetHeight});
    // The countdown runs while the widget is active: the page activates it exactly when
    // it offers the revive.
    auto& revive = widget->AddComponent<game::UIRevive>();
    revive.def = Tuned().revive;
    qv::Ref<game::UIRevive> r(&revive);

    const qv::Vec2 ringAt{-210, 0};
    qv::GameObject* track = MakeRect(*widget, "ReviveTrack", kCentre, ringAt, {290, 290});
    AddImage(*track, Art().circle, kCountdownTrack, false);
    qv::GameObject* ring = MakeRect(*widget, "ReviveCountdown", kCentre, ringAt, {290, 290});
    qv::Image& fill = AddImage(*ring, Art().circle, kCountdown, false);
    fill.type = qv::Image::Type::Filled;
    fill.fillMethod = qv::Image::FillMethod::Radial360;
    fill.fillOrigin = 2;  // from the top
    fill.fillClockwise = false;
    fill.fillAmount = 1;
    revive.reviveCounterImage = &fill;

    MakeButton(*widget, "ReviveButton", kCentre, ringAt, {230, 230}, "REVIVE", colors::kGo, [r] {
        if (r) r->Revive();
    }, Art().roundButton, 46);
    Emboss(MakeLabel(*widget, "ReviveHint", kCentre, {170, 55}, {480, 130}, "WATCH A VIDEO TO CONTINUE", 46,
                     colors::kWhite));
    qv::GameObject* skip = MakeButton(*widget, "SkipButton", kCentre, {170, -85}, {320, 100}, "NO THANKS",
                                      colors::kSafe, [r] {
                                          if (r) r->Close();
                                      },
                                      Art().button, 40);
    skip->SetActive(false);
    revive.skipButton = skip;
    return widget;
}

void BuildOfferRow(qv::GameObject& pageRoot, game::UIGameOver& page) {
    qv::GameObject* row = MakeRect(pageRoot, "OfferRow", kBottom, {0, 720}, {920, 290});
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
        int before = qv::Prefs::GetInt(game::keys::kCoins);
        h->UnlockItem();
        if (qv::Prefs::GetInt(game::keys::kCoins) == before) return;
        h->OpenCharacterGiftPanel();
        ShowGiftPage("CharacterGiftPage");
    });
    AddPriceTag(*page.unlockItem->Find("Button"), Tuned().economy.minCoinsToBuy);
    page.fbLike = MakeOfferBox(*row, "fbLike", art.heartIcon, qv::Color(0.25f, 0.40f, 0.85f, 1), "LIKE US", [h] {
        if (h) h->Like();
    });
}

}  // namespace content
