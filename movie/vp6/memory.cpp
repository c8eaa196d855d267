#include "movie/vp6/memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "movie/codec/allocator.h"

namespace jx::vp6 {

void* CoreAlloc(Allocator* allocator, std::size_t size)
{
    if (allocator) {
        if (size > 0xFFFFFFFFu)
            return nullptr;
        return allocator->Alloc(static_cast<std::uint32_t>(size), "VP6", 1);
    }
    return std::malloc(size ? size : 1);
}

void CoreFree(Allocator* allocator, void* block)
{
    if (!block)
        return;
    if (allocator)
        allocator->Free(block, 0);
    else
        std::free(block);
}

void* CoreAllocAligned(Allocator* allocator, std::size_t size, std::size_t alignment)
{
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    if (size > SIZE_MAX - alignment - sizeof(void*))
        return nullptr;
    void* raw = CoreAlloc(allocator, size + alignment + sizeof(void*));
    return raw ? PlaceAligned(raw, alignment, 0) : nullptr;
}

void CoreFreeAligned(Allocator* allocator, void* block)
{
    if (block)
        CoreFree(allocator, RawBlockOf(block));
}

}  // namespace jx::vp6
