#include "pages/store_page.h"

#include <string>

#include "core/constants.h"
#include "core/controller.h"
#include "engine/core/template.h"
#include "engine/storage/prefs.h"
#include "engine/ui/graphic.h"
#include "match/player_controller.h"
#include "match/footballer.h"
#include "services/analytics_service.h"
#include "sound/sound_manager.h"
#include "economy/purchase_manager.h"
#include "pages/scroll_snap.h"
#include "economy/store_manager.h"
#include "dialogs/incentive_popup.h"

namespace game {

// ---- UIPurchase ------------------------------------------------------------------

void UIPurchase::OnCreate() {
    if (!Instance) Instance = this;
    OnMessageOf<Callback>("OnUIDisabling", [this](const Callback& done) { OnUIDisabling(done); });
}

void UIPurchase::OnUIDisabling(Callback isFinished) {
    if (isFinished) isFinished(true);
}

void UIPurchase::DressModel() {
    Controller* registry = Controller::self.get();
    PlayerController* player = registry ? registry->playerController.get() : nullptr;
    if (player && pv) player->SetMaterials(*pv);
}

void UIPurchase::OnEnable() {
    DressModel();
    HideAllItemCarousels();
    AnalyticsService::ReportToFacebook(AnalyticsService::PURCHASE_SCENE);
    PurchaseManager::OnSelectItem->RemoveOwner(this);
    qv::Ref<UIPurchase> self(this);
    PurchaseManager::OnSelectItem->Add(
        [self](ItemInfo* info, bool notEnough) {
            if (UIPurchase* page = self.get()) page->OnSelectItem(info, notEnough);
        },
        this);
    if (PurchaseManager* pm = PurchaseManager::Instance.get())
        for (auto* carousel : {&bodyScrollSnapLayoutGroup, &shoeScrollSnapLayoutGroup, &shirtScrollSnapLayoutGroup,
                               &shocksScrollSnapLayoutGroup, &pantScrollSnapLayoutGroup,
                               &stadiumScrollSnapLayoutGroup, &hairScrollSnapLayoutGroup})
            if (*carousel) pm->CheckLockUnlock((*carousel)->items);
    UIPurchasePageCurrency::UpdateCurrency(StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY));
}

void UIPurchase::OnStart() {
    RefreshBackground();
    // Each item carousel opens on the remembered item of its kind; they are inactive
    // still, so the start position takes effect when each one initialises.
    for (auto* ref : {&shirtScrollSnapLayoutGroup, &bodyScrollSnapLayoutGroup, &shoeScrollSnapLayoutGroup,
                      &shocksScrollSnapLayoutGroup, &pantScrollSnapLayoutGroup, &stadiumScrollSnapLayoutGroup,
                      &hairScrollSnapLayoutGroup}) {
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
    if (bodyScrollSnapLayoutGroup) bodyScrollSnapLayoutGroup->gameObject().SetActive(true);
    ScrollSnapLayoutGroup* category = categoryScrollSnapLayoutGroup.get();
    if (category && category->items.size() > 1 && category->items[1]) category->MoveTo(category->items[1].get());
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
    if (category) category->gameObject().SetActive(true);
}

void UIPurchase::OnUpdate() {
    yOffset -= qv::Time::deltaTime() * bgMovespeed;
    if (bgMaterial) bgMaterial->SetTextureOffset("_MainTex", {bgMaterial->mainTextureOffset.x, yOffset});
}

void UIPurchase::OnDisable() { PurchaseManager::OnSelectItem->RemoveOwner(this); }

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
    HideAllItemCarousels();
    if (!entry) return;
    if (auto* view = entry->GetComponent<UICategoryView>())
        if (view->objectToActive) view->objectToActive->SetActive(true);
}

void UIPurchase::OnItemSelected(qv::GameObject* item) {
    if (!item || !StoreManager::IsPurchased(item->name())) return;
    PurchaseManager* pm = PurchaseManager::Instance.get();
    ItemInfo* info = item->GetComponent<ItemInfo>();
    if (pm && info) pm->Select(info, true);
}

void UIPurchase::OnSelectItem(ItemInfo* info, bool notEnoughCurrency) {
    if (notEnoughCurrency)
        NotEnoughVC();
    else
        Select(info);
}

void UIPurchase::Select(ItemInfo* /*info*/) {
    // The model is dressed from the stored selection keys, just written by the selection.
    RefreshBackground();
    DressModel();
}

void UIPurchase::RefreshBackground() {
    const std::string path =
        std::string(CONSTANT::STADIUM_PREFAB_PATH) + qv::Prefs::GetString(CONSTANT::STADIUM_PREFAB_KEY);
    ItemInfo* stadium = qv::Resources::Load<ItemInfo>(path);
    if (bgPanel && stadium) bgPanel->sprite = stadium->stadiumTexture;
}

void UIPurchase::NotEnoughVC() {
    if (IncentivePopUp* popUp = IncentivePopUp::Instance.get()) popUp->OpenCoinPopUp();
    if (notEnoughCurrencySequence.IsPlaying()) notEnoughCurrencySequence.Kill();
    if (qv::GameObject* root = coinRoot.get()) {
        notEnoughCurrencySequence = qv::Tween::Sequence(root);
        notEnoughCurrencySequence.Append(qv::Tween::LocalMoveX(root, -kShakeOffset, kShakeStep))
            .Append(qv::Tween::LocalMoveX(root, kShakeOffset, kShakeStep))
            .Append(qv::Tween::LocalMoveX(root, 0, kShakeStep));
    }
    if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySound(sound->notEnoughVC);
}

// ---- UIPurchasePageCurrency --------------------------------------------------------------

void UIPurchasePageCurrency::OnCreate() {
    if (Instance) return;
    Instance = this;
    UpdateCurrency(StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY));
}

void UIPurchasePageCurrency::UpdateCurrency(int balance) {
    UIPurchasePageCurrency* counter = Instance.get();
    if (counter && counter->currencyText) counter->currencyText->text = std::to_string(balance);
}

}  // namespace game
