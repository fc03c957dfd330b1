#include "engine/sdk/callbacks.h"

namespace qv::sdk::detail {

void CallbackQueue::Post(std::function<void()> fn, After after) {
    const FrameTime& t = world_.time();
    int frames = after.frames < 1 ? 1 : after.frames;
    pending_.push_back({t.frame + frames, t.time + after.seconds, std::move(fn)});
}

void CallbackQueue::RunPhase(Phase p) {
    if (p != Phase::Physics || pending_.empty()) return;
    const FrameTime& t = world_.time();
    auto due = [&t](const Entry& e) { return t.frame >= e.dueFrame && t.time >= e.dueTime - 1e-9; };
    delivering_.clear();
    // Entries not yet due stay, in their order; entries posted by the callbacks below
    // land after them. An entry that stays in its own slot is left alone: moving a
    // std::function onto itself empties it in some standard libraries (the web build's),
    // which silently lost every answer that waited more than one frame.
    size_t kept = 0;
    for (size_t i = 0; i < pending_.size(); ++i) {
        if (due(pending_[i])) {
            delivering_.push_back(std::move(pending_[i]));
        } else {
            if (kept != i) pending_[kept] = std::move(pending_[i]);
            ++kept;
        }
    }
    pending_.resize(kept);
    dropped_ = false;
    for (size_t i = 0; i < delivering_.size() && !dropped_; ++i) {
        auto fn = std::move(delivering_[i].fn);
        if (fn) fn();
    }
    delivering_.clear();
}

void Post(std::function<void()> fn, After after) {
    World::Current().Module<CallbackQueue>().Post(std::move(fn), after);
}

void DropPosted() {
    if (World* w = World::CurrentOrNull())
        if (auto* q = w->FindModule<CallbackQueue>()) q->Drop();
}

}  // namespace qv::sdk::detail
