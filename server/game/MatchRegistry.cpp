/*
 * Keeps the running matches in memory and in step with their stored rows, and handles the money
 * that moves when a match is made, left or ended. A new match goes through create, which stores
 * it, and then add, which makes it visible to lookups and ticks; undo or discard takes the place
 * of add when it does not start. Matches call back through the MatchHost methods: changes collect
 * in unsaved_ until saveChanged, and an end goes through storeEnd in one transaction. An ended
 * match stays in matches_ until sweep, so that a callback never destroys the match that made it.
 * The maps for people and open rooms hold room names, not pointers, and each lookup resolves them
 * through matches_.
 */
#include "server/game/MatchRegistry.h"

#include "platform/codec/Json.h"
#include "platform/core/Log.h"

namespace server::game {

namespace {

// A stored match that was still seating or counting down.
bool notStarted(const Json& snapshot) {
    // Any shape other than an object with a text phase counts as started, which sends the snapshot
    // on to Match::restore and its full checks. The string test must come before get_ref, which
    // throws on another type.
    if (!snapshot.is_object()) return false;
    const auto phase = snapshot.find("phase");
    if (phase == snapshot.end() || !phase->is_string()) return false;
    const auto& name = phase->get_ref<const std::string&>();
    return name == "PlayerWaiting" || name == "GameWaiting" || name == "Starting";
}

}  // namespace

SeatPlayer seatPlayerFor(const Account& a) {
    // The values are matched to the fields of SeatPlayer by position, so a change of their order
    // there must be made here too. The last one, the fee, starts empty.
    return {a.id, a.userName, a.fullName, a.image, moneyToFloat(a.chips), a.bot, {}};
}

MatchRegistry::MatchRegistry(const MatchSettings& settings, Database& db, Ledger& ledger,
                             MatchStore& store, MatchRecordStore& records, UserOutbox& users,
                             DiceSource& dice, const platform::Clock& clock,
                             std::vector<Account> bots)
    : settings_(settings),
      db_(db),
      ledger_(ledger),
      store_(store),
      records_(records),
      users_(users),
      dice_(dice),
      clock_(clock),
      bots_(std::move(bots)) {}

// Runs before the members are destroyed, so the matches and the database reference can still be
// used for the last save.
MatchRegistry::~MatchRegistry() {
    saveChanged();
}

// ---- rooms -----------------------------------------------------------------------

std::optional<std::string> MatchRegistry::newRoomName(const GameOffer& game) {
    // The counter lives in the database: a name never comes back, neither as
    // a restored room nor as the reference of an earlier match's fees.
    for (;;) {
        auto number = store_.nextRoomNumber();
        if (!number) {
            platform::Log::error("game server: no room number: " + number.error());
            return std::nullopt;
        }
        // Game 3 with number 41 becomes "room-3-41". A name already in matches_ makes the loop
        // draw the next number.
        std::string name = "room-" + std::to_string(game.id) + "-" + std::to_string(*number);
        if (!matches_.count(name)) return name;
    }
}

std::unique_ptr<Match> MatchRegistry::create(const GameOffer& game, RoomCategory category,
                                             const std::string& createdBy) {
    const auto name = newRoomName(game);
    if (!name) return nullptr;
    // The match gets this registry as its host, so the registry must outlive it. It is not in
    // matches_ until add, so no tick or lookup reaches it before then.
    auto match =
        std::make_unique<Match>(*name, game, category, createdBy, settings_, *this, dice_, clock_);
    if (!save(*match)) return nullptr;
    return match;
}

void MatchRegistry::discard(const Match& match) {
    (void)store_.remove(match.roomName());
}

platform::Status MatchRegistry::undo(const Match& match, const std::vector<SeatPlayer>& charged) {
    Transaction tx(db_);
    bool settled = true;
    // The refund stands to the left of the && so that it is tried for every player, even after an
    // earlier one has failed.
    for (const auto& player : charged) settled = refundFee(player.fee, match.roomName()) && settled;
    // The row goes only when every fee went back. While it stays, a later start can find the room
    // and its unsettled fees through callOffStored.
    if (settled) (void)store_.remove(match.roomName());
    if (!tx.commit()) return platform::Error{"not stored"};
    return platform::success();
}

Match& MatchRegistry::add(std::unique_ptr<Match> match, bool open) {
    // The reference is taken before the pointer is moved into the map. The match itself stays at
    // the same address, so the reference is still good to return.
    Match& added = *match;
    // A game has at most one open room here: a newer one replaces the older, which goes on running
    // without newcomers.
    if (open) openRoom_[added.game().id] = added.roomName();
    matches_[added.roomName()] = std::move(match);
    return added;
}

// The entry in openRoom_ may be out of date, because a room that fills up is not taken out at that
// moment. So the match is asked again whether it accepts players.
Match* MatchRegistry::openRoom(int gameId) {
    auto open = openRoom_.find(gameId);
    if (open == openRoom_.end()) return nullptr;
    auto it = matches_.find(open->second);
    return it != matches_.end() && it->second->acceptsPlayers() ? it->second.get() : nullptr;
}

Match* MatchRegistry::ofUser(std::int64_t userId) {
    auto room = userRoom_.find(userId);
    if (room == userRoom_.end()) return nullptr;
    auto match = matches_.find(room->second);
    return match == matches_.end() ? nullptr : match->second.get();
}

// Asks the match itself who is seated and does not consult userRoom_, so knowing a room's name is
// not enough to get it.
Match* MatchRegistry::room(std::int64_t userId, const std::string& roomName) {
    auto match = matches_.find(roomName);
    if (match == matches_.end() || !match->second->hasPerson(userId)) return nullptr;
    return match->second.get();
}

// The store is asked only when no match here can take the person back, which spares a lookup for
// people playing on this process.
bool MatchRegistry::playing(std::int64_t userId) {
    const Match* match = ofUser(userId);
    return (match && match->canReturn(userId)) || elsewhere(userId);
}

void MatchRegistry::tick() {
    // Nothing called from a match's tick may erase from matches_, as that would break this loop
    // and destroy the running match. That is why matchEnded only sets sweepDue_.
    for (auto& [name, match] : matches_) match->tick();
}

void MatchRegistry::sweep() {
    if (!sweepDue_) return;
    sweepDue_ = false;
    for (auto it = matches_.begin(); it != matches_.end();) {
        Match& match = *it->second;
        if (!match.finished()) {
            ++it;
            continue;
        }
        for (auto u = userRoom_.begin(); u != userRoom_.end();) {
            // Only entries that still name this room go; a person who has since been seated in
            // another room keeps that seat.
            if (u->second == it->first)
                u = userRoom_.erase(u);
            else
                ++u;
        }
        auto open = openRoom_.find(match.game().id);
        // The game may have a newer open room by now, and that entry must stay.
        if (open != openRoom_.end() && open->second == it->first) openRoom_.erase(open);
        // This destroys the match, so it comes last: the steps above still use the reference to it
        // and the room name held as the map's key. The returned iterator carries the loop on.
        it = matches_.erase(it);
    }
}

// ---- storage ---------------------------------------------------------------------

bool MatchRegistry::save(Match& match) {
    auto saved = store_.save(match.roomName(), platform::codec::writeCompact(match.snapshot()));
    if (!saved)
        platform::Log::error("game server: match " + match.roomName() +
                             " not saved: " + saved.error());
    return saved.ok();
}

void MatchRegistry::saveChanged() {
    if (unsaved_.empty()) return;
    Transaction tx(db_);
    for (const auto& name : unsaved_) {
        auto it = matches_.find(name);
        // A name may outlast its match or its time in play, so both are checked again. Events are
        // taken from the match only after its snapshot was saved, and one match failing does not
        // stop the others from being tried.
        if (it != matches_.end() && it->second->phase() == Match::Phase::Playing)
            (void)(save(*it->second) && saveEvents(*it->second));
    }
    unsaved_.clear();
    if (!tx.commit()) platform::Log::error("game server: matches in play not saved");
}

bool MatchRegistry::saveEvents(Match& match) {
    std::vector<std::string> lines;
    for (const auto& event : match.takeEvents()) lines.push_back(fairplay::eventLine(event));
    auto saved = store_.appendEvents(match.roomName(), lines);
    if (!saved)
        platform::Log::error("game server: events of match " + match.roomName() +
                             " not saved: " + saved.error());
    return saved.ok();
}

platform::Status MatchRegistry::keepRecord(Match& match) {
    if (!match.fairDice().fixed()) return platform::success();  // never played
    // The match's last events wait here until the end that records them is
    // stored: a failed try must not lose them.
    auto& last = endEvents_[match.roomName()];
    // On a second try this adds only what the match has gathered since; the lines of the first try
    // are still in the list.
    for (const auto& event : match.takeEvents()) last.push_back(fairplay::eventLine(event));
    auto lines = store_.events(match.roomName());
    // Events stored during play come first and the last ones follow, which keeps the record in the
    // order of play.
    lines.insert(lines.end(), last.begin(), last.end());
    auto kept = records_.keep(match.recordHeader(), match.playedMs(), lines, match.everyone());
    if (!kept) return platform::Error{"record not kept: " + kept.error()};
    return platform::success();
}

void MatchRegistry::seat(std::int64_t userId, const std::string& roomName) {
    userRoom_[userId] = roomName;
    // Without the row this process still runs the match; only another
    // process would not find it.
    if (auto stored = store_.seat(userId, roomName); !stored)
        platform::Log::warning("game server: seat in " + roomName +
                               " not stored: " + stored.error());
}

void MatchRegistry::unseat(std::int64_t userId) {
    userRoom_.erase(userId);
    if (auto stored = store_.unseat(userId); !stored)
        platform::Log::warning("game server: freed seat not stored: " + stored.error());
}

void MatchRegistry::restore() {
    for (const auto& row : store_.owned()) {
        auto parsed = platform::codec::parseJson(row.snapshot);
        // Text that cannot be parsed skips this branch and is called off below with its own
        // reason.
        if (parsed && notStarted(*parsed)) {
            // Still seating or counting down: nobody can be waiting for it now.
            callOffStored(row.roomName, "it had not started");
            continue;
        }
        // Both arms must have the same type, so a parse error is wrapped as a failed restore and
        // one check below handles the two cases.
        auto match = parsed ? Match::restore(*parsed, settings_, *this, dice_, clock_)
                            : platform::Result<std::unique_ptr<Match>>(
                                  platform::Error{"unreadable snapshot: " + parsed.error()});
        // The row's name is the key for the fees and for matches_, while later saves use the
        // match's own name. If they differed, the match would be saved under one room and its fees
        // sought under another.
        if (match && (*match)->roomName() != row.roomName)
            match = platform::Error{"the snapshot names another room"};
        if (!match) {
            platform::Log::error("game server: match " + row.roomName +
                                 " cannot be restored: " + match.error());
            callOffStored(row.roomName, "it could not be restored");
            continue;
        }
        Match& restored = **match;
        // Only the memory map is filled here; seat, which also writes to the store, is not called.
        for (auto user : restored.people()) {
            userRoom_[user] = restored.roomName();
            restored.setConnected(user, false);
        }
        platform::Log::info("game server: match " + row.roomName + " restored");
        matches_[row.roomName] = std::move(*match);
    }
}

void MatchRegistry::callOffStored(const std::string& roomName, const std::string& why) {
    // The refunds and the removal of the row are one change: after a crash
    // in between, the next start finds the same fees unsettled, never
    // refunded already.
    Transaction tx(db_);
    const auto fees = ledger_.unsettledFees(roomName);
    if (!fees) {
        platform::Log::error("game server: fees of match " + roomName +
                             " not read: " + fees.error());
        return;
    }
    for (const auto& fee : *fees)
        if (!refundFee(fee, roomName)) return;  // all again at the next start
    // The commit is tried only after the row was removed, so a failed removal leaves the refunds
    // uncommitted as well.
    if (!store_.remove(roomName) || !tx.commit()) {
        platform::Log::error("game server: match " + roomName + " not called off");
        return;
    }
    platform::Log::info("game server: match " + roomName + " called off (" + why + "), " +
                        std::to_string(fees->size()) + " entry fees returned");
}

// Logs a failure and reports it as false, leaving each caller to decide whether it stops. storeEnd
// calls the ledger directly instead, because it hands the error text to matchEnded.
bool MatchRegistry::refundFee(const FeeCharge& fee, const std::string& roomName) {
    auto refunded = ledger_.refund(fee, roomName);
    if (!refunded)
        platform::Log::error("game server: entry fee of match " + roomName +
                             " not returned: " + refunded.error());
    return refunded.ok();
}

// ---- MatchHost -------------------------------------------------------------------

void MatchRegistry::sendToUser(std::int64_t userId, const std::string& command, const Json& param) {
    users_.sendToUser(userId, command, param);
}

void MatchRegistry::sendToUsers(const std::vector<std::int64_t>& userIds,
                                const std::string& command, const Json& param) {
    users_.sendToUsers(userIds, command, param);
}

std::vector<SeatPlayer> MatchRegistry::botsFor(Match& match, int count) {
    (void)match;
    std::vector<SeatPlayer> out;
    // Must return before the draw and the remainder below, which need at least one bot.
    if (bots_.empty()) return out;
    // Distinct bots, starting at a random one.
    const auto start = randomBelow(static_cast<std::uint32_t>(bots_.size()));
    // With 5 bots, a start of 3 and a count of 3, this takes indexes 3, 4 and 0. The bound on i
    // stops after one round, so no bot is taken twice and a short list gives fewer than asked.
    for (std::size_t i = 0; i < bots_.size() && static_cast<int>(out.size()) < count; ++i) {
        const Account& bot = bots_[(start + i) % bots_.size()];
        SeatPlayer p = seatPlayerFor(bot);
        // Replaces the balance that seatPlayerFor copied from the account, so every bot sits down
        // with the same chips.
        p.chips = 5000;
        out.push_back(std::move(p));
    }
    return out;
}

// False means that the end was not stored and the match has to ask again; true comes only after
// the commit. The profiles are sent after that point, so that they follow the stored prize and
// refunds.
bool MatchRegistry::matchEnded(Match& match, const MatchOutcome& outcome) {
    // An ending match is never stored as one in play again.
    unsaved_.erase(match.roomName());
    if (auto stored = storeEnd(match, outcome); !stored) {
        platform::Log::error("game server: end of match " + match.roomName() + " not stored (" +
                             stored.error() + "), trying again in " +
                             std::to_string(settings_.settleRetry.count()) + " ms");
        return false;
    }
    sweepDue_ = true;
    for (const auto& [user, room] : userRoom_)
        if (room == match.roomName()) users_.sendProfile(user);
    // The people refunded are told from the outcome's own list, whether or not userRoom_ still has
    // them in this room.
    if (outcome.kind == MatchOutcome::Kind::NoOpponent)
        for (const auto& p : outcome.refunds) users_.sendProfile(p.userId);
    return true;
}

platform::Status MatchRegistry::storeEnd(Match& match, const MatchOutcome& outcome) {
    // The prize, the match's record, the fees that go back and the removal
    // of the stored match are one change, all or nothing: a restart never
    // pays or returns anything twice, and a failure loses nothing.
    const std::string& room = match.roomName();
    const GameOffer& game = match.game();
    const bool won = outcome.kind == MatchOutcome::Kind::Won;
    Transaction tx(db_);
    if (!tx.ok()) return platform::Error{"no transaction"};
    // No prize is credited when the winner's id is 0 or the game pays nothing, but the record, the
    // fees and the removal below still go ahead.
    if (won && outcome.winnerUserId != 0 && game.winAmount > 0) {
        const Wallet wallet = game.gameType == GameType::CASH ? Wallet::Cash : Wallet::Chips;
        auto paid = ledger_.creditOnce(outcome.winnerUserId, wallet, game.winAmount, "prize", room);
        if (!paid) return platform::Error{"prize not paid: " + paid.error()};
    }
    if (auto kept = keepRecord(match); !kept) return kept;
    // A match called off gives every fee back; a match played out keeps the
    // fees of the people who played, and gives back those of the people who
    // left before the start and whose refund failed then.
    auto fees = ledger_.unsettledFees(room);
    if (!fees) return platform::Error{"fees not read: " + fees.error()};
    for (const auto& fee : *fees) {
        // If A and B played to a win and C had left before the start with a fee still unsettled, A
        // and B are skipped and C is refunded. Without a win nobody is skipped.
        if (won && match.hasPerson(fee.userId)) continue;
        if (auto refunded = ledger_.refund(fee, room); !refunded)
            return platform::Error{"entry fee not returned: " + refunded.error()};
    }
    if (auto removed = store_.remove(room); !removed)
        return platform::Error{"still stored: " + removed.error()};
    if (!tx.commit()) return platform::Error{"not committed"};
    // Dropped only after the commit, because a retry of keepRecord needs these lines again.
    endEvents_.erase(room);
    return platform::success();
}

void MatchRegistry::matchChanged(Match& match) {
    // A set, so many changes to one match between two saves cost a single write.
    unsaved_.insert(match.roomName());
}

void MatchRegistry::seatReleased(Match& match, const SeatPlayer& player) {
    // A refund that fails here goes back with the end of the match.
    (void)refundFee(player.fee, match.roomName());
    // The seat is freed whether or not the refund worked, and the profile goes out last so that it
    // follows both changes.
    unseat(player.userId);
    users_.sendProfile(player.userId);
}

}  // namespace server::game
