#pragma once
// Lock-free building blocks of the job manager: a tagged stack of 32-bit
// indices and a pool of fixed-size blocks addressed by such indices.
//
// A stack's word holds {top index, counter} in one 64-bit TaggedWord: every
// change bumps the counter, so a pop that read a top which was popped and
// pushed back meanwhile fails its compare-exchange instead of linking a
// stale successor. Indices rather than pointers keep both halves in 64 bits.
#include <atomic>
#include <cstdint>

#include "movie/core/sync.h"
#include "platform/base/interlocked.h"

namespace jx {
class Allocator;
}

namespace jx::core {

constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;

constexpr std::uint64_t PackTagged(std::uint32_t index, std::uint32_t tag)
{
    return static_cast<std::uint64_t>(tag) << 32 | index;
}
inline std::uint32_t TaggedIndex(std::uint64_t word) { return static_cast<std::uint32_t>(word); }
inline std::uint32_t TaggedTag(std::uint64_t word) { return static_cast<std::uint32_t>(word >> 32); }

// The links live outside the stack so that one set of nodes can move between
// several stacks (a pool's free list and a queue).
class TaggedStack {
public:
    TaggedStack() { word_.Store(PackTagged(kNoIndex, 0)); }
    // `links[i]` is the successor of node i while it is on a stack.
    template <class Links>
    void Push(std::uint32_t index, Links&& links)
    {
        std::uint64_t seen = word_.Load();
        for (;;) {
            links(index).store(TaggedIndex(seen), std::memory_order_relaxed);
            const std::uint64_t found = word_.CompareExchange(PackTagged(index, TaggedTag(seen) + 1), seen);
            if (found == seen)
                return;
            seen = found;
            YieldProcessor();
        }
    }
    // kNoIndex when empty.
    template <class Links>
    std::uint32_t Pop(Links&& links)
    {
        std::uint64_t seen = word_.Load();
        for (;;) {
            const std::uint32_t top = TaggedIndex(seen);
            if (top == kNoIndex)
                return kNoIndex;
            const std::uint32_t next = links(top).load(std::memory_order_relaxed);
            const std::uint64_t found = word_.CompareExchange(PackTagged(next, TaggedTag(seen) + 1), seen);
            if (found == seen)
                return top;
            seen = found;
            YieldProcessor();
        }
    }
    bool Empty() const { return TaggedIndex(word_.Load()) == kNoIndex; }
    void Reset() { word_.Store(PackTagged(kNoIndex, 0)); }

private:
    TaggedWord word_;
};

// Fixed-size blocks on a tagged free list. The pool grows by one chunk (from
// its allocator, under its name) when empty, calling its "empty" callback
// once first; chunks stay until the pool is destroyed, so an index stays
// valid memory for the pool's whole life.
class IndexPool {
public:
    using EmptyCallback = void (*)(void* user);
    // Constructs the object of a block when its chunk is carved.
    using PrepareCallback = void (*)(void* block, std::uint32_t index);
    static constexpr std::uint32_t kMaxChunks = 4096;

    IndexPool() = default;
    ~IndexPool() { Destroy(); }
    IndexPool(const IndexPool&) = delete;
    IndexPool& operator=(const IndexPool&) = delete;

    // `blocksPerChunk` is rounded up to a power of two.
    void Init(Allocator* allocator, const char* name, std::uint32_t blockSize, std::uint32_t blocksPerChunk,
              PrepareCallback prepare = nullptr, EmptyCallback onEmpty = nullptr, void* user = nullptr);
    // A block's index, or kNoIndex when the allocator refuses.
    std::uint32_t Take();
    void Give(std::uint32_t index);
    void* At(std::uint32_t index) const
    {
        return chunks_[index >> shift_].load(std::memory_order_acquire)->blocks + (index & mask_) * blockSize_;
    }
    std::atomic<std::uint32_t>& Link(std::uint32_t index) const
    {
        return chunks_[index >> shift_].load(std::memory_order_acquire)->links[index & mask_];
    }
    // Blocks the pool holds in all (taken or free).
    std::uint32_t Capacity() const { return chunkCount_.load(std::memory_order_acquire) << shift_; }
    std::uint32_t InUse() const { return inUse_.load(std::memory_order_relaxed); }
    std::uint32_t HighWater() const { return highWater_.load(std::memory_order_relaxed); }
    std::uint32_t Chunks() const { return chunkCount_.load(std::memory_order_relaxed); }
    // Returns every chunk to the allocator; the pool must be idle.
    void Destroy();

private:
    struct ChunkHeader {
        std::atomic<std::uint32_t>* links;
        std::uint8_t* blocks;
    };
    bool Grow();

    Allocator* allocator_ = nullptr;
    const char* name_ = "";
    std::uint32_t blockSize_ = 0;
    std::uint32_t shift_ = 0;
    std::uint32_t mask_ = 0;
    PrepareCallback prepare_ = nullptr;
    EmptyCallback onEmpty_ = nullptr;
    void* user_ = nullptr;
    bool emptyCalled_ = false;
    TaggedStack free_;
    std::atomic<ChunkHeader*> chunks_[kMaxChunks] = {};
    std::atomic<std::uint32_t> chunkCount_{0};
    std::atomic<std::uint32_t> inUse_{0};
    std::atomic<std::uint32_t> highWater_{0};
    Mutex growLock_;
};

}  // namespace jx::core
