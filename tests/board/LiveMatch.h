/*
 * The match runs without a network: CapturingHost stands where the server's sender would be and
 * keeps what user 1 receives, while playLiveMatch moves a fake clock, ticks the match and answers
 * each new message that gives "me" a turn. The finished messages and the record come from the same
 * match, so tests can compare one with the other.
 */
#pragma once
// A whole match of the real game server's match code, a person ("me", user
// 1) against a bot, played to its end on a fake clock with "me" rolling and
// taking the first movable pin: every message "me" was sent, in order, and
// the match's record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fairplay/MatchRecord.h"
#include "server/game/Match.h"

namespace LudoGame::test {

struct LiveMessage {
    std::string command;
    server::game::Json param;
};

struct LiveMatch {
    std::vector<LiveMessage> toMe;
    fairplay::MatchRecord record;
};

class CapturingHost final : public server::game::MatchHost {
  public:
    void sendToUser(std::int64_t user, const std::string& command,
                    const server::game::Json& param) override {
        // Messages to the bot are dropped here. The list form below sends through this method too,
        // so the filter stands in one place.
        if (user == 1) toMe.push_back({command, param});
    }
    void sendToUsers(const std::vector<std::int64_t>& users, const std::string& command,
                     const server::game::Json& param) override {
        for (auto u : users) sendToUser(u, command, param);
    }
    // No bots are supplied, because startWith below fills both seats itself.
    std::vector<server::game::SeatPlayer> botsFor(server::game::Match&, int) override { return {}; }
    bool matchEnded(server::game::Match&, const server::game::MatchOutcome&) override {
        return true;
    }
    void seatReleased(server::game::Match&, const server::game::SeatPlayer&) override {}
    std::vector<LiveMessage> toMe;
};

inline LiveMatch playLiveMatch() {
    using server::game::Match;
    CapturingHost host;
    server::FairDice dice;
    platform::FakeClock serverClock;
    server::game::MatchSettings settings;
    settings.gameWait = settings.initDelay = server::game::Millis(0);
    server::GameOffer game;
    game.id = 1;
    game.gameName = "Classic";
    game.maxPlayer = 2;
    Match match("room1", game, server::game::RoomCategory::privates, "", settings, host, dice,
                serverClock);
    match.startWith({{1, "me", "Me", "", 100, false, {}}, {2, "bot1", "Bot", "", 100, true, {}}});
    // Counts the messages already handled and is kept across ticks, so none is answered twice.
    std::size_t seen = 0;
    // The guard ends a match that gets stuck: 100000 steps of 0.1 seconds are 10000 seconds of
    // fake time, after which the check on finished() fails.
    for (int guard = 0; guard < 100000 && !match.finished(); ++guard) {
        serverClock.step(platform::Seconds(0.1));
        match.tick();
        for (; seen < host.toMe.size(); ++seen) {
            // Copied on purpose: a click below can make the match send more messages, and the
            // growing vector would leave a reference dangling.
            const auto m = host.toMe[seen];
            const bool mine = m.param.contains("PLAYER") && m.param["PLAYER"].is_object() &&
                              m.param["PLAYER"].value("userName", "") == "me";
            // "me" is also told of the bot's turns, and those must not be answered.
            if (!mine) continue;
            if (m.command == "DICE_TURN_EVENT") match.diceClick(1);
            if (m.command == "PIN_TURN_EVENT")
                for (const auto& pin : m.param["PLAYER"]["pins"])
                    if (pin["moveble"].get<bool>()) {
                        match.pinClick(1, pin["id"].get<int>());
                        // One pin per turn, so the search stops at the first movable one.
                        break;
                    }
        }
    }
    EXPECT_TRUE(match.finished());
    LiveMatch live{host.toMe, match.recordHeader()};
    live.record.events = match.takeEvents();
    return live;
}

}  // namespace LudoGame::test
