#pragma once
// Randomness for the backend: access tokens, table codes, salts and dice, all
// drawn from OpenSSL's cryptographically strong generator.
//
// `DiceSource` is what a match rolls with; `SecureDice` is the production
// source (uniform 1..6 by rejection sampling, no modulo bias), tests pass a
// scripted source instead. Thread-safe.

#include <cstdint>
#include <string>

#include "platform/codec/Bytes.h"

namespace server {

platform::codec::Bytes randomBytes(std::size_t count);
// Lower-case hex of `byteCount` random bytes.
std::string randomHex(std::size_t byteCount);
// Uniform in [0, bound) without modulo bias; bound > 0.
std::uint32_t randomBelow(std::uint32_t bound);

class DiceSource {
  public:
    virtual ~DiceSource() = default;
    virtual int roll() = 0;  // 1..6
};

class SecureDice final : public DiceSource {
  public:
    int roll() override { return static_cast<int>(randomBelow(6)) + 1; }
};

}  // namespace server
