// The physics step: gather world shapes, find candidate pairs in a uniform grid, test
// them exactly, diff against the last step's overlaps and deliver the new ones.
#include "engine/physics/physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace qv {

namespace {
// A collider spanning more grid cells than this is tested against everyone instead of
// being entered in every cell it covers.
constexpr int64_t kMaxCellsPerCollider = 64;

// floor() without a libm call on targets lacking a rounding instruction.
int CellCoord(float v, float inv) {
    float f = v * inv;
    // Far-off (or not-a-number) coordinates are pinned: int() of them is undefined.
    if (!(f > -1e9f)) f = -1e9f;
    if (!(f < 1e9f)) f = 1e9f;
    const int i = int(f);
    return i - (f < float(i));
}

// Fibonacci hashing: the top bits of the product depend on every bit of the key.
uint32_t Bucket(uint64_t key, int shift) { return uint32_t((key * 0x9E3779B97F4A7C15ull) >> shift); }
}  // namespace

// ---- components --------------------------------------------------------------------------

RigidBody* Collider::attachedBody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->enabled()) return rb;
    return nullptr;
}

void Collider::OnEnable() { world().Module<PhysicsModule>().Register(*this); }
void Collider::OnDisable() {
    if (module_) module_->Unregister(*this);
}

void RigidBody::OnEnable() { world().Module<PhysicsModule>().Register(*this); }
void RigidBody::OnDisable() {
    if (module_) module_->Unregister(*this);
}

// ---- registration ------------------------------------------------------------------------

PhysicsModule::PhysicsModule(World& w) : world_(w) {
    std::fill(std::begin(layerMask_), std::end(layerMask_), 0xffffffffu);
}

void PhysicsModule::Register(Collider& c) {
    if (c.module_) return;
    c.module_ = this;
    c.index_ = uint32_t(colliders_.size());
    c.bodyStamp_ = 0;  // bodies may have changed while it was away
    colliders_.push_back(&c);
    shapes_.emplace_back();
    made_.emplace_back();
    MakeRoom(colliders_.size());
}

// The step's buffers grow with the colliders registered (when a crowd comes, or a pool
// is sized ahead), not with how they happen to lie: a step allocates nothing when they
// bunch up later.
void PhysicsModule::MakeRoom(size_t n) {
    if (items_.capacity() >= n) return;
    items_.reserve(2 * n);
    const size_t room = 8 * n + 64;
    cells_.reserve(room);
    sortedCells_.reserve(room);
    size_t buckets = 64;
    while (buckets < room) buckets <<= 1;
    bucketStart_.reserve(buckets + 1);
    current_.reserve(2 * n);
    previous_.reserve(2 * n);
    contacts_.reserve(2 * n);
}

void PhysicsModule::Unregister(Collider& c) {
    if (c.module_ != this) return;
    assert(c.index_ < colliders_.size() && colliders_[c.index_] == &c);
    Collider* last = colliders_.back();
    colliders_[c.index_] = last;
    shapes_[c.index_] = shapes_.back();
    made_[c.index_] = made_.back();
    last->index_ = c.index_;
    colliders_.pop_back();
    shapes_.pop_back();
    made_.pop_back();
    c.module_ = nullptr;
    departed_.push_back(c.creationIndex());
}

// A body that comes or goes changes the body of the registered colliders under it, and
// only theirs (the others register afresh, and find their body then): a look up from
// each registered collider, cheaper than a walk of the body's subtree through every
// component when a footballer comes or goes.
void PhysicsModule::ForgetBodies(const GameObject& root) {
    for (Collider* c : colliders_)
        if (c->gameObject().IsChildOf(&root)) c->bodyStamp_ = 0;
}

void PhysicsModule::Register(RigidBody& b) {
    if (b.module_) return;
    b.module_ = this;
    const GameObject* o = &b.gameObject();
    auto it = std::lower_bound(bodies_.begin(), bodies_.end(), o);
    if (it == bodies_.end() || *it != o) bodies_.insert(it, o);
    ForgetBodies(b.gameObject());
}

void PhysicsModule::Unregister(RigidBody& b) {
    if (b.module_ != this) return;
    b.module_ = nullptr;
    auto it = std::lower_bound(bodies_.begin(), bodies_.end(), &b.gameObject());
    if (it != bodies_.end() && *it == &b.gameObject()) bodies_.erase(it);
    ForgetBodies(b.gameObject());
}

int PhysicsModule::colliderCount() const { return int(colliders_.size()); }

void PhysicsModule::SetLayerCollision(int a, int b, bool collide) {
    uint32_t la = uint32_t(a) & 31, lb = uint32_t(b) & 31;
    if (collide) {
        layerMask_[la] |= 1u << lb;
        layerMask_[lb] |= 1u << la;
    } else {
        layerMask_[la] &= ~(1u << lb);
        layerMask_[lb] &= ~(1u << la);
    }
}

bool PhysicsModule::LayersCollide(int a, int b) const {
    return (layerMask_[uint32_t(a) & 31] >> (uint32_t(b) & 31)) & 1u;
}

void PhysicsModule::SetCellSize(float size) { cellSize_ = std::max(0.01f, size); }

