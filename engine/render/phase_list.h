#pragma once
// The components an engine module steps in a phase, kept in creation order.
//
// Components add themselves when they become active and enabled and remove themselves
// when they stop; ForEach visits the live ones in creation order. Adding or removing
// during a ForEach is safe: a removed entry is skipped, an added one waits for the next
// ForEach. Tidying (sorting, dropping removed entries) happens outside iteration only, so
// a steady frame allocates nothing.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace qv {

template <class T>
class PhaseList {
public:
    void Add(T* c) {
        // Dropping removed entries before growing keeps a list that nobody walks (the
        // renderers of a headless run) at its live size instead of growing for ever.
        if (items_.size() == items_.capacity()) Tidy();
        items_.push_back({c->creationIndex(), c});
        dirty_ = true;
    }
    void Remove(T* c) {
        for (auto& e : items_)
            if (e.item == c) e.item = nullptr;
        dirty_ = true;
    }
    template <class F>
    void ForEach(F&& f) {
        Tidy();
        ++iterating_;
        size_t n = items_.size();
        for (size_t i = 0; i < n; ++i)
            if (T* c = items_[i].item) f(*c);
        --iterating_;
        Tidy();
    }
    // Live entries in creation order (tidied first). Not for use while iterating.
    template <class Out>
    void CopyTo(std::vector<Out*>& out) {
        Tidy();
        out.clear();
        for (auto& e : items_)
            if (e.item) out.push_back(e.item);
    }
    T* First() {
        Tidy();
        for (auto& e : items_)
            if (e.item) return e.item;
        return nullptr;
    }
    size_t size() {
        Tidy();
        return items_.size();
    }
    // Entries held, removed ones included, without tidying: what the list costs in memory.
    size_t held() const { return items_.size(); }

private:
    struct Entry {
        uint64_t order;
        T* item;
    };
    void Tidy() {
        if (!dirty_ || iterating_) return;
        std::erase_if(items_, [](const Entry& e) { return e.item == nullptr; });
        // Creation indices are unique, so a plain sort gives creation order; unlike a
        // stable sort it needs no temporary buffer, so tidying allocates nothing.
        std::sort(items_.begin(), items_.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
        dirty_ = false;
    }
    std::vector<Entry> items_;
    bool dirty_ = false;
    int iterating_ = 0;
};

}  // namespace qv
