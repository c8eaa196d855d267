#include "movie/codec/allocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace jx {
namespace {

using Header = TrackingAllocator::BlockHeader;

std::string Report(TrackingAllocator* a)
{
    ::testing::internal::CaptureStdout();
    delete a;
    return ::testing::internal::GetCapturedStdout();
}

TEST(TrackingAllocator, HeaderLiesRightBelowTheFrontGuard)
{
    // The front holds a 40-byte header (the 64-bit form of the block header)
    // and the 16-byte guard, rounded up to the alignment.
    EXPECT_EQ(TrackingAllocator::kHeaderSize + TrackingAllocator::kGuardSize, 56u);
    EXPECT_EQ(TrackingAllocator::FrontSpace(4), 56u);
    EXPECT_EQ(TrackingAllocator::FrontSpace(16), 64u);
    EXPECT_EQ(TrackingAllocator::FrontSpace(64), 64u);
    EXPECT_EQ(TrackingAllocator::FrontSpace(128), 128u);

    auto* a = new TrackingAllocator("Test Allocator");
    for (std::uint32_t alignment : {1u, 4u, 16u, 64u, 128u}) {
        for (std::uint32_t offset : {0u, 3u, 8u}) {
            auto* p = static_cast<std::uint8_t*>(a->Alloc(10, "block", 1, alignment, offset));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ((reinterpret_cast<std::uintptr_t>(p) + offset) % std::max(alignment, 4u), 0u)
                << alignment << "/" << offset;
            Header h;
            std::memcpy(&h, p - 56, sizeof h);
            EXPECT_EQ(h.size, 10u);
            EXPECT_STREQ(h.name, "block");
            a->Free(p, 0);
        }
    }
    Report(a);
}

TEST(TrackingAllocator, FillsAndGuardsEveryBlock)
{
    auto* a = new TrackingAllocator("Test Allocator");
    auto* p = static_cast<std::uint8_t*>(a->Alloc(11, "eleven", 1));
    const std::uint8_t fill[] = {0x0D, 0x0E, 0x0A, 0x0D, 0x0B, 0x0E, 0x0E, 0x0F, 0x0D, 0x0E, 0x0A};
    const std::uint8_t guard[] = {0x0B, 0x0A, 0x0A, 0x0D, 0x0F, 0x00, 0x00, 0x0D,
                                  0x0B, 0x0A, 0x0A, 0x0D, 0x0F, 0x00, 0x00, 0x0D};
    EXPECT_EQ(std::memcmp(p, fill, 11), 0);
    EXPECT_EQ(std::memcmp(p - 16, guard, 16), 0);
    EXPECT_EQ(std::memcmp(p + 11, guard, 16), 0);
    a->Free(p, 0);
    Report(a);
}

TEST(TrackingAllocator, CountsBlocksFreedUntouched)
{
    auto* a = new TrackingAllocator("Test Allocator");
    void* empty = a->Alloc(0, "empty", 1);
    auto* used = static_cast<std::uint8_t*>(a->Alloc(13, "used", 1));
    void* untouched = a->Alloc(13, "untouched", 1);
    auto* lastByte = static_cast<std::uint8_t*>(a->Alloc(13, "last byte", 1));
    used[0] = 1;
    lastByte[12] = 0;
    EXPECT_EQ(a->HighWaterMark(), 39);
    a->Free(empty, 0);
    a->Free(used, 0);
    a->Free(untouched, 0);
    a->Free(lastByte, 0);
    EXPECT_EQ(a->UnusedCount(), 2);
    EXPECT_EQ(a->AllocationCount(), 4);
    EXPECT_EQ(a->OutstandingCount(), 0);
    EXPECT_EQ(a->CurrentBytes(), 0);
    Report(a);
}

TEST(TrackingAllocator, ReportsLeaksInAllocationOrder)
{
    auto* a = new TrackingAllocator("Movie Allocator");
    void* first = a->Alloc(100, "AVI Compression Buffer", 1);
    void* freed = a->Alloc(50, "Stopwatch", 1);
    static_cast<std::uint8_t*>(first)[0] = 0;
    void* second = a->Alloc(7, "AVI Index Buffer", 1, 32, 0);
    a->Free(freed, 0);
    const std::string report = Report(a);
    EXPECT_EQ(report,
              "Movie Allocator: Memory leak - 107 bytes unfreed.\n"
              "Movie Allocator: Memory leak - 2 more allocations than frees.\n"
              "Movie Allocator: Unfreed block - allocation #0 - \"AVI Compression Buffer\"\n"
              "Movie Allocator: Unfreed block - allocation #2 - \"AVI Index Buffer\"\n"
              "Movie Allocator: High-water-mark    - 157 bytes\n"
              "Movie Allocator: Total allocations  - 3\n"
              "Movie Allocator: Unused allocations - 1\n\n");
    // The report leaves leaked blocks alone; give them back to the heap here.
    for (void* leaked : {first, second}) {
        Header h;
        std::memcpy(&h, static_cast<std::uint8_t*>(leaked) - 56, sizeof h);
        AlignedOffsetFree(h.raw);
    }
}

TEST(TrackingAllocator, CleanAllocatorPrintsOnlyTheSummary)
{
    auto* a = new TrackingAllocator("Video Allocator");
    a->Free(a->Alloc(64, "x", 1), 0);
    EXPECT_EQ(Report(a),
              "Video Allocator: High-water-mark    - 64 bytes\n"
              "Video Allocator: Total allocations  - 1\n"
              "Video Allocator: Unused allocations - 1\n\n");
}

TEST(TrackingAllocator, TracesWhenSwitchedOn)
{
    auto* a = new TrackingAllocator("Traced");
    a->SetTrace(true);
    ::testing::internal::CaptureStdout();
    a->Free(a->Alloc(8, "eight", 1), 0);
    const std::string trace = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(trace, "Alloc: Traced                        ,        8 [      80], eight\n"
                     "Free: Traced                        , eight\n");
    Report(a);
}

TEST(TrackingAllocator, DebugFormsTakeTheRecordsName)
{
    auto* a = new TrackingAllocator("Debug");
    const AllocDebugRecord record{"from record", 12, 0, 0};
    auto* p = static_cast<std::uint8_t*>(a->AllocDebug(4, &record, 1, 64, 0));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
    Header h;
    std::memcpy(&h, p - 56, sizeof h);
    EXPECT_STREQ(h.name, "from record");
    a->Free(p, 0);
    Report(a);
}

TEST(DefaultAllocator, AlignsAndFrees)
{
    DefaultAllocator a;
    for (std::uint32_t alignment : {4u, 16u, 256u}) {
        void* p = a.Alloc(100, "x", 1, alignment, 0);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignment, 0u);
        std::memset(p, 0xAB, 100);
        a.Free(p, 0);
    }
}

}  // namespace
}  // namespace jx
