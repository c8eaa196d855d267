#include "client/core/framework/zfilestream.h"
#include "client/core/framework/zstream.h"
#include "platform/base/files.h"
#include "platform/base/handles.h"

#include "client/core/framework/ztest_util.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::uint32_t> ChunkSizes(const ZMemoryStream& s)
{
    std::vector<std::uint32_t> sizes;
    for (const auto& c : s.GetChunks())
        sizes.push_back(c.size);
    return sizes;
}

// --- memory stream ---------------------------------------------------------

TEST(ZMemoryStream, ChunksGrowAtLeastDoubling)
{
    ZMemoryStream s;
    EXPECT_EQ(ChunkSizes(s), (std::vector<std::uint32_t>{32}));
    std::vector<unsigned char> data(300);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 7);
    EXPECT_EQ(s.Write(data.data(), 100), 100u);
    EXPECT_EQ(ChunkSizes(s), (std::vector<std::uint32_t>{32, 68}));
    EXPECT_EQ(s.Write(data.data() + 100, 200), 200u);
    EXPECT_EQ(ChunkSizes(s), (std::vector<std::uint32_t>{32, 68, 200}));
    EXPECT_EQ(s.GetLength(), 300u);
    s.Seek(0, ZISeekableStream::kFromStart);
    std::vector<unsigned char> back(300);
    EXPECT_EQ(s.Read(back.data(), 400), 300u);
    EXPECT_EQ(back, data);
    EXPECT_EQ(s.Read(back.data(), 1), 0u);
}

TEST(ZMemoryStream, SeekErrorsAndGrowth)
{
    ZMemoryStream s;
    EXPECT_EQ(CodeOf([&] { s.Seek(-1, ZISeekableStream::kFromStart); }), 131u);
    s.Seek(1000, ZISeekableStream::kFromStart);
    EXPECT_EQ(s.GetCapacity(), 1000u);
    EXPECT_EQ(s.GetLength(), 1000u);
    EXPECT_EQ(s.GetPosition(), 1000u);
    // Room reached by a seek reads as zeros.
    s.Seek(500, ZISeekableStream::kFromStart);
    unsigned char b[8];
    std::memset(b, 0xFF, sizeof b);
    EXPECT_EQ(s.Read(b, 8), 8u);
    for (unsigned char c : b)
        EXPECT_EQ(c, 0);
    EXPECT_EQ(CodeOf([&] { s.Seek(-2000, ZISeekableStream::kFromPosition); }), 131u);
    EXPECT_EQ(s.Seek(-10, ZISeekableStream::kFromEnd), 990u);
}

TEST(ZMemoryStream, ReadsAndWritesAcrossChunkBoundariesAtAnyPosition)
{
    ZMemoryStream s;
    std::vector<unsigned char> model;
    std::mt19937 rng(3);
    for (int i = 0; i < 400; ++i)
    {
        const std::uint32_t pos = model.empty() ? 0 : rng() % (model.size() + 1);
        s.Seek(static_cast<std::int32_t>(pos), ZISeekableStream::kFromStart);
        if (rng() % 2)
        {
            std::vector<unsigned char> chunk(rng() % 90);
            for (auto& c : chunk)
                c = static_cast<unsigned char>(rng());
            ASSERT_EQ(s.Write(chunk.data(), static_cast<std::uint32_t>(chunk.size())), chunk.size());
            if (model.size() < pos + chunk.size())
                model.resize(pos + chunk.size());
            if (!chunk.empty())
                std::memcpy(model.data() + pos, chunk.data(), chunk.size());
        }
        else
        {
            std::vector<unsigned char> got(rng() % 90);
            const std::uint32_t n = s.Read(got.data(), static_cast<std::uint32_t>(got.size()));
            const std::size_t expect = std::min(got.size(), model.size() - pos);
            ASSERT_EQ(n, expect);
            if (n)
            {
                ASSERT_EQ(std::memcmp(got.data(), model.data() + pos, n), 0);
            }
        }
        ASSERT_EQ(s.GetLength(), model.size());
    }
}

