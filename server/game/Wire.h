#pragma once
// JSON shapes of the records the game server sends (`Game`, `User`, ...),
// built in one place so that every command writes them alike. Thread-safe.

#include <string>

#include "platform/codec/Json.h"
#include "server/common/AccountStore.h"
#include "server/common/GameCatalog.h"

namespace server::game {

using Json = platform::codec::Json;

// The key that names a room in requests and messages.
inline constexpr const char* kRoom = "ROOM_NAME";

// `RoomCategory` numbers.
enum class RoomCategory { normal = 0, privates = 1, tourna = 2 };
// `Player.Status` numbers.
enum class PlayerStatus { ACTIVE = 0, DISCONNECT = 1, LEAVE = 2, WINNER = 3, LOSS = 4, CANCEL = 5 };

Json gameJson(const GameOffer& game);
// The `User` record; `token` is included only when not empty.
Json userJson(const Account& account, const std::string& token);
// Whole seconds for a countdown field, rounded up so that a short timer
// never reads as 0.
int wholeSeconds(std::chrono::milliseconds duration);

}  // namespace server::game
