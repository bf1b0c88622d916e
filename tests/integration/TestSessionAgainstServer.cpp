// The app's session against the reference game server on loopback: sign-up,
// login by password and by token, game lists, a refused join, whole matches
// played by the robot player against a server bot, a private table with a
// second client, chat, the daily bonus and a reconnect into a running match.
// Every message is also read as the app reads it; nothing may misfit.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/SessionAutoPlayer.h"
#include "integration/SessionWorld.h"
#include "server/common/GameCatalog.h"
#include "session/ConstantsPKeys.h"
#include "session/GameParams.h"
#include "session/model/MatchRecords.h"
#include "session/model/RecordJson.h"

namespace integration {
namespace {

using server::GameSubType;
using server::GameType;
using ::testing::Contains;
using ::testing::IsEmpty;
namespace PKeys = LudoGame::Constants::PKeys;
namespace GameParams = LudoGame::GameParams;

// Positions of the first occurrence of each command, in the order given;
// -1 for a missing one.
std::vector<long> firstPositions(const std::vector<std::string>& seen,
                                 const std::vector<std::string>& wanted) {
    // The result runs parallel to `wanted`: seen {A, B, A, C} with wanted {C, A, X} gives {3, 0,
    // -1}. Repeats after the first occurrence are ignored, so a caller can compare when each
    // command first came.
    std::vector<long> out;
    for (const auto& w : wanted) {
        const auto it = std::find(seen.begin(), seen.end(), w);
        out.push_back(it == seen.end() ? -1 : it - seen.begin());
    }
    return out;
}

// The tests share one pattern: send through the session, pump frames until the answer is recorded,
// then read it into the app's record type. newAccount() leaves a logged-in session open, which
// autoplay() needs.
class SessionAgainstServer : public SessionWorld {
  protected:
    // A fresh account, signed up and logged in on a new session.
    void newAccount(const std::string& email) {
        openSession();
        ASSERT_TRUE(connect());
        ASSERT_TRUE(signUp(email, "secret-pw")) << email;
    }

