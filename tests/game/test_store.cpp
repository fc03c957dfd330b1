// The coin wallet, the catalogue and item ownership: purchases, grants, the once-per-run
// start-up, selection and locks, and the random unlock.
#include <doctest/doctest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/program.h"
#include "engine/core/random.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/storage/prefs.h"
#include "engine/storage/settings.h"
#include "engine/ui/graphic.h"
#include "economy/purchase_manager.h"
#include "economy/store_manager.h"
#include "pages/store_page.h"

using game::ItemInfo;
using game::NonConsumableProduct;
using game::PurchaseManager;
using game::StoreManager;
using qv::Prefs;

namespace {

constexpr const char* kCoins = "VIRTUAL_CURRENCY";

// A fresh world and empty stored settings, with the store's program-lifetime state reset
// as a relaunch would.
struct StoreWorld {
    qv::World world;
    qv::Settings settings;
    std::vector<std::pair<std::string, bool>> purchases;  // OnPurchaseComplete, in order
    std::vector<std::pair<ItemInfo*, bool>> selections;   // OnSelectItem, in order

    StoreWorld() {
        qv::Program::Get().SetSettings(&settings);
        ResetRun();
        StoreManager::OnPurchaseComplete->Add([this](std::string id, bool ok) { purchases.emplace_back(id, ok); },
                                              this);
        PurchaseManager::OnSelectItem->Add([this](ItemInfo* i, bool missing) { selections.emplace_back(i, missing); },
                                           this);
        qv::Log::TakeNew();
    }
    ~StoreWorld() {
        ResetRun();
        qv::Resources::Clear();
        qv::Program::Get().SetSettings(nullptr);
    }
    static void ResetRun() {
        StoreManager::isStarted = false;
        StoreManager::OnPurchaseComplete->Clear();
        StoreManager::OnStoreInitialized->Clear();
        PurchaseManager::OnSelectItem->Clear();
    }

    // The store object: StoreManager with `catalogue`, and the PurchaseManager.
    StoreManager& MakeStore(std::vector<NonConsumableProduct> catalogue) {
        qv::GameObject* o = world.CreateObject("Store");
        o->SetActive(false);
        auto& store = o->AddComponent<StoreManager>();
        store.nonConsumableProducts = std::move(catalogue);
        o->AddComponent<PurchaseManager>();
        o->SetActive(true);
        return store;
    }

    // A store item: named by its id, with a lock.
    ItemInfo& MakeItem(const std::string& id, const std::string& key) {
        qv::GameObject* o = world.CreateObject(id);
        auto& info = o->AddComponent<ItemInfo>();
        info.key = key;
        info.locker = world.CreateObject("Lock", o);
        return info;
    }

    void Frame() { world.Frame(1.0 / 60.0); }
};

}  // namespace

