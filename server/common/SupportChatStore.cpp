/*
 * Keeps the support conversation of each player in support_messages. add stores a message from
 * either side, and takeUndeliveredReplies hands waiting staff replies to the push and marks them.
 * The delivered flag serves that push alone; is_read is separate and is set by markRead. Reads
 * that fail to prepare return an empty list, while add reports its error.
 */
#include "server/common/SupportChatStore.h"

#include <cstdio>
#include <ctime>

namespace server {
namespace {

// Reads by position, so the column order in kColumns and the field order of SupportMessage must
// both match this line.
SupportMessage read(const Statement& st) {
    return {st.int64(0), st.int64(1), st.int64(2) != 0, st.text(3), st.int64(4), st.int64(5) != 0};
}

constexpr const char* kColumns = "id, user_id, from_support, message, created_at, is_read";

}  // namespace

// Formats milliseconds since 1970 as UTC: 1500 becomes 1970-01-01T00:00:01.500Z. tm counts years
// from 1900 and months from 0, hence the two additions.
std::string isoTime(std::int64_t millis) {
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(millis % 1000));
    return text;
}

platform::Result<SupportMessage> SupportChatStore::add(std::int64_t userId, bool fromSupport,
                                                       std::string_view message) {
    // Text of nothing but blanks is refused, but accepted text is stored as it came, with its
    // outer blanks.
    if (message.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return platform::Error{"The message is empty."};
    // The limit counts bytes, so text outside ASCII reaches it with fewer characters.
    if (message.size() > kMaxMessageLength) return platform::Error{"The message is too long."};
    auto st = db_.prepare(
        "INSERT INTO support_messages (user_id, from_support, message, created_at, delivered) "
        "VALUES (?,?,?,?,?)");
    if (!st) return platform::Error{st.error()};
    const std::int64_t now = clock_();
    // A player's own message is answered at once by the server, so it counts
    // as delivered; staff replies wait for the push.
    st->bind(1, userId).bind(2, fromSupport ? 1 : 0).bind(3, message).bind(4, now);
    st->bind(5, fromSupport ? 0 : 1);
    if (!st->run()) return platform::Error{st->error()};
    // Built from the values just written, with the new row's id, instead of reading the row back.
    return SupportMessage{db_.lastInsertId(),   userId, fromSupport,
                          std::string(message), now,    false};
}

std::vector<SupportMessage> SupportChatStore::conversation(std::int64_t userId) {
    std::vector<SupportMessage> out;
    auto st = db_.prepare(std::string("SELECT ") + kColumns +
                          " FROM support_messages WHERE user_id = ? ORDER BY id");
    if (!st) return out;
    st->bind(1, userId);
    while (st->step() == Statement::Step::Row) out.push_back(read(*st));
    st->reset();
    return out;
}

// Hands out at most 500 replies per call, oldest first: of 600 waiting, the first call returns 500
// and the next 100.
std::vector<SupportMessage> SupportChatStore::takeUndeliveredReplies() {
    std::vector<SupportMessage> out;
    auto st = db_.prepare(std::string("SELECT ") + kColumns +
                          " FROM support_messages WHERE delivered = 0 ORDER BY id LIMIT 500");
    if (!st) return out;
    while (st->step() == Statement::Step::Row) out.push_back(read(*st));
    st->reset();
    // out.back() below needs at least one element.
    if (out.empty()) return out;
    // Marks everything up to the last id returned, so later replies stay waiting. If the update
    // fails, the rows remain undelivered and the next call returns them again.
    auto up =
        db_.prepare("UPDATE support_messages SET delivered = 1 WHERE id <= ? AND delivered = 0");
    if (up) {
        up->bind(1, out.back().id);
        (void)up->run();
    }
    return out;
}

// Touches staff replies only; the player's own messages keep their flag.
void SupportChatStore::markRead(std::int64_t userId) {
    if (auto st = db_.prepare(
            "UPDATE support_messages SET is_read = 1 WHERE user_id = ? AND from_support = 1")) {
        st->bind(1, userId);
        (void)st->run();
    }
}

std::vector<SupportThread> SupportChatStore::threads() {
    std::vector<SupportThread> out;
    // One row per player, latest activity first. The count covers the player's messages after the
    // last staff reply: with ids 1 player, 2 staff, 3 and 4 player it is 2. Without any reply
    // COALESCE gives 0, so all of them count.
    auto st = db_.prepare(
        "SELECT m.user_id, u.user_name, "
        " (SELECT COUNT(*) FROM support_messages w WHERE w.user_id = m.user_id AND "
        "  w.from_support = 0 AND w.id > COALESCE((SELECT MAX(r.id) FROM support_messages r "
        "  WHERE r.user_id = m.user_id AND r.from_support = 1), 0)), MAX(m.created_at) "
        "FROM support_messages m JOIN users u ON u.id = m.user_id GROUP BY m.user_id, u.user_name "
        "ORDER BY MAX(m.created_at) DESC");
    if (!st) return out;
    while (st->step() == Statement::Step::Row)
        out.push_back({st->int64(0), st->text(1), static_cast<int>(st->int64(2)), st->int64(3)});
    st->reset();
    return out;
}

}  // namespace server
