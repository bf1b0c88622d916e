#pragma once
// JSON Web Signatures in their compact form (RFC 7515): a header and a
// payload, both JSON objects, and a signature, each base64url without
// padding, joined by dots. This is the text form of ID tokens.
//
// `readCompactJws` only takes a token apart: it checks the form, never the
// signature, which is the business of whoever trusts a key. Tokens longer
// than kMaxJwsLength are refused unread. Thread-safe.

#include <string>
#include <string_view>

#include "platform/codec/Bytes.h"
#include "platform/codec/Json.h"
#include "platform/core/Result.h"

namespace platform::codec {

inline constexpr std::size_t kMaxJwsLength = 16 * 1024;

struct CompactJws {
    Json header;               // an object
    Json payload;              // an object (the claims)
    std::string signingInput;  // "<header>.<payload>" as it came
    Bytes signature;
};

Result<CompactJws> readCompactJws(std::string_view token);

// "<header>.<payload>" of the two objects: the text that gets signed.
std::string jwsSigningInput(const Json& header, const Json& payload);
// The whole token: the signing input, a dot and the signature.
std::string compactJws(std::string_view signingInput, ByteView signature);

}  // namespace platform::codec
