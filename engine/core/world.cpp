/*
 * Creates, activates, steps and destroys the objects and components of a world. Attaching a
 * component enters it in the step and class lists; its creation and enable hooks run at once if
 * its object is active, or after the outermost build ends. Frame advances the clock, then runs
 * starts, steps and routines, and leaves removal to its last phase. Because hooks can change the
 * lists being walked, queues are swapped out first, and removed components stay allocated in the
 * graveyard until CompactComponents drops the pointers to them.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "engine/core/log.h"
#include "engine/routine/routine.h"

namespace qv {

namespace {
World* g_current = nullptr;
int g_moduleSlots = 0;  // main thread only
}  // namespace

int detail::NextModuleSlot() { return g_moduleSlots++; }

World::World(bool makeCurrent) {
    if (makeCurrent) {
        previous_ = g_current;
        g_current = this;
        wasCurrent_ = true;
    }
}

World::~World() {
    // Objects go while the modules still exist, because disable and destroy hooks may use them and
    // Clear notifies each module.
    Clear();
    moduleBySlot_.clear();
    modules_.clear();
    if (wasCurrent_ && g_current == this) g_current = previous_;
}

World& World::Current() {
    assert(g_current && "no current World");
    return *g_current;
}

World* World::CurrentOrNull() { return g_current; }

// ---- objects -------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    auto* obj = new GameObject(*this, std::move(name));
    obj->creationIndex_ = nextCreationIndex_++;
    TreeChanged(parent);
    obj->parent_ = parent;
    if (parent)
        parent->children_.push_back(obj);
    else
        roots_.push_back(obj);
    if (buildDepth_ > 0) {
        obj->inBuild_ = true;
        if (!parent || !parent->inBuild_) builtRoots_.emplace_back(obj);
    } else {
        PropagateActive(*obj, parent ? parent->activeInHierarchy_ : true);
    }
    return obj;
}

GameObject* World::Instantiate(const Template& t, GameObject* parent) {
    ++buildDepth_;
    GameObject* root = CreateObject(t.name, parent);
    if (t.build) t.build(*root);
    if (!t.active) root->activeSelf_ = false;
    root->SetName(t.name);
    --buildDepth_;
    // Only the outermost build runs the hooks. After FreezeHooks the depth never returns to 0, so
    // the objects keep inBuild_ and PropagateActive skips them.
    if (buildDepth_ == 0) EndBuild();
    return root;
}


void World::ClearInBuild(GameObject& o) {
    o.inBuild_ = false;
    for (auto* c : o.children()) ClearInBuild(*c);
}

void World::EndBuild() {
    std::vector<Ref<GameObject>> built;
    built.swap(builtRoots_);
    // All flags are cleared before any hook runs. PropagateActive ignores objects still in a
    // build, so otherwise a hook of one tree could not switch a later tree on or off right away.
    for (auto& r : built)
        if (GameObject* o = r.get()) ClearInBuild(*o);
    for (auto& r : built)
        if (GameObject* o = r.get()) PropagateActive(*o, o->parent_ ? o->parent_->activeInHierarchy_ : true);
}

// Brings an object and its descendants to the state that parentActive and activeSelf_ give,
// components before children. It stops where the state already matches, so an object with
// activeSelf_ false shields everything below it from a parent's change.
void World::PropagateActive(GameObject& obj, bool parentActive) {
    if (obj.inBuild_ || obj.pendingDestroy_) return;
    bool want = parentActive && obj.activeSelf_;
    if (want == obj.activeInHierarchy_) return;
    obj.activeInHierarchy_ = want;
    // Hooks may change the hierarchy under us: walk by index and re-check state.
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component* c = obj.components_[i].get();
        if (want) {
            if (!obj.activeInHierarchy_) break;
            if (!c->created_) {
                c->created_ = true;
                c->OnCreate();
            }
            // Tested again because OnCreate may have disabled or destroyed the component, switched
            // the object off or already made it live.
            if (c->enabled_ && !c->live_ && obj.activeInHierarchy_ && !c->destroyed_) ComponentBecameLive(*c);
        } else {
            if (obj.activeInHierarchy_) break;
            if (c->live_) ComponentLeftLive(*c);
        }
    }
    for (size_t i = 0; i < obj.children_.size(); ++i)
        PropagateActive(*obj.children_[i], obj.activeInHierarchy_);
}

void World::StepList::Add(Component& c, uint32_t& slot) {
    slot = uint32_t(items.size());
    items.push_back(&c);
    // Each word holds 64 entries: the 65th item finds one word, 64 < 65, and adds a second. New
    // bits are 0, meaning not live.
    if (live.size() * 64 < items.size()) live.push_back(0);
}

void World::StepList::SetLive(uint32_t slot, bool on) {
    if (on)
        live[slot / 64] |= uint64_t(1) << (slot % 64);
    else
        live[slot / 64] &= ~(uint64_t(1) << (slot % 64));
}

// Drops destroyed entries, keeps the order and rebuilds the bits from live_. With slots 0, 1 and 2
// and the middle one destroyed, the last moves to slot 1. It must not run during RunSteps, which
// walks by slot.
void World::StepList::Compact(int which) {
    size_t out = 0;
    for (Component* c : items) {
        if (!c || c->destroyed_) continue;
        c->stepSlot_[which] = uint32_t(out);
        items[out++] = c;
    }
    items.resize(out);
    live.assign((out + 63) / 64, 0);
    for (size_t i = 0; i < out; ++i)
        if (items[i]->live_) SetLive(uint32_t(i), true);
}

void World::OnComponentAttached(Component& c) {
    c.creationIndex_ = nextCreationIndex_++;
    components_.push_back(&c);
    for (int k = 0; k < kStepKinds; ++k)
        if (c.steps_ & (1u << k)) steps_[k].Add(c, c.stepSlot_[k]);
    byClass_[c.kind_].push_back(&c);
    GameObject& o = *c.object_;
    // The lists above are filled even when the hooks must wait, so First finds the component
    // during a build; activation runs OnCreate later.
    if (o.inBuild_ || !o.activeInHierarchy_ || o.pendingDestroy_) return;
    c.created_ = true;
    c.OnCreate();
    if (c.enabled_ && !c.live_ && o.activeInHierarchy_) ComponentBecameLive(c);
}

void World::RunCreationHooks(GameObject& root) { PropagateActive(root, true); }

void World::TreeChanged(GameObject* at) {
    const uint64_t v = ++treeClock_;
    for (GameObject* o = at; o; o = o->parent_) o->treeVersion_ = v;
}

void World::ComponentBecameLive(Component& c) {
    if (!c.created_) {
        c.created_ = true;
        c.OnCreate();
        if (!c.enabled_ || !c.object_->activeInHierarchy_) return;
    }
    // Set before OnEnable, so that if the hook switches the object off, PropagateActive finds
    // live_ set and calls ComponentLeftLive.
    c.live_ = true;
    for (int k = 0; k < kStepKinds; ++k)
        if (c.steps_ & (1u << k)) steps_[k].SetLive(c.stepSlot_[k], true);
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.emplace_back(&c);
    }
    c.OnEnable();
}

void World::ComponentLeftLive(Component& c) {
    c.live_ = false;
    for (int k = 0; k < kStepKinds; ++k)
        if (c.steps_ & (1u << k)) steps_[k].SetLive(c.stepSlot_[k], false);
    c.StopAllRoutines();
    c.OnDisable();
}

void World::Destroy(GameObject* obj) {
    if (!obj || obj->pendingDestroy_) return;
    // The whole subtree is marked now, so searches and steps skip it at once, but only its top is
    // queued, as DestroyNow takes the children along. A child queued earlier goes first and
    // unlinks itself.
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.pendingDestroy_ = true;
        for (auto* ch : o.children_) mark(*ch);
    };
    mark(*obj);
    destroyQueue_.emplace_back(obj);
}

void World::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    // The queue holds raw pointers without duplicates. If the object is destroyed first, they
    // still point at memory kept in the graveyard, with destroyed_ set.
    if (std::find(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), c) ==
        componentDestroyQueue_.end())
        componentDestroyQueue_.push_back(c);
}

void World::RemoveRoot(GameObject* obj) {
    auto it = std::find(roots_.begin(), roots_.end(), obj);
    if (it != roots_.end()) roots_.erase(it);
}

void World::DestroyNow(GameObject* obj) {
    obj->pendingDestroy_ = true;
    auto kids = obj->children_;
    for (auto* k : kids) DestroyNow(k);
    for (size_t i = 0; i < obj->components_.size(); ++i) {
        Component* c = obj->components_[i].get();
        if (c->live_) ComponentLeftLive(*c);
    }
    for (size_t i = 0; i < obj->components_.size(); ++i) {
        Component* c = obj->components_[i].get();
        // OnDestroy pairs with OnCreate: a component whose creation hook never ran gets no destroy
        // hook either.
        if (c->created_ && !c->destroyed_) c->OnDestroy();
    }
    for (auto& c : obj->components_) {
        c->StopAllRoutines();
        Unlist(*c);
        c->destroyed_ = true;
        c->MarkDead();
        // The memory stays until CompactComponents, since the step lists still point at it. The
        // object itself is deleted below, so object_ must not be followed once destroyed_ is set.
        graveyard_.push_back(std::move(c));
    }
    obj->components_.clear();
    if (obj->parent_) {
        auto& sib = obj->parent_->children_;
        auto it = std::find(sib.begin(), sib.end(), obj);
        if (it != sib.end()) sib.erase(it);
    } else {
        RemoveRoot(obj);
    }
    componentsDirty_ = true;
    TreeChanged(obj->parent_);
    obj->MarkDead();
    delete obj;
}

void World::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    if (c->live_) ComponentLeftLive(*c);
    if (c->created_) c->OnDestroy();
    c->StopAllRoutines();
    Unlist(*c);
    c->destroyed_ = true;
    c->MarkDead();
    auto& list = c->object_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            graveyard_.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    componentsDirty_ = true;
}

void World::Unlist(Component& c) {
    auto it = byClass_.find(c.kind_);
    if (it == byClass_.end()) return;
    // Searched from the back: a clear destroys the newest objects first.
    auto& list = it->second;
    auto at = std::find(list.rbegin(), list.rend(), &c);
    // A reverse iterator's base() is one past its element. For C in A, B, C, at.base() is the end
    // and next(at).base() is C itself.
    if (at != list.rend()) list.erase(std::next(at).base());
}

void World::FlushDestroys() {
    // Disable and destroy hooks may queue more, so this repeats until both queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Ref<GameObject>> objs;
        objs.swap(destroyQueue_);
        for (auto& r : objs)
            if (GameObject* o = r.get()) DestroyNow(o);
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) DestroyComponentNow(c);
    }
    CompactComponents();
}

void World::CompactComponents() {
    if (!componentsDirty_) return;
    componentsDirty_ = false;
    components_.erase(std::remove_if(components_.begin(), components_.end(),
                                     [](Component* c) { return !c || c->destroyed_; }),
                      components_.end());
    for (int k = 0; k < kStepKinds; ++k) steps_[k].Compact(k);
    // Freed last, because the passes above still read destroyed_ through pointers into it.
    graveyard_.clear();
}

// ---- finding ---------------------------------------------------------------------------

static GameObject* FindIn(GameObject* o, std::string_view first, std::string_view rest,
                          bool includeInactive) {
    if (!includeInactive && !o->activeInHierarchy()) return nullptr;
    if (o->pendingDestroy()) return nullptr;
    if (o->name() == first) {
        // A match on the first segment that lacks the rest does not end the search; its children
        // and later siblings are tried too.
        GameObject* hit = rest.empty() ? o : o->Find(rest);
        if (hit && (includeInactive || hit->activeInHierarchy())) return hit;
    }
    for (auto* c : o->children())
        if (GameObject* r = FindIn(c, first, rest, includeInactive)) return r;
    return nullptr;
}

static GameObject* FindPath(const std::vector<GameObject*>& roots, std::string_view path,
                            bool includeInactive) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    // For freeGift/Button, slash is 8, first is freeGift and rest is Button. Without a slash,
    // first is the whole path.
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (auto* r : roots)
        if (GameObject* hit = FindIn(r, first, rest, includeInactive)) return hit;
    return nullptr;
}

GameObject* World::Find(std::string_view path) const { return FindPath(roots_, path, false); }

GameObject* World::FindIncludingInactive(std::string_view path) const {
    return FindPath(roots_, path, true);
}

// ---- scenes ----------------------------------------------------------------------------

void World::BuildScene() {
    if (!sceneBuilder_) return;
    ++buildDepth_;
    sceneBuilder_(*this);
    --buildDepth_;
    if (buildDepth_ == 0) EndBuild();
    FlushDestroys();
    ++scenesLoaded_;
}

void World::LoadScene(int /*level*/) { loadRequested_ = true; }

