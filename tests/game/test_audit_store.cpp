// The store and rewards as the player meets them in the real scene: the store page built
// from its template (opening, presets, locks, scrolling, tapping locked items, the shake,
// the background), and the wallet's limits.
#include "driver_command.h"
#include <doctest/doctest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "content/gameplay.h"
#include "content/pages.h"
#include "content/scene.h"
#include "content/sounds.h"
#include "content/store.h"
#include "match/game_manager.h"
#include "core/types.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/program.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/render/renderers.h"
#include "engine/render/skinned.h"
#include "engine/sdk/sdk.h"
#include "engine/sdk/social.h"
#include "engine/storage/prefs.h"
#include "engine/storage/settings.h"
#include "engine/ui/ui.h"
#include "match/footballer.h"
#include "sound/sound_manager.h"
#include "economy/purchase_manager.h"
#include "pages/scroll_snap.h"
#include "economy/store_manager.h"
#include "pages/store_page.h"
#include "dialogs/incentive_popup.h"

using game::ItemInfo;
using game::ScrollSnapLayoutGroup;
using game::StoreManager;
using game::UIPurchase;
using qv::Prefs;

namespace {

constexpr const char* kCoins = "VIRTUAL_CURRENCY";
constexpr double kDt = 1.0 / 64;

// The whole scene, built from the game's content in a world of the test's own, with
// in-memory settings and a relaunch before and after (program-lifetime state reset).
struct Scene {
    struct Relaunch {
        Relaunch() { qv::Program::Get().Restart(); }
    } relaunch;
    qv::World world;
    qv::Settings settings;
    std::filesystem::path folder;

    // `before` writes the stored settings of earlier runs, before the scene is built.
    explicit Scene(const char* name, const std::function<void()>& before = {}) {
        qv::Program::Get().SetSettings(&settings);
        folder = std::filesystem::temp_directory_path() / ("qv-audit-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(folder);
        qv::sdk::SetDataFolder(folder);
        Driver("ads nofill");
        content::Sounds();
        content::RegisterPageArt();
        content::RegisterGameplayResources();
        content::RegisterCatalogue();
        if (before) before();
        world.SetSceneBuilder(content::BuildScene);
        world.BuildScene();
        Frames(3);
        qv::sdk::social::TakeEvents();
        qv::Log::TakeNew();
    }
    ~Scene() {
        world.Clear();
        qv::Program::Get().Restart();
        qv::Program::Get().SetSettings(nullptr);
        qv::Resources::Clear();
        std::filesystem::remove_all(folder);
    }
    Scene(const Scene&) = delete;

    static std::string Driver(const std::string& line) { return testing_support::DriverCommand(line); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    }
    void Seconds(double s) {
        double end = world.time().time + s - 1e-9;
        while (world.time().time < end) world.Frame(kDt);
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
        for (int i = 0; i < 400 && !UIPurchase::Instance; ++i) Frames(1);
        REQUIRE(UIPurchase::Instance);
        Seconds(1);
        return *UIPurchase::Instance;
    }
    ScrollSnapLayoutGroup& Carousel(const char* name) {
        qv::GameObject* o = world.FindIncludingInactive(name);
        REQUIRE_MESSAGE(o, name);
        return *o->GetComponent<ScrollSnapLayoutGroup>();
    }
    qv::GameObject& Item(const char* id) {
        qv::GameObject* o = world.FindIncludingInactive(id);
        REQUIRE_MESSAGE(o, id);
        return *o;
    }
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
        return page.pv->bodyMeshRenderer->sharedMaterials()[1]->color;
    }
    static bool Playing(qv::Ref<qv::AudioSource> game::SoundManager::*which) {
        game::SoundManager* sm = game::SoundManager::Instance.get();
        return sm && (sm->*which) && (sm->*which)->isPlaying();
    }
};

const char* const kItemCarousels[] = {"StadiumCarousel", "ShirtCarousel", "BodyCarousel", "ShoeCarousel",
                                      "ShocksCarousel",  "HairCarousel",  "PantCarousel"};

}  // namespace

TEST_CASE("wallet: a grant stops at the ends of the stored range instead of overflowing") {
    qv::Settings settings;
    qv::Program::Get().SetSettings(&settings);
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
        StoreManager::GiveProduct(kCoins, c.amount);
        CHECK(Prefs::GetInt(kCoins) == c.after);
    }
    qv::Program::Get().SetSettings(nullptr);
}

