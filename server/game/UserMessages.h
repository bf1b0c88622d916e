#pragma once
// Messages to people by user id, whatever connection they use: what a
// match sends its seats, and the base of the lobby's `UserOutbox`. Not
// thread-safe: the I/O thread uses it.

#include <cstdint>
#include <string>
#include <vector>

#include "server/game/Wire.h"

namespace server::game {

class UserMessages {
  public:
    virtual ~UserMessages() = default;
    // Nothing goes to a user who is not signed in.
    virtual void sendToUser(std::int64_t userId, const std::string& command, const Json& param) = 0;
    // The same message to several people, encoded once.
    virtual void sendToUsers(const std::vector<std::int64_t>& userIds, const std::string& command,
                             const Json& param) = 0;
};

}  // namespace server::game
