// The object model, lifecycle hooks, frame order, references, destroy, scenes,
// templates, resources, messages and finding.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/program.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/render_world.h"
#include "engine/routine/routine.h"

using namespace qv;

namespace {
// One list shared by the tests in this file, so a test clears it before the steps it checks;
// entries left by an earlier test would otherwise break the whole-list comparisons.
std::vector<std::string> g_trace;

// Each hook appends the id and its own name, so comparing the full list checks the order of calls
// and also that no other hook ran.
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
    void OnSceneLoaded() override { g_trace.push_back(id + ".loaded"); }
};

using Trace = std::vector<std::string>;
}  // namespace

// Attaching to an active object runs create and enable inside AddComponent, while start is held
// back until the next frame and comes ahead of that frame's update.
TEST_CASE("core: hooks run in order for an active object, start waits for the frame") {
    World w;
    g_trace.clear();
    auto* o = w.CreateObject("a");
    o->AddComponent<Tracer>("a");
    CHECK(g_trace == Trace{"a.create", "a.enable"});
    w.Frame(0.1);
    CHECK(g_trace == Trace{"a.create", "a.enable", "a.start", "a.update", "a.late"});
    g_trace.clear();
    // Both switches act at once, with no frame in between, and the second does not repeat create:
    // that hook belongs to the first activation.
    o->SetActive(false);
    o->SetActive(true);
    CHECK(g_trace == Trace{"a.disable", "a.enable"});
    g_trace.clear();
    w.Destroy(o);
    CHECK(g_trace.empty());  // deferred
    w.Frame(0.1);
    // An object waiting to be destroyed does no more per-frame work.
    CHECK(g_trace == Trace{"a.disable", "a.destroy"});
}

TEST_CASE("core: an inactive object creates its components on first activation only") {
    World w;
    g_trace.clear();
    auto* parent = w.CreateObject("p");
    // The child is never switched off itself. It is the inactive parent that holds back its hooks,
    // even create, through attaching and a whole frame.
    parent->SetActive(false);
    auto* child = w.CreateObject("c", parent);
    child->AddComponent<Tracer>("c");
    auto& disabled = child->AddComponent<Tracer>("d");
    disabled.SetEnabled(false);
    w.Frame(0.1);
    CHECK(g_trace.empty());
    parent->SetActive(true);
    // A disabled component is created but not enabled.
    CHECK(g_trace == Trace{"c.create", "c.enable", "d.create"});
    g_trace.clear();
    w.Frame(0.1);
    CHECK(g_trace == Trace{"c.start", "c.update", "c.late"});
    g_trace.clear();
    // By now c has started and d has not, so d alone gets a start. The expected list also shows
    // that all updates run before the first late update, rather than each component running both
    // in turn.
    disabled.SetEnabled(true);
    w.Frame(0.1);
    CHECK(g_trace == Trace{"d.enable", "d.start", "c.update", "d.update", "c.late", "d.late"});
}

TEST_CASE("core: a component added during a frame starts at the start of the next frame") {
    World w;
    g_trace.clear();
    // The counter makes the spawn happen once. Without it the second frame would create another
    // object, and its create and enable would appear in the second expected list.
    struct Spawner : Component {
        int frames = 0;
        void OnUpdate() override {
            if (frames++ == 0) gameObject().world().CreateObject("late")->AddComponent<Tracer>("n");
        }
    };
    w.CreateObject("s")->AddComponent<Spawner>();
    w.Frame(0.1);
    // Create and enable ran inside the spawner's update, but the new component got no update or
    // late update in that same frame, since it had not started.
    CHECK(g_trace == Trace{"n.create", "n.enable"});
    g_trace.clear();
    w.Frame(0.1);
    CHECK(g_trace == Trace{"n.start", "n.update", "n.late"});
}

