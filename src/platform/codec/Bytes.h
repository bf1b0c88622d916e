/*
 * Gives the codecs an owning buffer, a borrowed view, and conversions from and to text that keep
 * each byte unchanged.
 */
#pragma once
// Byte buffers shared by the codecs.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::codec {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Borrows the text's memory, so the text must outlive the view.
inline ByteView bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
inline std::string textOf(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace platform::codec
