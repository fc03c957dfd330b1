#pragma once
// The World owns every scene object and runs the frame.
//
// Frame order (World::Frame):
//   1 input events (key and pointer went down/up this frame; UI pointer events)
//   2 pending first-active hooks (OnStart)
//   3 physics: new trigger overlaps raise contact events
//   4 per-frame steps (OnUpdate)
//   5 routines resumed after a frame or a time wait
//   6 tweens
//   7 animators (and their events), particles, audio playback
//   8 after-frame steps (OnLateUpdate)
//   9 render (a renderer that draws runs the OnBeforeDraw steps first)
//  10 routines waiting for the end of the frame
//  11 deferred destroys; then a requested scene load
// Within a phase, objects run in creation order. Engine modules (physics, tweens, UI,
// render, audio) hook into phases as WorldModules; the core knows none of them.
//
// Components find each other through the world: World::First<T>() is the first live
// component of a class, in O(1), for the one-of-a-kind parts of a scene (a manager, a
// page, a dialog); Find looks up objects by name path.
//
// There is one current World (World::Current()); static helpers such as Time, Input and
// Screen read it. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/template.h"

namespace qv {

enum class Phase : uint8_t {
    Input = 1,
    Start = 2,
    Physics = 3,
    Update = 4,
    Routines = 5,
    Tweens = 6,
    Animation = 7,
    LateUpdate = 8,
    Render = 9,
    EndOfFrame = 10,
    Destroy = 11,
};

// An engine subsystem attached to a World: runs in the phases it asks for and hears
// about scene loads. Created on first use by World::Module<T>() and owned by the World;
// found again in O(1) (each module class gets a small number on first use).
class WorldModule {
public:
    virtual ~WorldModule() = default;
    virtual void RunPhase(Phase) {}
    // Called after a scene load has destroyed the old scene and before building the new.
    virtual void OnSceneUnloaded() {}
};

namespace detail {
int NextModuleSlot();
template <class T>
size_t ModuleSlot() {
    static const size_t slot = size_t(NextModuleSlot());
    return slot;
}
}  // namespace detail

struct FrameTime {
    double delta = 1.0 / 60.0;  // seconds of game time since the last frame (never clamped)
    double time = 0;            // seconds of game time since the program started
    int64_t frame = 0;          // frames run since the program started
    static constexpr double kFixedDelta = 1.0 / 50.0;
};

class World {
public:
    // A new world becomes the current one unless asked not to (the resource cache keeps
    // a private world of its own); destroying it restores the previous current world.
    explicit World(bool makeCurrent = true);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // ---- objects
    // Makes a new root object (active). Inside a build (scene or template) no hook runs
    // until the build is over.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Builds a copy of a template, named exactly like the template, under `parent`.
    GameObject* Instantiate(const Template& t, GameObject* parent = nullptr);
    GameObject* Instantiate(const TemplateRef& t, GameObject* parent = nullptr) {
        return Instantiate(*t, parent);
    }
    // Destroy is deferred to phase 11 of this frame: disable and destroy hooks run then,
    // children before parents. Destroying a component removes just that component.
    void Destroy(GameObject* obj);
    void Destroy(Component* c);
    const std::vector<GameObject*>& roots() const { return roots_; }

    // The active object at a slash-separated name path ("freeGift/Button"): the first
    // segment may be anywhere in the scene, later ones are its descendants.
    GameObject* Find(std::string_view path) const;
    // Like Find, including inactive objects.
    GameObject* FindIncludingInactive(std::string_view path) const;
    // First live component of a type, in creation order (active objects only unless asked).
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
    // The first component of exactly the class T (not of a class derived from it) that
    // was attached to this world and is not destroyed yet, in attach order; null when
    // there is none. Components on inactive objects count, and so do those of a build
    // whose hooks have not run yet, so any hook of a scene finds every component the
    // scene was built with. A component counts until its destroy runs (phase 11), as a
    // Ref to it does. O(1): the world keeps a list per class; attaching a component costs
    // a hash look-up, destroying one a search of its class's list.
    template <class T>
    T* First() const;