TEST_CASE("core: destroy is deferred, children go before parents, refs read absent after") {
    World w;
    g_trace.clear();
    auto* p = w.CreateObject("p");
    p->AddComponent<Tracer>("p");
    auto* c = w.CreateObject("c", p);
    c->AddComponent<Tracer>("c");
    // Just the parent is destroyed below. The refs to the child and to the child's component must
    // go empty too, which shows that the whole subtree went.
    Ref<GameObject> rp(p), rc(c);
    Ref<Tracer> tc(c->GetComponent<Tracer>());
    w.Frame(0.1);
    g_trace.clear();
    w.Destroy(p);
    CHECK(rp);  // still there until the end of the frame
    w.Frame(0.1);
    // The lists hold no update or late entries: the pending destroy of the parent stops the
    // child's per-frame work as well.
    CHECK(g_trace == Trace{"c.disable", "c.destroy", "p.disable", "p.destroy"});
    CHECK_FALSE(rp);
    CHECK_FALSE(rc);
    CHECK_FALSE(tc);
    CHECK(rp.get() == nullptr);
    CHECK(w.roots().empty());
}

TEST_CASE("core: the frame runs its phases in order") {
    World w;
    std::vector<std::string> order;
    struct Stepper : Component {
        std::vector<std::string>* out = nullptr;
        void OnStart() override { out->push_back("start"); }
        void OnUpdate() override { out->push_back("update"); }
        void OnLateUpdate() override { out->push_back("late"); }
        void OnDestroy() override { out->push_back("destroy"); }
    };
    // Each co_await hands control back to the frame, and the line after it runs when the world
    // resumes the routine. The two entries therefore mark the two resume points within one frame.
    struct Waiter : Component {
        std::vector<std::string>* out = nullptr;
        Routine Run() {
            co_await NextFrame{};
            out->push_back("routine");
            co_await EndOfFrame{};
            out->push_back("end-of-frame");
        }
    };
    auto* o = w.CreateObject("o");
    // The pointer can be set after AddComponent because the hooks that use it wait for a frame. An
    // OnCreate or OnEnable in this type would run inside AddComponent, with the pointer still
    // null.
    o->AddComponent<Stepper>().out = &order;
    auto& waiter = w.CreateObject("w")->AddComponent<Waiter>();
    waiter.out = &order;
    // The entries are named by the enum's integer values, so renumbering Phase changes the
    // expected strings below. The hook on the destroy phase, phase11, is recorded after the
    // object's own destroy entry.
    for (Phase p : {Phase::Input, Phase::Physics, Phase::Tweens, Phase::Animation, Phase::Render, Phase::Destroy})
        w.AddPhaseHook(p, [&order, p] { order.push_back(std::string("phase").append(std::to_string(int(p)))); });
    w.Frame(0.1);
    // This object started in the frame before, so no start appears in the checked frame. Its
    // pending destroy also keeps update and late out, leaving destroy as its one entry.
    w.Destroy(o);
    waiter.StartRoutine(waiter.Run());
    order.clear();
    w.Frame(0.1);
    // Starts ran last frame; this frame: input, physics, (no update: destroy pending),
    // routines, tweens, animation, render, end of frame, destroys.
    std::vector<std::string> expected{"phase1", "phase3", "routine", "phase6", "phase7", "phase9",
                                      "end-of-frame", "destroy", "phase11"};
    CHECK(order == expected);
}

TEST_CASE("core: templates build named trees without hooks until the build ends") {
    World w;
    g_trace.clear();
    auto t = MakeTemplate("Box", [](GameObject& root) {
        // Measured inside the recipe because the trace need not be empty when it runs: after the
        // first box is built it already holds four entries.
        size_t before = g_trace.size();
        root.AddComponent<Tracer>("root");
        auto* child = root.world().CreateObject("Lid", &root);
        child->AddComponent<Tracer>("lid");
        CHECK(g_trace.size() == before);  // nothing runs while the recipe wires things
        root.localScale = {2, 2, 2};
    });
    auto* a = w.Instantiate(t);
    auto* b = w.Instantiate(t);
    CHECK(a->name() == "Box");
    CHECK(b->name() == "Box");
    CHECK(a != b);
    CHECK(a->Find("Lid") != nullptr);
    CHECK(a->localScale == Vec3{2, 2, 2});
    // The hooks run once the tree is complete, parent before child, and each component gets both
    // create and enable before the next one gets any. The second instance repeats the same four
    // entries.
    CHECK(g_trace == Trace{"root.create", "root.enable", "lid.create", "lid.enable", "root.create", "root.enable",
                           "lid.create", "lid.enable"});
    g_trace.clear();
    // The last argument leaves the finished root inactive, so the hooks stay held back after the
    // build ends, as for any inactive object.
    auto inactive = MakeTemplate("Hidden", [](GameObject& r) { r.AddComponent<Tracer>("h"); }, false);
    auto* h = w.Instantiate(inactive);
    CHECK_FALSE(h->activeSelf());
    CHECK(g_trace.empty());
}

