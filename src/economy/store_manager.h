#pragma once
// Store and coin economy: the coin wallet and the catalogue of coin-priced items.
//
// The Wallet keeps the economy's part of a run: it reads and writes the stored settings,
// which hold the only copy of the balance ("VIRTUAL_CURRENCY") and of every item's owned
// flag (the item id, 1 = owned); it raises OnPurchaseComplete(id, success) synchronously
// after every grant and every purchase attempt that found its catalogue record, and
// OnStoreInitialized once per run of the program, when the store first becomes active.
// It sits on the scene's lasting root ("Run"), so its events and the started mark last
// for the whole run and a relaunch starts them afresh; subscribers that live in a scene
// remove themselves when they go.
//
// The StoreManager (one per scene) holds the catalogue, buys from it through the wallet
// and starts the store the first time it becomes active in a run.
//
// What they promise: nothing is cached, so every call sees the stored values of the
// moment. Wiring: the StoreManager needs the scene's Wallet. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace game {

// One record of the catalogue. An empty virtualCurrencyID means the coin wallet.
struct NonConsumableProduct {
    std::string id;  // item id: also the name of its store object and resource
    int price = 0;   // in coins
    std::string virtualCurrencyID;
};

class Wallet final : public qv::Component {
public:
    // The id is passed by reference: a coin picked up mid-match raises this, and a copy
    // of the id per raise and per handler would allocate.
    qv::Event<const std::string&, bool> OnPurchaseComplete;
    qv::Event<> OnStoreInitialized;

    // The stored integer under `id` (0 when never written).
    static int GetBalance(std::string_view id);
    // True exactly when the stored integer under `id` is 1.
    static bool IsPurchased(std::string_view id);
    // Adds `amount` to the stored integer under `id` (no ownership test; the sum is held
    // within the 32-bit range instead of overflowing) and raises OnPurchaseComplete(id, true).
    void GiveProduct(const std::string& id, int amount);
    // The store has started in this run.
    bool started() const { return started_; }

private:
    friend class StoreManager;
    bool started_ = false;
};

class StoreManager : public qv::Component {
public:
    std::vector<NonConsumableProduct> nonConsumableProducts;  // in configured order

    void OnCreate() override;
    // Completes the records' wallets; the first time in a run, starts the store.
    void OnStart() override;

    Wallet& wallet() const { return *wallet_; }
    // Buys the first catalogue record named `id` with its wallet. Returns true when the
    // item was bought (owned flag stored, price taken); false when no record has that id
    // (nothing raised) or the balance is below the price (OnPurchaseComplete(id, false)).
    // Does not look at the owned flag: callers buy only items not owned.
    bool Buy(const std::string& id);

    // The wallet key a record pays with: its virtualCurrencyID, the coin wallet when empty.
    static std::string_view WalletOf(const NonConsumableProduct& p);

private:
    qv::Ref<Wallet> wallet_;
};

}  // namespace game