    // Plays one match with the robot player until it is done.
    LudoCli::AutoPlayer::Json autoplay(LudoCli::AutoPlayer::Options options,
                                       const std::string& userName) {
        // `options` is a copy, so the caller's game choice is kept and its own struct stays
        // unchanged. The waits are in fake time at 5 ms a frame: a move takes 1 to 6 frames, and
        // the wait for a reconnect note 40.
        options.minDelay = std::chrono::milliseconds(5);
        options.maxDelay = std::chrono::milliseconds(30);
        options.reconnectWait = std::chrono::milliseconds(200);
        LudoCli::SessionAutoPlayer robot(*session, loop, options);
        robot.start(userName);
        // A match that runs out of time is a non-fatal failure, so the result so far is still
        // returned and the caller can print it.
        EXPECT_TRUE(pumpUntil([&] { return robot.player().done(); }, std::chrono::seconds(40)));
        return robot.player().result();
    }
};

TEST_F(SessionAgainstServer, SignUpThenLoginByPasswordByTokenAndRefusedPassword) {
    newAccount("ann@example.com");
    const auto signedUp = systemReplies.back().param;
    EXPECT_EQ(signedUp.value("USERNAME", ""), "ann@example.com");
    EXPECT_FALSE(signedUp.value("SESSION_ID", "").empty());
    ASSERT_TRUE(pumpUntil([&] { return find("PROFILE_EVENT").has_value(); }));
    ASSERT_TRUE(app.user());
    EXPECT_EQ(app.user()->userName, "ann@example.com");
    EXPECT_FALSE(app.user()->token.empty());
    // waitFor() looks at messages from now on, find() at those already recorded. The offer may
    // have come while the profile was being awaited, so both are asked.
    EXPECT_TRUE(waitFor("DailyBonusEvent") || find("DailyBonusEvent"));

    // By password on a new session; the profile brings a new token.
    openSession();
    ASSERT_TRUE(connect());
    ASSERT_TRUE(logIn("ann@example.com", "secret-pw"));
    EXPECT_EQ(systemReplies.back().param.value("USERNAME", ""), "ann@example.com");
    EXPECT_EQ(session->vnt()->getSession(), systemReplies.back().param.value("SESSION_ID", ""));
    EXPECT_FALSE(session->vnt()->getSession().empty());
    ASSERT_TRUE(waitFor("PROFILE_EVENT"));
    const std::string token = app.user()->token;
    ASSERT_FALSE(token.empty());

    // By the stored token: the session logs in by itself on the greeting.
    store.set(PKeys::ACCESS_TOKEN, token);
    openSession();
    // Counted before connect(), because connect() pumps frames and the automatic login may already
    // be answered when it returns. The old count makes the wait below succeed in either case.
    const std::size_t before = systemReplies.size();
    ASSERT_TRUE(connect());
    ASSERT_TRUE(pumpUntil([&] { return systemReplies.size() > before; }));
    EXPECT_EQ(systemReplies.back().command, "_login");
    EXPECT_TRUE(systemReplies.back().param.value("status", false));
    EXPECT_EQ(systemReplies.back().param.value("USERNAME", ""), "ann@example.com");

    // A wrong password is refused with a message.
    store.set(PKeys::ACCESS_TOKEN, "");
    // With the stored token emptied first, the session does not log in by itself on the greeting,
    // so the one refusal counted below belongs to the wrong password.
    openSession();
    ASSERT_TRUE(connect());
    int refusals = 0;
    // The event belongs to the class and not to one session, so this subscription also covers the
    // session opened further down: the count reaches 1 with the wrong password and 2 with the
    // unknown token. `refusals` is declared first and so outlives the callback that refers to it.
    auto counter = LudoGame::ServerManager::OnLogInErrorEventer.subscribe(
        [&](const VNT::VNObject&) { ++refusals; });
    EXPECT_FALSE(logIn("ann@example.com", "wrong-pw"));
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(systemReplies.back().command, "_login");
    EXPECT_FALSE(systemReplies.back().param.value("message", "").empty());

    // An unknown token is refused too, and the session forgets it.
    store.set(PKeys::ACCESS_TOKEN, std::string(64, 'a'));
    openSession();
    ASSERT_TRUE(connect());
    ASSERT_TRUE(pumpUntil([&] { return refusals == 2; }));
    EXPECT_EQ(store.get(PKeys::ACCESS_TOKEN), "");
    EXPECT_THAT(misfits, IsEmpty());
}

TEST_F(SessionAgainstServer, GameListsAndARefusedJoin) {
    newAccount("bob@example.com");
    session->GameListRequest(GameParams::gameList(GameParams::GameListKind::Classic));
    // The reply comes under the request's own command name. No frame is pumped between the request
    // and this wait, so the reply cannot be recorded too early to be seen.
    const auto classic = waitFor("GameListRequest");
    ASSERT_TRUE(classic);
    const auto list = Ludo::model::readJson<Ludo::model::GameListResponse>(classic->param);
    ASSERT_FALSE(list.GAME.empty());
    // Sub-type 1 marks the turbo games: none may be in the classic list, and the turbo list below
    // may hold nothing else. Both lists are first checked to be non-empty, since an empty one
    // would pass these loops.
    for (const auto& g : list.GAME) EXPECT_NE(g.gameSubType, 1) << g.gameName;

    session->GameListRequest(GameParams::gameList(GameParams::GameListKind::Turbo));
    const auto turbo = waitFor("GameListRequest");
    ASSERT_TRUE(turbo);
    const auto turboList = Ludo::model::readJson<Ludo::model::GameListResponse>(turbo->param);
    ASSERT_FALSE(turboList.GAME.empty());
    for (const auto& g : turboList.GAME) EXPECT_EQ(g.gameSubType, 1) << g.gameName;

    // 1000 chips do not pay a 5000-chip table.
    session->joinRoomRequest(
        GameParams::game(gameId(GameType::FUN, GameSubType::CLASSIC, 2, 5000)));
    const auto refused = waitFor("JoinRoomRequest");
    ASSERT_TRUE(refused);
    const auto reply = Ludo::model::readJson<Ludo::model::Responce>(refused->param);
    EXPECT_FALSE(reply.status);
    EXPECT_EQ(reply.message.value_or(""), "You do not have enough chips to join this game.");
    EXPECT_EQ(chips("bob@example.com"), server::moneyFromUnits(1000));
    EXPECT_THAT(misfits, IsEmpty());
}

TEST_F(SessionAgainstServer, RobotPlaysAWholeMatchAgainstAServerBot) {
    newAccount("cat@example.com");
    LudoCli::AutoPlayer::Options options;
    options.gameId = gameId(GameType::FUN, GameSubType::CLASSIC, 2, 100);
    const auto result = autoplay(options, "cat@example.com");

    EXPECT_TRUE(result.value("status", false)) << result.dump();
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_THAT((std::vector<std::string>{"WINNER", "LOSS"}), Contains(result.value("result", "")));
    EXPECT_GT(result.value("rolls", 0), 0);
    const auto order =
        firstPositions(commands(), {"JoinRoomRequest", "PLAYER_WAITING_STATE", "GAME_WAITING_STATE",
                                    "INIT_GAME_STATE", "DICE_TURN_EVENT", "PIN_TURN_EVENT",
                                    "PinClickRequest", "WINNER_EVENT", "GAME_EXIT"});
    // The order check alone is not enough: a missing command gives -1, and {-1, 4, 9} is still
    // sorted. Each position is therefore checked to exist before the order is compared.
    for (long p : order) EXPECT_GE(p, 0) << ::testing::PrintToString(commands());
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << ::testing::PrintToString(order);
    EXPECT_EQ(store.get(PKeys::ONLINE_PLAYER), 0);

    // Every roll shows the value its turn notice announced.
    int announced = 0;
    int checked = 0;
    // Replays the messages in order, with `announced` holding the latest turn's value. After a
    // DICE_TURN_EVENT with 4, every PIN_TURN_EVENT and PinClickRequest must carry 4 until the next
    // turn notice. The count makes sure that the loop compared something.
    for (const auto& h : heard) {
        if (h.command == "DICE_TURN_EVENT") {
            announced = Ludo::model::readJson<Ludo::model::DiceTrunData>(h.param).DICE;
            EXPECT_TRUE(announced >= 1 && announced <= 6) << h.param.dump();
        } else if (h.command == "PIN_TURN_EVENT" || h.command == "PinClickRequest") {
            // A missing DICE reads as 0, which is outside 1 to 6 and so cannot match an announced
            // value.
            EXPECT_EQ(h.param.value("DICE", 0), announced) << h.param.dump();
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);

    // The winner screen reads the last player update before the winner notice.
    std::optional<Heard> last;
    // Stops at the first winner notice, so `last` is the update just before it: for update 1,
    // update 2, winner, update 3 it holds update 2.
    for (const auto& h : heard) {
        if (h.command == "WINNER_EVENT") break;
        if (h.command == "UPDATE_PLAYER_EVENT") last = h;
    }
    ASSERT_TRUE(last);
    const auto ending = Ludo::model::readJson<Ludo::model::GamePlayer>(last->param);
    ASSERT_EQ(ending.PLAYER.size(), 2u);
    const auto winners =
        std::count_if(ending.PLAYER.begin(), ending.PLAYER.end(), [](const auto& p) {
            return p.status == Ludo::model::Player::Status::WINNER && p.winPos == 1;
        });
    EXPECT_EQ(winners, 1) << last->param.dump();

    // Once the game starts, the whole table comes: this seat and a bot.
    const auto update = find("UPDATE_PLAYER_EVENT", static_cast<std::size_t>(order[3]));
    ASSERT_TRUE(update);
    const auto table = Ludo::model::readJson<Ludo::model::GamePlayer>(update->param);
    ASSERT_EQ(table.PLAYER.size(), 2u);
    EXPECT_EQ(table.PLAYER[0].userName, "cat@example.com");
    EXPECT_EQ(table.PLAYER[0].pins.size(), 4u);
    EXPECT_FALSE(table.roomStatus);
    // The account starts with 1000 chips and pays 100 to enter. A win pays 180, so it ends with
    // 1080, and a loss leaves 900. The server's balance is checked at once, while the session's
    // copy is pumped for because it changes with a later message.
    const bool won = result.value("result", "") == "WINNER";
    const auto expected = server::moneyFromUnits(won ? 1000 - 100 + 180 : 900);
    EXPECT_EQ(chips("cat@example.com"), expected);
    ASSERT_TRUE(pumpUntil([&] {
        return app.user() && app.user()->totalAmount == (won ? 1080 : 900);
    })) << app.user()->totalAmount;

    // The first game of the list when no game is named.
    const auto second = autoplay({}, "cat@example.com");
    // Default options name no game, so the robot has to pick one itself. The first listed game is
    // again the 100-chip table, which either balance from the first match can pay.
    EXPECT_TRUE(second.value("status", false)) << second.dump();
    EXPECT_EQ(second.value("gameId", 0), options.gameId);
    EXPECT_THAT(misfits, IsEmpty());
}

TEST_F(SessionAgainstServer, PrivateTableWithASecondClientAndChat) {
    auto guest = newPlayer("guest@example.com");
    newAccount("host@example.com");
    // A table for four that is started with two players: the host's start request does not wait
    // for the other seats to fill.
    const int game = gameId(GameType::FUN, GameSubType::CLASSIC, 4, 100);

    session->PrivateCreateRequest(GameParams::game(game));
    const auto created = waitFor("PrivateCreateRequest");
    ASSERT_TRUE(created);
    ASSERT_TRUE(created->param.value("status", false)) << created->param.dump();
    const auto createdData = Ludo::model::readJson<Ludo::model::PrivateJoinData>(created->param);
    const std::string code = createdData.CODE;
    ASSERT_EQ(code.size(), 8u);

    Json join = Json::object();
    join["CODE"] = code;
    guest->send("PrivateJoinRequest", join);
    ASSERT_TRUE(guest->waitFor("PrivateJoinRequest"));
    std::optional<Heard> list;
    // Goes through everything recorded so far and not just new messages, so it does not matter
    // when the list arrived. A list with fewer than two players is passed over.
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& h : heard)
            if (h.command == "PrivatePlayerListEvent" && h.param["PLAYER"].size() == 2) list = h;
        return list.has_value();
    }));
    const auto players = Ludo::model::readJson<Ludo::model::PrivatePlayerList>(list->param);
    ASSERT_EQ(players.PLAYER.size(), 2u);
    EXPECT_EQ(players.PLAYER[0].userName, "host@example.com");
    EXPECT_EQ(players.PLAYER[1].userName, "guest@example.com");

    session->PrivateStartRequest(GameParams::privateCode(code));
    // The start request is answered with a JoinRoomRequest, which the guest receives too without
    // asking for it. Both must name the same room.
    const auto started = waitFor("JoinRoomRequest");
    ASSERT_TRUE(started);
    const auto room = Ludo::model::readJson<Ludo::model::Responce>(started->param);
    EXPECT_TRUE(room.status);
    EXPECT_EQ(room.roomCategory, Ludo::model::RoomCategory::privates);
    auto guestRoom = guest->waitFor("JoinRoomRequest");
    ASSERT_TRUE(guestRoom);
    EXPECT_EQ(guestRoom->param.value("ROOM_NAME", ""), room.ROOM_NAME);

    session->PlayerUpdateRequest(room.ROOM_NAME);
    const auto update = waitFor("UPDATE_PLAYER_EVENT");
    ASSERT_TRUE(update);
    EXPECT_EQ(Ludo::model::readJson<Ludo::model::GamePlayer>(update->param).PLAYER.size(), 2u);

    // Text from the session reaches the guest, and the guest's reaches the session.
    session->chatRequest(GameParams::textChat("guest@example.com", "good luck", room.ROOM_NAME));
    auto told = guest->waitFor("ChatRequest");
    ASSERT_TRUE(told);
    EXPECT_EQ(told->param.value("MESSAGE", ""), "good luck");
    EXPECT_EQ(told->param.value("from", ""), "host@example.com");
    // The guest is a raw client without the app's GameParams helpers, so its message is built key
    // by key. Type 0 is what the session reads back as CHAT.
    Json answer = Json::object();
    answer["ROOM_NAME"] = room.ROOM_NAME;
    answer["to"] = "host@example.com";
    answer["type"] = 0;
    answer["MESSAGE"] = "thanks";
    guest->send("ChatRequest", answer);
    std::optional<Heard> reply;
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& h : heard)
            if (h.command == "ChatRequest" && h.param.value("from", "") == "guest@example.com")
                reply = h;
        return reply.has_value();
    }));
    const auto chat = Ludo::model::readJson<Ludo::model::ChatData>(reply->param);
    EXPECT_EQ(chat.MESSAGE, "thanks");
    EXPECT_EQ(chat.type, Ludo::model::ChatData::Type::CHAT);

    // An emoji costs its stored price in chips (fee 100 paid at the start).
    session->chatRequest(GameParams::emojiChat(
        "guest@example.com", "Emoji/1", 10, Ludo::model::InventoryPayType::COIN, room.ROOM_NAME));
    auto emoji = guest->waitFor("ChatRequest");
    // The guest's own "thanks" may come back to it under the same command, so messages are skipped
    // until one from the host turns up. The loop also ends when waitFor() gives nothing.
    while (emoji && emoji->param.value("from", "") != "host@example.com")
        emoji = guest->waitFor("ChatRequest");
    ASSERT_TRUE(emoji);
    EXPECT_EQ(emoji->param.value("type", -1), 1);
    // 1000 starting chips less the 100 entry and the emoji's 10 leave 890; the text message before
    // it cost nothing.
    EXPECT_EQ(chips("host@example.com"), server::moneyFromUnits(890));

    // The login replies are in the same list, so a grown count, not a filled list, shows that the
    // room-left reply has come.
    const std::size_t before = systemReplies.size();
    session->leaveRoom(room.ROOM_NAME, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return systemReplies.size() > before; }));
    EXPECT_EQ(systemReplies.back().command, "_leave_room");
    EXPECT_THAT(misfits, IsEmpty());
}

