// Private tables without sockets: the refusals, the code's lifetime on the
// fake clock, and a start that takes every member's fee or none.

#include <gtest/gtest.h>

#include "server/game/PrivateTableService.h"
#include "server/game/RoomService.h"
#include "server/game/ServiceFixture.h"

namespace server::game::test {
namespace {

// Calls the table service's request handlers directly and reads each answer from the outbox, then
// checks chips, stored matches and who sits where. A test puts people on connection ids, opens a
// table on connection 1 and hands the returned code to the join, leave and start handlers. The two
// services depend on each other: the table service starts matches through the rooms, and the rooms
// ask it whether a user sits at a table. Nothing runs by itself here, so expiry shows only after
// the clock is stepped and tick() is called.
class PrivateTableTest : public ServiceFixture {
  protected:
    // Host on connection 1 opens a table of `offer`; its code.
    std::string open(const GameOffer& offer) {
        Json p = Json::object();
        p["GAME_ID"] = offer.id;
        call(tables, &PrivateTableService::onCreate, 1, p);
        return outbox.last(1, "PrivateCreateRequest").value("CODE", "");
    }
    static Json byCode(const std::string& code) {
        Json p = Json::object();
        p["CODE"] = code;
        return p;
    }
    // An empty result means the request was accepted, and so does a reply without a "status". A
    // refusal without a message gives "?", so it cannot pass for success.
    std::string refusal(ConnectionId id, const std::string& command) {
        const Json reply = outbox.last(id, command);
        return reply.value("status", true) ? "" : reply.value("message", "?");
    }