TEST_CASE("core: resources are read from a cached inactive instance outside the scene") {
    World w;
    g_trace.clear();
    struct Info : Component {
        int price = 0;
        void OnUpdate() override { g_trace.push_back("ticked"); }
    };
    int builds = 0;
    Resources::Register("Prefabs/Thing/thing_1", MakeTemplate("thing_1", [&builds](GameObject& r) {
                            ++builds;
                            r.AddComponent<Info>().price = 250;
                        }));
    Info* info = Resources::Load<Info>("Prefabs/Thing/thing_1");
    REQUIRE(info);
    CHECK(info->price == 250);
    // The same pointer and a single build show that the second load is served from the cache.
    // Callers share that instance, so a value changed through one pointer is seen through the
    // other.
    CHECK(Resources::Load<Info>("Prefabs/Thing/thing_1") == info);
    CHECK(builds == 1);
    CHECK(Resources::Load<Info>("Prefabs/Thing/missing") == nullptr);
    CHECK(w.roots().empty());                   // never touches the live scene
    // Passing true includes inactive objects in the search, so the null result means the cached
    // instance is outside this world's scene, not merely switched off.
    CHECK(w.FindObjectOfType<Info>(true) == nullptr);
    w.Frame(0.1);
    CHECK(g_trace.empty());                     // never ticked
    // Register and Load take no world, so the test clears the store itself. The recipe refers to
    // the local variable builds, which ends with this test.
    Resources::Clear();
}

TEST_CASE("core: a scene load rebuilds the scene and keeps survivors, who hear of it") {
    World w;
    g_trace.clear();
    int builds = 0;
    // The counter goes into the tracer's id, so the first scene writes s1 and the rebuilt one s2.
    // Both objects are named Scene and could not be told apart by name.
    w.SetSceneBuilder([&builds](World& world) {
        ++builds;
        world.CreateObject("Scene")->AddComponent<Tracer>(std::string("s").append(std::to_string(builds)));
    });
    w.BuildScene();
    auto* keep = w.CreateObject("Keep");
    keep->AddComponent<Tracer>("k");
    keep->DontDestroyOnLoad();
    Ref<GameObject> first(w.Find("Scene"));
    w.Frame(0.1);
    g_trace.clear();
    w.LoadScene(0);
    CHECK(first);  // performed at the end of the frame
    w.Frame(0.1);
    CHECK_FALSE(first);
    CHECK(w.Find("Scene") != nullptr);
    CHECK(w.Find("Keep") == keep);
    CHECK(builds == 2);
    // The old scene goes, the new one is created, then the survivors hear of it.
    CHECK(g_trace == Trace{"s1.update", "k.update", "s1.late", "k.late", "s1.disable", "s1.destroy",
                           "s2.create", "s2.enable", "k.loaded"});
    g_trace.clear();
    w.Frame(0.1);
    // Updates follow creation order, so the survivor now comes before the new scene's component,
    // where it came after the old one. It gets no second start.
    CHECK(g_trace == Trace{"s2.start", "k.update", "s2.update", "k.late", "s2.late"});
}

