/*
 * Converts between envelope text and the bytes on the wire. `encode` and `decode` apply the layers
 * that the settings turn on, in opposite orders, so both ends need the same settings and key. The
 * length header is separate: `frame` adds it to an encoded payload, and `readLength` reads it
 * before the payload is there.
 */
#include "server/game/FrameCodec.h"

#include <algorithm>

#include "platform/codec/Aes128Cbc.h"
#include "platform/codec/Base64.h"
#include "platform/codec/Gzip.h"

namespace server::game {

using namespace platform::codec;

// The key is read from `settings_`, not from the moved parameter, which works because `settings_`
// is declared before `key_`.
FrameCodec::FrameCodec(CodecSettings settings)
    : settings_(std::move(settings)), key_(keyBytes(settings_.key)) {}

std::array<std::uint8_t, 16> FrameCodec::keyBytes(std::string_view key) {
    std::array<std::uint8_t, 16> bytes{};
    // A key of 3 bytes leaves 13 zeros behind it; of a key of 20 bytes the last 4 are ignored.
    const auto n = std::min<std::size_t>(key.size(), bytes.size());
    std::copy_n(reinterpret_cast<const std::uint8_t*>(key.data()), n, bytes.begin());
    return bytes;
}

std::string FrameCodec::encode(std::string_view text) const {
    std::string out(text);
    if (settings_.gzip) {
        auto packed = gzipCompress(bytesOf(out));
        if (packed) out = base64Encode(*packed);
    }
    if (settings_.encrypt) {
        auto sealed = aes128CbcEncrypt(bytesOf(out), key_, key_);
        if (sealed) out = base64Encode(*sealed);
    }
    return out;
}

platform::Result<std::string> FrameCodec::decode(std::string_view payload,
                                                 std::size_t maxText) const {
    std::string text(payload);
    if (settings_.encrypt) {
        auto raw = base64Decode(text);
        if (!raw) return platform::Error{"not Base64: " + raw.error()};
        auto plain = aes128CbcDecrypt(*raw, key_, key_);
        if (!plain) return platform::Error{"cannot decrypt: " + plain.error()};
        text = textOf(*plain);
    }
    if (settings_.gzip) {
        auto raw = base64Decode(text);
        if (!raw) return platform::Error{"not Base64: " + raw.error()};
        // The limit belongs to the unpacking itself, as a small payload can grow to many times its
        // size.
        auto plain = gzipDecompress(*raw, maxText);
        if (!plain) return platform::Error{"Unzip Exception:" + plain.error()};
        text = textOf(*plain);
    }
    return text;
}

// A payload of 258 bytes gets the header 00 00 01 02.
std::string FrameCodec::frame(std::string_view payload) {
    const auto n = static_cast<std::uint32_t>(payload.size());
    std::string out;
    out.reserve(payload.size() + 4);
    out.push_back(static_cast<char>((n >> 24) & 0xff));
    out.push_back(static_cast<char>((n >> 16) & 0xff));
    out.push_back(static_cast<char>((n >> 8) & 0xff));
    out.push_back(static_cast<char>(n & 0xff));
    out.append(payload);
    return out;
}

// `h` must point to 4 readable bytes. The header ff ff ff ff gives -1, so a caller has to refuse
// negative lengths as well as large ones.
std::int64_t FrameCodec::readLength(const std::uint8_t* h) {
    const std::uint32_t u = (std::uint32_t{h[0]} << 24) | (std::uint32_t{h[1]} << 16) |
                            (std::uint32_t{h[2]} << 8) | std::uint32_t{h[3]};
    // The length is a signed 32-bit number on the wire.
    return static_cast<std::int32_t>(u);
}

}  // namespace server::game
