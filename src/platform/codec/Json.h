#pragma once
// JSON helpers over nlohmann::ordered_json (which keeps key order).
//
// `writeCompact` is the writer of the game-server protocol: keys in insertion
// order, no spaces, non-ASCII written as UTF-8, and integral numbers written
// as plain digits even when stored as doubles (101.0 is written 101).
// `parseJson` never throws: text that is not one JSON value is an error.
// Thread-safe.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace platform::codec {

using Json = nlohmann::ordered_json;

std::string writeCompact(const Json& value);
Result<Json> parseJson(std::string_view text);

}  // namespace platform::codec
