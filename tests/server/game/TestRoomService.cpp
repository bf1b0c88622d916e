// Rooms and matchmaking without sockets: who may join which room, what
// joining takes, and the refusals of requests about a room one does not
// sit in.

#include <gtest/gtest.h>

#include "server/game/RoomService.h"
#include "server/game/ServiceFixture.h"

namespace server::game::test {
namespace {

// Sends join, pin, dice, leave and update requests straight to RoomService and compares the
// replies, often as whole JSON texts, along with balances and matches. The service works on the
// same registry and store that the tests inspect, so a join shows up there at once. Private tables
// are replaced by the `atTable` set, which the service consults through a lambda: inserting a user
// id is enough to seat someone at a table. The refusal cases reuse this setup and run one test
// body per reason.
class RoomServiceTest : public ServiceFixture {
  protected:
    Json joinRequest(int gameId) {
        Json p = Json::object();
        p["GAME_ID"] = gameId;
        p["JOIN_TYPE"] = "PLAYER";
        return p;
    }

    std::set<std::int64_t> atTable;
    RoomService rooms{context(), matches, games,
                      [this](std::int64_t user) { return atTable.count(user) > 0; }};
};

TEST_F(RoomServiceTest, PlayersOfOneGameShareItsOpenRoomAndPayTheFee) {
    const GameOffer offer = game(GameType::FUN, 4);
    const auto ana = person(1, "ana@example.com");
    const auto bea = person(2, "bea@example.com");
    call(rooms, &RoomService::onJoinRoomRequest, 1, joinRequest(offer.id));
    call(rooms, &RoomService::onJoinRoomRequest, 2, joinRequest(offer.id));

    const Json first = outbox.last(1, "JoinRoomRequest");
    const Json second = outbox.last(2, "JoinRoomRequest");
    ASSERT_TRUE(first.value("status", false) && second.value("status", false));
    const std::string room = first.value("ROOM_NAME", "");
    EXPECT_EQ(second.value("ROOM_NAME", ""), room);
    // Being a text comparison, this also fixes the order of the keys and rules out extra fields.
    EXPECT_EQ(first.dump(), R"({"status":true,"message":"","ROOM_NAME":")" + room +
                                R"(","roomCategory":0,"createdBy":""})");
    EXPECT_EQ(matches.count(), 1u);
    // The match is stored while the room is still filling, with 2 of 4 seats taken, and not only
    // once play starts.
    EXPECT_EQ(matchStore.all().size(), 1u);
    for (auto user : {ana, bea}) {
        EXPECT_EQ(chipsOf(user), moneyFromUnits(1000) - offer.minAmount);
        EXPECT_TRUE(matches.playing(user));
    }
    EXPECT_EQ(matches.ofUser(ana)->seatCount(), 2);
}

// `name` selects the setup in the test body and also becomes the suffix of the test's name, so it
// may hold only letters, digits and underscores.
struct Refusal {
    const char* name;
    std::string message;
};

class JoinRefusalTest : public RoomServiceTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(JoinRefusalTest, LeavesNoRoomAndNoCharge) {
    const std::string name = GetParam().name;
    const GameOffer offer = game(GameType::FUN, 2);
    // Half a chip is meant to be below the entry fee; the other cases can pay, so money cannot be
    // the reason for their refusal.
    const auto user = person(1, "who@example.com", name == "short" ? 0.5 : 1000);
    int gameId = offer.id;
    if (name == "noGame") gameId = 9999;
    if (name == "atTable") atTable.insert(user);
    if (name == "playing") {
        person(2, "other@example.com");
        call(rooms, &RoomService::onJoinRoomRequest, 2, joinRequest(offer.id));
        // The registry must link the user to the room first, because ofUser() on the next line
        // finds the match through that link. Seating by hand charges no fee.
        matches.seat(user, outbox.last(2, "JoinRoomRequest").value("ROOM_NAME", ""));
        matches.ofUser(user)->addPlayer(seatPlayerFor(*accounts.byId(user)));
    }
    const Money before = chipsOf(user);
    // Taken after the setup, since "playing" already has one stored match while the other cases
    // have none.
    const std::size_t stored = matchStore.all().size();

    call(rooms, &RoomService::onJoinRoomRequest, 1, joinRequest(gameId));
    const Json reply = outbox.last(1, "JoinRoomRequest");
    EXPECT_EQ(reply.dump(), status(false, GetParam().message).dump());
    EXPECT_EQ(chipsOf(user), before);
    EXPECT_EQ(matchStore.all().size(), stored);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, JoinRefusalTest,
    ::testing::Values(Refusal{"noGame", "This game is not available."},
                      Refusal{"playing", "You are already playing a game."},
                      Refusal{"atTable", "Please leave your private table first."},
                      Refusal{"short", "You do not have enough chips to join this game."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomServiceTest, RequestsAboutAnotherRoomAreRefusedWithItsName) {
    person(1, "ana@example.com");
    Json p = Json::object();
    p["ROOM_NAME"] = "room-1-1";
    p["PIN_ID"] = "5";
    call(rooms, &RoomService::onPinClick, 1, p);
    // The pin id was sent as the text "5" and comes back as a number.
    EXPECT_EQ(outbox.last(1, "PinClickRequest").dump(),
              R"({"status":false,"message":"You are not playing in this room.","PIN_ID":5,)"
              R"("ROOM_NAME":"room-1-1"})");
    call(rooms, &RoomService::onLeaveRoom, 1, p);
    EXPECT_EQ(outbox.last(1, "_leave_room").dump(),
              R"({"status":false,"message":"You are not in this room.","ROOM_NAME":"room-1-1"})");
    // A client asking about a room that is gone is sent "GAME_EXIT" rather than a reply with a
    // false status.
    call(rooms, &RoomService::onPlayerUpdate, 1, p);
    EXPECT_EQ(outbox.last(1, "GAME_EXIT").value("message", ""),
              "Game does not exist.\n OR Game has been finished.");
    // For the dice the test checks only that no pin turn follows.
    call(rooms, &RoomService::onDiceClick, 1, p);
    EXPECT_TRUE(outbox.to(1, "PIN_TURN_EVENT").empty());
}

TEST_F(RoomServiceTest, ASignInOffersTheRunningMatchOnly) {
    const auto ana = person(1, "ana@example.com");
    rooms.reconnect(1, ana);
    // The event goes out even with no match to offer, carrying an empty list.
    EXPECT_EQ(outbox.last(1, "ReconnectGameEvent").dump(), R"({"rooms":[]})");

    call(rooms, &RoomService::onJoinRoomRequest, 1, joinRequest(game(GameType::FUN, 4).id));
    const std::string room = outbox.last(1, "JoinRoomRequest").value("ROOM_NAME", "");
    rooms.reconnect(1, ana);
    EXPECT_EQ(outbox.last(1, "ReconnectGameEvent")["rooms"], Json::array({room}));

    // Away while the room still waits: the seat is given up and the fee returned.
    rooms.away(ana);
    // One person in a room for four, on a clock that is never stepped, means play has not begun.
    EXPECT_FALSE(matches.playing(ana));
    EXPECT_EQ(chipsOf(ana), moneyFromUnits(1000));
}

}  // namespace
}  // namespace server::game::test
