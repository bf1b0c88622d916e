#pragma once
// The keys of ES256 signatures (ECDSA over P-256 with SHA-256, RFC 7518
// section 3.4), as ID tokens carry them: a `SigningKey` signs and publishes
// its public half as a JWK; a `VerifyingKey` is read from such a JWK and
// checks signatures. Signatures are the raw 64 bytes r || s that JWS uses,
// not DER. The key id is the JWK thumbprint (RFC 7638).
//
// OpenSSL EVP only. Keys are shared, read-only after creation: any thread.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/codec/Bytes.h"
#include "platform/codec/Json.h"
#include "platform/core/Result.h"

struct evp_pkey_st;

namespace server::web {

using Json = platform::codec::Json;

class SigningKey {
  public:
    // The key in the PEM file `file`; a missing file is made with a new key
    // (mode 0600, its folder created). A file holding anything but a P-256
    // private key is an error.
    static platform::Result<SigningKey> loadOrCreate(const std::filesystem::path& file);
    // A new key kept in memory only.
    static platform::Result<SigningKey> generate();

    platform::Result<platform::codec::Bytes> sign(std::string_view input) const;
    // {"kty":"EC","crv":"P-256","x","y","use":"sig","alg":"ES256","kid"}.
    const Json& publicJwk() const { return jwk_; }
    const std::string& keyId() const { return keyId_; }

  private:
    explicit SigningKey(std::shared_ptr<evp_pkey_st> key);

    std::shared_ptr<evp_pkey_st> key_;
    Json jwk_;
    std::string keyId_;
};

class VerifyingKey {
  public:
    // A public P-256 key from its JWK (`kty` "EC", `crv` "P-256", `x` and
    // `y` of 32 bytes each, a point of the curve).
    static platform::Result<VerifyingKey> fromJwk(const Json& jwk);

    bool verify(std::string_view input, platform::codec::ByteView signature) const;
    const std::string& keyId() const { return keyId_; }

  private:
    VerifyingKey(std::shared_ptr<evp_pkey_st> key, std::string keyId)
        : key_(std::move(key)), keyId_(std::move(keyId)) {}

    std::shared_ptr<evp_pkey_st> key_;
    std::string keyId_;
};

}  // namespace server::web
