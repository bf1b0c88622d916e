// The game server over real loopback TCP: accounts, lobby, a whole match
// against a bot, private tables, chat, bonus, reconnect and the protocol
// limits. Timers are fast settings; every read has a watchdog.

#include <gtest/gtest.h>

#include <set>

#include "server/common/SupportChatStore.h"
#include "server/game/ServerFixture.h"

namespace server::game::test {
namespace {

// Starts the server before the test body runs. A test that needs other settings therefore stops
// it, changes `settings` and starts it again.
class GameServerTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        startServer();
    }

    // Joins a game, asks for the room's players and returns the room name.
    std::string join(TestClient& c, int game) {
        // The qualified name picks the base version; a plain join(c, game) would call this method
        // again without end.
        const std::string room = ServerFixture::join(c, game);
        c.send("PlayerUpdateRequest", withRoom(room));
        return room;
    }
};

TEST_F(GameServerTest, GreetsAndAnswersPing) {
    auto c = connect();
    c->send("_ping_pong");
    // Reads with next(), not waitFor(), so the pong has to be the first message left. The
    // `_connection` greeting that a bare TestClient sees first is already consumed when connect()
    // returns.
    auto pong = c->next();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->command, "_ping_pong");
}

TEST_F(GameServerTest, RegisterThenLoginByPasswordAndByToken) {
    auto c = connect();
    auto reg = c->registerUser("ana@example.com", "secret-pw", "Ana");
    ASSERT_TRUE(reg);
    ASSERT_EQ(reg->command, "_register");
    EXPECT_TRUE(reg->param["status"].get<bool>());
    EXPECT_FALSE(reg->param.value("SESSION_ID", "").empty());
    EXPECT_EQ(reg->param.value("USERNAME", ""), "ana@example.com");
    EXPECT_FALSE(reg->param.contains("password"));
    ASSERT_EQ(c->token.size(), 64u);  // from PROFILE_EVENT

    // The same address in another case counts as taken. The temporary client lives until the end
    // of the statement, so its link stays open while the reply is awaited.
    auto again = connect()->registerUser("ANA@example.com", "other-pw");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->command, "_register_error");

    auto wrong = connect()->login("ana@example.com", "bad-password");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->command, "_login_error");
    EXPECT_FALSE(wrong->param.value("message", "").empty());

    auto byPassword = connect();
    auto ok = byPassword->login("ana@example.com", "secret-pw");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->command, "_login");
    auto profile = byPassword->waitFor("PROFILE_EVENT");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->param.value("fullName", ""), "Ana");
    // A new account starts with 1000 chips; the balances expected in the later tests count from
    // there.
    EXPECT_FLOAT_EQ(profile->param.value("totalAmount", 0.0f), 1000.0f);
    ASSERT_TRUE(byPassword->waitFor("ReconnectGameEvent"));

    auto byToken = connect();
    // A token goes in the place of the user name, with an empty password.
    auto tokenLogin = byToken->login(byPassword->token, "");
    ASSERT_TRUE(tokenLogin);
    EXPECT_EQ(tokenLogin->command, "_login");
    // The newer session takes over: the older connection is told.
    auto kicked = byPassword->waitFor("_logout");
    ASSERT_TRUE(kicked);

    // Logging out revokes the token.
    const std::string token = byToken->token;
    byToken->send("_logout");
    ASSERT_TRUE(byToken->waitFor("_logout"));
    auto stale = connect()->login(token, "");
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->command, "_login_error");
}

TEST_F(GameServerTest, PasswordWorkDoesNotHoldUpOtherConnections) {
    server->stop();
    settings.lobby.passwordIterations = 2'000'000;  // a second or so of hashing
    startServer();
    auto slow = connect();
    auto other = connect();
    Json p = Json::object();
    p["USERNAME"] = "slow@example.com";
    p["PASSWORD"] = "secret-pw";
    p["fullName"] = "Slow";
    // The registration goes out before the ping, so the hashing is already asked for when the ping
    // arrives.
    slow->send("_register", p);
    other->send("_ping_pong");
    ASSERT_TRUE(other->waitFor("_ping_pong"));
    // Were the hashing done on the I/O thread, the pong would come only after the registration had
    // finished, and its reply would be here by now. Silence for 50 ms after the pong shows that
    // the work is still going on elsewhere.
    EXPECT_FALSE(slow->next(50ms)) << "the hashing ran on the I/O thread";
    auto registered = slow->waitFor("_register", 60s);
    ASSERT_TRUE(registered);
    EXPECT_TRUE(registered->param.value("status", false));
}

