#pragma once
// Live-checked references.
//
// Every scene object and component derives from `Live`. A `Ref<T>` to one reads as absent
// (null) when it was never set or when its target has been destroyed, so "the registered
// instance was destroyed by the last scene load" is an ordinary test, never a dangling
// pointer. Raw pointers are for the duration of a call only; anything kept across frames
// is a Ref. Copying a Ref costs one reference-count update; reading it, one branch.
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace qv {

namespace detail {
struct Life {
    bool alive = true;
};
}  // namespace detail

class Live {
public:
    Live() : life_(std::make_shared<detail::Life>()) {}
    Live(const Live&) = delete;
    Live& operator=(const Live&) = delete;
    virtual ~Live() { life_->alive = false; }
    const std::shared_ptr<detail::Life>& life() const { return life_; }

    // Engine-internal: refs read absent from now on (the memory may go later).
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<detail::Life> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : life_(p ? p->life() : nullptr), ptr_(p) {}
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : life_(o.get() ? o.get()->life() : nullptr), ptr_(o.get()) {}

    // The target, or nullptr when unset or destroyed.
    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferencing an absent Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }
    // Two refs are equal when they read the same (two absent refs are equal).
    template <class U>
    bool operator==(const Ref<U>& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    std::shared_ptr<detail::Life> life_;
    T* ptr_ = nullptr;
};

}  // namespace qv
