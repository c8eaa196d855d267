#include "platform/base/memory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

// Only the whole pages inside the range are backed, and the memory stays
// as it was (zero for fresh memory) and writable.
TEST(Memory, PopulateForWriteBacksTheWholePagesInsideTheRange)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t pages = 16;
    auto* base = static_cast<unsigned char*>(
        mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(base, MAP_FAILED);
    std::vector<unsigned char> resident(pages);
    ASSERT_EQ(mincore(base, pages * page, resident.data()), 0);
    for (unsigned char r : resident)
        ASSERT_EQ(r & 1, 0); // nothing touched yet
    platform::PopulateForWrite(base + 100, (pages - 1) * page - 200);
    ASSERT_EQ(mincore(base, pages * page, resident.data()), 0);
    if (!(resident[1] & 1)) {
        // A kernel older than the populate request (5.14) ignores the hint.
        errno = 0;
        if (madvise(base + page, page, 23) != 0 && errno == EINVAL)
            GTEST_SKIP() << "no populate request on this kernel";
    }
    EXPECT_EQ(resident[0] & 1, 0) << "a page only partly inside the range";
    for (std::size_t i = 1; i + 2 < pages; ++i)
        EXPECT_EQ(resident[i] & 1, 1) << "page " << i;
    EXPECT_EQ(resident[pages - 2] & 1, 0) << "a page only partly inside the range";
    EXPECT_EQ(resident[pages - 1] & 1, 0);
    for (std::size_t i = 0; i < pages * page; i += 512)
        ASSERT_EQ(base[i], 0);
    base[5 * page] = 7;
    EXPECT_EQ(base[5 * page], 7);
    platform::PopulateForWrite(base, 0); // nothing to do
    platform::PopulateForWrite(base + 1, page); // no whole page inside
    munmap(base, pages * page);
}

// Whole large pages, aligned to one, zero and writable to the last byte.
TEST(Memory, LargeBlocksAreWholeAlignedLargePages)
{
    std::size_t mapped = 0;
    EXPECT_EQ(platform::MapLargeBlock(0, &mapped), nullptr);
    for (std::size_t n : {std::size_t(1), platform::kLargePage, 3 * platform::kLargePage + 5}) {
        auto* p = static_cast<unsigned char*>(platform::MapLargeBlock(n, &mapped));
        ASSERT_NE(p, nullptr) << n;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % platform::kLargePage, 0u) << n;
        EXPECT_EQ(mapped, (n + platform::kLargePage - 1) / platform::kLargePage * platform::kLargePage) << n;
        for (std::size_t i = 0; i < mapped; i += 4096)
            ASSERT_EQ(p[i], 0) << i;
        p[0] = 1;
        p[mapped - 1] = 2;
        EXPECT_EQ(p[mapped - 1], 2);
        platform::ReleaseLargeBlock(p, mapped);
    }
    EXPECT_EQ(platform::MapLargeBlock(SIZE_MAX - 5, &mapped), nullptr);
}
