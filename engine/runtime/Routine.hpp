#pragma once
// Timed routines: C++20 coroutines that wait seconds of game time or one frame between steps.
//
//     Routine GameManager::StartOk() { co_await Seconds(2); }
//     ...
//     Start(StartOk());
//
// A routine belongs to the component that starts it and ends (its frame is destroyed) when that
// component's object is removed. It does not run until started; Start runs it to its first wait.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

#include "engine/runtime/RoutineFrames.hpp"

namespace pt {

class Component;
// The pool of the scene the component is in (of the thread, for one not yet on an object).
RoutineFrames& RoutineFramesOf(const Component& owner);

using RoutineId = uint64_t;

class Routine {
public:
    // Where a routine is, as bits of one byte: the scheduler sets Running (and only that) before
    // each resume; the awaiter that suspends it adds what it waits for (a frame, seconds, the
    // end); a stop that comes while it runs adds Stopped. The scheduler files it once it has
    // suspended, so a wait costs no call, and one compare after a resume finds the usual case.
    enum Wait : uint8_t { Nothing = 0, Running = 1, Frame = 2, Seconds = 4, Done = 8, Stopped = 0x80 };

    // The scheduler's record of a routine lives in its frame, beside what the routine touches
    // when it runs, so resuming one reads no other table.
    struct promise_type {
        uint8_t wait = Nothing;  // Wait bits
        uint32_t slot = 0;       // its place in the scheduler's table
        double seconds = 0;
        std::exception_ptr error;

        struct AtEnd {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) const noexcept { h.promise().wait |= Done; }
            void await_resume() const noexcept {}
        };
        // After a resume: it waits the next frame and no stop came while it ran.
        bool WaitsAFrame() const noexcept { return wait == (Running | Frame); }
        // Inside its resume (a stop must wait until it suspends).
        bool IsRunning() const noexcept { return (wait & ~Stopped) == Running; }

        // A component's routine (a member function, or a function taking the component first)
        // has its frame from the pool of the component's scene; any other from the thread's.
        // Always inlined: GCC 12 takes a template operator new called out of line and the sized
        // delete below for a mismatched pair (its bug 109224) and warns at every routine.
        template <class Owner, class... Args>
            requires std::is_base_of_v<Component, std::remove_cv_t<Owner>>
        [[gnu::always_inline]] static void* operator new(std::size_t bytes, Owner& owner, Args&...) {
            return RoutineFramesOf(owner).Allocate(bytes);
        }
        static void* operator new(std::size_t bytes) { return RoutineFrames::OfThisThread().Allocate(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept { RoutineFrames::Free(frame, bytes); }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        AtEnd final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine frame over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// co_await Seconds(s): resume after s seconds of game time (scaled; stands still at scale 0).
struct Seconds {
    explicit Seconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait |= Routine::Seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// co_await NextFrame(): resume in the next frame, at the point where routines resume.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait |= Routine::Frame; }
    void await_resume() const noexcept {}
};

} // namespace pt
