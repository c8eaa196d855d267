// The heap in use, from the C library's allocator statistics.
#include "platform/testing/memory.h"

#include <malloc.h>

namespace platform::testing {

std::size_t HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    // Small blocks in use plus blocks mapped on their own.
    return m.uordblks + m.hblkhd;
}

}  // namespace platform::testing
