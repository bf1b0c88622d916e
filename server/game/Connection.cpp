#include "server/game/Connection.h"

#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "platform/core/Log.h"
#include "server/game/FrameCodec.h"

namespace server::game {

namespace asio = boost::asio;

Connection::Connection(asio::ip::tcp::socket socket, ConnectionId id, ConnectionHost& host,
                       const ConnectionLimits& limits)
    : socket_(std::move(socket)),
      id_(id),
      host_(host),
      limits_(limits),
      tokens_(limits.burst),
      lastRefill_(std::chrono::steady_clock::now()) {
    boost::system::error_code ec;
    socket_.set_option(asio::ip::tcp::no_delay(true), ec);
}

void Connection::start() {
    readHeader();
}

void Connection::readHeader() {
    auto self = shared_from_this();
    asio::async_read(
        socket_, asio::buffer(header_),
        [this, self](const boost::system::error_code& ec, std::size_t) {
            if (ec) {
                close();
                return;
            }
            const std::int64_t length = FrameCodec::readLength(header_.data());
            if (length < 0 || length > limits_.maxFrameBytes || length > FrameCodec::kHardLimit) {
                platform::Log::warning("game server: frame length " + std::to_string(length) +
                                       " refused");
                close();
                return;
            }
            readBody(static_cast<std::uint32_t>(length));
        });
}

void Connection::readBody(std::uint32_t length) {
    body_.resize(length);
    auto self = shared_from_this();
    asio::async_read(socket_, asio::buffer(body_.data(), body_.size()),
                     [this, self](const boost::system::error_code& ec, std::size_t) {
                         if (ec) {
                             close();
                             return;
                         }
                         if (!withinRate()) {
                             platform::Log::warning("game server: message flood, closing");
                             close();
                             return;
                         }
                         std::string payload;
                         payload.swap(body_);
                         host_.onPayload(id_, std::move(payload));
                         if (open_) readHeader();
                     });
}

bool Connection::withinRate() {
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - lastRefill_).count();
    lastRefill_ = now;
    tokens_ = std::min(limits_.burst, tokens_ + seconds * limits_.messagesPerSecond);
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
}

void Connection::send(std::shared_ptr<const std::string> frame) {
    if (!open_) return;
    queuedBytes_ += frame->size();
    if (queuedBytes_ > limits_.maxQueuedBytes) {
        platform::Log::warning("game server: client does not read, closing");
        // Closing reports to the lobby, which may be in the middle of the
        // broadcast that called us: close from the loop instead.
        open_ = false;
        auto self = shared_from_this();
        asio::post(socket_.get_executor(), [this, self] { close(); });
        return;
    }
    queue_.push_back(std::move(frame));
    if (!writing_) writeNext();
}

void Connection::writeNext() {
    if (queue_.empty() || !open_) {
        writing_ = false;
        return;
    }
    // Everything queued goes out in one gathered write.
    writing_ = true;
    inFlight_ = std::min<std::size_t>(queue_.size(), 64);
    std::vector<asio::const_buffer> buffers;
    buffers.reserve(inFlight_);
    for (std::size_t i = 0; i < inFlight_; ++i) buffers.emplace_back(asio::buffer(*queue_[i]));
    auto self = shared_from_this();
    asio::async_write(socket_, buffers,
                      [this, self](const boost::system::error_code& ec, std::size_t) {
                          // The frames being written stay queued until here: close() never
                          // frees a buffer that a write uses.
                          if (ec || !open_) {
                              writing_ = false;
                              queue_.clear();
                              close();
                              return;
                          }
                          for (std::size_t i = 0; i < inFlight_; ++i) {
                              queuedBytes_ -= queue_.front()->size();
                              queue_.pop_front();
                          }
                          writeNext();
                      });
}

void Connection::close() {
    if (closed_) return;
    closed_ = true;
    open_ = false;
    boost::system::error_code ec;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    socket_.close(ec);
    if (!writing_) queue_.clear();
    host_.onClosed(id_);
}

}  // namespace server::game
