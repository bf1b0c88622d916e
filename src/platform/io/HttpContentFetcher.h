#pragma once
// The remote content catalogue's fetcher over the app's HTTP client: a plain
// GET whose body is the answer; an HTTP error status or a transport failure
// is an error text ("HTTP 404 Not Found", or libcurl's description). The
// answer arrives on the main thread from the client's per-frame pump. The
// client must outlive the fetcher; pending fetches are cancelled when the
// fetcher goes. Main thread only.

#include <string>
#include <vector>

#include "platform/content/ContentFetcher.h"
#include "platform/io/HttpClient.h"

namespace platform::io {

class HttpContentFetcher final : public content::ContentFetcher {
  public:
    explicit HttpContentFetcher(HttpClient& client) : client_(client) {}
    ~HttpContentFetcher() override;
    HttpContentFetcher(const HttpContentFetcher&) = delete;
    HttpContentFetcher& operator=(const HttpContentFetcher&) = delete;

    void fetch(const std::string& url, Done done) override;

  private:
    HttpClient& client_;
    std::vector<HttpClient::RequestId> pending_;
};

}  // namespace platform::io
