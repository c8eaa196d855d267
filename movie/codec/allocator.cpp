#include "movie/codec/allocator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace jx {

namespace {

// Guards and fill are recognisable in a memory dump: the guards spell
// BAADF00D, the fill DEADBEEF.
constexpr std::uint8_t kGuard[8] = {0x0B, 0x0A, 0x0A, 0x0D, 0x0F, 0x00, 0x00, 0x0D};
constexpr std::uint8_t kFill[8] = {0x0D, 0x0E, 0x0A, 0x0D, 0x0B, 0x0E, 0x0E, 0x0F};

void WriteGuard(std::uint8_t* p)
{
    std::memcpy(p, kGuard, 8);
    std::memcpy(p + 8, kGuard, 8);
}

void WriteFill(std::uint8_t* p, std::uint32_t size)
{
    std::uint32_t i = 0;
    for (; i + 8 <= size; i += 8)
        std::memcpy(p + i, kFill, 8);
    std::memcpy(p + i, kFill, size - i);
}

// True when the block still holds nothing but the fill pattern.
bool StillFilled(const std::uint8_t* p, std::uint32_t size)
{
    std::uint64_t fill8;
    std::memcpy(&fill8, kFill, 8);
    std::uint32_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t v;
        std::memcpy(&v, p + i, 8);
        if (v != fill8)
            return false;
    }
    if (i + 4 <= size) {
        if (std::memcmp(p + i, kFill, 4) != 0)
            return false;
        i += 4;
    }
    for (; i < size; ++i)
        if (p[i] != kFill[i & 7])
            return false;
    return true;
}

// Headers sit right below the front guard, so with an alignment offset
// they need not be aligned themselves: they are copied in and out.
using Header = TrackingAllocator::BlockHeader;
Header LoadHeader(const void* at)
{
    Header h;
    std::memcpy(&h, at, sizeof h);
    return h;
}
void StoreHeader(void* at, const Header& h) { std::memcpy(at, &h, sizeof h); }

}  // namespace

void* Allocator::AllocDebug(std::uint32_t size, const AllocDebugRecord* record, std::uint32_t flags,
                            std::uint32_t alignment, std::uint32_t alignmentOffset)
{
    return Alloc(size, record ? record->name : nullptr, flags, alignment, alignmentOffset);
}

void* Allocator::AllocDebug(std::uint32_t size, const AllocDebugRecord* record, std::uint32_t flags)
{
    return Alloc(size, record ? record->name : nullptr, flags);
}

void* PlaceAligned(void* raw, std::size_t alignment, std::size_t offset)
{
    if (alignment == 0)
        alignment = 1;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
    const std::size_t off = offset % alignment;
    const std::uintptr_t p = (start + off + alignment - 1) / alignment * alignment - off;
    auto* block = reinterpret_cast<std::uint8_t*>(p);
    std::memcpy(block - sizeof(void*), &raw, sizeof(void*));
    return block;
}

void* RawBlockOf(void* block)
{
    void* raw;
    std::memcpy(&raw, static_cast<std::uint8_t*>(block) - sizeof(void*), sizeof(void*));
    return raw;
}

void* AlignedOffsetMalloc(std::size_t size, std::size_t alignment, std::size_t offset)
{
    if (alignment == 0)
        alignment = 1;
    if (size > SIZE_MAX - alignment - sizeof(void*))
        return nullptr;
    void* raw = std::malloc(size + alignment + sizeof(void*));
    return raw ? PlaceAligned(raw, alignment, offset) : nullptr;
}

void AlignedOffsetFree(void* block)
{
    if (block)
        std::free(RawBlockOf(block));
}

// ---------------------------------------------------------------- TrackingAllocator

TrackingAllocator::TrackingAllocator(const char* displayName) : displayName_(displayName)
{
    mutex_.Create(nullptr, true);
}

TrackingAllocator::~TrackingAllocator()
{
    const char* n = displayName_;
    if (currentBytes_ != 0)
        std::printf("%s: Memory leak - %i bytes unfreed.\n", n, currentBytes_);
    if (outstandingCount_ != 0)
        std::printf("%s: Memory leak - %i more allocations than frees.\n", n, outstandingCount_);
    for (BlockHeader* at = first_; at;) {
        BlockHeader h = LoadHeader(at);
        std::printf("%s: Unfreed block - allocation #%i - \"%s\"\n", n, h.allocationNumber, h.name ? h.name : "");
        at = h.next;
    }
    std::printf("%s: High-water-mark    - %i bytes\n", n, highWaterMark_);
    std::printf("%s: Total allocations  - %i\n", n, allocationCount_);
    std::printf("%s: Unused allocations - %i\n\n", n, unusedCount_);
    std::fflush(stdout);
    // The report leaves the blocks still on the list alone: they may still
    // be referenced by whoever leaked them.
    mutex_.Destroy();
}

