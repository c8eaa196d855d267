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

// Makes `allocator` the core's allocator for the life of the scope and puts
// the one before back afterwards, so that an object whose blocks come from
// its own allocator does not leave it in place for everyone else (a
// decoder made during a recording would otherwise have the recorder free
// its blocks through the decoder's allocator).
class CoreAllocatorScope {
public:
    explicit CoreAllocatorScope(Allocator* allocator) : previous_(CoreAllocator()) { SetCoreAllocator(allocator); }
    ~CoreAllocatorScope() { SetCoreAllocator(previous_); }
    CoreAllocatorScope(const CoreAllocatorScope&) = delete;
    CoreAllocatorScope& operator=(const CoreAllocatorScope&) = delete;

private:
    Allocator* previous_;
};

void* CoreAlloc(std::size_t size);
void CoreFree(void* block);
// The first `alignment`-aligned address past a word that remembers the raw
// block; free it with CoreFreeAligned.
void* CoreAllocAligned(std::size_t size, std::size_t alignment);
void CoreFreeAligned(void* block);

}  // namespace jx::vp6
