#pragma once
// A WebSocket client (RFC 6455, no sub-protocols) for "ws://" and "wss://"
// addresses.
//
// The client runs on its own thread: `connect` starts it and returns at once,
// and every handler is called on that thread, never on the caller's. Owners
// that live on the main thread hand what they receive over through a lock
// (see net/EditorWebSocket). `send` and `close` may be called from any
// thread. Exactly one of `onError` and `onClose` ends a connection attempt
// or an open connection: `onClose` with the close reason when the server
// closed the connection properly, `onError` with the error text otherwise.
// Destroying the client returns at once, even while a host-name lookup is
// still running; no handler is called after that.
//
// For "wss://" the server's certificate is verified against the system's
// trusted authorities (plus `TlsOptions::caFile` when given) and must match
// the host name.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::io {

class WebSocketClient {
  public:
    struct Handlers {
        std::function<void(std::string)> onText;
        std::function<void(std::vector<std::uint8_t>)> onBinary;
        std::function<void()> onOpen;
        std::function<void(std::string)> onError;
        std::function<void(std::string)> onClose;
    };
    struct TlsOptions {
        std::string caFile;  // extra trusted certificates (PEM); empty for none
    };

    WebSocketClient(std::string url, Handlers handlers, TlsOptions tls = {});
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    // Starts the thread and the connection; only the first call does anything.
    void connect();
    // Queues one text frame; dropped unless the connection is open.
    void send(std::string text);
    // Starts the closing handshake; `onClose` follows.
    void close();
    bool isOpen() const;

    struct Impl;  // defined with the implementation

  private:
    std::shared_ptr<Impl> impl_;  // shared with the client's thread
};

}  // namespace platform::io