void World::PerformSceneLoad() {
    // Cleared first, so a load requested by a hook during this one stays pending for the next
    // frame.
    loadRequested_ = false;
    FlushDestroys();
    // Roots are sorted into lists before any is destroyed, because DestroyNow erases from roots_.
    // Only a root's own survivesLoads_ counts.
    std::vector<GameObject*> doomed;
    std::vector<Ref<GameObject>> survivors;
    for (auto* r : roots_) {
        if (r->survivesLoads_)
            survivors.emplace_back(r);
        else
            doomed.push_back(r);
    }
    for (auto* r : doomed) DestroyNow(r);
    FlushDestroys();
    for (auto& [type, m] : modules_) m->OnSceneUnloaded();
    BuildScene();
    for (auto& s : survivors) {
        GameObject* o = s.get();
        if (!o) continue;
        std::vector<Component*> comps;
        o->GetComponentsInChildren<Component>(comps, true);
        for (Component* c : comps)
            if (c->live_ && !c->destroyed_) c->OnSceneLoaded();
    }
    FlushDestroys();
}

void World::Clear() {
    loadRequested_ = false;
    while (!roots_.empty()) DestroyNow(roots_.back());
    // Dropped, not run: the raw component pointers must leave the queue before CompactComponents
    // frees what they point at.
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    componentsDirty_ = true;
    CompactComponents();
    startQueue_.clear();
    routineWaiters_.clear();
    eofWaiters_.clear();
    for (auto& [type, m] : modules_) m->OnSceneUnloaded();
}