std::uint32_t TrackingAllocator::FrontSpace(std::uint32_t alignment)
{
    constexpr std::uint32_t kFront = kHeaderSize + kGuardSize;
    if (alignment > kFront)
        return alignment;
    return (kFront + alignment - 1) / alignment * alignment;
}

void* TrackingAllocator::Alloc(std::uint32_t size, const char* name, std::uint32_t flags, std::uint32_t alignment,
                               std::uint32_t alignmentOffset)
{
    (void)flags;
    if (alignment < 4)
        alignment = 4;
    const std::uint32_t front = FrontSpace(alignment);
    const std::uint64_t rawSize = static_cast<std::uint64_t>(front) + size + kGuardSize;
    mutex_.Lock();
    if (trace_)
        std::printf("Alloc: %-30s, %8i [%8i], %s\n", displayName_, static_cast<int>(size), static_cast<int>(rawSize),
                    name ? name : "");
    auto* raw = static_cast<std::uint8_t*>(AlignedOffsetMalloc(rawSize, alignment, alignmentOffset));
    if (!raw) {
        mutex_.Unlock();
        return nullptr;
    }
    std::uint8_t* user = raw + front;
    auto* at = reinterpret_cast<BlockHeader*>(user - kGuardSize - kHeaderSize);
    StoreHeader(at, BlockHeader{size, allocationCount_, name, nullptr, last_, raw});
    if (last_) {
        BlockHeader tail = LoadHeader(last_);
        tail.next = at;
        StoreHeader(last_, tail);
    } else {
        first_ = at;
    }
    last_ = at;
    currentBytes_ += static_cast<std::int32_t>(size);
    if (currentBytes_ > highWaterMark_)
        highWaterMark_ = currentBytes_;
    ++allocationCount_;
    ++outstandingCount_;
    WriteGuard(user - kGuardSize);
    WriteGuard(user + size);
    WriteFill(user, size);
    mutex_.Unlock();
    return user;
}

void* TrackingAllocator::Alloc(std::uint32_t size, const char* name, std::uint32_t flags)
{
    return Alloc(size, name, flags, 4, 0);
}

void TrackingAllocator::Free(void* block, std::uint32_t size)
{
    (void)size;
    if (!block)
        return;
    auto* user = static_cast<std::uint8_t*>(block);
    auto* at = reinterpret_cast<BlockHeader*>(user - kGuardSize - kHeaderSize);
    mutex_.Lock();
    BlockHeader header = LoadHeader(at);
    if (trace_)
        std::printf("Free: %-30s, %s\n", displayName_, header.name ? header.name : "");
    currentBytes_ -= static_cast<std::int32_t>(header.size);
    if (StillFilled(user, header.size))
        ++unusedCount_;
    if (header.previous) {
        BlockHeader p = LoadHeader(header.previous);
        p.next = header.next;
        StoreHeader(header.previous, p);
    } else {
        first_ = header.next;
    }
    if (header.next) {
        BlockHeader n = LoadHeader(header.next);
        n.previous = header.previous;
        StoreHeader(header.next, n);
    } else {
        last_ = header.previous;
    }
    AlignedOffsetFree(header.raw);
    --outstandingCount_;
    mutex_.Unlock();
}

// ---------------------------------------------------------------- DefaultAllocator

void* DefaultAllocator::Alloc(std::uint32_t size, const char*, std::uint32_t, std::uint32_t alignment, std::uint32_t)
{
    return AlignedOffsetMalloc(size, alignment ? alignment : 1, 0);
}

void* DefaultAllocator::Alloc(std::uint32_t size, const char* name, std::uint32_t flags)
{
    return Alloc(size, name, flags, 4, 0);
}

void DefaultAllocator::Free(void* block, std::uint32_t) { AlignedOffsetFree(block); }

Allocator& LibraryAllocator()
{
    static DefaultAllocator allocator;
    return allocator;
}

}  // namespace jx
