#include "economy/store_manager.h"

#include <cstdint>
#include <limits>

#include "core/constants.h"
#include "core/wiring.h"
#include "engine/storage/prefs.h"

namespace game {

int Wallet::GetBalance(std::string_view id) { return qv::Prefs::GetInt(id); }

bool Wallet::IsPurchased(std::string_view id) { return qv::Prefs::GetInt(id) == 1; }

void Wallet::GiveProduct(const std::string& id, int amount) {
    // The sum stops at the ends of the stored integer's range: a balance edited up to
    // the top of it keeps its coins instead of wrapping round to a debt.
    const int64_t sum = int64_t(qv::Prefs::GetInt(id)) + amount;
    const int64_t top = std::numeric_limits<int32_t>::max(), bottom = std::numeric_limits<int32_t>::min();
    qv::Prefs::SetInt(id, int32_t(sum > top ? top : sum < bottom ? bottom : sum));
    OnPurchaseComplete.Raise(id, true);
}

std::string_view StoreManager::WalletOf(const NonConsumableProduct& p) {
    // A record whose wallet was never completed (a catalogue rebuilt by a scene reload
    // after the store started) still pays with coins, never with the empty key.
    return p.virtualCurrencyID.empty() ? std::string_view(keys::kCoins) : std::string_view(p.virtualCurrencyID);
}

bool StoreManager::Buy(const std::string& id) {
    const NonConsumableProduct* record = nullptr;
    for (const auto& p : nonConsumableProducts)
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
    Wallet& events = *wallet_;
    if (balance < price) {
        events.OnPurchaseComplete.Raise(itemId, false);
        return false;
    }
    qv::Prefs::SetInt(itemId, 1);
    qv::Prefs::SetInt(wallet, balance - price);
    events.OnPurchaseComplete.Raise(itemId, true);
    return true;
}

void StoreManager::OnCreate() { wallet_ = &Needed<Wallet>(*this, "StoreManager", "Wallet"); }

void StoreManager::OnStart() {
    // Every copy of the catalogue gets its wallet ids, also after a reload, so that Buy
    // always reads a completed record; the event itself is raised once per run.
    for (auto& p : nonConsumableProducts)
        if (p.virtualCurrencyID.empty()) p.virtualCurrencyID = keys::kCoins;
    Wallet& w = *wallet_;
    if (w.started_) return;
    w.started_ = true;
    w.OnStoreInitialized.Raise();
}

}  // namespace game
