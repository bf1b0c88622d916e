// The push channel's records on both engines: pruning keeps the messages a
// reconnecting device may still be sent and forgets devices and player
// registrations gone quiet, all in one transaction.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "server/TestDatabases.h"
#include "server/common/PushStore.h"

namespace server {
namespace {

// Drives a PushStore over a real database with a clock that moves only when the test moves it. The
// test ages one device and one registration past a cutoff, sends more messages than the replay
// window holds, prunes, and then reads back through the store and plain SQL what is left.
constexpr std::int64_t kDayMs = 24 * 3600 * 1000;

class PushStoreTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Built only after the base SetUp, which provides db. The lambda reads the member now at
        // each call, so a test that adds to now moves the store's clock as well.
        if (db) store.emplace(*db, [this] { return now; });
    }
    void register_(const char* userName, std::int64_t at) {
        auto st = db->prepare(
            "INSERT INTO push_tokens (user_name, token, updated_at) VALUES (?, 't', ?)");
        ASSERT_TRUE(st) << st.error();
        ASSERT_TRUE(st->bind(1, std::string_view(userName)).bind(2, at).run()) << st->error();
    }
    std::vector<std::string> registered() {
        std::vector<std::string> out;
        auto st = db->prepare("SELECT user_name FROM push_tokens ORDER BY user_name");
        while (st && st->step() == Statement::Step::Row) out.push_back(st->text(0));
        return out;
    }

    std::int64_t now = 1'766'400'000'000;
    std::optional<PushStore> store;
};

INSTANTIATE_TEST_SUITE_P(Engines, PushStoreTest,
                         ::testing::Values(DatabaseEngine::Sqlite, DatabaseEngine::Postgres),
                         test::engineName);

TEST_P(PushStoreTest, PruningKeepsTheReplayWindowAndForgetsQuietDevices) {
    PushStore& push = *store;
    const std::string quiet = pushTokenHash(*push.issueToken());
    const std::string active = pushTokenHash(*push.issueToken());
    ASSERT_TRUE(push.subscribe(quiet, "promotion"));
    ASSERT_TRUE(push.subscribe(active, "promotion"));
    register_("old@example.com", now);

    // The quiet device and the old registration are now 100 days old, ten days past the 90-day
    // cutoff used below.
    now += 100 * kDayMs;
    ASSERT_TRUE(push.seen(active));
    register_("new@example.com", now);
    PushContent content;
    content.data = {{"n", "1"}};
    // All of these are sent after the cutoff, so the five messages pruned go by count and not by
    // age.
    for (int i = 0; i < kPushReplayWindow + 5; ++i)
        ASSERT_TRUE(push.send({PushTarget::Kind::Topic, "promotion"}, content));
    const std::int64_t last = push.lastId();

    auto pruned = push.prune(now - 90 * kDayMs);
    ASSERT_TRUE(pruned) << pruned.error();
    EXPECT_EQ(pruned->messages, 5);
    EXPECT_EQ(pruned->devices, 1);
    EXPECT_EQ(pruned->registrations, 1);

    // The limit is twice the window, so surplus messages left behind would show in the size.
    const auto kept = push.after(0, 2 * kPushReplayWindow);
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(kPushReplayWindow));
    // Ids run without gaps: with a window of 100 and a last id of 105, the oldest one kept is 6.
    EXPECT_EQ(kept.front().id, last - kPushReplayWindow + 1);
    EXPECT_EQ(push.lastId(), last);
    EXPECT_FALSE(push.knows(quiet));
    EXPECT_TRUE(push.topics(quiet).empty());
    EXPECT_TRUE(push.knows(active));
    EXPECT_EQ(push.topics(active), std::vector<std::string>{"promotion"});
    EXPECT_EQ(registered(), std::vector<std::string>{"new@example.com"});

    // A second round finds nothing; the numbering goes on past the pruned.
    pruned = push.prune(now - 90 * kDayMs);
    ASSERT_TRUE(pruned) << pruned.error();
    EXPECT_EQ(pruned->messages + pruned->devices + pruned->registrations, 0);
    auto ids = push.send({PushTarget::Kind::Topic, "promotion"}, content);
    ASSERT_TRUE(ids) << ids.error();
    EXPECT_EQ(ids->front(), last + 1);
}

}  // namespace
}  // namespace server
