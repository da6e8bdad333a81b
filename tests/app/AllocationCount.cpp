// The counting operator new of the test program (left out of sanitizer builds).
#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define DD_COUNT_ALLOCATIONS 0
#else
#define DD_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

namespace testsupport {
bool CountsAllocations() {
    return DD_COUNT_ALLOCATIONS != 0;
}
long long AllocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}
}  // namespace testsupport

#if DD_COUNT_ALLOCATIONS
// GCC takes the malloc and free behind the replaced operators for a mismatched pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif
