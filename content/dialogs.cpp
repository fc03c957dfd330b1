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

qv::Image& Backdrop(qv::GameObject& canvas) {
    return MakeBackdrop(canvas, "Backdrop", colors::kNight.WithAlpha(0), kBackdropShown);
}

qv::GameObject* Box(qv::GameObject& canvas, const char* name, qv::Vec2 size) {
    qv::GameObject* box = MakeRect(canvas, name, kCentre, {0, 60}, size);
    AddImage(*box, Art().panel, colors::kPanel);
    box->localScale = {0, 0, 0};
    return box;
}

// A ribbon across the top edge of a box, carrying its title in white.
void Ribbon(qv::GameObject& box, float boxHeight, const char* title, qv::Color color) {
    qv::GameObject* r = MakeRect(box, "Title", kCentre, {0, boxHeight * 0.5f}, {620, 130});
    AddImage(*r, Art().button, color, false);
    Emboss(MakeLabel(*r, "Label", kCentre, {0, 0}, {600, 130}, title, 64, colors::kWhite));
}

// The round close button at a box's top-right corner.
qv::GameObject* CloseButton(qv::GameObject& box, const char* name, std::function<void()> onClick) {
    return MakeCloseButton(box, name, {1, 1}, {-30, -30}, 120, std::move(onClick));
}

void BuildPopUp(qv::World& w) {
    qv::GameObject* root = w.CreateObject("PopUp");
    auto& pop = root->AddComponent<game::PopUp>();
    qv::Ref<game::PopUp> ref(&pop);
    qv::GameObject* canvas = MakeCanvas(w, "PopUpCanvas", kPopUpSortOrder, qv::RenderMode::Overlay, root);
    pop.canvas = canvas->GetComponent<qv::Canvas>();
    pop.panel = &Backdrop(*canvas);

    qv::GameObject* box = Box(*canvas, "PopUpBox", {900, 560});
    pop.popUpBox = box;
    pop.details = &MakeLabel(*box, "Details", kCentre, {0, 80}, {760, 300}, "", 54, colors::kInk);
    qv::GameObject* submit = MakeButton(*box, "PopUpSubmit", kCentre, {-200, -170}, {340, 140}, "YES",
                                        colors::kGo, [ref] { if (ref) ref->Submit(); }, Art().button);
    qv::GameObject* cancel = MakeButton(*box, "PopUpCancel", kCentre, {200, -170}, {340, 140}, "NO",
                                        colors::kSafe, [ref] { if (ref) ref->Cancel(); }, Art().button);
    pop.submit = submit;
    pop.cancel = cancel;
    pop.submitTextValue = LabelOf(*submit);
    pop.cancelTextValue = LabelOf(*cancel);

    // The revive box, shown instead of the message box by OpenRevivePopUp.
    qv::GameObject* revive = MakeRect(*canvas, "RevivePopUp", kCentre, {0, 60}, {900, 560});
    AddImage(*revive, Art().panel, colors::kPanel);
    Ribbon(*revive, 560, "CONTINUE?", colors::kGo);
    MakeLabel(*revive, "Details", kCentre, {0, 60}, {800, 200}, "KEEP YOUR SCORE AND PLAY ON", 52, colors::kInk);
    MakeButton(*revive, "ReviveYes", kCentre, {-200, -150}, {340, 140}, "YES", colors::kGo,
               [ref] { if (ref) ref->Submit(); }, Art().button);
    MakeButton(*revive, "ReviveNo", kCentre, {200, -150}, {340, 140}, "NO", colors::kSafe,
               [ref] { if (ref) ref->Cancel(); }, Art().button);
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

    // The reward box: a text or a won character, and one button.
    qv::GameObject* reward = Box(*canvas, "RewardBox", {860, 760});
    inc.popUpBox = reward;
    Ribbon(*reward, 760, "REWARD", colors::kAccent);
    qv::Text& details = MakeLabel(*reward, "Details", kCentre, {0, 60}, {760, 240}, "", 88, colors::kInk);
    inc.details = &details;
    qv::GameObject* holder = MakeRect(*reward, "CharacterHolder", kCentre, {0, 50}, {360, 360});
    AddImage(*holder, Art().roundButton, qv::Color(0.9f, 0.93f, 1.0f, 1), false);
    qv::GameObject* picture = MakeRect(*holder, "CharacterImage", kCentre, {0, 0}, {300, 300});
    inc.characterImage = &AddImage(*picture, nullptr, colors::kWhite, false);
    picture->SetActive(false);
    holder->SetActive(false);
    inc.characterHolder = holder;
    qv::GameObject* ok = MakeButton(*reward, "RewardButton", kCentre, {0, -250}, {420, 150}, "OK", colors::kGo,
                                    [ref] { if (ref) ref->ButtonAction(); }, Art().button, 60);
    inc.buttonTextValue = LabelOf(*ok);
    CloseButton(*reward, "RewardClose", [ref] { if (ref) ref->Cancel(false); });

    // The coin box: coins for a rewarded video.
    qv::GameObject* coins = Box(*canvas, "CoinBox", {860, 760});
    inc.coinPopUpBox = coins;
    Ribbon(*coins, 760, "MORE COINS", colors::kSky);
    qv::GameObject* icon = MakeRect(*coins, "CoinIcon", kCentre, {0, 100}, {210, 210});
    AddImage(*icon, Art().coinIcon, colors::kWhite, false);
    MakeLabel(*coins, "Offer", kCentre, {0, -60}, {760, 100}, "WATCH A VIDEO FOR 50 COINS", 46, colors::kInk);
    inc.watchAd = MakeButton(*coins, "CoinWatchButton", kCentre, {0, -240}, {480, 150}, "WATCH", colors::kGo,
                             [handlers] { if (handlers) handlers->WatchAd(); }, Art().button, 56);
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
