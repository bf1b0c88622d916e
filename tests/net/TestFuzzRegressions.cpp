#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "FrameStreamHarness.h"
#include "TcpPeer.h"

namespace VNT::test {
namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every input the fuzzer ever tripped over (and a few hand-made hostile
// ones) goes through the receive path again without harm.
TEST(FuzzRegressions, ReplayWithoutHarm) {
    const std::filesystem::path dir = std::filesystem::path(LUDO_FIXTURES) / "net/fuzz-regressions";
    ASSERT_TRUE(std::filesystem::is_directory(dir));
    FrameStreamHarness harness;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        harness.run(readFile(entry.path()));
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

// The harness really reaches the handlers in every set-up, so the fuzzer
// explores routing and not only the reader.
TEST(FuzzRegressions, HarnessRoutesInEverySetUp) {
    const std::string stream = TcpPeer::frame(R"({"_URI":"_login","param":{"SESSION_ID":"s"}})") +
                               TcpPeer::frame(R"({"_URI":"ANY","param":{"DATA":[1]}})");
    for (std::uint8_t layers = 0; layers < 4; ++layers) {
        for (std::uint8_t chunkBits : {0, 3, 7}) {
            const std::uint8_t flags = static_cast<std::uint8_t>(layers | 4 | (chunkBits << 3));
            std::vector<std::uint8_t> input = {flags};
            input.insert(input.end(), stream.begin(), stream.end());
            FrameStreamHarness harness;
            harness.run(input);
            EXPECT_EQ(harness.eventsSeen(), 2u) << int(flags);
        }
    }
}

}  // namespace
}  // namespace VNT::test
