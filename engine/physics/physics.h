#pragma once
// Trigger physics: sphere and box trigger colliders, rigid bodies, and contact events.
//
//   auto& body = footballer->AddComponent<RigidBody>();           // marks the body
//   trigger->AddComponent<SphereCollider>().radius = 0.6f;         // on a child object
//   struct View : Component { void OnContactBegin(Collider& other) override; };
//
// What the module promises:
// - Every collider is a trigger: nothing is pushed or moved, overlaps only raise events.
// - A contact begins when two colliders (enabled, on objects active in the hierarchy and
//   not waiting to be destroyed) start to overlap, their layers collide in the layer
//   matrix, and at least one of them belongs to a body. The body of a collider is the
//   nearest ancestor-or-self object with an enabled RigidBody. Two colliders of the same
//   body never touch each other (they are parts of one thing).
// - Both sides hear it once per beginning, through Component::OnContactBegin(other):
//   every active, enabled component of the collider's own object and, when it differs,
//   of its body's object. For the pair (A, B) A's side gets other = B and B's side other
//   = A. Contacts are found in the physics phase (phase 3) from the world transforms of
//   that moment; sizes follow the world scale.
// - Events are delivered after the whole detection pass, pairs ordered by the creation
//   order of their colliders (the older collider of a pair first, A's side before B's).
//   Handlers may move, deactivate or destroy objects: a side is skipped when its
//   collider is no longer active and enabled (an object waiting to be destroyed is not),
//   or either collider is gone; moves count from the next step.
// - A pair that stops overlapping, or one of whose colliders is disabled or deactivated,
//   may begin again later (disabling and re-enabling between two steps counts too).
// - Shapes are closed: touching counts as overlapping. Sphere-sphere, sphere-box and
//   box-box tests are exact for oriented boxes; a box under a non-uniformly scaled,
//   rotated parent is sheared in truth and is tested as the oriented box spanned by its
//   world axes.
// - A uniform grid of columns over the ground plane (x, z; cell size settable, 6 units
//   by default: a few footballers' triggers, so each collider lies in one to four
//   columns and a column's pairs stay few) keeps the step near-linear in the number of
//   colliders; heights are left to the exact tests. Which pairs are found does not
//   depend on the cell size, only what finding them costs. The step reuses its buffers and
//   allocates nothing in steady state.
// Costs: registering and unregistering a collider are O(1) (the list is unordered; pairs
// are put in creation order after detection); a body's look up from each registered
// collider. Each step takes every collider's world shape
// once (from the world matrix its object keeps; a collider that has not moved keeps its
// shape and grid columns from the step before), keeps a collider's body until the tree
// or the bodies change, and pairs the entries of a grid cell layer by layer: two layers
// that do not collide are never paired, however many colliders share the cell.
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace qv {

class PhysicsModule;
class RigidBody;

// The base of the trigger shapes. A collider's layer is its object's layer (0-31; other
// values are read modulo 32).
class Collider : public Component {
public:
    enum class Shape : uint8_t { Sphere, Box };

    // Centre of the shape in the object's local space.
    Vec3 center{};

    Shape shape() const { return shape_; }
    // The nearest ancestor-or-self object's enabled RigidBody, or nullptr.
    RigidBody* attachedBody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit Collider(Shape s) : shape_(s) {}

private:
    friend class PhysicsModule;
    Shape shape_;
    PhysicsModule* module_ = nullptr;  // set while registered
    uint32_t index_ = 0;               // position in the module's list
    const GameObject* body_ = nullptr;  // its body's object, found at this reparent
    uint64_t bodyStamp_ = 0;            // version of the world (0: to be found again)
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(Shape::Sphere) {}
    // In local units; the world radius uses the largest world scale axis.
    float radius = 0.5f;
};

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) {}
    // Full edge lengths in local units, along the object's own axes.
    Vec3 size{1, 1, 1};
};

// Marks its object as a body: the colliders on it and below it belong to it. Kinematic:
// the body is moved by the game, never by the physics.
class RigidBody final : public Component {
public:
    bool isKinematic = true;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsModule;
    PhysicsModule* module_ = nullptr;
};

// Whether two colliders overlap now, from their current world transforms (layers, bodies
// and enabled flags are not consulted).
bool CollidersOverlap(const Collider& a, const Collider& b);

