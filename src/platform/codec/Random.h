#pragma once
// Random bytes from OpenSSL's cryptographically strong generator, for the
// app's one-time secrets (PKCE verifiers, OAuth states, nonces).
// Thread-safe.

#include <cstddef>

#include "platform/codec/Bytes.h"

namespace platform::codec {

Bytes randomBytes(std::size_t count);

}  // namespace platform::codec
