/*
 * Checks how a byte stream is cut into messages, each a four-byte big-endian length followed by
 * that many bytes. A MemorySource stands for the socket: the tests append bytes to it and call
 * read on a FrameReader, which keeps a partial header or body between calls. A length below zero
 * or above kMaxFrameLength breaks the stream.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/FrameReader.h"
#include "platform/io/MemorySource.h"

namespace VNT {
namespace {

using Outcome = FrameReader::Outcome;
using platform::io::MemorySource;

std::string frame(const std::string& payload) {
    const auto head = IntToBytes(static_cast<std::int32_t>(payload.size()));
    return std::string(head.begin(), head.end()) + payload;
}

// Gives a header without its body, so that a test can announce a length which the bytes after it
// do not match.
std::string header(std::int32_t length) {
    const auto head = IntToBytes(length);
    return std::string(head.begin(), head.end());
}

TEST(Framing, IntToBytesIsBigEndian) {
    struct Case {
        std::int32_t value;
        std::array<std::uint8_t, 4> bytes;
    };
    const Case cases[] = {
        {300, {0x00, 0x00, 0x01, 0x2C}},
        {0, {0, 0, 0, 0}},
        {0x12345678, {0x12, 0x34, 0x56, 0x78}},
        {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
        {std::numeric_limits<std::int32_t>::min(), {0x80, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntToBytes(c.value), c.bytes) << c.value;
        EXPECT_EQ(BytesToInt(c.bytes, 0), c.value) << c.value;
    }
    const std::vector<std::uint8_t> buffer = {9, 0x00, 0x00, 0x01, 0x2C, 7};
    // Offset 1 covers 00 00 01 2C, which is 256 + 44 = 300. A result of 0 can mean a real zero or
    // too few bytes, so a caller has to know the size itself.
    EXPECT_EQ(BytesToInt(buffer, 1), 300);
    EXPECT_EQ(BytesToInt(buffer, 3), 0);  // fewer than 4 bytes left
    EXPECT_EQ(BytesToInt(buffer, 99), 0);
}

TEST(FrameReader, CompletesPartialHeaderAndBodyOnLaterCalls) {
    const std::string payload(300, 'p');
    const std::string bytes = frame(payload);
    MemorySource source;
    FrameReader reader;
    std::string out;

    source.append(bytes.substr(0, 2));
    EXPECT_EQ(reader.read(source, out), Outcome::Waiting);
    EXPECT_TRUE(reader.isHead());
    // These 100 bytes hold the two missing header bytes and 98 of the 300 body bytes, so the
    // reader leaves the header state but cannot finish.
    source.append(bytes.substr(2, 100));
    EXPECT_EQ(reader.read(source, out), Outcome::Waiting);
    EXPECT_FALSE(reader.isHead());
    EXPECT_EQ(reader.len(), 300);
    EXPECT_EQ(reader.read(source, out), Outcome::Waiting);  // nothing new arrived
    source.append(bytes.substr(102));
    ASSERT_EQ(reader.read(source, out), Outcome::Message);
    EXPECT_EQ(out, payload);
    EXPECT_TRUE(reader.isHead());
    EXPECT_EQ(reader.len(), 0);
}

TEST(FrameReader, HandsOverOneMessagePerCall) {
    MemorySource source;
    source.append(frame("first") + frame("") + frame("third"));
    FrameReader reader;
    std::string out;
    ASSERT_EQ(reader.read(source, out), Outcome::Message);
    EXPECT_EQ(out, "first");
    ASSERT_EQ(reader.read(source, out), Outcome::Message);
    // The variable still held "first" before this call, so the check also shows that out is
    // replaced and that a zero length counts as a full message.
    EXPECT_EQ(out, "");
    ASSERT_EQ(reader.read(source, out), Outcome::Message);
    EXPECT_EQ(out, "third");
    EXPECT_EQ(reader.read(source, out), Outcome::Waiting);
}

// A frame bigger than what the socket hands over at once still completes,
// collected across calls.
TEST(FrameReader, CollectsALargeBodyAcrossCalls) {
    std::string payload(300 * 1024, 'x');
    payload.back() = 'z';
    // With at most 8 KiB handed over at once, the 307200 body bytes need at least 38 reads, which
    // is why the bound of 30 below holds.
    MemorySource source(8 * 1024);
    source.append(frame(payload));
    FrameReader reader;
    std::string out;
    int calls = 1;
    while (reader.read(source, out) == Outcome::Waiting) ++calls;
    EXPECT_EQ(out, payload);
    EXPECT_GT(calls, 30);
}

TEST(FrameReader, ImpossibleLengthsBreakTheStream) {
    for (const std::int32_t length :
         {-1, std::numeric_limits<std::int32_t>::min(), kMaxFrameLength + 1,
          std::numeric_limits<std::int32_t>::max()}) {
        MemorySource source;
        source.append(header(length) + "body");
        FrameReader reader;
        std::string out;
        EXPECT_EQ(reader.read(source, out), Outcome::Broken) << length;
        EXPECT_EQ(reader.read(source, out), Outcome::Broken) << length;
    }
    MemorySource source;
    // The limit itself is still allowed: the reader accepts the header and waits for the rest.
    source.append(header(kMaxFrameLength) + "start");
    FrameReader reader;
    std::string out;
    EXPECT_EQ(reader.read(source, out), Outcome::Waiting);
}

TEST(FrameReader, ResetForgetsAPartialFrame) {
    MemorySource source;
    source.append(header(10) + "half");
    FrameReader reader;
    std::string out;
    EXPECT_EQ(reader.read(source, out), Outcome::Waiting);
    // The first read already took all eight bytes from the source. Without the reset the reader
    // would fill the six bytes it still wants with the next frame's header and "fr".
    reader.reset();
    source.append(frame("fresh"));
    ASSERT_EQ(reader.read(source, out), Outcome::Message);
    EXPECT_EQ(out, "fresh");
}

}  // namespace
}  // namespace VNT
