// Arbitrary bytes through the game-server client's receive path: the TCP
// frame reader (fed in pieces of varying size), decoding with gzip and AES
// switched on and off, envelope parsing and routing to the handler slots.
// Nothing here may crash, hang or leak.

#include <cstddef>
#include <cstdint>

#include "../tests/net/FrameStreamHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static VNT::test::FrameStreamHarness harness;
    harness.run({data, size});
    return 0;
}