TEST_F(SessionAgainstServer, DailyBonusAfterLoginAndItsClaim) {
    newAccount("dan@example.com");
    auto offer = find("DailyBonusEvent");
    if (!offer) offer = waitFor("DailyBonusEvent");
    ASSERT_TRUE(offer);
    const auto bonus = Ludo::model::readJson<Ludo::model::BonusResponce>(offer->param);
    EXPECT_TRUE(bonus.dailyBonus);
    ASSERT_EQ(bonus.list.size(), 7u);
    EXPECT_EQ(bonus.list[0].name, "Day 1");
    // The claim below uses the first entry of the list, which is the right one on day 1.
    ASSERT_EQ(bonus.day, 1);

    // Marks the end of the messages before the claim. Without it the searches below would find the
    // first offer, whose `dailyBonus` is still true, and the profile from before the payout.
    const std::size_t from = heard.size();
    session->BonusClaimRequest(GameParams::bonusClaim(bonus.list[0].id));
    const auto claimed = waitFor("BonusClaimRequest");
    ASSERT_TRUE(claimed);
    EXPECT_TRUE(Ludo::model::readJson<Ludo::model::Responce>(claimed->param).status);
    ASSERT_TRUE(pumpUntil([&] { return find("DailyBonusEvent", from).has_value(); }));
    EXPECT_FALSE(
        Ludo::model::readJson<Ludo::model::BonusResponce>(find("DailyBonusEvent", from)->param)
            .dailyBonus);
    // No frames are pumped here, so the new profile must have been recorded by the time the second
    // bonus event is in. The balance check after it relies on that order.
    ASSERT_TRUE(find("PROFILE_EVENT", from));
    EXPECT_FLOAT_EQ(app.user()->totalAmount, 1000.0f + bonus.list[0].cash);
    EXPECT_THAT(misfits, IsEmpty());
}

