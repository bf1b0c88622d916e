#include "platform/codec/Base64.h"

#include <array>

#include <openssl/evp.h>

namespace platform::codec {

namespace {

constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    table.fill(kInvalid);
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        table[static_cast<std::uint8_t>(alphabet[i])] = static_cast<std::uint8_t>(i);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = makeDecodeTable();

Error invalid(std::string_view why) {
    return Error{"invalid Base64: " + std::string(why)};
}

}  // namespace

std::string base64Encode(ByteView data) {
    if (data.empty()) return {};
    // EVP_EncodeBlock writes the standard alphabet with padding and no line
    // breaks, followed by a NUL. It takes an int length, so long inputs go in
    // slices of whole 3-byte groups.
    constexpr std::size_t kSlice = 3u * 1024u * 1024u;
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    std::size_t written = 0;
    for (std::size_t at = 0; at < data.size(); at += kSlice) {
        const std::size_t n = std::min(kSlice, data.size() - at);
        written += static_cast<std::size_t>(
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                            data.data() + at, static_cast<int>(n)));
    }
    out.resize(written);
    return out;
}

Result<Bytes> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return invalid("length is not a multiple of 4");
    Bytes out;
    if (text.empty()) return out;
    out.reserve(text.size() / 4 * 3);
    const std::size_t lastQuad = text.size() - 4;
    for (std::size_t at = 0; at < text.size(); at += 4) {
        const auto c = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
        const std::uint8_t a = kDecode[c(0)];
        const std::uint8_t b = kDecode[c(1)];
        if (a == kInvalid || b == kInvalid) return invalid("character outside the alphabet");
        const bool last = at == lastQuad;
        if (last && text[at + 2] == '=') {
            if (text[at + 3] != '=') return invalid("misplaced padding");
            if ((b & 0x0F) != 0) return invalid("non-zero bits before the padding");
            out.push_back(static_cast<std::uint8_t>(a << 2 | b >> 4));
            break;
        }
        const std::uint8_t d2 = kDecode[c(2)];
        if (d2 == kInvalid) return invalid("character outside the alphabet");
        if (last && text[at + 3] == '=') {
            if ((d2 & 0x03) != 0) return invalid("non-zero bits before the padding");
            out.push_back(static_cast<std::uint8_t>(a << 2 | b >> 4));
            out.push_back(static_cast<std::uint8_t>((b & 0x0F) << 4 | d2 >> 2));
            break;
        }
        const std::uint8_t d3 = kDecode[c(3)];
        if (d3 == kInvalid) return invalid("character outside the alphabet");
        out.push_back(static_cast<std::uint8_t>(a << 2 | b >> 4));
        out.push_back(static_cast<std::uint8_t>((b & 0x0F) << 4 | d2 >> 2));
        out.push_back(static_cast<std::uint8_t>((d2 & 0x03) << 6 | d3));
    }
    return out;
}

}  // namespace platform::codec
