/*
 * Checks the zutil helpers against values worked out by hand, mostly at the edges where a result
 * changes. The random tests set the shared generator themselves before drawing, so they depend
 * neither on the clock nor on the order of tests. FakePacket stands in for an incoming packet,
 * supplying the two read calls that SIdAndBlocks::Read needs.
 */
#include "client/core/framework/zexception.h"
#include "client/core/framework/zutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds the string from pointer and length, giving gtest a standard type to compare with a
// literal.
std::u16string U(const ZXString<char16_t>& s) { return std::u16string(s.c_str(), s.GetLength()); }

TEST(ZUtil, FormatNumberWithCommas)
{
    struct Case
    {
        int v;
        // 999 and 1000 lie on either side of the first comma, and 2147483647 is the largest int,
        // the longest output with three commas.
        const char16_t* out;
    } cases[] = {{1234567, u"1,234,567"}, {999, u"999"},   {1000, u"1,000"},         {-1234, u"-1234"},
                 {0, u"0"},               {100000, u"100,000"}, {2147483647, u"2,147,483,647"}};
    for (const Case& c : cases)
        EXPECT_EQ(U(FormatNumberWithCommas(c.v)), c.out) << c.v;
}

TEST(ZUtil, ParseDigits)
{
    EXPECT_EQ(ParseDigits(ZXString<char16_t>(u"a1b2c3")), 123);
    // Eleven digits are refused by the count alone, before any conversion.
    EXPECT_EQ(ParseDigits(ZXString<char16_t>(u"12345678901")), -1);
    EXPECT_EQ(ParseDigits(ZXString<char16_t>(u"abc")), 0);
    EXPECT_EQ(ParseDigits(ZXString<char16_t>(u"4,294,967,295")), -1); // ten digits, read unsigned
    EXPECT_EQ(ParseDigits(ZXString<char16_t>()), 0);
    std::int32_t a = 1, b = 2;
    SwapInt(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

TEST(ZUtil, MakeSystemTimeFillsEveryFieldWithDayOfWeekZero)
{
    const SYSTEMTIME t = MakeSystemTime(2024, 2, 29, 23, 59, 58, 999);
    EXPECT_EQ(t.wYear, 2024);
    EXPECT_EQ(t.wMonth, 2);
    EXPECT_EQ(t.wDay, 29);
    EXPECT_EQ(t.wHour, 23);
    EXPECT_EQ(t.wMinute, 59);
    EXPECT_EQ(t.wSecond, 58);
    EXPECT_EQ(t.wMilliseconds, 999);
    EXPECT_EQ(t.wDayOfWeek, 0);
}

TEST(ZUtil, RandomGeneratorStepsAsTaus88)
{
    // The smallest words that survive the masks of Step. The right-shifted terms are all 0 here,
    // so the words become 2 << 12, 8 << 4 and 16 << 17, and their XOR is 2105472.
    SetRandomState(2, 8, 16);
    EXPECT_EQ(RandomInRange(0xFFFFFFFFu, 0), 2105472); // below the range: the value itself
    std::uint32_t s1, s2, s3;
    GetRandomState(&s1, &s2, &s3);
    EXPECT_EQ(s1, 8192u);
    EXPECT_EQ(s2, 128u);
    EXPECT_EQ(s3, 2097152u);
    // Exercises a right-shifted term: 2^20 << 12 leaves the 32 bits, and 2^20 >> 19 puts 2 into
    // s1. The result is 2 ^ 65536 ^ 2097152 = 2162690.
    SetRandomState(1048576, 4096, 16);
    EXPECT_EQ(NextRandom(), 2162690u);
    GetRandomState(&s1, &s2, &s3);
    EXPECT_EQ(s1, 2u);
    EXPECT_EQ(s2, 65536u);
    EXPECT_EQ(s3, 2097152u);
}

TEST(ZUtil, RandomInRangeBoundsAndZeroRange)
{
    SeedRandom(12345);
    std::uint32_t before[3], after[3];
    GetRandomState(&before[0], &before[1], &before[2]);
    EXPECT_EQ(RandomInRange(0, 7), 7);
    GetRandomState(&after[0], &after[1], &after[2]);
    // Equal state words prove that a range of 0 takes no step.
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i)
    {
        // Any value mod 1 is 0, so this pins the result while still advancing the generator.
        EXPECT_EQ(RandomInRange(1, 0), 0);
        int v = RandomInRange(8, 0);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 8);
        seen.insert(v);
    }
    // With the fixed seed the draws repeat exactly from run to run, so finding all eight values is
    // not left to chance.
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(RandomInRange(0, -3), -3);
}

TEST(ZUtil, SeedingKeepsEveryWordAboveItsMinimum)
{
    for (std::uint32_t t : {0u, 1u, 0xFFFFFFFFu, 123456789u})
    {
        SeedRandom(t);
        std::uint32_t s1, s2, s3;
        GetRandomState(&s1, &s2, &s3);
        EXPECT_GE(s1, 1u << 20);
        EXPECT_GE(s2, 1u << 12);
        EXPECT_GE(s3, 16u);
        // Repeats the three seeding steps independently to check the whole first word, not just
        // its lowest allowed value.
        std::uint32_t u = t;
        for (int i = 0; i < 3; ++i)
            u = u * 214013u + 2531011u;
        EXPECT_EQ(s1, u | (1u << 20));
    }
}

