// One match driven by a fake clock and scripted dice: the phases, the turn
// timers and skips, bots, refusals, the money outcome, and the snapshot a
// restart goes on from. No sockets.

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "server/game/Match.h"

namespace server::game {
namespace {

// Plays matches in memory and checks what their host hears of them. The MatchTest fixture hands
// its FakeHost, ScriptedDice and FakeClock to a Match; clicks, leaves and clock steps go in, and
// messages, outcomes, released seats and snapshots pile up in the host, where the tests look them
// up. Time stands still until a test steps the clock, and deadlines are acted on in tick(), so
// advance() does both in small frames. A roll is drawn when its turn starts, so dice have to be
// scripted before that moment. The later tests pass a snapshot, as saved or edited, to
// Match::restore and compare it or play on from it.
struct Sent {
    std::int64_t user;
    std::string command;
    Json param;
};

// Stands in for the server around a match: it keeps a record of the calls, and its two switches,
// botsLeft and endsStored, decide what it answers. Assigning a new FakeHost{} to the fixture's
// host empties the records and resets both switches while the object stays at its address, so a
// match that refers to it can go on.
class FakeHost : public MatchHost {
  public:
    void sendToUser(std::int64_t userId, const std::string& command, const Json& param) override {
        sent.push_back({userId, command, param});
    }
    // A broadcast is recorded as one entry per recipient, in the order of the list, so of() finds
    // it just like a message sent to one person.
    void sendToUsers(const std::vector<std::int64_t>& users, const std::string& command,
                     const Json& param) override {
        for (auto u : users) sendToUser(u, command, param);
    }
    // Hands out as many bots as asked for while the stock lasts. With botsLeft at 3, a call for 2
    // returns ids 1000 and 1001 and leaves 1; a call for 3 empties the stock. The ids lie far from
    // the small ones the tests give to people, and a bot carries an empty fee, so it has paid
    // nothing that could be returned.
    std::vector<SeatPlayer> botsFor(Match&, int count) override {
        std::vector<SeatPlayer> out;
        for (int i = 0; i < count && botsLeft > 0; ++i, --botsLeft)
            out.push_back({1000 + i, "bot" + std::to_string(i), "Bot", "", 0, true, {}});
        return out;
    }
    // The outcome is recorded before the answer is given, so outcomes counts attempts to store an
    // end, failed ones included. The returned flag tells the match whether the end was stored; on
    // false it has to try again later.
    bool matchEnded(Match&, const MatchOutcome& o) override {
        outcomes.push_back(o);
        return endsStored;
    }
    void seatReleased(Match&, const SeatPlayer& p) override { released.push_back(p.userId); }
    // The snapshot is taken inside the callback, so the stored copy shows the match at the moment
    // it reported the change and not at the time a test reads it.
    void matchChanged(Match& m) override { changes.push_back(m.snapshot()); }

    // Filters by person and command and keeps the order of sending, so size() counts the messages
    // and back() is the latest. The result is a new vector of copies: later messages do not show
    // up in it.
    std::vector<Sent> of(std::int64_t user, const std::string& command) const {
        std::vector<Sent> out;
        for (const auto& s : sent)
            if (s.user == user && s.command == command) out.push_back(s);
        return out;
    }

