#pragma once
// A client of the web server for the tests: real HTTPS on loopback, trusting
// the server's certificate file, with request signing written apart from
// the server's (sort keys instead of a comparison), so that a fault on one
// side does not hide in the other. Requests carry the five app parameters
// unless a test builds its own target.

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/codec/Json.h"

namespace webtest {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using Json = platform::codec::Json;

std::string sha256Hex(const std::string& text);
// The signature of `fields` and `query` (a query pair replaces a field).
std::string sign(const std::string& secret, const Pairs& fields, const Pairs& query);
// The keys of `keys` in signature order.
std::vector<std::string> signatureOrder(std::vector<std::string> keys);

struct Reply {
    int status = 0;  // 0: no reply
    std::string body;
    std::string contentType;
    httplib::Headers headers;
    Json json;  // null when the body is not JSON
};

// The system's calendar clock in milliseconds.
std::int64_t systemNowMs();

class WebTestClient {
  public:
    // Where the app parameter `_t` comes from.
    using Clock = std::function<std::int64_t()>;

    WebTestClient(int port, std::string caFile, std::string secret, Clock clock = systemNowMs);

    // The app parameters as raw pairs (version "1.25", product "Ludo Tavolin").
    static Pairs appParameters(std::int64_t timeMs);
    // `path` (may hold a query) with the app parameters added; signed GET.
    Reply get(const std::string& path);
    // Signed form POST with the app parameters in the query.
    Reply post(const std::string& path, const Pairs& form);
    // Signed multipart POST: text parts and an optional file "file".
    Reply multipart(const std::string& path, const Pairs& fields, const std::string& fileName,
                    const std::string& fileBytes);
    // Exactly these bytes: target as given (already escaped), these headers.
    Reply raw(const std::string& method, const std::string& target, const httplib::Headers& headers,
              const std::string& body, const std::string& contentType);
    // Headers carrying `signature` in both signature headers.
    static httplib::Headers signatureHeaders(const std::string& signature);
    // The wire target and the raw query pairs of `path` + app parameters,
    // with a `_t` later than the last one.
    std::pair<std::string, Pairs> target(const std::string& path);
    const std::string& secret() const { return secret_; }

  private:
    Reply finish(const httplib::Result& result);

    std::int64_t nextTimeMs();

    httplib::SSLClient client_;
    std::string secret_;
    Clock clock_;
    std::int64_t lastMs_ = 0;
};

}  // namespace webtest
