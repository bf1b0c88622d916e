// One match driven by a fake clock and scripted dice: the phases, the turn
// timers and skips, bots, refusals and the money outcome. No sockets.

#include <gtest/gtest.h>

#include <deque>

#include "server/game/Match.h"

namespace server::game {
namespace {

struct Sent {
    std::int64_t user;
    std::string command;
    Json param;
};

class FakeHost : public MatchHost {
  public:
    void sendToUser(std::int64_t userId, const std::string& command, const Json& param) override {
        sent.push_back({userId, command, param});
    }
    void sendToUsers(const std::vector<std::int64_t>& users, const std::string& command,
                     const Json& param) override {
        for (auto u : users) sendToUser(u, command, param);
    }
    std::vector<SeatPlayer> botsFor(Match&, int count) override {
        std::vector<SeatPlayer> out;
        for (int i = 0; i < count && botsLeft > 0; ++i, --botsLeft)
            out.push_back({1000 + i, "bot" + std::to_string(i), "Bot", "", 0, true, {}});
        return out;
    }
    void matchEnded(Match&, const MatchOutcome& o) override { outcomes.push_back(o); }
    void seatReleased(Match&, const SeatPlayer& p) override { released.push_back(p.userId); }

    std::vector<Sent> of(std::int64_t user, const std::string& command) const {
        std::vector<Sent> out;
        for (const auto& s : sent)
            if (s.user == user && s.command == command) out.push_back(s);
        return out;
    }

    std::vector<Sent> sent;
    std::vector<MatchOutcome> outcomes;
    std::vector<std::int64_t> released;
    int botsLeft = 3;
};

class ScriptedDice : public DiceSource {
  public:
    int roll() override {
        if (script.empty()) return 6;
        const int v = script.front();
        script.pop_front();
        return v;
    }
    std::deque<int> script;
};

GameOffer offer(GameType type, int players, GameSubType sub = GameSubType::CLASSIC) {
    GameOffer g;
    g.id = 7;
    g.gameType = type;
    g.gameName = "Classic";
    g.gameSubType = sub;
    g.minAmount = g.maxAmount = 10000;
    g.winAmount = 18000;
    g.maxPlayer = players;
    return g;
}

SeatPlayer person(std::int64_t id) {
    return {id, "user" + std::to_string(id), "User", "", 0, false, {id, {{Wallet::Chips, 10000}}}};
}

class MatchTest : public ::testing::Test {
  protected:
    MatchTest() {
        settings.playerWait = Millis(10000);
        settings.gameWait = Millis(3000);
        settings.initDelay = Millis(1000);
        settings.turnTime = Millis(5000);
        settings.moveDelay = Millis(500);
        settings.noMoveDelay = Millis(500);
        settings.botDelayMin = settings.botDelayMax = Millis(800);
        settings.maxSkips = 3;
        settings.turboDuration = Millis(60000);
    }
    std::unique_ptr<Match> make(GameOffer game, RoomCategory category = RoomCategory::normal) {
        return std::make_unique<Match>("room-1", std::move(game), category, "", settings, host,
                                       dice, clock);
    }
    void advance(Millis by) {
        // Frames of 100 ms, as the server's tick would see them, ending 1 ms
        // past `by` so that rounding of the clock never hides a deadline.
        for (auto left = by + Millis(1); left.count() > 0; left -= Millis(100)) {
            clock.step(std::chrono::duration_cast<platform::Seconds>(std::min(left, Millis(100))));
            match->tick();
        }
    }
    void toFirstTurn() {
        advance(settings.gameWait);
        advance(settings.initDelay);
    }

    MatchSettings settings;
    FakeHost host;
    ScriptedDice dice;
    platform::FakeClock clock;
    std::unique_ptr<Match> match;
};

TEST_F(MatchTest, FullTableGoesThroughThePhasesToTheFirstTurn) {
    match = make(offer(GameType::FUN, 2));
    ASSERT_TRUE(match->addPlayer(person(1)));
    EXPECT_FALSE(match->addPlayer(person(1)));  // already seated
    ASSERT_TRUE(match->addPlayer(person(2)));
    EXPECT_FALSE(match->acceptsPlayers());
    EXPECT_EQ(match->phase(), Match::Phase::GameWaiting);
    ASSERT_EQ(host.of(1, "GAME_WAITING_STATE").size(), 1u);
    EXPECT_EQ(host.of(1, "GAME_WAITING_STATE")[0].param["MAX_TIME"], 3);
    dice.script = {4};
    toFirstTurn();
    EXPECT_EQ(match->phase(), Match::Phase::Playing);
    ASSERT_EQ(host.of(2, "INIT_GAME_STATE").size(), 1u);
    const auto turns = host.of(2, "DICE_TURN_EVENT");
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].param["DICE"], 4);
    EXPECT_EQ(turns[0].param["PLAYER"]["userName"], "user1");
    EXPECT_EQ(turns[0].param["MAX_TIME"], 5);
    const auto update = host.of(1, "UPDATE_PLAYER_EVENT").back().param;
    EXPECT_FALSE(update["roomStatus"].get<bool>());
    EXPECT_EQ(update["PLAYER"][1]["pos"], 2);
    EXPECT_EQ(update["PLAYER"][1]["pins"][0]["id"], 9);
}

