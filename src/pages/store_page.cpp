/*
 * Drives the store page between three parties: the carousels, the purchase manager and what the
 * player sees. A scroll onto an owned item goes to PurchaseManager::Select; what the manager then
 * announces comes back through OnSelectItem, which either shows the too-few-coins feedback or
 * redraws the background and the model from the stored choice. Apart from these events, OnUpdate
 * polls the carousel on show so that the item name and the pitch follow its centre. The manager's
 * events are held from OnEnable to OnDisable, the carousels' from OnStart to OnDestroy. The coin
 * counter and the thumbnails work on their own.
 */
#include "pages/store_page.h"

#include <string>

#include "core/constants.h"
#include "core/wiring.h"
#include "dialogs/incentive_popup.h"
#include "economy/purchase_manager.h"
#include "economy/store_manager.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/storage/prefs.h"
#include "engine/ui/graphic.h"
#include "match/game_manager.h"
#include "pages/scroll_snap.h"
#include "services/analytics_service.h"
#include "sound/sound_manager.h"
#include "pages/showcase.h"
#include "view/stadium.h"

namespace game {

// ---- UIPurchase ------------------------------------------------------------------

void UIPurchase::OnCreate() {
    // DressModel uses pv without a null test, so the page cannot work without it; the pitch below
    // may be missing, and FollowCentre tests for that.
    Required(*this, "UIPurchase", pv, "pv");
    purchases_ = &Needed<PurchaseManager>(*this, "UIPurchase", "PurchaseManager");
    pitch_ = world().First<StadiumController>();
    Needed<GameManager>(*this, "UIPurchase", "GameManager").StorePageShown();
}

void UIPurchase::OnPageHide(Callback done) {
    if (done) done(true);
}

void UIPurchase::DressModel() { pv->Dress(); }

void UIPurchase::OnEnable() {
    DressModel();
    HideAllItemCarousels();
    AnalyticsService::ReportToFacebook(AnalyticsService::PURCHASE_SCENE);
    PurchaseManager& pm = *purchases_;
    // OnEnable can run again on the same page. Dropping this page's handlers before adding them
    // keeps one of each, so a selection is not handled twice.
    pm.OnSelectItem.RemoveOwner(this);
    pm.OnBought.RemoveOwner(this);
    qv::Ref<UIPurchase> self(this);
    pm.OnSelectItem.Add(
        [self](ItemInfo* info, bool notEnough) {
            if (UIPurchase* page = self.get()) page->OnSelectItem(info, notEnough);
        },
        this);
    // The flag set here is used up by the next successful OnSelectItem, which then leaves out its
    // click. So a purchase has to be announced before its selection; the other way round, the
    // purchase would click as well and the next choice would be silent.
    pm.OnBought.Add(
        [self](ItemInfo*) {
            if (!self) return;
            PlaySceneSound(*self, &SoundManager::celebrate);
            self->justBought = true;
        },
        this);
    for (auto* carousel : {&bodyScrollSnapLayoutGroup, &shoeScrollSnapLayoutGroup, &shirtScrollSnapLayoutGroup,
                           &shocksScrollSnapLayoutGroup, &pantScrollSnapLayoutGroup, &stadiumScrollSnapLayoutGroup,
                           &hairScrollSnapLayoutGroup})
        if (*carousel) pm.CheckLockUnlock((*carousel)->items);
    // The coin counter shows the balance itself from its creation on.
}

void UIPurchase::OnStart() {
    RefreshBackground();
    // Each item carousel opens on the remembered item of its kind; they are inactive
    // still, so the start position takes effect when each one initialises.
    for (auto* ref : {&shirtScrollSnapLayoutGroup, &bodyScrollSnapLayoutGroup, &shoeScrollSnapLayoutGroup,
                      &shocksScrollSnapLayoutGroup, &pantScrollSnapLayoutGroup, &stadiumScrollSnapLayoutGroup,
                      &hairScrollSnapLayoutGroup}) {
        // The items of one carousel share a preference key, so the first item's key finds the
        // stored choice for all of them. The value stored is an item's object name. If no item
        // bears that name, the carousel is not moved and opens at its own start.
        ScrollSnapLayoutGroup* carousel = ref->get();
        if (!carousel || carousel->items.empty() || !carousel->items[0]) continue;
        ItemInfo* first = carousel->items[0]->GetComponent<ItemInfo>();
        if (!first) continue;
        const std::string selected = qv::Prefs::GetString(first->key);
        for (const auto& item : carousel->items)
            if (item && item->name() == selected) {
                carousel->MoveTo(item.get());
                break;
            }
    }
    // Switched on directly, because the handler that shows a carousel for a category is not
    // attached yet. It comes after the loop above so that the start position is set before the
    // carousel first becomes active.
    if (bodyScrollSnapLayoutGroup) bodyScrollSnapLayoutGroup->gameObject().SetActive(true);
    ScrollSnapLayoutGroup* category = categoryScrollSnapLayoutGroup.get();
    if (category && category->items.size() > 1 && category->items[1]) category->MoveTo(category->items[1].get());
    // The handlers are added after the MoveTo calls, so nothing raised during that positioning can
    // reach them as if the player had chosen it.
    qv::Ref<UIPurchase> self(this);
    if (category)
        category->OnSelect.Add(
            [self](qv::GameObject* entry) {
                if (UIPurchase* page = self.get()) page->OnCategorySelected(entry);
            },
            this);
    for (auto* ref : {&shirtScrollSnapLayoutGroup, &bodyScrollSnapLayoutGroup, &shoeScrollSnapLayoutGroup,
                      &shocksScrollSnapLayoutGroup, &hairScrollSnapLayoutGroup, &pantScrollSnapLayoutGroup,
                      &stadiumScrollSnapLayoutGroup})
        if (ScrollSnapLayoutGroup* carousel = ref->get())
            carousel->OnSelect.Add(
                [self](qv::GameObject* item) {
                    if (UIPurchase* page = self.get()) page->OnItemSelected(item);
                },
                this);
    // Activated last, when its handler is in place, so a category it announces from here on
    // reaches OnCategorySelected.
    if (category) category->gameObject().SetActive(true);
}

void UIPurchase::OnUpdate() {
    // With the default drift of 0.05, a frame of 0.02 s lowers the offset by 0.001, and the
    // texture moves one whole unit in 20 s. Only y is driven; x is passed back as the material has
    // it.
    yOffset -= qv::Time::deltaTime() * def.backgroundDrift;
    if (bgMaterial) bgMaterial->SetTextureOffset("_MainTex", {bgMaterial->mainTextureOffset.x, yOffset});
    FollowCentre();
}

// Returns the first active carousel in this order. HideAllItemCarousels runs before another is
// switched on, so normally at most one qualifies; null means that none is on show.
ScrollSnapLayoutGroup* UIPurchase::ShownCarousel() const {
    for (auto* ref : {&stadiumScrollSnapLayoutGroup, &shirtScrollSnapLayoutGroup, &bodyScrollSnapLayoutGroup,
                      &shoeScrollSnapLayoutGroup, &shocksScrollSnapLayoutGroup, &hairScrollSnapLayoutGroup,
                      &pantScrollSnapLayoutGroup})
        if (ScrollSnapLayoutGroup* c = ref->get(); c && c->gameObject().activeInHierarchy()) return c;
    return nullptr;
}

// Runs every frame but compares the centre with what was last applied, so the text and the pitch
// are touched only on a change.
void UIPurchase::FollowCentre() {
    ScrollSnapLayoutGroup* shown = ShownCarousel();
    const qv::GameObject* centre = nullptr;
    // The index counts only once the carousel has initialised and only within its items: with 5
    // items, 0 to 4 pass, while -1 and 5 leave centre null. The name then stays as it was and the
    // pitch falls back to the stored choice.
    if (shown && shown->initializeDone && shown->minItemNum >= 0 && shown->minItemNum < int(shown->items.size()))
        centre = shown->items[size_t(shown->minItemNum)].get();
    if (centre && centre != named_ && itemName) {
        if (const ItemInfo* info = centre->GetComponent<ItemInfo>()) itemName->text = info->displayName;
        // Remembered even when the item has no ItemInfo, so the lookup is not repeated each frame;
        // the earlier name stays on show.
        named_ = centre;
    }
    // The pitch: the stadium at the centre while the stadiums are shown, else the choice.
    const bool browsing = shown && shown == stadiumScrollSnapLayoutGroup.get() && centre;
    const qv::GameObject* stadium = browsing ? centre : nullptr;
    // Both pointers start null, so the pitch is left alone until a stadium is centred. Centring
    // stadium A calls Show once; later frames stop here; changing to the shirts makes stadium null
    // and calls SetTexture once.
    if (!pitch_ || stadium == pitchShows_) return;
    pitchShows_ = stadium;
    if (const ItemInfo* info = stadium ? stadium->GetComponent<ItemInfo>() : nullptr)
        pitch_->Show(*info);
    else
        pitch_->SetTexture();
}

void UIPurchase::OnDisable() {
    // The manager may be gone before the page, hence the test. The carousel handlers stay, because
    // OnStart, unlike OnEnable, does not run again to restore them.
    if (PurchaseManager* pm = purchases_.get()) {
        pm->OnSelectItem.RemoveOwner(this);
        pm->OnBought.RemoveOwner(this);
    }
}

void UIPurchase::OnDestroy() {
    for (auto* ref : {&categoryScrollSnapLayoutGroup, &shirtScrollSnapLayoutGroup, &bodyScrollSnapLayoutGroup,
                      &shoeScrollSnapLayoutGroup, &shocksScrollSnapLayoutGroup, &hairScrollSnapLayoutGroup,
                      &pantScrollSnapLayoutGroup, &stadiumScrollSnapLayoutGroup})
        if (ScrollSnapLayoutGroup* carousel = ref->get()) carousel->OnSelect.RemoveOwner(this);
}

void UIPurchase::HideAllItemCarousels() {
    for (auto* ref : {&shirtScrollSnapLayoutGroup, &bodyScrollSnapLayoutGroup, &shoeScrollSnapLayoutGroup,
                      &shocksScrollSnapLayoutGroup, &hairScrollSnapLayoutGroup, &pantScrollSnapLayoutGroup,
                      &stadiumScrollSnapLayoutGroup})
        if (ScrollSnapLayoutGroup* carousel = ref->get()) carousel->gameObject().SetActive(false);
}

void UIPurchase::OnCategorySelected(qv::GameObject* entry) {
    PlaySceneSound(*this, &SoundManager::button);
    // Hiding all of them first keeps a single carousel on show. An entry without a view or a
    // target object leaves none.
    HideAllItemCarousels();
    if (!entry) return;
    if (auto* view = entry->GetComponent<UICategoryView>())
        if (view->objectToActive) view->objectToActive->SetActive(true);
}

void UIPurchase::OnItemSelected(qv::GameObject* item) {
    // Ownership is looked up by the object's name. Coming to rest on a locked item ends here, so
    // scrolling past it changes no choice.
    if (!item || !Wallet::IsPurchased(item->name())) return;
    if (ItemInfo* info = item->GetComponent<ItemInfo>()) purchases_->Select(info, true);
}

void UIPurchase::OnSelectItem(ItemInfo* info, bool notEnoughCurrency) {
    if (notEnoughCurrency) {
        NotEnoughVC();
        return;
    }
    if (!justBought) PlaySceneSound(*this, &SoundManager::button);
    // Cleared after one use, so a purchase silences only its own click. The refusal above returns
    // earlier and leaves the flag as it was.
    justBought = false;
    Select(info);
}

void UIPurchase::Select(ItemInfo* info) {
    // The model is dressed from the stored selection keys, just written by the selection.
    RefreshBackground();
    DressModel();
    // A tap beside the centre: the chosen card glides to the middle and grows there.
    if (!info) return;
    // The item's own carousel is the one whose content panel is its parent; if none matches,
    // nothing glides.
    for (auto* ref : {&stadiumScrollSnapLayoutGroup, &shirtScrollSnapLayoutGroup, &bodyScrollSnapLayoutGroup,
                      &shoeScrollSnapLayoutGroup, &shocksScrollSnapLayoutGroup, &hairScrollSnapLayoutGroup,
                      &pantScrollSnapLayoutGroup})
        if (ScrollSnapLayoutGroup* c = ref->get(); c && info->gameObject().parent() == c->contentPanel())
            c->GlideTo(&info->gameObject());
}

void UIPurchase::RefreshBackground() {
    // The stored stadium name completes the resource path. If nothing loads from it, the panel
    // keeps its present sprite.
    const std::string path = std::string(folders::kStadium) + qv::Prefs::GetString(keys::kStadium);
    ItemInfo* stadium = qv::Resources::Load<ItemInfo>(path);
    if (bgPanel && stadium) bgPanel->sprite = stadium->stadiumTexture;
}

void UIPurchase::NotEnoughVC() {
    if (IncentivePopUp* popUp = world().First<IncentivePopUp>()) popUp->OpenCoinPopUp(true);
    // A shake still running is stopped first, or two sequences would pull the same object's x at
    // once.
    if (notEnoughCurrencySequence.IsPlaying()) notEnoughCurrencySequence.Kill();
    if (qv::GameObject* root = coinRoot.get()) {
        // With the defaults the counter goes to x = -9, then 9, then 0, at 0.1 s a leg, 0.3 s in
        // all. These are local positions, not steps from where it stands, so the counter's resting
        // x must be 0.
        notEnoughCurrencySequence = qv::Tween::Sequence(root);
        notEnoughCurrencySequence.Append(qv::Tween::LocalMoveX(root, -def.shakeOffset, def.shakeStep))
            .Append(qv::Tween::LocalMoveX(root, def.shakeOffset, def.shakeStep))
            .Append(qv::Tween::LocalMoveX(root, 0, def.shakeStep));
    }
    PlaySceneSound(*this, &SoundManager::notEnoughVC);
}

// ---- UIPurchasePageCurrency --------------------------------------------------------------

void UIPurchasePageCurrency::OnCreate() {
    Required(*this, "UIPurchasePageCurrency", currencyText, "currencyText");
    wallet_ = &Needed<Wallet>(*this, "UIPurchasePageCurrency", "Wallet");
    UpdateCurrency(Wallet::GetBalance(keys::kCoins));
    qv::Ref<UIPurchasePageCurrency> self(this);
    // The event's arguments are ignored and the balance is read afresh, so the counter shows the
    // stored amount whatever kind of change was announced.
    wallet_->OnPurchaseComplete.Add(
        [self](const std::string&, bool) {
            if (self) self->UpdateCurrency(Wallet::GetBalance(keys::kCoins));
        },
        this);
}

void UIPurchasePageCurrency::OnDestroy() {
    // The wallet lasts for the run; this counter only for its page.
    if (Wallet* wallet = wallet_.get()) wallet->OnPurchaseComplete.RemoveOwner(this);
}

void UIPurchasePageCurrency::UpdateCurrency(int balance) { currencyText->text = std::to_string(balance); }

// ---- thumbnails ----------------------------------------------------------------------------

void GetColorFromItemInfo::OnStart() {
    // Read once at the start: a later change of the material's colour is not followed. If the
    // image, the info or the material is missing, the image keeps its own colour.
    ItemInfo* info = gameObject().GetComponent<ItemInfo>();
    if (image && info && info->material) image->color = info->material->color;
}

void GetTextureFromItemInfo::OnStart() {
    ItemInfo* info = gameObject().GetComponent<ItemInfo>();
    if (image && info) image->sprite = info->stadiumTexture;
}

}  // namespace game
