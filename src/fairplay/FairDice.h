#pragma once
// The dice of an online match, derived so that the players can check them.
//
// The server draws a secret seed of 32 random bytes and shows its
// commitment (the SHA-256 of the seed) before anyone can send a seed of
// their own. Each person at the table may add a seed; when play starts the
// seeds are fixed and shown to all. Roll n of the match is
// HMAC-SHA256(server seed, table text "|" n "|" k) reduced to 1..6 by
// rejection sampling (the first byte below 252 of block k = 0, 1, … gives
// 1 + byte mod 6). At the end the server reveals its seed, and anyone can
// derive every roll again. server/README.md describes the scheme in full.
//
// This is the one implementation of the derivation: the game server rolls
// with it, the app and ludo-cli check with it. Thread-safe except that one
// `DiceDeriver` belongs to one thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec/Bytes.h"
#include "platform/codec/Hash.h"

namespace fairplay {

constexpr std::size_t kServerSeedBytes = 32;
constexpr std::size_t kMaxPlayerSeedLength = 64;
// A byte at or above this is drawn again: 252 is the largest multiple of 6
// that a byte can hold, so the six faces stay equally likely.
constexpr int kByteLimit = 252;

// A person's seed and the place (0..3) they sit at.
struct SeatSeed {
    int pos = 0;
    std::string seed;
    bool operator==(const SeatSeed&) const = default;
};

// 1 to 64 characters of A-Z, a-z, 0-9, '-' and '_'.
bool validPlayerSeed(std::string_view seed);
// A fresh player seed (32 random hex digits).
std::string newPlayerSeed();
// A fresh server seed, as hex.
std::string newServerSeed();
// The commitment to a server seed given as hex: the lower-case hex of the
// SHA-256 of its bytes; none when the text is not 32 bytes of hex.
std::optional<std::string> commitmentOf(std::string_view serverSeedHex);
// The seeds in order of place, "pos:seed" joined by ";" (empty for none).
std::string tableText(std::vector<SeatSeed> seeds);

// How one roll came out: its value, and the block and byte that gave it.
struct RollDerivation {
    int value = 0;
    std::uint32_t block = 0;
    int byteIndex = 0;
    int byte = 0;
};

// Rolls of one match, from the server seed's bytes and the table text.
class DiceDeriver {
  public:
    DiceDeriver(platform::codec::ByteView serverSeed, std::string_view tableText);
    int roll(std::uint64_t index) const;
    // The same roll with how it came out, for showing.
    RollDerivation derive(std::uint64_t index) const;

  private:
    platform::codec::Digest256 block(std::uint64_t index, std::uint32_t k) const;

    platform::codec::HmacSha256 mac_;
};

}  // namespace fairplay
