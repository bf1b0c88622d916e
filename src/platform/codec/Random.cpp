#include "platform/codec/Random.h"

#include <openssl/rand.h>

#include <cstdlib>

namespace platform::codec {

Bytes randomBytes(std::size_t count) {
    Bytes bytes(count);
    // Without randomness no secret may be made at all.
    if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) std::abort();
    return bytes;
}

}  // namespace platform::codec
