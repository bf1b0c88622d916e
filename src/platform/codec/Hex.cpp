/*
 * Converts bytes to and from hexadecimal, and text to and from percent-encoding. Both decoders
 * read their digits through one helper and turn its negative result into an error. The query
 * reader cuts the raw text into pairs first and decodes each half afterwards.
 */
#include "platform/codec/Hex.h"

#include <cctype>

namespace platform::codec {

namespace {

// Gives 0 to 15, or -1 for any other character; callers must test the sign before they shift.
int nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string bytesToHex(ByteView data) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (std::uint8_t b : data) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

Result<Bytes> hexToBytes(std::string_view text) {
    if (text.size() % 2 != 0) return Error{"invalid hex: odd number of digits"};
    Bytes out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = nibble(text[i]);
        const int low = nibble(text[i + 1]);
        if (high < 0 || low < 0) return Error{"invalid hex: not a hexadecimal digit"};
        // The first digit is the high half: "7f" gives 7 << 4 | 15, which is 127.
        out.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return out;
}

std::string percentEncoded(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // As a plain char, a byte from 0x80 up may be negative, which isalnum does not accept and
        // which would index outside the digit table. Byte 0xE9 becomes "%E9".
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    return out;
}

Result<std::string> percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] != '%') {
            out += text[i];
        } else {
            // Two characters must follow the percent sign: in "%4" the test is 0 + 2 < 2 and
            // fails, in "%41" it is 2 < 3 and holds.
            const bool whole = i + 2 < text.size();
            const int high = whole ? nibble(text[i + 1]) : -1;
            const int low = whole ? nibble(text[i + 2]) : -1;
            if (high < 0 || low < 0) return Error{"invalid percent escape"};
            out += static_cast<char>(high << 4 | low);
            i += 2;
        }
    }
    return out;
}

Result<std::vector<std::pair<std::string, std::string>>> queryPairsOf(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('&', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(at, end - at);
        // After the last piece this lands one past the end of the text, which ends the loop.
        at = end + 1;
        if (piece.empty()) continue;
        const std::size_t eq = piece.find('=');
        // Only the first equals sign splits, so "a=b=c" is "a" and "b=c". Decoding after the split
        // keeps an escaped "%26" or "%3D" as part of the key or value. Without an equals sign, the
        // length npos makes the key the whole piece.
        auto key = percentDecoded(piece.substr(0, eq));
        auto value = percentDecoded(eq == std::string_view::npos ? "" : piece.substr(eq + 1));
        if (!key || !value) return Error{key ? value.error() : key.error()};
        pairs.emplace_back(std::move(*key), std::move(*value));
    }
    return pairs;
}

}  // namespace platform::codec
