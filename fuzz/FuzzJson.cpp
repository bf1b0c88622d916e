// parseJson on any bytes, then the compact writer: parsing must never crash,
// whatever parses must be written as JSON that parses again, and writing that
// again must give the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/codec/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::codec;
    const auto parsed = parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.ok()) return 0;
    const std::string written = writeCompact(*parsed);
    const auto again = parseJson(written);
    if (!again.ok()) std::abort();
    if (writeCompact(*again) != written) std::abort();
    return 0;
}
