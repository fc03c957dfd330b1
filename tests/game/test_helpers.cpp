// Small helpers: angles, percentages and colours, the observed list, the singleton base,
// the spinning, camera-facing and self-disabling components, the frame rate and the turn
// about z.
#include <doctest/doctest.h>

#include <climits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/program.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "fixture.h"
#include "util/actions.h"
#include "util/helpers.h"

using namespace game;
using qv::Vec3;

// Checks the small shared helpers against values worked out by hand, then the components that need
// a running world. The component cases build a world, set fields on a new object and step frames
// of fixed length, so the expected state follows from frame count times frame time. The log and
// the program's frame rate are shared beyond a single world, so one case empties the former before
// counting and another sets the latter again afterwards.
TEST_CASE("helpers: signed angles, percentages and colours") {
    struct Angle {
        Vec3 a, b;
        float degrees;
    };
    // The sign depends on the order: x to z is -90 and z to x is 90. A zero vector has no
    // direction and must give 0, and length must not matter, so (0, 0, 2) against (0, 0, 5) is 0
    // as well.
    const Angle angles[] = {
        {{1, 0, 0}, {0, 0, 1}, -90}, {{0, 0, 1}, {1, 0, 0}, 90}, {{0, 0, 0}, {1, 0, 0}, 0},
        {{0, 0, 2}, {0, 0, 5}, 0},   {{1, 0, 0}, {-1, 0, 0}, 180},
    };
    for (const Angle& c : angles) {
        CAPTURE(c.degrees);
        CHECK(CMath::GetAngle(c.a, c.b) == doctest::Approx(c.degrees));
    }
    CHECK(CMath::GetPercentage(7, 30) == 2);
    CHECK(CMath::GetPercentage(-7, 30) == -2);  // truncated toward zero
    CHECK(CMath::GetPercentage(4.0f) == 25.f);
    qv::Color c = Colors::RGB(255, 128, 0);
    CHECK(c.r == 1.f);
    CHECK(c.g == doctest::Approx(0.502f).epsilon(0.001));
    CHECK(c.a == 1.f);
    CHECK(Colors::RGBA(0, 0, 0, 51).a == doctest::Approx(0.2f));
    CHECK(Colors::Alpha(qv::Color(0.1f, 0.2f, 0.3f, 1), 0) == qv::Color(0.1f, 0.2f, 0.3f, 0));
}

TEST_CASE("helpers: look rotation in the x-y plane, unique draws, tagged children, blended materials") {
    // Straight up is no turn; to the right is a quarter turn about -z.
    CHECK(qv::Angle(GameBehaviour::LookAt({0, 0, 0}, {0, 5, 0}), qv::Quat::Identity()) == doctest::Approx(0.f));
    Vec3 turned = GameBehaviour::LookAt({0, 0, 0}, {3, 0, 0}) * Vec3(0, 1, 0);
    CHECK(turned.x == doctest::Approx(1.f));

    std::vector<int> drawn;
    // Each call records its draw in the list it is given, so six draws from six values must use up
    // every one; a repeat would leave the set smaller than 6.
    for (int i = 0; i < 6; ++i) GameBehaviour::UniqueRandomNumber(6, drawn);
    CHECK(std::set<int>(drawn.begin(), drawn.end()).size() == 6);
    std::vector<int> evens;
    for (int i = 0; i < 4; ++i) CHECK(GameBehaviour::UniqueRandomNumber(4, 99, evens) % 2 == 0);
    CHECK(std::set<int>(evens.begin(), evens.end()) == std::set<int>{0, 2, 4, 6});

    qv::World w;
    qv::GameObject* parent = w.CreateObject("Parent");
    for (const char* tag : {"Coin", "Other", "Coin"}) w.CreateObject(tag, parent)->tag = tag;
    // Tagged like the coins but one level deeper, so a search that went below the direct children
    // would return three objects.
    w.CreateObject("Grandchild", parent->child(1))->tag = "Coin";
    auto found = GameBehaviour::FindGameObjectsWithTagInChild(*parent, "Coin");
    CHECK(found == std::vector<qv::GameObject*>{parent->child(0), parent->child(2)});

    qv::Material m("Glass");
    GameBehaviour::SetAlphaRendererMode(m);
    CHECK(m.GetFloat("_Mode") == 2);
    CHECK(m.GetInt("_SrcBlend") == 5);
    CHECK(m.GetInt("_DstBlend") == 10);
    CHECK(m.GetInt("_ZWrite") == 0);
    CHECK(m.IsKeywordEnabled("_ALPHABLEND_ON"));
    CHECK_FALSE(m.IsKeywordEnabled("_ALPHATEST_ON"));
    CHECK(m.renderQueue == 3000);
}

