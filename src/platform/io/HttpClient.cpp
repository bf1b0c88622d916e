#include "platform/io/HttpClient.h"

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "platform/io/TrustStoreBuild.h"

namespace platform::io {

namespace {

TransportFailure failureOf(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
            return TransportFailure::Unreachable;
        case CURLE_PEER_FAILED_VERIFICATION:  // also the old CURLE_SSL_CACERT
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            return TransportFailure::Untrusted;
        default:
            return TransportFailure::Other;
    }
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

std::string_view standardReason(long status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return "";
    }
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
// libcurl hands its TLS context to CURLOPT_SSL_CTX_FUNCTION as an SSL_CTX of
// the OpenSSL this file is linked with only when it was built against
// OpenSSL of the same major version.
bool curlUsesOurOpenSsl() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (info == nullptr || info->ssl_version == nullptr) return false;
    const std::string expected = "OpenSSL/" + std::to_string(OPENSSL_version_major()) + ".";
    return std::string_view(info->ssl_version).starts_with(expected);
}

}  // namespace

struct HttpClient::Impl {
    struct Transfer {
        RequestId id = 0;
        HttpRequest request;
        Completion done;
        std::unique_ptr<CURL, EasyDeleter> easy;
        std::unique_ptr<curl_slist, ListDeleter> headers;
        std::unique_ptr<curl_mime, MimeDeleter> mime;
        HttpResponse response;
        std::string statusReason;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        curl_off_t uploadNow = 0;
        curl_off_t uploadTotal = 0;
        bool added = false;  // to the multi handle
        bool finished = false;
    };

    // New transfers start a few per frame: starting one (a socket, a TLS
    // context, the handshake's first step) costs a fraction of a
    // millisecond, and a burst of a hundred would otherwise land in one frame.
    static constexpr int kStartsPerFrame = 2;

    void admit() {
        if (!trustReady()) return;
        int started = 0;
        while (!waiting.empty() && started < kStartsPerFrame) {
            const RequestId id = waiting.front();
            waiting.pop_front();
            const auto it = transfers.find(id);
            if (it == transfers.end()) continue;  // cancelled meanwhile
            Transfer& transfer = *it->second;
            if (curl_multi_add_handle(multi, transfer.easy.get()) != CURLM_OK) {
                transfer.finished = true;
                transfer.response.transportError = "cannot start the transfer";
                transfer.response.failure = TransportFailure::Other;
                failedStarts.push_back(std::move(it->second));
                transfers.erase(it);
                continue;
            }
            transfer.added = true;
            ++started;
        }
    }

