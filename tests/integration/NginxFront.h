#pragma once
// Debian's nginx started for one test with the repository's configuration
// (server/nginx/ludo-nginx.conf.in) filled in: a temporary folder for its
// pid, logs and files, free loopback ports, the upstreams the test names.
// It runs as the user that runs the test and is stopped (by its own process
// id) when the object goes.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace integration {

struct NginxUpstreams {
    std::vector<std::uint16_t> webPorts;  // HTTPS web servers on 127.0.0.1
    std::uint16_t gameWsPort = 0;         // a game server's WebSocket listener
    std::filesystem::path cert, key;      // the front's own, also the upstreams' CA
};

class NginxFront {
  public:
    // Picks the free ports it will listen on.
    NginxFront();
    ~NginxFront();
    NginxFront(const NginxFront&) = delete;
    NginxFront& operator=(const NginxFront&) = delete;

    // Writes the configuration, starts nginx and waits (at most 10 s) until
    // its ports take connections; what went wrong, with nginx's error log.
    platform::Status start(const NginxUpstreams& upstreams);
    void stop();

    std::uint16_t httpsPort() const { return https_; }
    std::uint16_t wssPort() const { return wss_; }
    std::uint16_t wsPort() const { return ws_; }
    std::string errorLog() const;

  private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    std::uint16_t https_ = 0, wss_ = 0, ws_ = 0;
};

}  // namespace integration
