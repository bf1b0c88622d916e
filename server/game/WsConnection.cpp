/*
 * Runs one WebSocket connection as a chain of asynchronous steps: read the HTTP upgrade request,
 * accept it, then read messages part by part and hand each whole one to deliver(). Outgoing frames
 * wait in a queue that a second chain, writeNext(), empties one at a time. Each handler holds a
 * shared pointer to the connection, so the object outlives its pending operations, and looks at
 * open_ before going on, because close() may have run in between. Both chains share the Stream
 * object and end once the connection is closed.
 */
#include "server/game/WsConnection.h"

#include <deque>
#include <optional>

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/core/Log.h"

namespace server::game {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using boost::system::error_code;

namespace {

constexpr std::size_t kHeaderBytes = 4;  // of a TCP frame, not sent here
constexpr std::uint32_t kUpgradeHeaderBytes = 8 * 1024;
// The most one read takes of a message, so that a large one is read in parts.
constexpr std::size_t kReadPart = 64 * 1024;
// A message buffer larger than this is given back once its message is read.
constexpr std::size_t kKeptBufferBytes = 4096;
// Beast sends its keep-alive ping after half of the idle timeout, so 120 seconds here means a ping
// after 60 seconds of silence.
constexpr auto kSilenceLimit = std::chrono::seconds(120);

// The last address of an X-Forwarded-For list: the one the nearest proxy added.
std::string lastForwarded(std::string_view list) {
    // For "a, b " the comma is at 1, the rest is " b ", and trimming both ends leaves "b". Without
    // a comma the whole list is taken; a blank last entry gives an empty string.
    const std::size_t comma = list.rfind(',');
    std::string_view last = comma == std::string_view::npos ? list : list.substr(comma + 1);
    const std::size_t from = last.find_first_not_of(" \t");
    if (from == std::string_view::npos) return {};
    last = last.substr(from);
    return std::string(last.substr(0, last.find_last_not_of(" \t") + 1));
}

}  // namespace

struct WsConnection::Stream {
    explicit Stream(asio::ip::tcp::socket socket) : ws(std::move(socket)) {}

    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;  // the upgrade request, then the message being read
    std::optional<http::request_parser<http::empty_body>> request;
    std::deque<std::shared_ptr<const std::string>> queue;
};

WsConnection::WsConnection(asio::ip::tcp::socket socket, ConnectionId id, ConnectionHost& host,
                           const ConnectionLimits& limits, const platform::Clock& clock,
                           std::string address)
    : Connection(id, host, limits, clock, std::move(address)),
      stream_(std::make_unique<Stream>(std::move(socket))) {
    // Turns off Nagle's algorithm so that small messages leave at once. A failure is ignored, as
    // the connection works without the option.
    error_code ec;
    beast::get_lowest_layer(stream_->ws).socket().set_option(asio::ip::tcp::no_delay(true), ec);
}

// Defined here because the unique_ptr needs the complete Stream type to delete it.
WsConnection::~WsConnection() = default;

void WsConnection::start() {
    frameStarted();  // the upgrade request must come whole in time like a frame
    auto& request = stream_->request.emplace();
    request.header_limit(kUpgradeHeaderBytes);
    auto self = shared_from_this();
    // Reads from the TCP stream below the WebSocket layer, so that the header limit set above
    // applies and the request's headers can still be looked up after the upgrade.
    http::async_read(
        stream_->ws.next_layer(), stream_->buffer, request,
        [this, self](const error_code& ec, std::size_t) {
            if (!open_) return;
            if (ec) {
                platform::Log::info("game server: no WebSocket upgrade: " + ec.message());
                close();
                return;
            }
            upgrade();
        });
}

void WsConnection::upgrade() {
    auto& ws = stream_->ws;
    websocket::stream_base::timeout timeout;
    timeout.handshake_timeout = limits_.frameTimeout;
    timeout.idle_timeout = kSilenceLimit;
    timeout.keep_alive_pings = true;
    ws.set_option(timeout);
    ws.read_message_max(frameLimit());
    // Each message goes out as a single WebSocket frame rather than being split.
    ws.auto_fragment(false);
    ws.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, "ludo-game-server"); }));
    const auto& request = stream_->request->get();
    auto self = shared_from_this();
    ws.async_accept(request, [this, self](const error_code& ec) {
        if (!open_) return;
        if (ec) {
            platform::Log::info("game server: WebSocket upgrade refused: " + ec.message());
            close();
            return;
        }
        // The header value is a view into the parser's memory, so the address must be copied into
        // a string before the request is reset.
        const auto header = stream_->request->get()["X-Forwarded-For"];
        std::string forwardedFor = lastForwarded(std::string_view(header.data(), header.size()));
        stream_->request.reset();
        // A fresh buffer gives the upgrade request's memory back, where clear() would keep the
        // capacity.
        stream_->buffer = beast::flat_buffer();
        // Ends the time limit that start() began for the upgrade request.
        frameEnded();
        host_.onUpgraded(id(), std::move(forwardedFor));
        // The host may close the connection inside onUpgraded(), and then no read may begin.
        if (open_) readNext();
    });
}