TEST_F(GameServerTest, RequestsBeforeLoginAreRefused) {
    auto c = connect();
    Json p = Json::object();
    p["GAME_ID"] = 1;
    c->send("JoinRoomRequest", p);
    // The refusal comes back under the command of the request, with status false, and not as a
    // separate error command.
    auto reply = c->waitFor("JoinRoomRequest");
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->param["status"].get<bool>());
}

TEST_F(GameServerTest, GameListSeparatesClassicAndTurbo) {
    auto c = newPlayer("list@example.com");
    c->send("GameListRequest");
    // Both lists arrive under the same command, so the first is read before the second is
    // requested; otherwise they could not be told apart. Without GAME_SUB_TYPE the server answers
    // with the games that are not turbo.
    auto classic = c->waitFor("GameListRequest");
    Json turboParam = Json::object();
    turboParam["GAME_SUB_TYPE"] = 1;
    c->send("GameListRequest", turboParam);
    auto turbo = c->waitFor("GameListRequest");
    ASSERT_TRUE(classic && turbo);
    ASSERT_FALSE(classic->param["GAME"].empty());
    ASSERT_FALSE(turbo->param["GAME"].empty());
    bool twoAndFour[2] = {false, false};
    for (const auto& g : classic->param["GAME"]) {
        EXPECT_NE(g.value("gameSubType", -1), 1);
        EXPECT_EQ(g.value("gameType", -1), static_cast<int>(GameType::FUN));
        // The comparison serves as the index: maxPlayer 4 marks slot 1, any other value slot 0.
        // Both slots set means that the list has four-seat games and smaller or other sizes too.
        twoAndFour[g.value("maxPlayer", 0) == 4] = true;
        // With both fields missing this compares 0 with 0 and fails, so it also checks that the
        // amounts are sent.
        EXPECT_GT(g.value("winAmount", 0.0), g.value("maxAmount", 0.0));
    }
    EXPECT_TRUE(twoAndFour[0] && twoAndFour[1]);
    for (const auto& g : turbo->param["GAME"]) EXPECT_EQ(g.value("gameSubType", -1), 1);

    // A chips deployment does not seat anyone at a cash game either.
    Json cash = Json::object();
    cash["GAME_ID"] = gameId(GameType::CASH, GameSubType::CLASSIC, 2, 10);
    cash["JOIN_TYPE"] = "PLAYER";
    c->send("JoinRoomRequest", cash);
    auto refused = c->waitFor("JoinRoomRequest");
    ASSERT_TRUE(refused);
    // The default is the opposite of what is expected, so a reply without a status fails the
    // check.
    EXPECT_FALSE(refused->param.value("status", true));
    EXPECT_EQ(refused->param.value("message", ""), "This game is not available.");
}

TEST_F(GameServerTest, SignUpWithoutANameIsRefused) {
    auto c = connect();
    auto reply = c->registerUser("noname@example.com", "secret-pw", " ");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->command, "_register_error");
    EXPECT_EQ(reply->param.value("message", ""), "Please enter your full name.");
}

TEST_F(GameServerTest, JoinRefusedWhenBalanceIsShort) {
    auto c = newPlayer("poor@example.com");
    // The 5000 entry is above the 1000 chips of a new account. The balance check at the end shows
    // that a refused join takes nothing.
    const int expensive = gameId(GameType::FUN, GameSubType::CLASSIC, 2, 5000);
    Json p = Json::object();
    p["GAME_ID"] = expensive;
    p["JOIN_TYPE"] = "PLAYER";
    c->send("JoinRoomRequest", p);
    auto reply = c->waitFor("JoinRoomRequest");
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->param["status"].get<bool>());
    EXPECT_EQ(reply->param.value("message", ""), "You do not have enough chips to join this game.");
    EXPECT_EQ(chips("poor@example.com"), moneyFromUnits(1000));
}

