/*
 * Runs a state machine over animation clips and writes the current clip's values onto the objects
 * below the animator. Step drives it in a fixed order: take at most one transition, advance the
 * clock, apply the pose, then fire the events passed on the way. Each state has a binding that
 * maps its clip's curves to target objects, made ahead in OnEnable and checked again whenever the
 * state is entered. Handlers and setters can switch state in the middle of a step, so EnterState
 * raises generation_ and the running code stops when it sees the number change. Bone poses may be
 * left pending and written later by ApplyPendingPose.
 */
#include "engine/render/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_world.h"
#include "engine/render/skinned.h"

namespace qv {

// ---- controller ----------------------------------------------------------------------

AnimatorTransition& AnimatorTransition::When(std::string_view param, ConditionMode mode, float threshold) {
    int p = owner_ ? owner_->FindParameter(param) : -1;
    // The condition is still stored, with index -1, which ConditionsHold rejects: the transition
    // then never fires, rather than firing without this condition.
    if (p < 0) Log::Write("animator: transition condition on unknown parameter '" + std::string(param) + "'");
    conditions.push_back({p, mode, threshold});
    return *this;
}

int AnimatorController::AddParameter(std::string n, AnimatorParamType type, float defaultValue) {
    // A trigger starts unset whatever default was passed.
    params_.push_back({std::move(n), type, type == AnimatorParamType::Trigger ? 0.f : defaultValue});
    return int(params_.size() - 1);
}

int AnimatorController::AddState(std::string n, AnimationClipRef clip, float speed) {
    // The flag is read before the clip is moved away below. Playback uses this copy, so changing
    // the clip's loop flag later does not affect a state already added.
    bool loop = clip && clip->loop;
    states_.push_back({std::move(n), std::move(clip), speed, loop});
    return int(states_.size() - 1);
}

AnimatorTransition& AnimatorController::AddTransition(int from, int to) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    t.owner_ = this;
    transitions_.push_back(std::move(t));
    return transitions_.back();
}

int AnimatorController::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < params_.size(); ++i)
        if (params_[i].name == n) return int(i);
    return -1;
}

int AnimatorController::FindState(std::string_view n) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == n) return int(i);
    return -1;
}

// ---- animator: parameters ------------------------------------------------------------

void Animator::SetController(AnimatorControllerRef c) {
    // The pending pose needs the old controller, state and bindings, so it is written before they
    // are replaced. When the animator is not running no state is entered here; OnEnable does that.
    ApplyPendingPose();
    controller_ = std::move(c);
    ResetParameters();
    state_ = -1;
    bindings_.clear();
    bonesApplied_ = false;
    if (controller_ && running_ && !controller_->states().empty())
        EnterState(controller_->defaultState(), 0.f);
}

void Animator::ResetParameters() {
    // New values can make a condition hold, so the next step has to look at the transitions again.
    quiet_ = false;
    values_.clear();
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters()) values_.push_back(p.defaultValue);
}

// Finds the index shared by the controller's parameters and values_. An unknown name or a wrong
// type is logged and gives -1; setters then do nothing and getters return zero or false.
int Animator::ParamIndex(std::string_view n, AnimatorParamType type) const {
    int i = controller_ ? controller_->FindParameter(n) : -1;
    if (i < 0) {
        Log::Write("animator on '" + gameObject().name() + "': no parameter '" + std::string(n) + "'");
        return -1;
    }
    if (controller_->parameters()[size_t(i)].type != type) {
        Log::Write("animator on '" + gameObject().name() + "': parameter '" + std::string(n) +
                   "' has another type");
        return -1;
    }
    return i;
}

