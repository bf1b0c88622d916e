#pragma once
// A `ByteSource` over bytes held in memory, for driving stream readers
// without a network (tests, the fuzzer, benchmarks). Each `read` hands over at
// most `maxPerRead` bytes, which imitates a socket that has received only part
// of what was sent. Not thread-safe.

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/io/ByteSource.h"

namespace platform::io {

class MemorySource final : public ByteSource {
  public:
    explicit MemorySource(std::size_t maxPerRead = std::numeric_limits<std::size_t>::max())
        : maxPerRead_(maxPerRead) {}

    void append(std::span<const std::uint8_t> bytes) {
        data_.insert(data_.end(), bytes.begin(), bytes.end());
    }
    void append(std::string_view text) {
        append({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }
    std::size_t remaining() const { return data_.size() - offset_; }

    std::size_t read(std::span<std::uint8_t> into) override {
        const std::size_t n = std::min({into.size(), remaining(), maxPerRead_});
        if (n > 0) std::memcpy(into.data(), data_.data() + offset_, n);
        offset_ += n;
        return n;
    }

  private:
    std::vector<std::uint8_t> data_;
    std::size_t offset_ = 0;
    std::size_t maxPerRead_;
};

}  // namespace platform::io