TEST_F(GameServerTest, FullMatchAgainstABotEndsWithGameExitAndSettlesTheLedger) {
    auto c = newPlayer("player@example.com");
    const int game = gameId(GameType::FUN, GameSubType::CLASSIC, 2, 100);
    const std::string room = join(*c, game);
    auto exit = playUntilExit(*c, room);
    ASSERT_TRUE(exit) << "the match did not end";
    EXPECT_TRUE(exit->param["status"].get<bool>());

    // The phases came in order and the bot took the empty seat.
    std::vector<std::string> order;
    bool sawBot = false;
    Json lastUpdate;
    // `skipped` holds the messages that the client read past while waiting for others. Runs of the
    // same command collapse into one entry of `order`, and the last player update is kept because
    // it carries the final standings.
    for (const auto& m : c->skipped) {
        if (order.empty() || order.back() != m.command) order.push_back(m.command);
        if (m.command == "UPDATE_PLAYER_EVENT") {
            lastUpdate = m.param;
            for (const auto& p : m.param["PLAYER"])
                sawBot |= p.value("userName", "") != c->userName;
        }
    }
    EXPECT_TRUE(sawBot);
    // Gives the first place of a command, or order.size() if it never came. WINNER_EVENT has no
    // later phase to be compared with, so it is compared with the size itself, which proves that
    // it arrived.
    auto index = [&](const std::string& cmd) {
        return std::find(order.begin(), order.end(), cmd) - order.begin();
    };
    EXPECT_LT(index("PLAYER_WAITING_STATE"), index("GAME_WAITING_STATE"));
    EXPECT_LT(index("GAME_WAITING_STATE"), index("INIT_GAME_STATE"));
    EXPECT_LT(index("INIT_GAME_STATE"), index("DICE_TURN_EVENT"));
    EXPECT_LT(index("WINNER_EVENT"), static_cast<long>(order.size()));

    ASSERT_EQ(lastUpdate["PLAYER"].size(), 2u);
    bool won = false;
    std::set<int> positions;
    for (const auto& p : lastUpdate["PLAYER"]) {
        // Two players sit opposite each other, at 0 and 2 of the four places. Using a set also
        // makes two players at the same place fail the check.
        positions.insert(p.value("pos", -1));
        // Status 3 in the final update marks the winner. Either side may win, so the expected
        // balance is worked out from the result.
        if (p.value("userName", "") == c->userName) won = p.value("status", 0) == 3;
    }
    EXPECT_EQ(positions, (std::set<int>{0, 2}));
    // The entry costs 100 and the winner is paid 180: a win gives 1000 - 100 + 180 = 1080, a loss
    // 900.
    const Money expected = moneyFromUnits(1000 - 100 + (won ? 180 : 0));
    EXPECT_EQ(chips("player@example.com"), expected);
    Ledger ledger(*db, systemWallClock());
    Money sum = 0;
    // The entries must add up to the whole balance from zero, so the opening 1000 chips have to be
    // in the ledger as an entry too, not only the fee and the prize.
    for (const auto& e : ledger.entriesOf(userId("player@example.com"))) sum += e.amount;
    EXPECT_EQ(sum, expected);
}

TEST_F(GameServerTest, MovesAreCheckedAgainstTheSendersSeat) {
    auto c = newPlayer("cheat@example.com");
    const std::string room = join(*c, gameId(GameType::FUN, GameSubType::CLASSIC, 2, 100));
    int myPos = -1;
    // Also tells how far the test has come: at 0 it tries a pin during the bot's turn, at 1 it
    // tries the bot's pin during its own turn, and at 2 the loop ends. The limit of 4000 messages
    // stops a match that never gets there.
    int refusals = 0;
    for (int i = 0; i < 4000 && refusals < 2; ++i) {
        auto m = c->next();
        ASSERT_TRUE(m);
        // A match that ends too early leaves `refusals` below 2, which the final check reports.
        if (m->command == "GAME_EXIT") break;
        const auto& p = m->param;
        if (m->command == "UPDATE_PLAYER_EVENT")
            for (const auto& pl : p["PLAYER"])
                if (pl.value("userName", "") == c->userName) myPos = pl.value("pos", -1);
        // Only an explicit false counts as a refusal. Replies to accepted moves fall through to
        // the checks below.
        if (m->command == "PinClickRequest" && !p.value("status", true)) {
            ++refusals;
            continue;
        }
        // In turn events PLAYER is a single object, the player whose turn it is; in
        // UPDATE_PLAYER_EVENT it is an array. This lets only the first kind through.
        if (!p.contains("PLAYER") || !p["PLAYER"].is_object()) continue;
        const bool mine = p["PLAYER"].value("userName", "") == c->userName;
        Json r = withRoom(room);
        // Pin ids go four to a seat, starting at pos * 4 + 1: the pins of seat 0 start at 1, those
        // of seat 2 at 9. myPos is known by now if a player update came before the first turn.
        if (m->command == "DICE_TURN_EVENT" && !mine && refusals == 0) {
            // Out of turn: a pin of mine while the bot plays.
            r["PIN_ID"] = myPos * 4 + 1;
            c->send("PinClickRequest", r);
        } else if (m->command == "DICE_TURN_EVENT" && mine) {
            // Rolling on its own turns keeps the match moving, so that both situations come up.
            c->send("DiceClickRequest", r);
        } else if (m->command == "PIN_TURN_EVENT" && mine && refusals == 1) {
            // The bot's pin on my turn.
            r["PIN_ID"] = ((myPos + 2) % 4) * 4 + 1;
            // The opponent sits two places on, modulo 4: from seat 0 this is pin 9 of seat 2, from
            // seat 2 it is pin 1 of seat 0. The turn is right, so only the owner of the pin can be
            // the reason for the refusal.
            c->send("PinClickRequest", r);
        } else if (m->command == "PIN_TURN_EVENT" && mine) {
            // No refusal has been seen yet, so a legal move is made to pass the turn on: the first
            // pin that the server marks as movable.
            for (const auto& pin : p["PLAYER"]["pins"])
                if (pin.value("moveble", false)) {
                    r["PIN_ID"] = pin.value("id", 0);
                    c->send("PinClickRequest", r);
                    break;
                }
        }
    }
    EXPECT_EQ(refusals, 2);
}