void Animator::SetInteger(std::string_view n, int v) {
    int i = ParamIndex(n, AnimatorParamType::Int);
    if (i < 0) return;
    quiet_ = false;
    values_[size_t(i)] = float(v);
}
int Animator::GetInteger(std::string_view n) const {
    int i = ParamIndex(n, AnimatorParamType::Int);
    return i >= 0 ? int(values_[size_t(i)]) : 0;
}
void Animator::SetFloat(std::string_view n, float v) {
    int i = ParamIndex(n, AnimatorParamType::Float);
    if (i < 0) return;
    quiet_ = false;
    values_[size_t(i)] = v;
}
float Animator::GetFloat(std::string_view n) const {
    int i = ParamIndex(n, AnimatorParamType::Float);
    return i >= 0 ? values_[size_t(i)] : 0.f;
}
void Animator::SetBool(std::string_view n, bool v) {
    int i = ParamIndex(n, AnimatorParamType::Bool);
    if (i < 0) return;
    quiet_ = false;
    values_[size_t(i)] = v ? 1.f : 0.f;
}
bool Animator::GetBool(std::string_view n) const {
    int i = ParamIndex(n, AnimatorParamType::Bool);
    return i >= 0 && values_[size_t(i)] != 0;
}
void Animator::SetTrigger(std::string_view n) {
    int i = ParamIndex(n, AnimatorParamType::Trigger);
    if (i < 0) return;
    quiet_ = false;
    values_[size_t(i)] = 1.f;
}
void Animator::ResetTrigger(std::string_view n) {
    int i = ParamIndex(n, AnimatorParamType::Trigger);
    if (i < 0) return;
    quiet_ = false;
    values_[size_t(i)] = 0.f;
}
bool Animator::GetTrigger(std::string_view n) const {
    int i = ParamIndex(n, AnimatorParamType::Trigger);
    return i >= 0 && values_[size_t(i)] != 0;
}

// ---- animator: states ----------------------------------------------------------------

const std::string& Animator::currentStateName() const {
    static const std::string none;
    if (!controller_ || state_ < 0) return none;
    return controller_->states()[size_t(state_)].name;
}

static float ClipLength(const AnimatorState& s) { return s.clip ? s.clip->length : 0.f; }

float Animator::normalizedTime() const {
    if (!controller_ || state_ < 0) return 0.f;
    float len = ClipLength(controller_->states()[size_t(state_)]);
    // The clock of a looping state is not wrapped, so this passes 1: 5 s into a 2 s loop gives
    // 2.5. A state without a clip, or with one of no length, counts as finished, so an exit time
    // of up to 1 is met at once.
    return len > 0 ? float(time_ / len) : 1.f;
}

// The second argument is a fraction of the clip: 0.5 starts a 2 s clip at 1 s. An unknown name
// leaves the current state playing.
void Animator::Play(std::string_view name, float normalized) {
    int s = controller_ ? controller_->FindState(name) : -1;
    if (s < 0) {
        Log::Write("animator on '" + gameObject().name() + "': no state '" + std::string(name) + "'");
        return;
    }
    EnterState(s, normalized);
}

void Animator::EnterState(int s, float normalized) {
    // The bones show the old state's last pose before the new one takes over, as they
    // would had every step applied it.
    ApplyPendingPose();
    state_ = s;
    const AnimatorState& st = controller_->states()[size_t(s)];
    time_ = double(ClipLength(st)) * double(normalized);
    // Lets the first step fire an event that lies exactly at the start time, which FireEvents
    // otherwise leaves out.
    fresh_ = true;
    bonesApplied_ = false;
    quiet_ = false;
    // Tells an Apply or FireEvents further up the call stack that the state it was working on has
    // ended, even when the same state is entered again.
    ++generation_;
    Bind(s);
}

namespace {
constexpr int kPosition = 0, kRotation = 3, kScale = 6;

// Maps a transform property to its index in Track::curve. Active and Custom have no slot and
// return -1, which makes Resolve give each such curve a track of its own.
int Slot(AnimProperty p) {
    switch (p) {
        case AnimProperty::PositionX: return kPosition;
        case AnimProperty::PositionY: return kPosition + 1;
        case AnimProperty::PositionZ: return kPosition + 2;
        case AnimProperty::RotationX: return kRotation;
        case AnimProperty::RotationY: return kRotation + 1;
        case AnimProperty::RotationZ: return kRotation + 2;
        case AnimProperty::ScaleX: return kScale;
        case AnimProperty::ScaleY: return kScale + 1;
        case AnimProperty::ScaleZ: return kScale + 2;
        default: return -1;
    }
}
}  // namespace

