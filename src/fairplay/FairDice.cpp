/*
 * Makes random seeds, hashes a server seed into its commitment and derives dice values from HMAC
 * blocks. A deriver is built from the server seed's bytes and a table text as `tableText` makes
 * it; each roll then depends only on its index, so rolls can be derived in any order and repeated.
 */
#include "fairplay/FairDice.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/codec/Hex.h"

namespace fairplay {

namespace codec = platform::codec;

namespace {

std::string randomHex(std::size_t bytes) {
    codec::Bytes out(bytes);
    // Without a working generator no seed can be trusted.
    if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) std::abort();
    return codec::bytesToHex(out);
}

}  // namespace

bool validPlayerSeed(std::string_view seed) {
    if (seed.empty() || seed.size() > kMaxPlayerSeedLength) return false;
    // The characters ';', ':' and '|' stay out because `tableText` and `withBar` use them as
    // separators; a seed holding them could read as another seat's entry.
    return std::all_of(seed.begin(), seed.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

std::string newPlayerSeed() {
    return randomHex(16);
}

std::string newServerSeed() {
    return randomHex(kServerSeedBytes);
}

std::optional<std::string> commitmentOf(std::string_view serverSeedHex) {
    auto bytes = codec::hexToBytes(serverSeedHex);
    if (!bytes || bytes->size() != kServerSeedBytes) return std::nullopt;
    return codec::bytesToHex(codec::sha256(*bytes));
}

std::string tableText(std::vector<SeatSeed> seeds) {
    // Sorting the by-value copy makes the text independent of the order given when places differ:
    // {2, "b"}, {0, "a"} becomes "0:a;2:b".
    std::stable_sort(seeds.begin(), seeds.end(),
                     [](const SeatSeed& a, const SeatSeed& b) { return a.pos < b.pos; });
    std::string text;
    for (const auto& s : seeds) {
        if (!text.empty()) text += ';';
        text += std::to_string(s.pos);
        text += ':';
        text += s.seed;
    }
    return text;
}

namespace {

std::string withBar(std::string_view table) {
    std::string start(table);
    start += '|';
    return start;
}

}  // namespace

DiceDeriver::DiceDeriver(codec::ByteView serverSeed, std::string_view table)
    : mac_(serverSeed, codec::bytesOf(withBar(table))) {}

RollDerivation DiceDeriver::derive(std::uint64_t index) const {
    RollDerivation out;
    codec::Digest256 digest{};
    for (out.block = 0;; ++out.block) {
        digest = block(index, out.block);
        // A block starting with bytes 253, 254, 7 gives byteIndex 2 and value 1 + 7 % 6 = 2. A
        // block with no byte below the limit leads to the next one.
        const auto hit = std::find_if(digest.begin(), digest.end(),
                                      [](std::uint8_t b) { return b < kByteLimit; });
        if (hit == digest.end()) continue;
        out.byteIndex = static_cast<int>(hit - digest.begin());
        out.byte = *hit;
        out.value = 1 + out.byte % 6;
        return out;
    }
}

// Must pick the same byte as `derive`, or a roll and its shown derivation would disagree.
int DiceDeriver::roll(std::uint64_t index) const {
    for (std::uint32_t k = 0;; ++k) {
        for (const std::uint8_t b : block(index, k))
            if (b < kByteLimit) return 1 + b % 6;
    }
}

codec::Digest256 DiceDeriver::block(std::uint64_t index, std::uint32_t k) const {
    // The longest text is 20 digits, the bar and 10 digits: 31 characters plus the terminator.
    char end[48];
    const int n =
        std::snprintf(end, sizeof end, "%llu|%u", static_cast<unsigned long long>(index), k);
    return mac_.mac(codec::bytesOf(std::string_view(end, static_cast<std::size_t>(n))));
}

}  // namespace fairplay