TEST_F(GameServerTest, PrivateTableWithTwoClientsAndChat) {
    auto host = newPlayer("host@example.com");
    auto guest = newPlayer("guest@example.com");
    const int game = gameId(GameType::FUN, GameSubType::CLASSIC, 4, 100);
    Json create = Json::object();
    create["GAME_ID"] = game;
    create["JOIN_TYPE"] = "PLAYER";
    host->send("PrivateCreateRequest", create);
    auto created = host->waitFor("PrivateCreateRequest");
    ASSERT_TRUE(created && created->param["status"].get<bool>());
    const std::string code = created->param.value("CODE", "");
    ASSERT_EQ(code.size(), 8u);

    Json bad = Json::object();
    // Real codes have eight characters, so this one of six cannot match a table by chance.
    bad["CODE"] = "000000";
    guest->send("PrivateJoinRequest", bad);
    auto refused = guest->waitFor("PrivateJoinRequest");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->param["status"].get<bool>());

    Json byCode = Json::object();
    byCode["CODE"] = code;
    guest->send("PrivateJoinRequest", byCode);
    auto joined = guest->waitFor("PrivateJoinRequest");
    ASSERT_TRUE(joined && joined->param["status"].get<bool>());
    EXPECT_EQ(joined->param.value("createdBy", ""), "host@example.com");
    EXPECT_FLOAT_EQ(joined->param["GAME"].value("minAmount", 0.0f), 100.0f);
    // The host may first get lists that show it alone. The loop reads on until a list holds both
    // players; if a wait times out, `list` is empty and the assertion below catches it.
    auto list = host->waitFor("PrivatePlayerListEvent");
    while (list && list->param["PLAYER"].size() < 2) list = host->waitFor("PrivatePlayerListEvent");
    ASSERT_TRUE(list);
    // The host is listed first, so the guest is at index 1.
    EXPECT_EQ(list->param["PLAYER"][1].value("userName", ""), "guest@example.com");

    // The guest is at the table and has the right code, so what is checked here is that only the
    // host may start.
    guest->send("PrivateStartRequest", byCode);
    auto notHost = guest->waitFor("PrivateStartRequest");
    ASSERT_TRUE(notHost);
    EXPECT_FALSE(notHost->param["status"].get<bool>());

    host->send("PrivateStartRequest", byCode);
    // Neither client has asked to join a room. The start itself sends both a JoinRoomRequest
    // message, and the two must name the same room.
    auto hostRoom = host->waitFor("JoinRoomRequest");
    auto guestRoom = guest->waitFor("JoinRoomRequest");
    ASSERT_TRUE(hostRoom && guestRoom);
    EXPECT_EQ(guestRoom->param.value("roomCategory", 0), 1);
    const std::string room = hostRoom->param.value("ROOM_NAME", "");
    EXPECT_EQ(guestRoom->param.value("ROOM_NAME", ""), room);
    // Joining by code is free until the start; by now the entry fee is taken: 1000 - 100 = 900.
    EXPECT_EQ(chips("guest@example.com"), moneyFromUnits(900));

    guest->send("PlayerUpdateRequest", withRoom(room));
    auto update = guest->waitFor("UPDATE_PLAYER_EVENT");
    ASSERT_TRUE(update);
    // The game has four seats, but only the two players from the private table are in the room.
    EXPECT_EQ(update->param["PLAYER"].size(), 2u);
    EXPECT_EQ(update->param.value("roomCategory", 0), 1);

    Json chat = withRoom(room);
    chat["to"] = "host@example.com";
    chat["type"] = 0;
    chat["MESSAGE"] = "  hello  ";
    guest->send("ChatRequest", chat);
    auto heard = host->waitFor("ChatRequest");
    ASSERT_TRUE(heard);
    // The blanks around the text are trimmed before it is passed on, and the sender is taken from
    // the session, as the request has no `from`.
    EXPECT_EQ(heard->param.value("MESSAGE", ""), "hello");
    EXPECT_EQ(heard->param.value("from", ""), "guest@example.com");
    // The sender gets its own line back too. It has to be read here, or a later wait for
    // ChatRequest on this client would find it.
    EXPECT_TRUE(guest->waitFor("ChatRequest"));

    Json emoji = withRoom(room);
    emoji["to"] = "host@example.com";
    emoji["type"] = 1;
    emoji["MESSAGE"] = "Emoji/Laugh";
    emoji["amount"] = 0.0;  // the stored price counts, not this one
    emoji["payType"] = "COIN";
    guest->send("ChatRequest", emoji);
    auto flown = host->waitFor("ChatRequest");
    ASSERT_TRUE(flown);
    EXPECT_EQ(flown->param.value("type", 0), 1);
    // An emoji costs 10 chips: 900 - 10 = 890. The amount of 0 in the request made no difference.
    EXPECT_EQ(chips("guest@example.com"), moneyFromUnits(890));
}

