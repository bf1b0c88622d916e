#pragma once
// The support conversation of each player (`support_messages`): messages
// from the player and replies from support staff, with a delivered flag so
// that the game server can push replies written by another process (the
// support-staff command) once. Not thread-safe: one owner thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "server/common/AccountStore.h"
#include "server/common/Database.h"

namespace server {

struct SupportMessage {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    bool fromSupport = false;
    std::string message;
    std::int64_t createdAt = 0;  // milliseconds since the Unix epoch
    bool isRead = false;
};

struct SupportThread {
    std::int64_t userId = 0;
    std::string userName;
    int waiting = 0;  // player messages after the last reply
    std::int64_t lastAt = 0;
};

class SupportChatStore {
  public:
    static constexpr std::size_t kMaxMessageLength = 1000;

    SupportChatStore(Database& db, WallClock clock) : db_(db), clock_(std::move(clock)) {}

    platform::Result<SupportMessage> add(std::int64_t userId, bool fromSupport,
                                         std::string_view message);
    std::vector<SupportMessage> conversation(std::int64_t userId);
    // Staff replies not yet pushed to the player; marks them delivered.
    std::vector<SupportMessage> takeUndeliveredReplies();
    // Marks the player's view of the conversation as read.
    void markRead(std::int64_t userId);
    std::vector<SupportThread> threads();

  private:
    Database& db_;
    WallClock clock_;
};

// ISO 8601 UTC text ("2026-12-22T19:32:28.123Z") of an instant in milliseconds.
std::string isoTime(std::int64_t millis);

}  // namespace server