// ---- the step ----------------------------------------------------------------------------

void PhysicsModule::RunPhase(Phase p) {
    if (p == Phase::Physics) Step();
}

void PhysicsModule::Step() {
    if (stepping_) return;
    stepping_ = true;
    Prepare();
    Detect();
    Deliver();
    stepping_ = false;
}

void PhysicsModule::Prepare() {
    // A collider that left since the last step forgets its overlaps, so that one coming
    // back (even before this step) begins its contacts anew.
    if (!departed_.empty()) {
        std::sort(departed_.begin(), departed_.end());
        auto gone = [&](uint64_t id) { return std::binary_search(departed_.begin(), departed_.end(), id); };
        previous_.erase(std::remove_if(previous_.begin(), previous_.end(),
                                       [&](const Pair& p) { return gone(p.a) || gone(p.b); }),
                        previous_.end());
        departed_.clear();
    }
}

const GameObject* PhysicsModule::BodyOf(const GameObject* obj) const {
    if (bodies_.empty()) return nullptr;
    for (; obj; obj = obj->parent())
        if (std::binary_search(bodies_.begin(), bodies_.end(), obj)) return obj;
    return nullptr;
}

const GameObject* PhysicsModule::CachedBody(Collider& c) {
    const uint64_t now = world_.reparentVersion();
    if (c.bodyStamp_ != now) {
        c.body_ = BodyOf(&c.gameObject());
        c.bodyStamp_ = now;
    }
    return c.body_;
}

uint64_t PhysicsModule::CellKey(int x, int z) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(z); }

void PhysicsModule::Detect() {
    const size_t n = colliders_.size();
    items_.resize(n);
    cells_.clear();
    oversize_.clear();
    current_.clear();
    const float inv = 1.0f / cellSize_;

    // Nothing below moves an object: the parents the colliders share are checked once.
    const GameObject::StillPass still;
    for (size_t i = 0; i < n; ++i) {
        Item& it = items_[i];
        Collider* c = colliders_[i];
        it.live = c->isActiveAndEnabled() && !c->gameObject().pendingDestroy();
        if (!it.live) continue;
        const GameObject& obj = c->gameObject();
        it.layer = uint32_t(obj.layer) & 31;
        it.body = CachedBody(*c);
        WorldShape& shape = shapes_[i];
        Made& made = made_[i];
        const uint64_t stamp = obj.worldStamp();
        float key[6] = {c->center.x, c->center.y, c->center.z, 0, 0, 0};
        if (c->shape() == Collider::Shape::Sphere) {
            key[3] = static_cast<const SphereCollider*>(c)->radius;
        } else {
            const Vec3 size = static_cast<const BoxCollider*>(c)->size;
            key[3] = size.x, key[4] = size.y, key[5] = size.z;
        }
        if (made.stamp != stamp || made.cellSize != cellSize_ || std::memcmp(key, made.key, sizeof key) != 0) {
            MakeWorldShape(*c, obj.LocalToWorld(), shape);
            made.stamp = stamp;
            made.cellSize = cellSize_;
            std::memcpy(made.key, key, sizeof key);
            made.x0 = CellCoord(shape.lo.x, inv), made.x1 = CellCoord(shape.hi.x, inv);
            made.z0 = CellCoord(shape.lo.z, inv), made.z1 = CellCoord(shape.hi.z, inv);
        }
        it.lo = shape.lo;
        it.hi = shape.hi;
        const int x0 = made.x0, x1 = made.x1, z0 = made.z0, z1 = made.z1;
        const int64_t count = int64_t(x1 - x0 + 1) * (z1 - z0 + 1);
        if (count > kMaxCellsPerCollider || count <= 0) {
            oversize_.push_back(uint32_t(i));
            continue;
        }
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) cells_.push_back({CellKey(x, z), uint32_t(i), 0, it.layer});
    }

    // Counting sort of the cell entries into hash buckets, then each bucket ordered by
    // cell and layer, so that a cell's entries of one layer lie together.
    uint32_t buckets = 64;
    int shift = 64 - 6;
    while (buckets < cells_.size()) {
        buckets <<= 1;
        --shift;
    }
    bucketStart_.assign(buckets + 1, 0);
    for (Cell& e : cells_) {
        e.bucket = Bucket(e.key, shift);
        ++bucketStart_[e.bucket + 1];
    }
    for (uint32_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
    sortedCells_.resize(cells_.size());
    for (const Cell& e : cells_) sortedCells_[bucketStart_[e.bucket]++] = e;
    // bucketStart_[b] now holds the end of bucket b, and so the start of bucket b + 1.
    const uint32_t total = uint32_t(sortedCells_.size());
    auto byCellAndLayer = [](const Cell& x, const Cell& y) {
        return x.key != y.key ? x.key < y.key : x.layer < y.layer;
    };
    for (uint32_t p = 0; p < total;) {
        const uint32_t end = bucketStart_[sortedCells_[p].bucket];
        if (end - p > 1) std::sort(sortedCells_.begin() + p, sortedCells_.begin() + end, byCellAndLayer);
        for (uint32_t q = p; q < end;) {  // one cell
            uint32_t r = q + 1;
            while (r < end && sortedCells_[r].key == sortedCells_[q].key) ++r;
            if (r - q > 1) PairCell(q, r);
            q = r;
        }
        p = end;
    }
    // Oversized colliders meet everyone (each pair once).
    for (uint32_t big : oversize_) {
        for (uint32_t j = 0; j < n; ++j) {
            if (j == big || !items_[j].live) continue;
            if (!((layerMask_[items_[big].layer] >> items_[j].layer) & 1u)) continue;
            const bool otherBig = std::binary_search(oversize_.begin(), oversize_.end(), j);
            if (otherBig && j < big) continue;
            pairFromGrid_ = false;
            TryPair(big, j);
        }
    }

    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Pair& x, const Pair& y) { return x.SameKey(y); }),
                   current_.end());

    // New contacts: overlapping now, not at the last step. Both lists are sorted.
    contacts_.clear();
    size_t k = 0;
    for (const Pair& p : current_) {
        while (k < previous_.size() && previous_[k] < p) ++k;
        if (k < previous_.size() && previous_[k].SameKey(p)) continue;
        contacts_.push_back({Ref<Collider>(p.ca), Ref<Collider>(p.cb)});
    }
    previous_.swap(current_);
}

