/*
 * Keeps running matches, their event lines, the seats of people and the addresses of the game
 * servers in the database. A match's row gets its owner when it is first saved; `owned` later
 * claims the rows without one and returns what this process has to go on with. `seat` and
 * `announce` supply what `elsewhere` joins to find a person's match in another process. No method
 * opens a transaction, so those that write several rows are all-or-nothing only inside the
 * caller's.
 */
#include "server/common/MatchStore.h"

#include <functional>

namespace server {

namespace {

// Prepares, binds and runs a statement that returns no rows, passing on the error of whichever
// step fails. `bind` is called before this returns, so the callers' lambdas may capture their
// arguments by reference.
platform::Status run(Database& db, const char* sql,
                     const std::function<void(Statement&)>& bind = {}) {
    auto st = db.prepare(sql);
    if (!st) return platform::Error{st.error()};
    if (bind) bind(*st);
    if (!st->run()) return platform::Error{st->error()};
    return platform::success();
}

}  // namespace

MatchStore::MatchStore(Database& db, WallClock clock, std::string serverId)
    : db_(db), clock_(std::move(clock)), serverId_(std::move(serverId)) {}

platform::Status MatchStore::save(std::string_view roomName, std::string_view snapshot) {
    // The statement is stored only once it has been prepared, so after a failure the next save
    // tries again.
    if (!save_) {
        // The update part leaves `owner` out: the server id bound below counts only for a new row,
        // and saving again never moves a match to another process.
        auto st = db_.prepare(
            "INSERT INTO open_matches (room_name, snapshot, updated_at, owner) VALUES (?,?,?,?) "
            "ON CONFLICT (room_name) DO UPDATE SET snapshot = excluded.snapshot, "
            "updated_at = excluded.updated_at");
        if (!st) return platform::Error{st.error()};
        save_ = std::move(*st);
    }
    save_->bind(1, roomName).bind(2, snapshot).bind(3, clock_()).bind(4, serverId_);
    if (!save_->run()) return platform::Error{save_->error()};
    return platform::success();
}

// Also clears the seats pointing at the room, so its people are no longer listed as sitting there.
// Stops at the first failure, with the earlier deletes done. A room without rows is no error.
platform::Status MatchStore::remove(std::string_view roomName) {
    for (const char* sql : {"DELETE FROM open_matches WHERE room_name = ?",
                            "DELETE FROM match_events WHERE room_name = ?",
                            "DELETE FROM match_seats WHERE room_name = ?"}) {
        auto st = db_.prepare(sql);
        if (!st) return platform::Error{st.error()};
        st->bind(1, roomName);
        if (!st->run()) return platform::Error{st->error()};
    }
    return platform::success();
}

platform::Status MatchStore::appendEvents(std::string_view roomName,
                                          const std::vector<std::string>& lines) {
    if (!append_) {
        auto st = db_.prepare("INSERT INTO match_events (room_name, line) VALUES (?,?)");
        if (!st) return platform::Error{st.error()};
        append_ = std::move(*st);
    }
    // One insert per line, in the order given; `events` sorts by the row id to read them back in
    // that order. A failure leaves the lines before it inserted.
    for (const auto& line : lines) {
        append_->bind(1, roomName).bind(2, line);
        if (!append_->run()) return platform::Error{append_->error()};
    }
    return platform::success();
}

std::vector<std::string> MatchStore::events(std::string_view roomName) {
    std::vector<std::string> lines;
    auto st = db_.prepare("SELECT line FROM match_events WHERE room_name = ? ORDER BY id");
    if (!st) return lines;
    st->bind(1, roomName);
    while (st->step() == Statement::Step::Row) lines.push_back(st->text(0));
    return lines;
}

std::vector<StoredMatch> MatchStore::all() {
    std::vector<StoredMatch> rows;
    auto st =
        db_.prepare("SELECT room_name, snapshot, updated_at FROM open_matches ORDER BY room_name");
    if (!st) return rows;
    while (st->step() == Statement::Step::Row)
        rows.push_back({st->text(0), st->text(1), st->int64(2)});
    st->reset();
    return rows;
}

// With rows a (no owner), b (owned by s1) and c (owned by s2), the store of s1 takes over a,
// returns a and b, and leaves c alone.
std::vector<StoredMatch> MatchStore::owned() {
    if (serverId_.empty()) return all();
    std::vector<StoredMatch> rows;
    // Claiming comes before reading, so the rows just taken are in the result. A second process
    // running the same update finds them owned and passes them by. If the claim fails, the list is
    // empty, which the caller can't tell from having no matches.
    if (auto taken = run(db_, "UPDATE open_matches SET owner = ? WHERE owner = ''",
                         [&](Statement& st) { st.bind(1, serverId_); });
        !taken)
        return rows;
    auto st = db_.prepare(
        "SELECT room_name, snapshot, updated_at FROM open_matches WHERE owner = ? "
        "ORDER BY room_name");
    if (!st) return rows;
    st->bind(1, serverId_);
    while (st->step() == Statement::Step::Row)
        rows.push_back({st->text(0), st->text(1), st->int64(2)});
    st->reset();
    return rows;
}

// The user id is the key, so a person has one seat at most and sitting down elsewhere moves it.
platform::Status MatchStore::seat(std::int64_t userId, std::string_view roomName) {
    return run(db_,
               "INSERT INTO match_seats (user_id, room_name) VALUES (?,?) "
               "ON CONFLICT (user_id) DO UPDATE SET room_name = excluded.room_name",
               [&](Statement& st) { st.bind(1, userId).bind(2, roomName); });
}

platform::Status MatchStore::unseat(std::int64_t userId) {
    return run(db_, "DELETE FROM match_seats WHERE user_id = ?",
               [&](Statement& st) { st.bind(1, userId); });
}

// The joins drop a seat whose match has ended or whose owner has no address row; the last two
// conditions drop matches without an owner and those of this process. A failed query looks the
// same as no match.
std::optional<MatchElsewhere> MatchStore::elsewhere(std::int64_t userId) {
    auto st = db_.prepare(
        "SELECT m.room_name, g.server_id, g.host, g.tcp_port, g.ws_port FROM match_seats s "
        "JOIN open_matches m ON m.room_name = s.room_name "
        "JOIN game_servers g ON g.server_id = m.owner "
        "WHERE s.user_id = ? AND m.owner <> '' AND m.owner <> ?");
    if (!st) return std::nullopt;
    st->bind(1, userId).bind(2, serverId_);
    if (st->step() != Statement::Step::Row) return std::nullopt;
    // The selected columns follow the field order of `GameServerAddress`: id, host, TCP port,
    // WebSocket port. Keep the two in step.
    MatchElsewhere found{
        st->text(0),
        {st->text(1), st->text(2), static_cast<int>(st->int64(3)), static_cast<int>(st->int64(4))}};
    st->reset();
    return found;
}

// Run again after a restart, it overwrites the old address, so `elsewhere` in the other processes
// sends people to the current ports.
platform::Status MatchStore::announce(const GameServerAddress& address) {
    if (serverId_.empty()) return platform::success();
    return run(db_,
               "INSERT INTO game_servers (server_id, host, tcp_port, ws_port, started_at) "
               "VALUES (?,?,?,?,?) ON CONFLICT (server_id) DO UPDATE SET host = excluded.host, "
               "tcp_port = excluded.tcp_port, ws_port = excluded.ws_port, "
               "started_at = excluded.started_at",
               [&](Statement& st) {
                   st.bind(1, serverId_)
                       .bind(2, address.host)
                       .bind(3, static_cast<std::int64_t>(address.tcpPort))
                       .bind(4, static_cast<std::int64_t>(address.wsPort))
                       .bind(5, clock_());
               });
}

platform::Result<std::int64_t> MatchStore::nextRoomNumber() {
    // Counting up and reading are one statement, so two processes can't get the same number: with
    // `last` at 41, one gets 42 and the other 43.
    auto st = db_.prepare("UPDATE room_counter SET last = last + 1 WHERE id = 1 RETURNING last");
    if (!st) return platform::Error{st.error()};
    // No row and no database error means the counter row with id 1 is absent, which gets a message
    // of its own.
    if (st->step() != Statement::Step::Row)
        return platform::Error{st->error().empty() ? "no room counter" : st->error()};
    const std::int64_t number = st->int64(0);
    if (!st->run()) return platform::Error{st->error()};
    return number;
}

}  // namespace server
