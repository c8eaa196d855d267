#pragma once
// The allocation interface of every codec object and buffer of the movie
// library. Each block carries a static display name that the tracking
// allocator keeps for its reports.
#include <cstddef>
#include <cstdint>

#include "movie/core/sync.h"

namespace jx {

// What the debug forms of Alloc take: the first field is the block's name.
struct AllocDebugRecord {
    const char* name;
    std::uint32_t line;
    std::uint32_t extra0;
    std::uint32_t extra1;
};

class Allocator {
public:
    virtual ~Allocator() = default;
    // A block of `size` bytes whose address plus `alignmentOffset` is a
    // multiple of `alignment`; `name` must outlive the block.
    virtual void* Alloc(std::uint32_t size, const char* name, std::uint32_t flags, std::uint32_t alignment,
                        std::uint32_t alignmentOffset) = 0;
    // Alignment 4, offset 0.
    virtual void* Alloc(std::uint32_t size, const char* name, std::uint32_t flags) = 0;
    // `size` is ignored (callers pass 0).
    virtual void Free(void* block, std::uint32_t size) = 0;
    virtual void* AllocDebug(std::uint32_t size, const AllocDebugRecord* record, std::uint32_t flags,
                             std::uint32_t alignment, std::uint32_t alignmentOffset);
    virtual void* AllocDebug(std::uint32_t size, const AllocDebugRecord* record, std::uint32_t flags);
};

// Keeps every live block on a list between guard patterns, counts bytes and
// calls, and prints a leak and high-water-mark report when destroyed.
class TrackingAllocator final : public Allocator {
public:
    explicit TrackingAllocator(const char* displayName);
    ~TrackingAllocator() override;
    TrackingAllocator(const TrackingAllocator&) = delete;
    TrackingAllocator& operator=(const TrackingAllocator&) = delete;

    void* Alloc(std::uint32_t size, const char* name, std::uint32_t flags, std::uint32_t alignment,
                std::uint32_t alignmentOffset) override;
    void* Alloc(std::uint32_t size, const char* name, std::uint32_t flags) override;
    void Free(void* block, std::uint32_t size) override;
    using Allocator::AllocDebug;

    // Prints one line per Alloc and Free when on; off unless switched on.
    void SetTrace(bool on) { trace_ = on; }

    const char* DisplayName() const { return displayName_; }
    std::int32_t AllocationCount() const { return allocationCount_; }
    std::int32_t OutstandingCount() const { return outstandingCount_; }
    std::int32_t UnusedCount() const { return unusedCount_; }
    std::int32_t HighWaterMark() const { return highWaterMark_; }
    std::int32_t CurrentBytes() const { return currentBytes_; }

    // Bytes between the raw block's start and the user block for an
    // alignment (already raised to at least 4): the room for the header and
    // the front guard, rounded up to the alignment.
    static std::uint32_t FrontSpace(std::uint32_t alignment);
    static constexpr std::uint32_t kGuardSize = 16;

    struct BlockHeader {
        std::uint32_t size;
        std::int32_t allocationNumber;
        const char* name;
        BlockHeader* next;
        BlockHeader* previous;
        void* raw;
    };
    static constexpr std::uint32_t kHeaderSize = sizeof(BlockHeader);

private:
    core::Mutex mutex_;
    std::int32_t allocationCount_ = 0;
    std::int32_t outstandingCount_ = 0;
    std::int32_t unusedCount_ = 0;
    std::int32_t highWaterMark_ = 0;
    std::int32_t currentBytes_ = 0;
    const char* displayName_;
    bool trace_ = false;
    BlockHeader* first_ = nullptr;
    BlockHeader* last_ = nullptr;
};

// Passes straight to the aligned heap; names, flags and offsets are ignored.
class DefaultAllocator final : public Allocator {
public:
    void* Alloc(std::uint32_t size, const char* name, std::uint32_t flags, std::uint32_t alignment,
                std::uint32_t alignmentOffset) override;
    void* Alloc(std::uint32_t size, const char* name, std::uint32_t flags) override;
    void Free(void* block, std::uint32_t size) override;
    using Allocator::AllocDebug;
};

// The library's default allocator: the one its services use when their
// creator gives none.
Allocator& LibraryAllocator();

// Places a block inside a raw block of at least size + alignment +
// sizeof(void*) bytes so that its address plus `offset` is a multiple of
// `alignment`, and keeps the raw block's address in the word before it.
void* PlaceAligned(void* raw, std::size_t alignment, std::size_t offset);
// The raw block of a block placed by PlaceAligned.
void* RawBlockOf(void* block);

// The heap's aligned allocation: the returned address plus `offset` is a
// multiple of `alignment`. Freed only with AlignedOffsetFree.
void* AlignedOffsetMalloc(std::size_t size, std::size_t alignment, std::size_t offset);
void AlignedOffsetFree(void* block);

}  // namespace jx