    std::vector<Sent> sent;
    std::vector<MatchOutcome> outcomes;
    std::vector<std::int64_t> released;
    std::vector<Json> changes;  // the snapshot at each change
    // Three bots are just enough to fill a table for four around one person. A value still at 3
    // after a test shows that no bot was handed out.
    int botsLeft = 3;
    bool endsStored = true;  // false: the database fails under every end
};

// Replaces the derived rolls with a fixed list, ignoring the deriver and the roll index it is
// given. Once the list is empty each further roll is a six, which brings a pin out of the yard and
// earns another turn, so a test that cares about later rolls must script them too.
class ScriptedDice : public DiceSource {
  public:
    int roll(const fairplay::DiceDeriver&, std::uint64_t) override {
        if (script.empty()) return 6;
        const int v = script.front();
        script.pop_front();
        return v;
    }
    std::deque<int> script;
};

// Builds a game with one fixed stake of 10000 and a prize of 18000. The stake equals the fee that
// person() has paid, so refunds can be checked against the same number.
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

// A human seat: the bot flag is false and the fee is a single part of 10000 chips booked to the
// same user id. The name follows from the id, so person(2) shows up in messages as "user2".
SeatPlayer person(std::int64_t id) {
    return {id, "user" + std::to_string(id), "User", "", 0, false, {id, {{Wallet::Chips, 10000}}}};
}

class MatchTest : public ::testing::Test {
  public:  // the tables of cases below drive a match through these too
    MatchTest() {
        settings.playerWait = Millis(10000);
        settings.gameWait = Millis(3000);
        settings.initDelay = Millis(1000);
        settings.turnTime = Millis(5000);
        settings.moveDelay = Millis(500);
        settings.noMoveDelay = Millis(500);
        // Equal bounds leave no spread in the bots' delay, so a test can tell on which side of 800
        // ms it stands.
        settings.botDelayMin = settings.botDelayMax = Millis(800);
        settings.maxSkips = 3;
        settings.turboDuration = Millis(60000);
    }
    std::unique_ptr<Match> make(GameOffer game, RoomCategory category = RoomCategory::normal) {
        return std::make_unique<Match>("room-1", std::move(game), category, "", settings, host,
                                       dice, clock);
    }
    // Steps the clock and ticks the match in turn, so that a chain of deadlines inside `by` is
    // worked through one after the other. advance(500 ms) makes five steps of 100 ms and one of 1
    // ms: six ticks and 501 ms in all. The extra millisecond adds up over repeated calls, which
    // the tests with tight limits allow for. It needs a match in place.
    void advance(Millis by) {
        // Frames of 100 ms, as the server's tick would see them, ending 1 ms
        // past `by` so that rounding of the clock never hides a deadline.
        for (auto left = by + Millis(1); left.count() > 0; left -= Millis(100)) {
            clock.step(std::chrono::duration_cast<platform::Seconds>(std::min(left, Millis(100))));
            match->tick();
        }
    }
    // Expects a table that is already in GameWaiting, full or started at once. The wait and the
    // setup delay run one after the other, 3000 ms and then 1000 ms; at a table still waiting for
    // players this time would go by without reaching a turn.
    void toFirstTurn() {
        advance(settings.gameWait);
        advance(settings.initDelay);
    }
    // Two people seated in a match of `game`, at the first turn, with the
    // dice to come scripted.
    void twoPeopleAtTheFirstTurn(GameOffer game, std::deque<int> rolls) {
        match = make(std::move(game));
        match->addPlayer(person(1));
        match->addPlayer(person(2));
        // Has to come before toFirstTurn(), because the first roll is drawn as the turn opens and
        // not at the click. With {3, 6} user1 holds the 3 at once and user2 gets the 6 when the
        // turn passes.
        dice.script = std::move(rolls);
        toFirstTurn();
    }

