// A finished match replayed from its record ends on the same board as the
// match played live: a real server match (one person and a bot) is played
// to its end, its messages shown on one board, its record's replay steps
// on another, and every pin compared.

#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "BoardScript.h"
#include "LiveMatch.h"
#include "board/ReplayScript.h"

namespace LudoGame::test {
namespace {

class ReplayTest : public BoardFixture {
  protected:
    // Shows messages on a fresh board; its pins as (id, position) pairs.
    std::vector<std::pair<int, int>> show(const std::vector<LiveMessage>& messages) {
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
};

TEST_F(ReplayTest, ARecordReplaysToTheSameFinalBoardAsTheLiveMatch) {
    const LiveMatch match = playLiveMatch();
    const auto live = show(match.toMe);
    ASSERT_EQ(live.size(), 8u);

    std::vector<LiveMessage> replay;
    for (const auto& step : replaySteps(match.record)) replay.push_back({step.command, step.param});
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
