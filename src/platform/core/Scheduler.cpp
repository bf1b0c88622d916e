/*
 * Keeps timers as records in a map keyed by id, plus two min-heaps of due entries, one per clock.
 * Scheduling adds a record and a heap entry; cancelling touches only the record, and the leftover
 * heap entry is dropped when it comes up in run. run stores the frame's two clock readings,
 * collects the reached entries from both heaps, then calls their callbacks. Timer handles reach
 * the same state through a weak pointer, so cancelling after the scheduler is gone does nothing.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

namespace platform {

namespace {
constexpr Seconds kTolerance{1e-6};
}

struct Timer::State {
    struct Record {
        Scheduler::Callback callback;
        Seconds interval{0};
        TimeKind kind = TimeKind::Game;
        bool repeating = false;
        bool running = false;    // its callback is on the stack
        bool cancelled = false;  // cancelled while running: erased when it returns
    };
    struct Due {
        Seconds at;
        std::uint64_t order;  // tie-break: scheduling order
        std::uint64_t id;
    };

    std::unordered_map<std::uint64_t, Record> records;
    std::vector<Due> queue[2];  // min-heaps by (at, order): game, real
    std::vector<Due> ready;     // reused every frame
    // Incremented before use, so ids start at 1 and the 0 of an empty Timer matches no record.
    std::uint64_t nextId = 0;
    std::uint64_t nextOrder = 0;
    // Indexed by TimeKind and set only by run, so new delays count from the last run's reading,
    // not from a live clock.
    Seconds now[2]{};

    // A due time within a microsecond counts as reached: frame lengths such
    // as 1/60 s do not add up exactly in floating point.
    bool reached(int kind, const Due& due) const { return due.at <= now[kind] + kTolerance; }
    bool due() const {
        for (int k = 0; k < 2; ++k) {
            if (!queue[k].empty() && reached(k, queue[k].front())) return true;
        }
        return false;
    }
    // The standard heap keeps its greatest element in front; ordering by later puts the earliest
    // due there.
    static bool later(const Due& a, const Due& b) {
        return a.at > b.at || (a.at == b.at && a.order > b.order);
    }
    void cancel(std::uint64_t id) {
        auto it = records.find(id);
        if (it == records.end()) return;
        // Erasing now would destroy the callback while it executes, so run erases the record
        // afterwards.
        if (it->second.running) {
            it->second.cancelled = true;
        } else {
            records.erase(it);
        }
    }
    bool pending(std::uint64_t id) const {
        auto it = records.find(id);
        return it != records.end() && !it->second.cancelled;
    }
    void push(TimeKind kind, Seconds at, std::uint64_t id) {
        auto& heap = queue[static_cast<int>(kind)];
        heap.push_back({at, nextOrder++, id});
        std::push_heap(heap.begin(), heap.end(), later);
    }
};

Timer::Timer(Timer&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        // The timer held so far is cancelled, or it would run with no handle left to stop it.
        cancel();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void Timer::cancel() {
    if (auto state = state_.lock()) state->cancel(id_);
    state_.reset();
    id_ = 0;
}

bool Timer::pending() const {
    auto state = state_.lock();
    return state && state->pending(id_);
}

Scheduler::Scheduler() : state_(std::make_shared<Timer::State>()) {}
Scheduler::~Scheduler() = default;

Timer Scheduler::after(Seconds delay, Callback callback, TimeKind kind) {
    const std::uint64_t id = ++state_->nextId;
    state_->records.emplace(id, Timer::State::Record{std::move(callback), Seconds(0), kind, false});
    // A negative delay counts as zero.
    state_->push(kind, state_->now[static_cast<int>(kind)] + std::max(delay, Seconds(0)), id);
    return Timer(state_, id);
}

Timer Scheduler::every(Seconds interval, Callback callback, TimeKind kind, Seconds firstDelay) {
    const std::uint64_t id = ++state_->nextId;
    const Seconds step = std::max(interval, Seconds(0));
    const Seconds first = firstDelay < Seconds(0) ? step : firstDelay;
    state_->records.emplace(id, Timer::State::Record{std::move(callback), step, kind, true});
    state_->push(kind, state_->now[static_cast<int>(kind)] + first, id);
    return Timer(state_, id);
}

void Scheduler::run(const Time& time) {
    state_->now[0] = time.gameTime;
    state_->now[1] = time.realTime;
    if (!state_->due()) return;
    // Hold the state: a callback may destroy the object that owns this loop's
    // last handle, never the scheduler itself, but be safe either way.
    std::shared_ptr<Timer::State> state = state_;

    // Collect first, then run: timers scheduled by callbacks wait for a later frame.
    auto& ready = state->ready;
    ready.clear();
    for (int k = 0; k < 2; ++k) {
        auto& heap = state->queue[k];
        while (!heap.empty() && state->reached(k, heap.front())) {
            std::pop_heap(heap.begin(), heap.end(), Timer::State::later);
            // pop_heap has moved the earliest entry to the back; those of cancelled timers are
            // dropped here.
            if (state->pending(heap.back().id)) ready.push_back(heap.back());
            heap.pop_back();
        }
    }
    if (ready.empty()) return;
    std::sort(ready.begin(), ready.end(),
              [](const auto& a, const auto& b) { return Timer::State::later(b, a); });

    for (std::size_t i = 0; i < ready.size(); ++i) {
        const Timer::State::Due due = ready[i];
        auto it = state->records.find(due.id);
        // An earlier callback of this frame may have cancelled this timer after it was collected.
        if (it == state->records.end() || it->second.cancelled) continue;
        Timer::State::Record& record = it->second;
        if (record.repeating) {
            const int k = static_cast<int>(record.kind);
            // Counting from the due time keeps the rhythm: interval 0.25, due 1.00 and run at 1.10
            // gives 1.25. If run at 1.60, 1.25 has passed, so the next is 1.85 and the missed runs
            // are dropped.
            Seconds next = due.at + record.interval;
            if (next <= state->now[k]) next = state->now[k] + record.interval;
            state->push(record.kind, next, due.id);
            record.running = true;
            record.callback();
            // The map may have grown during the callback: look the record up again.
            auto after = state->records.find(due.id);
            after->second.running = false;
            if (after->second.cancelled) state->records.erase(after);
        } else {
            Callback callback = std::move(record.callback);
            // Erased before the call, so inside its own callback a one-shot timer is no longer
            // pending and cancelling it does nothing.
            state->records.erase(it);
            callback();
        }
    }
}

std::size_t Scheduler::pendingCount() const {
    std::size_t n = 0;
    for (const auto& [id, record] : state_->records) n += record.cancelled ? 0 : 1;
    return n;
}

}  // namespace platform
