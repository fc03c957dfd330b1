#pragma once
// Tweens: values, scales and local positions that glide to a target over game time.
//
//   Tween::Scale(celebration, Vec3::One(), 0.3f);                 // OutQuad by default
//   Tween::LocalMoveY(label, 10, 0.3f).OnComplete([label] {
//       Tween::LocalMoveY(label, 0, 0.2f);
//   });
//   TweenSequence shake = Tween::Sequence(coinRoot);
//   shake.Append(Tween::LocalMoveX(coinRoot, -9, 0.1f))
//        .Append(Tween::LocalMoveX(coinRoot, 9, 0.1f))
//        .Append(Tween::LocalMoveX(coinRoot, 0, 0.1f));
//   ...
//   if (shake.IsPlaying()) shake.Kill();    // stays where it stands, no callback
//
// What the library promises:
// - Tweens advance in the tween phase (phase 6) of every frame by that frame's time.
//   A tween started during a frame, before the tween phase, first advances in that same
//   frame; one started inside the tween phase (a completion callback chaining the next
//   move) first advances in the next frame, so the value it ended on is seen for a frame.
// - A tween takes its start value when it first advances (for a step of a sequence: when
//   its step begins), except Value(owner, from, to, ...) whose start is given.
// - On the frame it ends a tween writes exactly its target value, then calls its
//   completion callback once. A step that comes within 10 microseconds of its end counts
//   as ended, so three 0.1 s frames finish a 0.3 s tween.
// - Kill stops a tween where it stands: no further write, no callback. A step's handle
//   answers IsPlaying and Kill for its whole sequence; its OnComplete and SetEase are
//   the step's own (a step's callback runs when that step ends).
// - A tween ends silently when its owner object is destroyed (for transform tweens: the
//   object moved; for a step: the sequence ends), and every tween ends silently at a
//   scene load (WorldModule hook). An inactive owner does not pause its tweens.
// - Handles are small values, safe to keep after the tween ended or the world went away:
//   a stale handle reads as not playing and Kill on it does nothing.
// - Tweens live in a pooled table; the per-frame step allocates nothing. Starting a tween
//   may allocate (its callbacks are std::function).
// Main thread only, like everything else in the world.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace qv {

// Easing curves: map the linear progress t in [0, 1] to the eased progress.
// Every curve gives 0 at 0 and 1 at 1; OutBack and InBack overshoot in between.
enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
};
float EaseValue(Ease e, float t);

class TweenModule;
class TweenSequence;
namespace Tween {
TweenSequence Sequence(GameObject* owner);
}

// A handle to one tween (or to one step of a sequence, which speaks for its sequence).
// Copyable; default-constructed handles are stale.
class TweenHandle {
public:
    TweenHandle() = default;

    // True from the start until the tween completes, is killed or ends with its owner.
    bool IsPlaying() const;
    // Stops the tween where it stands, without its completion callback.
    void Kill();
    // Called once when the tween reaches its target; replaces an earlier callback.
    TweenHandle& OnComplete(std::function<void()> fn);
    // The curve of a single tween (default OutQuad).
    TweenHandle& SetEase(Ease e);

private:
    friend class TweenModule;
    friend class TweenSequence;
    TweenHandle(TweenModule* m, uint32_t slot, uint32_t gen);
    TweenModule* module() const { return module_.get(); }
    Ref<TweenModule> module_;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

// Steps that run one after another; each step keeps its own ease, the sequence's own
// progress is linear. Steps are appended before the sequence ends (usually right after
// it is made, in the same call); a step must be fresh: not yet advanced and in no other
// sequence. Mistakes are logged and the step ignored.
class TweenSequence {
public:
    TweenSequence() = default;