TEST(ZMemoryStream, SetLengthAndCopies)
{
    ZMemoryStream s;
    s.Write("abcdefghij", 10);
    s.SetLength(4);
    EXPECT_EQ(s.GetPosition(), 4u);
    EXPECT_EQ(s.GetLength(), 4u);
    s.SetLength(100);
    EXPECT_EQ(s.GetCapacity(), 100u);
    // Growing adds a chunk but leaves the position (and reads) where they were.
    char two[2] = {};
    EXPECT_EQ(s.Read(two, 2), 2u);
    EXPECT_EQ(two[0], 0);
    s.Seek(0, ZISeekableStream::kFromStart);
    s.SetLength(200);
    EXPECT_EQ(s.Read(two, 2), 2u);
    EXPECT_EQ(std::string(two, 2), "ab");
    s.SetLength(100);
    s.SetLength(6);
    s.Seek(0, ZISeekableStream::kFromStart);
    ZMemoryStream copy;
    EXPECT_EQ(s.CopyTo(&copy, 0), 6u); // stops at the length, not the room
    char out[8] = {};
    copy.Seek(0, ZISeekableStream::kFromStart);
    EXPECT_EQ(copy.Read(out, 8), 6u);
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_EQ(out[4], 0);
    // CopyFrom with n = 0 reads to the end of the source.
    std::vector<unsigned char> big(100000, 0x5A);
    ZArrayStream src(big.data(), static_cast<std::uint32_t>(big.size()));
    ZMemoryStream dst;
    EXPECT_EQ(dst.CopyFrom(&src, 0), 100000u);
    EXPECT_EQ(dst.GetLength(), 100000u);
    ZArrayStream src2(big.data(), static_cast<std::uint32_t>(big.size()));
    ZMemoryStream dst2;
    EXPECT_EQ(dst2.CopyFrom(&src2, 70000), 70000u);
    EXPECT_EQ(dst2.GetLength(), 70000u);
}

TEST(ZMemoryStream, LoadFromFillsOneBlockAndZeroesWhatTheSourceLeaves)
{
    ZMemoryStream s;
    std::vector<unsigned char> old(300, 0xEE);
    s.Write(old.data(), 300); // several chunks, all replaced
    unsigned char ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ZArrayStream src(ten, sizeof ten);
    EXPECT_EQ(s.LoadFrom(&src, 50), 10u); // the source ends early
    EXPECT_EQ(ChunkSizes(s), (std::vector<std::uint32_t>{50}));
    EXPECT_EQ(s.GetLength(), 10u);
    EXPECT_EQ(s.GetPosition(), 0u);
    ASSERT_NE(s.GetContiguousData(), nullptr);
    EXPECT_EQ(std::memcmp(s.GetContiguousData(), ten, 10), 0);
    // Room the read did not fill reads as zeros once reached.
    s.SetLength(60);
    std::vector<unsigned char> back(60, 0xFF);
    EXPECT_EQ(s.Read(back.data(), 60), 60u);
    EXPECT_EQ(std::vector<unsigned char>(back.begin() + 10, back.end()), std::vector<unsigned char>(50, 0));
    EXPECT_EQ(s.GetContiguousData(), nullptr); // now in two chunks
    ZArrayStream none(ten, sizeof ten);
    EXPECT_EQ(s.LoadFrom(&none, 0), 0u); // nothing asked, nothing read
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_EQ(ChunkSizes(s), (std::vector<std::uint32_t>{32}));
}

TEST(ZMemoryStream, ExactReadPastTheEndThrows38)
{
    ZMemoryStream s;
    s.Write("123456", 6);
    s.Seek(0, ZISeekableStream::kFromStart);
    char buf[10];
    EXPECT_EQ(CodeOf([&] { s.ReadExact(buf, 10); }), 38u);
    EXPECT_EQ(s.GetPosition(), 6u); // the six bytes were consumed
}

