#include "movie/vp6/memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "movie/codec/allocator.h"

namespace jx::vp6 {

namespace {
Allocator* g_allocator = nullptr;
}

void SetCoreAllocator(Allocator* allocator) { g_allocator = allocator; }
Allocator* CoreAllocator() { return g_allocator; }

void* CoreAlloc(std::size_t size)
{
    if (g_allocator) {
        if (size > 0xFFFFFFFFu)
            return nullptr;
        return g_allocator->Alloc(static_cast<std::uint32_t>(size), "VP6", 1);
    }
    return std::malloc(size ? size : 1);
}

void CoreFree(void* block)
{
    if (!block)
        return;
    if (g_allocator)
        g_allocator->Free(block, 0);
    else
        std::free(block);
}

void* CoreAllocAligned(std::size_t size, std::size_t alignment)
{
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    if (size > SIZE_MAX - alignment - sizeof(void*))
        return nullptr;
    void* raw = CoreAlloc(size + alignment + sizeof(void*));
    return raw ? PlaceAligned(raw, alignment, 0) : nullptr;
}

void CoreFreeAligned(void* block)
{
    if (block)
        CoreFree(RawBlockOf(block));
}

}  // namespace jx::vp6