TEST_CASE("store page: opens on the shirts with every carousel preset to its remembered item") {
    Scene s("open", [] {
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
    CHECK(game::UIPurchasePageCurrency::Instance->currencyText->text == "1234");
    CHECK(page.bgPanel->sprite == s.Resource("Prefabs/Stadium/stadium_2").stadiumTexture);
    CHECK(Scene::ModelShirt(page) == s.Resource("Prefabs/Shirt/shirt_3").material->color);
    CHECK(Prefs::GetString("SHIRT_PREFAB_KEY") == "shirt_3");

    // The page manager's closing call is answered inside the call, with true.
    std::vector<bool> answers;
    page.gameObject().SendMessage("OnUIDisabling", game::Callback([&](bool done) { answers.push_back(done); }));
    CHECK(answers == std::vector<bool>{true});
}

TEST_CASE("store page: scrolling onto an item selects it only when it is owned") {
    Scene s("scroll", [] { Prefs::SetInt("shirt_4", 1); });
    UIPurchase& page = s.OpenStore();
    ScrollSnapLayoutGroup& shirts = s.Carousel("ShirtCarousel");
    const qv::Color first = Scene::ModelShirt(page);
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
        Scene::ScrollTo(shirts, st.index);
        s.Frames(2);
        shirts.isDragging = false;
        s.Seconds(0.5);
        CHECK(shirts.minItemNum == st.index);
        CHECK(Prefs::GetString("SHIRT_PREFAB_KEY") == st.selected);
        CHECK(Scene::ModelShirt(page) == s.Resource(std::string("Prefabs/Shirt/") + st.worn).material->color);
    }
    CHECK(Scene::ModelShirt(page) == first);
    CHECK_FALSE(StoreManager::IsPurchased("shirt_2"));
    CHECK_FALSE(StoreManager::IsPurchased("shirt_3"));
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
        Scene s("tap", [&] { Prefs::SetInt(kCoins, c.coins); });
        UIPurchase& page = s.OpenStore();
        const int price = [&] {
            for (const auto& p : StoreManager::instance->nonConsumableProducts)
                if (p.id == c.id) return p.price;
            return -1;
        }();
        REQUIRE(price > 0);
        REQUIRE(s.Locked(c.id));

        s.Click(c.id);
        s.Frames(1);

        CHECK(StoreManager::IsPurchased(c.id) == c.bought);
        CHECK(s.Locked(c.id) == !c.bought);
        CHECK(Prefs::GetInt(kCoins) == (c.bought ? c.coins - price : c.coins));
        CHECK(game::UIPurchasePageCurrency::Instance->currencyText->text ==
              std::to_string(Prefs::GetInt(kCoins)));
        CHECK(Prefs::GetString("SHIRT_PREFAB_KEY") == (c.bought ? c.id : "shirt_1"));
        CHECK(Scene::ModelShirt(page) ==
              s.Resource(std::string("Prefabs/Shirt/") + (c.bought ? c.id : "shirt_1")).material->color);
        CHECK(Scene::Playing(&game::SoundManager::celebrate) == c.bought);
        CHECK(Scene::Playing(&game::SoundManager::notEnoughVC) == !c.bought);
        CHECK(page.isShaking() == !c.bought);
        game::IncentivePopUp* coinDialog = game::IncentivePopUp::Instance.get();
        REQUIRE(coinDialog);
        s.Seconds(0.5);
        CHECK(coinDialog->IsOpen() == !c.bought);
        CHECK(page.coinRoot->localPosition.x == doctest::Approx(0));
    }
}

TEST_CASE("store page: a second tap within the shake restarts it from where the counter stands") {
    Scene s("shake", [] { Prefs::SetInt(kCoins, 10); });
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
    Scene s("background", [] { Prefs::SetInt("stadium_3", 1); });
    UIPurchase& page = s.OpenStore();
    REQUIRE(page.bgMaterial);
    CHECK(page.bgPanel->sprite == s.Resource("Prefabs/Stadium/stadium_1").stadiumTexture);
    const float before = page.backgroundOffset();
    s.Frames(32);
    CHECK(page.backgroundOffset() == doctest::Approx(before - 32 * kDt * page.bgMovespeed));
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
    Scene::ScrollTo(categories, 0);
    s.Frames(2);
    categories.isDragging = false;
    s.Seconds(0.5);
    ScrollSnapLayoutGroup& stadiums = s.Carousel("StadiumCarousel");
    REQUIRE(stadiums.gameObject().activeSelf());
    stadiums.isDragging = true;
    Scene::ScrollTo(stadiums, 2);
    s.Frames(2);
    stadiums.isDragging = false;
    s.Seconds(0.5);
    CHECK(Prefs::GetString("STADIUM_PREFAB_KEY") == "stadium_3");
    CHECK(page.bgPanel->sprite == s.Resource("Prefabs/Stadium/stadium_3").stadiumTexture);
}
