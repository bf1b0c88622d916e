/*
 * Keeps one connection within its limits, from what its transport reports. A whole payload passes
 * through `deliver`, which ends the frame, takes a token and only then calls the host. Bytes to
 * send are counted by `queueMore` and taken off again by `sent`.
 */
#include "server/game/Connection.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "server/game/FrameCodec.h"

namespace server::game {

Connection::Connection(ConnectionId id, ConnectionHost& host, const ConnectionLimits& limits,
                       const platform::Clock& clock, std::string address)
    : host_(host),
      limits_(limits),
      clock_(clock),
      id_(id),
      address_(std::move(address)),
      lastFrame_(clock.now()),
      tokens_(limits.burst),
      lastRefill_(std::chrono::steady_clock::now()) {}

std::uint32_t Connection::frameLimit() const {
    const std::uint32_t limit = signedIn_ ? limits_.maxFrameBytes : limits_.guestFrameBytes;
    return std::min(limit, FrameCodec::kHardLimit);
}

void Connection::frameEnded() {
    frameStart_.reset();
    lastFrame_ = clock_.now();
}

bool Connection::deliver(std::string payload) {
    frameEnded();
    if (!withinRate()) {
        platform::Log::warning("game server: message flood, closing");
        close();
        return false;
    }
    host_.onPayload(id_, std::move(payload));
    // The host may have closed this connection while handling the payload, so the transport must
    // heed the result before it reads on.
    return open_;
}

const char* Connection::overdue(platform::Seconds now) const {
    const auto since = [now](platform::Seconds then) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now - then);
    };
    if (!open_) return nullptr;
    // Measured from the frame's first byte, so a client that trickles bytes gains no time.
    if (frameStart_ && since(*frameStart_) >= limits_.frameTimeout)
        return "a frame did not arrive whole in time";
    if (!signedIn_ && !frameStart_ && since(lastFrame_) >= limits_.guestIdleTimeout)
        return "silent before a sign-in";
    return nullptr;
}

// With the default limits an empty bucket regains 3 messages in 100 ms, and a long silence never
// saves up more than 60.
bool Connection::withinRate() {
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - lastRefill_).count();
    lastRefill_ = now;
    tokens_ = std::min(limits_.burst, tokens_ + seconds * limits_.messagesPerSecond);
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
}

bool Connection::queueMore(std::size_t bytes, const char* why) {
    queuedBytes_ += bytes;
    if (queuedBytes_ <= limits_.maxQueuedBytes) return true;
    platform::Log::warning(std::string("game server: ") + why + ", closing");
    // Closing reports to the lobby, which may be in the middle of the
    // broadcast that called us: close from the loop instead.
    open_ = false;
    // `closed_` stays false until then, so `markClosed` still returns true for the later close and
    // the host gets its report.
    closeLater();
    return false;
}

bool Connection::markClosed() {
    if (closed_) return false;
    closed_ = true;
    open_ = false;
    return true;
}

}  // namespace server::game