TEST_F(MatchTest, RollWithoutMovablePinPassesAndSixEntersTheBoard) {
    match = make(offer(GameType::FUN, 2));
    match->addPlayer(person(1));
    match->addPlayer(person(2));
    dice.script = {3, 6, 2};
    toFirstTurn();
    EXPECT_FALSE(match->diceClick(2));  // not user2's turn
    ASSERT_TRUE(match->diceClick(1));
    EXPECT_FALSE(match->diceClick(1));  // rolled already
    const auto pinTurn = host.of(2, "PIN_TURN_EVENT").back().param;
    EXPECT_EQ(pinTurn["DICE"], 3);
    EXPECT_FALSE(pinTurn["PLAYER"]["pins"][0]["moveble"].get<bool>());
    advance(settings.noMoveDelay);
    ASSERT_EQ(host.of(1, "DICE_TURN_EVENT").back().param["PLAYER"]["userName"], "user2");

    ASSERT_TRUE(match->diceClick(2));
    EXPECT_FALSE(match->pinClick(1, 9));  // user1 moving user2's pin
    EXPECT_FALSE(match->pinClick(2, 1));  // user2 moving user1's pin
    EXPECT_EQ(host.of(2, "PinClickRequest").back().param["status"], false);
    ASSERT_TRUE(match->pinClick(2, 9));
    const auto moved = host.of(1, "PinClickRequest").back().param;
    EXPECT_EQ(moved["status"], true);
    EXPECT_EQ(moved["PIN_ID"], 9);
    EXPECT_EQ(moved["PIN_POS"], 0);
    EXPECT_EQ(moved["BYTE_PIN"], 0);
    EXPECT_EQ(moved["DICE"], 6);
    advance(settings.moveDelay);
    // A six gives another roll.
    EXPECT_EQ(host.of(1, "DICE_TURN_EVENT").back().param["PLAYER"]["userName"], "user2");
}

TEST_F(MatchTest, TimeoutsAreCountedAndTooManyLeaveTheGame) {
    match = make(offer(GameType::FUN, 2));
    match->addPlayer(person(1));
    match->addPlayer(person(2));
    dice.script = {};  // sixes, but nobody acts
    toFirstTurn();
    for (int i = 0; i < 5; ++i) advance(settings.turnTime);
    // user1 and user2 alternate: user1 skips 3 times first (turns 1, 3, 5).
    ASSERT_EQ(host.outcomes.size(), 1u);
    EXPECT_EQ(host.outcomes[0].winnerUserId, 2);
    const auto last = host.of(2, "UPDATE_PLAYER_EVENT").back().param["PLAYER"];
    EXPECT_EQ(last[0]["status"], static_cast<int>(PlayerStatus::LEAVE));
    EXPECT_EQ(last[0]["noOfSkipTurn"], 3);
    EXPECT_EQ(last[1]["status"], static_cast<int>(PlayerStatus::WINNER));
    EXPECT_EQ(last[1]["winPos"], 1);
    ASSERT_EQ(host.of(2, "WINNER_EVENT").size(), 1u);
    ASSERT_EQ(host.of(2, "GAME_EXIT").size(), 1u);
    EXPECT_TRUE(match->finished());
    // The player who ran out of turns was told and hears no more of the room.
    ASSERT_EQ(host.of(1, "_leave_room").size(), 1u);
    EXPECT_TRUE(host.of(1, "GAME_EXIT").empty());
    EXPECT_TRUE(host.of(1, "WINNER_EVENT").empty());
}

TEST_F(MatchTest, BotsFillFunGamesAndPlayAfterTheirDelay) {
    match = make(offer(GameType::FUN, 4));
    match->addPlayer(person(1));
    advance(settings.playerWait);
    EXPECT_EQ(match->seatCount(), 4);
    EXPECT_EQ(match->phase(), Match::Phase::GameWaiting);
    dice.script = {5};
    toFirstTurn();
    ASSERT_TRUE(match->diceClick(1));  // no pin out: passes
    advance(settings.noMoveDelay);
    const auto before = host.of(1, "PIN_TURN_EVENT").size();
    advance(Millis(700));
    EXPECT_EQ(host.of(1, "PIN_TURN_EVENT").size(), before);
    advance(Millis(200));
    EXPECT_EQ(host.of(1, "PIN_TURN_EVENT").size(), before + 1);  // the bot rolled
}

