#include "server/common/SecureRandom.h"

#include <openssl/rand.h>

#include <cstdlib>
#include <limits>

#include "platform/codec/Hex.h"

namespace server {

platform::codec::Bytes randomBytes(std::size_t count) {
    platform::codec::Bytes out(count);
    if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1) {
        // Without a working generator no token or roll can be trusted.
        std::abort();
    }
    return out;
}

std::string randomHex(std::size_t byteCount) {
    return platform::codec::bytesToHex(randomBytes(byteCount));
}

std::uint32_t randomBelow(std::uint32_t bound) {
    // Values at or above the largest multiple of `bound` are drawn again.
    const std::uint32_t limit = std::numeric_limits<std::uint32_t>::max() -
                                std::numeric_limits<std::uint32_t>::max() % bound;
    for (;;) {
        const auto bytes = randomBytes(4);
        const std::uint32_t v = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                                (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
        if (v < limit) return v % bound;
    }
}

}  // namespace server
