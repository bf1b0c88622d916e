#pragma once
// The matches the game server runs, and their storage: every match by room
// name, the room each person sits in, the open room of each game, the
// `open_matches` rows that let a restart go on, and the record of each
// match played (its events stored as play goes, the whole record at the end).
//
// It is every match's `MatchHost`: fees, prizes and refunds go through the
// ledger, then a fresh "PROFILE_EVENT". A match is stored from before its
// first fee (see `create`) until the transaction that pays the prize or
// returns the fees; when that transaction fails (a full disk), nothing of
// it stays and the match, settling, tries again until it is stored. The snapshots of matches in
// play are written together by `saveChanged` (once a tick, and when the registry goes), so a crash
// loses at most the last tick of play. Not thread-safe: the I/O thread owns
// it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Time.h"
#include "server/common/Database.h"
#include "server/common/Ledger.h"
#include "server/common/MatchRecordStore.h"
#include "server/common/MatchStore.h"
#include "server/game/Match.h"
#include "server/game/Outbox.h"

namespace server::game {

// The seat of an account's owner, before any fee.
SeatPlayer seatPlayerFor(const Account& account);

class MatchRegistry final : public MatchHost {
  public:
    // `bots` are the accounts that fill empty seats.
    MatchRegistry(const MatchSettings& settings, Database& db, Ledger& ledger, MatchStore& store,
                  MatchRecordStore& records, UserOutbox& users, DiceSource& dice,
                  const platform::Clock& clock, std::vector<Account> bots);
    ~MatchRegistry() override;

    // Goes on with the matches that were in play when the server last
    // stopped (their people away until they log in again) and gives back
    // every entry fee of a stored match that cannot go on.
    void restore();

    // A new match under a room name never used before, already stored, so
    // that every fee belongs to a stored match; none when either fails.
    std::unique_ptr<Match> create(const GameOffer& game, RoomCategory category,
                                  const std::string& createdBy);
    // Forgets the stored row of a match from `create` that took no fee.
    void discard(const Match& match);
    // Gives back the fees taken for a match from `create` that does not
    // start, in one change with the removal of its row.
    platform::Status undo(const Match& match, const std::vector<SeatPlayer>& charged);
    // Runs the match from now on; `open` makes it its game's room for
    // newcomers.
    Match& add(std::unique_ptr<Match> match, bool open);

    // The game's room that still seats newcomers, if any.
    Match* openRoom(int gameId);
    // The room the person sits in.
    Match* ofUser(std::int64_t userId);
    // The named room, when the person is seated in it.
    Match* room(std::int64_t userId, const std::string& roomName);
    // Seated in a match that has not ended for them, here or on another
    // process.
    bool playing(std::int64_t userId);
    // Seats the person in the room, in the database too, where another
    // process finds it (see `elsewhere`); frees the seat.
    void seat(std::int64_t userId, const std::string& roomName);
    void unseat(std::int64_t userId);
    // The person's match on another game-server process, when there is one.
    std::optional<MatchElsewhere> elsewhere(std::int64_t userId) {
        return store_.elsewhere(userId);
    }

    // Every match's due steps.
    void tick();
    // Stores the snapshots of the matches in play that changed.
    void saveChanged();
    // Drops the matches that have ended.
    void sweep();
    std::size_t count() const { return matches_.size(); }

    // MatchHost
    void sendToUser(std::int64_t userId, const std::string& command, const Json& param) override;
    void sendToUsers(const std::vector<std::int64_t>& userIds, const std::string& command,
                     const Json& param) override;
    std::vector<SeatPlayer> botsFor(Match& match, int count) override;
    bool matchEnded(Match& match, const MatchOutcome& outcome) override;
    void seatReleased(Match& match, const SeatPlayer& player) override;
    void matchChanged(Match& match) override;

  private:
    std::optional<std::string> newRoomName(const GameOffer& game);
    bool save(Match& match);
    platform::Status storeEnd(Match& match, const MatchOutcome& outcome);
    bool saveEvents(Match& match);
    platform::Status keepRecord(Match& match);
    bool refundFee(const FeeCharge& fee, const std::string& roomName);
    void callOffStored(const std::string& roomName, const std::string& why);

    MatchSettings settings_;
    Database& db_;
    Ledger& ledger_;
    MatchStore& store_;
    MatchRecordStore& records_;
    UserOutbox& users_;
    DiceSource& dice_;
    const platform::Clock& clock_;
    std::vector<Account> bots_;

    std::map<std::string, std::unique_ptr<Match>> matches_;
    std::set<std::string> unsaved_;                  // matches in play changed since the last save
    std::unordered_map<int, std::string> openRoom_;  // game id -> room still seating
    std::unordered_map<std::int64_t, std::string> userRoom_;
    // The last events of ending matches whose end is not stored yet.
    std::unordered_map<std::string, std::vector<std::string>> endEvents_;
    bool sweepDue_ = false;  // a match has ended since the last sweep
};

}  // namespace server::game
