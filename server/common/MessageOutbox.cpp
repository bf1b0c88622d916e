/*
 * Stores outgoing messages as rows of `outbox`, lists them and deletes them by recipient. `send`
 * only writes the row and a log line; it delivers nothing itself. The channel is stored as the
 * text from `channelName`, which `list` turns back into the enum, so the two must agree.
 */
#include "server/common/MessageOutbox.h"

#include "platform/core/Log.h"

namespace server {

std::string_view channelName(Channel channel) {
    return channel == Channel::Email ? "email" : "sms";
}

platform::Status MessageOutbox::send(Channel channel, std::string_view recipient,
                                     std::string_view subject, std::string_view body) {
    auto st = db_.prepare(
        "INSERT INTO outbox (channel, recipient, subject, body, created_at) VALUES (?,?,?,?,?)");
    // The caller gets one fixed sentence for either failure, without the database's own error
    // text.
    if (!st) return platform::Error{"The message could not be sent."};
    st->bind(1, channelName(channel)).bind(2, recipient).bind(3, subject).bind(4, body);
    st->bind(5, clock_());
    if (!st->run()) return platform::Error{"The message could not be sent."};
    // Logged only once the row is stored, with its id; the body is left out of the log.
    platform::Log::info("outbox: " + std::string(channelName(channel)) + " #" +
                        std::to_string(db_.lastInsertId()) + " to " + std::string(recipient) +
                        ": " + std::string(subject));
    return platform::success();
}

std::vector<OutboxMessage> MessageOutbox::list(std::optional<std::string_view> recipient,
                                               int limit) {
    std::vector<OutboxMessage> messages;
    // The inner query picks the newest rows and the outer one puts them oldest first: with ids 1
    // to 5 and a limit of 2, the result is 4, 5. A null recipient matches every row.
    auto st = db_.prepare(
        "SELECT id, channel, recipient, subject, body, created_at FROM (SELECT * FROM outbox "
        "WHERE CAST(?1 AS TEXT) IS NULL OR recipient = ?1 ORDER BY id DESC LIMIT ?2) AS recent "
        "ORDER BY id");
    if (!st) return messages;
    if (recipient) {
        st->bind(1, *recipient);
    } else {
        st->bindNull(1);
    }
    st->bind(2, limit);
    while (st->step() == Statement::Step::Row) {
        OutboxMessage m;
        m.id = st->int64(0);
        m.channel = st->text(1) == "sms" ? Channel::Sms : Channel::Email;
        m.recipient = st->text(2);
        m.subject = st->text(3);
        m.body = st->text(4);
        m.createdAt = st->int64(5);
        messages.push_back(std::move(m));
    }
    st->reset();
    return messages;
}

// Best effort: a failed delete isn't reported, and an empty recipient deletes nothing.
void MessageOutbox::forget(std::string_view recipient) {
    if (recipient.empty()) return;
    if (auto st = db_.prepare("DELETE FROM outbox WHERE recipient = ?")) {
        st->bind(1, recipient);
        (void)st->run();
    }
}

}  // namespace server
