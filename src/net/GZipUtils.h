#pragma once
// The compression layer of the game-server text codec: gzip (RFC 1952, zlib's
// default level) wrapped in Base64 (standard alphabet, padded, no line
// breaks). Stateless; thread-safe.

#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace VNT {

class GZipUtils {
  public:
    // Base64 of the gzip-compressed bytes of `text`.
    static platform::Result<std::string> zip(std::string_view text);
    // Base64-decode, then gunzip. Fails on text that is not Base64 or not a
    // complete gzip stream, and on output beyond the codec's inflate limit.
    static platform::Result<std::string> UnZip(std::string_view text);
};

}  // namespace VNT
