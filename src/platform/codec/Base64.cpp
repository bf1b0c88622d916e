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
    if (text.empty()) return Bytes{};
    const std::size_t padding = text.back() != '=' ? 0 : text[text.size() - 2] != '=' ? 1 : 2;
    Bytes out(text.size() / 4 * 3 - padding);
    std::uint8_t* to = out.data();
    const auto at = [&](std::size_t i) { return kDecode[static_cast<std::uint8_t>(text[i])]; };

    // Whole quads; the last one is left for the padding rules below.
    const std::size_t whole = padding == 0 ? text.size() : text.size() - 4;
    for (std::size_t i = 0; i < whole; i += 4) {
        const std::uint8_t a = at(i), b = at(i + 1), c = at(i + 2), d = at(i + 3);
        // Letters decode to 6 bits; kInvalid has the top bits set.
        if (((a | b | c | d) & 0xC0) != 0) return invalid("character outside the alphabet");
        *to++ = static_cast<std::uint8_t>(a << 2 | b >> 4);
        *to++ = static_cast<std::uint8_t>((b & 0x0F) << 4 | c >> 2);
        *to++ = static_cast<std::uint8_t>((c & 0x03) << 6 | d);
    }
    if (padding == 0) return out;

    const std::size_t i = whole;
    const std::uint8_t a = at(i), b = at(i + 1);
    if (a == kInvalid || b == kInvalid) return invalid("character outside the alphabet");
    *to++ = static_cast<std::uint8_t>(a << 2 | b >> 4);
    if (padding == 2) {
        if ((b & 0x0F) != 0) return invalid("non-zero bits before the padding");
        return out;
    }
    const std::uint8_t c = at(i + 2);
    if (c == kInvalid) return invalid("character outside the alphabet");
    if ((c & 0x03) != 0) return invalid("non-zero bits before the padding");
    *to++ = static_cast<std::uint8_t>((b & 0x0F) << 4 | c >> 2);
    return out;
}

std::string base64UrlEncode(ByteView data) {
    std::string text = base64Encode(data);
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return text;
}

// The standard form of the same text, then its strict decoder: padding
// restored, so a length no encoder makes (one letter over a group) fails.
Result<Bytes> base64UrlDecode(std::string_view text) {
    std::string standard(text);
    for (char& c : standard) {
        if (c == '-') {
            c = '+';
        } else if (c == '_') {
            c = '/';
        } else if (c == '+' || c == '/' || c == '=') {
            return invalid("character outside the URL-safe alphabet");
        }
    }
    if (standard.size() % 4 == 1) return invalid("length is not that of unpadded Base64");
    standard.append((4 - standard.size() % 4) % 4, '=');
    return base64Decode(standard);
}

}  // namespace platform::codec