// The returned list is shared by every animator and refilled by the next call, so use it at once
// and do not keep the reference.
const std::vector<SkinnedMeshRenderer*>& Animator::BodiesUnder() const {
    static std::vector<SkinnedMeshRenderer*> bodies;  // main thread only, reused
    bodies.clear();
    gameObject().GetComponentsInChildren<SkinnedMeshRenderer>(bodies, true);
    return bodies;
}

// Turns the clip's curves into tracks: one per target object for all its transform curves, plus
// one for each Active or Custom curve. Tracks hold curve indices rather than values, so edited
// keys take effect without resolving again, while a changed number of curves calls for a new
// binding.
void Animator::Resolve(const AnimationClip& clip, StateBinding& b, const std::vector<SkinnedMeshRenderer*>& bodies) {
    b.tracks.clear();
    auto isBone = [&](const GameObject* o) {
        for (SkinnedMeshRenderer* body : bodies)
            for (const Ref<GameObject>& bone : body->bones)
                if (bone.get() == o) return true;
        return false;
    };
    const std::string* lastPath = nullptr;
    GameObject* lastTarget = nullptr;
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        const AnimationCurve& c = clip.curves[i];
        // Neighbouring curves with the same path share one lookup, including one that found
        // nothing.
        if (!lastPath || *lastPath != c.path) {
            lastPath = &c.path;
            lastTarget = c.path.empty() ? &gameObject() : gameObject().Find(c.path);
        }
        GameObject* target = lastTarget;
        // A curve whose target is not found gets no track. Bind tries again on entering the state
        // once the object tree's version has changed.
        if (!target) continue;
        const int slot = Slot(c.property);
        if (slot < 0) {
            Track t;
            t.target = target;
            std::fill(std::begin(t.curve), std::end(t.curve), -1);
            t.other = int(i);
            b.tracks.push_back(std::move(t));
            continue;
        }
        auto it = std::find_if(b.tracks.begin(), b.tracks.end(),
                               [&](const Track& t) { return t.other < 0 && t.target.get() == target; });
        if (it == b.tracks.end()) {
            Track t;
            t.target = target;
            std::fill(std::begin(t.curve), std::end(t.curve), -1);
            t.bone = isBone(target);
            b.tracks.push_back(std::move(t));
            it = b.tracks.end() - 1;
        }
        it->curve[slot] = int(i);
    }
    for (Track& t : b.tracks) {
        if (t.other >= 0) continue;
        // Only one or two animated axes means the rotation has to be completed from the object's
        // own angles, which Bind records. With all three animated nothing of the old rotation is
        // needed.
        const int rotated = (t.curve[kRotation] >= 0) + (t.curve[kRotation + 1] >= 0) + (t.curve[kRotation + 2] >= 0);
        t.partialRotation = rotated > 0 && rotated < 3;
    }
    // Bind compares these two stamps to decide whether the binding can be reused.
    b.tree = gameObject().treeVersion();
    b.curves = clip.curves.size();
    // Also true when there are no tracks at all, so a clip that found no targets can be held at
    // its end like one that moves only bones.
    b.bonesOnly = std::all_of(b.tracks.begin(), b.tracks.end(), [](const Track& t) { return t.bone; });
}

void Animator::Bind(int s) {
    const AnimatorState& st = controller_->states()[size_t(s)];
    // A different number of states drops all bindings; the fresh ones are then resolved as each
    // state is entered.
    if (bindings_.size() != controller_->states().size()) bindings_.assign(controller_->states().size(), {});
    StateBinding& b = bindings_[size_t(s)];
    if (!st.clip) {
        b.tracks.clear();
        return;
    }
    if (b.tree != gameObject().treeVersion() || b.curves != st.clip->curves.size()) Resolve(*st.clip, b, BodiesUnder());
    // Taken at every entry, even when the binding is reused, because the object may have been
    // turned since. This must come before the first Apply, which overwrites the rotation.
    for (Track& t : b.tracks)
        if (t.partialRotation)
            if (GameObject* o = t.target.get()) t.restEuler = o->localRotation.EulerAngles();
}