TEST_F(SessionAgainstServer, ReconnectsIntoTheRunningMatch) {
    newAccount("eve@example.com");
    ASSERT_TRUE(waitFor("PROFILE_EVENT") || find("PROFILE_EVENT"));
    const std::string token = app.user()->token;
    session->joinRoomRequest(GameParams::game(gameId(GameType::FUN, GameSubType::CLASSIC, 2, 100)));
    const auto joined = waitFor("JoinRoomRequest");
    ASSERT_TRUE(joined);
    const std::string room = joined->param.value("ROOM_NAME", "");
    // The first turn notice shows that the match is under way before the session is closed.
    ASSERT_TRUE(waitFor("DICE_TURN_EVENT"));

    // The app goes away mid-match and comes back with its stored token; the
    // robot starts on the login and takes the seat back from the server's note.
    closeSession();
    store.set(PKeys::ACCESS_TOKEN, token);
    openSession();
    LudoCli::AutoPlayer::Options options;
    options.minDelay = std::chrono::milliseconds(5);
    options.maxDelay = std::chrono::milliseconds(30);
    // The note after the login decides; no waiting it out on the fake clock,
    // whose frames can outrun a loaded server.
    options.reconnectWait = std::chrono::hours(1);
    // The robot is built here but started by the login callback, which is subscribed before
    // connect() because the session logs in by itself on the greeting. `onLogin` is declared after
    // `robot` and so goes first, which keeps the callback from reaching a destroyed robot.
    LudoCli::SessionAutoPlayer robot(*session, loop, options);
    auto onLogin = LudoGame::ServerManager::OnLogInEventer.subscribe([&](const VNT::VNObject& p) {
        if (p.toJson().value("status", false)) robot.start(p.GetUtfString("USERNAME"));
    });
    const std::size_t from = heard.size();
    ASSERT_TRUE(connect());
    const auto note = waitFor("ReconnectGameEvent");
    ASSERT_TRUE(note);
    EXPECT_EQ(Ludo::model::readJson<Ludo::model::ReconnectGame>(note->param).rooms,
              std::vector<std::string>{room});
    ASSERT_TRUE(pumpUntil([&] { return robot.player().done(); }, std::chrono::seconds(40)));
    // The room name is what proves the return to the old match: a new game picked by default would
    // also be the 100-chip table, so the game id alone would not tell them apart.
    EXPECT_EQ(robot.player().room(), room);
    EXPECT_EQ(robot.player().result().value("gameId", 0),
              gameId(GameType::FUN, GameSubType::CLASSIC, 2, 100));
    EXPECT_TRUE(robot.player().result().value("status", false));
    const auto update = find("UPDATE_PLAYER_EVENT", from);
    ASSERT_TRUE(update);
    EXPECT_EQ(Ludo::model::readJson<Ludo::model::GamePlayer>(update->param).PLAYER.size(), 2u);
    EXPECT_THAT(misfits, IsEmpty());
}