    MatchSettings settings;
    FakeHost host;
    ScriptedDice dice;
    platform::FakeClock clock;
    // Declared last so that it is destroyed first, while the host, dice and clock it was built
    // with still exist.
    std::unique_ptr<Match> match;
};

TEST_F(MatchTest, FullTableGoesThroughThePhasesToTheFirstTurn) {
    match = make(offer(GameType::FUN, 2));
    ASSERT_TRUE(match->addPlayer(person(1)));
    EXPECT_FALSE(match->addPlayer(person(1)));  // already seated
    ASSERT_TRUE(match->addPlayer(person(2)));
    // The second person takes the last seat, which closes the table and starts the game wait at
    // once; the 10 s of playerWait need not run out.
    EXPECT_FALSE(match->acceptsPlayers());
    EXPECT_EQ(match->phase(), Match::Phase::GameWaiting);
    ASSERT_EQ(host.of(1, "GAME_WAITING_STATE").size(), 1u);
    // Durations go to the clients in whole seconds: gameWait of 3000 ms is sent as 3, and turnTime
    // below as 5.
    EXPECT_EQ(host.of(1, "GAME_WAITING_STATE")[0].param["MAX_TIME"], 3);
    dice.script = {4};
    toFirstTurn();
    EXPECT_EQ(match->phase(), Match::Phase::Playing);
    ASSERT_EQ(host.of(2, "INIT_GAME_STATE").size(), 1u);
    const auto turns = host.of(2, "DICE_TURN_EVENT");
    ASSERT_EQ(turns.size(), 1u);
    // The number is known to the match, and sent, before anyone has clicked the dice; the click
    // moves the turn on to the choice of a pin.
    EXPECT_EQ(turns[0].param["DICE"], 4);
    EXPECT_EQ(turns[0].param["PLAYER"]["userName"], "user1");
    EXPECT_EQ(turns[0].param["MAX_TIME"], 5);
    const auto update = host.of(1, "UPDATE_PLAYER_EVENT").back().param;
    EXPECT_FALSE(update["roomStatus"].get<bool>());
    // At a table for two the second seat is at place 2, not 1. Pin ids are place * 4 + index + 1,
    // so the first pin there is 2 * 4 + 0 + 1 = 9, while user1 at place 0 has the pins 1 to 4.
    EXPECT_EQ(update["PLAYER"][1]["pos"], 2);
    EXPECT_EQ(update["PLAYER"][1]["pins"][0]["id"], 9);
}

TEST_F(MatchTest, RollWithoutMovablePinPassesAndSixEntersTheBoard) {
    // The 3 is for user1, the 6 for user2, and the 2 for the extra roll user2 earns with the six.
    twoPeopleAtTheFirstTurn(offer(GameType::FUN, 2), {3, 6, 2});
    EXPECT_FALSE(match->diceClick(2));  // not user2's turn
    ASSERT_TRUE(match->diceClick(1));
    EXPECT_FALSE(match->diceClick(1));  // rolled already
    const auto pinTurn = host.of(2, "PIN_TURN_EVENT").back().param;
    EXPECT_EQ(pinTurn["DICE"], 3);
    // With four pins in the yard a 3 moves nothing, so the turn passes by itself after
    // noMoveDelay, without a pin click.
    EXPECT_FALSE(pinTurn["PLAYER"]["pins"][0]["moveble"].get<bool>());
    advance(settings.noMoveDelay);
    ASSERT_EQ(host.of(1, "DICE_TURN_EVENT").back().param["PLAYER"]["userName"], "user2");

    ASSERT_TRUE(match->diceClick(2));
    EXPECT_FALSE(match->pinClick(1, 9));  // user1 moving user2's pin
    // A refusal is not silent: the one who clicked gets a PinClickRequest answer with status
    // false, and the turn stays open for a valid click.
    EXPECT_FALSE(match->pinClick(2, 1));  // user2 moving user1's pin
    EXPECT_EQ(host.of(2, "PinClickRequest").back().param["status"], false);
    ASSERT_TRUE(match->pinClick(2, 9));
    const auto moved = host.of(1, "PinClickRequest").back().param;
    EXPECT_EQ(moved["status"], true);
    EXPECT_EQ(moved["PIN_ID"], 9);
    // A six takes the pin from the yard (-1) to the first field of its route (0); it does not also
    // move it six fields on.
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
    // Each round lets one turn run out. After five of them user2 has skipped just twice, under the
    // limit of 3, so user1 is the one to go. The sixes do not help either of them: a turn that
    // times out passes on, with no extra roll.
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
    // The 5 is user1's roll and cannot bring a pin out. The list is empty when the bot's turn
    // opens, so the bot gets a six.
    dice.script = {5};
    toFirstTurn();
    ASSERT_TRUE(match->diceClick(1));  // no pin out: passes
    advance(settings.noMoveDelay);
    // Counted after user1's own roll and pass, which sent a PIN_TURN_EVENT too, so the difference
    // below belongs to the bot alone.
    const auto before = host.of(1, "PIN_TURN_EVENT").size();
    // About 702 ms of the bot's turn have gone by after this, short of its 800 ms delay; the next
    // 200 ms carry it past.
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
    // The refund is the whole fee as it was paid. That botsLeft is still 3 shows the table was
    // called off without filling the empty seat.
    EXPECT_EQ(host.outcomes[0].refunds[0].fee.total(), 10000);
    EXPECT_EQ(host.of(1, "GAME_EXIT").size(), 1u);
    EXPECT_EQ(host.botsLeft, 3);
}

// An end that the host cannot store is told to nobody: the room stays open
// (a reconnect returns to it, the dice stay still) and tries again every
// `settleRetry` until it is stored; then it is told once.
struct UnstoredEnd {
    const char* name;
    // Brings the fixture's match to its end. The host is already set to fail when this runs, so
    // the match is left in the Settling phase with one recorded attempt.
    std::function<void(MatchTest&)> end;
    std::int64_t told;  // the person who hears the end
    // The text expected in GAME_EXIT, which differs between a match that was won and one that was
    // called off with a refund.
    const char* message;
};

class UnstoredEndTest : public MatchTest, public ::testing::WithParamInterface<UnstoredEnd> {};

TEST_P(UnstoredEndTest, IsToldOnlyOnceStored) {
    // Must be set before the end is reached, since the match hands its outcome to the host at that
    // very moment.
    host.endsStored = false;
    GetParam().end(*this);
    const std::int64_t told = GetParam().told;
    ASSERT_EQ(host.outcomes.size(), 1u);
    EXPECT_EQ(match->phase(), Match::Phase::Settling);
    EXPECT_TRUE(match->canReturn(told));
    EXPECT_FALSE(match->diceClick(told));
    const auto turns = host.of(told, "DICE_TURN_EVENT").size();
    // In play this call sends the running turn again to the person who asks; while the end is
    // being settled it must not bring a DICE_TURN_EVENT back.
    match->playerUpdate(told);
    EXPECT_EQ(host.of(told, "DICE_TURN_EVENT").size(), turns);  // no turn runs
    EXPECT_TRUE(host.of(told, "GAME_EXIT").empty());
    EXPECT_TRUE(host.of(told, "WINNER_EVENT").empty());
    for (const auto& player : host.of(told, "UPDATE_PLAYER_EVENT").back().param["PLAYER"])
        EXPECT_NE(player["status"], static_cast<int>(PlayerStatus::WINNER));

    // Brackets the retry time: this stops 99 ms short of the full interval after the failed
    // attempt, and the next 100 ms carry the clock past it, so an attempt made too early or too
    // late would show in the count.
    advance(settings.settleRetry - Millis(100));
    EXPECT_EQ(host.outcomes.size(), 1u);
    advance(Millis(100));
    EXPECT_EQ(host.outcomes.size(), 2u);  // tried again, failed again
    host.endsStored = true;
    advance(settings.settleRetry);
    ASSERT_EQ(host.outcomes.size(), 3u);
    EXPECT_TRUE(match->finished());
    const auto exits = host.of(told, "GAME_EXIT");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].param["message"], GetParam().message);
    // Three more intervals go by to show that a stored end stops the retries.
    advance(settings.settleRetry * 3);
    EXPECT_EQ(host.outcomes.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, UnstoredEndTest,
    ::testing::Values(UnstoredEnd{"Won",
                                  [](MatchTest& t) {
                                      // user1 gives up at the first turn, which leaves user2 as
                                      // the last one in play and therefore the winner.
                                      t.twoPeopleAtTheFirstTurn(offer(GameType::FUN, 2), {});
                                      t.match->leave(1);
                                  },
                                  2, "Game over"},
                      UnstoredEnd{"CalledOff",
                                  [](MatchTest& t) {
                                      // A cash table with a single person takes no bots, so the
                                      // end of playerWait calls the match off.
                                      t.match = t.make(offer(GameType::CASH, 2));
                                      t.match->addPlayer(person(1));
                                      t.advance(t.settings.playerWait);
                                  },
                                  1,
                                  "Required player not found. Your entry fee has been returned."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchTest, AWinnerIsNamedOnlyWithTheStoredEnd) {
    host.endsStored = false;
    twoPeopleAtTheFirstTurn(offer(GameType::FUN, 2), {});
    match->leave(1);
    // The outcome was settled when user1 left. user2 leaving now must not change the winner or
    // lose the end that is still to be stored; it just drops user2 from those who are told.
    match->leave(2);  // the winner leaves while the end is being stored
    EXPECT_EQ(host.outcomes[0].winnerUserId, 2);
    host.endsStored = true;
    advance(settings.settleRetry);
    ASSERT_TRUE(match->finished());
    EXPECT_EQ(host.outcomes.back().winnerUserId, 2);  // the end stands
    EXPECT_TRUE(host.of(2, "GAME_EXIT").empty());     // the leaver hears no more
}

TEST_F(MatchTest, LeavingBeforeTheStartFreesTheSeatAndLaterForfeits) {
    match = make(offer(GameType::FUN, 2));
    match->addPlayer(person(1));
    match->leave(1);
    // Before the start a leaver's seat is handed back through seatReleased, and a table left empty
    // this way finishes with no need to wait for playerWait.
    EXPECT_EQ(host.released, std::vector<std::int64_t>{1});
    EXPECT_EQ(host.of(1, "_leave_room").size(), 1u);
    EXPECT_TRUE(match->finished());

    // Clears the records of the first half, so that the check for an empty `released` speaks of
    // the second match alone.
    host = FakeHost{};
    match = make(offer(GameType::FUN, 2));
    match->addPlayer(person(1));
    match->addPlayer(person(2));
    toFirstTurn();
    match->leave(2);
    // Once play has begun the seat is not handed back. The leaver forfeits, and the match ends
    // through matchEnded with user1 as the winner.
    EXPECT_TRUE(host.released.empty());
    ASSERT_EQ(host.outcomes.size(), 1u);
    EXPECT_EQ(host.outcomes[0].winnerUserId, 1);
    EXPECT_TRUE(host.of(2, "GAME_EXIT").empty());  // the leaver got its own answer
}

TEST_F(MatchTest, ReconnectGetsTheWholeStateOfTheTurn) {
    twoPeopleAtTheFirstTurn(offer(GameType::FUN, 2), {6});
    match->setConnected(1, false);
    EXPECT_EQ(host.of(2, "UPDATE_PLAYER_EVENT").back().param["PLAYER"][0]["status"],
              static_cast<int>(PlayerStatus::DISCONNECT));
    EXPECT_TRUE(match->canReturn(1));
    // The roll goes through although user1 is marked as disconnected, and it takes the turn to the
    // pin step, so the person who returns has both a roll and a choice of pin to be told about.
    match->diceClick(1);
    // Drops what was sent so far, so that the list below holds just the messages caused by the
    // return. Their order counts: the client gets the players first, then the seeds, the roll, and
    // last the pins it may move.
    host.sent.clear();
    match->setConnected(1, true);
    match->playerUpdate(1);
    std::vector<std::string> commands;
    for (const auto& s : host.sent)
        if (s.user == 1) commands.push_back(s.command);
    EXPECT_EQ(commands,
              (std::vector<std::string>{"UPDATE_PLAYER_EVENT", "UPDATE_PLAYER_EVENT",
                                        "DICE_SEEDS_EVENT", "DICE_TURN_EVENT", "PIN_TURN_EVENT"}));
    EXPECT_TRUE(host.of(1, "PIN_TURN_EVENT")[0].param["PLAYER"]["pins"][0]["moveble"].get<bool>());
    // What the fair-dice check needs again: the commitment, the seeds and the rolls so far.
    const Json seeds = host.of(1, "DICE_SEEDS_EVENT")[0].param;
    EXPECT_EQ(seeds["DICE_COMMITMENT"], match->fairDice().commitment());
    EXPECT_EQ(seeds["ROLLS"], Json::array({6}));
    // Rolls are indexed from 0, so the first roll of the match matches the first entry of ROLLS.
    EXPECT_EQ(host.of(1, "DICE_TURN_EVENT")[0].param["ROLL_INDEX"], 0);
}

TEST_F(MatchTest, TurboEndsOnTheClockWithTheHighestScore) {
    twoPeopleAtTheFirstTurn(offer(GameType::FUN, 2, GameSubType::TURBO), {5});
    const auto first = host.of(1, "UPDATE_PLAYER_EVENT").back().param;
    EXPECT_EQ(first["GAME_MAX_TIME"], 60);
    EXPECT_EQ(first["PLAYER"][0]["pins"][0]["currentPosition"], 0);  // turbo pins start out
    ASSERT_TRUE(match->diceClick(1));
    // No six is needed here, as the pin already stands on 0: the five takes it to 5, which gives
    // the score of 5 checked at the end.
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
    // Seats the three at once and goes straight to the game wait. The fourth seat stays empty:
    // nobody waits for it and no bot is asked in.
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

// ---- snapshots ---------------------------------------------------------------

TEST_F(MatchTest, SnapshotsAreTakenAtTheStablePointsOfPlayOnly) {
    match = make(offer(GameType::FUN, 2));
    match->addPlayer(person(1));
    match->addPlayer(person(2));
    dice.script = {6, 2};
    advance(settings.gameWait);
    EXPECT_TRUE(host.changes.empty());  // nothing to go on with before the play
    advance(settings.initDelay);
    // Reads host.changes anew at each call, so the same helper shows the growing list of steps:
    // two from the clock and the rest from the clicks.
    auto steps = [&] {
        std::vector<std::string> out;
        for (const auto& c : host.changes) out.push_back(c["step"].get<std::string>());
        return out;
    };
    EXPECT_EQ(steps(), std::vector<std::string>{"Dice"});
    ASSERT_TRUE(match->diceClick(1));
    ASSERT_TRUE(match->pinClick(1, 1));
    advance(settings.moveDelay);  // the six: user1 again
    EXPECT_EQ(steps(), (std::vector<std::string>{"Dice", "Pin", "Moving", "Dice"}));
    // Index 2 is the "Moving" snapshot. The pin is on 0 there although moveDelay has not run out,
    // so a restart in that moment does not lose the move. The reference is used just up to the
    // next click, because a new entry may move the vector's elements.
    const Json& moved = host.changes[2];
    EXPECT_EQ(moved["phase"], "Playing");
    EXPECT_EQ(moved["seats"][0]["pins"], Json::array({0, -1, -1, -1}));
    EXPECT_TRUE(moved["extraTurn"].get<bool>());
    EXPECT_EQ(moved["seats"][0]["fee"], Json::parse(R"([{"wallet":"chips","amount":10000}])"));
    ASSERT_TRUE(match->diceClick(1));  // a two
    ASSERT_TRUE(match->pinClick(1, 1));
    match->leave(1);  // the end is the host's business, no snapshot
    // Four steps from before, then "Pin" for the two and "Moving" for its move. Leaving adds no
    // seventh.
    EXPECT_EQ(steps().size(), 6u);
    EXPECT_TRUE(match->finished());
}

struct RestoreCase {
    const char* name;
    // Has to leave the fixture with a match in the Playing phase, since the test takes its
    // snapshot from there.
    std::function<void(MatchTest&)> play;
};

class MatchRestoreTest : public MatchTest, public ::testing::WithParamInterface<RestoreCase> {};

// Saves, restores under another host and a clock that stands 5000 s further on, and saves again.
// The two snapshots must agree in full, so a field that is written but not read back shows up here
// without a check of its own.
TEST_P(MatchRestoreTest, RoundTripKeepsEverything) {
    GetParam().play(*this);
    ASSERT_TRUE(match);
    ASSERT_EQ(match->phase(), Match::Phase::Playing);
    Json saved = match->snapshot();

    FakeHost otherHost;
    platform::FakeClock later;
    later.step(platform::Seconds(5000));
    auto restored = Match::restore(saved, settings, otherHost, dice, later);
    ASSERT_TRUE(restored.ok()) << restored.error();
    Json again = (*restored)->snapshot();
    // Play time is worked out from the clock, and the two clocks stand at different times, so
    // rounding may shift it a little. It is compared within 1 ms and then taken out of both sides,
    // so that the rest can be compared exactly.
    EXPECT_NEAR(again["playedMs"].get<double>(), saved["playedMs"].get<double>(), 1.0);
    again.erase("playedMs");
    saved.erase("playedMs");
    EXPECT_EQ(again, saved);
    EXPECT_EQ((*restored)->roomName(), match->roomName());
    EXPECT_TRUE(otherHost.sent.empty());  // restoring tells nobody anything
}

INSTANTIATE_TEST_SUITE_P(
    States, MatchRestoreTest,
    ::testing::Values(RestoreCase{"FirstTurnDice",
                                  [](MatchTest& t) {
                                      t.twoPeopleAtTheFirstTurn(offer(GameType::FUN, 2), {4});
                                  }},
                      RestoreCase{"WaitingForThePin",
                                  [](MatchTest& t) {
                                      t.twoPeopleAtTheFirstTurn(offer(GameType::FUN, 2), {6});
                                      t.match->diceClick(1);
                                  }},
                      RestoreCase{"AfterAMoveWithAnExtraTurn",
                                  [](MatchTest& t) {
                                      // The six brings pin 1 out and earns another roll, so the
                                      // snapshot has to keep the extra turn while the move is
                                      // still under way.
                                      t.twoPeopleAtTheFirstTurn(offer(GameType::FUN, 2), {6});
                                      t.match->diceClick(1);
                                      t.match->pinClick(1, 1);
                                  }},
                      RestoreCase{"ARollThatPasses",
                                  [](MatchTest& t) {
                                      // No pin can move with a three, so the match is saved during
                                      // the short delay before the turn passes.
                                      t.twoPeopleAtTheFirstTurn(offer(GameType::FUN, 2), {3});
                                      t.match->diceClick(1);
                                  }},
                      RestoreCase{"TurboWithPlayTime",
                                  [](MatchTest& t) {
                                      t.twoPeopleAtTheFirstTurn(
                                          offer(GameType::FUN, 2, GameSubType::TURBO), {5});
                                      t.match->diceClick(1);
                                      t.match->pinClick(1, 1);
                                      // Gives playedMs a real value to carry over, and lets
                                      // moveDelay run out so that the turn has gone on to user2.
                                      t.advance(Millis(2000));
                                  }},
                      RestoreCase{"BotsTurnAfterAPersonLeft",
                                  [](MatchTest& t) {
                                      t.match = t.make(offer(GameType::FUN, 4));
                                      t.match->addPlayer(person(1));
                                      t.match->addPlayer(person(2));
                                      t.advance(t.settings.playerWait);
                                      t.dice.script = {5};
                                      t.toFirstTurn();
                                      // Two people and two bots are seated, so the match goes on
                                      // with three after user2 leaves. user1's five moves nothing,
                                      // and the turn passes over the empty place to a bot.
                                      t.match->leave(2);
                                      t.match->diceClick(1);
                                      t.advance(t.settings.noMoveDelay);
                                  }},
                      RestoreCase{"CashFeeInTwoParts",
                                  [](MatchTest& t) {
                                      t.match = t.make(offer(GameType::CASH, 2));
                                      SeatPlayer a = person(1);
                                      // The parts add up to the usual 10000, but their split
                                      // between the wallets has to survive the round trip, or a
                                      // refund could not go back to where the money came from.
                                      a.fee.parts = {{Wallet::Deposit, 3000}, {Wallet::Cash, 7000}};
                                      t.match->addPlayer(std::move(a));
                                      t.match->addPlayer(person(2));
                                      t.dice.script = {2};
                                      t.toFirstTurn();
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchTest, RestoredMatchGoesOnWithAFreshTimerAndTheSameRoll) {
    twoPeopleAtTheFirstTurn(offer(GameType::FUN, 2), {6});
    advance(Millis(4000));  // most of the pin time used up before the stop
    ASSERT_TRUE(match->diceClick(1));
    // The click gave the pin step its own 5000 ms: two waits of 4 s exceed a single turn time, yet
    // the turn is still user1's. About 1 s is left when the snapshot is taken.
    advance(Millis(4000));
    const Json saved = match->snapshot();

    host = FakeHost{};
    // The clock moves on without a tick, so the old match does not act on these ten minutes; it is
    // replaced before the next tick.
    clock.step(platform::Seconds(600));
    auto restored = Match::restore(saved, settings, host, dice, clock);
    ASSERT_TRUE(restored.ok()) << restored.error();
    match = std::move(*restored);
    match->setConnected(1, false);
    match->setConnected(2, false);
    EXPECT_TRUE(match->canReturn(1));
    // The old timer had about 1 s left, so 4.8 s without a timeout are possible only if the
    // restored pin step starts with the full 5 s.
    advance(settings.turnTime - Millis(200));
    EXPECT_TRUE(host.of(2, "DICE_TURN_EVENT").empty()) << "the pin timer did not start afresh";

    match->setConnected(1, true);
    match->playerUpdate(1);
    const auto pinTurn = host.of(1, "PIN_TURN_EVENT");
    ASSERT_EQ(pinTurn.size(), 1u);
    EXPECT_EQ(pinTurn[0].param["DICE"], 6);
    EXPECT_TRUE(pinTurn[0].param["PLAYER"]["pins"][0]["moveble"].get<bool>());
    // Time already used, in whole seconds: 4801 ms since the restore are sent as 4.
    EXPECT_EQ(host.of(1, "DICE_TURN_EVENT").back().param["CURRENT_TIME"], 4);
    ASSERT_TRUE(match->pinClick(1, 1));
    EXPECT_EQ(host.of(1, "PinClickRequest").back().param["PIN_POS"], 0);
}

TEST_F(MatchTest, RestoredBotsPlayOnAndTurboKeepsItsClock) {
    match = make(offer(GameType::FUN, 2, GameSubType::TURBO));
    match->addPlayer(person(1));
    advance(settings.playerWait);  // a bot takes the other seat
    dice.script = {3, 4};
    toFirstTurn();
    advance(Millis(50000));  // user1 away; their turns time out, the bot plays
    const Json saved = match->snapshot();
    ASSERT_GE(saved["playedMs"].get<std::int64_t>(), 50000);

    host = FakeHost{};
    auto restored = Match::restore(saved, settings, host, dice, clock);
    ASSERT_TRUE(restored.ok()) << restored.error();
    match = std::move(*restored);
    match->setConnected(1, false);
    // The play time carries over: 50 s from before plus 9 s leave the match just under its 60 s,
    // and the next 1.5 s take it over. Counted from the restore alone, only 10.5 s would have
    // passed.
    advance(Millis(9000));
    EXPECT_FALSE(match->finished());
    advance(Millis(1500));  // 60 s of play in all
    EXPECT_TRUE(match->finished());
    ASSERT_EQ(host.outcomes.size(), 1u);
}

// Pairs a level with the index, from 0, of the pin the bot is expected to move.
class BotLevelTest
    : public MatchTest,
      public ::testing::WithParamInterface<std::pair<LudoGame::rules::ComputerLevel, int>> {};

// Sets up the choice by editing a real snapshot instead of playing up to it: the bot's turn is
// turned into a pin step with a roll of 2 and two pins on the route.
TEST_P(BotLevelTest, TheBotPlaysAtTheLevelOfTheSettings) {
    const auto [level, pin] = GetParam();
    match = make(offer(GameType::FUN, 2));
    match->addPlayer(person(1));
    advance(settings.playerWait);  // a bot takes the other seat
    dice.script = {5};
    toFirstTurn();
    ASSERT_TRUE(match->diceClick(1));  // no pin out: the bot's turn
    advance(settings.noMoveDelay);
    // The bot has rolled a 2 for its pins on route 10 and 30, nobody near:
    // "normal" scores both moves alike and takes the first pin, "easy" its
    // furthest one.
    Json saved = match->snapshot();
    ASSERT_EQ(saved["turn"], 1);
    saved["step"] = "Pin";
    saved["dice"] = 2;
    saved["seats"][1]["pins"] = Json::array({10, 30, -1, -1});
    // Set before the restore, because the restored match gets its level from these settings and
    // not from the snapshot.
    settings.botLevel = level;
    host = FakeHost{};
    auto restored = Match::restore(saved, settings, host, dice, clock);
    ASSERT_TRUE(restored.ok()) << restored.error();
    match = std::move(*restored);
    advance(settings.botDelayMax);
    const auto moves = host.of(1, "PinClickRequest");
    ASSERT_EQ(moves.size(), 1u);
    // The bot sits at place 2 of a table for two, so the expected id is 2 * 4 + 0 + 1 = 9 for the
    // normal level and 10 for the easy one.
    EXPECT_EQ(moves[0].param["PIN_ID"], saved["seats"][1]["pos"].get<int>() * 4 + pin + 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, BotLevelTest,
                         ::testing::Values(std::pair{LudoGame::rules::ComputerLevel::Normal, 0},
                                           std::pair{LudoGame::rules::ComputerLevel::Easy, 1}),
                         [](const auto& info) {
                             return std::string(LudoGame::rules::levelName(info.param.first));
                         });

struct CorruptCase {
    const char* name;
    // Changes the snapshot in place, starting from one that restores well: user1's turn in the pin
    // step, a six rolled and the pins in the yard.
    std::function<void(Json&)> spoil;
};

class MatchCorruptSnapshotTest : public MatchTest,
                                 public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(MatchCorruptSnapshotTest, IsRefusedWithAReason) {
    twoPeopleAtTheFirstTurn(offer(GameType::FUN, 2), {6});
    ASSERT_TRUE(match->diceClick(1));
    Json snapshot = match->snapshot();
    // Shows that the unspoilt snapshot is accepted, so the refusal below comes from the change
    // made by the case.
    ASSERT_TRUE(Match::restore(snapshot, settings, host, dice, clock).ok());
    GetParam().spoil(snapshot);
    auto restored = Match::restore(snapshot, settings, host, dice, clock);
    EXPECT_FALSE(restored.ok());
    EXPECT_FALSE(restored.error().empty());
}

// The cases mark out what a snapshot may hold: a roll from 1 to 6, pins from -1 (yard) to 56
// (home), and different places and people in the seats. Some spoil just the agreement between
// fields that are fine alone: a roll of 3 is a valid number, but with the pins in the yard the pin
// step would have nothing to move.
INSTANTIATE_TEST_SUITE_P(
    Spoilt, MatchCorruptSnapshotTest,
    ::testing::Values(
        CorruptCase{"NotAnObject", [](Json& j) { j = Json::array({1, 2}); }},
        CorruptCase{"OtherVersion", [](Json& j) { j["version"] = 2; }},
        CorruptCase{"NoRoomName", [](Json& j) { j["roomName"] = ""; }},
        CorruptCase{"NoGame", [](Json& j) { j.erase("game"); }},
        CorruptCase{"GameNotAnObject", [](Json& j) { j["game"] = "classic"; }},
        CorruptCase{"TooManyPlayers", [](Json& j) { j["game"]["maxPlayer"] = 9; }},
        CorruptCase{"UnknownVariant", [](Json& j) { j["game"]["gameSubType"] = 11; }},
        CorruptCase{"NegativePrize", [](Json& j) { j["game"]["winAmount"] = -1; }},
        CorruptCase{"NotInPlay", [](Json& j) { j["phase"] = "PlayerWaiting"; }},
        CorruptCase{"UnknownStep", [](Json& j) { j["step"] = "Flying"; }},
        CorruptCase{"NoStep", [](Json& j) { j["step"] = "None"; }},
        CorruptCase{"TurnOutOfRange", [](Json& j) { j["turn"] = 5; }},
        CorruptCase{"TurnAsText", [](Json& j) { j["turn"] = "0"; }},
        CorruptCase{"DiceZero", [](Json& j) { j["dice"] = 0; }},
        CorruptCase{"DiceSeven", [](Json& j) { j["dice"] = 7; }},
        CorruptCase{"NegativePlayTime", [](Json& j) { j["playedMs"] = -5; }},
        CorruptCase{"SeatsNotAList", [](Json& j) { j["seats"] = Json::object(); }},
        CorruptCase{"OneSeat", [](Json& j) { j["seats"].erase(1); }},
        CorruptCase{"SeatNotAnObject", [](Json& j) { j["seats"][1] = 7; }},
        CorruptCase{"ThreePins", [](Json& j) { j["seats"][0]["pins"].erase(3); }},
        CorruptCase{"PinPastHome", [](Json& j) { j["seats"][0]["pins"][1] = 57; }},
        CorruptCase{"PinBeforeTheYard", [](Json& j) { j["seats"][1]["pins"][0] = -2; }},
        CorruptCase{"PinAsFraction", [](Json& j) { j["seats"][1]["pins"][0] = 1.5; }},
        CorruptCase{"TwoSeatsInOnePlace", [](Json& j) { j["seats"][1]["pos"] = 0; }},
        CorruptCase{"PlaceFive", [](Json& j) { j["seats"][1]["pos"] = 5; }},
        CorruptCase{"WinnerInPlay", [](Json& j) { j["seats"][1]["status"] = 3; }},
        CorruptCase{"OutButActive", [](Json& j) { j["seats"][1]["inPlay"] = false; }},
        CorruptCase{"UnknownWallet", [](Json& j) { j["seats"][0]["fee"][0]["wallet"] = "gold"; }},
        CorruptCase{"NegativeFee", [](Json& j) { j["seats"][0]["fee"][0]["amount"] = -100; }},
        CorruptCase{"HugeUserId",
                    [](Json& j) { j["seats"][0]["userId"] = std::uint64_t{18446744073709551615u}; }},
        CorruptCase{"NoUserId", [](Json& j) { j["seats"][0]["userId"] = 0; }},
        CorruptCase{"PersonSeatedTwice", [](Json& j) { j["seats"][1]["userId"] = 1; }},
        CorruptCase{"ChipsNull", [](Json& j) { j["seats"][0]["chips"] = nullptr; }},
        CorruptCase{"NameNotText", [](Json& j) { j["seats"][0]["userName"] = 12; }},
        CorruptCase{"LongName", [](Json& j) { j["seats"][0]["userName"] = std::string(5000, 'x'); }},
        CorruptCase{"TurnOfASeatThatLeft",
                    [](Json& j) {
                        // Status and inPlay are changed together so that they agree with each
                        // other; what is left to refuse is that `turn` still points at this seat.
                        j["seats"][0]["status"] = 2;
                        j["seats"][0]["inPlay"] = false;
                    }},
        CorruptCase{"NoPinCanMoveWithTheRoll", [](Json& j) { j["dice"] = 3; }},
        CorruptCase{"EveryPinHome",
                    [](Json& j) { j["seats"][1]["pins"] = Json::array({56, 56, 56, 56}); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace server::game
