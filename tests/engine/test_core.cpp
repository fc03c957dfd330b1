// The object model, lifecycle hooks, frame order, references, destroy, scenes,
// templates, resources, messages and finding.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/routine/routine.h"

using namespace qv;

namespace {
std::vector<std::string> g_trace;

struct Tracer : Component {
    std::string id;
    explicit Tracer(std::string i = "t") : id(std::move(i)) {}
    void OnCreate() override { g_trace.push_back(id + ".create"); }
    void OnEnable() override { g_trace.push_back(id + ".enable"); }
    void OnStart() override { g_trace.push_back(id + ".start"); }
    void OnUpdate() override { g_trace.push_back(id + ".update"); }
    void OnLateUpdate() override { g_trace.push_back(id + ".late"); }
    void OnDisable() override { g_trace.push_back(id + ".disable"); }
    void OnDestroy() override { g_trace.push_back(id + ".destroy"); }
};
}  // namespace

TEST_CASE("core: hooks run in order for an active object, start waits for the frame") {
    World w;
    g_trace.clear();
    auto* o = w.CreateObject("a");
    o->AddComponent<Tracer>("a");
    CHECK(g_trace == std::vector<std::string>{"a.create", "a.enable"});
    w.Frame(0.1);
    CHECK(g_trace == std::vector<std::string>{"a.create", "a.enable", "a.start", "a.update", "a.late"});
    g_trace.clear();
    o->SetActive(false);
    o->SetActive(true);
    CHECK(g_trace == std::vector<std::string>{"a.disable", "a.enable"});
    g_trace.clear();
    w.Destroy(o);
    CHECK(g_trace.empty());  // deferred
    w.Frame(0.1);
    // An object waiting to be destroyed does no more per-frame work.
    CHECK(g_trace == std::vector<std::string>{"a.disable", "a.destroy"});
}
