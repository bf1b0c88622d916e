#pragma once
// Multicast events with RAII subscriptions.
//
// `Event<Args...>` calls its handlers in subscription order. A handler may
// subscribe or unsubscribe anyone (itself included) while the event is being
// raised: handlers added during a raise are first called on the next raise,
// handlers removed during a raise are not called any more. `subscribe`
// returns a `Subscription` that unsubscribes when destroyed, so an object that
// keeps its subscriptions as members cannot leak one. Either side may be
// destroyed first. Raising an event with no handlers, or with handlers,
// allocates nothing. Main thread only (not thread-safe).

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

namespace detail {
class HandlerList {
  public:
    virtual ~HandlerList() = default;
    virtual void remove(std::uint64_t id) = 0;
};
}  // namespace detail

class [[nodiscard]] Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::HandlerList> list, std::uint64_t id)
        : list_(std::move(list)), id_(id) {}
    Subscription(Subscription&& other) noexcept
        : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            list_ = std::move(other.list_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    // Unsubscribes now; harmless when already done or when the event is gone.
    void reset() {
        if (auto list = list_.lock()) list->remove(id_);
        list_.reset();
        id_ = 0;
    }
    bool active() const { return id_ != 0 && !list_.expired(); }

  private:
    std::weak_ptr<detail::HandlerList> list_;
    std::uint64_t id_ = 0;
};

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() : list_(std::make_shared<List>()) {}
    // Destroyed by one of its own handlers: the list stays until that raise
    // has ended.
    ~Event() {
        List& list = *list_;
        if (list.raising > 0) list.keepAlive = std::move(list_);
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription subscribe(Handler handler) {
        const std::uint64_t id = ++list_->nextId;
        // During a raise the running handler lives in `slots` (a small one
        // inside its storage), so `slots` must not grow until the raise ends.
        auto& into = list_->raising > 0 ? list_->added : list_->slots;
        into.push_back({id, std::move(handler)});
        return Subscription(list_, id);
    }

    // Calls every handler that was subscribed when the raise began and is
    // still subscribed when its turn comes.
    void raise(Args... args) const {
        List& list = *list_;  // outlives this event if a handler destroys it
        ++list.raising;
        const std::size_t count = list.slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (list.slots[i].id != 0) list.slots[i].handler(args...);
        }
        if (--list.raising == 0 && list.unsettled()) {
            list.settle();
            if (list.keepAlive) {
                const std::shared_ptr<List> last = std::move(list.keepAlive);  // frees it
            }
        }
    }

    std::size_t subscriberCount() const {
        std::size_t n = 0;
        for (const auto& slot : list_->slots) n += slot.id != 0 ? 1 : 0;
        for (const auto& slot : list_->added) n += slot.id != 0 ? 1 : 0;
        return n;
    }
    bool empty() const { return subscriberCount() == 0; }

  private:
    struct Slot {
        std::uint64_t id;  // 0 once removed
        Handler handler;
    };
    struct List final : detail::HandlerList {
        std::vector<Slot> slots;
        std::vector<Slot> added;  // subscribed during a raise, joins after it
        std::uint64_t nextId = 0;
        int raising = 0;
        bool dirty = false;
        std::shared_ptr<List> keepAlive;  // the list itself, once its event is gone mid-raise

        void remove(std::uint64_t id) override {
            for (auto* list : {&slots, &added}) {
                for (auto& slot : *list) {
                    if (slot.id == id) {
                        slot.id = 0;
                        dirty = true;
                        break;
                    }
                }
            }
            if (raising == 0) settle();
        }
        bool unsettled() const { return dirty || !added.empty() || keepAlive; }
        // Drops removed handlers and lets the ones added meanwhile join.
        void settle() {
            if (dirty) {
                std::erase_if(slots, [](const Slot& s) { return s.id == 0; });
                std::erase_if(added, [](const Slot& s) { return s.id == 0; });
                dirty = false;
            }
            if (!added.empty()) {
                for (auto& slot : added) slots.push_back(std::move(slot));
                added.clear();
            }
        }
    };
    std::shared_ptr<List> list_;
};

}  // namespace platform
