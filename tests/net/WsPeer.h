#pragma once
// A small WebSocket server for the tests, plain or over TLS (with the test
// certificate for "localhost" under fixtures/net). It listens on 127.0.0.1
// with a port chosen by the system, serves one client at a time on its own
// thread, records the text frames it receives and sends, on request, text or
// binary frames or a close frame with a reason. Every member is thread-safe.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VNT::test {

class WsPeer {
  public:
    enum class Tls { Off, On };

    explicit WsPeer(Tls tls = Tls::Off);
    ~WsPeer();
    WsPeer(const WsPeer&) = delete;
    WsPeer& operator=(const WsPeer&) = delete;

    std::uint16_t port() const;
    bool hasClient() const;
    std::vector<std::string> received() const;

    void sendText(std::string text);
    void sendBinary(std::string bytes);
    void close(std::string reason);
    // Drops the TCP connection without a closing handshake.
    void drop();

    static std::string certFile();

    struct Impl;  // defined with the implementation

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace VNT::test
