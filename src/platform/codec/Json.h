#pragma once
// JSON helpers over nlohmann::ordered_json (which keeps key order).
//
// `writeCompact` is the writer of the game-server protocol: keys in insertion
// order, no spaces, non-ASCII written as UTF-8, and integral numbers written
// as plain digits even when stored as doubles (101.0 is written 101; that
// holds within the 64-bit integer range). Other doubles get their shortest
// round-trip text, NaN and infinities become null, and string bytes that
// are not UTF-8 become U+FFFD, so the output is always valid JSON.
// `parseJson` never throws: text that is not one JSON value, or that nests
// arrays and objects deeper than 256 levels, is an error. Thread-safe.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace platform::codec {

using Json = nlohmann::ordered_json;

std::string writeCompact(const Json& value);
Result<Json> parseJson(std::string_view text);
// The text member `key` of `object`; empty when `object` is no object or
// the member is missing or not a text.
std::string textMember(const Json& object, std::string_view key);

}  // namespace platform::codec