// The entries of one grid cell, ordered by layer: each run of one layer meets itself and
// the later runs whose layers collide with it.
void PhysicsModule::PairCell(uint32_t begin, uint32_t end) {
    pairCell_ = sortedCells_[begin].key;
    pairFromGrid_ = true;
    for (uint32_t a = begin; a < end;) {
        const uint32_t la = sortedCells_[a].layer;
        uint32_t aEnd = a + 1;
        while (aEnd < end && sortedCells_[aEnd].layer == la) ++aEnd;
        for (uint32_t b = a; b < end;) {
            const uint32_t lb = sortedCells_[b].layer;
            uint32_t bEnd = b + 1;
            while (bEnd < end && sortedCells_[bEnd].layer == lb) ++bEnd;
            if ((layerMask_[la] >> lb) & 1u) {
                for (uint32_t p = a; p < aEnd; ++p)
                    for (uint32_t q = (b == a ? p + 1 : b); q < bEnd; ++q)
                        TryPair(sortedCells_[p].item, sortedCells_[q].item);
            }
            b = bEnd;
        }
        a = aEnd;
    }
}

void PhysicsModule::TryPair(uint32_t i, uint32_t j) {
    const Item& a = items_[i];
    const Item& b = items_[j];
    if (!a.body && !b.body) return;
    if (a.body == b.body) return;  // parts of one body
    if (a.lo.x > b.hi.x || b.lo.x > a.hi.x || a.lo.y > b.hi.y || b.lo.y > a.hi.y || a.lo.z > b.hi.z ||
        b.lo.z > a.hi.z)
        return;
    if (pairFromGrid_) {
        // A pair shares every cell of the overlap of its bounds; only the cell holding
        // that overlap's lowest corner tests it.
        const float inv = 1.0f / cellSize_;
        const uint64_t home = CellKey(CellCoord(std::max(a.lo.x, b.lo.x), inv), CellCoord(std::max(a.lo.z, b.lo.z), inv));
        if (home != pairCell_) return;
    }
    if (!Overlap(shapes_[i], shapes_[j])) return;
    // Pairs are kept in creation order: the older collider first.
    Collider* ca = colliders_[i];
    Collider* cb = colliders_[j];
    if (ca->creationIndex() > cb->creationIndex()) std::swap(ca, cb);
    current_.push_back({ca->creationIndex(), cb->creationIndex(), ca, cb});
}

// ---- delivery ----------------------------------------------------------------------------

void PhysicsModule::Deliver() {
    for (const Contact& c : contacts_) {
        DeliverSide(c.a.get(), c.b);
        DeliverSide(c.b.get(), c.a);
    }
    contacts_.clear();
}

void PhysicsModule::DeliverSide(Collider* self, const Ref<Collider>& other) {
    if (!self || !other || !self->isActiveAndEnabled()) return;
    Ref<Collider> keep(self);
    RigidBody* rb = self->attachedBody();
    Ref<GameObject> bodyObj(rb ? &rb->gameObject() : nullptr);
    DeliverTo(self->gameObject(), other);
    // The first handlers may have switched this collider off or removed the other.
    if (!keep || !keep->isActiveAndEnabled() || !other) return;
    if (GameObject* b = bodyObj.get(); b && b != &keep->gameObject()) DeliverTo(*b, other);
}

void PhysicsModule::DeliverTo(GameObject& obj, const Ref<Collider>& other) {
    Ref<GameObject> target(obj);
    // Components added by a handler do not hear this contact.
    const size_t n = obj.components().size();
    for (size_t i = 0; i < n; ++i) {
        GameObject* o = target.get();
        if (!o || !other || i >= o->components().size()) return;
        Component* c = o->components()[i].get();
        if (c->isActiveAndEnabled()) c->OnContactBegin(*other.get());
    }
}

}  // namespace qv
