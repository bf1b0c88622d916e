/*
 * Keeps push devices, their topics and their messages in the database. Sending builds the payload
 * once and stores a row for each addressee, holding either a topic or a device's token hash.
 * Readers fetch by number: lastId gives the current end, and `after` returns what follows a given
 * id. Devices are matched by hash throughout, so callers hash a token with pushTokenHash before
 * they ask about it.
 */
#include "server/common/PushStore.h"

#include <algorithm>

#include "platform/codec/Hash.h"
#include "platform/codec/Json.h"
#include "server/common/SecureRandom.h"

namespace server {

std::string pushTokenHash(std::string_view token) {
    return platform::codec::sha256Hex(token);
}

bool validPushTopic(std::string_view topic) {
    // An empty topic must be refused, because in a stored message it marks one meant for a single
    // device.
    if (topic.empty() || topic.size() > 200) return false;
    return std::all_of(topic.begin(), topic.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '.' || c == '~' || c == '%';
    });
}

std::string pushPayload(const PushContent& content) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // One of the two is enough: with only a title, "body" is sent as an empty string. With no
    // title, body or data the payload is "{}".
    if (content.title || content.body) {
        j["notification"] = {{"title", content.title.value_or("")},
                             {"body", content.body.value_or("")}};
    }
    if (!content.data.empty()) {
        auto& data = j["data"] = nlohmann::ordered_json::object();
        for (const auto& [key, value] : content.data) data[key] = value;
    }
    return platform::codec::writeCompact(j);
}

platform::Result<std::string> PushStore::issueToken() {
    // The caller gets the plain token only from this return value; the row keeps its hash, from
    // which it cannot be recovered.
    std::string token = randomHex(32);
    auto st = db_.prepare("INSERT INTO push_devices (token_hash, created_at) VALUES (?, ?)");
    if (!st) return platform::Error{st.error()};
    st->bind(1, pushTokenHash(token)).bind(2, clock_());
    if (!st->run()) return platform::Error{st->error()};
    return token;
}

bool PushStore::knows(std::string_view tokenHash) {
    auto st = db_.prepare("SELECT 1 FROM push_devices WHERE token_hash = ?");
    if (!st) return false;
    st->bind(1, tokenHash);
    // A failed query also reads as an unknown device.
    return st->step() == Statement::Step::Row;
}

platform::Status PushStore::subscribe(std::string_view tokenHash, std::string_view topic) {
    // The pair is the table's primary key, so following a topic twice succeeds and leaves one row.
    auto st = db_.prepare(
        "INSERT INTO push_subscriptions (token_hash, topic) VALUES (?, ?) "
        "ON CONFLICT DO NOTHING");
    if (!st) return platform::Error{st.error()};
    st->bind(1, tokenHash).bind(2, topic);
    if (!st->run()) return platform::Error{st->error()};
    return platform::success();
}

std::vector<std::string> PushStore::topics(std::string_view tokenHash) {
    std::vector<std::string> out;
    auto st =
        db_.prepare("SELECT topic FROM push_subscriptions WHERE token_hash = ? ORDER BY topic");
    if (!st) return out;
    st->bind(1, tokenHash);
    while (st->step() == Statement::Step::Row) out.push_back(st->text(0));
    return out;
}

platform::Result<std::int64_t> PushStore::insert(std::string_view topic, std::string_view device,
                                                 const std::string& payload) {
    auto st = db_.prepare(
        "INSERT INTO push_messages (topic, token_hash, payload, created_at) VALUES (?, ?, ?, ?)");
    if (!st) return platform::Error{st.error()};
    st->bind(1, topic).bind(2, device).bind(3, payload).bind(4, clock_());
    if (!st->run()) return platform::Error{st->error()};
    // Must directly follow the insert on the same connection, or it could report another row's id.
    return db_.lastInsertId();
}

// Opens no transaction of its own: a caller that needs all of the rows or none wraps the call in
// one.
platform::Result<std::vector<std::int64_t>> PushStore::send(const PushTarget& target,
                                                            const PushContent& content) {
    const std::string payload = pushPayload(content);
    std::vector<std::int64_t> ids;
    auto add = [&](std::string_view topic, std::string_view device) -> platform::Status {
        auto id = insert(topic, device, payload);
        if (!id) return platform::Error{id.error()};
        ids.push_back(*id);
        return platform::success();
    };
    switch (target.kind) {
        case PushTarget::Kind::Topic:
            if (!validPushTopic(target.name))
                return platform::Error{"not a topic name: " + target.name};
            if (auto st = add(target.name, ""); !st) return platform::Error{st.error()};
            break;
        case PushTarget::Kind::Device:
            // For this kind, `name` is already the token's hash, not the token.
            if (auto st = add("", target.name); !st) return platform::Error{st.error()};
            break;
        case PushTarget::Kind::User: {
            auto st = db_.prepare("SELECT token FROM push_tokens WHERE user_name = ?");
            if (!st) return platform::Error{st.error()};
            st->bind(1, target.name);
            // The hashes are gathered and the query is reset before the first insert, so no read
            // is still open on the connection while rows are written. push_tokens holds the token
            // itself, hence the hashing here.
            std::vector<std::string> devices;
            while (st->step() == Statement::Step::Row)
                devices.push_back(pushTokenHash(st->text(0)));
            st->reset();
            // An account without a registered token skips the loop, and the call succeeds with an
            // empty list.
            for (const auto& device : devices) {
                if (auto added = add("", device); !added) return platform::Error{added.error()};
            }
            break;
        }
    }
    return ids;
}

std::vector<PushMessage> PushStore::after(std::int64_t id, int limit) {
    std::vector<PushMessage> out;
    // The bound is exclusive, so a reader passes the last id it has seen. With messages 42, 43 and
    // 44, after(41, 2) returns 42 and 43, and after(43, 2) returns 44.
    auto st = db_.prepare(
        "SELECT id, topic, token_hash, payload FROM push_messages WHERE id > ? ORDER BY id LIMIT "
        "?");
    if (!st) return out;
    st->bind(1, id).bind(2, limit);
    while (st->step() == Statement::Step::Row)
        out.push_back({st->int64(0), st->text(1), st->text(2), st->text(3)});
    return out;
}

std::int64_t PushStore::lastId() {
    // MAX over an empty table is NULL, which becomes 0; `after` with 0 then starts at the first
    // message.
    auto st = db_.prepare("SELECT COALESCE(MAX(id), 0) FROM push_messages");
    if (!st || st->step() != Statement::Step::Row) return 0;
    return st->int64(0);
}

}  // namespace server