// Both compression and encryption on, on both sides, with the same key.
class LayeredSessionAgainstServer : public SessionAgainstServer {
  protected:
    // One hook sets both ends, before the server starts and before a test opens its session. The
    // flags and the key must agree, so change them here together.
    void adjust(server::game::GameServerSettings& s) override {
        s.codec = {true, true, "a-key-longer-than-sixteen-bytes"};
        clientSettings.isGZip = true;
        clientSettings.isEncrypt = true;
        clientSettings.encryptKey = "a-key-longer-than-sixteen-bytes";
    }
};

TEST_F(LayeredSessionAgainstServer, PlaysAWholeMatchWithGzipAndAes) {
    newAccount("layers@example.com");
    LudoCli::AutoPlayer::Options options;
    options.gameId = gameId(GameType::FUN, GameSubType::CLASSIC, 2, 100);
    const auto result = autoplay(options, "layers@example.com");
    EXPECT_TRUE(result.value("status", false)) << result.dump();
    EXPECT_EQ(lostLinks, 0);
    EXPECT_THAT(misfits, IsEmpty());
}

// The session over the game server's WebSocket listener instead of TCP,
// with both layers on.
class WebSocketSessionAgainstServer : public LayeredSessionAgainstServer {
  protected:
    // The parent's settings are applied first, so compression and encryption stay on and the
    // transport is what changes.
    void adjust(server::game::GameServerSettings& s) override {
        LayeredSessionAgainstServer::adjust(s);
        s.wsPort = 0;
        clientSettings.transport = VNT::VNServer::VNWebType::WS;
    }
};

