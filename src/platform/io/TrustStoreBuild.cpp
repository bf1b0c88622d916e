#include "platform/io/TrustStoreBuild.h"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace platform::io {

TrustStoreBuild::TrustStoreBuild(Certificates extra)
    : worker_([this, extra = std::move(extra)] { build(extra); }) {}

TrustStoreBuild::~TrustStoreBuild() {
    if (worker_.joinable()) worker_.join();
}

bool TrustStoreBuild::finished() {
    std::lock_guard lock(mutex_);
    return finished_;
}

void TrustStoreBuild::waitFor(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    done_.wait_for(lock, limit, [this] { return finished_; });
}

StorePtr TrustStoreBuild::take() {
    if (worker_.joinable()) worker_.join();
    return std::move(store_);
}

void TrustStoreBuild::build(const Certificates& extra) {
    StorePtr store(X509_STORE_new());
    if (store) {
        // The system's bundle and hashed folder, then the client's own
        // certificates; one already there is not an error.
        X509_STORE_set_default_paths(store.get());
        for (const auto& certificate : extra) X509_STORE_add_cert(store.get(), certificate.get());
        // As libcurl sets up a store of its own: an intermediate in the
        // store is trusted as an anchor, and the store's certificates are
        // preferred to those the server sends.
        X509_STORE_set_flags(store.get(), X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    }
    // OpenSSL looks its TLS algorithms up on the first context it makes; one
    // made here spares the first handshake that cost.
    SSL_CTX_free(SSL_CTX_new(TLS_client_method()));
    {
        std::lock_guard lock(mutex_);
        store_ = std::move(store);
        finished_ = true;
    }
    done_.notify_all();
}

}  // namespace platform::io