TEST(ZUtil, ThaiMarks)
{
    EXPECT_FALSE(IsThaiMark(0x0E2E));
    EXPECT_FALSE(IsThaiMark(0x0E3B));
    EXPECT_TRUE(IsThaiMark(0x0E31));
    EXPECT_TRUE(IsThaiMark(0x0E4E));
    EXPECT_TRUE(IsThaiMark(0x0E2F));
    EXPECT_TRUE(IsThaiMark(0x0E40));
    EXPECT_FALSE(IsThaiMark(0x0E50));
}

TEST(ZUtil, GradeStep)
{
    // s = 7 and v = 12, which reaches the bound 10 but not 15.
    EXPECT_EQ(GradeStep(1, 1, 1), 3);
    EXPECT_EQ(GradeStep(10, 10, 10), 17);
    EXPECT_EQ(GradeStep(0, 0, 0), 1);
    EXPECT_EQ(GradeStep(2, 1, 0), 5); // s = 11, v = 20: the bound 20 is reached
    EXPECT_EQ(GradeStep(2, 0, 0), 4); // s = 10, v = 18
    EXPECT_EQ(GradeStep(1, 2, 0), GradeStep(2, 1, 0));
}

TEST(ZUtil, SectionTable)
{
    CSectionTable t;
    EXPECT_EQ(AddSection(t, {0, 10, 20}), 1);
    EXPECT_EQ(AddSection(t, {5, 0, 20}), 1);   // stored length 0
    EXPECT_EQ(AddSection(t, {0, 11, 21}), 1);  // offset already present
    EXPECT_EQ(AddSection(t, {-1, 1, 1}), 1);
    EXPECT_EQ(AddSection(t, {40, 4, 8}), 2);
    EXPECT_EQ(FindSection(t, 40).plainSize, 8);
    EXPECT_TRUE(FindSection(t, 7) == (SSectionEntry{-1, -1, -1}));
    CSectionTable c;
    // An entry that t lacks, so the equality below also shows that copying discards the old
    // contents.
    AddSection(c, {99, 1, 1});
    CopySections(c, t);
    EXPECT_TRUE(SectionsEqual(c, t));
    AddSection(c, {50, 1, 1});
    EXPECT_FALSE(SectionsEqual(c, t));
    // total 100, 3 entries: offsets of at least 100 - 40 = 60 are kept.
    CSectionTable sel;
    AddSection(sel, {59, 1, 1});
    AddSection(sel, {60, 1, 1});
    AddSection(sel, {80, 1, 1});
    CSectionTable picked = SelectSections(sel, 100);
    ASSERT_EQ(picked.GetCount(), 2);
    EXPECT_EQ(picked[0].offset, 60);
    unsigned char out[64];
    EXPECT_EQ(WriteSections(t, out, sizeof out), 28u);
    // The count 2, then offsets 0 and 40 raised by 10 + 12 * 2 = 34, each followed by its two
    // unchanged lengths.
    const unsigned char want[28] = {2, 0, 0, 0, 34, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0,
                                    74, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0};
    EXPECT_EQ(std::memcmp(out, want, 28), 0);
    // One byte short of the 28 needed.
    EXPECT_EQ(WriteSections(t, out, 27), 0u);
}

struct FakePacket
{
    std::vector<unsigned char> data;
    std::size_t pos = 0;
    std::uint32_t ReadU32()
    {
        // pos never passes data.size(), so the unsigned subtraction cannot wrap.
        if (data.size() - pos < 4)
            throw ZException(38);
        std::uint32_t v = data[pos] | data[pos + 1] << 8 | data[pos + 2] << 16 | std::uint32_t(data[pos + 3]) << 24;
        pos += 4;
        return v;
    }
    void ReadBytes(void* dst, std::size_t n)
    {
        if (data.size() - pos < n)
            throw ZException(38);
        std::memcpy(dst, data.data() + pos, n);
        pos += n;
    }
};

TEST(ZUtil, IdAndBlocksRecord)
{
    FakePacket p;
    p.data = {7, 0, 0, 0};
    // 96 bytes fill the three blocks of 32 in order, so the last value, 95, lands in
    // blocks[2][31].
    for (int i = 0; i < 96; ++i)
        p.data.push_back(static_cast<unsigned char>(i));
    SIdAndBlocks r;
    r.Read(p);
    EXPECT_EQ(r.id, 7u);
    EXPECT_EQ(r.blocks[2][31], 95);
    r.Reset();
    EXPECT_EQ(r.id, 0u);
    EXPECT_EQ(r.blocks[2][31], 0);
    FakePacket shortPacket;
    // The id can be read, but two bytes remain where the first block needs 32.
    shortPacket.data = {1, 0, 0, 0, 1, 2};
    EXPECT_THROW(r.Read(shortPacket), ZException);
}

} // namespace