TEST_F(GameServerTest, PrivateTableEndsWhenTheHostLeavesOrTheCodeExpires) {
    server->stop();
    // One second has to cover opening the table and leaving it in the first half, yet keep the
    // wait for expiry in the second half short.
    settings.lobby.privateCodeLifetime = Millis(1000);
    startServer();
    auto host = newPlayer("h2@example.com");
    auto guest = newPlayer("g2@example.com");
    // Opens a table with both players at it and returns the request body with its code. It uses
    // EXPECT because the fatal ASSERT macros only work in functions returning void; hence also the
    // fallback to an empty code when no reply came.
    auto open = [&] {
        Json create = Json::object();
        create["GAME_ID"] = gameId(GameType::FUN, GameSubType::CLASSIC, 4, 100);
        host->send("PrivateCreateRequest", create);
        auto created = host->waitFor("PrivateCreateRequest");
        EXPECT_TRUE(created && created->param["status"].get<bool>());
        Json byCode = Json::object();
        byCode["CODE"] = created ? created->param.value("CODE", "") : "";
        guest->send("PrivateJoinRequest", byCode);
        EXPECT_TRUE(guest->waitFor("PrivateJoinRequest"));
        return byCode;
    };
    Json code = open();
    host->send("PrivateUnJoinRequest", code);
    auto left = host->waitFor("PrivateUnJoinRequest");
    ASSERT_TRUE(left && left->param["status"].get<bool>());
    // A table closed by its host reaches the guest under the same command as one whose time has
    // run out.
    auto closed = guest->waitFor("CodeExpired");
    ASSERT_TRUE(closed);
    EXPECT_TRUE(closed->param["status"].get<bool>());

    // This time nobody leaves, so the message can only come from the code's lifetime. The wait on
    // the host comes first, but the guest's message stays queued for its own wait.
    code = open();
    auto expiredHost = host->waitFor("CodeExpired");
    auto expiredGuest = guest->waitFor("CodeExpired");
    ASSERT_TRUE(expiredHost && expiredGuest);
    host->send("PrivateStartRequest", code);
    auto late = host->waitFor("PrivateStartRequest");
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->param["status"].get<bool>());
    // Being at two tables that never started has cost nothing.
    EXPECT_EQ(chips("g2@example.com"), moneyFromUnits(1000));
}

TEST_F(GameServerTest, DailyBonusIsClaimedOncePerDay) {
    auto c = connect();
    Json p = Json::object();
    p["email"] = "bonus@example.com";
    p["fullName"] = "B";
    p["USERNAME"] = "bonus@example.com";
    p["PASSWORD"] = "secret-pw";
    c->send("_register", p);
    auto bonus = c->waitFor("DailyBonusEvent");
    ASSERT_TRUE(bonus);
    EXPECT_TRUE(bonus->param["dailyBonus"].get<bool>());
    EXPECT_EQ(bonus->param.value("day", 0), 1);
    ASSERT_EQ(bonus->param["list"].size(), 7u);
    EXPECT_EQ(bonus->param["list"][0].value("name", ""), "Day 1");

    Json claim = Json::object();
    // The id is the day of the bonus, and a new account is on day 1. The refused claim must not
    // use up the day either, as the right one follows on the same connection.
    claim["id"] = 2;
    c->send("BonusClaimRequest", claim);
    auto wrongDay = c->waitFor("BonusClaimRequest");
    ASSERT_TRUE(wrongDay);
    EXPECT_FALSE(wrongDay->param["status"].get<bool>());

    claim["id"] = 1;
    c->send("BonusClaimRequest", claim);
    auto ok = c->waitFor("BonusClaimRequest");
    ASSERT_TRUE(ok && ok->param["status"].get<bool>());
    auto profile = c->waitFor("PROFILE_EVENT");
    ASSERT_TRUE(profile);
    // Day 1 is worth 100 chips: 1000 + 100 = 1100.
    EXPECT_FLOAT_EQ(profile->param.value("totalAmount", 0.0f), 1100.0f);
    // A successful claim sends a fresh DailyBonusEvent, now with dailyBonus false, after the
    // updated profile.
    auto after = c->waitFor("DailyBonusEvent");
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->param["dailyBonus"].get<bool>());

    c->send("BonusClaimRequest", claim);
    auto twice = c->waitFor("BonusClaimRequest");
    ASSERT_TRUE(twice);
    EXPECT_FALSE(twice->param["status"].get<bool>());
    // The second claim changed nothing: one payment of 100, not two.
    EXPECT_EQ(chips("bonus@example.com"), moneyFromUnits(1100));
}

