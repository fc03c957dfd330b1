#pragma once
// Scene objects and components: the heart of the engine.
//
// A GameObject has a name, a tag, a layer (0-31), its own active flag, a transform
// (local position, rotation, scale; parent; ordered children; world values derived on
// demand) and an ordered list of components. Objects are owned by the World; code holds
// them through raw pointers for a call and through Ref<GameObject> across frames.
//
// Component hooks, in the order the engine calls them:
//   OnCreate      once, when the component first exists in an active hierarchy
//   OnEnable      each time it becomes enabled in an active hierarchy
//   OnStart       once, just before its first OnUpdate (phase 2 of the next frame)
//   OnUpdate      every frame (phase 4);   OnLateUpdate after the frame (phase 8)
//   OnBeforeDraw  before each frame that is drawn, after the frame's other steps: work
//                 that only the picture reads (a sparkle turned to the camera, a bob, a
//                 spin). A world that draws every frame runs it every frame; a headless
//                 run only when a picture is taken, so nothing the game decides or a
//                 script reads may depend on it
//   OnDisable     each time it stops being enabled in an active hierarchy
//   OnDestroy     once, when destroyed, if OnCreate ran
//   OnContactBegin  when a trigger contact of this object (or of a collider whose body
//                   is this object) begins
//   OnSceneLoaded   on objects that survived a scene load, after the new scene's hooks
// A component created during a frame gets OnStart at the start of the next frame.
//
// The world steps only the components whose type overrides OnUpdate, OnLateUpdate or
// OnBeforeDraw (found when AddComponent<T> makes one), and of those only the live ones, so inactive
// pooled copies and components without a step cost nothing per frame. An override is
// one declared by T or by a class between T and Component; it must be accessible to
// GameObject (public, as hooks are).
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace qv {

class World;
class Component;
class Collider;
class Routine;
class RoutineHandle;
struct RoutineState;

class GameObject final : public Live {
public:
    ~GameObject() override;

    // ---- identity
    const std::string& name() const { return name_; }
    void SetName(std::string n);
    std::string tag;
    int layer = 0;
    World& world() const { return *world_; }

    // ---- activity
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating or deactivating runs the enable/disable hooks of the whole subtree
    // that changes state, at once (creation hooks too, the first time).
    void SetActive(bool active);
    bool pendingDestroy() const { return pendingDestroy_; }
    // Keeps this root object (and its subtree) alive across scene loads.
    void DontDestroyOnLoad();
    bool survivesLoads() const { return survivesLoads_; }

    // ---- transform (local values are plain fields; world values are derived)
    Vec3 localPosition{};
    Quat localRotation{};
    Vec3 localScale{1, 1, 1};

    // Every object keeps its last world matrix (and its inverse once asked for) and its
    // last world rotation, each made again only when its local values (compared bit for
    // bit) or its parent's have changed since: a read walks up the parents comparing,
    // and a still hierarchy (a pool's copies, a coin's parts, the pitch) costs no
    // matrix product. What a read returns is the very value the product would give.
    const Mat4& LocalToWorld() const;
    const Mat4& WorldToLocal() const;
    // Changes whenever the world matrix is made again (a local value of this object or
    // of a parent changed): what was worked out from the matrix holds while it stays.
    uint64_t worldStamp() const;
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    Vec3 lossyScale() const;
    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    // Moves along a direction given in world space.
    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    // Rotates about an axis of the object's own (local) axes.
    void RotateLocal(Vec3 axis, float degrees) {
        localRotation = (localRotation * Quat::AngleAxis(degrees, axis)).Normalized();
    }
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().MultiplyPoint3x4(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().MultiplyPoint3x4(world); }

    // A still pass, for engine loops that read the world matrices of many objects and run
    // no game code meanwhile (physics reading every collider's): while one is open no
    // local value anywhere changes, so an object's matrix, once checked in the pass, is
    // taken as it stands, and the parents that many objects share are checked once.
    // Passes nest (the outermost one counts); main thread only.
    class StillPass {
    public:
        StillPass();
        ~StillPass();
        StillPass(const StillPass&) = delete;
        StillPass& operator=(const StillPass&) = delete;
    };

    // ---- hierarchy
    GameObject* parent() const { return parent_; }
    // Reparents this object, appending it as the last child. With worldPositionStays
    // the world position, rotation and scale are kept; otherwise the local values.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    GameObject* child(int i) const { return children_[size_t(i)]; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // The descendant at a slash-separated path of names ("freeGift/Button"), searched
    // among active and inactive children; nullptr when none.
    GameObject* Find(std::string_view path) const;
    bool IsChildOf(const GameObject* ancestor) const;  // true for itself too
    // Changes whenever an object below this one (or this one) is made, destroyed,
    // renamed, reordered or moved in or out: what was found by path below it holds until then.
    uint64_t treeVersion() const { return treeVersion_; }
    GameObject* root();

    // ---- components
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the handler named `message` on every component of this object that
    // registered one; having no receiver is not an error.
    void SendMessage(std::string_view message, const std::any& arg = {});

private:
    friend class World;
    friend class Component;
    GameObject(World& w, std::string name);
    Component& Attach(std::unique_ptr<Component> c);

    World* world_;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pendingDestroy_ = false;
    bool survivesLoads_ = false;
    bool inBuild_ = false;  // part of a scene or template build that has not ended
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t creationIndex_ = 0;
    uint64_t treeVersion_ = 1;
    // The world values last made: from these local values and the parent's values of
    // that stamp (0: a root). Stamps are unique, so a parent that made its values again
    // since reads as changed; 0 means never made.
    struct WorldMatrix {
        float key[10];  // local position, rotation and scale
        uint64_t parentStamp = 0, stamp = 0;
        uint64_t checkedIn = 0;  // the still pass that last checked it (0: none)
        bool inverted = false;
        Mat4 m, inverse;
    };
    struct WorldRotation {
        float key[4];  // local rotation
        uint64_t parentStamp = 0, stamp = 0;
        Quat q;
    };
    const WorldMatrix& WorldMatrixNow() const;
    void RemakeWorldMatrix(const WorldMatrix* parent) const;
    const WorldRotation& WorldRotationNow() const;
    void RemakeWorldRotation(const WorldRotation* parent) const;
    mutable WorldMatrix world_m_;
    mutable WorldRotation world_r_;
};

class Component : public Live {
public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *object_; }
    World& world() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    uint64_t creationIndex() const { return creationIndex_; }

    // ---- hooks (see the banner)
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnBeforeDraw() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnContactBegin(Collider& /*other*/) {}
    virtual void OnSceneLoaded() {}

    // ---- messages by name
    using MessageHandler = std::function<void(const std::any&)>;
    void OnMessage(std::string name, MessageHandler handler);
    // Typed convenience: the handler receives the argument as Arg (a mismatching
    // argument is a programmer error and is logged).
    template <class Arg, class F>
    void OnMessageOf(std::string name, F f);
    template <class F>
    void OnMessageNoArg(std::string name, F f) {
        OnMessage(std::move(name), [f = std::move(f)](const std::any&) { f(); });
    }

    // ---- timed routines run by this component (engine/routine/routine.h)
    // Runs the routine's first step at once, inside this call. The routine stops for
    // good when this component is disabled or destroyed or its object deactivated.
    // Starting one on a component that is not active and enabled logs and does nothing.
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();
    // Makes room ahead for `count` more routines running on this component at once, of
    // the kind `make` returns (called `count` times; the routines are never started):
    // their frames and states are taken from the routine pool and given back, and the
    // lists holding running and waiting routines grow now, so those starts allocate
    // nothing. For a game sized ahead for a crowd, where it sizes its pools.
    void ReserveRoutines(int count, const std::function<Routine()>& make);

private:
    friend class World;
    friend class GameObject;
    friend struct RoutineState;
    GameObject* object_ = nullptr;
    uint64_t creationIndex_ = 0;
    bool enabled_ = true;
    bool created_ = false;     // OnCreate has run
    bool started_ = false;     // OnStart has run
    bool startQueued_ = false;
    bool live_ = false;        // OnEnable ran and OnDisable has not since
    bool destroyed_ = false;
    uint8_t steps_ = 0;        // the per-frame steps its type overrides (World::kStep*)
    const void* kind_ = nullptr;  // its own class (detail::KindOf), set by AddComponent
    uint32_t stepSlot_[3] = {0, 0, 0};  // its place in the world's lists of those steps
    // Shared so that a message in flight keeps its handler alive without copying it.
    std::vector<std::pair<std::string, std::shared_ptr<const MessageHandler>>> handlers_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

// ---------------------------------------------------------------------------------
namespace detail {
// Bit 0: T overrides OnUpdate; bit 1: OnLateUpdate; bit 2: OnBeforeDraw. A member
// pointer to a hook T does not override names Component's own.
template <class T>
constexpr uint8_t StepsOf() {
    uint8_t s = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>) s |= 1;
    if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>) s |= 2;
    if constexpr (!std::is_same_v<decltype(&T::OnBeforeDraw), void (Component::*)()>) s |= 4;
    return s;
}
}  // namespace detail

namespace detail {
// A mark per component class: its address names the class.
template <class T>
struct Kind {
    static constexpr char mark = 0;
};
template <class T>
constexpr const void* KindOf() {
    return &Kind<T>::mark;
}
}  // namespace detail

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    static_cast<Component&>(ref).steps_ = detail::StepsOf<T>();
    static_cast<Component&>(ref).kind_ = detail::KindOf<T>();
    Attach(std::move(c));
    return ref;
}

// A component of exactly the class asked for is known by its mark, with no cast; one of
// another class is cast (it may derive from T), unless T is final.
template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_) {
        if (c->kind_ == detail::KindOf<std::remove_cv_t<T>>()) return static_cast<T*>(c.get());
        if constexpr (!std::is_final_v<T>)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* ch : children_)
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

void LogMessageArgMismatch(std::string_view message);

template <class Arg, class F>
void Component::OnMessageOf(std::string name, F f) {
    std::string n = name;
    OnMessage(std::move(name), [f = std::move(f), n](const std::any& a) {
        if (const Arg* v = std::any_cast<Arg>(&a))
            f(*v);
        else
            LogMessageArgMismatch(n);
    });
}

}  // namespace qv
