#pragma once
// Timed sequences: C++20 coroutines that wait in scaled or real time.
//
//   rt::Routine Platform::Throw() {
//       co_await rt::Wait{0.4f};
//       Merge();
//   }
//
// A component starts its own with StartRoutine. A routine may co_await
// another Routine, which then runs as part of it. The runtime ends every
// routine of an object when the object is deactivated or destroyed.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "runtime/core/routine_frame_pool.hpp"

namespace rt {

struct Wait {
    float seconds = 0;  // scaled game time
};
struct WaitRealtime {
    float seconds = 0;  // unscaled real time
};
struct NextFrame {};

struct RoutineTask;

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // A finished child hands control back by returning to whoever resumed it
    // (the awaiting routine, or the scheduler, which then resumes the parent),
    // not by a tail call from here: that would need wasm tail calls, which
    // some browsers lack.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Handle parent;
        RoutineTask* task = nullptr;

        // A firing loop or an exchange is started again and again: its frame is recycled.
        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::FreeRoutineFrame(frame, size);
        }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }

        // The three waits, usable as `co_await Wait{s}` inside any routine.
        struct WaitAwaiter {
            int kind;
            float seconds;
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle h) const noexcept;
            void await_resume() const noexcept {}
        };
        WaitAwaiter await_transform(Wait w) noexcept { return {1, w.seconds}; }
        WaitAwaiter await_transform(WaitRealtime w) noexcept { return {2, w.seconds}; }
        WaitAwaiter await_transform(NextFrame) noexcept { return {3, 0}; }
        Routine&& await_transform(Routine&& child) noexcept { return std::move(child); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a child routine runs it inside the awaiting one.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() && noexcept;

  private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.handle_ || child.handle_.done(); }
    // Runs the child at once; false (carry on) when it finished meanwhile.
    bool await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && noexcept {
    return ChildAwaiter{std::move(*this)};
}

}  // namespace rt
