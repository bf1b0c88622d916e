#pragma once
// The REST client of the web server: form POST, GET, multipart POST with
// upload progress and the profile-picture upload, each with the app
// parameters in its query and the "Authorization"/"Token-Hash" signature.
//
// Every request appends the five app parameters to its URL (`getGetQuery`)
// and signs the form fields and the query (`getHeaderKey`) with the shared
// secret. The raw texts are signed; the URL that goes on the wire has the
// characters a URL cannot carry percent-encoded (`wireUrl`). Results come
// back on the main thread: the body to the success callback when the
// exchange worked and the status is below 400, "HTTP Error: " + the status
// text for a status of 400 or more, "Error: " + the client's description for
// any other failure, to the error callback. Absent callbacks are skipped;
// nothing is retried. Not the endpoints (see ApiManager and the screens).
// Callbacks never run after the client is destroyed. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/device/DeviceInfo.h"
#include "platform/io/HttpClient.h"
#include "session/ConstantsSiteUrl.h"
#include "session/EpochClock.h"

namespace LudoGame {

// Form fields or query parameters: text pairs in order, each key once.
using FormData = std::vector<std::pair<std::string, std::string>>;

class RestClient {
  public:
    using Action = std::function<void(const std::string& body)>;
    using ErrorAction = std::function<void(const std::string& error)>;
    using ProgressAction = std::function<void(float progress)>;

    struct Services {
        platform::FrameLoop& loop;
        platform::io::HttpClient& http;
        const platform::device::DeviceInfo& device;
        const EpochClock& clock;
    };
    struct Settings {
        std::string apiBaseUrl;
        std::string secretKey;  // the request-signing secret; never logged
        std::string shareUrl;
    };

    RestClient(Services services, Settings settings);
    ~RestClient();
    RestClient(const RestClient&) = delete;
    RestClient& operator=(const RestClient&) = delete;

    const Constants::SiteUrl& siteUrl() const { return siteUrl_; }
    const platform::device::DeviceFacts& device() const { return services_.device.facts(); }
    std::int64_t nowMs() const { return services_.clock.nowMs(); }

    // Form-encoded POST of `data`.
    void wsPost(std::string url, const FormData& data, Action action, ErrorAction errorAction);
    // Multipart POST: a file part "file" named `filename` when `fileBytes` is
    // not empty, then one text part per pair of `data`, in order. `progress`
    // gets the upload's share every 0.1 s and 1 when the request is done.
    void wsPost(std::string url, const FormData& data, std::string fileBytes, std::string filename,
                Action action, ErrorAction errorAction = {}, ProgressAction progress = {});
    void wsGet(std::string url, Action action, ErrorAction errorAction);
    // The profile picture as "1.jpg" with the fields `token` and `t`; `done`
    // gets the reply body or the error text.
    void UploadFileByte(std::string fileBytes, std::string token, Action done);
    // A plain GET without app parameters or signature (pictures).
    void download(std::string url, std::function<void(const platform::io::HttpResponse&)> done);

    enum class Transport { Get, Form, Multipart };
    // A request built and signed as by the operations above, answered with
    // the whole reply (status, body, failure) for tools that show it. GET
    // ignores `data` and the file; a multipart request has a file part only
    // when `fileBytes` is not empty.
    void signedRequest(Transport transport, std::string url, const FormData& data,
                       std::string fileBytes, std::string filename,
                       std::function<void(const platform::io::HttpResponse&)> done);

    // Appends the app parameters to `url` and returns every query parameter
    // of the result, each key with the value of its first occurrence. Each
    // call's `_t` is the clock's time, or one millisecond past the last
    // call's when the clock has not moved on.
    FormData getGetQuery(std::string& url) const;
    // The signature over the union of `a` and `b` (a pair of `b` replaces
    // the pair of `a` with the same key).
    std::string getHeaderKey(const FormData& a, const FormData& b) const;
    static std::string getHeaderKey(std::string_view secret, const FormData& a, const FormData& b);
    // The order of the signed pairs: letters without regard to case first,
    // punctuation before digits before letters, and lower case first only
    // between keys that differ in case alone.
    static bool keyLess(std::string_view a, std::string_view b);
    // `url` with every byte a URL cannot carry as it is percent-encoded.
    static std::string wireUrl(std::string_view url);
    // `data` as an application/x-www-form-urlencoded body.
    static std::string formBody(const FormData& data);

    std::size_t pending() const { return pending_.size(); }

  private:
    enum class Kind { Form, Get, Multipart };
    std::int64_t nextRequestMs() const;
    struct Pending {
        platform::Timer progressTimer;
    };
    // The signed request; `url` gets the app parameters.
    platform::io::HttpRequest formRequest(std::string& url, const FormData& data) const;
    platform::io::HttpRequest getRequest(std::string& url) const;
    platform::io::HttpRequest multipartRequest(std::string& url, const FormData& data,
                                               std::string fileBytes, std::string filename) const;
    void sendRaw(platform::io::HttpRequest request,
                 std::function<void(const platform::io::HttpResponse&)> done);
    void start(Kind kind, platform::io::HttpRequest request, std::string url, Action action,
               ErrorAction errorAction, ProgressAction progress, std::string logText);

    Services services_;
    Settings settings_;
    Constants::SiteUrl siteUrl_;
    std::unordered_map<platform::io::HttpClient::RequestId, Pending> pending_;
    mutable std::int64_t lastRequestMs_ = 0;
};

}  // namespace LudoGame
