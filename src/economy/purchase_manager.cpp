/*
 * Turns store taps and the random unlock into purchases, lock states and a stored selection. A tap
 * runs from ItemInfo::Select to PurchaseManager::Select, which reads ownership from the settings,
 * buys through StoreManager::Buy when needed and reports by events. The random unlock shares Buy
 * but neither selects the item nor raises this class's events. The default grants wait for the
 * wallet's OnStoreInitialized, so OnEnable must subscribe before StoreManager::OnStart raises it.
 */
#include "economy/purchase_manager.h"

#include "core/constants.h"
#include "core/wiring.h"
#include "economy/store_manager.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/storage/prefs.h"
#include "services/ad_service.h"

namespace game {

namespace {
int CoinBalance() { return Wallet::GetBalance(keys::kCoins); }

ItemInfo* InfoOf(qv::GameObject* o) { return o ? o->GetComponent<ItemInfo>() : nullptr; }
}  // namespace

// ---- ItemInfo and the selection ------------------------------------------------------

ItemInfo* SelectedItem(const ItemKindNames& kind) {
    if (!qv::Prefs::HasKey(kind.key)) qv::Prefs::SetString(kind.key, kind.defaultItem);
    // Folder and id are joined with nothing between them, so the kind's folder must end in its own
    // slash.
    return qv::Resources::Load<ItemInfo>(std::string(kind.folder) + qv::Prefs::GetString(kind.key));
}

void ItemInfo::Select() {
    if (PurchaseManager* pm = world().First<PurchaseManager>()) pm->Select(this, false);
}

// ---- PurchaseManager ---------------------------------------------------------------

void PurchaseManager::OnCreate() { store_ = &Needed<StoreManager>(*this, "PurchaseManager", "StoreManager"); }

void PurchaseManager::OnEnable() {
    // One subscription per manager, however often it is enabled. The store starts once
    // per run, so a manager of a later scene is never called; the Ref guards it all the
    // same, and the manager removes itself when it goes.
    Wallet& wallet = store_->wallet();
    wallet.OnStoreInitialized.RemoveOwner(this);
    qv::Ref<PurchaseManager> self(this);
    wallet.OnStoreInitialized.Add(
        [self] {
            if (PurchaseManager* pm = self.get()) pm->OnStoreInitialized();
        },
        this);
}

void PurchaseManager::OnDestroy() {
    // Looked up in the world, so this does not depend on store_ still being there; without a
    // wallet there is nothing to unsubscribe from.
    if (Wallet* wallet = world().First<Wallet>()) wallet->OnStoreInitialized.RemoveOwner(this);
}

void PurchaseManager::OnStoreInitialized() {
    Wallet& wallet = store_->wallet();
    // GiveProduct adds to the stored integer and only the value 1 counts as owned, so the
    // ownership test matters: a second grant would store 2 and the item would read as not owned.
    for (const ItemKindNames* kind : kinds::kAll)
        if (!Wallet::IsPurchased(kind->defaultItem)) wallet.GiveProduct(kind->defaultItem, 1);
    if (AdService* ads = world().First<AdService>()) ads->Init();
    qv::Log::Write("OnStoreInitialized");
}

void PurchaseManager::Select(ItemInfo* info, bool ignoreBuying) {
    if (!info) return;
    const std::string id = info->gameObject().name();
    if (Wallet::IsPurchased(id)) {
        Unlock(info);
        SetLastSelectedItem(info);
        OnSelectItem.Raise(info, false);
        return;
    }
    if (ignoreBuying) return;
    // A flat floor that ignores the item's price: with the default 100, a balance of 80 is refused
    // even for an item costing 50.
    if (CoinBalance() < def.minCoinsToBuy) {
        OnSelectItem.Raise(info, true);
        return;
    }
    // Only an item that was really bought is unlocked, remembered and celebrated; a
    // price above the balance is the same news as too few coins.
    qv::Ref<ItemInfo> keep(info);
    if (!store_->Buy(id)) {
        if (keep) OnSelectItem.Raise(info, true);
        return;
    }
    if (!keep) return;  // a purchase-complete subscriber destroyed the item
    Unlock(info);
    // Stored before the events go out, so a handler that reads the stored selection already finds
    // the new id.
    SetLastSelectedItem(info);
    OnBought.Raise(info);
    OnSelectItem.Raise(info, false);
}

void PurchaseManager::CheckLockUnlock(const std::vector<qv::Ref<qv::GameObject>>& infos) {
    for (const auto& o : infos) {
        ItemInfo* info = InfoOf(o.get());
        if (!info) continue;
        if (Wallet::IsPurchased(o->name()))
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
    for (const auto& p : store_->nonConsumableProducts)
        if (!Wallet::IsPurchased(p.id) && Wallet::GetBalance(StoreManager::WalletOf(p)) >= p.price)
            notPurchasedItemList.push_back(p.id);
}

bool PurchaseManager::IsCharacterAvailable() {
    if (CoinBalance() < def.minCoinsToBuy) return false;
    CollectAffordable();
    const bool any = !notPurchasedItemList.empty();
    notPurchasedItemList.clear();
    return any;
}

ItemInfo* PurchaseManager::UnlockRandomCharacter(const std::string& path) {
    CollectAffordable();
    if (notPurchasedItemList.empty()) return nullptr;
    // Relies on Range leaving out its upper bound: three ids give index 0, 1 or 2. The id is
    // copied because Buy raises an event, and a handler calling IsCharacterAvailable would clear
    // the list.
    const std::string id = notPurchasedItemList[size_t(qv::Random::Range(0, int(notPurchasedItemList.size())))];
    if (!store_->Buy(id)) return nullptr;
    qv::Log::Write(id);
    // The price is already paid here, so null now means a missing resource, not a failed purchase.
    return qv::Resources::Load<ItemInfo>(path + id);
}

}  // namespace game
