// The end of a match in the database, with the disk full when it comes: the
// prize, the fees that go back and the removal of the stored match are one
// change that is tried again until it is stored, and nobody is told the
// result before. No sockets; the fake clock.

#include <gtest/gtest.h>

#include "server/DiskFull.h"
#include "server/game/RoomService.h"
#include "server/game/ServiceFixture.h"

namespace server::game::test {
namespace {

// Every case of it fills the disk.
class MatchEndTest : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        if (IsSkipped()) return;
        LUDO_SKIP_UNLESS_DISK_CAN_FILL(*db);
    }
    void join(ConnectionId id, const GameOffer& offer) {
        Json p = Json::object();
        p["GAME_ID"] = offer.id;
        call(rooms, &RoomService::onJoinRoomRequest, id, p);
        ASSERT_TRUE(outbox.last(id, "JoinRoomRequest").value("status", false));
    }
    void leave(ConnectionId id) { call(rooms, &RoomService::onLeaveRoom, id, Json::object()); }
    // Steps the fake clock as the server's tick does.
    void advance(Millis by) {
        for (auto left = by; left.count() > 0; left -= Millis(100)) {
            clock.step(std::chrono::duration_cast<platform::Seconds>(std::min(left, Millis(100))));
            matches.tick();
            matches.sweep();
        }
    }
    std::size_t ledgerRows(const std::string& reason) {
        auto st = db->prepare("SELECT COUNT(*) FROM ledger WHERE reason = ?");
        st->bind(1, reason);
        EXPECT_EQ(st->step(), Statement::Step::Row);
        return static_cast<std::size_t>(st->int64(0));
    }
    // The ledger takes no more rows; `owner` holds the filling.
    void fillTheDisk(std::int64_t owner) {
        server::test::DiskFull::fill(
            *db,
            "INSERT INTO ledger (user_id, account, amount, balance_after, reason, "
            "created_at) VALUES (" +
                std::to_string(owner) + ", 'chips', 0, 0, '', 0)");
    }

    MatchSettings settings;  // the defaults of the registry
    RoomService rooms{context(), matches, games, [](std::int64_t) { return false; }};
};

TEST_F(MatchEndTest, APrizeThatCannotBeStoredIsNeitherToldNorLost) {
    const GameOffer offer = game(GameType::FUN, 2);
    const auto ana = person(1, "ana@example.com");
    const auto bea = person(2, "bea@example.com");
    join(1, offer);
    join(2, offer);
    advance(settings.gameWait + settings.initDelay + Millis(500));
    const std::string room = outbox.last(2, "JoinRoomRequest").value("ROOM_NAME", "");
    ASSERT_TRUE(matches.ofUser(bea));
    ASSERT_EQ(matches.ofUser(bea)->phase(), Match::Phase::Playing);
    const Money before = chipsOf(bea);

    fillTheDisk(ana);
    leave(1);  // bea wins
    advance(settings.settleRetry * 3);
    EXPECT_TRUE(outbox.to(2, "GAME_EXIT").empty());
    EXPECT_TRUE(outbox.to(2, "WINNER_EVENT").empty());
    EXPECT_EQ(chipsOf(bea), before);
    EXPECT_EQ(matchStore.all().size(), 1u);  // a restart still finds the match
    EXPECT_TRUE(matches.playing(bea));
    rooms.reconnect(2, bea);
    EXPECT_EQ(outbox.last(2, "ReconnectGameEvent")["rooms"], Json::array({room}));

    server::test::DiskFull::makeRoom(*db);
    advance(settings.settleRetry);
    ASSERT_EQ(outbox.to(2, "GAME_EXIT").size(), 1u);
    EXPECT_EQ(outbox.to(2, "WINNER_EVENT").size(), 1u);
    EXPECT_EQ(chipsOf(bea), before + offer.winAmount);
    EXPECT_EQ(ledgerRows("prize"), 1u);
    EXPECT_TRUE(matchStore.all().empty());
    EXPECT_FALSE(matches.playing(bea));
    EXPECT_EQ(matches.count(), 0u);
    advance(settings.settleRetry * 3);
    EXPECT_EQ(ledgerRows("prize"), 1u);
}

TEST_F(MatchEndTest, AFeeNotReturnedWhenItsPlayerLeftGoesBackWithTheEnd) {
    const GameOffer offer = game(GameType::FUN, 2);
    const auto ana = person(1, "ana@example.com");
    const auto cara = person(3, "cara@example.com");
    const auto dan = person(4, "dan@example.com");
    join(1, offer);
    join(3, offer);
    fillTheDisk(ana);
    leave(3);  // before the start: the refund fails
    EXPECT_EQ(chipsOf(cara), moneyFromUnits(1000) - offer.minAmount);
    server::test::DiskFull::makeRoom(*db);

    join(4, offer);
    advance(settings.gameWait + settings.initDelay + Millis(500));
    const Match* match = matches.ofUser(ana);
    ASSERT_TRUE(match);
    ASSERT_EQ(match->phase(), Match::Phase::Playing);
    leave(1);  // dan wins
    advance(settings.settleRetry);
    EXPECT_TRUE(matchStore.all().empty());
    EXPECT_EQ(chipsOf(cara), moneyFromUnits(1000));
    EXPECT_EQ(chipsOf(ana), moneyFromUnits(1000) - offer.minAmount);  // ana's fee was played
    EXPECT_EQ(chipsOf(dan), moneyFromUnits(1000) - offer.minAmount + offer.winAmount);
}

}  // namespace
}  // namespace server::game::test
