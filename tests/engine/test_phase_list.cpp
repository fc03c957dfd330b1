// The per-phase component lists of the render and audio modules: creation order however
// components come and go, and bounded memory when nothing walks the list.
#include <doctest/doctest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/render/render_world.h"
#include "engine/render/renderers.h"

using namespace qv;

TEST_CASE("phase list: re-enabled components keep creation order, unwalked lists stay small") {
    World w;
    std::vector<MeshRenderer*> r;
    for (int i = 0; i < 6; ++i) r.push_back(&w.CreateObject("r")->AddComponent<MeshRenderer>());
    auto& list = RenderWorld::Of(w).renderers;
    // Switched off and on in another order than created, as pooled opponents are.
    for (int i : {3, 0, 5}) r[size_t(i)]->gameObject().SetActive(false);
    for (int i : {5, 3}) r[size_t(i)]->gameObject().SetActive(true);
    std::vector<Renderer*> live;
    list.CopyTo(live);
    CHECK(live == std::vector<Renderer*>{r[1], r[2], r[3], r[4], r[5]});

    // A headless match never draws, so nobody walks the renderers: thousands of spawns
    // and falls must not pile up removed entries.
    for (int k = 0; k < 5000; ++k) {
        r[size_t(k % 6)]->gameObject().SetActive(false);
        r[size_t(k % 6)]->gameObject().SetActive(true);
    }
    CHECK(list.held() <= 64);
    list.CopyTo(live);
    CHECK(live.size() == 6);
    CHECK(live.front() == r[0]);
}

TEST_CASE("phase list: many components coming back out of order at once are put back in creation order") {
    World w;
    std::vector<MeshRenderer*> r;
    for (int i = 0; i < 200; ++i) r.push_back(&w.CreateObject("r")->AddComponent<MeshRenderer>());
    auto& list = RenderWorld::Of(w).renderers;
    // Every third one off, then back on from the newest down (each one late), with more
    // made in between: a list nobody walks meets them all at its next tidy.
    for (size_t i = 0; i < r.size(); i += 3) r[i]->gameObject().SetActive(false);
    for (size_t k = r.size(); k-- > 0;)
        if (k % 3 == 0) r[k]->gameObject().SetActive(true);
    for (int i = 0; i < 10; ++i) r.push_back(&w.CreateObject("r")->AddComponent<MeshRenderer>());
    for (size_t i = 1; i < r.size(); i += 7) r[i]->gameObject().SetActive(false);
    std::vector<Renderer*> live, expected;
    for (size_t i = 0; i < r.size(); ++i)
        if (i % 7 != 1) expected.push_back(r[i]);
    list.CopyTo(live);
    CHECK(live == expected);
    // Each entry knows its place: removing and adding again still works.
    r[0]->gameObject().SetActive(false);
    r[0]->gameObject().SetActive(true);
    list.CopyTo(live);
    CHECK(live == expected);
}
