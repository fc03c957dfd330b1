// The object pool: preloading, reuse by name among inactive copies, growth on demand,
// and destruction.
#include <doctest/doctest.h>

#include <string>

#include "engine/core/template.h"
#include "engine/core/world.h"
#include "util/object_pool.h"

using game::ObjectPool;

namespace {

qv::TemplateRef Named(const std::string& name) {
    return qv::MakeTemplate(name, [](qv::GameObject&) {});
}

ObjectPool& MakePool(qv::World& w, std::vector<qv::TemplateRef> prefabs, int preload, bool autoPreload = true) {
    qv::GameObject* o = w.CreateObject("Pool");
    o->SetActive(false);  // the fields are set before the creation hook, as a scene would
    auto& pool = o->AddComponent<ObjectPool>();
    pool.prefabs = std::move(prefabs);
    pool.noOfPreloadObjects = preload;
    pool.autoPreload = autoPreload;
    o->SetActive(true);
    return pool;
}

}  // namespace

TEST_CASE("pool: preload makes inactive children named like their templates, template by template") {
    qv::World w;
    auto a = Named("Coin"), b = Named("Label");
    ObjectPool& pool = MakePool(w, {a, b}, 2);
    REQUIRE(pool.count() == 4);
    const char* names[] = {"Coin", "Coin", "Label", "Label"};
    for (int i = 0; i < 4; ++i) {
        qv::GameObject* copy = pool.list[size_t(i)].get();
        REQUIRE(copy);
        CHECK(copy->name() == names[i]);
        CHECK_FALSE(copy->activeSelf());
        CHECK(copy->parent() == &pool.gameObject());
    }
    CHECK(pool.firstPrefab() == a);
}

TEST_CASE("pool: Pool returns the first free copy of the name and grows only when none is free") {
    qv::World w;
    auto coin = Named("Coin"), label = Named("Label");
    ObjectPool& pool = MakePool(w, {coin, label}, 1);

    qv::GameObject* first = pool.Pool(coin);
    CHECK(first == pool.list[0].get());
    CHECK_FALSE(first->activeSelf());
    // Left inactive, the same copy is handed out again; the pool keeps no record.
    CHECK(pool.Pool(coin) == first);

    first->SetActive(true);
    qv::GameObject* second = pool.Pool(coin);
    CHECK(second != first);
    CHECK(second->name() == "Coin");
    CHECK(pool.count() == 3);
    CHECK(pool.list.back().get() == second);

    // Given back by deactivation, the first copy is found first again.
    first->SetActive(false);
    CHECK(pool.Pool(coin) == first);
    // The label copy is never handed out for a coin and the other way round.
    CHECK(pool.Pool(label) == pool.list[1].get());
}

TEST_CASE("pool: copies are told apart by name only, foreign templates work, the pool resets nothing") {
    qv::World w;
    auto coinA = Named("Coin"), coinB = Named("Coin");
    ObjectPool& pool = MakePool(w, {coinA}, 1);
    // Two templates of one name are interchangeable.
    CHECK(pool.Pool(coinB) == pool.list[0].get());

    auto foreign = Named("Spark");
    qv::GameObject* spark = pool.Pool(foreign);
    CHECK(spark->name() == "Spark");
    CHECK(pool.count() == 2);
    spark->localPosition = {3, 4, 5};
    CHECK(pool.Pool(foreign) == spark);
    CHECK(spark->localPosition == qv::Vec3(3, 4, 5));
}

TEST_CASE("pool: a preload count of 0 starts empty and makes copies on demand") {
    qv::World w;
    auto coin = Named("Coin");
    ObjectPool& pool = MakePool(w, {coin}, 0);
    CHECK(pool.count() == 0);
    qv::GameObject* a = pool.Pool(coin);
    a->SetActive(true);
    qv::GameObject* b = pool.Pool(coin);
    CHECK(a != b);
    CHECK(pool.count() == 2);
}

TEST_CASE("pool: without autoPreload nothing is made until PreloadObjects; preloading again forgets old copies") {
    qv::World w;
    auto coin = Named("Coin");
    ObjectPool& pool = MakePool(w, {coin}, 2, false);
    CHECK(pool.count() == 0);
    pool.PreloadObjects();
    CHECK(pool.count() == 2);
    qv::GameObject* old = pool.list[0].get();
    pool.PreloadObjects();
    CHECK(pool.count() == 2);
    CHECK(pool.list[0].get() != old);
    CHECK(old->parent() == &pool.gameObject());  // untracked, still in the scene
}

TEST_CASE("pool: DestroyObject and DestroyObjects") {
    qv::World w;
    auto coin = Named("Coin");
    ObjectPool& pool = MakePool(w, {coin}, 3);
    qv::Ref<qv::GameObject> victim = pool.list[1];
    pool.DestroyObject(victim.get());
    CHECK(pool.count() == 2);
    w.Frame(0.01);
    CHECK_FALSE(victim);

    // An untracked object is destroyed all the same and the list stays as it was.
    qv::Ref<qv::GameObject> stranger = w.CreateObject("Stranger");
    pool.DestroyObject(stranger.get());
    CHECK(pool.count() == 2);
    w.Frame(0.01);
    CHECK_FALSE(stranger);

    qv::Ref<qv::GameObject> left = pool.list[0];
    pool.DestroyObjects();
    CHECK(pool.count() == 0);
    CHECK(pool.list.empty());
    w.Frame(0.01);
    CHECK_FALSE(left);
    CHECK(pool.Pool(coin)->name() == "Coin");
    CHECK(pool.count() == 1);
}
