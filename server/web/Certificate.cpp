/*
 * Gives the server a TLS key and certificate on disk. ensureCertificate returns the paths of an
 * existing pair, or has makeCertificate build a new one. That function prepares key, fields,
 * extensions, signature and PEM text in memory and touches the disk only when all of it has
 * worked, through writeFileAtomically. The key is written before the certificate and reuse needs
 * both files, so a first run cut between the two writes makes both again at the next start.
 */
#include "server/web/Certificate.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <fstream>
#include <memory>
#include <system_error>

#include "server/common/SecureRandom.h"

namespace server::web {

namespace {

// One deleter for several OpenSSL types, chosen by overload, so that an early return frees
// whatever an Owned pointer holds.
struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

// Tells which prefix a host needs in the certificate: "::1" parses as IPv6, "localhost" as neither
// family. Sixteen bytes hold the larger of the two, an IPv6 address.
bool isAddress(const std::string& host) {
    unsigned char buffer[16];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 ||
           inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

std::string subjectAltNames(const std::vector<std::string>& hosts) {
    std::string out;
    for (const auto& host : hosts) {
        // A comma would split one host into two entries of the list, so such a host is skipped,
        // not escaped.
        if (host.empty() || host.find_first_of(",\n\r") != std::string::npos) continue;
        if (!out.empty()) out += ',';
        out += (isAddress(host) ? "IP:" : "DNS:") + host;
    }
    return out;
}

// BIO_get_mem_data only lends a pointer into the BIO's own buffer, so the text is copied out while
// the BIO still lives.
std::string memoryText(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

platform::Status makeCertificate(const CertificateFiles& files,
                                 const std::vector<std::string>& hosts) {
    Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
    Owned<X509> cert(X509_new());
    if (!key || !cert) return platform::Error{"cannot make a key"};
    // Versions are encoded from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    // A random positive serial, so that a remade certificate never repeats one.
    const std::string serial = "01" + randomHex(15);
    // BN_hex2bn allocates the number when it is given a null pointer, hence the BN_free below.
    BIGNUM* number = nullptr;
    if (BN_hex2bn(&number, serial.c_str()) == 0) return platform::Error{"cannot make a serial"};
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
    BN_free(number);
    // Starting an hour back lets a client whose clock runs a little slow accept a fresh
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    // Ten times 365 days, 315,360,000 seconds; leap days are not counted.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Ludo backend (local)"), -1,
                               -1, 0);
    // Issuer and subject are the same because the certificate signs itself. The name is copied, so
    // it has to be complete by now.
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The "hash" key identifier below is computed from the public key of this certificate, so the
    // key must be set before the extensions are made.
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    const std::string names = subjectAltNames(hosts);
    std::vector<std::pair<int, std::string>> extensions = {
        {NID_basic_constraints, "critical,CA:TRUE"},
        {NID_key_usage, "critical,digitalSignature,keyCertSign"},
        {NID_ext_key_usage, "serverAuth"},
        {NID_subject_key_identifier, "hash"},
    };
    if (!names.empty()) extensions.emplace_back(NID_subject_alt_name, names);
    for (const auto& [nid, value] : extensions) {
        // X509_add_ext stores a copy, so the extension stays owned here and is freed at the end of
        // each pass.
        Owned<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()));
        if (!ext || X509_add_ext(cert.get(), ext.get(), -1) != 1)
            return platform::Error{"cannot add a certificate extension"};
    }
    // Signing comes last because the signature covers the fields and extensions set above.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
        return platform::Error{"cannot sign the certificate"};

    Owned<BIO> keyText(BIO_new(BIO_s_mem()));
    Owned<BIO> certText(BIO_new(BIO_s_mem()));
    if (!keyText || !certText ||
        PEM_write_bio_PrivateKey(keyText.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) !=
            1 ||
        PEM_write_bio_X509(certText.get(), cert.get()) != 1)
        return platform::Error{"cannot write the certificate"};
    // Only the owner may read the key; the certificate is public, so it gets 0644.
    if (auto st = writeFileAtomically(files.keyFile, memoryText(keyText.get()), 0600); !st)
        return st;
    return writeFileAtomically(files.certFile, memoryText(certText.get()), 0644);
}

}  // namespace

platform::Status writeFileAtomically(const std::filesystem::path& path, const std::string& text,
                                     unsigned mode) {
    const std::filesystem::path temporary = path.string() + ".tmp";
    ::unlink(temporary.c_str());
    // O_EXCL refuses a name that already exists, even a symbolic link, so `mode` applies to a file
    // created here. The unlink before it clears what an earlier cut run left.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd < 0) return platform::Error{"cannot create " + temporary.string()};
    std::size_t written = 0;
    while (written < text.size()) {
        // One call may take only part of the text, so the loop goes on from where the last one
        // stopped.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return platform::Error{"cannot write " + temporary.string()};
        }
        written += static_cast<std::size_t>(n);
    }
    // Flushed before the rename; otherwise a power cut could leave the real name on a file whose
    // data never reached the disk.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return platform::Error{"cannot write " + path.string()};
    }
    return platform::success();
}

// An existing pair is returned unread, so a change of `hosts` shows only after one of the two
// files is removed.
platform::Result<CertificateFiles> ensureCertificate(const std::filesystem::path& folder,
                                                     const std::vector<std::string>& hosts) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return platform::Error{"cannot create " + folder.string() + ": " + ec.message()};
    CertificateFiles files{folder / "web-cert.pem", folder / "web-key.pem"};
    if (std::filesystem::exists(files.certFile, ec) && std::filesystem::exists(files.keyFile, ec))
        return files;
    if (auto st = makeCertificate(files, hosts); !st) return platform::Error{st.error()};
    return files;
}

}  // namespace server::web
