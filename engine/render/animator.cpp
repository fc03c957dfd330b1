#include "engine/render/animator.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_world.h"

namespace qv {

// ---- controller ----------------------------------------------------------------------

AnimatorTransition& AnimatorTransition::When(std::string_view param, ConditionMode mode, float threshold) {
    int p = owner_ ? owner_->FindParameter(param) : -1;
    if (p < 0) Log::Write("animator: transition condition on unknown parameter '" + std::string(param) + "'");
    conditions.push_back({p, mode, threshold});
    return *this;
}

int AnimatorController::AddParameter(std::string n, AnimatorParamType type, float defaultValue) {
    params_.push_back({std::move(n), type, type == AnimatorParamType::Trigger ? 0.f : defaultValue});
    return int(params_.size() - 1);
}

int AnimatorController::AddState(std::string n, AnimationClipRef clip, float speed) {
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
    controller_ = std::move(c);
    ResetParameters();
    state_ = -1;
    bindings_.clear();
    if (controller_ && running_ && !controller_->states().empty())
        EnterState(controller_->defaultState(), 0.f);
}

void Animator::ResetParameters() {
    values_.clear();
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters()) values_.push_back(p.defaultValue);
}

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
    if (i >= 0) values_[size_t(i)] = float(v);
}
int Animator::GetInteger(std::string_view n) const {
    int i = ParamIndex(n, AnimatorParamType::Int);
    return i >= 0 ? int(values_[size_t(i)]) : 0;
}
void Animator::SetFloat(std::string_view n, float v) {
    int i = ParamIndex(n, AnimatorParamType::Float);
    if (i >= 0) values_[size_t(i)] = v;
}
float Animator::GetFloat(std::string_view n) const {
    int i = ParamIndex(n, AnimatorParamType::Float);
    return i >= 0 ? values_[size_t(i)] : 0.f;
}
void Animator::SetBool(std::string_view n, bool v) {
    int i = ParamIndex(n, AnimatorParamType::Bool);
    if (i >= 0) values_[size_t(i)] = v ? 1.f : 0.f;
}
bool Animator::GetBool(std::string_view n) const {
    int i = ParamIndex(n, AnimatorParamType::Bool);
    return i >= 0 && values_[size_t(i)] != 0;
}
void Animator::SetTrigger(std::string_view n) {
    int i = ParamIndex(n, AnimatorParamType::Trigger);
    if (i >= 0) values_[size_t(i)] = 1.f;
}
void Animator::ResetTrigger(std::string_view n) {
    int i = ParamIndex(n, AnimatorParamType::Trigger);
    if (i >= 0) values_[size_t(i)] = 0.f;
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
    return len > 0 ? float(time_ / len) : 1.f;
}

void Animator::Play(std::string_view name, float normalized) {
    int s = controller_ ? controller_->FindState(name) : -1;
    if (s < 0) {
        Log::Write("animator on '" + gameObject().name() + "': no state '" + std::string(name) + "'");
        return;
    }
    EnterState(s, normalized);
}

void Animator::EnterState(int s, float normalized) {
    state_ = s;
    const AnimatorState& st = controller_->states()[size_t(s)];
    time_ = double(ClipLength(st)) * double(normalized);
    fresh_ = true;
    ++generation_;
    Bind(s);
}

void Animator::Bind(int s) {
    const AnimatorState& st = controller_->states()[size_t(s)];
    size_t n = st.clip ? st.clip->curves.size() : 0;
    bindings_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const AnimationCurve& c = st.clip->curves[i];
        GameObject* target = c.path.empty() ? &gameObject() : gameObject().Find(c.path);
        bindings_[i].target = target;
        bindings_[i].restEuler = target ? target->localRotation.EulerAngles() : Vec3{};
    }
}

void Animator::OnEnable() {
    running_ = true;
    RenderWorld::Of(world()).animators.Add(this);
    if (values_.empty()) ResetParameters();
    if (controller_ && !controller_->states().empty()) EnterState(controller_->defaultState(), 0.f);
}