    explicit Impl(Options options) : options(std::move(options)) {
        initCurlOnce();
        multi = curl_multi_init();
        // TLS sessions are kept for the client's next connections to the same
        // server: a resumed handshake skips the certificate exchange, the
        // costliest step of a new connection.
        share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &Impl::onSocket);
        curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &Impl::onTimer);
        curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
        if (!this->options.caFile.empty()) {
            std::ifstream in(this->options.caFile, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            if (!in || !parseExtraCa(text.str())) {
                caProblem = "cannot read the CA file " + this->options.caFile;
            }
        }
        // Every request fails at once with a CA problem: no store is needed.
        ownStore = caProblem.empty() && curlUsesOurOpenSsl();
        if (ownStore) {
            trustBuild = std::make_unique<TrustStoreBuild>(std::move(extraCertificates));
            extraCertificates.clear();
        }
    }

    // True once transfers may start: the client's own trust store is built
    // (or libcurl loads the certificates itself, see `setUp`). The first
    // call that finds the build done takes the store.
    bool trustReady() {
        if (!trustBuild) return true;
        if (!trustBuild->finished()) return false;
        trustStore = trustBuild->take();
        trustBuild.reset();
        return true;
    }

    ~Impl() {
        for (auto& [id, transfer] : transfers) {
            if (transfer->added && !transfer->finished) {
                curl_multi_remove_handle(multi, transfer->easy.get());
            }
        }
        transfers.clear();
        // Their handles may use the share too, which is freed only unused.
        failedStarts.clear();
        curl_multi_cleanup(multi);
        curl_share_cleanup(share);
    }

    // libcurl says which sockets to watch and when its next timeout is due;
    // the per-frame pump acts on them (see `pump`).
    static int onSocket(CURL*, curl_socket_t socket, int what, void* user, void*) {
        auto* self = static_cast<Impl*>(user);
        if (what == CURL_POLL_REMOVE) {
            self->sockets.erase(socket);
        } else {
            self->sockets[socket] = what;
        }
        return 0;
    }

    static int onTimer(CURLM*, long timeoutMs, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (timeoutMs < 0) {
            self->timerDue.reset();
        } else {
            self->timerDue =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        }
        return 0;
    }

    // Moves transfers on until the frame's budget is spent: libcurl's due
    // timeouts first, then the sockets that are ready, starting each frame
    // one socket further so that none waits for long.
    void act() {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        int running = 0;
        if (timerDue && *timerDue <= start) {
            timerDue.reset();
            curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
        }
        std::vector<pollfd> ready;
        ready.reserve(sockets.size());
        for (const auto& [socket, what] : sockets) {
            short events = 0;
            if (what & CURL_POLL_IN) events |= POLLIN;
            if (what & CURL_POLL_OUT) events |= POLLOUT;
            ready.push_back({socket, events, 0});
        }
        if (ready.empty() || ::poll(ready.data(), ready.size(), 0) <= 0) return;
        const std::size_t count = ready.size();
        const std::size_t first = rotation++ % count;
        for (std::size_t n = 0; n < count; ++n) {
            const pollfd& entry = ready[(first + n) % count];
            if (entry.revents == 0) continue;
            int flags = 0;
            if (entry.revents & (POLLIN | POLLHUP)) flags |= CURL_CSELECT_IN;
            if (entry.revents & POLLOUT) flags |= CURL_CSELECT_OUT;
            if (entry.revents & (POLLERR | POLLNVAL)) flags |= CURL_CSELECT_ERR;
            curl_multi_socket_action(multi, entry.fd, flags, &running);
            if (Clock::now() - start >= options.frameBudget) break;
        }
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        transfer->response.body.append(data, size * count);
        return size * count;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const std::string_view line = trim(std::string_view(data, size * count));
        if (line.starts_with("HTTP/")) {
            // A new reply (after a redirect or "100 Continue"): start afresh.
            transfer->response.contentType.clear();
            transfer->statusReason.clear();
            const auto codeStart = line.find(' ');
            if (codeStart != std::string_view::npos) {
                const auto reasonStart = line.find(' ', codeStart + 1);
                if (reasonStart != std::string_view::npos) {
                    transfer->statusReason = std::string(trim(line.substr(reasonStart + 1)));
                }
            }
        } else if (startsWithNoCase(line, "content-type:")) {
            transfer->response.contentType =
                std::string(trim(line.substr(std::string_view("content-type:").size())));
        }
        return size * count;
    }

    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t ultotal,
                          curl_off_t ulnow) {
        auto* transfer = static_cast<Transfer*>(user);
        transfer->uploadTotal = ultotal;
        transfer->uploadNow = ulnow;
        return 0;
    }

    // Every handshake verifies against the one store built for the client;
    // none starts before it is built (see `admit`). Without a store (OpenSSL
    // could not make one) nothing is trusted.
    static CURLcode installTrustStore(CURL*, void* sslContext, void* user) {
        const auto* self = static_cast<const Impl*>(user);
        if (!self->trustStore) return CURLE_SSL_CACERT_BADFILE;
        // Takes a reference of its own: the store outlives any one context.
        SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslContext), self->trustStore.get());
        return CURLE_OK;
    }

    // Without a store of our own, libcurl loads the system's bundle and the
    // CA file's certificates are added to what it loaded.
    static CURLcode onSslContext(CURL*, void* sslContext, void* user) {
        const auto* self = static_cast<const Impl*>(user);
        X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
        // A certificate already in the store is not an error.
        for (const auto& certificate : self->extraCertificates) {
            X509_STORE_add_cert(store, certificate.get());
        }
        return CURLE_OK;
    }

    // The certificates of the CA file, parsed once; false when there are none.
    bool parseExtraCa(const std::string& pem) {
        BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
        if (bio == nullptr) return false;
        while (X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
            extraCertificates.emplace_back(certificate);
        }
        BIO_free(bio);
        return !extraCertificates.empty();
    }

    // Configures the easy handle; an error text when it cannot be.
    std::optional<std::string> setUp(Transfer& transfer) {
        if (!caProblem.empty()) return caProblem;
        transfer.easy.reset(curl_easy_init());
        CURL* easy = transfer.easy.get();
        if (easy == nullptr) return "cannot create a transfer";
        const HttpRequest& request = transfer.request;
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_SHARE, share);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // The system bundle alone (no hashed folder) lets libcurl keep the
        // trust store it builds for later connections instead of building it
        // again for every handshake.
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        if (ownStore) {
            // libcurl loads nothing itself; each handshake gets our store.
            curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
            curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &Impl::installTrustStore);
            curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, this);
        } else if (!extraCertificates.empty()) {
            curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &Impl::onSslContext);
            curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, this);
        }
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
        if (curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) != CURLE_OK) {
            return "malformed URL";
        }

        curl_slist* headers = nullptr;
        for (const auto& [name, value] : request.headers) {
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        }
        // libcurl would otherwise wait for "100 Continue" on large bodies.
        headers = curl_slist_append(headers, "Expect:");
        transfer.headers.reset(headers);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

        if (request.method == HttpMethod::Post) {
            if (request.parts.empty()) {
                curl_easy_setopt(easy, CURLOPT_POST, 1L);
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(request.body.size()));
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            } else {
                transfer.mime.reset(curl_mime_init(easy));
                for (const HttpPart& part : request.parts) {
                    curl_mimepart* mimePart = curl_mime_addpart(transfer.mime.get());
                    curl_mime_name(mimePart, part.name.c_str());
                    curl_mime_data(mimePart, part.data.data(), part.data.size());
                    if (part.fileName) {
                        curl_mime_filename(mimePart, part.fileName->c_str());
                        if (!part.contentType.empty()) {
                            curl_mime_type(mimePart, part.contentType.c_str());
                        }
                    }
                }
                curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer.mime.get());
            }
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        return std::nullopt;
    }

    // A streamed reply's body so far, to its receiver; true when it took it.
    static bool handOnBody(Transfer& transfer) {
        if (!transfer.request.onBodyPart || transfer.response.body.empty()) return false;
        long status = 0;
        curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299) return false;
        const std::string part = std::move(transfer.response.body);
        transfer.response.body.clear();
        // A copy: the receiver may cancel this very request.
        const auto receiver = transfer.request.onBodyPart;
        receiver(part);
        return true;
    }

    // The streamed replies' new bytes. A receiver may cancel any request, so
    // each is looked up again before it is handed its part.
    void handOnBodyParts() {
        std::vector<RequestId> streaming;
        for (const auto& [id, transfer] : transfers) {
            if (transfer->request.onBodyPart && !transfer->response.body.empty())
                streaming.push_back(id);
        }
        for (const RequestId id : streaming) {
            if (const auto it = transfers.find(id); it != transfers.end()) handOnBody(*it->second);
        }
    }

    void finish(Transfer& transfer, CURLcode code) {
        transfer.finished = true;
        curl_multi_remove_handle(multi, transfer.easy.get());
        HttpResponse& response = transfer.response;
        if (code != CURLE_OK) {
            response.transportError = transfer.errorBuffer[0] != '\0'
                                          ? std::string(transfer.errorBuffer)
                                          : std::string(curl_easy_strerror(code));
            response.failure = failureOf(code);
            return;
        }
        long status = 0;
        curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
        response.status = status;
        const std::string reason = transfer.statusReason.empty()
                                       ? std::string(standardReason(status))
                                       : transfer.statusReason;
        response.statusText = std::to_string(status);
        if (!reason.empty()) response.statusText += " " + reason;
    }

    Options options;
    CURLM* multi = nullptr;
    CURLSH* share = nullptr;  // outlives every transfer (cleaned up after them)
    std::unordered_map<curl_socket_t, int> sockets;
    std::optional<std::chrono::steady_clock::time_point> timerDue;
    std::size_t rotation = 0;
    std::deque<RequestId> waiting;   // set up, not started yet
    Certificates extraCertificates;  // only when libcurl loads the bundle itself
    std::string caProblem;
    // Whether handshakes verify against a store built by the client (see
    // `installTrustStore`): whenever libcurl's TLS library is our OpenSSL.
    bool ownStore = false;
    std::unique_ptr<TrustStoreBuild> trustBuild;  // until the store is taken
    StorePtr trustStore;
    RequestId nextId = 1;
    std::unordered_map<RequestId, std::unique_ptr<Transfer>> transfers;
    std::vector<std::unique_ptr<Transfer>> failedStarts;
    // Finished transfers whose completions are being called.
    std::vector<std::unique_ptr<Transfer>> delivering;
};

