// Trigger physics: overlap geometry, who hears a contact and when, the layer matrix,
// handlers that change the scene, and the grid against a brute-force search.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

using namespace qv;

namespace {
// The log every Ear writes to, shared by the whole file and by worlds that exist side by side.
// Nothing resets it between test cases, so a test clears it before the step whose contacts it
// wants to read.
std::vector<std::string> g_heard;

// Writes "<own object> < <other collider's object>" for each contact it hears.
struct Ear : Component {
    // Optional hook for tests whose handler changes the scene. It runs after the line is logged,
    // so a handler that switches off or moves its own object still leaves its own entry.
    std::function<void(Collider&)> also;
    void OnContactBegin(Collider& other) override {
        g_heard.push_back(gameObject().name() + "<" + other.gameObject().name());
        if (also) also(other);
    }
};

// Builds an object with a sphere collider and an Ear. The position is local to the parent and the
// radius is unscaled, so a scaled parent changes both. The order of calls matters: it fixes the
// creation order of the colliders, and the expected logs depend on that order.
GameObject* Sphere(World& w, const std::string& name, Vec3 pos, float radius, GameObject* parent = nullptr) {
    GameObject* o = w.CreateObject(name, parent);
    o->localPosition = pos;
    o->AddComponent<SphereCollider>().radius = radius;
    o->AddComponent<Ear>();
    return o;
}

// Returns the object it was given, so calls can be nested as in Body(Sphere(...)). There the body
// lands on the collider's own object, and one side of a contact is then logged once, not twice.
GameObject* Body(GameObject* o) {
    o->AddComponent<RigidBody>();
    return o;
}
}  // namespace

TEST_CASE("physics: overlap of spheres and oriented boxes, touching included") {
    struct Shape {
        bool box;
        Vec3 pos;
        // The cases fill these fields by position, so their order must stay as it is. The size
        // holds full edge lengths: a size of 2 reaches 1 from the centre.
        float radius = 0.5f;        // sphere
        Vec3 size{2, 2, 2};         // box
        Quat rot{};
        Vec3 scale{1, 1, 1};
        Vec3 center{};
    };
    struct Case {
        const char* name;
        Shape a, b;
        bool overlap;
    };
    // A box of size 2 turned by 45 degrees reaches sqrt(2), about 1.414, along x instead of 1. The
    // rotated cases below sit just on either side of distances built from that number.
    const Quat z45 = Quat::Euler(0, 0, 45), y45 = Quat::Euler(0, 45, 0);
    // The distances bracket the exact limit of the shapes. A radius of 0.5 under scale 2 counts as
    // 1, so it meets another 0.5 sphere at 1.4 but not at 1.6. Near the box corner, 0.3 beyond it
    // on two axes is 0.42 away and inside the radius of 0.5, while 0.4 on both is 0.57 away and
    // outside. A corner against a face meets up to 1 + 1.414 = 2.414, and two crossed edges up to
    // 2.828.
    const Case cases[] = {
        {"spheres touching", {false, {0, 0, 0}}, {false, {1, 0, 0}}, true},
        {"spheres apart", {false, {0, 0, 0}}, {false, {1.01f, 0, 0}}, false},
        {"scale grows a sphere", {false, {0, 0, 0}, 0.5f, {}, {}, {2, 1, 1}}, {false, {1.4f, 0, 0}}, true},
        {"scaled sphere still short", {false, {0, 0, 0}, 0.5f, {}, {}, {2, 2, 2}}, {false, {1.6f, 0, 0}}, false},
        {"centre offset is scaled", {false, {0, 0, 0}, 0.5f, {}, {}, {2, 2, 2}, {0.5f, 0, 0}}, {false, {2.4f, 0, 0}}, true},
        {"sphere touching a box face", {true, {0, 0, 0}}, {false, {1.5f, 0, 0}}, true},
        {"sphere off a box face", {true, {0, 0, 0}}, {false, {1.51f, 0, 0}}, false},
        {"sphere over a box corner", {true, {0, 0, 0}}, {false, {1.3f, 1.3f, 0}}, true},
        {"sphere near a box corner, bounds overlap", {true, {0, 0, 0}}, {false, {1.4f, 1.4f, 0}}, false},
        {"rotated box reaches with its corner", {true, {0, 0, 0}, 0.5f, {2, 2, 2}, z45}, {false, {1.5f, 0, 0}, 0.2f}, true},
        {"unrotated box does not", {true, {0, 0, 0}}, {false, {1.5f, 0, 0}, 0.2f}, false},
        {"stretched box", {true, {0, 0, 0}, 0.5f, {1, 1, 1}, {}, {4, 1, 1}}, {false, {2.4f, 0, 0}}, true},
        {"stretched box short", {true, {0, 0, 0}, 0.5f, {1, 1, 1}, {}, {4, 1, 1}}, {false, {2.6f, 0, 0}}, false},
        {"boxes touching faces", {true, {0, 0, 0}}, {true, {2, 0, 0}}, true},
        {"boxes apart", {true, {0, 0, 0}}, {true, {2.01f, 0, 0}}, false},
        {"rotated box corner into a face", {true, {0, 0, 0}}, {true, {2.4f, 0, 0}, 0.5f, {2, 2, 2}, z45}, true},
        {"rotated box corner short of a face", {true, {0, 0, 0}}, {true, {2.45f, 0, 0}, 0.5f, {2, 2, 2}, z45}, false},
        // Crossed edges: only the x axis (an edge-edge axis) separates these two.
        {"crossed edges meet", {true, {0, 0, 0}, 0.5f, {2, 2, 2}, z45}, {true, {2.8f, 0, 0}, 0.5f, {2, 2, 2}, y45}, true},
        {"crossed edges apart", {true, {0, 0, 0}, 0.5f, {2, 2, 2}, z45}, {true, {2.86f, 0, 0}, 0.5f, {2, 2, 2}, y45}, false},
    };
    // One world holds the shapes of all cases. They pile up on the same spots, which does no harm
    // because no frame is run and each check looks at two given colliders.
    World w;
    auto make = [&](const Shape& s) -> Collider& {
        GameObject* o = w.CreateObject("shape");
        o->localPosition = s.pos;
        o->localRotation = s.rot;
        o->localScale = s.scale;
        // The radius and the size belong to the derived colliders but the centre to their common
        // base, so both branches leave a base pointer behind for the last assignment.
        Collider* c;
        if (s.box) {
            auto& b = o->AddComponent<BoxCollider>();
            b.size = s.size;
            c = &b;
        } else {
            auto& sp = o->AddComponent<SphereCollider>();
            sp.radius = s.radius;
            c = &sp;
        }
        c->center = s.center;
        return *c;
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Collider& a = make(c.a);
        Collider& b = make(c.b);
        CHECK(CollidersOverlap(a, b) == c.overlap);
        // The answer must not depend on the argument order, which matters most for the mixed pairs
        // of a box and a sphere.
        CHECK(CollidersOverlap(b, a) == c.overlap);
    }
}