TEST_F(GameServerTest, ProfileAndPasswordChange) {
    auto c = newPlayer("prof@example.com");
    Json p = Json::object();
    p["fullName"] = "New Name";
    p["IMAGE"] = "3";
    c->send("ProfileUpdateRequest", p);
    auto updated = c->waitFor("ProfileUpdateRequest");
    ASSERT_TRUE(updated && updated->param["status"].get<bool>());
    // The new values are checked in the profile that the server sends after the update, not in the
    // reply, which only confirms it. The picture is sent as IMAGE and comes back as image.
    auto profile = c->waitFor("PROFILE_EVENT");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->param.value("fullName", ""), "New Name");
    EXPECT_EQ(profile->param.value("image", ""), "3");

    Json pw = Json::object();
    // A logged-in session is not enough to change the password; the current one must be given as
    // well.
    pw["old_password"] = "wrong";
    pw["new_password"] = "next-secret";
    c->send("PasswordChangeRequest", pw);
    auto refused = c->waitFor("PasswordChangeRequest");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->param["status"].get<bool>());
    pw["old_password"] = "secret-pw";
    c->send("PasswordChangeRequest", pw);
    auto changed = c->waitFor("PasswordChangeRequest");
    ASSERT_TRUE(changed && changed->param["status"].get<bool>());
    // A login on a new connection shows that the new password was really stored, not just
    // confirmed.
    auto fresh = connect()->login("prof@example.com", "next-secret");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->command, "_login");
}

TEST_F(GameServerTest, SupportChatStoresMessagesAndPushesStaffReplies) {
    auto c = newPlayer("help@example.com");
    Json p = Json::object();
    p["message"] = "my chips are gone";
    c->send("SupportChatPushRequest", p);
    // The sender gets its message back with the user id filled in by the server.
    auto echo = c->waitFor("SupportChatPushRequest");
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->param.value("message", ""), "my chips are gone");
    EXPECT_EQ(echo->param["fromUser"].value("id", 0), userId("help@example.com"));

    // Writes straight to the database, as staff would from outside the game server. The server is
    // not told, so it has to find the new row by itself and push it to the connected player.
    SupportChatStore staff(*db, systemWallClock());
    ASSERT_TRUE(staff.add(userId("help@example.com"), true, "we are looking into it").ok());
    auto reply = c->waitFor("SupportChatPushRequest");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->param.value("message", ""), "we are looking into it");
    EXPECT_TRUE(reply->param.value("support", false));

    c->send("SupportChatFetchRequest");
    auto all = c->waitFor("SupportChatFetchRequest");
    ASSERT_TRUE(all);
    // Both directions end up in one history: the player's question and the staff reply.
    ASSERT_EQ(all->param["DATA"].size(), 2u);
    // The trailing Z marks the time as UTC, as in ISO 8601.
    EXPECT_EQ(all->param["DATA"][1]["createdAt"].get<std::string>().back(), 'Z');
}

TEST_F(GameServerTest, ReconnectReturnsToTheRunningMatch) {
    auto first = newPlayer("back@example.com");
    const std::string room = join(*first, gameId(GameType::FUN, GameSubType::CLASSIC, 2, 100));
    // Waits until the match is under way, so that the drop happens during play and not while seats
    // are being filled.
    ASSERT_TRUE(first->waitFor("DICE_TURN_EVENT"));
    // A copy, because the client that holds the token is destroyed on the next line.
    const std::string token = first->token;
    first.reset();  // the link drops

    auto second = connect();
    auto login = second->login(token, "");
    ASSERT_TRUE(login && login->command == "_login");
    auto reconnect = second->waitFor("ReconnectGameEvent");
    ASSERT_TRUE(reconnect);
    ASSERT_EQ(reconnect->param["rooms"].size(), 1u);
    // The event lists the rooms the player still belongs to, which lets a new client find its way
    // back without having kept the name.
    EXPECT_EQ(reconnect->param["rooms"][0], room);
    second->send("PlayerUpdateRequest", withRoom(room));
    auto update = second->waitFor("UPDATE_PLAYER_EVENT");
    ASSERT_TRUE(update);
    EXPECT_FALSE(update->param["roomStatus"].get<bool>());
    // The seat was kept while the link was down: still the same number of players, with no extra
    // entry for the returning one.
    ASSERT_EQ(update->param["PLAYER"].size(), 2u);
    // This client logged in with a token, so its user name is set by hand before it plays on.
    // Reaching the exit shows that it can act in the match and not just watch.
    second->userName = "back@example.com";
    EXPECT_TRUE(playUntilExit(*second, room));
}

