/*
 * Turns each fetch into a GET on the shared client and its response into either a body or an error
 * text, keeping the ids of unfinished requests so that destruction can cancel them.
 */
#include "platform/io/HttpContentFetcher.h"

#include <algorithm>
#include <memory>

namespace platform::io {

HttpContentFetcher::~HttpContentFetcher() {
    for (const auto id : pending_) client_.cancel(id);
}

void HttpContentFetcher::fetch(const std::string& url, Done done) {
    HttpRequest request;
    request.url = url;
    // The completion needs an id that exists only once send returns, so both share this cell; it
    // is filled in time because completions wait for a later frame.
    auto id = std::make_shared<HttpClient::RequestId>(0);
    *id = client_.send(std::move(request),
                       [this, id, done = std::move(done)](const HttpResponse& response) {
                           std::erase(pending_, *id);
                           if (!done) return;
                           if (response.transportError) {
                               done(Error{*response.transportError});
                           } else if (response.status >= 400) {
                               done(Error{"HTTP " + response.statusText});
                           } else {
                               done(response.body);
                           }
                       });
    pending_.push_back(*id);
}

}  // namespace platform::io