TEST_CASE("physics: a shape under a moved, scaled parent uses its world placement") {
    World w;
    GameObject* parent = w.CreateObject("parent");
    // The child's offset of 1 is doubled by the parent's scale and added to 10, which gives 12,
    // and its radius grows from 0.5 to 1.
    parent->localPosition = {10, 0, 0};
    parent->localScale = {2, 2, 2};
    GameObject* child = Sphere(w, "child", {1, 0, 0}, 0.5f, parent);  // world (12, 0, 0), r = 1
    // Exactly at the limit: 12 + 1 + 0.5 = 13.5, and touching counts as overlap. The far sphere
    // stands 0.1 beyond it.
    GameObject* near = Sphere(w, "near", {13.5f, 0, 0}, 0.5f);
    GameObject* far = Sphere(w, "far", {13.6f, 0, 0}, 0.5f);
    CHECK(CollidersOverlap(*child->GetComponent<Collider>(), *near->GetComponent<Collider>()));
    CHECK(!CollidersOverlap(*child->GetComponent<Collider>(), *far->GetComponent<Collider>()));
}

TEST_CASE("physics: a contact begins once and both sides hear it, the body's object too") {
    World w;
    g_heard.clear();
    // The player has a body and an Ear but no collider of its own, so what it hears must reach it
    // through the collider of its child.
    GameObject* player = Body(w.CreateObject("player"));
    player->AddComponent<Ear>();
    GameObject* trigger = Sphere(w, "trigger", {0, 0, 0}, 0.5f, player);
    // The coin has no body. It can take part in a contact because the trigger and the self sphere
    // each belong to one.
    GameObject* coin = Sphere(w, "coin", {0.5f, 0, 0}, 0.5f);
    // At 1.2 this sphere reaches the coin (0.7 apart, radii sum 0.8) but not the trigger (1.2
    // apart), so it adds exactly one pair.
    GameObject* self = Body(Sphere(w, "self", {1.2f, 0, 0}, 0.3f));  // body on its own object
    (void)coin;

    // The step finds two pairs. The first gives three lines, because the trigger's object and the
    // object of its body are different; the coin is told of the trigger's collider, not of the
    // player. The second gives two, because collider and body share one object.
    w.Frame(0.1);
    // Pairs in collider creation order; the older collider's side first.
    CHECK(g_heard == std::vector<std::string>{"trigger<coin", "player<coin", "coin<trigger",
                                              "coin<self", "self<coin"});
    g_heard.clear();
    // Nothing has moved, so the pairs still overlap. A contact is reported when it begins and not
    // again while it lasts.
    w.Frame(0.1);
    w.Frame(0.1);
    CHECK(g_heard.empty());
    // The three answers an attached body can have here: one found on the parent, one on the object
    // itself, and null when there is none.
    CHECK(trigger->GetComponent<Collider>()->attachedBody() == player->GetComponent<RigidBody>());
    CHECK(self->GetComponent<Collider>()->attachedBody() == self->GetComponent<RigidBody>());
    CHECK(coin->GetComponent<Collider>()->attachedBody() == nullptr);
}