void Animator::OnEnable() {
    running_ = true;
    RenderWorld::Of(world()).animators.Add(this, phaseSlot_);
    if (values_.empty()) ResetParameters();
    // Every state's clip is bound the first time, so that entering a state later (a
    // fall, a dance) finds its binding made and allocates nothing.
    if (controller_ && bindings_.size() != controller_->states().size()) {
        bindings_.assign(controller_->states().size(), {});
        const std::vector<SkinnedMeshRenderer*>& bodies = BodiesUnder();  // one search for every state
        for (size_t s = 0; s < bindings_.size(); ++s)
            if (const AnimationClipRef& clip = controller_->states()[s].clip) Resolve(*clip, bindings_[s], bodies);
    }
    // Enabling starts over in the default state; the state from before the animator was disabled
    // is not resumed.
    if (controller_ && !controller_->states().empty()) EnterState(controller_->defaultState(), 0.f);
}

void Animator::OnDisable() {
    // The bones show the last pose while they can be seen; an object going out of the
    // hierarchy is not drawn, and shows its state's pose again once a step has run.
    if (gameObject().activeInHierarchy())
        ApplyPendingPose();
    else
        posePending_ = false;
    running_ = false;
    RenderWorld::Of(world()).animators.Remove(this, phaseSlot_);
    // Parameter values set before disabling are lost, so the next enable begins with the defaults.
    ResetParameters();
}

// All conditions must hold, and an empty list holds: a transition without conditions fires as soon
// as its exit time allows, or at once if it has none.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        if (c.parameter < 0 || size_t(c.parameter) >= values_.size()) return false;
        float v = values_[size_t(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If: ok = v != 0; break;
            case ConditionMode::IfNot: ok = v == 0; break;
            case ConditionMode::Greater: ok = v > c.threshold; break;
            case ConditionMode::Less: ok = v < c.threshold; break;
            case ConditionMode::Equals: ok = v == c.threshold; break;
            case ConditionMode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::CheckTransitions() {
    // Nothing that a condition reads has changed since a check that found nothing.
    if (quiet_) return false;
    const auto& ts = controller_->transitions();
    bool timed = false;  // a transition waits for an exit time: the answer may change
    // The first pass looks at transitions from any state, the second at those leaving the current
    // one, so the former win whatever order they were added in. Within a pass the first match
    // wins.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : ts) {
            bool any = t.from == AnimatorTransition::kAnyState;
            if (pass == 0 ? !any : t.from != state_) continue;
            // Without this, an any-state transition whose condition stays true would restart its
            // own target at every step.
            if (any && t.to == state_ && !t.canTransitionToSelf) continue;
            if (t.to < 0 || size_t(t.to) >= controller_->states().size()) continue;
            // Noted before the exit time is tested, since a transition that is still too early is
            // the very case that has to be checked again. An exit time of 0.5 on a 2 s clip opens
            // at 1 s with no parameter having changed.
            timed = timed || t.hasExitTime;
            if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
            if (!ConditionsHold(t)) continue;
            const auto& params = controller_->parameters();
            // Only the triggers of the transition taken are used up; others stay set until a
            // transition uses them or they are reset. ConditionsHold has already turned away
            // negative indices.
            for (const AnimatorCondition& c : t.conditions)
                if (params[size_t(c.parameter)].type == AnimatorParamType::Trigger)
                    values_[size_t(c.parameter)] = 0.f;
            EnterState(t.to, 0.f);
            return true;
        }
    }
    // Without exit times the answer depends on parameters and state alone, so checks can be
    // skipped until a setter, ResetParameters or EnterState clears the flag.
    quiet_ = !timed;
    return false;
}

