// The coin wallet, the catalogue and item ownership: purchases, grants and their limits,
// the once-per-run start-up, selection and locks, and the random unlock; and the store
// page as the player meets it in the real scene (opening, presets, locks, scrolling,
// tapping locked items, the shake, the background).
#include <doctest/doctest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/constants.h"
#include "dialogs/incentive_popup.h"
#include "economy/purchase_manager.h"
#include "economy/store_manager.h"
#include "engine/core/log.h"
#include "engine/core/program.h"
#include "engine/core/random.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/render/skinned.h"
#include "engine/sdk/social.h"
#include "engine/storage/prefs.h"
#include "engine/storage/settings.h"
#include "engine/ui/graphic.h"
#include "fixture.h"
#include "match/infinity_floor.h"
#include "pages/scroll_snap.h"
#include "pages/showcase.h"
#include "pages/store_page.h"
#include "sound/sound_manager.h"
#include "view/footballer_view.h"

using game::ItemInfo;
using game::NonConsumableProduct;
using game::PurchaseManager;
using game::ScrollSnapLayoutGroup;
using game::StoreManager;
using game::UIPurchase;
using game::Wallet;
using qv::Prefs;

namespace {

constexpr const char* kCoins = "VIRTUAL_CURRENCY";

// A world of its own with the run's wallet (its events heard from the start), and the
// store made on demand as a scene makes it.
struct StoreWorld : qvtest::TestWorld {
    std::vector<std::pair<std::string, bool>> purchases;  // OnPurchaseComplete, in order
    std::vector<std::pair<ItemInfo*, bool>> selections;   // OnSelectItem, in order

    StoreWorld() : TestWorld("store", 1.0 / 60) {
        Lasting();
        wallet().OnPurchaseComplete.Add([this](std::string id, bool ok) { purchases.emplace_back(id, ok); }, this);
        qv::Log::TakeNew();
    }
    Wallet& wallet() { return Get<Wallet>(); }
    StoreManager& store() { return Get<StoreManager>(); }
    PurchaseManager& manager() { return Get<PurchaseManager>(); }

