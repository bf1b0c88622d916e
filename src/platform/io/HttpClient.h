#pragma once
// The app's HTTP(S) client: many requests at once over libcurl's multi
// interface, driven by the frame loop.
//
// `send` queues a request and returns at once; every frame (the loop's Input
// phase) the client starts a few queued requests, moves the transfers on
// without blocking, within a small time budget (what is left waits for the
// next frame), and calls the completion of each finished one, on the main
// thread, in whatever order they finish. A completion is called exactly
// once, unless the request is cancelled or the client destroyed first.
//
// Server certificates (peer and host name) are always verified against the
// system's trust store; `Options::caFile` adds the certificates of one PEM
// file (a local backend's own certificate) and nothing turns verification
// off. Reading the system's bundle takes longer than a frame, so the client
// builds that store once, on a thread of its own started at construction,
// and hands it to every TLS handshake; requests sent before it is ready wait
// for it without holding up the frame. (Where libcurl's TLS library is not
// this program's OpenSSL, libcurl loads the bundle itself as it connects.)
//
// No retries, no time-out beyond libcurl's connect default. It knows nothing
// of the web server's signing or query rules (that is the REST client's job).
// Main thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/FrameLoop.h"

namespace platform::io {

enum class HttpMethod { Get, Post };

// One part of a multipart form: a text part, or a file part when `fileName`
// is set.
struct HttpPart {
    std::string name;
    std::string data;
    std::optional<std::string> fileName;
    std::string contentType;  // file parts only
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;  // must already be a valid URL (see RestClient for the encoding)
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;             // POST without parts: sent as is
    std::vector<HttpPart> parts;  // POST with parts: a multipart/form-data body
    // When set, a reply with a 2xx status hands its body here piece by piece
    // as it arrives (on the main thread, in the pump), not to the
    // completion: for replies that go on as long as the connection lasts
    // (an event stream). The completion still says how the exchange ended.
    std::function<void(std::string_view)> onBodyPart = {};
};

// Why an exchange ended without a reply, as far as it tells the player
// something: the server could not be reached (name, connection, time-out),
// or its certificate was not trusted (the handshake's verification failed).
enum class TransportFailure { None, Unreachable, Untrusted, Other };

struct HttpResponse {
    // The server's status; 0 when no reply was read (see `transportError`).
    long status = 0;
    // "404 Not Found": the code and the reason of the status line (the
    // standard reason when the server sent none).
    std::string statusText;
    std::string body;
    std::string contentType;  // the "Content-Type" header, as sent
    // Set when the exchange failed before a whole reply was read: libcurl's
    // description of the failure (no connection, name resolution, TLS...).
    std::optional<std::string> transportError;
    // Its kind; None when a reply was read.
    TransportFailure failure = TransportFailure::None;
};

class HttpClient {
  public:
    using Completion = std::function<void(const HttpResponse&)>;
    using RequestId = std::uint64_t;

    struct Options {
        std::string caFile;  // extra trusted certificates (PEM); empty for none
        // Work done per frame before the rest waits for the next one (TLS
        // handshakes of many new connections would otherwise share a frame).
        std::chrono::microseconds frameBudget{1000};
    };

    // Hooks into `loop` (Input phase); the loop must outlive the client.
    HttpClient(FrameLoop& loop, Options options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts `request`; `done` (may be empty) is called on a later frame. A
    // request that cannot even be started (a malformed URL, an unreadable CA
    // file) completes with a transport error on the next frame.
    RequestId send(HttpRequest request, Completion done);
    // The request's completion will not be called. Unknown ids are ignored.
    void cancel(RequestId id);
    // Bytes of the request body sent so far, from 0 to 1; null for an
    // unknown or finished request.
    std::optional<float> uploadProgress(RequestId id) const;
    std::size_t inFlight() const;

    // Moves transfers on and calls completions; the frame loop calls it
    // every frame, tools may call it directly.
    void pump();
    // Blocks until a transfer has something to do or `limit` has passed.
    // For command-line tools and tests that drive their own loop; never
    // call it from the app's frame loop.
    void waitForActivity(std::chrono::milliseconds limit);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Subscription pumpHook_;
};

}  // namespace platform::io
