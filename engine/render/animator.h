#pragma once
// Animators: a state machine (AnimatorController, a shared asset) playing clips on the
// objects under the animator's object.
//
// Each Phase::Animation step, with dt = frame time x animator speed x state speed:
//   1 transitions are checked in order: any-state ones first, then those of the current
//     state; the first whose conditions all hold (and, with hasExitTime, whose state has
//     reached exitTime as a fraction of its clip) switches at once to its target state
//     at time 0 and consumes the triggers it tested;
//   2 the state's clock advances by dt; every event whose time is passed fires exactly
//     once (the range is (previous, now], starting at 0 inclusive for a fresh state; a
//     non-looping clip stops at its length and fires the events there; a looping clip
//     fires its events on every cycle, several cycles in one step if dt is that large);
//   3 the curves are applied at the new time.
// Transitions switch instantly (the duration field is kept for content but not
// blended). Triggers stay set until a transition consumes them or ResetTrigger.
//
// Deactivation: when the animator stops being active and enabled its parameters go back
// to the controller's defaults; when it becomes active again it restarts the default
// state at time 0. Parameters set while inactive are kept for that restart.
//
// Cost: a state's clip is bound when the state is entered: its curves are gathered per
// target object (the paths resolved once and kept until the world's hierarchy changes),
// so a step evaluates each target's curves once and composes its rotation once. The
// bones of skinned bodies under the animator are a pose that only drawing reads: in a
// world that does not draw every frame (headless runs) their curves are applied only
// when something draws (RenderWorld::PrepareDraw), when the state changes and when the
// animator stops on an object that stays active, never in between; a one-shot clip
// that has reached its end applies its bones' pose once and then nothing, and its
// steps cost a test of two flags (the crowd lying on the pitch after its falls). An
// object going inactive keeps its bones as they are (it is not drawn) and shows its
// state's pose again once a step has run. Every other curve (activations, custom
// properties, transforms of anything else, such as UI scales that hit tests read) is
// applied at every step, as the game observes it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/phase_list.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/animation.h"

namespace qv {

class SkinnedMeshRenderer;

enum class AnimatorParamType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParamType type = AnimatorParamType::Int;
    float defaultValue = 0;  // ints, bools (0/1) and floats
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.f;  // fraction of the source state's clip
    float duration = 0.f;  // not blended: transitions are instant
    bool canTransitionToSelf = false;  // any-state transitions only

    // Builders (the parameter must already exist on the controller; names that do not
    // are a programmer error, logged, and the condition never holds).
    AnimatorTransition& When(std::string_view param, ConditionMode mode, float threshold = 0);
    AnimatorTransition& WhenTrigger(std::string_view param) { return When(param, ConditionMode::If); }
    AnimatorTransition& WhenInt(std::string_view param, int v) {
        return When(param, ConditionMode::Equals, float(v));
    }
    AnimatorTransition& WhenBool(std::string_view param, bool v) {
        return When(param, v ? ConditionMode::If : ConditionMode::IfNot);
    }
    AnimatorTransition& ExitTime(float fraction) {
        hasExitTime = true;
        exitTime = fraction;
        return *this;
    }

private:
    friend class AnimatorController;
    const class AnimatorController* owner_ = nullptr;
};

struct AnimatorState {
    std::string name;
    AnimationClipRef clip;  // may be null: an empty state of length 0
    float speed = 1.f;
    bool loop = false;      // from the clip when added
};

class AnimatorController {
public:
    explicit AnimatorController(std::string controllerName = "Controller") : name(std::move(controllerName)) {}
    std::string name;

    int AddParameter(std::string name, AnimatorParamType type, float defaultValue = 0);
    // Adds a state; the first one added is the default state.
    int AddState(std::string name, AnimationClipRef clip, float speed = 1.f);
    // Transitions live in a stable list: the reference is valid until the next AddTransition.
    AnimatorTransition& AddTransition(int from, int to);
    AnimatorTransition& AddAnyStateTransition(int to) {
        return AddTransition(AnimatorTransition::kAnyState, to);
    }
    void SetDefaultState(int s) { defaultState_ = s; }