TEST_CASE("core: messages reach every component that registered the name") {
    World w;
    // The handler is registered in the constructor, so it can receive messages as soon as
    // AddComponent returns, without waiting for any hook.
    struct A : Component {
        int got = 0;
        A() {
            OnMessageOf<int>("Add", [this](int v) { got += v; });
        }
    };
    struct B : Component {
        std::string got;
        B() {
            OnMessageOf<std::string>("Add", [this](const std::string& v) { got = v; });
        }
    };
    auto* o = w.CreateObject("o");
    auto& a = o->AddComponent<A>();
    o->AddComponent<B>();
    o->SendMessage("Add", 5);
    o->SendMessage("Nobody");  // no receiver: nothing happens
    CHECK(a.got == 5);
    // The earlier send of 5 also reached B, whose handler takes a string. Taking the log here
    // discards anything from that send, so the count below covers the next send alone.
    Log::TakeNew();
    o->SendMessage("Add", std::string("x"));  // A gets a string: logged, not thrown
    CHECK(o->GetComponent<B>()->got == "x");
    CHECK(a.got == 5);
    CHECK(Log::TakeNew().size() == 1);
}

TEST_CASE("core: finding by path and by type") {
    World w;
    // Two objects are named Button, under different parents, so the path has to decide between
    // them. A path may begin at any level: freeGift is not a root, yet it works as the first part.
    auto* offers = w.CreateObject("Offers");
    auto* free = w.CreateObject("freeGift", offers);
    auto* button = w.CreateObject("Button", free);
    auto* other = w.CreateObject("watchAd", offers);
    w.CreateObject("Button", other);
    button->AddComponent<Tracer>("b");
    CHECK(w.Find("freeGift/Button") == button);
    CHECK(w.Find("Offers/freeGift/Button") == button);
    CHECK(w.Find("Button") != nullptr);
    CHECK(w.Find("nothing/Button") == nullptr);
    // The button keeps its own state here. It drops out of the active searches because its parent
    // is off, and the searches that include inactive objects still find it.
    free->SetActive(false);
    CHECK(w.Find("freeGift/Button") == nullptr);  // active objects only
    CHECK(w.FindIncludingInactive("freeGift/Button") == button);
    CHECK(w.FindObjectOfType<Tracer>() == nullptr);
    CHECK(w.FindObjectOfType<Tracer>(true) == button->GetComponent<Tracer>());
}

TEST_CASE("core: the first component of a class is found through the world's registry") {
    World w;
    struct Base : Component {};
    struct Derived : Base {};
    w.SetSceneBuilder([](World& world) {
        // Found from any hook of the build, whatever the creation order.
        world.CreateObject("Late")->AddComponent<Tracer>("late");
    });
    CHECK(w.First<Tracer>() == nullptr);
    auto* hidden = w.CreateObject("Hidden");
    hidden->SetActive(false);
    auto& asleep = hidden->AddComponent<Tracer>("asleep");  // no creation hook yet
    auto& second = w.CreateObject("Second")->AddComponent<Tracer>("second");
    CHECK(w.First<Tracer>() == &asleep);  // inactive objects count, in attach order
    auto& derived = w.CreateObject("D")->AddComponent<Derived>();
    CHECK(w.First<Derived>() == &derived);
    // The registry matches the exact class, so a Derived is not returned for Base. GetComponent on
    // an object differs: it also accepts derived classes.
    CHECK(w.First<Base>() == nullptr);  // its own class only
    w.Destroy(hidden);
    CHECK(w.First<Tracer>() == &asleep);  // until the destroy runs, as a Ref
    w.Frame(0.1);
    CHECK(w.First<Tracer>() == &second);
    // Destroy is given a component here, not its object. It is deferred in the same way, so the
    // frame must run before the registry drops the entry.
    w.Destroy(&second);
    w.Frame(0.1);
    CHECK(w.First<Tracer>() == nullptr);
    // A scene load: the old scene's components leave the registry, the new one's join.
    w.BuildScene();
    Ref<Tracer> built = w.First<Tracer>();
    REQUIRE(built);
    CHECK(built->id == "late");
    w.LoadScene(0);
    w.Frame(0.1);
    CHECK_FALSE(built);  // the old scene's went (the new one may reuse its memory)
    REQUIRE(w.First<Tracer>() != nullptr);
    CHECK(w.First<Tracer>()->id == "late");
    // Clear takes effect at once: the registry is empty on the next line, with no frame run in
    // between.
    w.Clear();
    CHECK(w.First<Tracer>() == nullptr);
    CHECK(w.First<Derived>() == nullptr);
}