    // ---- scenes
    using SceneBuilder = std::function<void(World&)>;
    void SetSceneBuilder(SceneBuilder b) { sceneBuilder_ = std::move(b); }
    // Builds the scene now: objects, then creation and enable hooks. For start-up.
    void BuildScene();
    // Requests a load of the scene (the game has one, number 0); performed at the end of
    // the frame. Objects not marked to survive are destroyed, the scene built anew.
    void LoadScene(int level);
    bool sceneLoadPending() const { return loadRequested_; }
    int scenesLoaded() const { return scenesLoaded_; }
    // Destroys every object, survivors included, at once (for restarts and tests).
    void Clear();

    // ---- frames
    void Frame(double dt);
    // Runs the live components' OnBeforeDraw steps, in creation order; a renderer calls
    // it (through RenderWorld::PrepareDraw) before it draws.
    void RunDrawSteps();
    const FrameTime& time() const { return time_; }
    void ResetTime() { time_ = FrameTime{}; }
    InputState& input() { return input_; }
    const InputState& input() const { return input_; }
    Phase phase() const { return phase_; }

    // ---- screen
    int screenWidth = 540;
    int screenHeight = 960;
    // What the system covers at each edge of the screen (a notch, rounded corners, a
    // home bar), in pixels; the rest is the safe area, where canvases keep their UI. The
    // platform sets them where it reports any (the web page from the browser's safe-area
    // insets); zero otherwise, and in headless runs unless a test sets them.
    struct Insets {
        float left = 0, right = 0, bottom = 0, top = 0;
    } safeInsets;

    // Whether a front end draws every frame. When off (headless runs, set from the
    // platform by Program::SetPlatform), modules may leave work that only drawing needs,
    // such as animated bone poses, until something draws.
    bool drawsEveryFrame = true;
    // Whether a front end plays the sound (off in headless runs, set from the platform
    // like drawsEveryFrame). When off, nothing is handed to the mixer and work that only
    // listening needs (the rest of a music loop) may be left undone; what the game
    // observes of its sources (playing, time, pitch) stays exactly as it would be.
    bool playsSound = true;

    // Counts reparentings (GameObject::SetParent): what a module found by walking up from
    // an object holds until it changes. GameObject::treeVersion() is the same for what
    // lies below an object.
    uint64_t reparentVersion() const { return reparentVersion_; }
    // Stamps `at` and its ancestors with a new tree version (engine-internal).
    void TreeChanged(GameObject* at);
    void NoteReparent() { ++reparentVersion_; }

    // ---- modules
    template <class T>
    T& Module();
    template <class T>
    T* FindModule() const;
    // Phase callbacks for modules and front ends (called in registration order).
    void AddPhaseHook(Phase p, std::function<void()> fn);

    // Internal bookkeeping used by GameObject/Component.
    void OnComponentAttached(Component& c);
    void RunCreationHooks(GameObject& root);
    void ComponentBecameLive(Component& c);
    void ComponentLeftLive(Component& c);
    bool building() const { return buildDepth_ > 0; }
    void PropagateActive(GameObject& obj, bool parentActive);
    // Keeps this world building for good: nothing in it ever runs a hook (resource cache).
    void FreezeHooks() { ++buildDepth_; }
    std::vector<std::shared_ptr<RoutineState>>& routineWaiters() { return routineWaiters_; }
    // Room for `count` more routines waiting at once (Component::ReserveRoutines).
    void ReserveRoutineWaits(size_t count);
    std::vector<std::shared_ptr<RoutineState>>& endOfFrameWaiters() { return eofWaiters_; }

private:
    friend class GameObject;
    void RunStarts();
    void RunSteps(int which);
    void RunRoutines(bool endOfFrame);
    void RunHooks(Phase p);
    void FlushDestroys();
    void DestroyNow(GameObject* obj);
    void DestroyComponentNow(Component* c);
    void PerformSceneLoad();
    void CompactComponents();
    void RemoveRoot(GameObject* obj);
    void EndBuild();
    static void ClearInBuild(GameObject& o);
    std::vector<std::unique_ptr<Component>> graveyard_;