// A real-money deployment: only cash games.
class CashServerTest : public ServerFixture {
  protected:
    // Derives from ServerFixture and not from GameServerTest, which would already have started the
    // server before cashGame was set.
    void SetUp() override {
        ServerFixture::SetUp();
        settings.lobby.cashGame = true;
        startServer();
    }
};

TEST_F(CashServerTest, ListsOnlyCashGames) {
    auto c = newPlayer("cashlist@example.com");
    for (const bool turbo : {false, true}) {
        Json p = Json::object();
        // Leaving the field out asks for the classic list, so both lists are checked for games of
        // another type.
        if (turbo) p["GAME_SUB_TYPE"] = 1;
        c->send("GameListRequest", p);
        auto list = c->waitFor("GameListRequest");
        ASSERT_TRUE(list);
        ASSERT_FALSE(list->param["GAME"].empty()) << turbo;
        for (const auto& g : list->param["GAME"])
            EXPECT_EQ(g.value("gameType", -1), static_cast<int>(GameType::CASH));
    }
}

TEST_F(CashServerTest, CashGameWithoutOpponentReturnsTheFee) {
    auto c = newPlayer("cash@example.com");
    Ledger ledger(*db, systemWallClock());
    // The fee of a cash game comes from real money, not from the starting chips, so the account
    // first needs a deposit.
    ASSERT_TRUE(ledger
                    .change(userId("cash@example.com"), Wallet::Deposit, moneyFromUnits(25),
                            "test deposit", "")
                    .ok());
    const std::string room = join(*c, gameId(GameType::CASH, GameSubType::CLASSIC, 2, 10));
    // Here join() is the plain one of ServerFixture, which does not ask for the room's players, so
    // the test does it.
    c->send("PlayerUpdateRequest", withRoom(room));
    auto exit = c->waitFor("GAME_EXIT");
    ASSERT_TRUE(exit);
    EXPECT_NE(exit->param.value("message", "").find("Required player not found"),
              std::string::npos);
    for (const auto& m : c->skipped)
        if (m.command == "UPDATE_PLAYER_EVENT") {
            // Cash tables get no bot: in each update the player is alone, until the match is
            // called off.
            EXPECT_EQ(m.param["PLAYER"].size(), 1u);
        }
    AccountStore accounts(*db, systemWallClock(), 1000);
    // The fee of 10 was returned to the wallet it came from, so the deposit is back at 25.
    EXPECT_EQ(accounts.byUserName("cash@example.com")->deposit, moneyFromUnits(25));
}

// `name` becomes part of the test's name, so it must be unique and hold only characters that
// GoogleTest allows there. `bytes` is a std::string because the input may contain zero bytes.
struct BadInput {
    const char* name;
    std::string bytes;
};

class BadInputTest : public GameServerTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputTest, LosesOnlyThatConnection) {
    auto bystander = newPlayer("calm@example.com");
    auto rogue = newPlayer("rogue@example.com");
    // The rogue is logged in, so it cannot be turned away for lack of a session; only the bytes
    // themselves can cost it the connection.
    rogue->sendRaw(GetParam().bytes);
    EXPECT_TRUE(rogue->closedByServer());
    // The other player's connection must still be served after the rogue has been dropped.
    bystander->send("_ping_pong");
    auto pong = bystander->waitFor("_ping_pong");
    EXPECT_TRUE(pong);
}

// Adds only the length header. The text does not go through encode(), so the result suits a server
// with gzip and encryption off.
std::string framed(const std::string& text) {
    return FrameCodec::frame(text);
}

