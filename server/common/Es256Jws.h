#pragma once
// Signed tokens in the compact JWS form (RFC 7515) with ES256 (ECDSA on
// P-256 with SHA-256, RFC 7518 section 3.4): BASE64URL(header) "."
// BASE64URL(payload) "." BASE64URL(R || S), the header being
// {"alg":"ES256","typ":"JWT"} and the payload a JSON object. The store's
// billing stand-in signs its receipts with a private key; the web server
// checks them with the public key alone.
//
// `Es256Verifier::verify` accepts exactly that shape: three canonical
// base64url segments, a header whose "alg" is "ES256" (never "none" or
// another algorithm, whatever the token says), a 64-byte signature that the
// key verifies over the first two segments as sent, and a payload that is a
// JSON object. Anything else is an error text; nothing throws.
//
// Keys are PEM files: the private key in PKCS#8, the public key as a
// SubjectPublicKeyInfo; only P-256 keys are taken. OpenSSL EVP only. A
// signer or verifier may be used from any thread once made.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/codec/Json.h"
#include "platform/core/Result.h"

typedef struct evp_pkey_st EVP_PKEY;

namespace server {

using Json = platform::codec::Json;

namespace detail {
using Pkey = std::shared_ptr<EVP_PKEY>;
}  // namespace detail

class Es256Signer {
  public:
    static platform::Result<Es256Signer> fromPem(std::string_view privateKeyPem);
    static platform::Result<Es256Signer> fromPemFile(const std::filesystem::path& file);

    // The compact JWS of `payload` (an object).
    platform::Result<std::string> sign(const Json& payload) const;
    // The public half, as PEM.
    std::string publicKeyPem() const;

  private:
    explicit Es256Signer(detail::Pkey key) : key_(std::move(key)) {}
    detail::Pkey key_;
};

class Es256Verifier {
  public:
    static platform::Result<Es256Verifier> fromPem(std::string_view publicKeyPem);
    static platform::Result<Es256Verifier> fromPemFile(const std::filesystem::path& file);

    // The payload of `token` when this key signed it with ES256.
    platform::Result<Json> verify(std::string_view token) const;

  private:
    explicit Es256Verifier(detail::Pkey key) : key_(std::move(key)) {}
    detail::Pkey key_;
};

// Makes a new P-256 key pair as `privateFile` (mode 0600) and `publicFile`
// when `privateFile` is missing; otherwise (re)writes `publicFile` from the
// private key there. The folders must exist.
platform::Status ensureEs256KeyPair(const std::filesystem::path& privateFile,
                                    const std::filesystem::path& publicFile);

}  // namespace server