void Animator::Step(float dt) {
    if (!controller_ || state_ < 0) return;
    if (held_ && quiet_) {
        // Held at the end of a one-shot clip with no transition to wait for: a step that
        // does not turn the clock back finds nothing, moves nothing and fires nothing.
        const double move = double(dt) * double(speed) * double(controller_->states()[size_t(state_)].speed);
        // Written so that a movement that is not a number also counts as no movement.
        if (!(move < 0)) return;
    }
    held_ = false;
    // Event handlers may replace the controller: keep this one alive for the step.
    AnimatorControllerRef keep = controller_;
    CheckTransitions();
    // Read after the transition check, which may have changed state_, so the step advances the new
    // state from its start.
    const AnimatorState& st = keep->states()[size_t(state_)];
    double len = ClipLength(st);
    bool loop = st.loop && len > 0;
    // A frame time, speed or start that is not finite moves nothing (or back to the start).
    double prev = std::isfinite(time_) ? time_ : 0;
    double next = prev + double(dt) * double(speed) * double(st.speed);
    if (!std::isfinite(next)) next = prev;
    if (next < 0) next = 0;
    // A one-shot clip stops at its end: from 0.9 s, a step of 0.2 s on a 1 s clip gives 1.0. A
    // loop runs on to 1.1, and FireEvents uses the unwrapped time to count the rounds passed.
    if (!loop && next > len) next = len;
    time_ = next;
    bool includeFrom = fresh_;
    fresh_ = false;
    // Taken after CheckTransitions, whose own EnterState is part of this step and must not look
    // like an interruption.
    uint32_t gen = generation_;
    Apply();
    // If a setter or activation hook switched state, prev and next belong to the old clip, so its
    // events are not fired.
    if (gen != generation_ || !running_) return;
    FireEvents(prev, next, includeFrom);
    // At the end of a one-shot clip whose tracks are all bones (applied now, or left for
    // drawing): every further step is the same nothing until a parameter or the state
    // changes (which clears quiet_) or the clock would run back.
    if (gen == generation_ && running_ && quiet_ && !loop && time_ == double(len) &&
        bindings_[size_t(state_)].bonesOnly)
        held_ = true;
}

float Animator::ClipTime() const {
    const AnimatorState& st = controller_->states()[size_t(state_)];
    const float len = st.clip ? st.clip->length : 0.f;
    // Wraps a loop only: 2.25 s into a 1 s loop reads the clip at 0.25 s. A one-shot clip stays at
    // its full length, where wrapping would jump back to the first pose.
    if (st.loop && len > 0) return float(std::fmod(time_, double(len)));
    return float(time_);
}

// Writes only the components that have a curve, so the rest of the position and scale stays as
// other code left it. Rotation is rebuilt as a whole from three angles.
void Animator::ApplyTrack(const AnimationClip& clip, const Track& tr, float t) {
    GameObject* o = tr.target.get();
    if (!o) return;
    const int* k = tr.curve;
    auto value = [&](int slot) { return clip.curves[size_t(k[slot])].Evaluate(t); };
    if (k[kPosition] >= 0) o->localPosition.x = value(kPosition);
    if (k[kPosition + 1] >= 0) o->localPosition.y = value(kPosition + 1);
    if (k[kPosition + 2] >= 0) o->localPosition.z = value(kPosition + 2);
    if (k[kRotation] >= 0 || k[kRotation + 1] >= 0 || k[kRotation + 2] >= 0) {
        // Axes without a curve keep the angles from when the state was entered.
        Vec3 e = tr.restEuler;
        if (k[kRotation] >= 0) e.x = value(kRotation);
        if (k[kRotation + 1] >= 0) e.y = value(kRotation + 1);
        if (k[kRotation + 2] >= 0) e.z = value(kRotation + 2);
        o->localRotation = Quat::Euler(e);
    }
    if (k[kScale] >= 0) o->localScale.x = value(kScale);
    if (k[kScale + 1] >= 0) o->localScale.y = value(kScale + 1);
    if (k[kScale + 2] >= 0) o->localScale.z = value(kScale + 2);
}

void Animator::ApplyBones(const AnimationClip& clip, float t) {
    posePending_ = false;
    bonesApplied_ = true;
    // Apply compares this time with the next step's to see whether a one-shot clip still shows the
    // same pose.
    bonesTime_ = t;
    for (const Track& tr : bindings_[size_t(state_)].tracks)
        if (tr.bone) ApplyTrack(clip, tr, t);
}

