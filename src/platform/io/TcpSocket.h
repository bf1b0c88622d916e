#pragma once
// A TCP client connection driven from the frame loop, without an I/O thread.
//
// `connect` opens an IPv6 socket in dual mode (IPv4 hosts are reached through
// IPv4-mapped addresses) and starts resolving and connecting; it returns at
// once and fails at once only when nothing could be started (an unusable host
// text or port, no socket). Host names are looked up on a short-lived
// thread of their own, so a slow name server never stalls the frame. `poll`
// runs whatever has completed (lookup, connect steps, writes) and
// never blocks; call it once per frame with the time since the last call.
// An attempt that has not connected after `Options::connectTimeout` of that
// time (the frame loop's clock, so a fake clock in tests) ends as any failed
// attempt does, instead of waiting minutes for the system to give up on a
// peer that never answers. Reads never block either: `read`
// returns what has already arrived. Each `write` queues one whole frame;
// frames leave in the order they were queued, each complete, even when the
// socket takes only part of one at a time. A failed read or write, or the
// peer closing, ends the connection (`connected()` turns false).
//
// Not a socket server and not thread-safe: main thread only. One object
// serves one connection attempt; make a new one to connect again.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/core/Time.h"
#include "platform/io/ByteSource.h"

namespace platform::io {

class TcpSocket final : public ByteSource {
  public:
    struct Options {
        // From `connect` until connected: the name lookup and every address
        // of the host tried in turn.
        Seconds connectTimeout{10.0};
    };

    TcpSocket();
    explicit TcpSocket(Options options);
    ~TcpSocket() override;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Starts connecting to `host` (a name, an IPv4 or IPv6 address, the
    // latter optionally in brackets) on `port`.
    Status connect(std::string_view host, int port);
    // Runs the completions that are ready, then ends the attempt with
    // "Connection timed out" once it has taken longer than the connect
    // timeout; `elapsed` is the time since the previous call (the frame's
    // real length). Never blocks.
    void poll(Seconds elapsed);

    bool connecting() const;
    bool connected() const;
    // Why the last attempt or the connection ended; empty while all is well.
    const std::string& lastError() const;

    std::size_t read(std::span<std::uint8_t> into) override;
    // Queues `bytes` to be written after everything queued before; dropped
    // when not connected.
    void write(std::string bytes);
    // Bytes queued and not yet written.
    std::size_t pendingWriteBytes() const;
    // Ends the connection (or the attempt); idempotent.
    void close();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::io