// Finds contacts for one world; made on first use by World::Module<PhysicsModule>().
class PhysicsModule final : public WorldModule {
public:
    static constexpr float kDefaultCellSize = 6.0f;

    explicit PhysicsModule(World& w);

    void RunPhase(Phase p) override;
    // One detection pass and the delivery of the contacts that began (the physics phase
    // calls this; tests and tools may too). Ignored when called from a contact handler.
    void Step();

    // The layer collision matrix; symmetric. Every pair of layers collides by default.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;

    // Edge of a grid cell in world units; takes effect at the next step. Best a few times
    // the size of a typical collider; values below 0.01 are raised to it.
    void SetCellSize(float size);
    float cellSize() const { return cellSize_; }

    // Colliders registered (enabled in an active hierarchy).
    int colliderCount() const;
    // Pairs overlapping at the end of the last step.
    int overlapCount() const { return int(previous_.size()); }

    // ---- called by the components
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(RigidBody& b);
    void Unregister(RigidBody& b);

    // The world-space form of a collider, for the tests of a step.
    struct WorldShape {
        Collider::Shape type = Collider::Shape::Sphere;
        Vec3 c;          // centre
        float r = 0;     // sphere radius
        Vec3 axis[3];    // box: unit axes
        Vec3 half;       // box: half extents along the axes
        Vec3 lo, hi;     // world-aligned bounds
    };
    static void MakeWorldShape(const Collider& c, WorldShape& out);
    // The same from the collider object's world matrix, already made.
    static void MakeWorldShape(const Collider& c, const Mat4& localToWorld, WorldShape& out);
    static bool Overlap(const WorldShape& a, const WorldShape& b);

private:
    struct Item {  // one collider in this step: what the pair loop reads first
        Vec3 lo, hi;                      // world-aligned bounds
        const GameObject* body = nullptr;
        uint32_t layer = 0;
        bool live = false;
    };
    struct Pair {
        uint64_t a, b;  // creation indices, a < b
        Collider* ca;
        Collider* cb;
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool SameKey(const Pair& o) const { return a == o.a && b == o.b; }
    };
    // What a collider's world shape and grid columns were made from: they are made again
    // only when its object's world matrix or its own centre and size change.
    struct Made {
        uint64_t stamp = 0;  // the object's worldStamp(); 0: never made
        float key[6] = {};   // centre, and radius or size
        int x0 = 0, x1 = 0, z0 = 0, z1 = 0;
        float cellSize = 0;
    };
    struct Cell {
        uint64_t key;     // grid column (x, z)
        uint32_t item;
        uint32_t bucket;
        uint32_t layer;
    };
    struct Contact {
        Ref<Collider> a, b;
    };

    void MakeRoom(size_t colliders);
    void Prepare();
    void Detect();
    void PairCell(uint32_t begin, uint32_t end);
    void TryPair(uint32_t i, uint32_t j);
    const GameObject* CachedBody(Collider& c);
    void ForgetBodies(const GameObject& root);
    void Deliver();
    static void DeliverSide(Collider* self, const Ref<Collider>& other);
    static void DeliverTo(GameObject& obj, const Ref<Collider>& other);
    const GameObject* BodyOf(const GameObject* obj) const;
    static uint64_t CellKey(int x, int z);

    World& world_;
    float cellSize_ = kDefaultCellSize;
    uint32_t layerMask_[32];  // bit b of entry a: layers a and b collide
    bool stepping_ = false;

    std::vector<Collider*> colliders_;  // registered, in no particular order
    std::vector<uint64_t> departed_;    // creation indices unregistered since last step
    std::vector<const GameObject*> bodies_;  // objects with enabled bodies, sorted

    // Per-step buffers, reused.
    std::vector<Item> items_;
    std::vector<WorldShape> shapes_;  // parallel to colliders_, kept from step to step
    std::vector<Made> made_;          // the same
    std::vector<Cell> cells_, sortedCells_;
    std::vector<uint32_t> bucketStart_;
    std::vector<uint32_t> oversize_;
    std::vector<Pair> current_, previous_;
    std::vector<Contact> contacts_;
    uint64_t pairCell_ = 0;       // the grid cell being scanned (pair de-duplication)
    bool pairFromGrid_ = false;   // false for the pairs of oversized colliders
};

}  // namespace qv