void Animator::ApplyPendingPose() {
    if (!posePending_) return;
    // Cleared before the checks, so a pose that can no longer be applied is dropped instead of
    // being tried again.
    posePending_ = false;
    if (!controller_ || state_ < 0) return;
    const AnimatorState& st = controller_->states()[size_t(state_)];
    // Tracks index into the clip's curves, so they are used only while the number of curves still
    // matches the binding.
    if (st.clip && size_t(state_) < bindings_.size() && bindings_[size_t(state_)].curves == st.clip->curves.size())
        ApplyBones(*st.clip, ClipTime());
}

// Writes the current pose in two parts. Tracks on ordinary objects, activation and setters run at
// every step, while bones are written now only if the world draws every frame; otherwise they are
// marked pending for ApplyPendingPose, and several steps can then share one bone update.
void Animator::Apply() {
    const AnimatorState& st = controller_->states()[size_t(state_)];
    if (!st.clip) return;
    // A copy of the pointer, so the clip outlives a setter that makes the controller go away.
    AnimationClipRef clip = st.clip;
    // A clip whose curves were edited since the state was entered is bound anew.
    if (bindings_[size_t(state_)].curves != clip->curves.size()) Resolve(*clip, bindings_[size_t(state_)], BodiesUnder());
    const float t = ClipTime();
    // A one-shot clip held at its end shows the same pose at every step.
    const bool bonesStill = bonesApplied_ && bonesTime_ == t && !st.loop;
    const bool bonesNow = world().drawsEveryFrame && !bonesStill;
    if (!world().drawsEveryFrame && !bonesStill) posePending_ = true;
    const StateBinding& bound = bindings_[size_t(state_)];
    // With only bones bound and none to write now, the tracks need not be walked.
    if (!bonesNow && bound.bonesOnly) return;
    uint32_t gen = generation_;
    const auto& tracks = bound.tracks;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const Track& tr = tracks[i];
        if (tr.other < 0) {
            // Bones are skipped here when they are pending or already show this pose.
            if (!tr.bone || bonesNow) ApplyTrack(*clip, tr, t);
            continue;
        }
        GameObject* o = tr.target.get();
        if (!o) continue;
        const AnimationCurve& c = clip->curves[size_t(tr.other)];
        const float v = c.Evaluate(t);
        if (c.property == AnimProperty::Active) {
            // SetActive is called only when the flag really flips, not at every step.
            if (o->activeSelf() != (v >= 0.5f)) o->SetActive(v >= 0.5f);
        } else if (c.setter) {
            c.setter(*o, v);
        }
        // Activation hooks may have switched or stopped this animator.
        if (gen != generation_ || !running_) return;
    }
    // Reached only when the loop ran to its end; after an interruption the new state keeps the
    // cleared flag that EnterState gave it.
    if (bonesNow) {
        bonesApplied_ = true;
        bonesTime_ = t;
    }
}

// Fires the events after `from` up to and including `to`, so one that falls on the border between
// two steps fires once. With a 1 s loop and an event at 0.25 s, a step from 0.75 to 1.5 covers
// rounds 0 and 1: 0.25 is already past, 1.25 fires. A long step fires an event once per round
// passed, and a clock running backwards fires none.
void Animator::FireEvents(double from, double to, bool includeFrom) {
    const AnimatorState& st = controller_->states()[size_t(state_)];
    if (!st.clip || st.clip->events.empty()) return;
    AnimationClipRef clip = st.clip;  // handlers may drop the controller
    uint32_t gen = generation_;
    double len = clip->length;
    bool loop = st.loop && len > 0;
    // A one-shot clip has the single round 0, so its event times are used as they are.
    long first = loop ? long(std::floor(from / len)) : 0;
    long last = loop ? long(std::floor(to / len)) : 0;
    GameObject& self = gameObject();
    for (long cycle = first; cycle <= last; ++cycle) {
        double base = double(cycle) * len;
        for (const AnimationEvent& e : clip->events) {
            double t = base + double(e.time);
            bool inRange = (includeFrom ? t >= from : t > from) && t <= to;
            if (!inRange) continue;
            self.SendMessage(e.function, e.argument);
            // A handler that switches state, or stops this animator, ends the old run.
            if (gen != generation_ || !running_) return;
        }
    }
}

}  // namespace qv
