#include "server/common/MatchStore.h"

namespace server {

MatchStore::MatchStore(Database& db, WallClock clock) : db_(db), clock_(std::move(clock)) {}

platform::Status MatchStore::save(std::string_view roomName, std::string_view snapshot) {
    if (!save_) {
        auto st = db_.prepare(
            "INSERT INTO open_matches (room_name, snapshot, updated_at) VALUES (?,?,?) "
            "ON CONFLICT (room_name) DO UPDATE SET snapshot = excluded.snapshot, "
            "updated_at = excluded.updated_at");
        if (!st) return platform::Error{st.error()};
        save_ = std::move(*st);
    }
    save_->bind(1, roomName).bind(2, snapshot).bind(3, clock_());
    if (!save_->run()) return platform::Error{save_->error()};
    return platform::success();
}

platform::Status MatchStore::remove(std::string_view roomName) {
    for (const char* sql : {"DELETE FROM open_matches WHERE room_name = ?",
                            "DELETE FROM match_events WHERE room_name = ?"}) {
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

platform::Result<std::int64_t> MatchStore::nextRoomNumber() {
    auto st = db_.prepare("UPDATE room_counter SET last = last + 1 WHERE id = 1 RETURNING last");
    if (!st) return platform::Error{st.error()};
    if (st->step() != Statement::Step::Row)
        return platform::Error{st->error().empty() ? "no room counter" : st->error()};
    const std::int64_t number = st->int64(0);
    if (!st->run()) return platform::Error{st->error()};
    return number;
}

}  // namespace server
