#pragma once
// The receiving end of an OAuth redirect for a native app (RFC 8252
// section 7.3): a one-shot HTTP listener on the loopback interface
// (127.0.0.1, a free port chosen by the system) that waits for the one
// request the browser makes when the identity provider sends it back.
//
// `listen` opens it; `redirectUri()` is the address to give the provider.
// The first GET of `path` is answered with a short page that tells the
// player to go back to the app, and its query reaches `done` as decoded
// pairs; the listener then closes. Requests for other paths (a browser's
// favicon) get 404 and the wait goes on. After `timeout` of real time
// without the redirect, `done` gets an error. Everything runs in the frame
// loop's Input phase on non-blocking sockets: no thread; `done` runs at most
// once, from the main queue (so it may destroy the listener). Destroying
// the listener before closes it without calling `done`. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Result.h"

namespace platform::io {

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

class LoopbackRedirect {
  public:
    using Done = std::function<void(Result<QueryPairs>)>;

    // `path` starts with "/".
    static Result<std::unique_ptr<LoopbackRedirect>> listen(FrameLoop& loop, std::string path,
                                                            Seconds timeout, Done done);
    ~LoopbackRedirect();
    LoopbackRedirect(const LoopbackRedirect&) = delete;
    LoopbackRedirect& operator=(const LoopbackRedirect&) = delete;

    // "http://127.0.0.1:<port><path>"
    std::string redirectUri() const;
    int port() const { return port_; }

  private:
    struct Client {
        int fd = -1;
        std::string request;
    };

    LoopbackRedirect(FrameLoop& loop, int listener, int port, std::string path, Seconds deadline,
                     Done done);
    void poll();
    // True when `client` is done with (answered or broken).
    bool serve(Client& client);
    void finish(Result<QueryPairs> result);
    void closeAll();

    FrameLoop& loop_;
    int listener_ = -1;
    int port_ = 0;
    std::string path_;
    Seconds deadline_;
    Done done_;
    std::vector<Client> clients_;
    Subscription poll_;
};

}  // namespace platform::io