TEST_CASE("core: transforms: parents, world values and look rotations (left-handed, y up)") {
    World w;
    auto* p = w.CreateObject("p");
    p->localPosition = {10, 0, 0};
    p->localRotation = Quat::AngleAxis(90, Vec3::Up());
    auto* c = w.CreateObject("c", p);
    c->localPosition = {0, 0, 1};
    // The child's offset (0, 0, 1) turns to (1, 0, 0) under the parent's rotation; adding the
    // parent's (10, 0, 0) gives x = 11 and z = 0, up to rounding.
    Vec3 wp = c->position();
    // Turning +z by 90 degrees about y points it at +x in a left-handed world.
    CHECK(wp.x == doctest::Approx(11));
    CHECK(wp.z == doctest::Approx(0).epsilon(1e-5));
    Vec3 f = Quat::LookRotation({1, 0, 0}) * Vec3::Forward();
    CHECK(f.x == doctest::Approx(1));
    // With true the world position is kept across the change of parent, so x stays 11 although the
    // child's own offset was (0, 0, 1).
    c->SetParent(nullptr, true);
    CHECK(c->position().x == doctest::Approx(11));
    CHECK(p->children().empty());
}

TEST_CASE("core: world values follow every change of the local values up the parents, exactly") {
    // A chain root > mid > leaf: after each change, read in any order, the world values
    // are the very products of the local values (not approximately: bit for bit).
    World w;
    GameObject* root = w.CreateObject("root");
    GameObject* mid = w.CreateObject("mid", root);
    GameObject* leaf = w.CreateObject("leaf", mid);
    GameObject* other = w.CreateObject("other");
    root->localPosition = {1, 2, 3};
    mid->localRotation = Quat::Euler(10, 20, 30);
    leaf->localPosition = {0, 0.5f, 2};
    auto local = [](const GameObject* o) { return Mat4::TRS(o->localPosition, o->localRotation, o->localScale); };
    // Rebuilds the world matrix from the local fields on every call, parent product first. It is a
    // std::function because the lambda calls itself by name.
    std::function<Mat4(const GameObject*)> expectedMatrix = [&](const GameObject* o) {
        return o->parent() ? expectedMatrix(o->parent()) * local(o) : local(o);
    };
    // Compares bytes, so a matrix that is merely close, for instance one multiplied in another
    // order, does not pass.
    auto same = [](const Mat4& a, const Mat4& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // The changes add up: each runs on the state the earlier ones left, so their order matters.
    // Several write straight to a field such as localPosition.x, with no call that could announce
    // the change, so the next read has to notice it.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"nothing", [] {}},
        {"the root's field", [&] { root->localPosition.x = 5; }},
        {"the middle's rotation", [&] { mid->localRotation = Quat::Euler(0, 90, 0); }},
        {"the root's scale", [&] { root->localScale = {2, 1, 0.5f}; }},
        {"the leaf's own field", [&] { leaf->localPosition.z = -1; }},
        {"a new parent", [&] { leaf->SetParent(other, false); }},
        {"the new parent's rotation", [&] { other->localRotation = Quat::Euler(0, 0, 45); }},
        {"back under the middle", [&] { leaf->SetParent(mid, false); }},
        {"a set world position", [&] { mid->SetPosition({-3, 0, 7}); }},
        {"a set world rotation", [&] { mid->SetRotation(Quat::Euler(5, 5, 5)); }},
    };
    for (const auto& entry : changes) {
        const char* what = entry.first;  // a plain name, not a binding: CAPTURE takes it in a lambda
        const std::function<void()>& change = entry.second;
        CAPTURE(what);
        (void)leaf->position();  // a read before the change is not kept after it
        (void)leaf->rotation();
        {
            // Nor one in a still pass (nested too): what a pass checked counts only in it.
            const GameObject::StillPass still;
            const GameObject::StillPass inner;
            (void)leaf->LocalToWorld();
        }
        change();
        CHECK(same(leaf->LocalToWorld(), expectedMatrix(leaf)));
        {
            // In a pass opened after the change: the same values, read once or again.
            const GameObject::StillPass still;
            CHECK(same(leaf->LocalToWorld(), expectedMatrix(leaf)));
            CHECK(same(leaf->LocalToWorld(), expectedMatrix(leaf)));
            CHECK(same(mid->LocalToWorld(), expectedMatrix(mid)));
        }
        const Mat4 m = leaf->LocalToWorld();
        CHECK(same(leaf->WorldToLocal(), m.Inverse()));
        // The expected position goes through the parent's matrix and the local point.
        // Floating-point results depend on the route taken, so the byte comparison holds only if
        // position() computes it the same way.
        const Vec3 p = leaf->position(), q = expectedMatrix(leaf->parent()).MultiplyPoint3x4(leaf->localPosition);
        CHECK(std::memcmp(&p, &q, sizeof p) == 0);
        const Quat r = leaf->rotation();
        // The leaf hangs either under mid, whose parent is root, or directly under other, which
        // has no parent. In the first case the two rotations are multiplied and normalized; in the
        // second the local rotation is used as it stands.
        const Quat parentR = leaf->parent()->parent() ? (root->localRotation * mid->localRotation).Normalized()
                                                      : leaf->parent()->localRotation;
        const Quat expected = (parentR * leaf->localRotation).Normalized();
        CHECK(std::memcmp(&r, &expected, sizeof r) == 0);
        // A world position set under the chain lands there.
        GameObject* probe = w.CreateObject("probe", leaf);
        // Setting a world position means converting it back through the rotated and scaled chain,
        // which rounds, so this check allows a small distance where the others demand equal bytes.
        probe->SetPosition({4, 4, 4});
        CHECK((probe->position() - Vec3(4, 4, 4)).Length() < 1e-4f);
        // Destroys are deferred, so the frame is needed to remove the probe before the next
        // change; otherwise probes would pile up under the leaf.
        w.Destroy(probe);
        w.Frame(0.1);
    }
}

