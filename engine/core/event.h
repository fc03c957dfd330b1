#pragma once
// Multicast events: raised synchronously inside the call that causes them; raising one
// without subscribers does nothing. Handlers are removed by the id Add returned or by the
// owner they were added with. A handler may add or remove handlers while the event is
// being raised; such changes apply from the next raise: a raise calls exactly the
// handlers there were when it began, each kept alive until it has returned.
//
// Cost: Add allocates (the handler is held by a shared pointer, and the raise's scratch
// list grows with it); a raise allocates nothing, not even the first one, except a raise
// nested inside another raise of the same event. An event must
// outlive its own raise (destroys are deferred to the end of the frame, so a component's
// events always do).
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qv {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A copy gets handlers of its own (a handler's captured state is never shared).
    Event(const Event& o) : lastId_(o.lastId_) {
        for (const Entry& e : o.handlers_) handlers_.push_back({e.id, e.owner, std::make_shared<Handler>(*e.fn)});
        scratch_.reserve(handlers_.size());
    }
    Event& operator=(const Event& o) {
        if (this != &o) *this = Event(o);
        return *this;
    }
    Event(Event&& o) noexcept
        : handlers_(std::move(o.handlers_)), scratch_(std::move(o.scratch_)), lastId_(o.lastId_) {}
    Event& operator=(Event&& o) noexcept {
        handlers_ = std::move(o.handlers_);
        scratch_ = std::move(o.scratch_);
        lastId_ = o.lastId_;
        return *this;
    }

    int Add(Handler h, const void* owner = nullptr) {
        int id = ++lastId_;
        handlers_.push_back({id, owner, std::make_shared<Handler>(std::move(h))});
        // The raise's snapshot has room for every handler now, not at the first raise.
        if (!raising_) scratch_.reserve(handlers_.size());
        return id;
    }
    void Remove(int id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveOwner(const void* owner) {
        std::erase_if(handlers_, [owner](const Entry& e) { return e.owner == owner; });
    }
    bool HasSubscribers() const { return !handlers_.empty(); }
    size_t size() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }
    void Raise(Args... args) {
        if (handlers_.empty()) return;
        if (raising_) {
            // Nested in a raise of this same event: the scratch list is in use.
            std::vector<std::shared_ptr<Handler>> snapshot;
            TakeSnapshot(snapshot);
            for (auto& fn : snapshot) (*fn)(args...);
            return;
        }
        // The snapshot shares the handlers (no std::function copy), so a handler removed
        // or replaced meanwhile still finishes its call; the scratch keeps its capacity.
        struct Guard {
            Event& e;
            ~Guard() {
                e.scratch_.clear();
                e.raising_ = false;
            }
        } guard{*this};
        raising_ = true;
        TakeSnapshot(scratch_);
        for (size_t i = 0; i < scratch_.size(); ++i) (*scratch_[i])(args...);
    }

private:
    struct Entry {
        int id;
        const void* owner;
        std::shared_ptr<Handler> fn;
    };
    void TakeSnapshot(std::vector<std::shared_ptr<Handler>>& out) const {
        out.clear();
        for (const Entry& e : handlers_) out.push_back(e.fn);
    }
    std::vector<Entry> handlers_;
    std::vector<std::shared_ptr<Handler>> scratch_;  // the snapshot of the raise under way
    int lastId_ = 0;
    bool raising_ = false;
};

}  // namespace qv
