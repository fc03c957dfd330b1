#pragma once
// Multicast events: raised synchronously inside the call that causes them; raising one
// without subscribers does nothing. Handlers are removed by the id Add returned or by the
// owner they were added with. A handler may add or remove handlers while the event is
// being raised; such changes apply from the next raise.
#include <functional>
#include <utility>
#include <vector>

namespace qv {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    int Add(Handler h, const void* owner = nullptr) {
        int id = ++lastId_;
        handlers_.push_back({id, owner, std::move(h)});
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
        auto copy = handlers_;
        for (auto& e : copy) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        const void* owner;
        Handler fn;
    };
    std::vector<Entry> handlers_;
    int lastId_ = 0;
};

}  // namespace qv
