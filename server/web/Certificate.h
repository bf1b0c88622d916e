#pragma once
// The web server's TLS certificate when none is configured: a self-signed
// P-256 certificate (valid ten years, usable as its own trust anchor, with
// the given host names and addresses as subject alternative names) and its
// key, written once into a folder and reused on later starts. The key file
// is created with mode 0600. OpenSSL EVP/X509 only. Any thread.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace server::web {

struct CertificateFiles {
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
};

// "web-cert.pem" and "web-key.pem" in `folder` (created when missing); both
// are made again when either is missing. `hosts` are DNS names or IP
// addresses ("localhost", "127.0.0.1", "::1").
platform::Result<CertificateFiles> ensureCertificate(const std::filesystem::path& folder,
                                                     const std::vector<std::string>& hosts);

// Writes `text` to `path` with `mode` (0600 for keys) under a temporary
// name first, so that a cut write never leaves a half file under the real
// name.
platform::Status writeFileAtomically(const std::filesystem::path& path, const std::string& text,
                                     unsigned mode);

}  // namespace server::web