TEST_CASE("core: a component is found by its own class or one it derives from, the first in attach order") {
    struct Base : Component {
        int id = 0;
    };
    struct Derived : Base {};
    struct Sealed final : Base {};
    struct Other : Component {};
    World w;
    GameObject* o = w.CreateObject("o");
    o->AddComponent<Other>();
    o->AddComponent<Derived>().id = 1;
    o->AddComponent<Base>().id = 2;
    o->AddComponent<Sealed>().id = 3;
    o->AddComponent<Derived>().id = 4;
    // The attach order is Other, Derived 1, Base 2, Sealed 3, Derived 4. The first that is a Base
    // is therefore Derived 1, not the exact Base after it.
    CHECK(o->GetComponent<Base>()->id == 1);  // a Derived comes before the Base
    CHECK(o->GetComponent<Derived>()->id == 1);
    CHECK(o->GetComponent<Sealed>()->id == 3);
    CHECK(o->GetComponent<const Sealed>()->id == 3);
    CHECK(o->GetComponent<const Derived>()->id == 1);
    CHECK(o->GetComponent<Other>() == o->components()[0].get());
    GameObject* bare = w.CreateObject("bare");
    bare->AddComponent<Base>();
    // The match works one way: a Derived or Sealed counts as a Base, but a plain Base is not
    // returned for either of them.
    CHECK(bare->GetComponent<Sealed>() == nullptr);
    CHECK(bare->GetComponent<Derived>() == nullptr);
    CHECK(bare->GetComponent<Base>() != nullptr);
}