// --- array stream ------------------------------------------------------------

TEST(ZArrayStream, LimitsToItsSizeAndRefusesWhatItCannotDo)
{
    unsigned char data[100] = {};
    ZArrayStream a(data, 100);
    a.Seek(90, ZISeekableStream::kFromStart);
    std::vector<unsigned char> src(50, 7);
    ZArrayStream from(src.data(), 50);
    EXPECT_EQ(a.CopyFrom(&from, 0), 10u); // at most the remaining room
    EXPECT_EQ(data[99], 7);
    EXPECT_EQ(a.Write(src.data(), 5), 0u);
    EXPECT_EQ(CodeOf([&] { a.Seek(101, ZISeekableStream::kFromStart); }), 87u);
    EXPECT_EQ(CodeOf([&] { a.Seek(-1, ZISeekableStream::kFromStart); }), 131u);
    EXPECT_EQ(CodeOf([&] { a.SetLength(5); }), 1u);
    EXPECT_EQ(a.Seek(-10, ZISeekableStream::kFromEnd), 90u);

    ZArrayStream unbounded(data, 0);
    ZMemoryStream sink;
    EXPECT_EQ(CodeOf([&] { unbounded.Seek(0, ZISeekableStream::kFromEnd); }), 87u);
    EXPECT_EQ(CodeOf([&] { unbounded.CopyTo(&sink, 0); }), 87u);
    EXPECT_EQ(unbounded.CopyTo(&sink, 20), 20u);
}

TEST(ZBufferRead, ShortBufferThrows38AndKeepsThePosition)
{
    const unsigned char buf[6] = {1, 2, 3, 4, 5, 6};
    std::uint32_t pos = 2;
    unsigned char out[4];
    ZReadFromBuffer(out, 4, buf, 6, pos);
    EXPECT_EQ(pos, 6u);
    EXPECT_EQ(out[0], 3);
    pos = 3;
    EXPECT_EQ(CodeOf([&] { ZReadFromBuffer(out, 4, buf, 6, pos); }), 38u);
    EXPECT_EQ(pos, 3u);
    pos = 9; // a position beyond the data
    EXPECT_EQ(CodeOf([&] { ZReadFromBuffer(out, 1, buf, 6, pos); }), 38u);
}

// --- file stream ---------------------------------------------------------------

class ZFileStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() /
              ("ob2-zfile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::u16string PathOf(const std::string& name)
    {
        std::string p = (dir / name).string();
        return std::u16string(p.begin(), p.end());
    }
    void WriteFile(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    std::filesystem::path dir;
};

TEST_F(ZFileStreamTest, ExactReadOfTenFromASixByteFileThrowsAfterConsumingSix)
{
    WriteFile("six", "abcdef");
    ZFileStream f;
    f.OpenRead(PathOf("six").c_str());
    char buf[10];
    EXPECT_EQ(CodeOf([&] { f.ReadExact(buf, 10); }), 38u);
    EXPECT_EQ(f.GetPosition(), 6u);
    EXPECT_EQ(std::string(buf, 6), "abcdef");
}

TEST_F(ZFileStreamTest, MissingFileThrowsTheSystemError)
{
    ZFileStream f;
    EXPECT_EQ(CodeOf([&] { f.OpenRead(PathOf("nope").c_str()); }), 2u);
    EXPECT_FALSE(f.IsOpen());
}

TEST_F(ZFileStreamTest, SharingViolationIsRetriedFiveTimesThenThrown)
{
    WriteFile("locked", "x");
    ZFileStream holder;
    holder.Open(PathOf("locked").c_str(), OPEN_EXISTING, 0, GENERIC_READ);
    static std::vector<DWORD> waits;
    waits.clear();
    ZFileStream::SetRetryWait([](DWORD ms) { waits.push_back(ms); });
    ZFileStream f;
    EXPECT_EQ(CodeOf([&] { f.OpenRead(PathOf("locked").c_str()); }), 32u);
    ZFileStream::SetRetryWait(nullptr);
    EXPECT_EQ(waits, std::vector<DWORD>(5, 200));
    EXPECT_FALSE(f.IsOpen());
    // Free again: one attempt, no wait.
    holder.Close();
    waits.clear();
    ZFileStream::SetRetryWait([](DWORD ms) { waits.push_back(ms); });
    f.OpenRead(PathOf("locked").c_str());
    ZFileStream::SetRetryWait(nullptr);
    EXPECT_TRUE(waits.empty());
    EXPECT_TRUE(f.IsOpen());
}

TEST_F(ZFileStreamTest, WriteSeekAndLengthRoundTrip)
{
    ZFileStream f;
    f.Open(PathOf("rw").c_str(), CREATE_ALWAYS, 0, GENERIC_READ | GENERIC_WRITE);
    f.WriteExact("hello world", 11);
    EXPECT_EQ(f.GetLength(), 11u);
    f.Seek(6, ZISeekableStream::kFromStart);
    char buf[5];
    f.ReadExact(buf, 5);
    EXPECT_EQ(std::string(buf, 5), "world");
    EXPECT_EQ(CodeOf([&] { f.Seek(-1, ZISeekableStream::kFromStart); }), 131u);
    f.SetLength(5);
    EXPECT_EQ(f.GetLength(), 5u);
    EXPECT_EQ(f.GetPosition(), 11u); // set length puts the pointer back
    f.Flush(1);
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(std::filesystem::file_size(dir / "rw"), 5u);
}

TEST_F(ZFileStreamTest, MappedViewServesReadsAndCopies)
{
    std::string content(200000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 13);
    WriteFile("big", content);
    ZFileStream f;
    f.OpenRead(PathOf("big").c_str());
    const char* view = static_cast<const char*>(f.MapWholeFile());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::memcmp(view, content.data(), content.size()), 0);
    f.Seek(1000, ZISeekableStream::kFromStart);
    char buf[16];
    f.ReadExact(buf, 16);
    EXPECT_EQ(std::memcmp(buf, content.data() + 1000, 16), 0);
    ZMemoryStream copy;
    EXPECT_EQ(f.CopyTo(&copy, 0), content.size() - 1016);
    EXPECT_EQ(CodeOf([&] { f.SetLength(10); }), 1u);
    // A read-only view refuses writes instead of faulting.
    f.Seek(0, ZISeekableStream::kFromStart);
    EXPECT_EQ(CodeOf([&] { f.Write("x", 1); }), 5u);
}

TEST_F(ZFileStreamTest, WritesPastTheViewLandAtThePosition)
{
    WriteFile("grow", "0123456789");
    ZFileStream f;
    f.Open(PathOf("grow").c_str(), OPEN_EXISTING, 0, GENERIC_READ | GENERIC_WRITE);
    f.MapWholeFile();
    f.Seek(10, ZISeekableStream::kFromStart); // the end of the view
    f.WriteExact("AB", 2);                    // goes to the file, at offset 10
    f.Seek(2, ZISeekableStream::kFromStart);
    f.WriteExact("x", 1); // inside the view
    f.Close();
    std::ifstream in(dir / "grow", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "01x3456789AB");
}

TEST_F(ZFileStreamTest, CopiesBetweenFilesThroughTheBuffer)
{
    std::string content(150000, 'q');
    content[149999] = 'z';
    WriteFile("src", content);
    ZFileStream src, dst;
    src.OpenRead(PathOf("src").c_str());
    dst.Open(PathOf("dst").c_str(), CREATE_ALWAYS, 0, GENERIC_WRITE);
    EXPECT_EQ(dst.CopyFrom(&src, 0), content.size());
    dst.Close();
    EXPECT_EQ(std::filesystem::file_size(dir / "dst"), content.size());
}