    int FindParameter(std::string_view name) const;  // -1 if none
    int FindState(std::string_view name) const;
    int defaultState() const { return defaultState_; }
    const std::vector<AnimatorParameter>& parameters() const { return params_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    std::vector<AnimatorState>& states() { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }

private:
    std::vector<AnimatorParameter> params_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    int defaultState_ = 0;
};
using AnimatorControllerRef = std::shared_ptr<AnimatorController>;

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(AnimatorControllerRef c) { SetController(std::move(c)); }

    void SetController(AnimatorControllerRef c);
    const AnimatorControllerRef& controller() const { return controller_; }
    float speed = 1.f;

    // ---- parameters (unknown names, or a name of another type, log once and do nothing)
    void SetInteger(std::string_view name, int v);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool v);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;  // still set (not yet consumed)

    // ---- state
    // Switches to a state by name now, at the given fraction of its clip.
    void Play(std::string_view state, float normalizedTime = 0.f);
    int currentState() const { return state_; }
    const std::string& currentStateName() const;
    bool IsInState(std::string_view name) const { return currentStateName() == name; }
    float stateTime() const { return float(time_); }  // seconds into the state
    // Fraction of the current clip played; goes past 1 for looping clips.
    float normalizedTime() const;

    // Advances by `dt` seconds of game time (speeds not yet applied); called by
    // RenderWorld in Phase::Animation.
    void Step(float dt);

    // Applies the bones' pose of the last step if it was left for drawing (see the banner).
    void ApplyPendingPose();

    void OnEnable() override;
    void OnDisable() override;

private:
    PhaseSlot phaseSlot_;  // this component's entry in its module's list
    // One target object of the bound clip: its transform curves (-1: none; where a clip
    // has several curves of one property, the last one counts), or one activation or
    // custom curve. In the clip's order of first appearance.
    struct Track {
        Ref<GameObject> target;
        int curve[9];        // position x y z, rotation x y z, scale x y z
        int other = -1;      // an activation or custom curve (then curve[] is unused)
        bool bone = false;   // a bone of a skinned body: drawing alone reads it
        bool partialRotation = false;  // rotated on some axes only
        Vec3 restEuler{};    // Euler angles at entry: the axes a clip leaves alone keep these
    };
    struct StateBinding {
        uint64_t tree = 0;       // the animator object's treeVersion() when resolved; 0: never
        size_t curves = 0;       // the clip's curve count when resolved
        bool bonesOnly = false;  // every track is a bone's
        std::vector<Track> tracks;
    };
    int ParamIndex(std::string_view name, AnimatorParamType type) const;
    void EnterState(int s, float normalizedTime);
    bool CheckTransitions();
    bool ConditionsHold(const AnimatorTransition& t) const;
    void FireEvents(double from, double to, bool includeFrom);
    void Apply();
    void ApplyTrack(const AnimationClip& clip, const Track& tr, float t);
    void ApplyBones(const AnimationClip& clip, float t);
    float ClipTime() const;
    void Bind(int s);
    // Binds a clip's curves to the objects under the animator; `bodies` are the skinned
    // bodies under it (BodiesUnder), whose bones are told apart.
    void Resolve(const AnimationClip& clip, StateBinding& b, const std::vector<SkinnedMeshRenderer*>& bodies);
    const std::vector<SkinnedMeshRenderer*>& BodiesUnder() const;
    void ResetParameters();

    AnimatorControllerRef controller_;
    std::vector<float> values_;
    int state_ = -1;
    double time_ = 0;
    bool running_ = false;    // between OnEnable and OnDisable
    bool fresh_ = true;       // state entered and not yet stepped: events at 0 are due
    uint32_t generation_ = 0;  // bumped by every state change (event handlers may switch)
    std::vector<StateBinding> bindings_;  // per state of the controller, resolved on entry
    bool quiet_ = false;        // no transition can fire until a parameter or the state changes
    bool held_ = false;         // at the end of a one-shot clip: steps change nothing (Step)
    bool posePending_ = false;  // the bones' pose of the last step is not applied yet
    bool bonesApplied_ = false;  // the bones show the pose at bonesTime_ of this state
    float bonesTime_ = 0;
};

}  // namespace qv