TEST_F(MatchTest, CashGameNeverSeatsBotsAndCallsOffWithRefunds) {
    match = make(offer(GameType::CASH, 2));
    match->addPlayer(person(1));
    advance(settings.playerWait);
    EXPECT_TRUE(match->finished());
    ASSERT_EQ(host.outcomes.size(), 1u);
    EXPECT_EQ(host.outcomes[0].kind, MatchOutcome::Kind::NoOpponent);
    ASSERT_EQ(host.outcomes[0].refunds.size(), 1u);
    EXPECT_EQ(host.outcomes[0].refunds[0].fee.total(), 10000);
    EXPECT_EQ(host.of(1, "GAME_EXIT").size(), 1u);
    EXPECT_EQ(host.botsLeft, 3);
}

TEST_F(MatchTest, LeavingBeforeTheStartFreesTheSeatAndLaterForfeits) {
    match = make(offer(GameType::FUN, 2));
    match->addPlayer(person(1));
    match->leave(1);
    EXPECT_EQ(host.released, std::vector<std::int64_t>{1});
    EXPECT_EQ(host.of(1, "_leave_room").size(), 1u);
    EXPECT_TRUE(match->finished());

    host = FakeHost{};
    match = make(offer(GameType::FUN, 2));
    match->addPlayer(person(1));
    match->addPlayer(person(2));
    toFirstTurn();
    match->leave(2);
    EXPECT_TRUE(host.released.empty());
    ASSERT_EQ(host.outcomes.size(), 1u);
    EXPECT_EQ(host.outcomes[0].winnerUserId, 1);
    EXPECT_TRUE(host.of(2, "GAME_EXIT").empty());  // the leaver got its own answer
}

TEST_F(MatchTest, ReconnectGetsTheWholeStateOfTheTurn) {
    match = make(offer(GameType::FUN, 2));
    match->addPlayer(person(1));
    match->addPlayer(person(2));
    dice.script = {6};
    toFirstTurn();
    match->setConnected(1, false);
    EXPECT_EQ(host.of(2, "UPDATE_PLAYER_EVENT").back().param["PLAYER"][0]["status"],
              static_cast<int>(PlayerStatus::DISCONNECT));
    EXPECT_TRUE(match->canReturn(1));
    match->diceClick(1);
    host.sent.clear();
    match->setConnected(1, true);
    match->playerUpdate(1);
    std::vector<std::string> commands;
    for (const auto& s : host.sent)
        if (s.user == 1) commands.push_back(s.command);
    EXPECT_EQ(commands, (std::vector<std::string>{"UPDATE_PLAYER_EVENT", "UPDATE_PLAYER_EVENT",
                                                  "DICE_TURN_EVENT", "PIN_TURN_EVENT"}));
    EXPECT_TRUE(host.of(1, "PIN_TURN_EVENT")[0].param["PLAYER"]["pins"][0]["moveble"].get<bool>());
}

TEST_F(MatchTest, TurboEndsOnTheClockWithTheHighestScore) {
    match = make(offer(GameType::FUN, 2, GameSubType::TURBO));
    match->addPlayer(person(1));
    match->addPlayer(person(2));
    dice.script = {5};
    toFirstTurn();
    const auto first = host.of(1, "UPDATE_PLAYER_EVENT").back().param;
    EXPECT_EQ(first["GAME_MAX_TIME"], 60);
    EXPECT_EQ(first["PLAYER"][0]["pins"][0]["currentPosition"], 0);  // turbo pins start out
    ASSERT_TRUE(match->diceClick(1));
    ASSERT_TRUE(match->pinClick(1, 1));
    advance(settings.moveDelay);
    advance(settings.turboDuration);
    ASSERT_TRUE(match->finished());
    EXPECT_EQ(host.outcomes.back().winnerUserId, 1);
    EXPECT_EQ(host.of(2, "PinClickRequest").back().param["PLAYER"]["score"], 5);
}

TEST_F(MatchTest, PrivateTableStartsWithEveryoneAtOnce) {
    match = make(offer(GameType::FUN, 4), RoomCategory::privates);
    EXPECT_FALSE(match->acceptsPlayers());
    match->startWith({person(1), person(2), person(3)});
    EXPECT_EQ(match->phase(), Match::Phase::GameWaiting);
    const auto update = host.of(3, "UPDATE_PLAYER_EVENT").back().param;
    EXPECT_EQ(update["roomCategory"], 1);
    EXPECT_EQ(update["PLAYER"].size(), 3u);
    EXPECT_EQ(update["PLAYER"][2]["pos"], 2);
    toFirstTurn();
    EXPECT_EQ(match->phase(), Match::Phase::Playing);
    EXPECT_EQ(host.botsLeft, 3);
}

}  // namespace
}  // namespace server::game
