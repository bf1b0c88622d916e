#include "platform/codec/Gzip.h"

#include <algorithm>
#include <climits>

#include <zlib.h>

namespace platform::codec {

namespace {

// windowBits 15 plus 16: a gzip wrapper (RFC 1952) rather than zlib's own.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kMemLevel = 8;
constexpr std::size_t kMaxChunk = UINT_MAX;

std::string zlibText(const z_stream& stream, int code) {
    if (stream.msg != nullptr) return stream.msg;
    return "zlib error " + std::to_string(code);
}

// A first guess of the inflated size: the size the (last) member's trailer
// states, unless it is beyond what deflate can reach from this input.
std::size_t expectedSize(ByteView data) {
    constexpr std::size_t kMaxRatio = 1032;  // deflate's limit
    if (data.size() < 18) return 0;
    const std::uint8_t* trailer = data.data() + data.size() - 4;
    const std::size_t stated = std::size_t{trailer[0]} | std::size_t{trailer[1]} << 8 |
                               std::size_t{trailer[2]} << 16 | std::size_t{trailer[3]} << 24;
    return data.size() > SIZE_MAX / kMaxRatio ? stated : std::min(stated, data.size() * kMaxRatio);
}

}  // namespace

Result<Bytes> gzipCompress(ByteView data, int level) {
    if (level < Z_DEFAULT_COMPRESSION || level > Z_BEST_COMPRESSION) {
        return Error{"gzip level must be -1 to 9"};
    }
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, kGzipWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return Error{"gzip set-up failed"};
    }
    // One pass into a buffer of deflateBound's size is enough for any input;
    // the loop only matters for inputs beyond zlib's 32-bit counters.
    Bytes out(deflateBound(&stream, static_cast<uLong>(std::min(data.size(), kMaxChunk))));
    std::size_t inAt = 0;
    std::size_t outAt = 0;
    int code = Z_OK;
    while (code != Z_STREAM_END) {
        const std::size_t inChunk = std::min(data.size() - inAt, kMaxChunk);
        if (out.size() - outAt < 64) out.resize(out.size() + std::max<std::size_t>(out.size(), 64));
        const std::size_t outChunk = std::min(out.size() - outAt, kMaxChunk);
        stream.next_in = const_cast<Bytef*>(data.data() + inAt);
        stream.avail_in = static_cast<uInt>(inChunk);
        stream.next_out = out.data() + outAt;
        stream.avail_out = static_cast<uInt>(outChunk);
        const bool lastInput = inAt + inChunk == data.size();
        code = deflate(&stream, lastInput ? Z_FINISH : Z_NO_FLUSH);
        inAt += inChunk - stream.avail_in;
        outAt += outChunk - stream.avail_out;
        if (code == Z_STREAM_ERROR) {
            deflateEnd(&stream);
            return Error{"gzip failed: " + zlibText(stream, code)};
        }
    }
    deflateEnd(&stream);
    out.resize(outAt);
    return out;
}

Result<Bytes> gzipDecompress(ByteView data, std::size_t maxOutput) {
    if (data.empty()) return Error{"not a gzip stream: no data"};
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) return Error{"gunzip set-up failed"};

    // Grow the buffer as output arrives, never beyond one byte more than
    // allowed: that byte tells an over-long stream from one that fits exactly.
    const std::size_t hardCap = maxOutput == SIZE_MAX ? maxOutput : maxOutput + 1;
    Bytes out(std::min(hardCap, std::max<std::size_t>(expectedSize(data), 256)));
    std::size_t inAt = 0;
    std::size_t outAt = 0;
    for (;;) {
        if (outAt == out.size()) {
            if (out.size() >= hardCap) break;
            out.resize(std::min(hardCap, out.size() * 2));
        }
        const std::size_t inChunk = std::min(data.size() - inAt, kMaxChunk);
        const std::size_t outChunk = std::min(out.size() - outAt, kMaxChunk);
        stream.next_in = const_cast<Bytef*>(data.data() + inAt);
        stream.avail_in = static_cast<uInt>(inChunk);
        stream.next_out = out.data() + outAt;
        stream.avail_out = static_cast<uInt>(outChunk);
        // Z_FINISH lets zlib skip its window when the output fits the buffer;
        // when it does not, zlib carries on as with Z_NO_FLUSH.
        const int code = inflate(&stream, Z_FINISH);
        inAt += inChunk - stream.avail_in;
        outAt += outChunk - stream.avail_out;
        if (code == Z_STREAM_END) {
            if (inAt == data.size()) {
                inflateEnd(&stream);
                if (outAt > maxOutput) break;
                out.resize(outAt);
                return out;
            }
            // Another member follows, as in a concatenation of gzip files.
            inflateReset(&stream);
            continue;
        }
        if (code == Z_BUF_ERROR && inAt == data.size() && stream.avail_out != 0) {
            inflateEnd(&stream);
            return Error{"gunzip failed: the stream is truncated"};
        }
        if (code != Z_OK && code != Z_BUF_ERROR) {
            Error error{"gunzip failed: " + zlibText(stream, code)};
            inflateEnd(&stream);
            return error;
        }
    }
    inflateEnd(&stream);
    return Error{"gunzip failed: more than " + std::to_string(maxOutput) + " bytes"};
}

}  // namespace platform::codec
