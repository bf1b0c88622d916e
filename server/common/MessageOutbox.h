#pragma once
// The backend's stand-in for the mail and SMS gateways: every message the
// backend sends to a person (the verification codes) is written to the
// `outbox` table, where `ludo-backend outbox list` shows it, and announced
// by one log line naming the channel, the recipient and the subject. The
// line leaves out the body, which may hold a code. Nothing leaves the
// machine. Not thread-safe: one owner at a time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"

namespace server {

enum class Channel { Email, Sms };
// "email" or "sms", as stored.
std::string_view channelName(Channel channel);

struct OutboxMessage {
    std::int64_t id = 0;
    Channel channel = Channel::Email;
    std::string recipient;
    std::string subject;
    std::string body;
    std::int64_t createdAt = 0;
};

class MessageOutbox {
  public:
    MessageOutbox(Database& db, WallClock clock) : db_(db), clock_(std::move(clock)) {}

    platform::Status send(Channel channel, std::string_view recipient, std::string_view subject,
                          std::string_view body);
    // The newest `limit` messages, oldest first; only those to `recipient`
    // (any case) when given.
    std::vector<OutboxMessage> list(std::optional<std::string_view> recipient, int limit = 200);
    // Forgets every message to `recipient` (an anonymised account's).
    void forget(std::string_view recipient);

  private:
    Database& db_;
    WallClock clock_;
};

}  // namespace server
