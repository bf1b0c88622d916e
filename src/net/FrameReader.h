#pragma once
// The framing of the game server's TCP stream: each message is a 4-byte
// big-endian length followed by that many payload bytes.
//
// `FrameReader` turns the bytes of a `ByteSource` into whole payloads, at most
// one per call. It keeps its place across calls, so a header or a body that
// arrives in pieces is completed on later calls and the header is read only
// once. Body bytes are collected as they arrive, so a frame longer than what
// the socket buffers at once still completes. A header announcing a negative
// length or more than `kMaxFrameLength` bytes means the stream is broken;
// nothing is allocated from an untrusted length. Main thread only.

#include <array>
#include <cstdint>
#include <string>

#include "platform/codec/Bytes.h"
#include "platform/io/ByteSource.h"

namespace VNT {

inline constexpr std::int32_t kMaxFrameLength = 16 * 1024 * 1024;

// The 4 bytes of `value`, most significant first.
std::array<std::uint8_t, 4> IntToBytes(std::int32_t value);
// The 4 bytes at `offset`, most significant first; 0 when `bytes` is shorter.
std::int32_t BytesToInt(platform::codec::ByteView bytes, std::size_t offset);

class FrameReader {
  public:
    enum class Outcome {
        Waiting,  // no whole payload yet
        Message,  // one payload was handed over
        Broken,   // the header announced an impossible length
    };

    // Reads what it can from `source`, up to the end of the current frame.
    // On `Message`, `payload` holds the frame's bytes as text.
    Outcome read(platform::io::ByteSource& source, std::string& payload);
    // Forgets any partial frame: the next bytes are a header.
    void reset();

    bool isHead() const { return isHead_; }
    std::int32_t len() const { return len_; }

  private:
    bool isHead_ = true;
    std::int32_t len_ = 0;
    std::array<std::uint8_t, 4> header_{};
    std::size_t headerHave_ = 0;
    std::string body_;
};

}  // namespace VNT