TEST_CASE("observed list: membership changes raise Updated, replacing an element raises Changed") {
    ObservedList<int> list;
    int updated = 0;
    std::vector<int> changed;
    list.Updated.Add([&] { ++updated; });
    list.Changed.Add([&](int i) { changed.push_back(i); });
    // The list goes [1], [1, 2, 3, 4], [0, 1, 2, 3, 4], is left alone by Remove(42), then becomes
    // [0, 2, 3, 4] and [0, 2, 3]. Six calls make six Updated events, as a range counts once
    // however many elements it holds.
    list.Add(1);
    list.AddRange(std::vector<int>{2, 3, 4});
    list.Insert(0, 0);
    list.Remove(42);  // not there: Updated all the same
    list.RemoveRange(1, 1);
    list.RemoveAll([](int v) { return v > 3; });
    CHECK(updated == 6);
    CHECK(list.items() == std::vector<int>{0, 2, 3});
    list.Set(1, 9);
    // Changed passes the index that was set, 1, and not the new value 9.
    CHECK(changed == std::vector<int>{1});
    CHECK(updated == 6);
    CHECK(list[1] == 9);  // reading raises nothing
    list.Clear();
    CHECK(updated == 7);
    CHECK(list.Count() == 0);
}

namespace {
struct Jukebox : Singleton<Jukebox> {};
}  // namespace

TEST_CASE("singleton: finds the scene's instance and logs at every call while there is none") {
    qv::World w;
    // Drops lines logged earlier, so the two counted below come from the two failed lookups.
    qv::Log::TakeNew();
    CHECK(Jukebox::Instance() == nullptr);
    CHECK(Jukebox::Instance() == nullptr);
    auto lines = qv::Log::TakeNew();
    REQUIRE(lines.size() == 2);
    CHECK(lines[0] == "An instance of Jukebox is needed in the scene, but there is none.");
    auto& j = w.CreateObject("Jukebox")->AddComponent<Jukebox>();
    // An earlier miss must not be remembered: the instance added since is found, and finding it
    // logs nothing.
    CHECK(Jukebox::Instance() == &j);
    CHECK(qv::Log::TakeNew().empty());
}

TEST_CASE("spinners and particle switches") {
    qv::World w;
    qv::GameObject* spinner = w.CreateObject("Spinner");
    spinner->AddComponent<YRotation>().rotationSpeed = 90;
    // Ten frames of 0.1 s at 90 degrees a second make a quarter turn about y, which carries
    // forward from +z to +x.
    for (int i = 0; i < 10; ++i) w.Frame(0.1);
    CHECK(spinner->forward().x == doctest::Approx(1.f).epsilon(1e-3));

    qv::GameObject* empty = w.CreateObject("Empty");
    empty->AddComponent<ParticleEffects>();
    w.Frame(0.02);
    CHECK_FALSE(empty->activeSelf());  // no systems: off on its first frame

    qv::GameObject* burst = w.CreateObject("Burst");
    // Kept off while it is put together, so that the system is already set not to loop, with its
    // short times, when the object comes on.
    burst->SetActive(false);
    auto& ps = burst->AddComponent<qv::ParticleSystem>();
    ps.main.looping = false;
    ps.main.duration = 0.2f;
    ps.main.startLifetime = 0.2f;
    burst->AddComponent<ParticleEffect>();
    burst->SetActive(true);
    ps.Play();
    w.Frame(0.05);
    CHECK(burst->activeSelf());
    // Twenty frames are a full second, well past the 0.2 s of emission plus the 0.2 s a last
    // particle may live.
    for (int i = 0; i < 20; ++i) w.Frame(0.05);
    CHECK_FALSE(burst->activeSelf());
}

