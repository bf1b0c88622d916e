#pragma once
// Replaces the program's global operator new and delete (single and array,
// throwing and not) with forms that count every allocation, for benchmarks
// that report allocations. Include it in exactly one source file of a
// benchmark program. Thread-safe.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {
// Allocations made so far by the whole program.
inline std::atomic<long> allocationCount{0};
}  // namespace bench

// The replacements pair malloc with free, which the compiler cannot see
// through once they are inlined into the library's new/delete pairs.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
