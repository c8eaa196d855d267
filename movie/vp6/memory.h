#pragma once
// Every allocation of the VP6 core (decoder and encoder alike) goes through
// the allocator of the encoder or decoder instance it belongs to, named
// "VP6" in its reports, or the heap when the instance has none. Nothing is
// process-wide, so instances on different threads never see each other's
// allocator.
#include <cstddef>

namespace jx {
class Allocator;
}

namespace jx::vp6 {

void* CoreAlloc(Allocator* allocator, std::size_t size);
void CoreFree(Allocator* allocator, void* block);
// The first `alignment`-aligned address past a word that remembers the raw
// block; free it with CoreFreeAligned through the same allocator.
void* CoreAllocAligned(Allocator* allocator, std::size_t size, std::size_t alignment);
void CoreFreeAligned(Allocator* allocator, void* block);

}  // namespace jx::vp6
