#include "client/core/framework/zfilter.h"

#include "client/core/framework/ztest_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using W = ZXString<char16_t>;

std::vector<unsigned char> Bytes(ZMemoryStream& s)
{
    std::vector<unsigned char> out(s.GetLength());
    s.Seek(0, ZISeekableStream::kFromStart);
    s.Read(out.data(), static_cast<std::uint32_t>(out.size()));
    return out;
}

TEST(ZDataFilter, CompactIntegerEncodings)
{
    struct Case
    {
        std::int32_t v;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {0, {0}},
        {127, {127}},
        {-127, {129}},
        {128, {128, 128, 0, 0, 0}},
        {-128, {128, 128, 255, 255, 255}},
        {61680, {128, 240, 240, 0, 0}},
        {INT32_MIN, {128, 0, 0, 0, 128}},
    };
    for (const Case& c : cases)
    {
        ZMemoryStream mem;
        {
            ZDataFilter out(&mem);
            out.WriteCompactInt(c.v);
        }
        EXPECT_EQ(Bytes(mem), c.bytes) << c.v;
        mem.Seek(0, ZISeekableStream::kFromStart);
        ZDataFilter in(&mem);
        EXPECT_EQ(in.ReadCompactInt(), c.v);
    }
}

TEST(ZDataFilter, CompactMarkerAtTheEndThrows38)
{
    unsigned char data[] = {0x80};
    ZArrayStream a(data, 1);
    ZDataFilter in(&a);
    EXPECT_EQ(CodeOf([&] { in.ReadCompactInt(); }), 38u);
}

TEST(ZDataFilter, StringsAreCountedUtf16LittleEndian)
{
    ZMemoryStream mem;
    {
        ZDataFilter out(&mem);
        out.WriteString(W(u"ab"));
        out.WriteString(W());
        out.WriteString(W(u"\uAC00"));
    }
    EXPECT_EQ(Bytes(mem), (std::vector<unsigned char>{2, 0x61, 0, 0x62, 0, 0, 1, 0x00, 0xAC}));
    mem.Seek(0, ZISeekableStream::kFromStart);
    ZDataFilter in(&mem);
    EXPECT_TRUE(in.ReadString() == W(u"ab"));
    EXPECT_EQ(in.ReadString().GetData(), nullptr);
    EXPECT_TRUE(in.ReadString() == W(u"\uAC00"));
}

TEST(ZDataFilter, LongStringRoundTrips)
{
    std::u16string text(20000, u'x');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(0x20 + i % 0xD000);
    ZMemoryStream mem;
    {
        ZDataFilter out(&mem);
        out.WriteString(text.c_str());
        out.WriteU32(0xDEADBEEF);
    }
    mem.Seek(0, ZISeekableStream::kFromStart);
    ZDataFilter in(&mem);
    W back = in.ReadString();
    ASSERT_EQ(back.GetLength(), 20000);
    EXPECT_EQ(std::u16string(back.c_str(), 20000), text);
    EXPECT_EQ(in.ReadU32(), 0xDEADBEEFu);
}

// A stream that knows nothing of its length: the count cannot be checked
// up front, so the reads must make room only as data arrives.
struct Trickle : ZIStream
{
    std::vector<unsigned char> data;
    std::size_t pos = 0;
    std::uint32_t Read(void* buf, std::uint32_t n) override
    {
        std::uint32_t k = static_cast<std::uint32_t>(std::min<std::size_t>(n, data.size() - pos));
        std::memcpy(buf, data.data() + pos, k);
        pos += k;
        return k;
    }
};

TEST(ZDataFilter, DamagedCountFailsWithoutReservingIt)
{
    // 0x80 then 0x7FFFFFF0 characters announced, six bytes present.
    const std::vector<unsigned char> bad = {0x80, 0xF0, 0xFF, 0xFF, 0x3F, 'a', 0, 'b', 0, 'c', 0};
    {
        std::vector<unsigned char> copy = bad;
        ZArrayStream a(copy.data(), static_cast<std::uint32_t>(copy.size()));
        ZDataFilter in(&a);
        EXPECT_EQ(CodeOf([&] { in.ReadString(); }), 38u);
        EXPECT_EQ(a.GetPosition(), 5u); // refused before reading a character
    }
    {
        Trickle t;
        t.data = bad;
        ZDataFilter in(&t);
        EXPECT_EQ(CodeOf([&] { in.ReadString(); }), 38u);
    }
    const std::vector<unsigned char> negative = {0x80, 0xFF, 0xFF, 0xFF, 0xFF};
    Trickle t;
    t.data = negative;
    ZDataFilter in(&t);
    EXPECT_EQ(CodeOf([&] { in.ReadString(); }), 38u);
}

