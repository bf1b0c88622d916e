// A finished match replayed from its record ends on the same board as the
// match played live: a real server match (one person and a bot) is played
// to its end, its messages shown on one board, its record's replay steps
// on another, and every pin compared.

#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "BoardScript.h"
#include "board/ReplayScript.h"
#include "server/game/Match.h"

namespace LudoGame::test {
namespace {

using server::game::Json;
using server::game::Match;
using server::game::SeatPlayer;

struct Message {
    std::string command;
    Json param;
};

class CapturingHost final : public server::game::MatchHost {
  public:
    void sendToUser(std::int64_t user, const std::string& command, const Json& param) override {
        if (user == 1) toMe.push_back({command, param});
    }
    void sendToUsers(const std::vector<std::int64_t>& users, const std::string& command,
                     const Json& param) override {
        for (auto u : users) sendToUser(u, command, param);
    }
    std::vector<SeatPlayer> botsFor(Match&, int) override { return {}; }
    void matchEnded(Match&, const server::game::MatchOutcome&) override {}
    void seatReleased(Match&, const SeatPlayer&) override {}
    std::vector<Message> toMe;
};

class ReplayTest : public BoardFixture {
  protected:
    // Plays a whole match for "me" against a bot; its record.
    fairplay::MatchRecord playLive() {
        server::game::MatchSettings settings;
        settings.gameWait = settings.initDelay = server::game::Millis(0);
        server::GameOffer game;
        game.id = 1;
        game.gameName = "Classic";
        game.maxPlayer = 2;
        Match match("room1", game, server::game::RoomCategory::privates, "", settings, host, dice,
                    serverClock);
        match.startWith(
            {{1, "me", "Me", "", 100, false, {}}, {2, "bot1", "Bot", "", 100, true, {}}});
        std::size_t seen = 0;
        for (int guard = 0; guard < 100000 && !match.finished(); ++guard) {
            serverClock.step(platform::Seconds(0.1));
            match.tick();
            for (; seen < host.toMe.size(); ++seen) {
                const auto m = host.toMe[seen];
                const bool mine = m.param.contains("PLAYER") && m.param["PLAYER"].is_object() &&
                                  m.param["PLAYER"].value("userName", "") == "me";
                if (!mine) continue;
                if (m.command == "DICE_TURN_EVENT") match.diceClick(1);
                if (m.command == "PIN_TURN_EVENT")
                    for (const auto& pin : m.param["PLAYER"]["pins"])
                        if (pin["moveble"].get<bool>()) {
                            match.pinClick(1, pin["id"].get<int>());
                            break;
                        }
            }
        }
        EXPECT_TRUE(match.finished());
        auto record = match.recordHeader();
        record.events = match.takeEvents();
        return record;
    }
    // Shows messages on a fresh board; its pins as (id, position) pairs.
    std::vector<std::pair<int, int>> show(const std::vector<Message>& messages) {
        if (root) {
            root->destroy();
            loop.advanceFrames(1);
        }
        open();
        for (const auto& m : messages) {
            if (m.command == "GAME_EXIT") continue;
            auto* event = eventFor(m.command);
            if (!event) continue;
            event->raise(VNT::VNObject(m.param.dump()));
            loop.advance(platform::Seconds(m.command == "PinClickRequest" ? 1.5 : 0.05));
        }
        std::vector<std::pair<int, int>> pins;
        for (auto* pin : view->pinList)
            if (pin->id != 0) pins.emplace_back(pin->id, pin->currentPositon);
        std::sort(pins.begin(), pins.end());
        return pins;
    }

    CapturingHost host;
    server::FairDice dice;
    platform::FakeClock serverClock;
};

TEST_F(ReplayTest, ARecordReplaysToTheSameFinalBoardAsTheLiveMatch) {
    const auto record = playLive();
    const auto live = show(host.toMe);
    ASSERT_EQ(live.size(), 8u);

    std::vector<Message> replay;
    for (const auto& step : replaySteps(record)) replay.push_back({step.command, step.param});
    EXPECT_EQ(show(replay), live);
    // Someone got all four pins home.
    int home = 0;
    for (const auto& [id, pos] : live) home += pos == 56;
    EXPECT_GE(home, 4);
}

TEST(ReplayScript, StepsFollowTheRecordsTimes) {
    fairplay::MatchRecord r;
    r.room = "room-1";
    r.seats = {{0, "me", "Me", "", false, {-1, -1, -1, -1}, 3, 1, 18},
               {2, "bot", "Bot", "", true, {-1, -1, -1, -1}, 4, 0, 0}};
    r.events = {{1000, fairplay::EventKind::Turn, 0, 0, 6},
                {1800, fairplay::EventKind::Roll, 0},
                {2500, fairplay::EventKind::Move, 0, 0, 0, 1, 0, 0},
                {4000, fairplay::EventKind::Turn, 2, 1, 3},
                {4100, fairplay::EventKind::Skip, 2},
                {9000, fairplay::EventKind::End, 0}};
    const auto steps = replaySteps(r);
    std::vector<std::string> commands;
    for (const auto& s : steps) commands.push_back(s.command);
    EXPECT_EQ(commands,
              (std::vector<std::string>{"UPDATE_PLAYER_EVENT", "DICE_TURN_EVENT", "PIN_TURN_EVENT",
                                        "PinClickRequest", "DICE_TURN_EVENT", "UPDATE_PLAYER_EVENT",
                                        "WINNER_EVENT"}));
    EXPECT_EQ(steps[1].afterMs, 1000);
    EXPECT_EQ(steps[2].afterMs, 800);
    EXPECT_EQ(steps[3].param["PIN_POS"], 0);
    EXPECT_EQ(steps[3].param["PLAYER"]["pins"][0]["currentPosition"], 0);
    EXPECT_EQ(steps[5].afterMs, 5000);  // the skip moved the clock on, not a step
    EXPECT_EQ(steps[5].param["PLAYER"][0]["status"], 3);
    EXPECT_EQ(steps[5].param["PLAYER"][1]["noOfSkipTurn"], 1);
}

}  // namespace
}  // namespace LudoGame::test
