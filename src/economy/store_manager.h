#pragma once
// Store and coin economy: the coin wallet and the catalogue of coin-priced items.
//
// What it offers: static calls usable from anywhere (GetBalance, IsPurchased,
// GiveProduct, Buy) over the stored settings, which hold the only copy of the balance
// ("VIRTUAL_CURRENCY") and of every item's owned flag (the item id, 1 = owned), and two
// static events: OnStoreInitialized, raised once per run of the program when the store
// first becomes active, and OnPurchaseComplete(id, success), raised synchronously after
// every grant and every purchase attempt that found its catalogue record.
//
// What it promises: nothing is cached, so every call sees the stored values of the
// moment; events outlive scene reloads and are cleared only by a program restart.
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/program.h"

namespace game {

// One record of the catalogue. An empty virtualCurrencyID means the coin wallet.
struct NonConsumableProduct {
    std::string id;             // item id: also the name of its store object and resource
    int price = 0;              // in coins
    std::string virtualCurrencyID;
};

// One entry of the currency list (configuration only; no operation reads it).
struct VirtualCurrency {
    std::string id;
};

class StoreManager : public qv::Component {
public:
    static constexpr const char* DEFAULT_VIRTUAL_CURENCY = "VIRTUAL_CURRENCY";

    std::vector<VirtualCurrency> currencies;
    std::vector<NonConsumableProduct> nonConsumableProducts;  // in configured order

    static inline qv::Ref<StoreManager> instance;
    // The id is passed by reference: a coin picked up mid-match raises this, and a copy
    // of the id per raise and per handler would allocate.
    static inline qv::Static<qv::Event<const std::string&, bool>> OnPurchaseComplete{
        qv::Event<const std::string&, bool>{}};
    static inline qv::Static<qv::Event<>> OnStoreInitialized{qv::Event<>{}};
    // Set when the store has started in this run of the program.
    static inline qv::Static<bool> isStarted{false};

    // The stored integer under `id` (0 when never written).
    static int GetBalance(std::string_view id);
    // True exactly when the stored integer under `id` is 1.
    static bool IsPurchased(std::string_view id);
    // Adds `amount` to the stored integer under `id` (no ownership test; the sum is held
    // within the 32-bit range instead of overflowing) and raises OnPurchaseComplete(id, true).
    static void GiveProduct(const std::string& id, int amount);
    // Buys the first catalogue record named `id` with its wallet. Returns true when the
    // item was bought (owned flag stored, price taken); false when no record has that id
    // (nothing raised) or the balance is below the price (OnPurchaseComplete(id, false)).
    // Does not look at the owned flag: callers buy only items not owned.
    static bool Buy(const std::string& id);

    void OnCreate() override;
    void OnStart() override;

    // The wallet key a record pays with: its virtualCurrencyID, the coin wallet when empty.
    static std::string_view WalletOf(const NonConsumableProduct& p);
};

}  // namespace game