// ---- frames ----------------------------------------------------------------------------

void World::AddPhaseHook(Phase p, std::function<void()> fn) { hooks_.emplace_back(p, std::move(fn)); }

void World::RunHooks(Phase p) {
    phase_ = p;
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].first == p) hooks_[i].second();
    // Walked by index, because a module created during a phase is appended to modules_ and then
    // runs in that same phase.
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i].second->RunPhase(p);
}

void World::RunStarts() {
    phase_ = Phase::Start;
    startScratch_.clear();
    // Components that first become live inside OnStart go to the emptied queue and start next
    // frame.
    startScratch_.swap(startQueue_);
    for (auto& r : startScratch_) {
        Component* c = r.get();
        if (!c || c->started_) continue;
        c->startQueued_ = false;
        if (!c->isActiveAndEnabled()) continue;  // queued again when it is next enabled
        c->started_ = true;
        c->OnStart();
    }
    startScratch_.clear();
}

void World::RunDrawSteps() { RunSteps(2); }

void World::RunSteps(int which) {
    StepList& list = steps_[which];
    // Steps may switch components on and off and add new ones: the bits are read afresh
    // after every step, so this visits exactly the components that are live when their
    // turn comes, in creation order.
    for (size_t w = 0; w < list.live.size(); ++w) {
        uint64_t bits = list.live[w];
        while (bits) {
            const int b = __builtin_ctzll(bits);
            Component* c = list.items[w * 64 + size_t(b)];
            // destroyed_ is tested first, since object_ may then point at a deleted object. A
            // component that became live after this frame's starts is not started yet and waits.
            if (!c->destroyed_ && c->started_ && c->live_ && !c->object_->pendingDestroy_) {
                if (which == 0)
                    c->OnUpdate();
                else if (which == 1)
                    c->OnLateUpdate();
                else
                    c->OnBeforeDraw();
            }
            // Rereads the word and keeps the bits above b: with live 1101 in binary and b = 0,
            // 1100 remains and slot 2 is next. Bit 63 is handled apart because a shift by 64 is
            // undefined. A component switched on at a slot already passed waits for the next pass.
            bits = b == 63 ? 0 : list.live[w] & (~uint64_t(0) << (b + 1));
        }
    }
}