TEST_CASE("helpers: the billboard faces the main camera upside down; the frame rate; the turn about z") {
    qvtest::TestWorld m("helpers");
    qv::GameObject* camObj = m.world.CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<qv::Camera>();
    camObj->SetPosition({0, 10, -10});
    qv::GameObject* board = m.world.CreateObject("Board");
    board->SetPosition({0, 0, 5});
    board->AddComponent<Billboard>();
    m.world.Frame(0.02);
    Vec3 toCamera = (camObj->position() - board->position()).Normalized();
    CHECK((board->forward() - toCamera).Length() == doctest::Approx(0).epsilon(1e-4));
    CHECK(board->up().y < 0);  // (0, -1, 0) is the up hint

    qv::GameObject* fps = m.Make("Fps");
    fps->AddComponent<FPSHandler>().fps = 30;
    fps->SetActive(true);
    CHECK(qv::Program::Get().targetFrameRate() == 30);
    // The program object outlives this world, so the rate of 30 would carry over into later cases.
    qv::Program::Get().SetTargetFrameRate(60);

    // RotateAgainstTarget only ever turns about z, toward opposite sides for targets on
    // opposite sides, and settles once called often enough.
    float settled[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        qv::GameObject* obj = m.world.CreateObject("Needle");
        qv::GameObject* target = m.world.CreateObject("Target");
        target->SetPosition({side == 0 ? 3.f : -3.f, 2, 0});
        for (int i = 0; i < 400; ++i) Actions::RotateAgainstTarget(obj, target);
        qv::Quat q = obj->rotation();
        CHECK(q.x == doctest::Approx(0));
        CHECK(q.y == doctest::Approx(0));
        Actions::RotateAgainstTarget(obj, target);
        CHECK(qv::Angle(obj->rotation(), q) == doctest::Approx(0).epsilon(1e-3));
        // For a turn about z alone, z and w are the sine and cosine of half the angle, so this is
        // half the signed turn.
        settled[side] = std::atan2(q.z, q.w);
    }
    CHECK(settled[0] == doctest::Approx(-settled[1]));
    // Without this a needle that never moved would pass the mirror check, since 0 equals -0.
    CHECK(settled[0] != doctest::Approx(0));
}

TEST_CASE("helpers: percentages of large amounts; list ranges outside the list raise nothing and change nothing") {
    // The product must not be formed in 32 bits: 2^30 times 50 overflows there, though the result,
    // 2^29, fits.
    CHECK(CMath::GetPercentage(1 << 30, 50) == (1 << 29));
    CHECK(CMath::GetPercentage(INT_MAX, 100) == INT_MAX);
    CHECK(CMath::GetPercentage(-2000000000, 3) == -60000000);

    ObservedList<int> list;
    list.AddRange(std::vector<int>{1, 2, 3});
    int updated = 0;
    list.Updated.Add([&] { ++updated; });
    // The start is in range but the end is not: two elements from index 2 would need a list of
    // four.
    CHECK_THROWS_AS(list.RemoveRange(2, 2), std::out_of_range);
    CHECK_THROWS_AS(list.RemoveRange(-1, 1), std::out_of_range);
    CHECK_THROWS_AS(list.RemoveRange(0, -1), std::out_of_range);
    CHECK_THROWS_AS(list.Insert(4, 9), std::out_of_range);
    CHECK_THROWS_AS(list.Insert(-1, 9), std::out_of_range);
    CHECK_THROWS_AS(list.InsertRange(5, std::vector<int>{7}), std::out_of_range);
    CHECK(updated == 0);
    CHECK(list.items() == std::vector<int>{1, 2, 3});
    // The ends themselves are in range.
    list.Insert(3, 4);
    list.RemoveRange(0, 1);
    list.InsertRange(0, std::vector<int>{0});
    CHECK(list.items() == std::vector<int>{0, 2, 3, 4});
    CHECK(updated == 3);
}