    TweenSequence& Append(TweenHandle step);
    TweenSequence& Append(const TweenSequence& nested);
    // A pause of `seconds` game time.
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& OnComplete(std::function<void()> fn) {
        handle_.OnComplete(std::move(fn));
        return *this;
    }
    bool IsPlaying() const { return handle_.IsPlaying(); }
    void Kill() { handle_.Kill(); }
    const TweenHandle& handle() const { return handle_; }

private:
    friend TweenSequence Tween::Sequence(GameObject* owner);
    explicit TweenSequence(TweenHandle h) : handle_(std::move(h)) {}
    TweenHandle handle_;
};

// Starting tweens. `owner` ties the tween's life to an object (may be null: then only
// completion, Kill or a scene load end it); durations are seconds of game time. The
// transform tweens need a live object, which is also their owner, and write its local
// values. They go to the tween module of the owner's world (else the current world's).
namespace Tween {
TweenHandle Value(GameObject* owner, float from, float to, float duration,
                  std::function<void(float)> setter);
// Reads the start value with `getter` when the tween starts.
TweenHandle Value(GameObject* owner, std::function<float()> getter, float to, float duration,
                  std::function<void(float)> setter);
TweenHandle ColorValue(GameObject* owner, std::function<Color()> getter, Color to,
                       float duration, std::function<void(Color)> setter);
TweenHandle Scale(GameObject* obj, Vec3 to, float duration);
TweenHandle LocalMove(GameObject* obj, Vec3 to, float duration);
TweenHandle LocalMoveX(GameObject* obj, float to, float duration);
TweenHandle LocalMoveY(GameObject* obj, float to, float duration);
TweenHandle LocalMoveZ(GameObject* obj, float to, float duration);
TweenSequence Sequence(GameObject* owner);
}  // namespace Tween

// The pool of tweens of one world; made on first use by World::Module<TweenModule>().
class TweenModule final : public WorldModule, public Live {
public:
    explicit TweenModule(World& w) : world_(w) {}

    void RunPhase(Phase p) override;
    void OnSceneUnloaded() override { KillAll(); }

    // Advances every running tween by dt seconds (what the tween phase does).
    void Advance(double dt);
    // Ends every tween silently.
    void KillAll();
    // Tweens started and not yet ended, steps of sequences included.
    int liveCount() const { return liveCount_; }

    // ---- used by the Tween functions and the handles
    enum class Kind : uint8_t { Float, Color, LocalPosition, LocalScale, Interval, Sequence };
    struct Spec {
        Kind kind = Kind::Float;
        GameObject* owner = nullptr;
        float duration = 0;
        int axisMask = 7;              // LocalPosition: which axes move (bit 0 = x)
        bool hasFrom = false;          // Float: `from` given instead of read at start
        float from[4] = {};
        float to[4] = {};
        std::function<float()> getFloat;
        std::function<void(float)> setFloat;
        std::function<Color()> getColor;
        std::function<void(Color)> setColor;
    };
    TweenHandle Start(Spec spec);
    bool IsPlaying(uint32_t slot, uint32_t gen) const;
    void Kill(uint32_t slot, uint32_t gen);
    void SetOnComplete(uint32_t slot, uint32_t gen, std::function<void()> fn);
    void SetEase(uint32_t slot, uint32_t gen, Ease e);
    void AppendStep(uint32_t seqSlot, uint32_t seqGen, const TweenHandle& step);

private:
    static constexpr uint32_t kNone = 0xffffffffu;
    enum class Result : uint8_t { Running, Done, Killed };
    struct Slot {
        uint32_t gen = 1;
        bool inUse = false;
        bool started = false;
        bool finished = false;
        bool killed = false;
        Ease ease = Ease::OutQuad;
        Kind kind = Kind::Float;
        uint8_t axisMask = 7;
        bool hasFrom = false;
        uint32_t parent = kNone;   // the sequence this is a step of
        uint32_t current = 0;      // Sequence: index of the running step
        double elapsed = 0;
        float duration = 0;
        float from[4] = {};
        float to[4] = {};
        Ref<GameObject> owner;
        bool hadOwner = false;
        std::function<float()> getFloat;
        std::function<void(float)> setFloat;
        std::function<Color()> getColor;
        std::function<void(Color)> setColor;
        std::function<void()> onComplete;
        std::vector<uint32_t> steps;  // Sequence
    };

    Slot* Find(uint32_t slot, uint32_t gen);
    const Slot* Find(uint32_t slot, uint32_t gen) const;
    uint32_t RootOf(uint32_t slot) const;
    Result Step(uint32_t slot, double dt, double& leftover);
    bool ReadStart(Slot& s);
    void Apply(Slot& s, float eased);
    void Free(uint32_t slot);

    World& world_;
    // A deque so that a slot stays put while its own callback starts new tweens.
    std::deque<Slot> slots_;
    std::vector<uint32_t> free_;
    struct Entry {
        uint32_t slot, gen;  // a killed tween's slot may be reused before the sweep
    };
    std::vector<Entry> active_;  // top-level tweens in start order
    int liveCount_ = 0;
    bool advancing_ = false;
};

}  // namespace qv
