#pragma once
// A small game-server stand-in for the tests: a TCP listener on a loopback
// address (port chosen by the system) that accepts one client at a time,
// collects the length-framed payloads it receives and sends whatever bytes a
// test gives it (in one write call when the socket takes it all, so small
// sends arrive as one segment). Polled from the test's frame loop; never
// blocks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include "net/FrameReader.h"

namespace VNT::test {

class TcpPeer {
  public:
    explicit TcpPeer(const std::string& address = "127.0.0.1")
        : acceptor_(io_, {boost::asio::ip::make_address(address), 0}) {
        acceptor_.non_blocking(true);
    }

    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
    bool hasClient() const { return client_.has_value(); }
    std::size_t accepted() const { return accepted_; }
    // Payloads received, oldest first, and the raw bytes they came in.
    const std::vector<std::string>& frames() const { return frames_; }
    const std::string& rawBytes() const { return raw_; }

    void poll() {
        boost::system::error_code ec;
        if (!client_) {
            boost::asio::ip::tcp::socket socket(io_);
            acceptor_.accept(socket, ec);
            if (ec) return;
            socket.non_blocking(true);
            client_.emplace(std::move(socket));
            ++accepted_;
        }
        flush();
        char buffer[64 * 1024];
        for (;;) {
            const std::size_t n = client_->read_some(boost::asio::buffer(buffer), ec);
            if (ec == boost::asio::error::would_block) break;
            if (ec) {
                client_.reset();
                break;
            }
            raw_.append(buffer, n);
            inbox_.append(buffer, n);
        }
        for (;;) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(inbox_.data());
            if (inbox_.size() < 4) break;
            const auto length = static_cast<std::size_t>(BytesToInt({bytes, inbox_.size()}, 0));
            if (inbox_.size() < 4 + length) break;
            frames_.push_back(inbox_.substr(4, length));
            inbox_.erase(0, 4 + length);
        }
    }

    void send(std::string_view bytes) {
        outbox_.append(bytes);
        flush();
    }
    bool sendDone() const { return outbox_.empty(); }
    void sendFrame(std::string_view payload) { send(frame(payload)); }
    static std::string frame(std::string_view payload) {
        const auto head = IntToBytes(static_cast<std::int32_t>(payload.size()));
        return std::string(head.begin(), head.end()) + std::string(payload);
    }
    void closeClient() {
        client_.reset();
        outbox_.clear();
    }

  private:
    void flush() {
        if (!client_ || outbox_.empty()) return;
        boost::system::error_code ec;
        const std::size_t n = client_->write_some(boost::asio::buffer(outbox_), ec);
        if (!ec) outbox_.erase(0, n);
    }

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::optional<boost::asio::ip::tcp::socket> client_;
    std::size_t accepted_ = 0;
    std::string raw_;
    std::string inbox_;
    std::string outbox_;
    std::vector<std::string> frames_;
};

}  // namespace VNT::test
