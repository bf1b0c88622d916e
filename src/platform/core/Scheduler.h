#pragma once
// Timed callbacks of the frame loop: one-shot and repeating delays in game
// time (scaled) or real time, each with a handle that cancels it.
//
// A callback runs on the main thread during the frame loop's timer phase, in
// the first frame whose clock has reached its due time; callbacks due in the
// same frame run in due order, ties in scheduling order. A callback scheduled
// while timers run (even with zero delay) runs on a later frame. A cancelled
// timer never runs again. `Timer` cancels on destruction, so an object that
// keeps its timers as members can never be called back after it is gone.
// Handles may outlive the scheduler. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Time.h"

namespace platform {

enum class TimeKind { Game, Real };

class Scheduler;

class [[nodiscard]] Timer {
  public:
    Timer() = default;
    Timer(Timer&& other) noexcept;
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer() { cancel(); }

    void cancel();
    // True while the timer may still run (a repeating timer stays pending).
    bool pending() const;

  private:
    friend class Scheduler;
    struct State;
    Timer(std::weak_ptr<State> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
    std::weak_ptr<State> state_;
    std::uint64_t id_ = 0;
};

class Scheduler {
  public:
    using Callback = std::function<void()>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs `callback` once, `delay` from now.
    Timer after(Seconds delay, Callback callback, TimeKind kind = TimeKind::Game);
    // Runs `callback` every `interval`, first `firstDelay` from now
    // (`interval` when negative). A non-positive interval means every frame.
    Timer every(Seconds interval, Callback callback, TimeKind kind = TimeKind::Game,
                Seconds firstDelay = Seconds(-1));

    // Frame loop only: runs everything due at `time`.
    void run(const Time& time);

    std::size_t pendingCount() const;

  private:
    friend class Timer;
    std::shared_ptr<Timer::State> state_;
};

// A set of timers and sequences owned by one object: everything it holds is
// cancelled when the group is cleared or destroyed.
template <class Handle>
class HandleGroup {
  public:
    void add(Handle handle) {
        std::erase_if(handles_, [](const Handle& h) { return !h.pending(); });
        handles_.push_back(std::move(handle));
    }
    void clear() { handles_.clear(); }
    std::size_t size() const { return handles_.size(); }

  private:
    std::vector<Handle> handles_;
};

using TimerGroup = HandleGroup<Timer>;

}  // namespace platform
