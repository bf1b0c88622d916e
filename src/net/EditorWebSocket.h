#pragma once
// The bridge between a WebSocket connection and the game-server client.
//
// The WebSocket client calls its handlers on its own thread; the bridge turns
// each of them into one queued text, which the client's per-frame pump takes
// on the main thread with `Recv()`: received text frames as they are, binary
// frames decoded as ASCII (bytes above 0x7F become '?'), and made-up
// envelopes for the connection's events: `{"_URI":"_connection","param":{}}`
// when it opens, `{"_URI":"_connection_lost","param":{"MESSAGE":...}}` with
// the error text or the close reason when it fails or closes. These notices
// stay queued after the socket has closed, so the client still learns of the
// loss. The queue is guarded by a lock; everything else is main thread only.

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/Scheduler.h"
#include "platform/core/Sequence.h"
#include "platform/io/WebSocketClient.h"

namespace VNT {

class EditorWebSocket {
  public:
    using TlsOptions = platform::io::WebSocketClient::TlsOptions;

    // Stores the address ("ws://host:port" or "wss://host:port"); connects
    // only when `Connect` runs.
    explicit EditorWebSocket(std::string url, TlsOptions tls = {});
    ~EditorWebSocket();
    EditorWebSocket(const EditorWebSocket&) = delete;
    EditorWebSocket& operator=(const EditorWebSocket&) = delete;

    // Creates the socket, starts connecting and then waits frame by frame
    // until the socket has opened or failed, and logs which.
    platform::Sequence Connect(platform::Scheduler& scheduler);
    // One text frame when the socket is open; otherwise nothing.
    void Send(std::string text);
    // What the queue holds: a text the server sent, or a notice the bridge
    // made up itself (open, error, close), which is plain JSON whatever
    // layers the server's texts carry.
    struct Received {
        std::string text;
        bool notice = false;
    };
    // The oldest queued text, or nothing when the queue is empty.
    std::optional<std::string> Recv();
    // The same with whether it is a notice.
    std::optional<Received> RecvReceived();
    // The socket's open state.
    bool isConnected() const;
    // How many texts wait in the queue.
    std::size_t queued() const;
    // The last error or close reason; nothing until one occurs.
    std::optional<std::string> error() const;

  private:
    void enqueue(std::string text, bool notice = false);
    void setError(std::string text);

    std::string mUrl;
    TlsOptions tls_;
    mutable std::mutex mutex_;
    std::deque<Received> m_Messages;     // guarded by mutex_
    std::optional<std::string> m_Error;  // guarded by mutex_
    std::atomic<bool> m_IsConnected{false};
    // Last member: destroyed first, so its thread has stopped before the
    // queue goes away.
    std::unique_ptr<platform::io::WebSocketClient> m_Socket;
};

}  // namespace VNT
