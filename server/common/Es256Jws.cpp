#include "server/common/Es256Jws.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/codec/Base64.h"
#include "server/common/AtomicFile.h"

namespace server {

namespace {

using platform::Error;
using platform::Result;
using platform::codec::base64UrlDecode;
using platform::codec::base64UrlEncode;
using platform::codec::Bytes;
using platform::codec::ByteView;

constexpr std::size_t kHalf = 32;  // bytes of R and of S on P-256
constexpr std::string_view kHeader = R"({"alg":"ES256","typ":"JWT"})";

struct Free {
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
    void operator()(ECDSA_SIG* p) const { ECDSA_SIG_free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

detail::Pkey own(EVP_PKEY* key) {
    return detail::Pkey(key, [](EVP_PKEY* k) { EVP_PKEY_free(k); });
}

bool isP256(EVP_PKEY* key) {
    if (!EVP_PKEY_is_a(key, "EC")) return false;
    char group[64] = {};
    std::size_t length = 0;
    if (EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group,
                                       &length) != 1)
        return false;
    return std::string_view(group, length) == "prime256v1";
}

Result<detail::Pkey> readKey(std::string_view pem, bool isPrivate) {
    Owned<BIO> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return Error{"cannot read the key"};
    EVP_PKEY* key = isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                              : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
    if (!key) return Error{isPrivate ? "not a PEM private key" : "not a PEM public key"};
    detail::Pkey owned = own(key);
    if (!isP256(key)) return Error{"the key is not a P-256 key"};
    return owned;
}

Result<std::string> readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{"cannot read " + file.string()};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string bioText(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

ByteView viewOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The DER signature OpenSSL makes, as JWS wants it: R and S, 32 bytes each.
Result<std::string> rawSignature(const Bytes& der) {
    const unsigned char* at = der.data();
    Owned<ECDSA_SIG> sig(d2i_ECDSA_SIG(nullptr, &at, static_cast<long>(der.size())));
    if (!sig) return Error{"cannot read the signature"};
    const BIGNUM* r = nullptr;
    const BIGNUM* s = nullptr;
    ECDSA_SIG_get0(sig.get(), &r, &s);
    Bytes raw(2 * kHalf);
    if (BN_bn2binpad(r, raw.data(), kHalf) != static_cast<int>(kHalf) ||
        BN_bn2binpad(s, raw.data() + kHalf, kHalf) != static_cast<int>(kHalf))
        return Error{"cannot write the signature"};
    return base64UrlEncode(raw);
}

Result<Bytes> derSignature(const Bytes& raw) {
    if (raw.size() != 2 * kHalf) return Error{"the signature is not 64 bytes"};
    Owned<ECDSA_SIG> sig(ECDSA_SIG_new());
    BIGNUM* r = BN_bin2bn(raw.data(), kHalf, nullptr);
    BIGNUM* s = BN_bin2bn(raw.data() + kHalf, kHalf, nullptr);
    if (!sig || !r || !s || ECDSA_SIG_set0(sig.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return Error{"cannot read the signature"};
    }
    unsigned char* der = nullptr;
    const int length = i2d_ECDSA_SIG(sig.get(), &der);
    if (length <= 0) return Error{"cannot read the signature"};
    Bytes out(der, der + length);
    OPENSSL_free(der);
    return out;
}

Result<Json> decodeObject(std::string_view segment, const char* what) {
    auto bytes = base64UrlDecode(segment);
    if (!bytes) return Error{std::string("the ") + what + " is not base64url"};
    auto json = platform::codec::parseJson(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!json || !json->is_object()) return Error{std::string("the ") + what + " is not an object"};
    return std::move(json).value();
}

}  // namespace

Result<Es256Signer> Es256Signer::fromPem(std::string_view privateKeyPem) {
    auto key = readKey(privateKeyPem, true);
    if (!key) return Error{key.error()};
    return Es256Signer(std::move(key).value());
}

Result<Es256Signer> Es256Signer::fromPemFile(const std::filesystem::path& file) {
    auto text = readText(file);
    if (!text) return Error{text.error()};
    auto signer = fromPem(*text);
    if (!signer) return Error{file.string() + ": " + signer.error()};
    return signer;
}

Result<std::string> Es256Signer::sign(const Json& payload) const {
    if (!payload.is_object()) return Error{"the payload is not an object"};
    const std::string input = base64UrlEncode(viewOf(kHeader)) + "." +
                              base64UrlEncode(viewOf(platform::codec::writeCompact(payload)));
    Owned<EVP_MD_CTX> ctx(EVP_MD_CTX_new());
    std::size_t length = 0;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &length, viewOf(input).data(), input.size()) != 1)
        return Error{"cannot sign"};
    Bytes der(length);
    if (EVP_DigestSign(ctx.get(), der.data(), &length, viewOf(input).data(), input.size()) != 1)
        return Error{"cannot sign"};
    der.resize(length);
    auto signature = rawSignature(der);
    if (!signature) return Error{signature.error()};
    return input + "." + *signature;
}

std::string Es256Signer::publicKeyPem() const {
    Owned<BIO> bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key_.get()) != 1) return {};
    return bioText(bio.get());
}

Result<Es256Verifier> Es256Verifier::fromPem(std::string_view publicKeyPem) {
    auto key = readKey(publicKeyPem, false);
    if (!key) return Error{key.error()};
    return Es256Verifier(std::move(key).value());
}

Result<Es256Verifier> Es256Verifier::fromPemFile(const std::filesystem::path& file) {
    auto text = readText(file);
    if (!text) return Error{text.error()};
    auto verifier = fromPem(*text);
    if (!verifier) return Error{file.string() + ": " + verifier.error()};
    return verifier;
}

Result<Json> Es256Verifier::verify(std::string_view token) const {
    const auto first = token.find('.');
    const auto second = first == std::string_view::npos ? first : token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
        return Error{"not a compact JWS"};
    auto header = decodeObject(token.substr(0, first), "header");
    if (!header) return Error{header.error()};
    const auto alg = header->find("alg");
    if (alg == header->end() || !alg->is_string() || *alg != "ES256")
        return Error{"the token is not signed with ES256"};
    auto raw = base64UrlDecode(token.substr(second + 1));
    if (!raw) return Error{"the signature is not base64url"};
    auto der = derSignature(*raw);
    if (!der) return Error{der.error()};
    const std::string_view input = token.substr(0, second);
    Owned<EVP_MD_CTX> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1 ||
        EVP_DigestVerify(ctx.get(), der->data(), der->size(), viewOf(input).data(), input.size()) !=
            1)
        return Error{"the signature does not match"};
    return decodeObject(token.substr(first + 1, second - first - 1), "payload");
}

platform::Status ensureEs256KeyPair(const std::filesystem::path& privateFile,
                                    const std::filesystem::path& publicFile) {
    std::error_code ec;
    if (!std::filesystem::exists(privateFile, ec)) {
        detail::Pkey key = own(EVP_EC_gen("P-256"));
        Owned<BIO> bio(BIO_new(BIO_s_mem()));
        if (!key || !bio ||
            PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) !=
                1)
            return Error{"cannot make a signing key"};
        if (auto written = writeFileAtomically(privateFile, bioText(bio.get()), 0600); !written)
            return written;
    }
    auto signer = Es256Signer::fromPemFile(privateFile);
    if (!signer) return Error{signer.error()};
    return writeFileAtomically(publicFile, signer->publicKeyPem(), 0644);
}

}  // namespace server