HttpClient::HttpClient(FrameLoop& loop, Options options)
    : impl_(std::make_unique<Impl>(std::move(options))) {
    pumpHook_ = loop.on(FramePhase::Input, [this](const Time&) { pump(); });
}

HttpClient::~HttpClient() = default;

HttpClient::RequestId HttpClient::send(HttpRequest request, Completion done) {
    auto transfer = std::make_unique<Impl::Transfer>();
    const RequestId id = impl_->nextId++;
    transfer->id = id;
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    if (auto problem = impl_->setUp(*transfer)) {
        transfer->finished = true;
        transfer->response.transportError = std::move(*problem);
        transfer->response.failure = TransportFailure::Other;
        impl_->failedStarts.push_back(std::move(transfer));
        return id;
    }
    impl_->transfers.emplace(id, std::move(transfer));
    impl_->waiting.push_back(id);
    return id;
}

void HttpClient::cancel(RequestId id) {
    if (auto it = impl_->transfers.find(id); it != impl_->transfers.end()) {
        if (it->second->added && !it->second->finished) {
            curl_multi_remove_handle(impl_->multi, it->second->easy.get());
        }
        impl_->transfers.erase(it);
        return;
    }
    std::erase_if(impl_->failedStarts, [id](const auto& transfer) { return transfer->id == id; });
    for (auto& transfer : impl_->delivering) {
        if (transfer->id == id) transfer->done = nullptr;
    }
}

