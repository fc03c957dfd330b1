#pragma once
// Timed routines: C++20 coroutines run by a component over several frames.
//
//   Routine Blink(GameObject* marker) {
//       for (int i = 0; i < 6; ++i) {
//           marker->SetActive(i % 2 == 0);
//           co_await WaitSeconds(0.1f);
//       }
//   }
//   component.StartRoutine(Blink(marker));
//
// A Routine does nothing until started with Component::StartRoutine, which runs its first
// step at once, inside the call. Inside a routine:
//   co_await NextFrame();          resume in phase 5 of the next frame
//   co_await WaitSeconds(s);       resume in the first frame at or past now + s game time
//   co_await EndOfFrame();         resume in phase 10 of this frame (after rendering)
//   co_await handle;               resume when another started routine has ended
//   co_await StartRoutine(...)     the same, for a routine started there and then
// A routine stops for good when its runner component is disabled or destroyed or the
// runner's object becomes inactive; whatever it drives keeps its last value. An exception
// that escapes a routine ends that routine and is written to the log; the game goes on.
// A ProgrammerError is the exception to that: a fault of the program itself (a scene
// wired wrong) goes on up to whoever started or resumed the routine, and so out of the
// frame, which stops the program with its message.
//
// Memory: a routine's coroutine frame and its state come from a recycling pool (main
// thread only, like routines themselves), so once as many routines have run at once as
// the game ever needs, starting one allocates nothing.
#include <coroutine>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/ref.h"

namespace qv {

class Component;

// A fault of the program itself that it must not go on with (see the banner).
struct ProgrammerError : std::logic_error {
    using std::logic_error::logic_error;
};

namespace detail {
// The routine pool: blocks of a size class are kept for reuse instead of being freed.
void* RoutineAllocate(std::size_t size);
void RoutineFree(void* p, std::size_t size) noexcept;

template <class T>
struct RoutineAllocator {
    using value_type = T;
    RoutineAllocator() = default;
    template <class U>
    RoutineAllocator(const RoutineAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(RoutineAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { RoutineFree(p, n * sizeof(T)); }
    friend bool operator==(const RoutineAllocator&, const RoutineAllocator&) { return true; }
};
}  // namespace detail

struct RoutineState {
    enum class Wait : unsigned char { None, NextFrame, Seconds, EndOfFrame, Routine };
    std::coroutine_handle<> handle;
    Component* owner = nullptr;
    Wait wait = Wait::None;
    long long suspendFrame = 0;
    double resumeAt = 0;
    bool running = false;
    bool done = false;
    bool stopRequested = false;
    std::vector<std::shared_ptr<RoutineState>> waiters;  // routines awaiting this one

    // Resumes the routine once; destroys its frame when it finished or was stopped.
    static void Resume(const std::shared_ptr<RoutineState>& s);
    // Ends the routine for good (its frame is destroyed now, or as soon as it suspends).
    static void Stop(const std::shared_ptr<RoutineState>& s);
    void Finish();  // marks done, wakes waiters, detaches from the owner
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        std::shared_ptr<RoutineState> state =
            std::allocate_shared<RoutineState>(detail::RoutineAllocator<RoutineState>());
        // The coroutine frame (the compiler sizes it) comes from the routine pool.
        static void* operator new(std::size_t size) { return detail::RoutineAllocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept { detail::RoutineFree(p, size); }
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Used by Component::StartRoutine: hands the coroutine over to its runner.
    std::shared_ptr<RoutineState> Release();

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// A started routine, for waiting on it or stopping it. Empty handles read as done.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : s_(std::move(s)) {}
    bool done() const { return !s_ || s_->done; }
    void Stop() {
        if (s_) RoutineState::Stop(s_);
    }
    const std::shared_ptr<RoutineState>& state() const { return s_; }

    // co_await on a handle waits for that routine to end.
    bool await_ready() const noexcept { return done(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}

private:
    std::shared_ptr<RoutineState> s_;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace qv
