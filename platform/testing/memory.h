#pragma once
// The test process's heap: the bytes the allocator has handed out and not
// taken back, for tests that check that memory stays flat.
#include <cstddef>

namespace platform::testing {

std::size_t HeapInUse();

}  // namespace platform::testing
