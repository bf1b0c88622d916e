#pragma once
// The record of one finished online match: who sat where, the game, fee
// and prizes, the dice's fairness data and every event of play with its
// time. As text it is JSON lines: a header line, then one line per event:
//
//   {"record":1,"room":"room-3-17","game":{…},"startedAt":…,"endedAt":…,
//    "seats":[{"pos":0,"userName":…,…}],"dice":{"commitment":…,"serverSeed":…,
//    "seeds":[{"pos":0,"seed":…}],"rolls":42}}
//   {"t":1520,"e":"turn","p":0,"i":0,"v":6}    a turn starts; roll i is v
//   {"t":2710,"e":"roll","p":0}                the dice are rolled (shown)
//   {"t":3900,"e":"move","p":0,"pin":1,"to":0,"cap":5}
//   {"t":…,"e":"skip"|"leave"|"away"|"back","p":2}
//   {"t":…,"e":"end","p":0}                    the winner's place (-1: none)
//
// `t` is milliseconds since play started; `p` a place (0..3); pins are the
// protocol's pin ids. The game server writes event lines as play goes and
// the whole record at the end; the app's replay and ludo-cli read it. Reading
// checks every field and never throws. Plain data; one thread at a time.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fairplay/DiceCheck.h"
#include "fairplay/FairDice.h"
#include "platform/core/Result.h"

namespace fairplay {

struct RecordGame {
    int id = 0;
    std::string gameType;  // "FUN" or "CASH"
    int gameSubType = 0;
    int maxPlayer = 2;
    float minAmount = 0;  // entry fee
    float winAmount = 0;  // prize
};

struct RecordSeat {
    int pos = 0;
    std::string userName;
    std::string name;
    std::string image;
    bool bot = false;
    std::array<int, 4> pins{-1, -1, -1, -1};  // where the pins stood when play started
    int status = 0;                           // at the end, as the protocol's player status
    int winPos = 0;
    float winAmount = 0;
};

enum class EventKind { Turn, Roll, Move, Skip, Leave, Away, Back, End };

struct RecordEvent {
    std::int64_t t = 0;
    EventKind kind = EventKind::Turn;
    int pos = 0;
    std::uint64_t roll = 0;  // Turn: the roll's number
    int dice = 0;            // Turn: its value
    int pin = 0;             // Move: the pin's id
    int to = 0;              // Move: its new route index
    int captured = 0;        // Move: the captured pin's id, 0 for none
};

struct MatchRecord {
    std::string room;
    RecordGame game;
    int category = 0;            // 0 a game's open room, 1 a private table
    std::int64_t startedAt = 0;  // ms since 1970
    std::int64_t endedAt = 0;
    std::vector<RecordSeat> seats;
    std::string commitment;
    std::string serverSeed;
    std::vector<SeatSeed> seeds;
    std::uint64_t rollCount = 0;
    std::vector<RecordEvent> events;
};

std::string eventLine(const RecordEvent& event);
std::string headerLine(const MatchRecord& record);
// The header line and every event line, each ending in a line break.
std::string writeRecord(const MatchRecord& record);
platform::Result<RecordEvent> readEventLine(std::string_view line);
platform::Result<MatchRecord> readRecord(std::string_view text);

// The record's own dice check: the rolls of its turns against its reveal.
// `ownSeed`, when given, must be among the table's seeds.
DiceVerdict checkRecord(const MatchRecord& record, const std::string& ownSeed = {});

}  // namespace fairplay
