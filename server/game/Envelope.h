#pragma once
// The JSON envelope: requests arrive as {"_URI":command,"PARAM":{...}},
// messages leave as {"_URI":command,"param":{...}}. A request whose text is
// not such an object is refused (the connection is then dropped by the
// caller). Thread-safe.

#include <string>
#include <string_view>

#include "platform/codec/Json.h"
#include "platform/core/Result.h"

namespace server::game {

struct Request {
    std::string command;
    platform::codec::Json param;
};

platform::Result<Request> parseRequest(std::string_view text);
std::string messageText(std::string_view command, const platform::codec::Json& param);

}  // namespace server::game
