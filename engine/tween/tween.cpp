/*
 * Runs tweens from a pool of reusable slots addressed by index and generation. The Tween functions
 * fill a Spec, Start copies it into a slot and lists it in active_, and handles pass later calls
 * to the module, which refuses a generation that no longer matches. In the tween phase Advance
 * steps the top-level entries, Step recurses into sequences, and a sweep then frees what ended.
 * While advancing_ is set, kills are only marked, so a slot stays valid until the sweep.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"

namespace qv {

namespace {
// A tween this close to its end (seconds) counts as ended: frame times summed in floating
// point land a hair short of durations such as 0.3.
constexpr double kEndSlack = 1e-5;
}  // namespace

// ---- handles -----------------------------------------------------------------------------

TweenHandle::TweenHandle(TweenModule* m, uint32_t slot, uint32_t gen)
    : module_(m), slot_(slot), gen_(gen) {}

bool TweenHandle::IsPlaying() const {
    TweenModule* m = module();
    return m && m->IsPlaying(slot_, gen_);
}

void TweenHandle::Kill() {
    if (TweenModule* m = module()) m->Kill(slot_, gen_);
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (TweenModule* m = module()) m->SetOnComplete(slot_, gen_, std::move(fn));
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease e) {
    if (TweenModule* m = module()) m->SetEase(slot_, gen_, e);
    return *this;
}

TweenSequence& TweenSequence::Append(TweenHandle step) {
    if (TweenModule* m = handle_.module())
        m->AppendStep(handle_.slot_, handle_.gen_, step);
    else
        Log::Write("tween: append to a sequence that has ended; step ignored");
    return *this;
}

TweenSequence& TweenSequence::Append(const TweenSequence& nested) { return Append(nested.handle_); }

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    TweenModule* m = handle_.module();
    if (!m) return Append(TweenHandle{});
    TweenModule::Spec spec;
    spec.kind = TweenModule::Kind::Interval;
    spec.duration = seconds;
    return Append(m->Start(std::move(spec)));
}

// ---- starting tweens -----------------------------------------------------------------------

namespace Tween {
namespace {
TweenModule& ModuleFor(GameObject* owner) {
    World& w = owner ? owner->world() : World::Current();
    return w.Module<TweenModule>();
}

TweenHandle StartOn(TweenModule::Spec spec) {
    TweenModule& m = ModuleFor(spec.owner);
    return m.Start(std::move(spec));
}

// Mask bits 1, 2 and 4 select x, y and z. Unselected components of `to` are ignored, so LocalMoveX
// can pass zeros for y and z without moving them.
TweenHandle Move(GameObject* obj, Vec3 to, float duration, int mask) {
    assert(obj && "a transform tween needs an object");
    TweenModule::Spec s;
    s.kind = TweenModule::Kind::LocalPosition;
    s.owner = obj;
    s.duration = duration;
    s.axisMask = mask;
    s.to[0] = to.x;
    s.to[1] = to.y;
    s.to[2] = to.z;
    return StartOn(std::move(s));
}
}  // namespace

TweenHandle Value(GameObject* owner, float from, float to, float duration,
                  std::function<void(float)> setter) {
    TweenModule::Spec s;
    s.owner = owner;
    s.duration = duration;
    s.hasFrom = true;
    s.from[0] = from;
    s.to[0] = to;
    s.setFloat = std::move(setter);
    return StartOn(std::move(s));
}

TweenHandle Value(GameObject* owner, std::function<float()> getter, float to, float duration,
                  std::function<void(float)> setter) {
    TweenModule::Spec s;
    s.owner = owner;
    s.duration = duration;
    s.to[0] = to;
    s.getFloat = std::move(getter);
    s.setFloat = std::move(setter);
    return StartOn(std::move(s));
}

TweenHandle ColorValue(GameObject* owner, std::function<Color()> getter, Color to,
                       float duration, std::function<void(Color)> setter) {
    TweenModule::Spec s;
    s.kind = TweenModule::Kind::Color;
    s.owner = owner;
    s.duration = duration;
    s.to[0] = to.r;
    s.to[1] = to.g;
    s.to[2] = to.b;
    s.to[3] = to.a;
    s.getColor = std::move(getter);
    s.setColor = std::move(setter);
    return StartOn(std::move(s));
}

TweenHandle Scale(GameObject* obj, Vec3 to, float duration) {
    assert(obj && "a transform tween needs an object");
    TweenModule::Spec s;
    s.kind = TweenModule::Kind::LocalScale;
    s.owner = obj;
    s.duration = duration;
    s.to[0] = to.x;
    s.to[1] = to.y;
    s.to[2] = to.z;
    return StartOn(std::move(s));
}

TweenHandle LocalMove(GameObject* obj, Vec3 to, float duration) { return Move(obj, to, duration, 7); }
TweenHandle LocalMoveX(GameObject* obj, float to, float duration) {
    return Move(obj, {to, 0, 0}, duration, 1);
}
TweenHandle LocalMoveY(GameObject* obj, float to, float duration) {
    return Move(obj, {0, to, 0}, duration, 2);
}
TweenHandle LocalMoveZ(GameObject* obj, float to, float duration) {
    return Move(obj, {0, 0, to}, duration, 4);
}

TweenSequence Sequence(GameObject* owner) {
    TweenModule::Spec s;
    s.kind = TweenModule::Kind::Sequence;
    s.owner = owner;
    return TweenSequence(StartOn(std::move(s)));
}
}  // namespace Tween

// ---- the pool ----------------------------------------------------------------------------

TweenHandle TweenModule::Start(Spec spec) {
    uint32_t id;
    // A freed slot is reused before the table grows. Free has raised its gen, so handles from the
    // earlier use do not match the new tween.
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    // A reused slot still holds its last tween's values, so whatever Free does not clear has to be
    // reset here; a new Slot field needs a line in one of the two.
    Slot& s = slots_[id];
    s.inUse = true;
    s.started = s.finished = s.killed = false;
    s.ease = Ease::OutQuad;
    s.kind = spec.kind;
    s.axisMask = uint8_t(spec.axisMask);
    s.hasFrom = spec.hasFrom;
    s.parent = kNone;
    s.current = 0;
    s.elapsed = 0;
    s.duration = std::max(0.f, spec.duration);
    std::copy(std::begin(spec.from), std::end(spec.from), s.from);
    std::copy(std::begin(spec.to), std::end(spec.to), s.to);
    s.owner = spec.owner;
    // Kept apart from the reference: when owner is empty, hadOwner tells a destroyed object (end
    // the tween) from a tween that never had one (keep running).
    s.hadOwner = spec.owner != nullptr;
    s.getFloat = std::move(spec.getFloat);
    s.setFloat = std::move(spec.setFloat);
    s.getColor = std::move(spec.getColor);
    s.setColor = std::move(spec.setColor);
    s.steps.clear();
    // Future sequence steps are listed too, since nothing tells them apart yet; once AppendStep
    // sets parent, Advance skips them and the sweep drops the entry.
    active_.push_back({id, s.gen});
    ++liveCount_;
    return TweenHandle(this, id, s.gen);
}

TweenModule::Slot* TweenModule::Find(uint32_t slot, uint32_t gen) {
    if (slot >= slots_.size()) return nullptr;
    Slot& s = slots_[slot];
    return (s.inUse && s.gen == gen) ? &s : nullptr;
}

const TweenModule::Slot* TweenModule::Find(uint32_t slot, uint32_t gen) const {
    return const_cast<TweenModule*>(this)->Find(slot, gen);
}

uint32_t TweenModule::RootOf(uint32_t slot) const {
    while (slots_[slot].parent != kNone) slot = slots_[slot].parent;
    return slot;
}

// Only the root's state counts, so a step that has already finished still reads as playing while
// its sequence runs.
bool TweenModule::IsPlaying(uint32_t slot, uint32_t gen) const {
    if (!Find(slot, gen)) return false;
    const Slot& root = slots_[RootOf(slot)];
    return !root.killed && !root.finished && (!root.hadOwner || root.owner);
}

// Outside the tween phase the root and its steps are freed at once. The entry left in active_ no
// longer matches by generation, so the next sweep drops it.
void TweenModule::Kill(uint32_t slot, uint32_t gen) {
    if (!Find(slot, gen)) return;
    uint32_t root = RootOf(slot);
    Slot& r = slots_[root];
    if (r.finished || r.killed) return;
    r.killed = true;
    // Inside the tween phase the sweep frees it; freeing now could pull a slot out from
    // under the step that is running.
    if (!advancing_) Free(root);
}

// Steps are passed over because freeing their sequence frees them. During the tween phase roots
// are only marked, and a tween that a callback starts after this call is not marked and lives on.
void TweenModule::KillAll() {
    for (Entry e : active_) {
        Slot* s = Find(e.slot, e.gen);
        if (!s || s->parent != kNone) continue;
        s->killed = true;
        if (!advancing_) Free(e.slot);
    }
    if (!advancing_) active_.clear();
}

void TweenModule::SetOnComplete(uint32_t slot, uint32_t gen, std::function<void()> fn) {
    if (Slot* s = Find(slot, gen); s && !s->finished) s->onComplete = std::move(fn);
}

// Takes effect at the next write, even midway. Elapsed time is kept and only the curve changes, so
// the value can jump: at half time Linear gives 0.5 and OutQuad 0.75.
void TweenModule::SetEase(uint32_t slot, uint32_t gen, Ease e) {
    if (Slot* s = Find(slot, gen)) {
        if (s->kind == Kind::Sequence)
            Log::Write("tween: a sequence runs linearly; ease ignored");
        else
            s->ease = e;
    }
}

void TweenModule::AppendStep(uint32_t seqSlot, uint32_t seqGen, const TweenHandle& step) {
    Slot* seq = Find(seqSlot, seqGen);
    if (!seq || seq->kind != Kind::Sequence || seq->finished || seq->killed) {
        Log::Write("tween: append to a sequence that has ended; step ignored");
        return;
    }
    Slot* st = step.module() == this ? Find(step.slot_, step.gen_) : nullptr;
    if (!st || st->started || st->finished || st->killed || st->parent != kNone) {
        Log::Write("tween: a sequence step must be a fresh tween of the same world; step ignored");
        return;
    }
    // Walks from the sequence up through its parents. With B already a step of A, appending A to B
    // visits B, then A, and refuses; a cycle would keep RootOf from ending.
    for (uint32_t a = seqSlot;; a = slots_[a].parent) {
        if (a == step.slot_) {
            Log::Write("tween: a sequence cannot contain itself; step ignored");
            return;
        }
        if (slots_[a].parent == kNone) break;
    }
    st->parent = seqSlot;
    seq->steps.push_back(step.slot_);
}

// Frees the slot and, by recursion, its steps, so callers pass a root. Raising gen makes existing
// handles stale, and clearing the functions releases what they captured. A slot already free
// returns early, which keeps liveCount_ and free_ right.
void TweenModule::Free(uint32_t id) {
    Slot& s = slots_[id];
    if (!s.inUse) return;
    for (uint32_t step : s.steps) Free(step);
    s.steps.clear();  // keeps its capacity for the next sequence in this slot
    s.inUse = false;
    ++s.gen;
    s.owner.reset();
    s.getFloat = nullptr;
    s.setFloat = nullptr;
    s.getColor = nullptr;
    s.setColor = nullptr;
    s.onComplete = nullptr;
    free_.push_back(id);
    --liveCount_;
}

// ---- advancing ---------------------------------------------------------------------------

void TweenModule::RunPhase(Phase p) {
    if (p == Phase::Tweens) Advance(world_.time().delta);
}

void TweenModule::Advance(double dt) {
    advancing_ = true;
    // Tweens started by callbacks during this pass are appended to active_ and wait for
    // the next frame.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        // Copied, and reached by index, because a callback that starts a tween can reallocate
        // active_.
        const Entry e = active_[i];
        Slot* s = Find(e.slot, e.gen);
        if (!s || s->parent != kNone || s->finished || s->killed) continue;
        double leftover = 0;
        if (Step(e.slot, dt, leftover) == Result::Killed) s->killed = true;
    }
    advancing_ = false;

    // Sweep: free what ended, forget steps (their sequence runs them), keep the order.
    size_t w = 0;
    // Compacts in place, sliding kept entries down to w. It covers the full size, not n, so
    // entries added by callbacks are kept, or removed if already adopted as steps or killed.
    for (size_t i = 0; i < active_.size(); ++i) {
        const Entry e = active_[i];
        Slot* s = Find(e.slot, e.gen);
        if (!s || s->parent != kNone) continue;
        if (s->finished || s->killed) {
            Free(e.slot);
            continue;
        }
        active_[w++] = e;
    }
    active_.resize(w);
}

bool TweenModule::ReadStart(Slot& s) {
    switch (s.kind) {
        case Kind::Float:
            if (!s.hasFrom) s.from[0] = s.getFloat ? s.getFloat() : 0.f;
            break;
        case Kind::Color: {
            Color c = s.getColor ? s.getColor() : Color{};
            s.from[0] = c.r;
            s.from[1] = c.g;
            s.from[2] = c.b;
            s.from[3] = c.a;
            break;
        }
        case Kind::LocalPosition:
        case Kind::LocalScale: {
            GameObject* o = s.owner.get();
            if (!o) return false;
            Vec3 v = s.kind == Kind::LocalScale ? o->localScale : o->localPosition;
            s.from[0] = v.x;
            s.from[1] = v.y;
            s.from[2] = v.z;
            break;
        }
        case Kind::Interval:
        case Kind::Sequence: break;
    }
    return true;
}

void TweenModule::Apply(Slot& s, float eased) {
    // At the end the target itself is written: from + (to - from) * 1 can miss it.
    const bool end = s.finished;
    auto at = [&](int i) { return end ? s.to[i] : s.from[i] + (s.to[i] - s.from[i]) * eased; };
    switch (s.kind) {
        case Kind::Float:
            if (s.setFloat) s.setFloat(at(0));
            break;
        case Kind::Color:
            if (s.setColor) s.setColor(Color{at(0), at(1), at(2), at(3)});
            break;
        case Kind::LocalPosition:
        case Kind::LocalScale: {
            GameObject* o = s.owner.get();
            if (!o) return;
            Vec3& v = s.kind == Kind::LocalScale ? o->localScale : o->localPosition;
            // Only the masked axes are written, so separate X and Y tweens on one object can run
            // together without undoing each other.
            if (s.axisMask & 1) v.x = at(0);
            if (s.axisMask & 2) v.y = at(1);
            if (s.axisMask & 4) v.z = at(2);
            break;
        }
        case Kind::Interval:
        case Kind::Sequence: break;
    }
}

// Advances one tween or, by recursion, one sequence. Done passes unused time out in leftover: with
// two 0.1 s steps and dt 0.15, the first returns 0.05 and the second advances by it in the same
// call, so a sequence does not lose part of a frame at each step.
TweenModule::Result TweenModule::Step(uint32_t id, double dt, double& leftover) {
    // slots_ is a deque: this reference survives tweens started by the callbacks below.
    Slot& s = slots_[id];
    if (s.killed || (s.hadOwner && !s.owner)) return Result::Killed;

    if (s.kind == Kind::Sequence) {
        s.started = true;
        // steps.size() is read anew each round, so a step's callback may append another step,
        // which then runs in this same pass. An empty sequence falls through and completes at once
        // with all of dt left over.
        while (s.current < s.steps.size()) {
            double left = 0;
            Result r = Step(s.steps[s.current], dt, left);
            // A killed or ownerless step ends the whole sequence, as the result travels up to
            // Advance, which marks the root. s.killed is checked again because the step's callback
            // may have called Kill.
            if (r == Result::Killed || s.killed) return Result::Killed;
            if (r == Result::Running) return Result::Running;
            dt = left;
            ++s.current;
        }
    } else {
        if (!s.started) {
            if (!ReadStart(s)) return Result::Killed;
            s.started = true;
        }
        s.elapsed += dt;
        if (s.elapsed + kEndSlack < double(s.duration)) {
            Apply(s, EaseValue(s.ease, float(s.elapsed / double(s.duration))));
            return Result::Running;
        }
        // Ending inside the slack can leave elapsed just under duration, so the difference is held
        // at 0 and no negative time reaches the next step.
        dt = std::max(0.0, s.elapsed - double(s.duration));
    }
    // The order matters: finished makes Apply write the exact target, and that write comes before
    // the callback, which therefore sees the final value.
    s.finished = true;
    Apply(s, 1.f);
    leftover = dt;
    // Moved out first: the callback may start tweens or set a new callback on this slot.
    std::function<void()> done = std::move(s.onComplete);
    s.onComplete = nullptr;
    if (done) done();
    return Result::Done;
}

}  // namespace qv
