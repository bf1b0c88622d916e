/*
 * Holds the P-256 key that signs with ES256 and the public keys that verify such signatures. A
 * signing key is generated or loaded from a PEM file, and its public point yields the JWK and the
 * key id. Signatures leave and enter as raw r and s, 64 bytes together, while OpenSSL works with
 * DER, so signing and verifying convert in opposite directions. A verifying key is built from a
 * JWK and checked against the curve before use.
 */
#include "server/web/SigningKey.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/codec/Base64.h"
#include "platform/codec/Hash.h"
#include "server/web/Certificate.h"

namespace server::web {

namespace {

using platform::codec::Bytes;
using platform::codec::ByteView;

constexpr std::size_t kCoordinate = 32;  // bytes of x, y, r and s on P-256
// OpenSSL's name for the curve that a JWK calls "P-256".
constexpr const char* kCurve = "prime256v1";

// One deleter with an overload per OpenSSL type, so that a single smart pointer alias frees each
// of them with its matching function on every return path.
struct Free {
    void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(ECDSA_SIG* p) const { ECDSA_SIG_free(p); }
    void operator()(BIGNUM* p) const { BN_free(p); }
    void operator()(OSSL_PARAM_BLD* p) const { OSSL_PARAM_BLD_free(p); }
    void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

// Takes over the caller's reference; the key is freed when the last copy of the pointer goes.
std::shared_ptr<EVP_PKEY> share(EVP_PKEY* key) {
    return std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free);
}

// A PEM file may hold another key type or another curve, and the fixed 32-byte coordinates used
// here fit P-256 only.
bool onCurve(EVP_PKEY* key) {
    char group[64] = {};
    return EVP_PKEY_is_a(key, "EC") &&
           EVP_PKEY_get_group_name(key, group, sizeof(group), nullptr) == 1 &&
           std::string_view(group) == kCurve;
}

// 0x04 || x || y of the public point.
platform::Result<Bytes> publicPoint(EVP_PKEY* key) {
    // The uncompressed form takes 1 + 32 + 32 = 65 bytes. A compressed point has 33 bytes and
    // another first byte, so the length and prefix tests refuse it.
    Bytes point(1 + 2 * kCoordinate);
    std::size_t length = 0;
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size(),
                                        &length) != 1 ||
        length != point.size() || point[0] != 0x04)
        return platform::Error{"cannot read the public key"};
    return point;
}

// RFC 7638: SHA-256 of the required members in lexical order, no spaces.
std::string thumbprint(const std::string& x, const std::string& y) {
    // The member order and the lack of spaces are part of the hashed text; any change here changes
    // the id of every key.
    const std::string members =
        R"({"crv":"P-256","kty":"EC","x":")" + x + R"(","y":")" + y + R"("})";
    const auto digest = platform::codec::sha256(platform::codec::bytesOf(members));
    return platform::codec::base64UrlEncode(digest);
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// A constructor cannot return an error, so an unreadable point leaves keyId_ empty, and both
// factories test for that before handing the key out.
SigningKey::SigningKey(std::shared_ptr<EVP_PKEY> key) : key_(std::move(key)) {
    const auto point = publicPoint(key_.get());
    if (!point) return;
    const ByteView all(*point);
    // Byte 0 is the form prefix, so x is bytes 1 to 32 and y is bytes 33 to 64.
    const std::string x = platform::codec::base64UrlEncode(all.subspan(1, kCoordinate));
    const std::string y = platform::codec::base64UrlEncode(all.subspan(1 + kCoordinate));
    keyId_ = thumbprint(x, y);
    jwk_ = Json::object();
    jwk_["kty"] = "EC";
    jwk_["crv"] = "P-256";
    jwk_["x"] = x;
    jwk_["y"] = y;
    jwk_["use"] = "sig";
    jwk_["alg"] = "ES256";
    jwk_["kid"] = keyId_;
}

platform::Result<SigningKey> SigningKey::generate() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) return platform::Error{"cannot make a signing key"};
    SigningKey made(share(key));
    if (made.keyId_.empty()) return platform::Error{"cannot read the new signing key"};
    return made;
}

// Creates and stores a key when the file does not exist. A file that is there but holds no usable
// P-256 key is an error and is not replaced, because a new key would have a new id and signatures
// made earlier would no longer verify against it.
platform::Result<SigningKey> SigningKey::loadOrCreate(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        auto made = generate();
        if (!made) return made;
        Owned<BIO> text(BIO_new(BIO_s_mem()));
        if (!text || PEM_write_bio_PrivateKey(text.get(), made->key_.get(), nullptr, nullptr, 0,
                                              nullptr, nullptr) != 1)
            return platform::Error{"cannot write the signing key"};
        // The pointer refers to memory owned by the BIO, so the bytes are copied into a string
        // while the BIO is still alive.
        char* data = nullptr;
        const long size = BIO_get_mem_data(text.get(), &data);
        std::filesystem::create_directories(file.parent_path(), ec);
        // Mode 0600 limits the private key to the owner of the file. The key is returned only once
        // it is stored; otherwise the next start would come up with a different one.
        if (auto st = writeFileAtomically(
                file, std::string(data, static_cast<std::size_t>(size > 0 ? size : 0)), 0600);
            !st)
            return platform::Error{st.error()};
        return made;
    }
    const std::string pem = readText(file);
    Owned<BIO> in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    EVP_PKEY* key = in ? PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr) : nullptr;
    if (!key) return platform::Error{"cannot read the signing key " + file.string()};
    // Ownership is taken before the curve test, so that the refusal below frees the key too.
    auto shared = share(key);
    if (!onCurve(key))
        return platform::Error{"the signing key " + file.string() + " is not a P-256 key"};
    SigningKey loaded(std::move(shared));
    if (loaded.keyId_.empty()) return platform::Error{"cannot read the signing key"};
    return loaded;
}

