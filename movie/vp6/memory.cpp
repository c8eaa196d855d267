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
    constexpr std::size_t kSlot = sizeof(void*);
    if (alignment < kSlot)
        alignment = kSlot;
    if (size > SIZE_MAX - alignment - kSlot)
        return nullptr;
    auto* raw = static_cast<std::uint8_t*>(CoreAlloc(size + alignment + kSlot));
    if (!raw)
        return nullptr;
    std::uintptr_t p = (reinterpret_cast<std::uintptr_t>(raw) + kSlot + alignment - 1) / alignment * alignment;
    auto* block = reinterpret_cast<std::uint8_t*>(p);
    std::memcpy(block - kSlot, &raw, kSlot);
    return block;
}

void CoreFreeAligned(void* block)
{
    if (!block)
        return;
    void* raw;
    std::memcpy(&raw, static_cast<std::uint8_t*>(block) - sizeof(void*), sizeof(void*));
    CoreFree(raw);
}

}  // namespace jx::vp6
