#pragma once
// The resident memory of a process and of every process below it (its
// children, theirs, …), read from Linux's /proc. Used for the web view's
// helper, whose engine runs further processes of its own. Any thread.

#include <cstdint>
#include <optional>

namespace platform::device {

struct ProcessTreeMemory {
    std::uint64_t residentBytes = 0;
    int processes = 0;
};

// Nothing when `pid` is not running.
std::optional<ProcessTreeMemory> processTreeMemory(int pid);

}  // namespace platform::device
