/*
 * Cuts the incoming byte stream of a TCP socket into length-prefixed frames and writes queued
 * frames back. Reading waits until data is there, reads it into `scratch_` without blocking, and
 * lets `take` deliver the whole frames and keep an unfinished one in `partial_`. One gathered
 * write runs at a time: `writing_` marks it, and `queue_` holds its frames until it ends. Each
 * pending handler holds a shared pointer to the connection, which keeps the object alive until the
 * handler has run.
 */
#include "server/game/TcpConnection.h"

#include <algorithm>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "platform/core/Log.h"
#include "server/game/FrameCodec.h"

namespace server::game {

namespace asio = boost::asio;

namespace {

constexpr std::size_t kHeaderBytes = 4;
// A frame buffer larger than this is given back once its frame is read, so
// that a connection that once sent a large frame does not keep the memory.
constexpr std::size_t kKeptBufferBytes = 4096;

}  // namespace

TcpConnection::TcpConnection(asio::ip::tcp::socket socket, ConnectionId id, ConnectionHost& host,
                             const ConnectionLimits& limits, const platform::Clock& clock,
                             std::span<std::uint8_t> scratch, std::string address)
    : Connection(id, host, limits, clock, std::move(address)),
      socket_(std::move(socket)),
      scratch_(scratch) {
    // Passing an error code keeps a socket that is already broken from throwing out of the
    // constructor.
    boost::system::error_code ec;
    socket_.set_option(asio::ip::tcp::no_delay(true), ec);
    // Without this, `read_some` would block the I/O thread on an empty socket instead of returning
    // `would_block`.
    socket_.non_blocking(true, ec);
}

// Separate from the constructor, because `shared_from_this` works only once a shared pointer owns
// the object.
void TcpConnection::start() {
    waitForData();
}

void TcpConnection::waitForData() {
    auto self = shared_from_this();
    // This waits for readiness and takes no buffer, so an idle connection ties up no read memory.
    socket_.async_wait(asio::ip::tcp::socket::wait_read,
                       [this, self](const boost::system::error_code& ec) {
                           if (ec) {
                               close();
                               return;
                           }
                           readAvailable();
                       });
}

void TcpConnection::readAvailable() {
    // A few reads per wake-up at most, so that one busy client cannot hold
    // the thread that serves everyone.
    for (int reads = 0; reads < 4 && open_; ++reads) {
        boost::system::error_code ec;
        const std::size_t n = socket_.read_some(asio::buffer(scratch_.data(), scratch_.size()), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) break;
        if (ec) {  // the end of the stream, or a broken one
            close();
            return;
        }
        if (!take(scratch_.data(), n)) return;
        // A read that did not fill the buffer has most likely emptied the socket, so another try
        // would gain little. Data that came in since then ends the next wait at once.
        if (n < scratch_.size()) break;
    }
    if (open_) waitForData();
}

bool TcpConnection::lengthAllowed(std::int64_t length) {
    // Checked while the length is still signed and before the payload is stored: a negative value
    // cannot turn into a huge size, and `partial_` does not grow beyond an allowed frame.
    if (length >= 0 && length <= frameLimit()) return true;
    platform::Log::warning("game server: frame length " + std::to_string(length) + " refused" +
                           (signedIn() ? "" : " before a sign-in"));
    close();
    return false;
}

bool TcpConnection::take(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        frameStarted();
        // Only with `partial_` empty does `data` point at a header; otherwise these bytes continue
        // an earlier frame.
        if (partial_.empty() && size >= kHeaderBytes) {
            // The usual case: the whole frame is in this read; no copy but the payload's.
            const std::int64_t length = FrameCodec::readLength(data);
            if (!lengthAllowed(length)) return false;
            // A length of 10 makes a whole frame of 14 bytes. If 20 bytes are at hand, 6 stay for
            // the next round; if only 9 are, they go to `partial_` below.
            const auto whole = kHeaderBytes + static_cast<std::size_t>(length);
            if (size >= whole) {
                std::string payload(reinterpret_cast<const char*>(data) + kHeaderBytes,
                                    static_cast<std::size_t>(length));
                data += whole;
                size -= whole;
                if (!deliver(std::move(payload))) return false;
                continue;
            }
        }
        // Part of a frame: kept as it comes, header first.
        if (partial_.size() < kHeaderBytes) {
            const std::size_t n = std::min(size, kHeaderBytes - partial_.size());
            partial_.append(reinterpret_cast<const char*>(data), n);
            data += n;
            size -= n;
            if (partial_.size() < kHeaderBytes) return true;
            const std::int64_t length =
                FrameCodec::readLength(reinterpret_cast<const std::uint8_t*>(partial_.data()));
            if (!lengthAllowed(length)) return false;
            expected_ = static_cast<std::uint32_t>(length);
        }
        // With a length of 10 and 9 bytes stored, 4 + 10 - 9 = 5 are missing. A frame of length 0
        // has nothing missing after its header and is delivered at once.
        const std::size_t missing = kHeaderBytes + expected_ - partial_.size();
        const std::size_t n = std::min(size, missing);
        partial_.append(reinterpret_cast<const char*>(data), n);
        data += n;
        size -= n;
        if (n < missing) return true;
        // The payload is copied out so that `partial_` can be emptied before `deliver`; the next
        // round then starts at a header.
        std::string payload = partial_.substr(kHeaderBytes);
        if (partial_.capacity() > kKeptBufferBytes)
            std::string().swap(partial_);
        else
            partial_.clear();
        if (!deliver(std::move(payload))) return false;
    }
    return true;
}

void TcpConnection::send(std::shared_ptr<const std::string> frame) {
    if (!open_ || !queueMore(frame->size())) return;
    queue_.push_back(std::move(frame));
    // During a write the frame just waits in the queue, and the write's handler picks it up. A
    // second `async_write` on the same socket could mix the bytes of two frames.
    if (!writing_) writeNext();
}

void TcpConnection::writeNext() {
    if (queue_.empty() || !open_) {
        writing_ = false;
        return;
    }
    // Everything queued goes out in one gathered write.
    writing_ = true;
    // With 100 frames queued, 64 go now and 36 wait for the next write. The count is kept because
    // `send` may add frames meanwhile, and the handler must remove only those written.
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
                              // `close` may already have run and left the queue for this handler,
                              // so it is emptied here and not left to the call below.
                              writing_ = false;
                              queue_.clear();
                              close();
                              return;
                          }
                          for (std::size_t i = 0; i < inFlight_; ++i) {
                              sent(queue_.front()->size());
                              queue_.pop_front();
                          }
                          writeNext();
                      });
}

void TcpConnection::closeLater() {
    auto self = shared_from_this();
    // Posting makes `close` run after the current call has returned, so code that is still using
    // the connection does not have it closed underneath.
    asio::post(socket_.get_executor(), [this, self] { close(); });
}

void TcpConnection::close() {
    if (!markClosed()) return;
    boost::system::error_code ec;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    socket_.close(ec);
    // During a write the buffers are still in use. Its handler then finds an error or `open_`
    // false and empties the queue itself.
    if (!writing_) queue_.clear();
    reportClosed();
}

}  // namespace server::game
