// The test program's global operator new, counting calls while asked to. In
// a file of its own so the compiler never pairs it with a visible free().
#include <cstdlib>
#include <new>

#include "movie/testing/heap_count.h"

namespace jx::testing {
std::atomic<bool> g_countHeap{false};
std::atomic<long> g_heapCalls{0};
}  // namespace jx::testing

void* operator new(std::size_t size)
{
    if (jx::testing::g_countHeap.load(std::memory_order_relaxed))
        jx::testing::g_heapCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The nothrow form must come from the same heap as the deletes above (the
// library's own default would pair it with another allocator's free).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (jx::testing::g_countHeap.load(std::memory_order_relaxed))
        jx::testing::g_heapCalls.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
