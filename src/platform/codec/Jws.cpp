/*
 * Takes compact JWS tokens apart and puts them together. Reading checks size and dot count before
 * it decodes anything, then requires the first two parts to be JSON objects; the first failure
 * ends it with an error naming the part. Writing is split in two, so that the caller can sign the
 * signing input before the signature is attached.
 */
#include "platform/codec/Jws.h"

#include "platform/codec/Base64.h"

namespace platform::codec {

namespace {

Error invalid(std::string_view why) {
    return Error{"invalid token: " + std::string(why)};
}

Result<Json> objectPart(std::string_view part, std::string_view name) {
    auto bytes = base64UrlDecode(part);
    if (!bytes) return invalid(std::string(name) + " is not base64url");
    auto json = parseJson(textOf(*bytes));
    if (!json || !json->is_object()) return invalid(std::string(name) + " is not a JSON object");
    return std::move(*json);
}

}  // namespace

Result<CompactJws> readCompactJws(std::string_view token) {
    if (token.empty()) return invalid("empty");
    if (token.size() > kMaxJwsLength) return invalid("too long");
    const std::size_t first = token.find('.');
    // If there is no first dot, npos is passed on, so the test below covers none, one and too many
    // dots.
    const std::size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
        return invalid("not three parts");
    CompactJws jws;
    auto header = objectPart(token.substr(0, first), "header");
    if (!header) return Error{header.error()};
    // For "ab.cde.f" the dots are at 2 and 6, so the payload starts at 3 and has 6 - 2 - 1 = 3
    // characters.
    auto payload = objectPart(token.substr(first + 1, second - first - 1), "payload");
    if (!payload) return Error{payload.error()};
    auto signature = base64UrlDecode(token.substr(second + 1));
    if (!signature) return invalid("signature is not base64url");
    jws.header = std::move(*header);
    jws.payload = std::move(*payload);
    // Kept as received, since the signature covers these exact characters and writing the JSON
    // again could change spacing or escapes.
    jws.signingInput = std::string(token.substr(0, second));
    jws.signature = std::move(*signature);
    return jws;
}

std::string jwsSigningInput(const Json& header, const Json& payload) {
    return base64UrlEncode(bytesOf(writeCompact(header))) + "." +
           base64UrlEncode(bytesOf(writeCompact(payload)));
}

std::string compactJws(std::string_view signingInput, ByteView signature) {
    return std::string(signingInput) + "." + base64UrlEncode(signature);
}

}  // namespace platform::codec
