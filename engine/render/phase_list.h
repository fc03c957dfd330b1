#pragma once
// The components an engine module steps in a phase, kept in creation order.
//
// Components add themselves when they become active and enabled and remove themselves
// when they stop; ForEach visits the live ones in creation order. Adding or removing
// during a ForEach is safe: a removed entry is skipped, an added one waits for the next
// ForEach. Tidying (dropping removed entries, putting re-added ones back in their place)
// happens outside iteration only, so a steady frame allocates nothing.
//
// Costs: each component keeps a PhaseSlot, the position of its entry, which the list
// keeps up to date, so removal is O(1). Adding is O(1); a component that comes back
// (an older one added after newer ones, as pooled copies are) is put back in order at
// the next tidy: a few by a binary search and a move of the entries after each, many (in
// a list nobody walks, which is tidied only when it fills up) by one sort in place.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace qv {

// Where a component's entry lies in the one PhaseList it belongs to.
struct PhaseSlot {
    static constexpr uint32_t kNone = 0xffffffffu;
    uint32_t index = kNone;
};

template <class T>
class PhaseList {
public:
    void Add(T* c, PhaseSlot& slot) {
        if (slot.index != PhaseSlot::kNone) return;  // already listed
        // Dropping removed entries before growing keeps a list that nobody walks (the
        // renderers of a headless run) at its live size instead of growing for ever.
        if (items_.size() == items_.capacity()) Tidy();
        const uint64_t order = c->creationIndex();
        if (!items_.empty() && items_.back().order > order) {
            unordered_ = true;
            ++late_;
        }
        slot.index = uint32_t(items_.size());
        items_.push_back({order, c, &slot});
    }
    void Remove(T* c, PhaseSlot& slot) {
        if (slot.index == PhaseSlot::kNone || slot.index >= items_.size() || items_[slot.index].item != c) return;
        items_[slot.index] = {items_[slot.index].order, nullptr, nullptr};
        slot.index = PhaseSlot::kNone;
        ++removed_;
    }
    void Reserve(size_t n) { items_.reserve(n); }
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
        PhaseSlot* slot;
    };
    void Tidy() {
        if ((!removed_ && !unordered_) || iterating_) return;
        size_t first = items_.size();  // the first entry whose position changed
        if (removed_) {
            size_t out = 0;
            for (size_t i = 0; i < items_.size(); ++i) {
                if (!items_[i].item) {
                    first = std::min(first, i);
                    continue;
                }
                items_[out++] = items_[i];
            }
            items_.resize(out);
            removed_ = 0;
        }
        if (unordered_) {
            // Entries before the first out-of-order one are sorted. A few later ones are
            // each moved back to their place among those before them; many (a list that
            // nobody walks, tidied only when it fills up) are sorted all at once, in place.
            // Creation indices are unique, so either way gives the one order.
            if (late_ > kFewLate) {
                std::sort(items_.begin(), items_.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
                first = 0;
            } else {
                for (size_t i = 1; i < items_.size(); ++i) {
                    if (items_[i - 1].order < items_[i].order) continue;
                    auto at = std::upper_bound(items_.begin(), items_.begin() + long(i), items_[i].order,
                                               [](uint64_t o, const Entry& e) { return o < e.order; });
                    first = std::min(first, size_t(at - items_.begin()));
                    std::rotate(at, items_.begin() + long(i), items_.begin() + long(i) + 1);
                }
            }
            unordered_ = false;
            late_ = 0;
        }
        for (size_t i = first; i < items_.size(); ++i) items_[i].slot->index = uint32_t(i);
    }
    static constexpr size_t kFewLate = 16;  // out-of-order entries put back one by one
    std::vector<Entry> items_;
    uint32_t removed_ = 0;
    uint32_t late_ = 0;  // entries added out of order since the last tidy (at most)
    bool unordered_ = false;
    int iterating_ = 0;
};

}  // namespace qv
