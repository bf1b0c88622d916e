// One round of the backend's housekeeping over a database file: the push
// channel's records are pruned along with the accounts' chores.

#include <gtest/gtest.h>

#include <filesystem>

#include "server/backend/Housekeeping.h"
#include "server/common/Database.h"
#include "server/common/PushStore.h"
#include "server/common/SecureRandom.h"

namespace server::backend {
namespace {

TEST(Housekeeping, ARoundPrunesThePushChannel) {
    // The random part of the name keeps runs that share the temporary folder apart.
    const auto folder =
        std::filesystem::temp_directory_path() / ("ludo-housekeeping-" + randomHex(6));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "ludo.db").string();
    std::int64_t now = 1'766'400'000'000;
    // The clock reads `now` through a reference, so moving `now` moves the time for the store and
    // for the rounds.
    const WallClock clock = [&now] { return now; };
    {
        // The inner scope closes this connection before the round, which opens the database from
        // its path.
        auto db = Database::open(path);
        ASSERT_TRUE(db) << db.error();
        PushStore push(**db, clock);
        ASSERT_TRUE(push.issueToken());
        PushContent content;
        content.title = "Sale";
        // Three messages more than the replay window holds, so the round should prune exactly 3.
        for (int i = 0; i < kPushReplayWindow + 3; ++i)
            ASSERT_TRUE(push.send({PushTarget::Kind::Topic, "promotion"}, content));
    }
    // One past the device lifetime, so the device made by `issueToken` has run out.
    now += kPushDeviceLifetime.count() + 1;
    auto round = Housekeeping::runOnce(path, folder, clock);
    ASSERT_TRUE(round) << round.error();
    EXPECT_EQ(round->anonymised, 0);
    EXPECT_EQ(round->push.messages, 3);
    EXPECT_EQ(round->push.devices, 1);
    // A second round at the same time finds nothing left, which shows the first one really deleted
    // the rows it counted.
    round = Housekeeping::runOnce(path, folder, clock);
    ASSERT_TRUE(round) << round.error();
    EXPECT_EQ(round->push.messages + round->push.devices, 0);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace server::backend
