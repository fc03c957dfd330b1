#include "economy/purchase_manager.h"

#include "core/constants.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/template.h"
#include "engine/storage/prefs.h"
#include "engine/ui/graphic.h"
#include "pages/incentive_service.h"
#include "services/ad_service.h"
#include "sound/sound_manager.h"
#include "economy/store_manager.h"
#include "pages/store_page.h"
#include "pages/screens.h"

namespace game {

namespace {
int CoinBalance() { return StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY); }

ItemInfo* InfoOf(qv::GameObject* o) { return o ? o->GetComponent<ItemInfo>() : nullptr; }
}  // namespace

// ---- ItemInfo and thumbnails ---------------------------------------------------------

void ItemInfo::Select() {
    if (PurchaseManager* pm = PurchaseManager::Instance.get()) pm->Select(this, false);
}

void GetColorFromItemInfo::OnStart() {
    ItemInfo* info = gameObject().GetComponent<ItemInfo>();
    if (image && info && info->material) image->color = info->material->color;
}

void GetTextureFromItemInfo::OnStart() {
    ItemInfo* info = gameObject().GetComponent<ItemInfo>();
    if (image && info) image->sprite = info->stadiumTexture;
}

// ---- PurchaseManager ---------------------------------------------------------------

void PurchaseManager::OnCreate() {
    if (!Instance) Instance = this;
}

void PurchaseManager::OnEnable() {
    // One subscription per manager, however often it is enabled. The store raises the
    // event once per run, so a manager destroyed by a reload is never called; the Ref
    // guards it all the same.
    StoreManager::OnStoreInitialized->RemoveOwner(this);
    qv::Ref<PurchaseManager> self(this);
    StoreManager::OnStoreInitialized->Add(
        [self] {
            if (PurchaseManager* pm = self.get()) pm->OnStoreInitialized();
        },
        this);
}

void PurchaseManager::OnStoreInitialized() {
    // The purchase-complete handler touches only shared state, so it is static and
    // keeps serving after reloads; subscribed once per run (the store starts once).
    StoreManager::OnPurchaseComplete->RemoveOwner(&PurchaseManager::Instance);
    StoreManager::OnPurchaseComplete->Add(&PurchaseManager::OnPurchaseComplete, &PurchaseManager::Instance);
    for (const char* id : DEFAULT_ITEMS)
        if (!StoreManager::IsPurchased(id)) StoreManager::GiveProduct(id, 1);
    if (AdService* ads = AdService::Instance.get()) ads->Init();
    qv::Log::Write("OnStoreInitialized");
}

void PurchaseManager::OnPurchaseComplete(const std::string& /*id*/, bool /*success*/) {
    UIGamePlayCurrency::UpdateCurrency(CoinBalance());
    UIPurchasePageCurrency::UpdateCurrency(CoinBalance());
    if (IncentiveService* offers = IncentiveService::Instance.get()) offers->CheckOffer();
}

void PurchaseManager::Select(ItemInfo* info, bool ignoreBuying) {
    if (!info) return;
    const std::string id = info->gameObject().name();
    if (StoreManager::IsPurchased(id)) {
        Unlock(info);
        SetLastSelectedItem(info);
        OnSelectItem->Raise(info, false);
        return;
    }
    if (ignoreBuying) return;
    if (CoinBalance() < MIN_COINS_TO_BUY) {
        OnSelectItem->Raise(info, true);
        return;
    }
    // Only an item that was really bought is unlocked, remembered and celebrated; a
    // price above the balance is the same news as too few coins.
    qv::Ref<ItemInfo> keep(info);
    if (!StoreManager::Buy(id)) {
        if (keep) OnSelectItem->Raise(info, true);
        return;
    }
    if (!keep) return;  // a purchase-complete subscriber destroyed the item
    Unlock(info);
    SetLastSelectedItem(info);
    if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySound(sound->celebrate);
    OnSelectItem->Raise(info, false);
}

void PurchaseManager::CheckLockUnlock(const std::vector<qv::Ref<qv::GameObject>>& infos) {
    for (const auto& o : infos) {
        ItemInfo* info = InfoOf(o.get());
        if (!info) continue;
        if (StoreManager::IsPurchased(o->name()))
            Unlock(info);
        else
            Lock(info);
    }
}

void PurchaseManager::Lock(ItemInfo* info) {
    if (info && info->locker) info->locker->SetActive(true);
}

void PurchaseManager::Unlock(ItemInfo* info) {
    if (info && info->locker) info->locker->SetActive(false);
}

void PurchaseManager::SetLastSelectedItem(ItemInfo* info) {
    if (info) qv::Prefs::SetString(info->key, info->gameObject().name());
}

void PurchaseManager::CollectAffordable() {
    notPurchasedItemList.clear();
    StoreManager* store = StoreManager::instance.get();
    if (!store) return;
    for (const auto& p : store->nonConsumableProducts)
        if (!StoreManager::IsPurchased(p.id) && StoreManager::GetBalance(StoreManager::WalletOf(p)) >= p.price)
            notPurchasedItemList.push_back(p.id);
}

bool PurchaseManager::IsCharacterAvailable() {
    if (CoinBalance() < MIN_COINS_TO_BUY) return false;
    CollectAffordable();
    const bool any = !notPurchasedItemList.empty();
    notPurchasedItemList.clear();
    return any;
}

ItemInfo* PurchaseManager::UnlockRandomCharacter(const std::string& path) {
    CollectAffordable();
    if (notPurchasedItemList.empty()) return nullptr;
    const std::string id = notPurchasedItemList[size_t(qv::Random::Range(0, int(notPurchasedItemList.size())))];
    if (!StoreManager::Buy(id)) return nullptr;
    qv::Log::Write(id);
    return qv::Resources::Load<ItemInfo>(path + id);
}

}  // namespace game