// In each case two spheres stand 0.5 apart with radii that sum to 1, so the overlap is there and
// something else must hold the contact back.
TEST_CASE("physics: no contact without a body") {
    struct Case {
        const char* name;
        std::function<void(World&)> build;
    };
    const Case cases[] = {
        {"no body at all",
         [](World& w) {
             Sphere(w, "a", {0, 0, 0}, 0.5f);
             Sphere(w, "b", {0.5f, 0, 0}, 0.5f);
         }},
        {"a disabled body",
         [](World& w) {
             // A switched-off body counts as no body, which leaves this pair without one.
             Body(Sphere(w, "a", {0, 0, 0}, 0.5f))->GetComponent<RigidBody>()->SetEnabled(false);
             Sphere(w, "b", {0.5f, 0, 0}, 0.5f);
         }},
        {"two parts of one body",
         [](World& w) {
             // Both spheres belong to the same body through their parent, and the parts of one
             // body do not meet each other.
             GameObject* body = Body(w.CreateObject("body"));
             Sphere(w, "a", {0, 0, 0}, 0.5f, body);
             Sphere(w, "b", {0.5f, 0, 0}, 0.5f, body);
         }},
        {"a disabled collider",
         [](World& w) {
             // The enabled body on the other sphere makes sure that the disabled collider is what
             // stops the contact.
             Body(Sphere(w, "a", {0, 0, 0}, 0.5f));
             Sphere(w, "b", {0.5f, 0, 0}, 0.5f)->GetComponent<Collider>()->SetEnabled(false);
         }},
        {"an inactive object",
         [](World& w) {
             Body(Sphere(w, "a", {0, 0, 0}, 0.5f));
             Sphere(w, "b", {0.5f, 0, 0}, 0.5f)->SetActive(false);
         }},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        // A world of its own per case keeps the spheres of one case from meeting those of the next
        // at the same place.
        World w;
        g_heard.clear();
        c.build(w);
        w.Frame(0.1);
        CHECK(g_heard.empty());
    }
}

TEST_CASE("physics: the layer matrix filters pairs both ways") {
    struct Case {
        int a, b;
        bool collide;
    };
    // The pair 8 and 10 appears in both orders although it is switched off once below. 9 with 9
    // covers a layer against itself, and 0 with 31 a pair left at its default.
    const Case cases[] = {{8, 9, true}, {8, 10, false}, {10, 8, false}, {9, 9, false}, {9, 10, true}, {0, 31, true}};
    World w;
    auto& physics = w.Module<PhysicsModule>();
    physics.SetLayerCollision(8, 10, false);
    physics.SetLayerCollision(9, 9, false);
    for (const Case& c : cases) {
        CAPTURE(c.a);
        CAPTURE(c.b);
        CHECK(physics.LayersCollide(c.a, c.b) == c.collide);
        CHECK(physics.LayersCollide(c.b, c.a) == c.collide);
        g_heard.clear();
        GameObject* x = Body(Sphere(w, "x", {100, 0, 0}, 0.5f));
        GameObject* y = Sphere(w, "y", {100.5f, 0, 0}, 0.5f);
        // The layers are set after the colliders exist, so the step has to go by the layer the
        // object has by then.
        x->layer = c.a;
        y->layer = c.b;
        w.Frame(0.1);
        // One contact between two single objects leaves two lines, one per side.
        CHECK(g_heard.size() == (c.collide ? 2u : 0u));
        // Destroying takes effect with the next frame. Without that frame this pair would still
        // stand where the next case puts its own.
        w.Destroy(x);
        w.Destroy(y);
        w.Frame(0.1);
    }
    // Switched on again with the arguments swapped, to show that one call sets both directions.
    physics.SetLayerCollision(10, 8, true);
    CHECK(physics.LayersCollide(8, 10));
}