    // The store object: StoreManager with `catalogue`, and the PurchaseManager.
    StoreManager& MakeStore(std::vector<NonConsumableProduct> catalogue) {
        qv::GameObject* o = world.CreateObject("Store");
        o->SetActive(false);
        auto& store = o->AddComponent<StoreManager>();
        store.nonConsumableProducts = std::move(catalogue);
        auto& pm = o->AddComponent<PurchaseManager>();
        pm.OnSelectItem.Add([this](ItemInfo* i, bool missing) { selections.emplace_back(i, missing); }, this);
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

        CHECK(s.store().Buy(c.id) == c.bought);
        CHECK(Prefs::GetInt(kCoins) == c.balanceAfter);
        CHECK(Wallet::IsPurchased(c.id) == c.bought);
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
    s.wallet().GiveProduct(kCoins, 50);
    CHECK(Wallet::GetBalance(kCoins) == 57);
    REQUIRE(s.purchases.size() == 1);
    CHECK(s.purchases[0] == std::pair<std::string, bool>{kCoins, true});

    // Giving an owned item again leaves 2, which no longer counts as owned.
    s.wallet().GiveProduct("hair_3", 1);
    CHECK(Wallet::IsPurchased("hair_3"));
    s.wallet().GiveProduct("hair_3", 1);
    CHECK(Prefs::GetInt("hair_3") == 2);
    CHECK_FALSE(Wallet::IsPurchased("hair_3"));
}

TEST_CASE("store: start-up completes wallets, grants the defaults once per run and logs") {
    StoreWorld s;
    StoreManager& store = s.MakeStore({{"shirt_1", 0, ""}, {"shirt_2", 100, ""}, {"stadium_2", 300, "GEMS"}});
    int initialised = 0;
    s.wallet().OnStoreInitialized.Add([&] { ++initialised; });
    CHECK(&s.store() == &store);
    s.Frame();

    CHECK(initialised == 1);
    CHECK(s.wallet().started());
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
    CHECK(&s.store() == &reloaded);
    CHECK(initialised == 1);
    CHECK(s.purchases.empty());
    Prefs::SetInt(kCoins, 100);
    CHECK(s.store().Buy("shirt_2"));
    CHECK(Prefs::GetInt(kCoins) == 0);
}

TEST_CASE("store: a second run finds the defaults owned and grants nothing") {
    StoreWorld s;
    for (const game::ItemKindNames* kind : game::kinds::kAll) Prefs::SetInt(kind->defaultItem, 1);
    s.MakeStore({});
    s.Frame();
    CHECK(s.wallet().started());
    CHECK(s.purchases.empty());
}

TEST_CASE("store: the store page's counter shows the balance from its creation and after every wallet change") {
    StoreWorld s;
    s.MakeStore({{"shirt_2", 100, ""}});
    s.Frame();
    Prefs::SetInt(kCoins, 12);
    qv::GameObject* counterObject = s.Make("Counter");
    auto& text = counterObject->AddComponent<qv::Text>();
    auto& counter = counterObject->AddComponent<game::UIPurchasePageCurrency>();
    counter.currencyText = &text;
    counterObject->SetActive(true);
    CHECK(text.text == "12");

    s.wallet().GiveProduct(kCoins, 1234555);
    CHECK(text.text == "1234567");
    s.store().Buy("shirt_2");
    CHECK(text.text == "1234467");
    // A reload's second store changes nothing: the counter follows the run's one wallet.
    s.MakeStore({});
    s.Frame();
    s.wallet().GiveProduct(kCoins, 1);
    CHECK(text.text == "1234468");
    // The counter goes with its page and leaves the wallet.
    const size_t subscribers = s.wallet().OnPurchaseComplete.size();
    s.world.Destroy(counterObject);
    s.Frame();
    CHECK(s.wallet().OnPurchaseComplete.size() == subscribers - 1);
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
        s.manager().CheckLockUnlock({&info.gameObject()});
        CHECK(info.locker->activeSelf() == !c.owned);

        s.manager().Select(&info, c.ignoreBuying);

        if (c.event) {
            REQUIRE(s.selections.size() == 1);
            CHECK(s.selections[0].first == &info);
            CHECK(s.selections[0].second == *c.event);
        } else {
            CHECK(s.selections.empty());
        }
        CHECK(Wallet::IsPurchased("shirt_4") == c.ownedAfter);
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
    s.manager().CheckLockUnlock({&a.gameObject(), &b.gameObject()});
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
        PurchaseManager& pm = s.manager();
        CHECK(pm.IsCharacterAvailable() == c.available);
        CHECK(Prefs::GetInt(kCoins) == c.balance);  // asking buys nothing
    }
    // With only dearer items left the unlock buys nothing at all.
    StoreWorld s;
    s.MakeStore({{"shirt_3", 300, ""}});
    s.Frame();
    Prefs::SetInt(kCoins, 200);
    CHECK(s.manager().UnlockRandomCharacter("Knives/") == nullptr);
    CHECK(Prefs::GetInt(kCoins) == 200);
    CHECK_FALSE(Wallet::IsPurchased("shirt_3"));
}

TEST_CASE("store: UnlockRandomCharacter buys the drawn item and returns its resource's record") {
    StoreWorld s;
    s.MakeStore({{"shirt_2", 100, ""}, {"shirt_3", 900, ""}, {"hair_2", 100, ""}});
    s.Frame();
    for (const char* id : {"shirt_2", "shirt_3", "hair_2"})
        qv::Resources::Register(std::string("Knives/") + id, qv::MakeTemplate(id, [](qv::GameObject& root) {
                                    root.AddComponent<ItemInfo>().key = "KEY";
                                }));
    PurchaseManager& pm = s.manager();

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
        CHECK(Wallet::IsPurchased(id));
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

TEST_CASE("wallet: a grant stops at the ends of the stored range instead of overflowing") {
    StoreWorld s;
    constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
    constexpr int32_t kBottom = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t stored;
        int amount;
        int32_t after;
    };
    const Case cases[] = {
        {kTop, 50, kTop},         // a balance edited to the top keeps it
        {kTop - 10, 50, kTop},
        {kTop - 50, 50, kTop},
        {kBottom, -1, kBottom},
        {kBottom + 5, -20, kBottom},
        {-30, 50, 20},            // within the range nothing changes
        {7, 50, 57},
    };
    for (const Case& c : cases) {
        CAPTURE(c.stored);
        CAPTURE(c.amount);
        Prefs::SetInt(kCoins, c.stored);
        s.wallet().GiveProduct(kCoins, c.amount);
        CHECK(Prefs::GetInt(kCoins) == c.after);
    }
}


// ---- the store page in the real scene -----------------------------------------------------

namespace {

// The whole scene, after `before` has written the stored settings of earlier runs; no
// advert fills.
struct StorePage : qvtest::SceneWorld {
    explicit StorePage(const char* name, const std::function<void()>& before = {})
        : SceneWorld(name, [before] {
              Driver("ads nofill");
              if (before) before();
          }) {
        Frames(1);
        qv::sdk::social::TakeEvents();
        qv::Log::TakeNew();
    }
    void Click(const char* name) {
        qv::GameObject* o = world.Find(name);
        REQUIRE_MESSAGE(o, name);
        qv::Button* b = o->GetComponent<qv::Button>();
        REQUIRE_MESSAGE(b, name);
        b->Click();
    }
    // Opens the store from the menu and waits until its first frames have run.
    UIPurchase& OpenStore() {
        Click("StoreButton");
        for (int i = 0; i < 400 && !world.First<UIPurchase>(); ++i) Frames(1);
        REQUIRE(world.First<UIPurchase>());
        Seconds(1);
        return Get<UIPurchase>();
    }
    ScrollSnapLayoutGroup& Carousel(const char* name) { return *Named(name).GetComponent<ScrollSnapLayoutGroup>(); }
    qv::GameObject& Item(const char* id) { return Named(id); }
    bool Locked(const char* id) { return Item(id).GetComponent<ItemInfo>()->locker->activeSelf(); }
    // Puts the content panel of a horizontal carousel where item `index` is centred.
    static void ScrollTo(ScrollSnapLayoutGroup& c, int index) {
        qv::RectOf(*c.contentPanel())->SetAnchoredPosition({-c.spacing * float(index), 0});
    }
    static ItemInfo& Resource(const std::string& path) {
        ItemInfo* info = qv::Resources::Load<ItemInfo>(path);
        REQUIRE_MESSAGE(info, path);
        return *info;
    }
    // The colour of the model's shirt slot.
    static qv::Color ModelShirt(UIPurchase& page) {
        REQUIRE(page.pv);
        REQUIRE(page.pv->stageRoot());
        return page.pv->stageRoot()->bodyMeshRenderer->sharedMaterials()[1]->color;
    }
    bool Playing(qv::Ref<qv::AudioSource> game::SoundManager::*which) {
        game::SoundManager* sm = world.First<game::SoundManager>();
        return sm && (sm->*which) && (sm->*which)->isPlaying();
    }
};

const char* const kItemCarousels[] = {"StadiumCarousel", "ShirtCarousel", "BodyCarousel", "ShoeCarousel",
                                      "ShocksCarousel",  "HairCarousel",  "PantCarousel"};

}  // namespace

TEST_CASE("store page: opens on the shirts with every carousel preset to its remembered item") {
    StorePage s("open", [] {
        Prefs::SetInt("shirt_3", 1);
        Prefs::SetString("SHIRT_PREFAB_KEY", "shirt_3");
        Prefs::SetInt("stadium_2", 1);
        Prefs::SetString("STADIUM_PREFAB_KEY", "stadium_2");
        Prefs::SetString("HAIR_PREFAB_KEY", "hair_77");  // names no item of the carousel
        Prefs::SetInt(kCoins, 1234);
    });
    UIPurchase& page = s.OpenStore();
    CHECK(qv::sdk::social::TakeEvents() == std::vector<std::string>{"purchase_scene"});

    // The category at index 1 (the shirts) is the one shown; the other item carousels
    // stay hidden.
    CHECK(s.Carousel("CategoryCarousel").minItemNum == 1);
    for (const char* name : kItemCarousels) {
        CAPTURE(name);
        CHECK(s.Carousel(name).gameObject().activeSelf() == (std::string(name) == "ShirtCarousel"));
    }
    // Presets: the shirts open on shirt_3, the stadiums on stadium_2, the hair on its first item.
    ScrollSnapLayoutGroup& shirts = s.Carousel("ShirtCarousel");
    CHECK(shirts.startPosition().x == doctest::Approx(-2 * shirts.spacing));
    CHECK(shirts.minItemNum == 2);
    CHECK(s.Carousel("StadiumCarousel").startPosition().x == doctest::Approx(-s.Carousel("StadiumCarousel").spacing));
    CHECK(s.Carousel("HairCarousel").startPosition().x == doctest::Approx(0));

    // Locks: the defaults and the owned shirt are open, the rest locked.
    for (const char* id : {"shirt_1", "shirt_3", "body_1", "stadium_1", "stadium_2", "hair_1", "pant_1"}) {
        CAPTURE(id);
        CHECK_FALSE(s.Locked(id));
    }
    for (const char* id : {"shirt_2", "shirt_4", "body_2", "stadium_3", "hair_2", "shocks_6"}) {
        CAPTURE(id);
        CHECK(s.Locked(id));
    }
    // The counter, the background and the model follow the stored state.
    CHECK(s.Get<game::UIPurchasePageCurrency>().currencyText->text == "1234");
    CHECK(page.bgPanel->sprite == s.Resource("Prefabs/Stadium/stadium_2").stadiumTexture);
    CHECK(StorePage::ModelShirt(page) == s.Resource("Prefabs/Shirt/shirt_3").material->color);
    CHECK(Prefs::GetString("SHIRT_PREFAB_KEY") == "shirt_3");

    // The page manager's closing call is answered inside the call, with true.
    std::vector<bool> answers;
    page.OnPageHide([&](bool done) { answers.push_back(done); });
    CHECK(answers == std::vector<bool>{true});
}

TEST_CASE("store page: scrolling onto an item selects it only when it is owned") {
    StorePage s("scroll", [] { Prefs::SetInt("shirt_4", 1); });
    UIPurchase& page = s.OpenStore();
    ScrollSnapLayoutGroup& shirts = s.Carousel("ShirtCarousel");
    const qv::Color first = StorePage::ModelShirt(page);
    struct Step {
        int index;
        const char* selected;
        const char* worn;
    };
    const Step steps[] = {
        {1, "shirt_1", "shirt_1"},  // locked: neither the model nor the selection change
        {3, "shirt_4", "shirt_4"},  // owned: selected at once
        {2, "shirt_4", "shirt_4"},
        {0, "shirt_1", "shirt_1"},
    };
    for (const Step& st : steps) {
        CAPTURE(st.index);
        shirts.isDragging = true;
        StorePage::ScrollTo(shirts, st.index);
        s.Frames(2);
        shirts.isDragging = false;
        s.Seconds(0.5);
        CHECK(shirts.minItemNum == st.index);
        CHECK(Prefs::GetString("SHIRT_PREFAB_KEY") == st.selected);
        CHECK(StorePage::ModelShirt(page) == s.Resource(std::string("Prefabs/Shirt/") + st.worn).material->color);
    }
    CHECK(StorePage::ModelShirt(page) == first);
    CHECK_FALSE(Wallet::IsPurchased("shirt_2"));
    CHECK_FALSE(Wallet::IsPurchased("shirt_3"));
}

TEST_CASE("store page: tapping a locked item buys it only when the coins cover it") {
    struct Case {
        const char* what;
        int coins;
        const char* id;
        bool bought;
    };
    // shirt_2 costs 100 coins and shirt_4 250 in the catalogue.
    const Case cases[] = {
        {"99 coins", 99, "shirt_2", false},
        {"100 coins, price 100", 100, "shirt_2", true},
        {"150 coins, price 250", 150, "shirt_4", false},
        {"250 coins, price 250", 250, "shirt_4", true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        StorePage s("tap", [&] { Prefs::SetInt(kCoins, c.coins); });
        UIPurchase& page = s.OpenStore();
        const int price = [&] {
            for (const auto& p : s.Get<StoreManager>().nonConsumableProducts)
                if (p.id == c.id) return p.price;
            return -1;
        }();
        REQUIRE(price > 0);
        REQUIRE(s.Locked(c.id));

        s.Click(c.id);
        s.Frames(1);

        CHECK(Wallet::IsPurchased(c.id) == c.bought);
        CHECK(s.Locked(c.id) == !c.bought);
        CHECK(Prefs::GetInt(kCoins) == (c.bought ? c.coins - price : c.coins));
        CHECK(s.Get<game::UIPurchasePageCurrency>().currencyText->text == std::to_string(Prefs::GetInt(kCoins)));
        CHECK(Prefs::GetString("SHIRT_PREFAB_KEY") == (c.bought ? c.id : "shirt_1"));
        CHECK(StorePage::ModelShirt(page) ==
              s.Resource(std::string("Prefabs/Shirt/") + (c.bought ? c.id : "shirt_1")).material->color);
        CHECK(s.Playing(&game::SoundManager::celebrate) == c.bought);
        CHECK(s.Playing(&game::SoundManager::notEnoughVC) == !c.bought);
        CHECK(page.isShaking() == !c.bought);
        game::IncentivePopUp* coinDialog = &s.Get<game::IncentivePopUp>();
        s.Seconds(0.5);
        CHECK(coinDialog->IsOpen() == !c.bought);
        CHECK(page.coinRoot->localPosition.x == doctest::Approx(0));
        // The coin dialog says why it came; the counter, shaking, is drawn over its backdrop.
        if (!c.bought) {
            CHECK(coinDialog->notEnoughCoins->activeInHierarchy());
            CHECK(page.coinRoot->GetComponentInParent<qv::Canvas>()->sortOrder > coinDialog->canvas->sortOrder);
        }
    }
}

TEST_CASE("store page: a card chosen beside the centre glides there; the name shown follows the centre") {
    StorePage s("glide", [] {
        Prefs::SetInt(kCoins, 150);
        Prefs::SetInt("shirt_3", 1);
    });
    UIPurchase& page = s.OpenStore();
    ScrollSnapLayoutGroup& shirts = s.Carousel("ShirtCarousel");
    REQUIRE(page.itemName);
    CHECK(page.itemName->text == "CLASSIC RED");
    struct Step {
        const char* id;
        int index;
        const char* name;
        int coins;  // after the tap
    };
    const Step steps[] = {
        {"shirt_2", 1, "ROYAL BLUE", 50},    // bought from beside the centre
        {"shirt_3", 2, "FOREST GREEN", 50},  // owned: chosen again
        {"shirt_1", 0, "CLASSIC RED", 50},   // two along
        {"shirt_4", 0, "CLASSIC RED", 50},   // too few coins: nothing moves
    };
    for (const Step& st : steps) {
        CAPTURE(st.id);
        s.Click(st.id);
        s.Seconds(1);
        CHECK(shirts.minItemNum == st.index);
        CHECK(page.itemName->text == st.name);
        CHECK(Prefs::GetInt(kCoins) == st.coins);
        const char* worn = st.index == 0 ? "shirt_1" : st.id;
        CHECK(Prefs::GetString("SHIRT_PREFAB_KEY") == worn);
        CHECK(StorePage::ModelShirt(page) == s.Resource(std::string("Prefabs/Shirt/") + worn).material->color);
        s.Get<game::IncentivePopUp>().Cancel(true);
        s.Seconds(0.5);
    }
    // Scrolled onto a locked card, its name shows; the model keeps what it wears.
    shirts.isDragging = true;
    StorePage::ScrollTo(shirts, 4);
    s.Frames(2);
    shirts.isDragging = false;
    s.Seconds(0.5);
    CHECK(page.itemName->text == "GRAPE PURPLE");
    CHECK(Prefs::GetString("SHIRT_PREFAB_KEY") == "shirt_1");
}

TEST_CASE("store page: the pitch wears the stadium at the centre while the stadiums show, else the choice") {
    StorePage s("pitch");
    UIPurchase& page = s.OpenStore();
    game::InfinityFloor& floor = s.Get<game::InfinityFloor>();
    auto pitch = [&] { return floor.sprites.front()->sprite; };
    auto ground = [&](const char* id) { return s.Resource(std::string("Prefabs/Stadium/") + id).stadiumTexture; };
    auto scroll = [&](const char* carousel, int index) {
        ScrollSnapLayoutGroup& c = s.Carousel(carousel);
        c.isDragging = true;
        StorePage::ScrollTo(c, index);
        s.Frames(2);
        c.isDragging = false;
        s.Seconds(0.5);
    };
    CHECK(pitch() == ground("stadium_1"));
    scroll("CategoryCarousel", 0);
    scroll("StadiumCarousel", 3);  // locked: shown on the pitch, not chosen
    CHECK(pitch() == ground("stadium_4"));
    CHECK(page.itemName->text == "SAND STADIUM");
    CHECK(Prefs::GetString("STADIUM_PREFAB_KEY") == "stadium_1");
    CHECK(page.bgPanel->sprite == ground("stadium_1"));
    scroll("StadiumCarousel", 1);
    CHECK(pitch() == ground("stadium_2"));
    // A tap on the shirts' category, beside the middle, brings the shirts: the pitch goes
    // back to the choice.
    s.Click("ShirtCategory");
    s.Seconds(1);
    CHECK(s.Carousel("CategoryCarousel").minItemNum == 1);
    CHECK(s.Carousel("ShirtCarousel").gameObject().activeSelf());
    CHECK(pitch() == ground("stadium_1"));
    CHECK(page.itemName->text == "CLASSIC RED");
}

TEST_CASE("store page: a second tap within the shake restarts it from where the counter stands") {
    StorePage s("shake", [] { Prefs::SetInt(kCoins, 10); });
    UIPurchase& page = s.OpenStore();
    qv::GameObject& counter = *page.coinRoot;
    page.NotEnoughVC();
    s.Seconds(0.15);  // in the second leg, on its way from -9 to 9
    const float x = counter.localPosition.x;
    CHECK(x > -9);
    CHECK(x < 9);
    page.NotEnoughVC();
    s.Frames(1);
    // A fresh first leg: back toward -9 from where it stood, not on toward 9.
    CHECK(counter.localPosition.x < x);
    s.Seconds(0.2);  // the old shake would have ended by now
    CHECK(page.isShaking());
    s.Seconds(0.15);
    CHECK_FALSE(page.isShaking());
    CHECK(counter.localPosition.x == doctest::Approx(0));
}

TEST_CASE("store page: the background drifts with the frame time and shows the chosen stadium") {
    StorePage s("background", [] { Prefs::SetInt("stadium_3", 1); });
    UIPurchase& page = s.OpenStore();
    REQUIRE(page.bgMaterial);
    CHECK(page.bgPanel->sprite == s.Resource("Prefabs/Stadium/stadium_1").stadiumTexture);
    const float before = page.backgroundOffset();
    s.Frames(32);
    CHECK(page.backgroundOffset() == doctest::Approx(before - 32 * qvtest::kDt * page.def.backgroundDrift));
    CHECK(page.bgMaterial->mainTextureOffset.y == page.backgroundOffset());
    // The renderer draws the drifting material, and the stadium's picture drawn over it
    // lets it show through.
    bool patternDrawn = false, pictureAbovePattern = false;
    qv::UI::PrepareFrame(s.world);
    qv::UI::ForEachDrawable(*page.gameObject().GetComponent<qv::Canvas>(), [&](const qv::UIDrawable& d) {
        auto* img = dynamic_cast<const qv::Image*>(d.graphic);
        if (img && img->material == page.bgMaterial) patternDrawn = true;
        if (img == page.bgPanel.get()) pictureAbovePattern = patternDrawn;
    });
    CHECK(patternDrawn);
    CHECK(pictureAbovePattern);
    CHECK(page.bgPanel->color.a < 1);

    // Choosing an owned stadium puts its picture behind the page.
    qv::GameObject* stadium = s.world.FindIncludingInactive("StadiumCategory");
    REQUIRE(stadium);
    ScrollSnapLayoutGroup& categories = s.Carousel("CategoryCarousel");
    categories.isDragging = true;
    StorePage::ScrollTo(categories, 0);
    s.Frames(2);
    categories.isDragging = false;
    s.Seconds(0.5);
    ScrollSnapLayoutGroup& stadiums = s.Carousel("StadiumCarousel");
    REQUIRE(stadiums.gameObject().activeSelf());
    stadiums.isDragging = true;
    StorePage::ScrollTo(stadiums, 2);
    s.Frames(2);
    stadiums.isDragging = false;
    s.Seconds(0.5);
    CHECK(Prefs::GetString("STADIUM_PREFAB_KEY") == "stadium_3");
    CHECK(page.bgPanel->sprite == s.Resource("Prefabs/Stadium/stadium_3").stadiumTexture);
}
