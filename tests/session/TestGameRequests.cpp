/*
 * Checks the exact text that client requests put on the wire. Each case builds its parameters with
 * the GameParams helpers, sends them through the session to a test peer, and compares the last
 * request received with a literal envelope. Separate tests show how the join type is set on the
 * caller's parameters, and that requests made before the connection are dropped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "session/GameParams.h"
#include "session/SessionFixture.h"

namespace LudoGame::test {
namespace {

using Ludo::model::InventoryPayType;
using VNT::VNObject;

// One row of the table: a label for failure messages, the call to make, and the complete text the
// peer should receive.
struct RequestCase {
    const char* name;
    std::function<void(ServerManager&)> send;
    const char* wire;
};

class OutgoingRequests : public SessionFixture {
  protected:
    void SetUp() override {
        start();
        // Connects before each test, because a request made without a connection would not reach
        // the peer.
        connectNow();
    }
};

// Whole texts are compared, so the key order and number format count as well as the values. A code
// such as "0042" travels as a string and keeps its leading zeros. The classic game list sends
// empty parameters, while turbo adds GAME_SUB_TYPE.
TEST_F(OutgoingRequests, EachOperationSendsItsExactEnvelope) {
    namespace P = GameParams;
    const RequestCase cases[] = {
        {"login", [](ServerManager& s) { s.login("LUDO_LOBBY", "alice", "pw"); },
         R"({"_URI":"_login","PARAM":{"LOBBY_NAME":"LUDO_LOBBY","USERNAME":"alice","PASSWORD":"pw"}})"},
        {"register",
         [](ServerManager& s) {
             // The empty agentId is still sent as a key with an empty value.
             const VNObject p = P::signUp("a@b.c", "Al Ice", "dev-1", "R1", "");
             // Goes to the underlying client directly. The extra parameters come first on the
             // wire, followed by LOBBY_NAME, USERNAME and PASSWORD; p is passed by address and
             // outlives the call.
             s.vnt()->register_("LUDO_LOBBY", "a@b.c", "pw", &p);
         },
         R"({"_URI":"_register","PARAM":{"email":"a@b.c","fullName":"Al Ice","deviceId":"dev-1","refferId":"R1","agentId":"","LOBBY_NAME":"LUDO_LOBBY","USERNAME":"a@b.c","PASSWORD":"pw"}})"},
        {"logout", [](ServerManager& s) { s.logout(); }, R"({"_URI":"_logout","PARAM":{}})"},
        {"leaveRoom", [](ServerManager& s) { s.leaveRoom("room-1", nullptr); },
         R"({"_URI":"_leave_room","PARAM":{"ROOM_NAME":"room-1"}})"},
        {"game list, classic",
         [](ServerManager& s) { s.GameListRequest(P::gameList(P::GameListKind::Classic)); },
         R"({"_URI":"GameListRequest","PARAM":{}})"},
        {"game list, turbo",
         [](ServerManager& s) { s.GameListRequest(P::gameList(P::GameListKind::Turbo)); },
         R"({"_URI":"GameListRequest","PARAM":{"GAME_SUB_TYPE":1}})"},
        {"join room", [](ServerManager& s) { s.joinRoomRequest(P::game(3)); },
         R"({"_URI":"JoinRoomRequest","PARAM":{"GAME_ID":3,"JOIN_TYPE":"PLAYER"}})"},
        {"private create", [](ServerManager& s) { s.PrivateCreateRequest(P::game(12)); },
         R"({"_URI":"PrivateCreateRequest","PARAM":{"GAME_ID":12,"JOIN_TYPE":"PLAYER"}})"},
        {"private join", [](ServerManager& s) { s.PrivateJoinRequest(P::privateCode("482913")); },
         R"({"_URI":"PrivateJoinRequest","PARAM":{"CODE":"482913"}})"},
        {"private unjoin",
         [](ServerManager& s) { s.PrivateUnJoinRequest(P::privateCode("482913")); },
         R"({"_URI":"PrivateUnJoinRequest","PARAM":{"CODE":"482913"}})"},
        {"private start", [](ServerManager& s) { s.PrivateStartRequest(P::privateCode("0042")); },
         R"({"_URI":"PrivateStartRequest","PARAM":{"CODE":"0042"}})"},
        {"player update", [](ServerManager& s) { s.PlayerUpdateRequest("room-1"); },
         R"({"_URI":"PlayerUpdateRequest","PARAM":{"ROOM_NAME":"room-1"}})"},
        {"dice", [](ServerManager& s) { s.diceClick(P::room("room-1")); },
         R"({"_URI":"DiceClickRequest","PARAM":{"ROOM_NAME":"room-1"}})"},
        {"pin", [](ServerManager& s) { s.PinClick(P::pinClick("room-1", 2)); },
         R"({"_URI":"PinClickRequest","PARAM":{"ROOM_NAME":"room-1","PIN_ID":2}})"},
        {"text chat",
         [](ServerManager& s) { s.chatRequest(P::textChat("bob", "Well played", "room-1")); },
         R"({"_URI":"ChatRequest","PARAM":{"to":"bob","type":0,"MESSAGE":"Well played","ROOM_NAME":"room-1"}})"},
        {"emoji chat",
         [](ServerManager& s) {
             // An emoji is chat type 1 and a text is type 0. Only the emoji form carries amount
             // and payType, and the pay type goes out by its name.
             s.chatRequest(P::emojiChat("bob", "emoji_7", 2.5, InventoryPayType::COIN, "room-1"));
         },
         R"({"_URI":"ChatRequest","PARAM":{"to":"bob","type":1,"MESSAGE":"emoji_7","amount":2.5,"payType":"COIN","ROOM_NAME":"room-1"}})"},
        {"emoji chat, whole price",
         [](ServerManager& s) {
             // A whole price is written as 10 and not as 10.0, while the 2.5 in the case before
             // keeps its fraction.
             s.chatRequest(P::emojiChat("bob", "emoji_1", 10, InventoryPayType::DIAMOND, "r"));
         },
         R"({"_URI":"ChatRequest","PARAM":{"to":"bob","type":1,"MESSAGE":"emoji_1","amount":10,"payType":"DIAMOND","ROOM_NAME":"r"}})"},
        {"bonus claim", [](ServerManager& s) { s.BonusClaimRequest(P::bonusClaim(5)); },
         R"({"_URI":"BonusClaimRequest","PARAM":{"id":5}})"},
        {"password change",
         [](ServerManager& s) { s.changePasswordRequest(P::passwordChange("old", "new")); },
         R"({"_URI":"PasswordChangeRequest","PARAM":{"old_password":"old","new_password":"new"}})"},
        {"profile update",
         [](ServerManager& s) { s.profileUpdateRequest(P::profileUpdate("Al Ice", "avatar_3")); },
         R"({"_URI":"ProfileUpdateRequest","PARAM":{"fullName":"Al Ice","IMAGE":"avatar_3"}})"},
        {"support send", [](ServerManager& s) { s.supportChatSend(P::supportChat("Help \"me\"")); },
         R"({"_URI":"SupportChatPushRequest","PARAM":{"message":"Help \"me\""}})"},
        {"support fetch", [](ServerManager& s) { s.supportChatFetch(); },
         R"({"_URI":"SupportChatFetchRequest","PARAM":{}})"},
    };
    for (const RequestCase& c : cases) {
        // The peer keeps all earlier requests, so the count is taken before sending. With 4
        // already there, the wait is for a fifth, and back() is then the request of this case.
        const std::size_t before = peer.requests().size();
        c.send(*session);
        ASSERT_TRUE(waitForRequests(before + 1)) << c.name;
        EXPECT_EQ(peer.requests().back().text, c.wire) << c.name;
    }
}

TEST_F(OutgoingRequests, JoinTypeIsAddedAfterTheCallersKeysAndReplacesAStaleOne) {
    VNObject param = GameParams::game(7);
    // Puts a different join type in first. The expected text holds the key once, with the value
    // PLAYER, so joinRoomRequest overrides what the caller supplied.
    param.PutUtfString("JOIN_TYPE", "SPECTATOR");
    session->joinRoomRequest(param);
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(peer.requests().back().text,
              R"({"_URI":"JoinRoomRequest","PARAM":{"GAME_ID":7,"JOIN_TYPE":"PLAYER"}})");
}

using RequestsWhileDisconnected = SessionFixture;

// Uses the plain session fixture, because OutgoingRequests would already be connected when the
// test body starts.
TEST_F(RequestsWhileDisconnected, AreDroppedWithoutAnEvent) {
    recordEvents();
    start();
    // Both calls are made after start but before connectNow, so there is no connection to carry
    // them.
    session->diceClick(GameParams::room("room-1"));
    session->logout();
    connectNow();
    session->supportChatFetch();
    ASSERT_TRUE(waitForRequests(1));
    // Had the two earlier requests been queued, they would have arrived first. The fetch at index
    // 0 shows that they were dropped.
    EXPECT_EQ(peer.requests().at(0).command, "SupportChatFetchRequest");
    // The connection event is the only one recorded, so dropping a request raises no event that a
    // caller could wait for.
    EXPECT_EQ(seenNames(), std::vector<std::string>{"OnConnectionEventer"});
}

}  // namespace
}  // namespace LudoGame::test
