#pragma once
// The push channel's records: the devices (by the SHA-256 of their token;
// the token itself is never stored), the topics each device follows, and
// the messages, numbered in the order they were sent. A message goes to one
// device or to every device that follows a topic; a message for a player
// goes to the device registered for that account (`push_tokens`). The
// numbers are the channel's message ids: a client that lost its stream asks
// for what came after the last one it saw. Not thread-safe: one owner
// thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"

namespace server {

// What a push message says: an optional notification (title and body)
// and a map of text keys to text values.
struct PushContent {
    std::optional<std::string> title;
    std::optional<std::string> body;
    std::map<std::string, std::string> data;
};

// Who gets a message: every device that follows `topic`, the device whose
// token hashes to `device`, or the device of the account `userName`.
struct PushTarget {
    enum class Kind { Topic, Device, User };
    Kind kind = Kind::Topic;
    std::string name;
};

struct PushMessage {
    std::int64_t id = 0;
    std::string topic;    // empty for a message to one device
    std::string device;   // the device's token hash; empty for a topic
    std::string payload;  // the event's JSON: {"notification": {...}, "data": {...}}
};

// SHA-256 (hex) of a device token: the form it is stored and matched in.
std::string pushTokenHash(std::string_view token);
// 1 to 200 characters of letters, digits and "-_.~%", as topic names go.
bool validPushTopic(std::string_view topic);
// The event JSON of a message; the notification only when it has a title
// or a body.
std::string pushPayload(const PushContent& content);

class PushStore {
  public:
    PushStore(Database& db, WallClock clock) : db_(db), clock_(std::move(clock)) {}

    // A new device; returns its token (256 random bits, hex).
    platform::Result<std::string> issueToken();
    bool knows(std::string_view tokenHash);
    platform::Status subscribe(std::string_view tokenHash, std::string_view topic);
    std::vector<std::string> topics(std::string_view tokenHash);

    // Stores the message for its target; the ids it was stored under (none
    // when a player has no device yet).
    platform::Result<std::vector<std::int64_t>> send(const PushTarget& target,
                                                     const PushContent& content);
    // Messages after `id`, oldest first, at most `limit`.
    std::vector<PushMessage> after(std::int64_t id, int limit);
    std::int64_t lastId();

  private:
    platform::Result<std::int64_t> insert(std::string_view topic, std::string_view device,
                                          const std::string& payload);

    Database& db_;
    WallClock clock_;
};

}  // namespace server