// Signs the SHA-256 of the input and returns r followed by s, each 32 bytes, the form ES256
// prescribes, instead of the DER that OpenSSL produces.
platform::Result<Bytes> SigningKey::sign(std::string_view input) const {
    Owned<EVP_MD_CTX> ctx(EVP_MD_CTX_new());
    std::size_t length = 0;
    // With a null output, this call only reports the largest size the signature can have.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &length,
                       reinterpret_cast<const unsigned char*>(input.data()), input.size()) != 1)
        return platform::Error{"cannot sign"};
    Bytes der(length);
    // This call sets the length to the real size, which is often smaller than the buffer, so the
    // parsing below goes by the length and not by the buffer's size.
    if (EVP_DigestSign(ctx.get(), der.data(), &length,
                       reinterpret_cast<const unsigned char*>(input.data()), input.size()) != 1)
        return platform::Error{"cannot sign"};
    const unsigned char* at = der.data();
    Owned<ECDSA_SIG> sig(d2i_ECDSA_SIG(nullptr, &at, static_cast<long>(length)));
    if (!sig) return platform::Error{"cannot read the signature"};
    const BIGNUM* r = nullptr;
    const BIGNUM* s = nullptr;
    // r and s still belong to the signature object and must not be freed here.
    ECDSA_SIG_get0(sig.get(), &r, &s);
    Bytes raw(2 * kCoordinate);
    // Pads on the left with zeros to the full width. An r that needs only 31 bytes gets one
    // leading zero byte; without it, s would start at the wrong offset.
    if (BN_bn2binpad(r, raw.data(), kCoordinate) != static_cast<int>(kCoordinate) ||
        BN_bn2binpad(s, raw.data() + kCoordinate, kCoordinate) != static_cast<int>(kCoordinate))
        return platform::Error{"cannot write the signature"};
    return raw;
}

// Accepts only an EC key on P-256 with full-width coordinates. The steps go from the JSON members
// to an uncompressed point, then to an OpenSSL key, then to the curve check.
platform::Result<VerifyingKey> VerifyingKey::fromJwk(const Json& jwk) {
    const auto member = [&jwk](const char* key) { return platform::codec::textMember(jwk, key); };
    if (!jwk.is_object() || member("kty") != "EC" || member("crv") != "P-256")
        return platform::Error{"not a P-256 key"};
    const std::string xText = member("x");
    const std::string yText = member("y");
    auto x = platform::codec::base64UrlDecode(xText);
    auto y = platform::codec::base64UrlDecode(yText);
    if (!x || !y || x->size() != kCoordinate || y->size() != kCoordinate)
        return platform::Error{"the key's coordinates are not 32 bytes"};
    // Rebuilds the same 65-byte layout that publicPoint reads: the prefix, x, then y.
    Bytes point{0x04};
    point.insert(point.end(), x->begin(), x->end());
    point.insert(point.end(), y->begin(), y->end());

    Owned<OSSL_PARAM_BLD> build(OSSL_PARAM_BLD_new());
    if (!build ||
        OSSL_PARAM_BLD_push_utf8_string(build.get(), OSSL_PKEY_PARAM_GROUP_NAME, kCurve, 0) != 1 ||
        OSSL_PARAM_BLD_push_octet_string(build.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(),
                                         point.size()) != 1)
        return platform::Error{"cannot read the key"};
    Owned<OSSL_PARAM> params(OSSL_PARAM_BLD_to_param(build.get()));
    Owned<EVP_PKEY_CTX> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* key = nullptr;
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
        EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1 || !key)
        return platform::Error{"cannot read the key"};
    auto shared = share(key);
    Owned<EVP_PKEY_CTX> check(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    // Coordinates of the right length need not lie on the curve, so the point itself is checked
    // before the key is handed out.
    if (!check || EVP_PKEY_public_check(check.get()) != 1)
        return platform::Error{"the key is not a point of the curve"};
    // The id is computed over the same members as a signing key's own id, so both sides arrive at
    // the same id for the same coordinate texts.
    return VerifyingKey(std::move(shared), thumbprint(xText, yText));
}

// Reverses the conversion done in sign: splits the 64 bytes into r and s, encodes them as DER and
// lets OpenSSL check that against the input. Malformed input gives false, just like a wrong
// signature.
bool VerifyingKey::verify(std::string_view input, ByteView signature) const {
    if (signature.size() != 2 * kCoordinate) return false;
    Owned<ECDSA_SIG> sig(ECDSA_SIG_new());
    BIGNUM* r = BN_bin2bn(signature.data(), kCoordinate, nullptr);
    BIGNUM* s = BN_bin2bn(signature.data() + kCoordinate, kCoordinate, nullptr);
    // On success the signature object takes over r and s and frees them itself. On failure they
    // still belong to this method, and BN_free accepts null for one that was never made.
    if (!sig || !r || !s || ECDSA_SIG_set0(sig.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return false;
    }
    unsigned char* der = nullptr;
    // Given a null pointer, OpenSSL allocates the DER buffer itself, which is why it is released
    // with OPENSSL_free after the check.
    const int length = i2d_ECDSA_SIG(sig.get(), &der);
    if (length <= 0) return false;
    Owned<EVP_MD_CTX> ctx(EVP_MD_CTX_new());
    const bool good =
        ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key_.get()) == 1 &&
        EVP_DigestVerify(ctx.get(), der, static_cast<std::size_t>(length),
                         reinterpret_cast<const unsigned char*>(input.data()), input.size()) == 1;
    OPENSSL_free(der);
    return good;
}

}  // namespace server::web
