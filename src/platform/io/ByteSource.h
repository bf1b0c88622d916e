#pragma once
// Something that hands over received bytes without waiting: a connected
// socket, or a buffer in a test or fuzzer. Readers that parse a stream take a
// `ByteSource` so that they can be driven without a network.
// The thread is the implementation's (TcpSocket: main thread).

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform::io {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Copies up to `into.size()` bytes that have already arrived and returns
    // how many; 0 when nothing is there right now. Never blocks.
    virtual std::size_t read(std::span<std::uint8_t> into) = 0;
};

}  // namespace platform::io