    // The components whose type overrides a per-frame step, in creation order, with a
    // bit per entry set while the component is live: a frame visits only those.
    struct StepList {
        std::vector<Component*> items;
        std::vector<uint64_t> live;
        void Add(Component& c, uint32_t& slot);
        void SetLive(uint32_t slot, bool on);
        void Compact(int which);
    };
    static constexpr int kStepKinds = 3;
    StepList steps_[kStepKinds];  // OnUpdate, OnLateUpdate, OnBeforeDraw

    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;  // creation order; null where destroyed
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> startScratch_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<std::shared_ptr<RoutineState>> routineWaiters_, eofWaiters_, routineScratch_;
    std::vector<std::pair<Phase, std::function<void()>>> hooks_;
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldModule>>> modules_;  // in creation order
    std::vector<WorldModule*> moduleBySlot_;  // by detail::ModuleSlot<T>()
    // Live components by their own class (its mark, detail::KindOf), in attach order
    // (World::First).
    std::unordered_map<const void*, std::vector<Component*>> byClass_;
    void Unlist(Component& c);
    SceneBuilder sceneBuilder_;
    FrameTime time_;
    InputState input_;
    Phase phase_ = Phase::Input;
    uint64_t nextCreationIndex_ = 1;
    uint64_t treeClock_ = 1;
    uint64_t reparentVersion_ = 1;
    int buildDepth_ = 0;
    std::vector<Ref<GameObject>> builtRoots_;
    bool loadRequested_ = false;
    int scenesLoaded_ = 0;
    bool componentsDirty_ = false;
    World* previous_ = nullptr;
    bool wasCurrent_ = false;
};

// ---- static views of the current world ---------------------------------------------
struct Time {
    static float deltaTime() { return float(World::Current().time().delta); }
    static double deltaTimeD() { return World::Current().time().delta; }
    static double time() { return World::Current().time().time; }
    static int64_t frameCount() { return World::Current().time().frame; }
    static constexpr float fixedDeltaTime = float(FrameTime::kFixedDelta);
};

struct Screen {
    static int width() { return World::Current().screenWidth; }
    static int height() { return World::Current().screenHeight; }
};

inline void Destroy(GameObject* o) { World::Current().Destroy(o); }
inline void Destroy(Component* c) { World::Current().Destroy(c); }
inline GameObject* Instantiate(const Template& t, GameObject* parent = nullptr) {
    return World::Current().Instantiate(t, parent);
}
inline GameObject* Instantiate(const TemplateRef& t, GameObject* parent = nullptr) {
    return World::Current().Instantiate(*t, parent);
}

// ---------------------------------------------------------------------------------
template <class T>
T& World::Module() {
    const size_t slot = detail::ModuleSlot<T>();
    if (slot < moduleBySlot_.size() && moduleBySlot_[slot]) return static_cast<T&>(*moduleBySlot_[slot]);
    auto m = std::make_unique<T>(*this);
    T& ref = *m;
    modules_.emplace_back(std::type_index(typeid(T)), std::move(m));
    if (moduleBySlot_.size() <= slot) moduleBySlot_.resize(slot + 1, nullptr);
    moduleBySlot_[slot] = &ref;
    return ref;
}

template <class T>
T* World::FindModule() const {
    const size_t slot = detail::ModuleSlot<T>();
    return slot < moduleBySlot_.size() ? static_cast<T*>(moduleBySlot_[slot]) : nullptr;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (Component* c : components_) {
        if (!c || c->gameObject().pendingDestroy()) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <class T>
T* World::First() const {
    auto it = byClass_.find(detail::KindOf<std::remove_cv_t<T>>());
    if (it == byClass_.end() || it->second.empty()) return nullptr;
    return static_cast<T*>(it->second.front());
}

template <class T>
void World::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    for (Component* c : components_) {
        if (!c || c->gameObject().pendingDestroy()) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
}

}  // namespace qv
