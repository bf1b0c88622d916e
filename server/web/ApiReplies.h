#pragma once
// The pieces the web server's endpoints share: the two shapes of a reply
// (`ApiBase`: a refusal with `status` false, a code and a message for the
// player, and a success with `status` true and the data), the reading of
// ids, and the checks and storing of uploaded pictures. Thread-safe.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/codec/Json.h"
#include "platform/core/Result.h"
#include "server/common/AccountStore.h"

namespace server::web {

using Json = platform::codec::Json;

// 403: the access token is unknown, revoked or missing (the app logs out).
inline constexpr int kTokenRefused = 403;

Json refusal(int code, std::string_view message);
Json success(Json data, std::string_view message = "");
// An access token that cannot be used: refused (403, the app logs out), or
// not checked at all because the database failed (500, the app stays in).
Json tokenRefusal(const platform::Result<Account>& account);

// A decimal id of 1 to 18 digits, nothing else.
std::optional<std::int64_t> parseId(std::string_view text);

// The picture's own type from its first bytes, whatever its name says:
// "jpg", "png", or nullptr for anything else.
const char* pictureExtension(std::string_view bytes);

// Writes `bytes` to a new file `path` (its folder made when missing); on a
// failure nothing is left behind.
bool writeNewFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace server::web
