/*
 * Keeps the tree of game objects, works out their world transforms, and runs the messages and
 * routines of their components. The public local position, rotation and scale are the source of
 * truth; world matrices and rotations are caches checked on reading, by comparing the local bits
 * and the parent's stamp. Changes to the tree, to activity and to components are passed on to the
 * owning World. A component joins through Attach, receives messages through its registered
 * handlers, and stops its routines when it is destroyed.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/routine/routine.h"

namespace qv {

// ---- GameObject ------------------------------------------------------------------------

GameObject::GameObject(World& w, std::string name) : world_(&w), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string n) {
    name_ = std::move(n);
    world_->TreeChanged(this);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // An object awaiting destruction still records the flag, but its activity no longer spreads to
    // the tree.
    if (pendingDestroy_) return;
    // The object's own flag is not enough: under an inactive parent it stays inactive. A root
    // counts as having an active parent.
    world_->PropagateActive(*this, parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::DontDestroyOnLoad() {
    // The mark goes on the top of the tree, so calling this on a deep child keeps the whole tree
    // it belongs to.
    GameObject* r = root();
    r->survivesLoads_ = true;
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

namespace {
// Stamps of made world values, unique across every object (main thread only).
uint64_t g_worldStamp = 0;
// The open still pass (0: none), how deep passes are nested, and the last pass's number.
uint64_t g_stillPass = 0, g_passes = 0;
int g_stillDepth = 0;

// Padding bytes would make the bitwise key comparisons unreliable.
static_assert(sizeof(Vec3) == 3 * sizeof(float) && sizeof(Quat) == 4 * sizeof(float));
// The local values compared with a key bit for bit, field by field where they lie.
bool SameBits(const float* key, const Vec3& p, const Quat& r, const Vec3& s) {
    // The key holds ten floats: position at 0, rotation at 3, scale at 7. Comparing bits lets a
    // NaN match itself, so it does not force a remake on each read; 0 and -0 differ, which costs
    // one extra remake.
    return std::memcmp(key, &p, sizeof p) == 0 && std::memcmp(key + 3, &r, sizeof r) == 0 &&
           std::memcmp(key + 7, &s, sizeof s) == 0;
}
}  // namespace

GameObject::StillPass::StillPass() {
    // The outermost pass takes a new number and nested ones share it, so checks made earlier in
    // the pass still count. A matrix already checked in a pass is not compared again, so local
    // values and parents must stay put until it ends.
    if (g_stillDepth++ == 0) g_stillPass = ++g_passes;
}

GameObject::StillPass::~StillPass() {
    if (--g_stillDepth == 0) g_stillPass = 0;
}

// The check of a still matrix is the common case: the making stays out of its way.
[[gnu::noinline]] void GameObject::RemakeWorldMatrix(const WorldMatrix* parent) const {
    WorldMatrix& w = world_m_;
    std::memcpy(w.key, &localPosition, sizeof localPosition);
    std::memcpy(w.key + 3, &localRotation, sizeof localRotation);
    std::memcpy(w.key + 7, &localScale, sizeof localScale);
    const Mat4 local = Mat4::TRS(localPosition, localRotation, localScale);
    w.m = parent ? parent->m * local : local;
    w.parentStamp = parent ? parent->stamp : 0;
    // A fresh stamp is what tells the children that their matrices are out of date. Counting
    // starts at 1, leaving 0 to mean "not made yet" or "no parent".
    w.stamp = ++g_worldStamp;
    w.inverted = false;
}

const GameObject::WorldMatrix& GameObject::WorldMatrixNow() const {
    WorldMatrix& w = world_m_;
    if (g_stillPass != 0 && w.checkedIn == g_stillPass) return w;
    // Ancestors are brought up to date first, so a move high in the tree reaches down on the next
    // read: the moved object gets a new stamp, its child sees a different parentStamp and is
    // remade with a new one too, and so on. Stamps are unique across objects, so a change of
    // parent is noticed the same way.
    const WorldMatrix* parent = parent_ ? &parent_->WorldMatrixNow() : nullptr;
    const uint64_t parentStamp = parent ? parent->stamp : 0;
    if (w.stamp == 0 || w.parentStamp != parentStamp || !SameBits(w.key, localPosition, localRotation, localScale))
        RemakeWorldMatrix(parent);
    // Outside a pass this stores 0, which the shortcut above refuses to match.
    w.checkedIn = g_stillPass;
    return w;
}

[[gnu::noinline]] void GameObject::RemakeWorldRotation(const WorldRotation* parent) const {
    WorldRotation& w = world_r_;
    std::memcpy(w.key, &localRotation, sizeof localRotation);
    // Normalizing at each level stops rounding errors from building up along a deep chain.
    w.q = parent ? (parent->q * localRotation).Normalized() : localRotation;
    w.parentStamp = parent ? parent->stamp : 0;
    w.stamp = ++g_worldStamp;
}

const GameObject::WorldRotation& GameObject::WorldRotationNow() const {
    // Rotations have their own key and stamp, so moving or scaling an object does not remake them.
    // This walk climbs to the root on each read, even inside a still pass.
    const WorldRotation* parent = parent_ ? &parent_->WorldRotationNow() : nullptr;
    const uint64_t parentStamp = parent ? parent->stamp : 0;
    const WorldRotation& w = world_r_;
    if (w.stamp == 0 || w.parentStamp != parentStamp || std::memcmp(w.key, &localRotation, sizeof localRotation) != 0)
        RemakeWorldRotation(parent);
    return w;
}

const Mat4& GameObject::LocalToWorld() const { return WorldMatrixNow().m; }

uint64_t GameObject::worldStamp() const { return WorldMatrixNow().stamp; }

const Mat4& GameObject::WorldToLocal() const {
    const WorldMatrix& w = WorldMatrixNow();
    // The inverse is worked out on first demand and kept until RemakeWorldMatrix clears the flag.
    if (!w.inverted) {
        world_m_.inverse = w.m.Inverse();
        world_m_.inverted = true;
    }
    return world_m_.inverse;
}

Vec3 GameObject::position() const {
    // Goes through the parent's matrix alone, so a changed local position does not cause this
    // object's own matrix to be remade.
    return parent_ ? parent_->LocalToWorld().MultiplyPoint3x4(localPosition) : localPosition;
}

void GameObject::SetPosition(Vec3 p) {
    localPosition = parent_ ? parent_->WorldToLocal().MultiplyPoint3x4(p) : p;
}

Quat GameObject::rotation() const { return parent_ ? WorldRotationNow().q : localRotation; }

void GameObject::SetRotation(Quat q) {
    // Solves parent * local = q for the local rotation. Quat::Inverse merely flips signs, so it
    // relies on the parent's rotation being of unit length.
    localRotation = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q.Normalized();
}

Vec3 GameObject::lossyScale() const {
    // Multiplies the scales axis by axis up the chain and ignores rotations between levels, so it
    // is approximate when a rotated child sits under an unevenly scaled parent.
    return parent_ ? Scale(parent_->lossyScale(), localScale) : localScale;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle would make root() and the world transform walks run forever. IsChildOf counts an
    // object as its own child, so this also rules out parenting to itself.
    assert(!newParent || !newParent->IsChildOf(this));
    // The world values have to be read before parent_ changes, as they are computed through it.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    } else {
        world_->RemoveRoot(this);
    }
    world_->TreeChanged(parent_);
    parent_ = newParent;
    world_->TreeChanged(this);
    world_->NoteReparent();
    if (parent_)
        parent_->children_.push_back(this);
    else
        world_->roots_.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        // World scale 6 under a parent of scale 2 becomes local 3. A zero parent scale cannot be
        // divided out, so the world value is kept as it is.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    if (!pendingDestroy_) world_->PropagateActive(*this, parent_ ? parent_->activeInHierarchy_ : true);
}

int GameObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return int(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    list.erase(it);
    // Clamped after the removal, so the index means the final place: of three siblings, index 99
    // puts this one at 2, the end.
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, this);
    world_->TreeChanged(parent_);
}

// Follows names downward one segment at a time. Empty segments are skipped, so "a//b" equals "a/b"
// and an empty path gives this object. The first child with a matching name is taken without
// backtracking, so a same-named sibling further on is not searched.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty()) continue;
        const GameObject* next = nullptr;
        for (auto* c : cur->children_)
            if (c->name_ == seg) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<GameObject*>(cur);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

Component& GameObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.object_ = this;
    // Moving the pointer into the list leaves the component where it is, so ref remains valid;
    // object_ is already set when the world hears of it.
    components_.push_back(std::move(c));
    world_->OnComponentAttached(ref);
    return ref;
}

void GameObject::SendMessage(std::string_view message, const std::any& arg) {
    // Handlers may add components or destroy things; walk by index.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        for (size_t h = 0; h < c->handlers_.size(); ++h)
            if (c->handlers_[h].first == message) {
                // Held, not copied: the handler may replace itself while it runs.
                std::shared_ptr<const Component::MessageHandler> fn = c->handlers_[h].second;
                (*fn)(arg);
                break;
            }
    }
}

void LogMessageArgMismatch(std::string_view message) {
    Log::Write("Message " + std::string(message) + " received an argument of the wrong type");
}

// ---- Component -------------------------------------------------------------------------

Component::Component() = default;

Component::~Component() {
    // Works on a copy, so the member list may change during the stops. All are flagged before the
    // first is stopped, so code run by one stop finds the others already marked.
    auto list = routines_;
    for (auto& r : list) r->stopRequested = true;
    for (auto& r : list) RoutineState::Stop(r);
}

World& Component::world() const { return object_->world(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy_ &&
           !object_->pendingDestroy_;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Without an active object the component was not live and does not become so; the flag alone
    // changes.
    if (!object_ || !object_->activeInHierarchy_) return;
    if (on) {
        object_->world().ComponentBecameLive(*this);
    } else {
        object_->world().ComponentLeftLive(*this);
    }
}

void Component::OnMessage(std::string name, MessageHandler handler) {
    for (auto& h : handlers_)
        if (h.first == name) {
            // A name has one handler, and the newer replaces the older. A new shared function is
            // put in place, so one that SendMessage is running stays alive until it returns.
            h.second = std::make_shared<const MessageHandler>(std::move(handler));
            return;
        }
    handlers_.emplace_back(std::move(name), std::make_shared<const MessageHandler>(std::move(handler)));
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!isActiveAndEnabled()) {
        Log::Write("A routine could not start: its component is not active (" +
                   (object_ ? object_->name() : std::string("?")) + ")");
        return {};
    }
    auto s = routine.Release();
    if (!s) return {};
    // The owner and the list entry are set before Resume, so any code it runs finds the routine
    // already registered here.
    s->owner = this;
    routines_.push_back(s);
    RoutineState::Resume(s);
    return RoutineHandle(s);
}

void Component::ReserveRoutines(int count, const std::function<Routine()>& make) {
    if (count <= 0) return;
    routines_.reserve(routines_.size() + size_t(count));
    if (object_) object_->world().ReserveRoutineWaits(size_t(count));
    std::vector<Routine> made;
    made.reserve(size_t(count));
    // Keeping them all alive at once makes each take its own block; making and dropping them one
    // by one could reuse a single block.
    for (int i = 0; i < count; ++i) made.push_back(make());
    // Destroyed unstarted: their blocks go back to the pool for the starts to come.
}

void Component::StopAllRoutines() {
    if (routines_.empty()) return;
    auto list = routines_;
    for (auto& r : list) r->stopRequested = true;
    for (auto& r : list) RoutineState::Stop(r);
}

}  // namespace qv
