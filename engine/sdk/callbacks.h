#pragma once
// The stand-ins' main-thread answer queue (internal to engine/sdk).
//
// Post queues a callback on the current World; it runs in phase 3 (physics) of the first
// frame that is at least `frames` frames after the one in which it was posted (a post
// between frames counts as made in the frame just run) and at or past `seconds` of game
// time after the post. Callbacks due in the same frame run in the order they were posted.
// A callback posted while the queue is being delivered waits for a later frame.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/world.h"

namespace qv::sdk::detail {

struct After {
    int frames = 1;
    double seconds = 0;
};

void Post(std::function<void()> fn, After after = {});
// Drops every pending callback of the current World (relaunch).
void DropPosted();

class CallbackQueue final : public WorldModule {
public:
    explicit CallbackQueue(World& w) : world_(w) {}
    void RunPhase(Phase p) override;
    void Post(std::function<void()> fn, After after);
    // Also stops a delivery under way (a relaunch from inside a callback).
    void Drop() {
        pending_.clear();
        dropped_ = true;
    }
    size_t pendingCount() const { return pending_.size(); }

private:
    struct Entry {
        int64_t dueFrame;
        double dueTime;
        std::function<void()> fn;
    };
    World& world_;
    std::vector<Entry> pending_, delivering_;
    bool dropped_ = false;
};

}  // namespace qv::sdk::detail
