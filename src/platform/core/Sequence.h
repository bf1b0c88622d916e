#pragma once
// Timed sequences written as C++20 coroutines.
//
//     platform::Sequence blink(platform::Scheduler& s, Node& box) {
//         for (int i = 0; i < 3; ++i) {
//             box.setActive(false);
//             co_await wait(s, 0.25s);
//             box.setActive(true);
//             co_await wait(s, 0.25s);
//         }
//     }
//     sequences_.add(blink(loop.scheduler(), box));
//
// A `Sequence` starts running at once, up to its first `co_await`, and owns
// its coroutine: destroying or cancelling the handle ends the sequence where
// it waits (its pending timer is cancelled and it never runs again). A
// sequence may cancel itself or its owner while it runs; its frame is freed
// when it next returns to the scheduler. Main thread only.

#include <coroutine>
#include <exception>
#include <utility>

#include "platform/core/Scheduler.h"

namespace platform {

class [[nodiscard]] Sequence {
  public:
    struct promise_type {
        bool running = true;     // between a resume and the next suspension
        bool abandoned = false;  // the handle went away while it was running

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct Final {
                bool await_ready() noexcept { return false; }
                // An abandoned sequence frees itself; otherwise the handle does.
                bool await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                    h.promise().running = false;
                    return !h.promise().abandoned;
                }
                void await_resume() noexcept {}
            };
            return Final{};
        }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            cancel();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { cancel(); }

    void cancel() {
        if (!handle_) return;
        if (handle_.promise().running) {
            handle_.promise().abandoned = true;  // freed when it suspends
        } else {
            handle_.destroy();
        }
        handle_ = {};
    }
    bool done() const { return !handle_ || handle_.done(); }
    bool pending() const { return !done(); }

  private:
    explicit Sequence(Handle h) : handle_(h) {}
    Handle handle_;
};

using SequenceGroup = HandleGroup<Sequence>;

// `co_await wait(scheduler, d)` inside a Sequence: resumes `d` later in game
// (or real) time. Cancelling the sequence while it waits cancels the timer.
class WaitAwaiter {
  public:
    WaitAwaiter(Scheduler& scheduler, Seconds delay, TimeKind kind)
        : scheduler_(&scheduler), delay_(delay), kind_(kind) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) {
        h.promise().running = false;
        if (h.promise().abandoned) {
            h.destroy();
            return;
        }
        timer_ = scheduler_->after(
            delay_, [h] { resumeOrFree(h); }, kind_);
    }
    void await_resume() const noexcept {}

  private:
    static void resumeOrFree(Sequence::Handle h) {
        h.promise().running = true;
        h.resume();
    }
    Scheduler* scheduler_;
    Seconds delay_;
    TimeKind kind_;
    Timer timer_;
};

inline WaitAwaiter wait(Scheduler& scheduler, Seconds delay, TimeKind kind = TimeKind::Game) {
    return WaitAwaiter(scheduler, delay, kind);
}
inline WaitAwaiter waitReal(Scheduler& scheduler, Seconds delay) {
    return WaitAwaiter(scheduler, delay, TimeKind::Real);
}
// The next frame's timer phase.
inline WaitAwaiter nextFrame(Scheduler& scheduler) {
    return WaitAwaiter(scheduler, Seconds(0), TimeKind::Real);
}

}  // namespace platform
