#pragma once
// Small finished-match records for the tests of the recent-matches list:
// Mira (a person) against a bot over a few turns whose dice derive from
// the record's own seeds, so that the record's dice check passes; and the
// web server's reply that lists such records.

#include <cstdint>
#include <string>
#include <vector>

#include "fairplay/FairDice.h"
#include "fairplay/MatchRecord.h"
#include "platform/codec/Hex.h"
#include "platform/codec/Json.h"

namespace LudoGame::testing {

inline constexpr const char* kMira = "mira@example.com";

inline fairplay::MatchRecord sampleMatch(const std::string& room, std::int64_t endedAt) {
    fairplay::MatchRecord r;
    r.room = room;
    r.game = {1, "FUN", 0, 2, 100, 180};
    r.startedAt = endedAt - 90'000;
    r.endedAt = endedAt;
    r.seats = {{0, kMira, "Mira", "3", false, {-1, -1, -1, -1}, 3, 1, 180},
               {2, "bot4", "Ravi", "5", true, {-1, -1, -1, -1}, 4, 0, 0}};
    r.serverSeed = std::string(64, 'a');
    r.commitment = *fairplay::commitmentOf(r.serverSeed);
    r.seeds = {{0, "seed-of-mira"}};
    const fairplay::DiceDeriver dice(*platform::codec::hexToBytes(r.serverSeed),
                                     fairplay::tableText(r.seeds));
    for (std::uint64_t n = 0; n < 6; ++n) {
        const int pos = n % 2 ? 2 : 0;
        const std::int64_t t = 1000 + static_cast<std::int64_t>(n) * 2000;
        r.events.push_back({t, fairplay::EventKind::Turn, pos, n, dice.roll(n)});
        r.events.push_back({t + 500, fairplay::EventKind::Roll, pos});
    }
    r.rollCount = 6;
    r.events.push_back({14'000, fairplay::EventKind::End, 0});
    return r;
}

// `{status, data: [{roomName, gameId, endedAt, record}]}` with these records.
inline std::string recentReply(const std::vector<fairplay::MatchRecord>& records) {
    platform::codec::Json data = platform::codec::Json::array();
    for (const auto& r : records)
        data.push_back({{"roomName", r.room},
                        {"gameId", r.game.id},
                        {"endedAt", r.endedAt},
                        {"record", fairplay::writeRecord(r)}});
    return platform::codec::Json{{"status", true}, {"code", 200}, {"message", ""}, {"data", data}}
        .dump();
}

}  // namespace LudoGame::testing