TEST_CASE("physics: a pair begins again after separating or being switched off") {
    World w;
    g_heard.clear();
    GameObject* a = Body(Sphere(w, "a", {0, 0, 0}, 0.5f));
    GameObject* b = Sphere(w, "b", {0.5f, 0, 0}, 0.5f);
    // Counts the contacts begun since the last call and empties the log. It halves the number of
    // lines, which holds here because each contact is heard once on each side.
    auto begins = [&] {
        size_t n = g_heard.size() / 2;
        g_heard.clear();
        return n;
    };
    w.Frame(0.1);
    CHECK(begins() == 1);

    // At 5 units the pair has separated and is forgotten, which by itself reports nothing. Coming
    // back must count as new.
    b->localPosition = {5, 0, 0};
    w.Frame(0.1);
    CHECK(begins() == 0);
    b->localPosition = {0.5f, 0, 0};
    w.Frame(0.1);
    CHECK(begins() == 1);

    // Switching off ends the pair just as moving away does, again without a line of its own.
    b->SetActive(false);
    w.Frame(0.1);
    CHECK(begins() == 0);
    b->SetActive(true);
    w.Frame(0.1);
    CHECK(begins() == 1);

    // Off and on again between two steps still counts as a new beginning.
    a->GetComponent<Collider>()->SetEnabled(false);
    a->GetComponent<Collider>()->SetEnabled(true);
    w.Frame(0.1);
    CHECK(begins() == 1);

    // An older collider coming back keeps the creation order of events.
    GameObject* c = Sphere(w, "c", {0.25f, 0, 0}, 0.5f);
    // The frame with this collider off drops its pair with b. When it returns, both of its pairs
    // begin in one step. The two bodiless spheres b and c also overlap but make no contact.
    a->GetComponent<Collider>()->SetEnabled(false);
    w.Frame(0.1);
    a->GetComponent<Collider>()->SetEnabled(true);
    w.Frame(0.1);
    CHECK(g_heard == std::vector<std::string>{"a<b", "b<a", "a<c", "c<a"});
    g_heard.clear();
    (void)c;
}

TEST_CASE("physics: handlers may deactivate, destroy and move objects during delivery") {
    World w;
    g_heard.clear();
    // The player is created first, so its side of each pair is heard before the other one. A
    // handler on it can therefore still affect what the second side hears.
    GameObject* player = Body(Sphere(w, "player", {0, 0, 0}, 1.0f));
    GameObject* coin = Sphere(w, "coin", {0.5f, 0, 0}, 0.3f);
    GameObject* rival = Sphere(w, "rival", {-0.5f, 0, 0}, 0.3f);
    GameObject* ghost = Sphere(w, "ghost", {0, 0.5f, 0}, 0.3f);
    player->GetComponent<Ear>()->also = [&](Collider& other) {
        GameObject& o = other.gameObject();
        if (&o == coin) o.SetActive(false);  // taken: its own side must not hear it
        if (&o == rival) player->localPosition = {50, 0, 0};
        if (&o == ghost) w.Destroy(&o);
    };
    w.Frame(0.1);
    // The coin went inactive before its side; the move changes nothing in this step;
    // the ghost, waiting to be destroyed, hears nothing more.
    CHECK(g_heard == std::vector<std::string>{"player<coin", "player<rival", "rival<player",
                                              "player<ghost"});
    g_heard.clear();
    // By now the player stands at x = 50, the coin is inactive and the ghost is gone, so no pair
    // is left to begin.
    w.Frame(0.1);
    CHECK(g_heard.empty());

    // A handler that switches its own collider off silences the rest of its contacts.
    World w2;
    // This Ear shares the object of the body and would log a line for each contact of the trigger,
    // as the player does in the earlier test.
    GameObject* body = Body(w2.CreateObject("body"));
    body->AddComponent<Ear>();
    GameObject* trig = Sphere(w2, "trig", {0, 0, 0}, 1.0f, body);
    Sphere(w2, "one", {0.5f, 0, 0}, 0.3f);
    Sphere(w2, "two", {-0.5f, 0, 0}, 0.3f);
    // The trigger goes inactive inside its first handler. Its body's object then hears nothing of
    // that contact, and the trigger's side of the second pair is skipped too. The spheres one and
    // two are still active, so they hear theirs.
    trig->GetComponent<Ear>()->also = [&](Collider&) { trig->SetActive(false); };
    w2.Frame(0.1);
    CHECK(g_heard == std::vector<std::string>{"trig<one", "one<trig", "two<trig"});
}

