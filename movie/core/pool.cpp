// The job manager's block pool: growth by chunks, taking and giving back.
#include "movie/core/pool.h"

#include <new>

#include "movie/codec/allocator.h"

namespace jx::core {

// Only records the settings; memory comes with the first Take. The chunk size is rounded up to a
// power of two, at most 2^20, so that an index splits into chunk and place by shift and mask: 100
// blocks become 128, with shift 7 and mask 127.
void IndexPool::Init(Allocator* allocator, const char* name, std::uint32_t blockSize, std::uint32_t blocksPerChunk,
                     PrepareCallback prepare, EmptyCallback onEmpty, void* user)
{
    prepare_ = prepare;
    allocator_ = allocator;
    name_ = name;
    // Blocks keep the alignment of anything a job or an action holds.
    blockSize_ = (blockSize + 15) & ~15u;
    shift_ = 0;
    while ((1u << shift_) < blocksPerChunk && shift_ < 20)
        ++shift_;
    mask_ = (1u << shift_) - 1;
    onEmpty_ = onEmpty;
    user_ = user;
    growLock_.Create(nullptr, true);
}

bool IndexPool::Grow()
{
    // One thread grows at a time. True means only that blocks were available at some moment, so
    // the caller has to try its pop again.
    growLock_.Lock();
    // Another thread may have grown the pool while this one waited.
    if (!free_.Empty()) {
        growLock_.Unlock();
        return true;
    }
    // Runs under the lock and once until Destroy; the very first growth counts too, since the pool
    // starts empty.
    if (onEmpty_ && !emptyCalled_) {
        emptyCalled_ = true;
        onEmpty_(user_);
    }
    const std::uint32_t chunk = chunkCount_.load(std::memory_order_relaxed);
    const std::uint32_t count = mask_ + 1;
    if (chunk >= kMaxChunks) {
        growLock_.Unlock();
        return false;
    }
    const std::uint32_t bytes = sizeof(ChunkHeader) + count * sizeof(std::atomic<std::uint32_t>) + count * blockSize_;
    // The 16 extra bytes leave room to align the first block after the links.
    void* raw = allocator_->Alloc(bytes + 16, name_, 0, 16, 0);
    if (!raw) {
        growLock_.Unlock();
        return false;
    }
    auto* header = new (raw) ChunkHeader;
    header->links = reinterpret_cast<std::atomic<std::uint32_t>*>(header + 1);
    for (std::uint32_t i = 0; i < count; ++i)
        new (&header->links[i]) std::atomic<std::uint32_t>(kNoIndex);
    auto blocks = reinterpret_cast<std::uintptr_t>(header->links + count);
    header->blocks = reinterpret_cast<std::uint8_t*>((blocks + 15) & ~std::uintptr_t{15});
    if (prepare_)
        for (std::uint32_t i = 0; i < count; ++i)
            prepare_(header->blocks + i * blockSize_, chunk << shift_ | i);
    // The chunk must be in place before its indexes are pushed, because Link looks them up through
    // it.
    chunks_[chunk].store(header, std::memory_order_release);
    chunkCount_.store(chunk + 1, std::memory_order_release);
    auto links = [this](std::uint32_t i) -> std::atomic<std::uint32_t>& { return Link(i); };
    // Pushed from the end so that the lowest index comes out first.
    for (std::uint32_t i = count; i-- > 0;)
        free_.Push(chunk << shift_ | i, links);
    growLock_.Unlock();
    return true;
}

std::uint32_t IndexPool::Take()
{
    auto links = [this](std::uint32_t i) -> std::atomic<std::uint32_t>& { return Link(i); };
    for (;;) {
        const std::uint32_t index = free_.Pop(links);
        if (index != kNoIndex) {
            const std::uint32_t used = inUse_.fetch_add(1, std::memory_order_relaxed) + 1;
            std::uint32_t high = highWater_.load(std::memory_order_relaxed);
            // A failed exchange reloads `high`, so the loop ends once a value at least as large
            // stands.
            while (used > high && !highWater_.compare_exchange_weak(high, used, std::memory_order_relaxed)) {
            }
            return index;
        }
        if (!Grow())
            return kNoIndex;
    }
}

void IndexPool::Give(std::uint32_t index)
{
    // Counted down before the push; otherwise another thread could take the block first and push
    // the high-water mark too far up.
    inUse_.fetch_sub(1, std::memory_order_relaxed);
    free_.Push(index, [this](std::uint32_t i) -> std::atomic<std::uint32_t>& { return Link(i); });
}

// No other thread may use the pool now, and all indexes become invalid. The free list is reset
// because it still refers to the freed chunks.
void IndexPool::Destroy()
{
    const std::uint32_t n = chunkCount_.load();
    for (std::uint32_t c = 0; c < n; ++c) {
        ChunkHeader* header = chunks_[c].exchange(nullptr);
        if (header)
            allocator_->Free(header, 0);
    }
    chunkCount_.store(0);
    free_.Reset();
    inUse_.store(0);
    emptyCalled_ = false;
}

}  // namespace jx::core
