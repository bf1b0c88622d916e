#pragma once
// How a remote catalogue gets bytes: one GET of an address, answered once
// with the body or an error text. The app's HTTP client implements it; the
// catalogue never knows about sockets. The answer must arrive on the main
// thread (it may arrive before `fetch` returns).

#include <functional>
#include <string>

#include "platform/core/Result.h"

namespace platform::content {

class ContentFetcher {
  public:
    using Done = std::function<void(Result<std::string> body)>;

    virtual ~ContentFetcher() = default;
    virtual void fetch(const std::string& url, Done done) = 0;
};

}  // namespace platform::content