TEST_CASE("physics: the grid finds exactly the pairs a brute-force search finds") {
    // Spheres and unrotated boxes moving at random; the expected begins come from plain
    // formulas here, not from the engine's own tests.
    struct Thing {
        // The test's own record of a shape. The half size counts for boxes and the radius for
        // spheres; the position is read from the object, which moves between steps.
        GameObject* obj;
        bool box;
        float radius;
        Vec3 half;
        bool body;
        Vec3 velocity;
    };
    // Logs pairs of indices instead of names. Every object in this test carries a Tag, so looking
    // up the other side's index cannot come back empty.
    struct Tag : Component {
        int index = 0;
        std::vector<std::pair<int, int>>* heard = nullptr;
        void OnContactBegin(Collider& other) override {
            heard->emplace_back(index, other.gameObject().GetComponent<Tag>()->index);
        }
    };
    auto overlap = [](const Thing& a, const Thing& b) {
        Vec3 pa = a.obj->localPosition, pb = b.obj->localPosition;
        // Measures from the sphere's centre to the nearest point of the box. Along an axis where
        // the centre lies within the box the distance is 0; with a half size of 1 and a centre 1.3
        // away it is 0.3.
        auto sphereBox = [](Vec3 c, float r, Vec3 bc, Vec3 h) {
            float dx = std::max(std::fabs(c.x - bc.x) - h.x, 0.f);
            float dy = std::max(std::fabs(c.y - bc.y) - h.y, 0.f);
            float dz = std::max(std::fabs(c.z - bc.z) - h.z, 0.f);
            return dx * dx + dy * dy + dz * dz <= r * r;
        };
        if (!a.box && !b.box) return (pa - pb).SqrLength() <= (a.radius + b.radius) * (a.radius + b.radius);
        if (a.box && b.box)
            return std::fabs(pa.x - pb.x) <= a.half.x + b.half.x && std::fabs(pa.y - pb.y) <= a.half.y + b.half.y &&
                   std::fabs(pa.z - pb.z) <= a.half.z + b.half.z;
        return a.box ? sphereBox(pb, b.radius, pa, a.half) : sphereBox(pa, a.radius, pb, b.half);
    };

    // The sizes lie below, among and above the usual extents of the shapes. The cell size may
    // change the cost of the search but not the pairs it finds.
    for (float cell : {2.0f, 0.5f, 7.0f}) {
        CAPTURE(cell);
        World w;
        auto& physics = w.Module<PhysicsModule>();
        physics.SetCellSize(cell);
        physics.SetLayerCollision(9, 10, false);
        // The fixed seed builds the same scene for each cell size. Adding, removing or reordering
        // a draw below changes everything drawn after it.
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> pos(-30, 30), height(-1, 1), size(0.2f, 1.5f), speed(-3, 3),
            unit(0, 1);
        std::vector<Thing> things;
        std::vector<std::pair<int, int>> heard;
        for (int i = 0; i < 1000; ++i) {
            Thing t{};
            t.obj = w.CreateObject(std::string("t").append(std::to_string(i)));
            t.obj->localPosition = {pos(rng), height(rng), pos(rng)};
            // Spreads the objects over the layers 8 to 10: a draw of 0.5 gives 8 + 1 = 9.
            t.obj->layer = 8 + int(unit(rng) * 3);
            t.box = unit(rng) < 0.3f;
            t.body = unit(rng) < 0.3f;
            t.velocity = {speed(rng), 0, speed(rng)};
            float big = i == 7 ? 25.f : 1.f;  // one collider far larger than any cell
            if (t.box) {
                Vec3 s{size(rng) * 2 * big, size(rng) * 2, size(rng) * 2};
                t.obj->AddComponent<BoxCollider>().size = s;
                t.half = s * 0.5f;
            } else {
                t.radius = size(rng) * big;
                t.obj->AddComponent<SphereCollider>().radius = t.radius;
            }
            if (t.body) t.obj->AddComponent<RigidBody>();
            auto& tag = t.obj->AddComponent<Tag>();
            tag.index = i;
            // The tags keep the address of this list, so it is cleared between steps and must
            // outlive them.
            tag.heard = &heard;
            things.push_back(t);
        }
        // The pairs that overlapped at the previous step. A begin is expected for a pair that
        // overlaps now and is not in here, so in the first step every overlapping pair counts.
        std::set<std::pair<int, int>> before;
        size_t totalBegins = 0;
        for (int frame = 0; frame < 6; ++frame) {
            std::set<std::pair<int, int>> now, expected;
            for (int i = 0; i < 1000; ++i)
                for (int j = i + 1; j < 1000; ++j) {
                    const Thing &a = things[size_t(i)], &b = things[size_t(j)];
                    if (!a.body && !b.body) continue;
                    if (!physics.LayersCollide(a.obj->layer, b.obj->layer)) continue;
                    if (!overlap(a, b)) continue;
                    now.insert({i, j});
                    if (!before.count({i, j})) expected.insert({i, j});
                }
            heard.clear();
            // Steps the physics alone, so the positions change only where this test changes them.
            physics.Step();
            std::set<std::pair<int, int>> got;
            for (auto [self, other] : heard) {
                // Every begin is heard exactly twice: once by each side.
                CHECK(std::count(heard.begin(), heard.end(), std::make_pair(other, self)) == 1);
                got.insert({std::min(self, other), std::max(self, other)});
            }
            // A set hides repeats, so the lengths are compared as well: a contact delivered twice
            // would make the list longer than twice the set.
            CHECK(heard.size() == 2 * got.size());
            CHECK(got == expected);
            // The engine's count covers the pairs that last as well as the new ones, so it is held
            // against all current pairs.
            CHECK(physics.overlapCount() == int(now.size()));
            totalBegins += got.size();
            before = now;
            // Moves everything by up to 0.6 units per axis after the checks, so that some pairs
            // part and others meet before the next step.
            for (Thing& t : things) t.obj->localPosition += t.velocity * 0.2f;
        }
        CHECK(totalBegins > 100);  // the scene is dense enough to mean something
    }
}

