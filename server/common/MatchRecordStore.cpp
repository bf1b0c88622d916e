/*
 * Keeps finished matches as text and reads them back, newest first or by room name. `keep` writes
 * one row for the match and one per person, and `recent` joins the two tables to list one user's
 * matches. The end time stands in both tables and must agree, since the user's list is sorted by
 * the copy in the person's row. `keep` opens no transaction of its own, so the caller needs one
 * around it if a failure halfway is to leave nothing behind.
 */
#include "server/common/MatchRecordStore.h"

namespace server {

MatchRecordStore::MatchRecordStore(Database& db, WallClock clock)
    : db_(db), clock_(std::move(clock)) {}

platform::Result<std::string> MatchRecordStore::keep(fairplay::MatchRecord header,
                                                     std::int64_t playedMs,
                                                     const std::vector<std::string>& eventLines,
                                                     const std::vector<std::int64_t>& people) {
    // The times in the header passed in are overwritten: the end is now and the start is counted
    // back from it, so an end of 100000 and 30000 played give a start of 70000. This must come
    // before `headerLine`, which turns the header into text.
    header.endedAt = clock_();
    header.startedAt = header.endedAt - playedMs;
    std::string text = fairplay::headerLine(header);
    text += '\n';
    for (const auto& line : eventLines) {
        text += line;
        text += '\n';
    }
    // A second record for the same room replaces the first instead of failing.
    auto st = db_.prepare(
        "INSERT INTO match_records (room_name, game_id, ended_at, record) VALUES (?,?,?,?) "
        "ON CONFLICT (room_name) DO UPDATE SET game_id = excluded.game_id, "
        "ended_at = excluded.ended_at, record = excluded.record");
    if (!st) return platform::Error{st.error()};
    st->bind(1, header.room).bind(2, header.game.id).bind(3, header.endedAt).bind(4, text);
    if (!st->run()) return platform::Error{st->error()};
    auto player = db_.prepare(
        "INSERT INTO match_record_players (user_id, room_name, ended_at) VALUES (?,?,?) "
        "ON CONFLICT (user_id, room_name) DO UPDATE SET ended_at = excluded.ended_at");
    if (!player) return platform::Error{player.error()};
    // An id listed twice does no harm: the second insert meets the first one's row and sets the
    // same time again.
    for (auto user : people) {
        player->bind(1, user).bind(2, header.room).bind(3, header.endedAt);
        if (!player->run()) return platform::Error{player->error()};
    }
    return text;
}

// A failed query gives an empty list, just like a user without matches; an error while reading
// ends the list early.
std::vector<StoredRecord> MatchRecordStore::recent(std::optional<std::int64_t> userId, int limit) {
    std::vector<StoredRecord> out;
    auto st = userId ? db_.prepare(
                           "SELECT r.room_name, r.game_id, r.ended_at, r.record "
                           "FROM match_record_players p JOIN match_records r USING (room_name) "
                           "WHERE p.user_id = ? ORDER BY p.ended_at DESC, r.room_name DESC LIMIT ?")
                     : db_.prepare(
                           "SELECT room_name, game_id, ended_at, record FROM match_records "
                           "ORDER BY ended_at DESC, room_name DESC LIMIT ?");
    if (!st) return out;
    // The limit is the second parameter when a user is given and the first otherwise, so its index
    // is counted along.
    int at = 1;
    if (userId) st->bind(at++, *userId);
    st->bind(at, limit);
    while (st->step() == Statement::Step::Row)
        out.push_back({st->text(0), static_cast<int>(st->int64(1)), st->int64(2), st->text(3)});
    return out;
}

// Empty both when the room has no record and when the query fails.
std::optional<StoredRecord> MatchRecordStore::find(std::string_view roomName) {
    auto st = db_.prepare(
        "SELECT room_name, game_id, ended_at, record FROM match_records WHERE room_name = ?");
    if (!st) return std::nullopt;
    st->bind(1, roomName);
    if (st->step() != Statement::Step::Row) return std::nullopt;
    return StoredRecord{st->text(0), static_cast<int>(st->int64(1)), st->int64(2), st->text(3)};
}

}  // namespace server
