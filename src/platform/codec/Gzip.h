#pragma once
// gzip streams (RFC 1952) through zlib. Decompression stops with an error
// instead of producing more than `maxOutput` bytes, so a small hostile input
// cannot exhaust memory. Concatenated members read as one stream (as gunzip
// does); anything else after the end of the stream is an error. Thread-safe.

#include <cstddef>

#include "platform/codec/Bytes.h"
#include "platform/core/Result.h"

namespace platform::codec {

inline constexpr std::size_t kDefaultMaxInflated = 16u * 1024u * 1024u;

// `level` as zlib's: -1 default, 0 none … 9 best.
Result<Bytes> gzipCompress(ByteView data, int level = -1);
Result<Bytes> gzipDecompress(ByteView data, std::size_t maxOutput = kDefaultMaxInflated);

}  // namespace platform::codec