TEST_CASE("physics: a crowd in one cell pairs only colliding layers, in creation order however colliders come back") {
    World w;
    auto& physics = w.Module<PhysicsModule>();
    physics.SetLayerCollision(9, 9, false);
    // Twenty chasers on layer 9 piled on one spot with a body each, and one target on
    // layer 8: only target-chaser pairs may begin, each once, whatever the pile's size.
    std::vector<GameObject*> chasers;
    // The chasers stand at x = 0 to 0.19 with a radius of 0.5, so they all overlap one another and
    // only the layer matrix keeps them apart.
    for (int i = 0; i < 20; ++i) {
        GameObject* o = Body(Sphere(w, std::string("c").append(std::to_string(i)), {0.01f * float(i), 0, 0}, 0.5f));
        o->layer = 9;
        chasers.push_back(o);
    }
    GameObject* target = Sphere(w, "t", {0, 0, 0}, 0.5f);
    target->layer = 8;
    // Pooled copies come back in another order than they were made; the contacts of a
    // step still go out by the creation order of their colliders.
    for (int i : {3, 17, 0, 11}) chasers[size_t(i)]->SetActive(false);
    // This step begins the contacts of the sixteen chasers left on. They last through the next one
    // and must not show up in its log.
    physics.Step();
    for (int i : {11, 0, 17, 3}) chasers[size_t(i)]->SetActive(true);
    g_heard.clear();
    physics.Step();
    std::vector<std::string> expected;
    // Ascending indices are the creation order, unlike the order of switching on above. The target
    // was made last, so the chaser's line comes first in each pair.
    for (int i : {0, 3, 11, 17}) {
        expected.push_back(std::string("c").append(std::to_string(i)).append("<t"));
        expected.push_back(std::string("t<c").append(std::to_string(i)));
    }
    CHECK(g_heard == expected);
    // Sixteen lasting pairs and the four that came back.
    CHECK(physics.overlapCount() == 20);
    CHECK(physics.colliderCount() == 21);
}