TEST_CASE("core: before-draw steps run when a frame is drawn, for live started components in creation order") {
    World w;
    std::vector<std::string> drawn;
    struct Look : Component {
        std::vector<std::string>* out = nullptr;
        std::string id;
        void OnBeforeDraw() override { out->push_back(id); }
    };
    auto add = [&](GameObject* o, const char* id) -> Look& {
        auto& l = o->AddComponent<Look>();
        l.out = &drawn;
        l.id = id;
        return l;
    };
    GameObject* a = w.CreateObject("a");
    GameObject* b = w.CreateObject("b");
    add(a, "a1");
    Look& b1 = add(b, "b1");
    add(a, "a2");
    w.Frame(0.1);
    w.Frame(0.1);
    CHECK(drawn.empty());  // frames alone draw nothing
    RenderWorld::Of(w).PrepareDraw();
    // The order is that of attachment across both objects, not grouped by object: b1 was added
    // between a1 and a2.
    CHECK(drawn == std::vector<std::string>{"a1", "b1", "a2"});
    drawn.clear();
    b1.SetEnabled(false);
    // Added with no frame run since, so it has not started and the next draw skips it. The frame
    // further down starts it, and with a switched off and b1 still disabled it is the only one
    // drawn.
    add(b, "b2");  // not started yet
    RenderWorld::Of(w).PrepareDraw();
    CHECK(drawn == std::vector<std::string>{"a1", "a2"});
    drawn.clear();
    a->SetActive(false);
    w.Frame(0.1);
    RenderWorld::Of(w).PrepareDraw();
    CHECK(drawn == std::vector<std::string>{"b2"});
}

TEST_CASE("core: RotateTowards turns by at most the limit about the axis of the two, opposite ground vectors on the ground") {
    struct Case {
        Vec3 from, to;
        float limit;  // radians
        Vec3 axis;    // the turn's axis: the result stays perpendicular to it
    };
    // For the slanted opposite pair, take from the up vector its part along (0, 0.6, 0.8): (0, 1,
    // 0) - 0.6 * (0, 0.6, 0.8) = (0, 0.64, -0.48). Its length is 0.8, so the axis is (0, 0.8,
    // -0.6).
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}, 0.3f, {0, 1, 0}},
        {{0, 0, 1}, {0, 1, 0}, 0.3f, {1, 0, 0}},
        {{0, 0, 1}, {1, 0, 0}, 4.f, {0, 1, 0}},  // the limit beyond the angle: reaches the target
        // Exactly opposite: about the perpendicular closest to world up, world up itself on
        // the ground, whatever the lengths.
        {{0, 0, 2}, {0, 0, -1}, 0.3f, {0, 1, 0}},
        {{-3, 0, 0}, {1, 0, 0}, 1.f, {0, 1, 0}},
        {{0.6f, 0, -0.8f}, {-0.6f, 0, 0.8f}, 2.f, {0, 1, 0}},
        {{0, 0, 1}, {0, 0, -1}, 3.5f, {0, 1, 0}},
        {{0, 0.6f, 0.8f}, {0, -0.6f, -0.8f}, 0.5f, {0, 0.8f, -0.6f}},
        {{0, 1, 0}, {0, -1, 0}, 0.5f, {1, 0, 0}},  // vertical: about x
    };
    for (const Case& c : cases) {
        CAPTURE(&c - cases);
        Vec3 r = RotateTowards(c.from, c.to, c.limit);
        CHECK(r.Length() == doctest::Approx(c.from.Length()));
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives
        // NaN, hence the clamp.
        float between = std::acos(Clamp(Dot(c.from.Normalized(), c.to.Normalized()), -1.f, 1.f));
        float turned = std::acos(Clamp(Dot(c.from.Normalized(), r.Normalized()), -1.f, 1.f));
        // The turn is the smaller of limit and angle: for vectors 90 degrees apart, a limit of 0.3
        // turns by 0.3, and a limit of 4 by about 1.571, reaching the target.
        CHECK(turned == doctest::Approx(std::min(c.limit, between)).epsilon(1e-4));
        // The angle alone cannot tell which way an opposite pair turned, since any perpendicular
        // axis gives the same one. Staying perpendicular to the listed axis pins down the plane.
        CHECK(Dot(r, c.axis) == doctest::Approx(0).epsilon(1e-5));
    }
    // A zero target has no direction to turn to, so the vector comes back unchanged.
    CHECK(RotateTowards({0, 0, 1}, {}, 1.f) == Vec3(0, 0, 1));
}

