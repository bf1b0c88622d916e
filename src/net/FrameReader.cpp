/*
 * Cuts a byte stream into length-prefixed messages. read() is a small state machine: isHead_ tells
 * whether header or body bytes come next, and headerHave_ and the size of body_ record how far
 * each has got, so a call can stop and resume anywhere.
 */
#include "net/FrameReader.h"

#include <algorithm>
#include <span>

namespace VNT {

namespace {
// Body bytes are requested at most this many at a time, so memory grows with
// what has arrived, not with what the header claims.
constexpr std::size_t kReadChunk = 64 * 1024;
}  // namespace

std::array<std::uint8_t, 4> IntToBytes(std::int32_t value) {
    // Unsigned shifts avoid sign trouble; 300 gives 0, 0, 1, 44.
    const auto v = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

std::int32_t BytesToInt(platform::codec::ByteView bytes, std::size_t offset) {
    // Subtracting after the first test avoids the overflow that offset + 4 could have.
    if (offset > bytes.size() || bytes.size() - offset < 4) return 0;
    const std::uint32_t v = (std::uint32_t{bytes[offset]} << 24) |
                            (std::uint32_t{bytes[offset + 1]} << 16) |
                            (std::uint32_t{bytes[offset + 2]} << 8) | bytes[offset + 3];
    return static_cast<std::int32_t>(v);
}

FrameReader::Outcome FrameReader::read(platform::io::ByteSource& source, std::string& payload) {
    if (isHead_) {
        headerHave_ += source.read(std::span(header_).subspan(headerHave_));
        if (headerHave_ < header_.size()) return Outcome::Waiting;
        headerHave_ = 0;
        len_ = BytesToInt(header_, 0);
        isHead_ = false;
        if (len_ < 0 || len_ > kMaxFrameLength) return Outcome::Broken;
        body_.clear();
    }
    // After a bad header isHead_ stays false, so later calls end here as Broken until reset().
    if (len_ < 0 || len_ > kMaxFrameLength) return Outcome::Broken;

    const auto want = static_cast<std::size_t>(len_);
    while (body_.size() < want) {
        const std::size_t have = body_.size();
        // A body of 150000 bytes is asked for as 65536, 65536 and 18928. A length of 0 skips the
        // loop and yields an empty message.
        const std::size_t step = std::min(want - have, kReadChunk);
        body_.resize(have + step);
        const std::size_t got =
            source.read(std::span(reinterpret_cast<std::uint8_t*>(body_.data()) + have, step));
        // Shrinks to what really arrived, because the size of body_ is the count of received
        // bytes.
        body_.resize(have + got);
        if (got < step) break;  // the source has nothing more right now
    }
    if (body_.size() < want) return Outcome::Waiting;
    payload = std::move(body_);
    body_ = std::string();
    isHead_ = true;
    len_ = 0;
    return Outcome::Message;
}

void FrameReader::reset() {
    isHead_ = true;
    len_ = 0;
    headerHave_ = 0;
    body_ = std::string();
}

}  // namespace VNT