// The first two cases send a header and nothing more, so the server must decide on the length
// alone: 0xfffffff0 is -16, and 0x00100001 is 1,048,577, one byte more than 1 MiB. The rest have a
// correct header and fail later: in the JSON, the envelope, the command or the type of a field.
INSTANTIATE_TEST_SUITE_P(
    Frames, BadInputTest,
    ::testing::Values(
        BadInput{"negative", std::string("\xff\xff\xff\xf0", 4)},
        BadInput{"oversized", std::string("\x00\x10\x00\x01", 4)},
        BadInput{"notJson", framed("{not json")}, BadInput{"notAnObject", framed("[1,2]")},
        BadInput{"unknownCommand", framed(R"({"_URI":"FlyToTheMoon","PARAM":{}})")},
        BadInput{"paramNotObject", framed(R"({"_URI":"GameListRequest","PARAM":5})")},
        BadInput{
            "wrongType",
            framed(R"({"_URI":"PinClickRequest","PARAM":{"ROOM_NAME":"r","PIN_ID":{"x":1}}})")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameServerTest, FloodLosesTheConnection) {
    server->stop();
    // Both numbers are far below the 200 pings sent at once: ten may pass as a burst, and five
    // more per second do not make up for the rest.
    settings.limits.messagesPerSecond = 5;
    settings.limits.burst = 10;
    startServer();
    auto bystander = newPlayer("still@example.com");
    auto flood = connect();
    std::string burst;
    for (int i = 0; i < 200; ++i) burst += framed(R"({"_URI":"_ping_pong","PARAM":{}})");
    // One write for all frames, so they arrive together and the allowance has no time to refill.
    flood->sendRaw(burst);
    EXPECT_TRUE(flood->closedByServer());
    // The limit counts per connection: the flood has not used up the bystander's share.
    bystander->send("_ping_pong");
    EXPECT_TRUE(bystander->waitFor("_ping_pong"));
}

TEST_F(GameServerTest, ClientThatDoesNotReadLosesTheConnection) {
    server->stop();
    settings.limits.maxQueuedBytes = 64 * 1024;
    // The message rate is lifted out of the way; otherwise the 10000 requests below would trip
    // that limit, and the test would not reach the one on queued bytes.
    settings.limits.messagesPerSecond = 1e6;
    settings.limits.burst = 1e6;
    startServer();
    auto bystander = newPlayer("reader@example.com");
    TestClient slow(settings.codec);
    ASSERT_TRUE(slow.connect(server->port(), "127.0.0.1", 4096));
    std::string requests;
    // Far more answers than the socket buffers on both ends hold.
    for (int i = 0; i < 10000; ++i) requests += framed(R"({"_URI":"GameListRequest","PARAM":{}})");
    slow.sendRaw(requests);
    // The slow client reads nothing while the bystander keeps talking, until
    // the server has let the slow one go.
    const auto until = std::chrono::steady_clock::now() + 20s;
    // Two connections are open, the bystander and the slow client, so a count of 1 means that the
    // slow one is gone. The deadline keeps a server that never drops it from hanging the test.
    while (server->connectionCount() > 1 && std::chrono::steady_clock::now() < until) {
        bystander->send("_ping_pong");
        ASSERT_TRUE(bystander->waitFor("_ping_pong"));
    }
    EXPECT_EQ(server->connectionCount(), 1u);
    // Only now does the slow client look at its socket. Reading any earlier would have drained the
    // answers and kept the queue from filling.
    EXPECT_TRUE(slow.closedByServer());
}

// Built on ServerFixture directly, since the address must be set before the server starts.
class DualStackTest : public ServerFixture {};

TEST_F(DualStackTest, ListensOnIPv6AndIPv4) {
    // One server on the IPv6 wildcard address must also take IPv4 clients, on the same port.
    settings.bindAddress = "::";
    startServer();
    for (const char* host : {"::1", "127.0.0.1"}) {
        TestClient c(settings.codec);
        ASSERT_TRUE(c.connect(server->port(), host)) << host;
        // A TCP connect can succeed before the server has accepted it; the greeting proves that
        // the server really handles the connection.
        auto hello = c.next();
        ASSERT_TRUE(hello) << host;
        EXPECT_EQ(hello->command, "_connection");
    }
}

class CodecLayersTest : public ServerFixture {};

TEST_F(CodecLayersTest, GzipAndAesOnBothDirections) {
    // Longer than 16 characters on purpose: the key is cut to its first 16, here
    // "a-key-longer-tha", and both ends must do the same. The settings go in before the start and
    // before the first client is made.
    settings.codec = {true, true, "a-key-longer-than-sixteen-bytes"};
    startServer();
    auto c = newPlayer("layers@example.com");
    c->send("GameListRequest");
    auto list = c->waitFor("GameListRequest");
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->param["GAME"].empty());

    // A client with another key cannot talk to it.
    TestClient stranger(CodecSettings{true, true, "another key"});
    ASSERT_TRUE(stranger.connect(server->port()));
    EXPECT_FALSE(stranger.next(1s));  // the greeting does not decode
    // The other direction: the server cannot decode this frame either, and drops the connection as
    // it does for other bad input.
    stranger.send("_ping_pong");
    EXPECT_TRUE(stranger.closedByServer());
}

}  // namespace
}  // namespace server::game::test