    // Declared before `tables`, whose constructor takes it. The lambda names the later member but
    // reads it only when a request comes in, by which time both exist.
    RoomService rooms{context(), matches, games,
                      [this](std::int64_t u) { return tables.atTable(u); }};
    PrivateTableService tables{context(), rooms, matches, clock, Millis(60000)};
};

TEST_F(PrivateTableTest, MembersJoinByCodeUntilTheCodeExpires) {
    const GameOffer offer = game(GameType::FUN, 2);
    const auto host = person(1, "host@example.com");
    const auto guest = person(2, "guest@example.com");
    person(3, "late@example.com");
    const std::string code = open(offer);
    ASSERT_EQ(code.size(), 8u);
    EXPECT_EQ(code.find_first_not_of("23456789ABCDEFGHJKLMNPQRSTUVWXYZ"), std::string::npos);
    const Json created = outbox.last(1, "PrivateCreateRequest");
    // Compares the serialized text, so the order of the keys counts too. The amount goes through
    // Json on both sides to get the same number format.
    EXPECT_EQ(created["GAME"].dump(),
              R"({"gameType":1,"minAmount":)" + Json(moneyToFloat(offer.minAmount)).dump() + "}");

    // Blanks around a typed code are ignored. Host and guest now fill both seats of the offer,
    // which is why the next join is refused although its code is right.
    call(tables, &PrivateTableService::onJoin, 2, byCode(" " + code + " "));
    EXPECT_EQ(refusal(2, "PrivateJoinRequest"), "");
    EXPECT_EQ(outbox.last(1, "PrivatePlayerListEvent")["PLAYER"].size(), 2u);
    call(tables, &PrivateTableService::onJoin, 3, byCode(code));
    EXPECT_EQ(refusal(3, "PrivateJoinRequest"), "The table is full.");
    call(tables, &PrivateTableService::onJoin, 3, byCode("000000"));
    EXPECT_EQ(refusal(3, "PrivateJoinRequest"), "Invalid code.");
    call(tables, &PrivateTableService::onUnJoin, 3, byCode(code));
    EXPECT_EQ(refusal(3, "PrivateUnJoinRequest"), "You are not at this table.");
    call(tables, &PrivateTableService::onStart, 2, byCode(code));
    EXPECT_EQ(refusal(2, "PrivateStartRequest"), "Only the host can start the game.");

    // 59.9 s is just inside the 60000 ms lifetime; the 0.2 s further down makes 60.1 s, just past
    // it.
    clock.step(platform::Seconds(59.9));
    tables.tick();
    EXPECT_TRUE(outbox.to(2, "CodeExpired").empty());
    clock.step(platform::Seconds(0.2));
    tables.tick();
    for (ConnectionId id : {1, 2})
        EXPECT_EQ(outbox.last(id, "CodeExpired").value("message", ""),
                  "The table code has expired.");
    // Expiry must release the members as well, or RoomService would go on refusing them as still
    // sitting at a private table.
    EXPECT_FALSE(tables.atTable(host) || tables.atTable(guest));
    // An expired code gets the same answer as one that never existed, even for the host.
    call(tables, &PrivateTableService::onStart, 1, byCode(code));
    EXPECT_EQ(refusal(1, "PrivateStartRequest"), "Invalid code.");
}

TEST_F(PrivateTableTest, AStartThatOneMemberCannotPayTakesNoFee) {
    const GameOffer offer = game(GameType::FUN, 4);
    const auto host = person(1, "host@example.com");
    const auto guest = person(2, "guest@example.com");
    const std::string code = open(offer);
    call(tables, &PrivateTableService::onStart, 1, byCode(code));
    EXPECT_EQ(refusal(1, "PrivateStartRequest"), "Wait for at least one more player.");
    call(tables, &PrivateTableService::onJoin, 2, byCode(code));
    // The guest spends the chips after joining.
    ASSERT_TRUE(ledger.change(guest, Wallet::Chips, -chipsOf(guest), "spent", "").ok());

    call(tables, &PrivateTableService::onStart, 1, byCode(code));
    EXPECT_EQ(refusal(1, "PrivateStartRequest"),
              "Name of guest@example.com does not have enough balance for this table.");
    // The host could pay, so an unchanged balance shows that no fee is kept when another member's
    // cannot be taken.
    EXPECT_EQ(chipsOf(host), moneyFromUnits(1000));
    EXPECT_TRUE(matchStore.all().empty());
    EXPECT_EQ(matches.count(), 0u);
    // A failed start leaves the table as it was; the second start below uses the same code without
    // anyone joining again.
    EXPECT_TRUE(tables.atTable(host) && tables.atTable(guest));

    ASSERT_TRUE(ledger.change(guest, Wallet::Chips, moneyFromUnits(1000), "back", "").ok());
    call(tables, &PrivateTableService::onStart, 1, byCode(code));
    EXPECT_EQ(refusal(1, "PrivateStartRequest"), "");
    for (ConnectionId id : {1, 2}) {
        const Json seated = outbox.last(id, "JoinRoomRequest");
        // Category 1 together with the host's name marks a private match; a public room reports 0
        // and an empty name. The default of -1 makes a missing field fail the check.
        EXPECT_EQ(seated.value("roomCategory", -1), 1);
        EXPECT_EQ(seated.value("createdBy", ""), "host@example.com");
    }
    for (auto user : {host, guest}) {
        EXPECT_EQ(chipsOf(user), moneyFromUnits(1000) - offer.minAmount);
        EXPECT_TRUE(matches.playing(user));
        // Starting moves the members from the table to the match, so no user counts as being in
        // both.
        EXPECT_FALSE(tables.atTable(user));
    }
    EXPECT_EQ(matchStore.all().size(), 1u);
}

TEST_F(PrivateTableTest, TheHostLeavingClosesTheTableForTheOthers) {
    const GameOffer offer = game(GameType::FUN, 4);
    const auto host = person(1, "host@example.com");
    person(2, "guest@example.com");
    const std::string code = open(offer);
    call(tables, &PrivateTableService::onJoin, 2, byCode(code));
    // Opening another table leaves the first one.
    open(offer);
    EXPECT_EQ(outbox.last(2, "CodeExpired").value("message", ""), "The host closed the table.");
    // Only the others are told; the host caused the closing and gets no event.
    EXPECT_TRUE(outbox.to(1, "CodeExpired").empty());
    // This is true because of the second table, as the first is already gone.
    EXPECT_TRUE(tables.atTable(host));
}

// Wrong codes cost waits that grow, per account and per address; the table
// itself is never locked, so a guesser holds up nobody else.
TEST_F(PrivateTableTest, WrongCodesWaitLongerAndLongerPerAccountAndAddress) {
    // The first limit counts per account (3 free tries), the second per address (5). The 1000 ms
    // in both is the first wait, which the refusal below words as "1 second".
    PrivateTableService guarded{context(),
                                rooms,
                                matches,
                                clock,
                                Millis(600000),
                                CodeLimits{{3, Millis(1000), Millis(4000), Millis(60000)},
                                           {5, Millis(1000), Millis(4000), Millis(60000)}}};
    person(1, "host@example.com", 1000, "10.0.0.1");
    person(2, "guess@example.com", 1000, "10.6.6.6");
    person(3, "friend@example.com", 1000, "10.6.6.6");
    person(4, "far@example.com", 1000, "10.9.9.9");
    Json create = Json::object();
    create["GAME_ID"] = game(GameType::FUN, 4).id;
    call(guarded, &PrivateTableService::onCreate, 1, create);
    const std::string code = outbox.last(1, "PrivateCreateRequest").value("CODE", "");
    const auto join = [&](ConnectionId id, const std::string& typed) {
        // Without this an earlier reply could be read as the answer to the present call.
        outbox.sent.clear();
        call(guarded, &PrivateTableService::onJoin, id, byCode(typed));
        return refusal(id, "PrivateJoinRequest");
    };
    const std::string wait = "Too many wrong codes. Please try again in 1 second.";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(join(2, "AAAAAAAA"), "Invalid code.");
    // Even the right code is refused during the wait. This try does not add to the address's
    // count, or the second wrong try of connection 3 would already have to wait.
    EXPECT_EQ(join(2, code), wait);  // the account's free tries are spent
    for (int i = 0; i < 2; ++i) EXPECT_EQ(join(3, "BBBBBBBB"), "Invalid code.");
    // Connection 3 has only 2 wrong tries of its own, below the account's 3; the address has 3 + 2
    // = 5, so the wait comes from there.
    EXPECT_EQ(join(3, code), wait);  // and now the address's
    std::string typed = code;
    // std::tolower is undefined for negative values other than EOF, hence the cast through
    // unsigned char.
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(join(4, " " + typed), "");  // elsewhere, typed in small letters
    clock.step(platform::Seconds(1));
    EXPECT_EQ(join(3, code), "");
    // The host and connections 4 and 3 are seated; connection 2 never got in.
    EXPECT_EQ(outbox.last(1, "PrivatePlayerListEvent")["PLAYER"].size(), 3u);
}

}  // namespace
}  // namespace server::game::test
