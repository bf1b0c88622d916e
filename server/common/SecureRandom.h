#pragma once
// Randomness for the backend: access tokens, table codes, salts and seeds,
// all drawn from OpenSSL's cryptographically strong generator.
//
// `DiceSource` is what a match rolls with; `FairDice` is the production
// source (each roll derived from the match's seeds, see fairplay/FairDice.h),
// tests pass a scripted source instead, whose rolls then do not verify.
// Thread-safe.

#include <cstdint>
#include <string>

#include "fairplay/FairDice.h"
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
    // Roll `index` of a match whose seeds give `fair`: 1..6.
    virtual int roll(const fairplay::DiceDeriver& fair, std::uint64_t index) = 0;
};

class FairDice final : public DiceSource {
  public:
    int roll(const fairplay::DiceDeriver& fair, std::uint64_t index) override {
        return fair.roll(index);
    }
};

}  // namespace server