TEST_F(ZFileStreamTest, PositionalReadsLeaveThePositionAndStopAtTheEnd)
{
    std::string content(70000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 + (i >> 8));
    WriteFile("pos", content);
    struct Case {
        std::uint64_t offset;
        std::uint32_t n;
        std::uint32_t want; // bytes the read gives
    };
    const Case cases[] = {
        {0, 10, 10},        {12345, 40000, 40000}, {69990, 10, 10}, {69990, 100, 10},
        {70000, 5, 0},      {1ull << 33, 5, 0},    {500, 0, 0},
    };
    for (bool mapped : {false, true}) {
        ZFileStream f;
        f.OpenRead(PathOf("pos").c_str());
        if (mapped)
            f.MapWholeFile();
        f.Seek(100, ZISeekableStream::kFromStart);
        for (const Case& c : cases) {
            std::string buf(c.n, '#');
            EXPECT_EQ(f.ReadAt(c.offset, buf.data(), c.n), c.want) << c.offset << " " << mapped;
            EXPECT_EQ(buf.substr(0, c.want), content.substr(c.want ? c.offset : 0, c.want)) << c.offset;
            EXPECT_EQ(buf.substr(c.want), std::string(c.n - c.want, '#')) << c.offset;
            EXPECT_EQ(CodeOf([&] { f.ReadExactAt(c.offset, buf.data(), c.n); }), c.want == c.n ? 0u : 38u) << c.offset;
        }
        // The stream reads on from where it was.
        EXPECT_EQ(f.GetPosition(), 100u);
        char next[4];
        f.ReadExact(next, 4);
        EXPECT_EQ(std::string(next, 4), content.substr(100, 4)) << mapped;
    }
    // A stream without read access fails as its reads do.
    ZFileStream w;
    w.Open(PathOf("pos").c_str(), OPEN_EXISTING, 0, GENERIC_WRITE);
    char c;
    EXPECT_EQ(CodeOf([&] { w.ReadAt(0, &c, 1); }), 5u);
}

TEST_F(ZFileStreamTest, PositionalReadsFromSeveralThreadsGetTheirOwnBytes)
{
    std::string content(1 << 20, '\0');
    std::mt19937 fill(3);
    for (char& ch : content)
        ch = static_cast<char>(fill());
    WriteFile("shared", content);
    ZFileStream f;
    f.OpenRead(PathOf("shared").c_str());
    std::vector<int> wrong(6, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 rng(static_cast<unsigned>(t));
            std::string buf;
            for (int i = 0; i < 300; ++i) {
                const std::uint32_t at = rng() % content.size();
                const std::uint32_t n = 1 + rng() % 20000;
                buf.assign(n, '\0');
                const std::uint32_t got = f.ReadAt(at, buf.data(), n);
                const std::size_t want = std::min<std::size_t>(n, content.size() - at);
                if (got != want || buf.compare(0, want, content, at, want) != 0)
                    ++wrong[static_cast<std::size_t>(t)];
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(6, 0));
}

TEST_F(ZFileStreamTest, ThirtyTwoBitQueriesRefuseFilesOf4GBAndMore)
{
    ZFileStream f;
    f.Open(PathOf("sparse").c_str(), CREATE_ALWAYS, 0, GENERIC_READ | GENERIC_WRITE);
    f.SetLength64(5ull << 30); // sparse on the disk
    EXPECT_EQ(f.GetLength64(), 5ull << 30);
    EXPECT_EQ(CodeOf([&] { f.GetLength(); }), 1u);
    f.Seek64(static_cast<std::int64_t>(4ull << 30) + 1, ZISeekableStream::kFromStart);
    EXPECT_EQ(CodeOf([&] { f.GetPosition(); }), 1u);
    ZMemoryStream sink;
    f.Seek64(0, ZISeekableStream::kFromStart);
    EXPECT_EQ(CodeOf([&] { f.CopyTo(&sink, 0); }), 87u);
}

} // namespace