std::optional<float> HttpClient::uploadProgress(RequestId id) const {
    const auto it = impl_->transfers.find(id);
    if (it == impl_->transfers.end()) return std::nullopt;
    const auto& transfer = *it->second;
    if (transfer.uploadTotal <= 0) return 0.0f;
    return std::clamp(
        static_cast<float>(transfer.uploadNow) / static_cast<float>(transfer.uploadTotal), 0.0f,
        1.0f);
}

std::size_t HttpClient::inFlight() const {
    return impl_->transfers.size() + impl_->failedStarts.size();
}

void HttpClient::pump() {
    if (!impl_->delivering.empty()) return;  // called from a completion
    auto& done = impl_->delivering;
    done = std::move(impl_->failedStarts);
    impl_->failedStarts.clear();
    if (!impl_->transfers.empty()) {
        impl_->admit();
        impl_->act();
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(impl_->multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Impl::Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            const CURLcode code = message->data.result;
            impl_->finish(*transfer, code);
            auto node = impl_->transfers.extract(transfer->id);
            if (!node.empty()) done.push_back(std::move(node.mapped()));
        }
    }
    impl_->handOnBodyParts();
    // Completions run last: they may start or cancel other requests.
    for (std::size_t i = 0; i < done.size(); ++i) {
        Impl::Transfer& transfer = *done[i];
        if (transfer.done) Impl::handOnBody(transfer);
        if (auto completion = std::move(transfer.done)) completion(transfer.response);
    }
    done.clear();
}

void HttpClient::waitForActivity(std::chrono::milliseconds limit) {
    if (!impl_->failedStarts.empty()) return;
    if (!impl_->waiting.empty()) {
        // Nothing has started before the trust store is ready.
        if (!impl_->trustReady()) impl_->trustBuild->waitFor(limit);
        return;
    }
    auto wait = limit;
    if (impl_->timerDue) {
        const auto untilTimer = std::chrono::duration_cast<std::chrono::milliseconds>(
            *impl_->timerDue - std::chrono::steady_clock::now());
        wait = std::clamp(untilTimer, std::chrono::milliseconds(0), limit);
    }
    std::vector<pollfd> watched;
    for (const auto& [socket, what] : impl_->sockets) {
        short events = 0;
        if (what & CURL_POLL_IN) events |= POLLIN;
        if (what & CURL_POLL_OUT) events |= POLLOUT;
        watched.push_back({socket, events, 0});
    }
    ::poll(watched.data(), watched.size(), static_cast<int>(wait.count()));
}

}  // namespace platform::io