void WsConnection::frameLimitChanged() {
    // Also for the read in progress: the layer checks each frame's header.
    stream_->ws.read_message_max(frameLimit());
}

// Reads one part and calls itself until the message is complete, with the parts gathering in the
// same buffer. A message of 150 KiB takes at least three reads, since one read takes at most 64
// KiB.
void WsConnection::readNext() {
    auto& ws = stream_->ws;
    auto self = shared_from_this();
    ws.async_read_some(stream_->buffer, kReadPart, [this, self](const error_code& ec, std::size_t) {
        if (!open_) return;
        if (ec) {
            // An orderly WebSocket close is an expected end and is not logged.
            if (ec != websocket::error::closed)
                platform::Log::info("game server: WebSocket closed: " + ec.message());
            close();
            return;
        }
        frameStarted();
        if (!stream_->ws.is_message_done()) return readNext();
        auto& buffer = stream_->buffer;
        // The payload is copied out first, so the buffer can be emptied or released before
        // deliver() runs.
        std::string payload = beast::buffers_to_string(buffer.data());
        if (buffer.capacity() > kKeptBufferBytes)
            buffer = beast::flat_buffer();
        else
            buffer.clear();
        // When deliver() returns false the reading chain stops here.
        if (deliver(std::move(payload))) readNext();
    });
}

void WsConnection::send(std::shared_ptr<const std::string> frame) {
    // The size given to queueMore() includes the 4 header bytes, though they are not sent. The
    // write handler passes the same full size to sent(), and the two must stay equal for the count
    // of queued bytes to balance.
    if (!open_ || frame->size() < kHeaderBytes || !queueMore(frame->size())) return;
    stream_->queue.push_back(std::move(frame));
    // If a write is under way, its handler picks the new frame up from the queue.
    if (!writing_) writeNext();
}

// Beast allows only one outstanding write on a stream. writing_ stays true from the first frame
// until the queue is empty or the connection closes, which keeps send() from starting a second
// one.
void WsConnection::writeNext() {
    auto& queue = stream_->queue;
    if (queue.empty() || !open_) {
        writing_ = false;
        return;
    }
    // One message at a time: the payload of the frame, without its header.
    writing_ = true;
    const std::string& frame = *queue.front();
    stream_->ws.text(true);
    auto self = shared_from_this();
    stream_->ws.async_write(asio::buffer(frame.data() + kHeaderBytes, frame.size() - kHeaderBytes),
                            [this, self](const error_code& ec, std::size_t) {
                                // The frame being written stays queued until here: close() never
                                // frees a buffer that a write uses.
                                auto& queue = stream_->queue;
                                if (ec || !open_) {
                                    writing_ = false;
                                    queue.clear();
                                    close();
                                    return;
                                }
                                sent(queue.front()->size());
                                queue.pop_front();
                                writeNext();
                            });
}

// Counts the memory held, not the bytes waiting in it, so a kept but empty buffer still counts.
std::size_t WsConnection::bufferedBytes() const {
    return stream_->buffer.capacity();
}

void WsConnection::closeLater() {
    auto self = shared_from_this();
    // Posting lets the calling code finish before close() runs, and the captured pointer keeps the
    // connection alive until then.
    asio::post(stream_->ws.get_executor(), [this, self] { close(); });
}

// Shuts the socket down directly, without a WebSocket close handshake, and pending operations then
// complete with an error. Everything after the first line runs only when markClosed() returns
// true, so a handler may call close() on a connection that is closed already.
void WsConnection::close() {
    if (!markClosed()) return;
    error_code ec;
    auto& socket = beast::get_lowest_layer(stream_->ws).socket();
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    socket.close(ec);
    // During a write the queue is left to the write handler, because the front frame's bytes are
    // still in use.
    if (!writing_) stream_->queue.clear();
    reportClosed();
}

}  // namespace server::game