TEST_F(WebSocketSessionAgainstServer, SignsUpLogsInByTokenAndPlaysAWholeMatch) {
    newAccount("ws@example.com");
    EXPECT_EQ(connections, 1) << "one greeting: the transport's own";
    EXPECT_THAT(session->vnt()->url(), ::testing::StartsWith("ws://127.0.0.1:"));
    ASSERT_TRUE(waitFor("PROFILE_EVENT") || find("PROFILE_EVENT"));
    store.set(PKeys::ACCESS_TOKEN, app.user()->token);

    // A new session signs in with the stored token as the app does when it
    // starts, and plays.
    openSession();
    ASSERT_TRUE(connect());
    // The session's own login has to be answered before the robot starts, since autoplay() plays
    // on a logged-in session and does not log in itself.
    ASSERT_TRUE(pumpUntil(
        [&] { return !systemReplies.empty() && systemReplies.back().command == "_login"; }));
    EXPECT_EQ(systemReplies.back().param.value("USERNAME", ""), "ws@example.com");
    LudoCli::AutoPlayer::Options options;
    options.gameId = gameId(GameType::FUN, GameSubType::CLASSIC, 2, 100);
    const auto result = autoplay(options, "ws@example.com");
    EXPECT_TRUE(result.value("status", false)) << result.dump();
    EXPECT_EQ(lostLinks, 0);
    EXPECT_THAT(misfits, IsEmpty());
}

}  // namespace
}  // namespace integration