void Animator::OnDisable() {
    running_ = false;
    RenderWorld::Of(world()).animators.Remove(this);
    ResetParameters();
}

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
    const auto& ts = controller_->transitions();
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : ts) {
            bool any = t.from == AnimatorTransition::kAnyState;
            if (pass == 0 ? !any : t.from != state_) continue;
            if (any && t.to == state_ && !t.canTransitionToSelf) continue;
            if (t.to < 0 || size_t(t.to) >= controller_->states().size()) continue;
            if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
            if (!ConditionsHold(t)) continue;
            const auto& params = controller_->parameters();
            for (const AnimatorCondition& c : t.conditions)
                if (params[size_t(c.parameter)].type == AnimatorParamType::Trigger)
                    values_[size_t(c.parameter)] = 0.f;
            EnterState(t.to, 0.f);
            return true;
        }
    }
    return false;
}

void Animator::Step(float dt) {
    if (!controller_ || state_ < 0) return;
    // Event handlers may replace the controller: keep this one alive for the step.
    AnimatorControllerRef keep = controller_;
    CheckTransitions();
    const AnimatorState& st = keep->states()[size_t(state_)];
    double len = ClipLength(st);
    bool loop = st.loop && len > 0;
    // A frame time, speed or start that is not finite moves nothing (or back to the start).
    double prev = std::isfinite(time_) ? time_ : 0;
    double next = prev + double(dt) * double(speed) * double(st.speed);
    if (!std::isfinite(next)) next = prev;
    if (next < 0) next = 0;
    if (!loop && next > len) next = len;
    time_ = next;
    bool includeFrom = fresh_;
    fresh_ = false;
    uint32_t gen = generation_;
    Apply();
    if (gen != generation_ || !running_) return;
    FireEvents(prev, next, includeFrom);
}

void Animator::Apply() {
    const AnimatorState& st = controller_->states()[size_t(state_)];
    if (!st.clip) return;
    AnimationClipRef clip = st.clip;
    float len = clip->length;
    float t = float(time_);
    if (st.loop && len > 0) t = float(std::fmod(time_, double(len)));
    size_t n = std::min(bindings_.size(), clip->curves.size());
    uint32_t gen = generation_;
    for (size_t i = 0; i < n; ++i) {
        const AnimationCurve& c = clip->curves[i];
        GameObject* o = bindings_[i].target.get();
        if (!o) continue;
        float v = c.Evaluate(t);
        switch (c.property) {
            case AnimProperty::PositionX: o->localPosition.x = v; break;
            case AnimProperty::PositionY: o->localPosition.y = v; break;
            case AnimProperty::PositionZ: o->localPosition.z = v; break;
            case AnimProperty::ScaleX: o->localScale.x = v; break;
            case AnimProperty::ScaleY: o->localScale.y = v; break;
            case AnimProperty::ScaleZ: o->localScale.z = v; break;
            case AnimProperty::RotationX:
            case AnimProperty::RotationY:
            case AnimProperty::RotationZ: {
                // The first rotation curve of a target composes all of its rotation
                // curves; axes without a curve keep the angles from when it was bound.
                bool leader = true;
                for (size_t j = 0; j < i && leader; ++j)
                    if (bindings_[j].target == o && clip->curves[j].property >= AnimProperty::RotationX &&
                        clip->curves[j].property <= AnimProperty::RotationZ)
                        leader = false;
                if (!leader) break;
                Vec3 e = bindings_[i].restEuler;
                for (size_t j = i; j < n; ++j) {
                    const AnimationCurve& cj = clip->curves[j];
                    if (bindings_[j].target != o) continue;
                    float vj = j == i ? v : cj.Evaluate(t);
                    if (cj.property == AnimProperty::RotationX) e.x = vj;
                    if (cj.property == AnimProperty::RotationY) e.y = vj;
                    if (cj.property == AnimProperty::RotationZ) e.z = vj;
                }
                o->localRotation = Quat::Euler(e);
                break;
            }
            case AnimProperty::Active:
                if (o->activeSelf() != (v >= 0.5f)) o->SetActive(v >= 0.5f);
                break;
            case AnimProperty::Custom:
                if (c.setter) c.setter(*o, v);
                break;
        }
        // Activation hooks may have switched or stopped this animator.
        if (gen != generation_ || !running_) return;
    }
}

void Animator::FireEvents(double from, double to, bool includeFrom) {
    const AnimatorState& st = controller_->states()[size_t(state_)];
    if (!st.clip || st.clip->events.empty()) return;
    AnimationClipRef clip = st.clip;  // handlers may drop the controller
    uint32_t gen = generation_;
    double len = clip->length;
    bool loop = st.loop && len > 0;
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
