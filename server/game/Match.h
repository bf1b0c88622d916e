#pragma once
// One room of the game server: the waiting phases, the seats, and the
// authoritative play of one match from the first roll to the winner.
//
// A `Match` decides everything (dice, movable pins, moves, captures, skips,
// the end) and reports it through its `MatchHost` as protocol commands for
// each seated person; it touches no socket, no database and no wall clock.
// Time comes from the injected `platform::Clock`: `tick()` runs whatever is
// due, so tests drive a match with a `FakeClock` and never sleep. Money is
// the host's business (fees at seating, prize or refund at the end).
// Not thread-safe: the game server's I/O thread owns every match.
//
// Match.cpp holds the seating, the phases, leaving and the end, the bots
// and the clock; MatchTurns.cpp the turn from the roll to the next turn;
// MatchMessages.cpp what the seats are sent; MatchSnapshot.cpp the
// snapshot and the restore.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fairplay/MatchRecord.h"
#include "platform/core/Result.h"
#include "platform/core/Time.h"
#include "server/common/GameCatalog.h"
#include "server/common/Ledger.h"
#include "server/common/LudoRules.h"
#include "server/common/SecureRandom.h"
#include "server/game/MatchDice.h"
#include "server/game/MatchSettings.h"
#include "server/game/UserMessages.h"
#include "server/game/Wire.h"

namespace server::game {

struct SeatPlayer {
    std::int64_t userId = 0;
    std::string userName;
    std::string name;
    std::string image;
    float chips = 0;
    bool bot = false;
    FeeCharge fee;  // what seating took, returned when the match is called off
};

struct MatchOutcome {
    enum class Kind { Won, NoOpponent };
    Kind kind = Kind::Won;
    std::int64_t winnerUserId = 0;    // 0 for a bot winner or none
    std::vector<SeatPlayer> refunds;  // NoOpponent: every seated person
};

class Match;

// The server around a match: its messages, its bots and its money.
class MatchHost : public UserMessages {
  public:
    // Bot players for `count` empty seats (fewer when none are available).
    virtual std::vector<SeatPlayer> botsFor(Match& match, int count) = 0;
    // Stores the end of the match (any way it ends): true once stored. The
    // match tells nobody before; after a failure it stays open, settling,
    // and calls again every `settleRetry` until the end is stored.
    virtual bool matchEnded(Match& match, const MatchOutcome& outcome) = 0;
    // A person left before the start; their fee goes back.
    virtual void seatReleased(Match& match, const SeatPlayer& player) = 0;
    // A match in play reached a point to go on from after a restart: a turn
    // starts, a roll waits for its pin or passes, a move is made, a seat
    // leaves. `snapshot()` tells what to keep.
    virtual void matchChanged(Match& match) { (void)match; }
};

class Match {
  public:
    // Settling: the end is decided but not yet stored, so not yet told.
    enum class Phase { PlayerWaiting, GameWaiting, Starting, Playing, Settling, Finished };

    Match(std::string roomName, GameOffer game, RoomCategory category, std::string createdBy,
          const MatchSettings& settings, MatchHost& host, DiceSource& dice,
          const platform::Clock& clock);

    // Everything a match in play needs to go on (room, game, seats with
    // their players, fees and pins, turn, step, dice, play time), as JSON.
    Json snapshot() const;
    // A match in play from its snapshot, after a restart: every field is
    // checked, and an unusable snapshot is an error, never a crash. The step
    // that was due starts again with a fresh timer and bots play on; the
    // caller marks the people as away (`setConnected`) until they return.
    static platform::Result<std::unique_ptr<Match>> restore(const Json& snapshot,
                                                            const MatchSettings& settings,
                                                            MatchHost& host, DiceSource& dice,
                                                            const platform::Clock& clock);

    const std::string& roomName() const { return roomName_; }
    const GameOffer& game() const { return game_; }
    RoomCategory category() const { return category_; }
    Phase phase() const { return phase_; }
    bool finished() const { return phase_ == Phase::Finished; }
    bool acceptsPlayers() const;
    bool hasPerson(std::int64_t userId) const;
    // Seated and not gone: a reconnect may return to the match.
    bool canReturn(std::int64_t userId) const;
    int seatCount() const { return static_cast<int>(seats_.size()); }
    // The people seated who have not left the match.
    std::vector<std::int64_t> people() const;
    // Every person seated, also those who left.
    std::vector<std::int64_t> everyone() const;