TEST(ZDataFilter, FixedWidthIntegersAreLittleEndian)
{
    ZMemoryStream mem;
    {
        ZDataFilter out(&mem);
        out.WriteU8(0x12);
        out.WriteU16(0x3456);
        out.WriteI32(-2);
    }
    EXPECT_EQ(Bytes(mem), (std::vector<unsigned char>{0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF}));
    mem.Seek(0, ZISeekableStream::kFromStart);
    ZDataFilter in(&mem);
    EXPECT_EQ(in.ReadU8(), 0x12);
    EXPECT_EQ(in.ReadU16(), 0x3456);
    EXPECT_EQ(in.ReadI32(), -2);
}

TEST(ZFilter, OneDirectionOnly)
{
    ZMemoryStream mem;
    mem.Write("abcd", 4);
    mem.Seek(0, ZISeekableStream::kFromStart);
    char b[2];
    {
        ZDataFilter f(&mem);
        f.WriteU8(1);
        EXPECT_EQ(CodeOf([&] { f.Read(b, 1); }), 5u);
        EXPECT_EQ(CodeOf([&] { f.ReadU8(); }), 5u);
    }
    {
        ZDataFilter f(&mem);
        f.Read(b, 1);
        EXPECT_EQ(CodeOf([&] { f.WriteU8(1); }), 5u);
        EXPECT_EQ(CodeOf([&] { f.Flush(1); }), 5u);
        ZMemoryStream other;
        EXPECT_EQ(CodeOf([&] { f.CopyFrom(&other, 1); }), 5u);
    }
}

// An inner stream that counts flushes and can be made to fail.
struct Probe : ZMemoryStream
{
    int flushes = 0;
    bool failWrites = false;
    std::uint32_t Write(const void* buf, std::uint32_t n) override
    {
        if (failWrites)
            throw ZException(112);
        return ZMemoryStream::Write(buf, n);
    }
    void Flush(int) override { ++flushes; }
};

TEST(ZFilter, FailureOfTheInnerStreamPoisonsTheFilter)
{
    Probe p;
    {
        ZDataFilter f(&p);
        f.WriteU8(1);
        p.failWrites = true;
        EXPECT_EQ(CodeOf([&] { f.WriteU8(2); }), 112u);
        p.failWrites = false;
        EXPECT_EQ(CodeOf([&] { f.WriteU8(3); }), 5u);
        EXPECT_EQ(CodeOf([&] { f.Flush(1); }), 5u);
        ZMemoryStream other;
        EXPECT_EQ(CodeOf([&] { f.CopyFrom(&other, 1); }), 5u);
        EXPECT_NE(f.GetState() & ZFilter::kFailed, 0u);
    }
    EXPECT_EQ(p.flushes, 0); // destruction does not flush a failed filter
    EXPECT_EQ(p.GetLength(), 1u);
}

TEST(ZFilter, DestroyedAfterWritesFlushesOnce)
{
    Probe p;
    {
        ZDataFilter f(&p);
        f.WriteU32(5);
        f.WriteU32(6);
    }
    EXPECT_EQ(p.flushes, 1);
    Probe q;
    {
        ZDataFilter f(&q);
        f.WriteU8(1);
        f.Flush(1);
        EXPECT_EQ(q.flushes, 1);
        f.Flush(0); // flag 0 does nothing
    }
    EXPECT_EQ(q.flushes, 1); // nothing left unflushed
}

struct Done : ZArchiveObject
{
    int calls = 0;
    bool loading = false;
    void OnArchiveEnd(ZArchive& a) override
    {
        ++calls;
        loading = a.IsLoading();
    }
};

TEST(ZArchive, SameRoutineWritesAndReads)
{
    struct Rec
    {
        std::uint32_t id = 0;
        W name;
        std::int32_t score = 0;
        void Serialize(ZArchive& ar)
        {
            ar.Transfer(id);
            ar.Transfer(name);
            ar.TransferCompact(score);
        }
    };
    ZMemoryStream mem;
    Done done;
    {
        ZArchive out(&mem, false);
        out.Attach(&done);
        Rec r{42, W(u"Lee"), -300};
        r.Serialize(out);
    }
    EXPECT_EQ(done.calls, 1);
    EXPECT_FALSE(done.loading);
    mem.Seek(0, ZISeekableStream::kFromStart);
    ZArchive in(&mem, true);
    EXPECT_EQ(CodeOf([&] { in.WriteU8(1); }), 5u); // loading from the start
    Rec back;
    back.Serialize(in);
    EXPECT_EQ(back.id, 42u);
    EXPECT_TRUE(back.name == W(u"Lee"));
    EXPECT_EQ(back.score, -300);
}

} // namespace
