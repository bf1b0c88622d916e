#pragma once
// The two shapes of the web API's JSON replies (`ApiBase`): a refusal with
// `status` false, a code and a message for the player, and a success with
// `status` true and the data. Thread-safe.

#include <string_view>

#include "platform/codec/Json.h"
#include "platform/core/Result.h"
#include "server/common/AccountStore.h"

namespace server::web {

// 403: the access token is unknown, revoked or missing (the app logs out).
inline constexpr int kTokenRefused = 403;

inline platform::codec::Json refusal(int code, std::string_view message) {
    platform::codec::Json j = platform::codec::Json::object();
    j["status"] = false;
    j["message"] = message;
    j["code"] = code;
    j["data"] = nullptr;
    return j;
}

inline platform::codec::Json success(platform::codec::Json data, std::string_view message = "") {
    platform::codec::Json j = platform::codec::Json::object();
    j["status"] = true;
    j["message"] = message;
    j["code"] = 200;
    j["data"] = std::move(data);
    return j;
}

// An access token that cannot be used: refused (403, the app logs out), or
// not checked at all because the database failed (500, the app stays in).
inline platform::codec::Json tokenRefusal(const platform::Result<Account>& account) {
    return refusal(account.error() == kStorageUnavailable ? 500 : kTokenRefused, account.error());
}

}  // namespace server::web