    // Seats a person while the room waits; false when full or started.
    bool addPlayer(SeatPlayer player);
    // A private table: all players at once, straight to the countdown.
    void startWith(std::vector<SeatPlayer> players);

    // Requests of a seated person; false when refused (a refusal reply has
    // been sent where the protocol has one).
    void playerUpdate(std::int64_t userId);
    bool diceClick(std::int64_t userId);
    bool pinClick(std::int64_t userId, int pinId);
    void leave(std::int64_t userId);
    void setConnected(std::int64_t userId, bool connected);
    // A person's seed for the dice, until play starts; the refusal's text
    // when it is not taken.
    std::optional<std::string> diceSeed(std::int64_t userId, const std::string& seed);

    // The fair dice, and the events of play for the match's record: those
    // logged since the last call are handed over (the host stores them).
    const MatchDice& fairDice() const { return fairDice_; }
    std::vector<fairplay::RecordEvent> takeEvents();
    // The record's header as far as the match knows it: game, seats with
    // their results, the dice; the host adds the times. `playedMs()` is the
    // time since play started.
    fairplay::MatchRecord recordHeader() const;
    std::int64_t playedMs() const;

    // Sends to every seated person who has not left.
    void broadcast(const std::string& command, const Json& param);
    void tick();

  private:
    enum class Step { None, Dice, Pin, Moving, Passing };

    struct Seat {
        SeatPlayer player;
        rules::SeatState board;
        PlayerStatus status = PlayerStatus::ACTIVE;
        int skips = 0;
        int winPos = 0;
        float winAmount = 0;
        bool gone = false;  // left the match: gets no more of its messages
        std::string diceSeed;
    };

    Seat* seatOf(std::int64_t userId);
    const Seat* seatOf(std::int64_t userId) const;
    int indexOf(std::int64_t userId) const;
    platform::Seconds now() const { return clock_.now(); }
    platform::Seconds after(Millis delay) const;
    Millis elapsedSince(platform::Seconds since) const;

    Json playerJson(const Seat& seat, const std::array<bool, 4>& movable = {}) const;
    Json playersJson() const;
    Json updateJson() const;
    Json waitingJson(Millis max, platform::Seconds since) const;
    Json diceTurnJson() const;
    Json pinTurnJson() const;
    void sendTo(const Seat& seat, const std::string& command, const Json& param);

    void assignPositions();
    void enterGameWaiting();
    void enterStarting();
    void enterPlaying();
    void startTurn(int seat);
    void roll();
    void move(int pin);
    void afterStep();
    void skipTurn();
    void seatLeaves(int seat, PlayerStatus status);
    int nextSeat(int from) const;
    int seatsInPlay() const;
    void finishWithWinner(int seat);
    void finishOnScore();
    void callOff();
    // What the seats are told once the end is stored.
    enum class EndNotice { Result, CalledOff, None };
    void end(MatchOutcome outcome, EndNotice notice, int winner = -1);
    void settle();
    void takeResults();
    void announceEnd();
    void scheduleBot();
    void botAct();
    void changed();
    void resume();
    void log(fairplay::EventKind kind, int seat, fairplay::RecordEvent event = {});

    std::string roomName_;
    GameOffer game_;
    RoomCategory category_;
    std::string createdBy_;
    MatchSettings settings_;
    rules::Variant variant_;
    MatchHost& host_;
    DiceSource& dice_;
    const platform::Clock& clock_;

    std::vector<Seat> seats_;
    Phase phase_ = Phase::PlayerWaiting;
    platform::Seconds phaseStart_{};
    platform::Seconds deadline_{};
    platform::Seconds playStart_{};
    std::optional<platform::Seconds> botAt_;

    // The decided end while settling.
    MatchOutcome outcome_;
    EndNotice notice_ = EndNotice::None;
    int winner_ = -1;
    platform::Seconds settleAt_{};
    platform::Seconds playedUntil_{};  // when play ended

    Step step_ = Step::None;
    int turn_ = -1;
    int diceValue_ = 0;
    bool extraTurn_ = false;
    MatchDice fairDice_;
    std::vector<fairplay::RecordEvent> events_;  // not yet handed to the host
    platform::Seconds turnStart_{};
};

}  // namespace server::game