void World::ReserveRoutineWaits(size_t count) {
    // The scratch list trades buffers with both waiting lists every frame: all three
    // get the room.
    const size_t room = std::max({routineWaiters_.size(), eofWaiters_.size(), routineScratch_.size()}) + count;
    routineWaiters_.reserve(room);
    eofWaiters_.reserve(room);
    routineScratch_.reserve(room);
}

void World::RunRoutines(bool endOfFrame) {
    phase_ = endOfFrame ? Phase::EndOfFrame : Phase::Routines;
    auto& list = endOfFrame ? eofWaiters_ : routineWaiters_;
    routineScratch_.clear();
    // Entries added to the list during this pass are not visited in it. Those not ready are put
    // back; finished or stopped ones are dropped.
    routineScratch_.swap(list);
    for (auto& s : routineScratch_) {
        if (s->done || s->stopRequested) continue;
        bool ready = false;
        switch (s->wait) {
            case RoutineState::Wait::NextFrame: ready = time_.frame > s->suspendFrame; break;
            case RoutineState::Wait::Seconds:
                // The frame test makes even a wait of zero seconds last until a later frame. The
                // 1e-9 absorbs rounding in the summed time: ten steps of 0.1 give
                // 0.9999999999999999, which still meets 1.0.
                ready = time_.frame > s->suspendFrame && time_.time >= s->resumeAt - 1e-9;
                break;
            case RoutineState::Wait::EndOfFrame: ready = true; break;
            default: ready = false; break;
        }
        if (ready)
            RoutineState::Resume(s);
        else
            list.push_back(std::move(s));
    }
    routineScratch_.clear();
}

void World::Frame(double dt) {
    World* prev = g_current;
    g_current = this;
    time_.delta = dt;
    time_.time += dt;
    time_.frame += 1;

    phase_ = Phase::Input;
    input_.BeginFrame();
    RunHooks(Phase::Input);
    // Runs before the steps, which skip components not yet started, so a queued component can get
    // OnStart and its first OnUpdate in one frame.
    RunStarts();
    RunHooks(Phase::Physics);
    phase_ = Phase::Update;
    RunSteps(0);
    RunRoutines(false);
    RunHooks(Phase::Tweens);
    RunHooks(Phase::Animation);
    phase_ = Phase::LateUpdate;
    RunSteps(1);
    RunHooks(Phase::Render);
    RunRoutines(true);
    phase_ = Phase::Destroy;
    FlushDestroys();
    RunHooks(Phase::Destroy);
    if (loadRequested_) PerformSceneLoad();
    CompactComponents();
    // Puts back the world that was current before; if there was none, this one stays current.
    g_current = prev ? prev : this;
}

}  // namespace qv
