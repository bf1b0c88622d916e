#pragma once
// The trust store of an HTTP client, built on a thread of its own: reading
// the system's certificate bundle takes tens of milliseconds, far longer than
// a frame. The store holds the system's default certificates (or what
// SSL_CERT_FILE and SSL_CERT_DIR name instead) and the client's extra ones.
// The main thread only asks whether it is done, and joins the thread once it
// is (or when the build object goes, which then waits for it). Used by
// HttpClient only; created and asked on one thread.

#include <openssl/x509.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::io {

struct X509Deleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct StoreDeleter {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};

using Certificates = std::vector<std::unique_ptr<X509, X509Deleter>>;
using StorePtr = std::unique_ptr<X509_STORE, StoreDeleter>;

class TrustStoreBuild {
  public:
    explicit TrustStoreBuild(Certificates extra);
    ~TrustStoreBuild();
    TrustStoreBuild(const TrustStoreBuild&) = delete;
    TrustStoreBuild& operator=(const TrustStoreBuild&) = delete;

    bool finished();
    // Blocks until the store is built or `limit` has passed.
    void waitFor(std::chrono::milliseconds limit);
    // The store once `finished`; null when OpenSSL could not make one.
    StorePtr take();

  private:
    void build(const Certificates& extra);

    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    StorePtr store_;
    std::thread worker_;  // last: it starts at once and uses the members above
};

}  // namespace platform::io
