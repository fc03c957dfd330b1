#include "economy/store_manager.h"

#include <cstdint>
#include <limits>

#include "engine/storage/prefs.h"

namespace game {

int StoreManager::GetBalance(std::string_view id) { return qv::Prefs::GetInt(id); }

bool StoreManager::IsPurchased(std::string_view id) { return qv::Prefs::GetInt(id) == 1; }

void StoreManager::GiveProduct(const std::string& id, int amount) {
    // The sum stops at the ends of the stored integer's range: a balance edited up to
    // the top of it keeps its coins instead of wrapping round to a debt.
    const int64_t sum = int64_t(qv::Prefs::GetInt(id)) + amount;
    const int64_t top = std::numeric_limits<int32_t>::max(), bottom = std::numeric_limits<int32_t>::min();
    qv::Prefs::SetInt(id, int32_t(sum > top ? top : sum < bottom ? bottom : sum));
    OnPurchaseComplete->Raise(id, true);
}

std::string_view StoreManager::WalletOf(const NonConsumableProduct& p) {
    // A record whose wallet was never completed (a catalogue rebuilt by a scene reload
    // after the store started) still pays with coins, never with the empty key.
    return p.virtualCurrencyID.empty() ? std::string_view(DEFAULT_VIRTUAL_CURENCY)
                                       : std::string_view(p.virtualCurrencyID);
}

bool StoreManager::Buy(const std::string& id) {
    StoreManager* store = instance.get();
    if (!store) return false;
    const NonConsumableProduct* record = nullptr;
    for (const auto& p : store->nonConsumableProducts)
        if (p.id == id) {
            record = &p;
            break;
        }
    if (!record) return false;
    // Copies: a subscriber may change the catalogue while the event is raised.
    const std::string itemId = record->id;
    const std::string wallet(WalletOf(*record));
    const int price = record->price;
    const int balance = qv::Prefs::GetInt(wallet);
    if (balance < price) {
        OnPurchaseComplete->Raise(itemId, false);
        return false;
    }
    qv::Prefs::SetInt(itemId, 1);
    qv::Prefs::SetInt(wallet, balance - price);
    OnPurchaseComplete->Raise(itemId, true);
    return true;
}

void StoreManager::OnCreate() {
    if (!instance) instance = this;
}

void StoreManager::OnStart() {
    // Every copy of the catalogue gets its wallet ids, also after a reload, so that Buy
    // always reads a completed record; the event itself is raised once per run.
    for (auto& p : nonConsumableProducts)
        if (p.virtualCurrencyID.empty()) p.virtualCurrencyID = DEFAULT_VIRTUAL_CURENCY;
    if (isStarted) return;
    isStarted = true;
    OnStoreInitialized->Raise();
}

}  // namespace game
