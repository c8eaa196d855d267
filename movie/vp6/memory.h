#pragma once
// Every allocation of the VP6 core (decoder and encoder alike) goes through
// one process-wide allocator, named "VP6" in its reports, or the heap while
// none is set.
#include <cstddef>

namespace jx {
class Allocator;
}

namespace jx::vp6 {

void SetCoreAllocator(Allocator* allocator);
Allocator* CoreAllocator();

void* CoreAlloc(std::size_t size);
void CoreFree(void* block);
// The first `alignment`-aligned address past a word that remembers the raw
// block; free it with CoreFreeAligned.
void* CoreAllocAligned(std::size_t size, std::size_t alignment);
void CoreFreeAligned(void* block);

}  // namespace jx::vp6
