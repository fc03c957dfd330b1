#include "engine/routine/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QV_POISON(p, n) ((void)(p), (void)(n))
#define QV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace qv {

// ---- the routine pool ------------------------------------------------------------------
// Size classes of 64 bytes up to 2 KiB; a free block holds the link to the next one. The
// lists are never given back: they hold at most the peak of routines alive at once. Under
// AddressSanitizer a pooled block stays poisoned past its link (the leak checker must see
// the link), so a use after the end of a routine is still caught.
namespace detail {
namespace {
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;

struct FreeBlock {
    FreeBlock* next;
};

FreeBlock** FreeLists() {
    static FreeBlock** lists = new FreeBlock*[kClasses]();  // reachable for good
    return lists;
}

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }
}  // namespace

void* RoutineAllocate(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c == 0 || c > kClasses) return ::operator new(size);
    FreeBlock*& head = FreeLists()[c - 1];
    if (FreeBlock* b = head) {
        head = b->next;
        QV_UNPOISON(b, c * kGrain);
        return b;
    }
    return ::operator new(c * kGrain);
}

void RoutineFree(void* p, std::size_t size) noexcept {
    if (!p) return;
    std::size_t c = ClassOf(size);
    if (c == 0 || c > kClasses) {
        ::operator delete(p);
        return;
    }
    FreeBlock*& head = FreeLists()[c - 1];
    auto* b = static_cast<FreeBlock*>(p);
    b->next = head;
    head = b;
    QV_POISON(reinterpret_cast<char*>(b) + sizeof(FreeBlock), c * kGrain - sizeof(FreeBlock));
}
}  // namespace detail

// ---- routines ---------------------------------------------------------------------------

void RoutineState::Resume(const std::shared_ptr<RoutineState>& ref) {
    std::shared_ptr<RoutineState> s = ref;  // the frame's own copy dies with the frame
    if (s->done || !s->handle) return;
    s->running = true;
    s->wait = Wait::None;
    try {
        s->handle.resume();
    } catch (const ProgrammerError&) {
        // The routine ended with a fault of the program (unhandled_exception let it
        // through): its frame sits at its final suspend point. It ends like any other,
        // then the fault goes on.
        s->running = false;
        auto h = s->handle;
        s->handle = {};
        h.destroy();
        s->Finish();
        throw;
    }
    s->running = false;
    if (s->done) {
        // Finished: FinalAwaiter already woke the waiters; the frame sits at its final
        // suspend point and can go.
        auto h = s->handle;
        s->handle = {};
        h.destroy();
    } else if (s->stopRequested) {
        auto h = s->handle;
        s->handle = {};
        h.destroy();
        s->Finish();
    }
}

void RoutineState::Stop(const std::shared_ptr<RoutineState>& ref) {
    std::shared_ptr<RoutineState> s = ref;
    if (s->done) return;
    s->stopRequested = true;
    if (s->running) return;  // destroyed as soon as it suspends (see Resume)
    if (s->handle) {
        auto h = s->handle;
        s->handle = {};
        h.destroy();
    }
    s->Finish();
}

void RoutineState::Finish() {
    done = true;
    std::shared_ptr<RoutineState> keep;  // alive until we are done here
    if (owner) {
        auto& list = owner->routines_;
        auto it = std::find_if(list.begin(), list.end(),
                               [this](const std::shared_ptr<RoutineState>& p) { return p.get() == this; });
        if (it != list.end()) {
            keep = *it;
            list.erase(it);
        }
        owner = nullptr;
    }
    std::vector<std::shared_ptr<RoutineState>> w;
    w.swap(waiters);
    for (auto& x : w)
        if (!x->done && !x->stopRequested) Resume(x);
}

void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    std::shared_ptr<RoutineState> s = h.promise().state;
    s->Finish();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const ProgrammerError&) {
        throw;  // the routine stays suspended at its end; its runner destroys it
    } catch (const std::exception& e) {
        Log::Write(std::string("A routine ended with an exception: ") + e.what());
    } catch (...) {
        Log::Write("A routine ended with an exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

std::shared_ptr<RoutineState> Routine::Release() {
    if (!h_) return nullptr;
    auto s = h_.promise().state;
    s->handle = h_;
    h_ = {};
    return s;
}

static World& OwnerWorld(const std::shared_ptr<RoutineState>& s) {
    return s->owner ? s->owner->world() : World::Current();
}

void RoutineHandle::await_suspend(Routine::Handle h) {
    auto& me = h.promise().state;
    me->wait = RoutineState::Wait::Routine;
    s_->waiters.push_back(me);
}

void NextFrame::await_suspend(Routine::Handle h) {
    auto& s = h.promise().state;
    World& w = OwnerWorld(s);
    s->wait = RoutineState::Wait::NextFrame;
    s->suspendFrame = w.time().frame;
    w.routineWaiters().push_back(s);
}

void WaitSeconds::await_suspend(Routine::Handle h) {
    auto& s = h.promise().state;
    World& w = OwnerWorld(s);
    s->wait = RoutineState::Wait::Seconds;
    s->suspendFrame = w.time().frame;
    s->resumeAt = w.time().time + seconds;
    w.routineWaiters().push_back(s);
}

void EndOfFrame::await_suspend(Routine::Handle h) {
    auto& s = h.promise().state;
    World& w = OwnerWorld(s);
    s->wait = RoutineState::Wait::EndOfFrame;
    s->suspendFrame = w.time().frame;
    w.endOfFrameWaiters().push_back(s);
}

}  // namespace qv
