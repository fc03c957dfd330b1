// The two modal dialogs: the generic dialog (PopUp) and the reward and coin dialogs
// (IncentivePopUp), each on an always-active object with its own canvas drawn above
// every page.
#include "content/dialogs.h"

#include <functional>

#include "content/pages.h"
#include "content/ui_kit.h"
#include "dialogs/incentive_popup.h"
#include "dialogs/popup.h"
#include "pages/ui_button.h"

namespace content {

namespace {
using namespace ui;
constexpr int kPopUpSortOrder = 20;
constexpr int kIncentiveSortOrder = 30;

// The dialogs fade their backdrop in to this alpha; the kit's backdrop is opaque there.
constexpr float kBackdropShown = 0.7f;

// The boxes: one width for all, the text and the buttons kPadding inside the box's face
// on every side; buttons wide enough for the longest label ("SHARE ANYWAY") on one line
// at full size.
constexpr float kBoxWidth = 1000;
constexpr float kBoxPadding = 64;
constexpr float kMessageHeight = 580, kRewardHeight = 760;
constexpr qv::Vec2 kButtonSize{430, 140};
constexpr float kButtonGap = 36;
constexpr float kButtonFont = 44;

qv::Image& Backdrop(qv::GameObject& canvas) {
    return MakeBackdrop(canvas, "Backdrop", colors::kNight.WithAlpha(0), kBackdropShown);
}

// A box a little above the middle of a portrait screen, in the middle of a wide one.
qv::GameObject* Box(qv::GameObject& canvas, const char* name, qv::Vec2 size) {
    qv::GameObject* box = MakeRect(canvas, name, kCentre, {0, 60}, size);
    AddImage(*box, Art().panel, colors::kPanel);
    InLandscape(*box, Placement::At(kCentre, {0, 0}, size));
    box->localScale = {0, 0, 0};
    return box;
}

// A ribbon across the top edge of a box, carrying its title in white.
void Ribbon(qv::GameObject& box, float boxHeight, const char* title, qv::Color color) {
    qv::GameObject* r = MakeRect(box, "Title", kCentre, {0, boxHeight * 0.5f}, {620, 130});
    AddImage(*r, Art().button, color, false);
    Emboss(MakeLabel(*r, "Label", kCentre, {0, 0}, {600, 130}, title, 64, colors::kWhite));
}

// The round close button on a box's top-right corner.
qv::GameObject* CloseButton(qv::GameObject& box, const char* name, std::function<void()> onClick) {
    return MakeCloseButton(box, name, {1, 1}, {-34, -34}, 120, std::move(onClick));
}

// A row of a box's buttons: laid out side by side and centred, so a lone button (a
// notice's OK) stands in the middle and two share the row evenly.
qv::GameObject* ButtonRow(qv::GameObject& box, float y) {
    qv::GameObject* row = MakeRect(box, "Buttons", kCentre, {0, y}, {2 * kButtonSize.x + kButtonGap, kButtonSize.y});
    auto& layout = row->AddComponent<qv::HorizontalLayoutGroup>();
    layout.spacing = kButtonGap;
    layout.childAlignment = qv::Alignment::MiddleCenter;
    layout.childForceExpandWidth = false;
    layout.childForceExpandHeight = false;
    return row;
}

void BuildPopUp(qv::World& w) {
    qv::GameObject* root = w.CreateObject("PopUp");
    auto& pop = root->AddComponent<game::PopUp>();
    qv::Ref<game::PopUp> ref(&pop);
    qv::GameObject* canvas = MakeCanvas(w, "PopUpCanvas", kPopUpSortOrder, qv::RenderMode::Overlay, root);
    pop.canvas = canvas->GetComponent<qv::Canvas>();
    pop.panel = &Backdrop(*canvas);

    // The message box: the text with room all round it, the buttons along the bottom.
    qv::GameObject* box = Box(*canvas, "PopUpBox", {kBoxWidth, kMessageHeight});
    pop.popUpBox = box;
    pop.details = &MakeLabel(*box, "Details", kCentre, {0, 95}, {kBoxWidth - 2 * kBoxPadding, 250}, "", 54,
                             colors::kInk);
    qv::GameObject* row = ButtonRow(*box, -kMessageHeight / 2 + kBoxPadding + kButtonSize.y / 2);
    qv::GameObject* submit = MakeButton(*row, "PopUpSubmit", kCentre, {0, 0}, kButtonSize, "YES", colors::kGo,
                                        [ref] { if (ref) ref->Submit(); }, Art().button, kButtonFont);
    qv::GameObject* cancel = MakeButton(*row, "PopUpCancel", kCentre, {0, 0}, kButtonSize, "NO", colors::kSafe,
                                        [ref] { if (ref) ref->Cancel(); }, Art().button, kButtonFont);
    pop.submit = submit;
    pop.cancel = cancel;
    pop.submitTextValue = LabelOf(*submit);
    pop.cancelTextValue = LabelOf(*cancel);

    // The revive box, shown instead of the message box by OpenRevivePopUp.
    qv::GameObject* revive = MakeRect(*canvas, "RevivePopUp", kCentre, {0, 60}, {kBoxWidth, kMessageHeight});
    AddImage(*revive, Art().panel, colors::kPanel);
    InLandscape(*revive, Placement::At(kCentre, {0, 0}, {kBoxWidth, kMessageHeight}));
    Ribbon(*revive, kMessageHeight, "CONTINUE?", colors::kGo);
    MakeLabel(*revive, "Details", kCentre, {0, 70}, {kBoxWidth - 2 * kBoxPadding, 200}, "KEEP YOUR SCORE AND PLAY ON",
              52, colors::kInk);
    qv::GameObject* reviveRow = ButtonRow(*revive, -kMessageHeight / 2 + kBoxPadding + kButtonSize.y / 2);
    MakeButton(*reviveRow, "ReviveYes", kCentre, {0, 0}, kButtonSize, "YES", colors::kGo,
               [ref] { if (ref) ref->Submit(); }, Art().button, kButtonFont);
    MakeButton(*reviveRow, "ReviveNo", kCentre, {0, 0}, kButtonSize, "NO", colors::kSafe,
               [ref] { if (ref) ref->Cancel(); }, Art().button, kButtonFont);
    revive->SetActive(false);
    pop.revivePopUp = revive;
}

void BuildIncentivePopUp(qv::World& w) {
    qv::GameObject* root = w.CreateObject("IncentivePopUp");
    auto& inc = root->AddComponent<game::IncentivePopUp>();
    auto& buttons = root->AddComponent<game::UIButton>();
    qv::Ref<game::IncentivePopUp> ref(&inc);
    qv::Ref<game::UIButton> handlers(&buttons);
    qv::GameObject* canvas = MakeCanvas(w, "IncentiveCanvas", kIncentiveSortOrder, qv::RenderMode::Overlay, root);
    inc.canvas = canvas->GetComponent<qv::Canvas>();
    inc.panel = &Backdrop(*canvas);

    // The reward box: a text under a heap of coins, or a won character, and one button.
    qv::GameObject* reward = Box(*canvas, "RewardBox", {kBoxWidth, kRewardHeight});
    inc.popUpBox = reward;
    Ribbon(*reward, kRewardHeight, "REWARD", colors::kAccent);
    qv::Text& details = MakeLabel(*reward, "Details", kCentre, {0, -10}, {kBoxWidth - 2 * kBoxPadding, 150}, "", 96,
                                  colors::kInk);
    details.bestFit = true;
    Display(details);
    inc.details = &details;
    // The coins the text announces, drawn with it (and hidden with it for a character).
    for (int i = 0; i < 3; ++i) {
        const float x = (float(i) - 1) * 120, y = 175 - (i == 1 ? 24 : 0), size = i == 1 ? 170.f : 140.f;
        qv::GameObject* coin = MakeRect(details.gameObject(), i == 1 ? "Coin" : "SideCoin", kCentre, {x, y}, {size, size});
        AddImage(*coin, Art().coinIcon, colors::kWhite, false);
        if (i == 0) coin->SetSiblingIndex(0);
    }
    qv::GameObject* holder = MakeRect(*reward, "CharacterHolder", kCentre, {0, 60}, {360, 360});
    AddImage(*holder, Art().roundButton, qv::Color(0.9f, 0.93f, 1.0f, 1), false);
    qv::GameObject* picture = MakeRect(*holder, "CharacterImage", kCentre, {0, 0}, {300, 300});
    inc.characterImage = &AddImage(*picture, nullptr, colors::kWhite, false);
    picture->SetActive(false);
    holder->SetActive(false);
    inc.characterHolder = holder;
    qv::GameObject* ok = MakeButton(*reward, "RewardButton", kCentre,
                                    {0, -kRewardHeight / 2 + kBoxPadding + kButtonSize.y / 2}, kButtonSize, "OK",
                                    colors::kGo, [ref] { if (ref) ref->ButtonAction(); }, Art().button, 60);
    inc.buttonTextValue = LabelOf(*ok);
    CloseButton(*reward, "RewardClose", [ref] { if (ref) ref->Cancel(false); });

    // The coin box: coins for a rewarded video; opened for missing coins, it says so.
    qv::GameObject* coins = Box(*canvas, "CoinBox", {kBoxWidth, kRewardHeight});
    inc.coinPopUpBox = coins;
    Ribbon(*coins, kRewardHeight, "MORE COINS", colors::kSky);
    qv::GameObject* icon = MakeRect(*coins, "CoinIcon", kCentre, {0, 150}, {220, 220});
    AddImage(*icon, Art().coinIcon, colors::kWhite, false);
    qv::GameObject* note = MakeRect(*coins, "NotEnoughCoins", kCentre, {0, 30}, {560, 84});
    AddImage(*note, Art().button, colors::kNight.WithAlpha(0.92f), false);
    qv::GameObject* noteText = MakeStretched(*note, "Label");
    noteText->GetComponent<qv::RectTransform>()->SetOffsetMin({shape::kLabelInset + 16, 2 * shape::kFaceLift});
    noteText->GetComponent<qv::RectTransform>()->SetOffsetMax({-shape::kLabelInset - 16, 0});
    Display(AddText(*noteText, "NOT ENOUGH COINS", 44, colors::kAccent)).bestFit = true;
    note->SetActive(false);
    inc.notEnoughCoins = note;
    MakeLabel(*coins, "Offer", kCentre, {0, -75}, {kBoxWidth - 2 * kBoxPadding, 100}, "WATCH A VIDEO FOR 50 COINS", 46,
              colors::kInk);
    inc.watchAd = MakeButton(*coins, "CoinWatchButton", kCentre,
                             {0, -kRewardHeight / 2 + kBoxPadding + kButtonSize.y / 2}, {480, kButtonSize.y},
                             "WATCH", colors::kGo, [handlers] { if (handlers) handlers->WatchAd(); }, Art().button, 56);
    qv::GameObject* playIcon = MakeRect(*inc.watchAd, "Icon", kCentre, {-150, shape::kFaceLift}, {70, 70});
    AddImage(*playIcon, Art().play, colors::kWhite, false);
    auto* watchLabel = LabelOf(*inc.watchAd)->gameObject().GetComponent<qv::RectTransform>();
    watchLabel->SetOffsetMin({50, watchLabel->offsetMin().y});
    CloseButton(*coins, "CoinClose", [ref] { if (ref) ref->Cancel(true); });
}
}  // namespace

void BuildDialogs(qv::World& w) {
    BuildPopUp(w);
    BuildIncentivePopUp(w);
}

void AskInMessageBox(const game::Question& q) {
    if (game::PopUp* p = qv::World::Current().First<game::PopUp>())
        p->Open("", q.message, q.yes, q.no, false, q.onYes, q.onNo);
}

}  // namespace content
