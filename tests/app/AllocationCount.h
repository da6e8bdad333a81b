// Counts the heap allocations made through operator new in the test program, for tests that check that
// a path allocates nothing. Sanitizer builds keep their own allocator and count nothing.
#pragma once

namespace testsupport {

// True when this build counts allocations.
bool CountsAllocations();
// Allocations made through operator new so far.
long long AllocationCount();

}  // namespace testsupport
