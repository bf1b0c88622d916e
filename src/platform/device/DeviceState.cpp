/*
 * Takes a snapshot of memory figures from sysconf and the allocator's mallinfo2; a figure that is
 * not filled in keeps its zero.
 */
#include "platform/device/DeviceState.h"

#include <malloc.h>
#include <unistd.h>

namespace platform::device {

MemoryFacts DeviceState::memoryFacts() {
    MemoryFacts facts;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) {
        facts.systemMemoryMB = static_cast<std::int64_t>(pages) * pageSize / (1024 * 1024);
    }
    const struct mallinfo2 heap = mallinfo2();
    // Blocks the allocator maps singly (hblkhd) lie outside the arena, so both totals add them.
    facts.allocatedBytes = static_cast<std::int64_t>(heap.uordblks + heap.hblkhd);
    facts.reservedBytes = static_cast<std::int64_t>(heap.arena + heap.hblkhd);
    facts.unusedReservedBytes = static_cast<std::int64_t>(heap.fordblks);
    return facts;
}

}  // namespace platform::device