TEST_CASE("core: program-lifetime state resets on a restart") {
    // Restart puts back the value given at construction, 3, not the last one assigned, 9.
    static Static<int> counter{3};
    counter = 9;
    Program::Get().Restart();
    CHECK(counter.get() == 3);
}

TEST_CASE("core: the seeded random generator repeats and keeps its ranges") {
    Random::Seed(42);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) a.push_back(Random::Range(0, 15));
    Random::Seed(42);
    std::vector<int> b;
    for (int i = 0; i < 50; ++i) b.push_back(Random::Range(0, 15));
    CHECK(a == b);
    bool sawZero = false, sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        // For integers the upper bound is left out: Range(1, 6) gives 1 to 5, and sawZero records
        // the lowest value, 1. The float overload is allowed to return its upper bound.
        int v = Random::Range(1, 6);
        CHECK(v >= 1);
        CHECK(v <= 5);
        sawZero |= v == 1;
        sawTop |= v == 5;
        float f = Random::Range(-1.f, 1.f);
        CHECK(f >= -1.f);
        CHECK(f <= 1.f);
    }
    CHECK(sawZero);
    CHECK(sawTop);
    // Equal bounds leave no integer between them, and the call then returns the bound itself.
    CHECK(Random::Range(3, 3) == 3);
}

namespace {
std::vector<std::string> g_steps;
struct Stepper : Component {
    const char* tag = "";  // a literal: what the step writes down
    Component* enable = nullptr;   // switched on during this one's step
    Component* disable = nullptr;  // switched off during this one's step
    void OnUpdate() override {
        g_steps.push_back(tag);
        if (enable) enable->SetEnabled(true);
        if (disable) disable->SetEnabled(false);
    }
};
// Steps through its base: a type that inherits an override is stepped too.
struct InheritsStep : Stepper {};
// Has no update of its own, so its single entry at the end of each list marks where the updates
// finish.
struct LateOnly : Component {
    void OnLateUpdate() override { g_steps.push_back("late"); }
};
}  // namespace

TEST_CASE("core: live components are stepped in creation order, switched on or off by an earlier step") {
    World w;
    GameObject* o = w.CreateObject("o");
    auto& a = o->AddComponent<Stepper>();
    auto& b = o->AddComponent<InheritsStep>();
    auto& c = o->AddComponent<Stepper>();
    auto& d = o->AddComponent<Stepper>();
    o->AddComponent<LateOnly>();
    a.tag = "a", b.tag = "b", c.tag = "c", d.tag = "d";
    // Every component starts in this frame, while the enable and disable pointers are still null.
    // Switched back on later, c has no start left to wait for and can be stepped in the same
    // frame.
    w.Frame(1.0 / 60);  // started
    c.SetEnabled(false);
    a.enable = &c;   // later in creation order: stepped in the same frame
    b.disable = &d;  // later: not stepped any more
    g_steps.clear();
    w.Frame(1.0 / 60);
    CHECK(g_steps == std::vector<std::string>{"a", "b", "c", "late"});
    // An earlier one switched on by a later one waits for the next frame.
    a.enable = nullptr;
    b.disable = nullptr;
    a.SetEnabled(false);
    d.SetEnabled(true);
    // At this point b, c and d are on and a is off. When d switches a on, the pass has already
    // gone by a's place, so a is first stepped in the frame after.
    d.enable = &a;
    g_steps.clear();
    w.Frame(1.0 / 60);
    CHECK(g_steps == std::vector<std::string>{"b", "c", "d", "late"});
    g_steps.clear();
    w.Frame(1.0 / 60);
    CHECK(g_steps == std::vector<std::string>{"a", "b", "c", "d", "late"});
}
