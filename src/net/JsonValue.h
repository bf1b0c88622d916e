#pragma once
// How the game-server library reads a JSON value as a number or as text.
//
// Shared by `VNObject` getters and the envelope reader so that both apply the
// same rules: numbers are truncated and clamped into int32, a string holding a
// number counts as that number, numbers read as text use invariant notation,
// anything else reads as 0 or the empty text. Never throws. Thread-safe.

#include <cstdint>
#include <string>

#include "platform/codec/Json.h"

namespace VNT {

using Json = platform::codec::Json;

std::int32_t jsonInt(const Json& value);
std::string jsonText(const Json& value);

}  // namespace VNT