TEST_CASE("store: Buy takes the price when the balance covers it and reports every attempt") {
    struct Case {
        const char* name;
        int balance;
        const char* id;
        bool bought;
        int balanceAfter;
        std::optional<std::pair<std::string, bool>> event;
    };
    // Catalogue: "shirt_2" 100 coins; a duplicate "shirt_2" at 5 that never counts;
    // "stadium_2" 300 paid in another wallet holding 400.
    const Case cases[] = {
        {"equal balance", 100, "shirt_2", true, 0, std::pair<std::string, bool>{"shirt_2", true}},
        {"one below", 99, "shirt_2", false, 99, std::pair<std::string, bool>{"shirt_2", false}},
        {"above", 250, "shirt_2", true, 150, std::pair<std::string, bool>{"shirt_2", true}},
        {"unknown id", 500, "shirt_9", false, 500, std::nullopt},
        {"case matters", 500, "Shirt_2", false, 500, std::nullopt},
        {"own wallet", 0, "stadium_2", true, 0, std::pair<std::string, bool>{"stadium_2", true}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        StoreWorld s;
        s.MakeStore({{"shirt_2", 100, ""}, {"shirt_2", 5, ""}, {"stadium_2", 300, "GEMS"}});
        s.Frame();
        s.purchases.clear();
        Prefs::SetInt(kCoins, c.balance);
        Prefs::SetInt("GEMS", 400);

        CHECK(StoreManager::Buy(c.id) == c.bought);
        CHECK(Prefs::GetInt(kCoins) == c.balanceAfter);
        CHECK(StoreManager::IsPurchased(c.id) == c.bought);
        if (c.event) {
            REQUIRE(s.purchases.size() == 1);
            CHECK(s.purchases[0] == *c.event);
        } else {
            CHECK(s.purchases.empty());
        }
        if (std::string(c.id) == "stadium_2") CHECK(Prefs::GetInt("GEMS") == 100);
    }
}

TEST_CASE("store: GiveProduct adds without bounds and raises success") {
    StoreWorld s;
    Prefs::SetInt(kCoins, 7);
    StoreManager::GiveProduct(kCoins, 50);
    CHECK(StoreManager::GetBalance(kCoins) == 57);
    REQUIRE(s.purchases.size() == 1);
    CHECK(s.purchases[0] == std::pair<std::string, bool>{kCoins, true});

    // Giving an owned item again leaves 2, which no longer counts as owned.
    StoreManager::GiveProduct("hair_3", 1);
    CHECK(StoreManager::IsPurchased("hair_3"));
    StoreManager::GiveProduct("hair_3", 1);
    CHECK(Prefs::GetInt("hair_3") == 2);
    CHECK_FALSE(StoreManager::IsPurchased("hair_3"));
}

TEST_CASE("store: start-up completes wallets, grants the defaults once per run and logs") {
    StoreWorld s;
    StoreManager& store = s.MakeStore({{"shirt_1", 0, ""}, {"shirt_2", 100, ""}, {"stadium_2", 300, "GEMS"}});
    int initialised = 0;
    StoreManager::OnStoreInitialized->Add([&] { ++initialised; });
    CHECK(StoreManager::instance.get() == &store);
    CHECK(PurchaseManager::Instance);
    s.Frame();

    CHECK(initialised == 1);
    CHECK(StoreManager::isStarted);
    CHECK(store.nonConsumableProducts[0].virtualCurrencyID == kCoins);
    CHECK(store.nonConsumableProducts[2].virtualCurrencyID == "GEMS");
    std::vector<std::string> granted;
    for (auto& [id, ok] : s.purchases) granted.push_back(id);
    const std::vector<std::string> defaults{"shirt_1", "body_1",    "pant_1", "shocks_1",
                                            "shoe_1",  "stadium_1", "hair_1"};
    CHECK(granted == defaults);
    for (const auto& id : defaults) CHECK(Prefs::GetInt(id) == 1);
    CHECK(Prefs::GetInt("shirt_2") == 0);
    CHECK(Prefs::GetInt(kCoins) == 0);
    const auto log = qv::Log::TakeNew();
    CHECK(std::find(log.begin(), log.end(), "OnStoreInitialized") != log.end());

    // A scene reload: a new store and manager, the run goes on; nothing is raised again,
    // and the new catalogue still pays with coins.
    s.world.Destroy(&store.gameObject());
    s.Frame();
    s.purchases.clear();
    StoreManager& reloaded = s.MakeStore({{"shirt_2", 100, ""}});
    s.Frame();
    CHECK(StoreManager::instance.get() == &reloaded);
    CHECK(initialised == 1);
    CHECK(s.purchases.empty());
    Prefs::SetInt(kCoins, 100);
    CHECK(StoreManager::Buy("shirt_2"));
    CHECK(Prefs::GetInt(kCoins) == 0);
}

TEST_CASE("store: a second run finds the defaults owned and grants nothing") {
    StoreWorld s;
    for (const char* id : PurchaseManager::DEFAULT_ITEMS) Prefs::SetInt(id, 1);
    s.MakeStore({});
    s.Frame();
    CHECK(StoreManager::isStarted);
    CHECK(s.purchases.empty());
}

TEST_CASE("store: every wallet change after start-up refreshes the store page's counter") {
    StoreWorld s;
    s.MakeStore({{"shirt_2", 100, ""}});
    qv::GameObject* counterObject = s.world.CreateObject("Counter");
    auto& text = counterObject->AddComponent<qv::Text>();
    auto& counter = counterObject->AddComponent<game::UIPurchasePageCurrency>();
    counter.currencyText = &text;
    s.Frame();

    StoreManager::GiveProduct(kCoins, 1234567);
    CHECK(text.text == "1234567");
    StoreManager::Buy("shirt_2");
    CHECK(text.text == "1234467");
    // One handler per run: a reload's second manager does not subscribe it twice.
    text.text.clear();
    s.MakeStore({});
    s.Frame();
    int refreshes = 0;
    StoreManager::OnPurchaseComplete->Add([&](std::string, bool) { ++refreshes; });
    StoreManager::GiveProduct(kCoins, 1);
    CHECK(text.text == "1234468");
    CHECK(refreshes == 1);
}

TEST_CASE("store: Select follows ownership, the 100-coin test and the outcome of Buy") {
    struct Case {
        const char* name;
        bool owned;
        bool ignoreBuying;
        int balance;
        int price;
        // expected
        std::optional<bool> event;  // OnSelectItem's notEnoughCurrency, or no event
        bool ownedAfter;
        bool selected;
        int balanceAfter;
    };
    const Case cases[] = {
        {"owned", true, false, 0, 100, false, true, true, 0},
        {"owned, ignoring buying", true, true, 0, 100, false, true, true, 0},
        {"not owned, ignoring buying", false, true, 500, 100, std::nullopt, false, false, 500},
        {"99 coins", false, false, 99, 50, true, false, false, 99},
        {"100 coins, price 100", false, false, 100, 100, false, true, true, 0},
        {"price above the balance", false, false, 150, 300, true, false, false, 150},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        StoreWorld s;
        s.MakeStore({{"shirt_4", c.price, ""}});
        s.Frame();
        ItemInfo& info = s.MakeItem("shirt_4", "SHIRT_PREFAB_KEY");
        Prefs::SetString("SHIRT_PREFAB_KEY", "shirt_1");
        Prefs::SetInt("shirt_4", c.owned ? 1 : 0);
        Prefs::SetInt(kCoins, c.balance);
        PurchaseManager::Instance->CheckLockUnlock({&info.gameObject()});
        CHECK(info.locker->activeSelf() == !c.owned);

        PurchaseManager::Instance->Select(&info, c.ignoreBuying);

        if (c.event) {
            REQUIRE(s.selections.size() == 1);
            CHECK(s.selections[0].first == &info);
            CHECK(s.selections[0].second == *c.event);
        } else {
            CHECK(s.selections.empty());
        }
        CHECK(StoreManager::IsPurchased("shirt_4") == c.ownedAfter);
        CHECK(Prefs::GetString("SHIRT_PREFAB_KEY") == (c.selected ? "shirt_4" : "shirt_1"));
        CHECK(info.locker->activeSelf() == !c.ownedAfter);
        CHECK(Prefs::GetInt(kCoins) == c.balanceAfter);
    }
}

TEST_CASE("store: the item's own tap selects through the manager; locks follow ownership") {
    StoreWorld s;
    s.MakeStore({});
    s.Frame();
    ItemInfo& a = s.MakeItem("body_1", "BODY_PREFAB_KEY");
    ItemInfo& b = s.MakeItem("body_2", "BODY_PREFAB_KEY");
    a.locker->SetActive(true);
    b.locker->SetActive(false);
    PurchaseManager::Instance->CheckLockUnlock({&a.gameObject(), &b.gameObject()});
    CHECK_FALSE(a.locker->activeSelf());  // a default, granted at start-up
    CHECK(b.locker->activeSelf());

    // Selecting the already selected item announces and stores it again.
    a.Select();
    a.Select();
    CHECK(s.selections.size() == 2);
    CHECK(Prefs::GetString("BODY_PREFAB_KEY") == "body_1");
}

TEST_CASE("store: the random unlock draws only among affordable items not owned") {
    struct Case {
        const char* name;
        int balance;
        std::vector<NonConsumableProduct> catalogue;
        std::vector<const char*> owned;
        bool available;
    };
    const Case cases[] = {
        {"99 coins", 99, {{"shirt_2", 50, ""}}, {}, false},
        {"everything owned", 1000, {{"shirt_2", 100, ""}}, {"shirt_2"}, false},
        {"only dearer items left", 200, {{"shirt_2", 100, ""}, {"shirt_3", 300, ""}}, {"shirt_2"}, false},
        {"one affordable", 300, {{"shirt_2", 100, ""}, {"shirt_3", 300, ""}}, {"shirt_2"}, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        StoreWorld s;
        s.MakeStore(c.catalogue);
        s.Frame();
        Prefs::SetInt(kCoins, c.balance);
        for (const char* id : c.owned) Prefs::SetInt(id, 1);
        PurchaseManager& pm = *PurchaseManager::Instance;
        CHECK(pm.IsCharacterAvailable() == c.available);
        CHECK(Prefs::GetInt(kCoins) == c.balance);  // asking buys nothing
    }
    // With only dearer items left the unlock buys nothing at all.
    StoreWorld s;
    s.MakeStore({{"shirt_3", 300, ""}});
    s.Frame();
    Prefs::SetInt(kCoins, 200);
    CHECK(PurchaseManager::Instance->UnlockRandomCharacter("Knives/") == nullptr);
    CHECK(Prefs::GetInt(kCoins) == 200);
    CHECK_FALSE(StoreManager::IsPurchased("shirt_3"));
}

TEST_CASE("store: UnlockRandomCharacter buys the drawn item and returns its resource's record") {
    StoreWorld s;
    s.MakeStore({{"shirt_2", 100, ""}, {"shirt_3", 900, ""}, {"hair_2", 100, ""}});
    s.Frame();
    for (const char* id : {"shirt_2", "shirt_3", "hair_2"})
        qv::Resources::Register(std::string("Knives/") + id, qv::MakeTemplate(id, [](qv::GameObject& root) {
                                    root.AddComponent<ItemInfo>().key = "KEY";
                                }));
    PurchaseManager& pm = *PurchaseManager::Instance;

    // The dear item is never drawn; both cheap ones are, over a few seeded draws.
    bool sawShirt = false, sawHair = false;
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        qv::Random::Seed(seed);
        Prefs::SetInt("shirt_2", 0);
        Prefs::SetInt("hair_2", 0);
        Prefs::SetInt(kCoins, 200);
        qv::Log::TakeNew();
        ItemInfo* won = pm.UnlockRandomCharacter("Knives/");
        REQUIRE(won != nullptr);
        const std::string id = won->gameObject().name();
        CHECK(id != "shirt_3");
        CHECK(StoreManager::IsPurchased(id));
        CHECK(Prefs::GetInt(kCoins) == 100);
        CHECK(qv::Log::TakeNew() == std::vector<std::string>{id});
        sawShirt |= id == "shirt_2";
        sawHair |= id == "hair_2";
    }
    CHECK(sawShirt);
    CHECK(sawHair);

    // Exactly one item left: always that one; then nothing is left to draw.
    Prefs::SetInt("shirt_2", 1);
    Prefs::SetInt("hair_2", 0);
    Prefs::SetInt(kCoins, 100);
    ItemInfo* last = pm.UnlockRandomCharacter("Knives/");
    REQUIRE(last != nullptr);
    CHECK(last->gameObject().name() == "hair_2");
    CHECK(pm.UnlockRandomCharacter("Knives/") == nullptr);
    CHECK(Prefs::GetInt(kCoins) == 0);
}
