/*
 * Checks how an event calls its handlers and how long a subscription lasts. Subscribing returns a
 * handle that removes the handler when destroyed or reset, so the tests keep handles in variables
 * even when they are not used again. Several tests change the event from inside a running handler,
 * and one destroys it there.
 */
#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using platform::Event;
using platform::Subscription;

TEST(Event, CallsHandlersInSubscriptionOrder) {
    Event<int> event;
    std::vector<std::pair<char, int>> calls;
    auto a = event.subscribe([&](int v) { calls.emplace_back('a', v); });
    auto b = event.subscribe([&](int v) { calls.emplace_back('b', v); });
    event.raise(1);
    EXPECT_EQ(calls, (std::vector<std::pair<char, int>>{{'a', 1}, {'b', 1}}));
}

TEST(Event, SubscriptionUnsubscribesWhenDestroyed) {
    Event<> event;
    int calls = 0;
    {
        auto s = event.subscribe([&] { ++calls; });
        event.raise();
    }
    event.raise();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(event.empty());
}

TEST(Event, ChangesDuringRaiseAreSafe) {
    Event<> event;
    std::vector<std::string> calls;
    Subscription second, added;
    auto first = event.subscribe([&] {
        calls.push_back("first");
        second.reset();  // removed before its turn: not called
        // The active check keeps the second raise from subscribing again.
        if (!added.active()) added = event.subscribe([&] { calls.push_back("added"); });
    });
    second = event.subscribe([&] { calls.push_back("second"); });
    event.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    event.raise();  // "added" is called from the next raise on
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

// A handler that subscribes others and then still uses what it captured:
// the list of handlers may grow under it, the running handler stays put.
// (Small handlers live inside the list's own storage.)
TEST(Event, AHandlerThatSubscribesKeepsItsCapturesWhileItRuns) {
    Event<> event;
    std::vector<Subscription> added;
    auto s = event.subscribe([&event, &added] {
        for (int i = 0; i < 64; ++i) added.push_back(event.subscribe([] {}));
        added.push_back(event.subscribe([] {}));  // reads the captures again
    });
    event.raise();
    // The running handler, 64 from the loop and one after it make 66.
    EXPECT_EQ(event.subscriberCount(), 66u);
}

TEST(Event, HandlerMayUnsubscribeItself) {
    Event<> event;
    int calls = 0;
    Subscription self;
    // Resetting the handle must not destroy the handler while its body is still running.
    self = event.subscribe([&] {
        ++calls;
        self.reset();
    });
    event.raise();
    event.raise();
    EXPECT_EQ(calls, 1);
}

TEST(Event, AHandlerMayDestroyTheEvent) {
    auto event = std::make_unique<Event<>>();
    int later = 0;
    Subscription added;
    auto a = event->subscribe([&] {
        // Subscribed and orphaned within the same raise; its handle must turn inactive as well.
        added = event->subscribe([] {});
        event.reset();
    });
    auto b = event->subscribe([&] { ++later; });
    // Taken before the raise, because the handler empties the unique_ptr while raise is still
    // running. From then on the raise must not depend on the event object, yet it still has to
    // reach the second handler.
    Event<>& raised = *event;
    raised.raise();
    EXPECT_EQ(later, 1) << "the raise goes on to the end";
    EXPECT_FALSE(a.active());
    EXPECT_FALSE(added.active());
}

TEST(Event, SubscriptionMayOutliveEvent) {
    Subscription s;
    {
        Event<> event;
        s = event.subscribe([] {});
        EXPECT_TRUE(s.active());
    }
    // The handle must notice that its event is gone.
    EXPECT_FALSE(s.active());
    s.reset();  // no crash
}

TEST(Event, NestedRaise) {
    Event<int> event;
    std::vector<int> seen;
    auto s = event.subscribe([&](int depth) {
        seen.push_back(depth);
        // Each level raises the next before it returns, and the limit stops the chain after 0, 1
        // and 2.
        if (depth < 2) event.raise(depth + 1);
    });
    event.raise(0);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}
