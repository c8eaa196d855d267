#include "client/core/app/textfile.h"
#include "client/core/app/testsupport_test.h"
#include "client/core/framework/zfilestream.h"

#include "platform/testing/child.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Utf16Bytes(ZXStringW const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i) {
        out += static_cast<char>(s[i] & 0xFF);
        out += static_cast<char>(s[i] >> 8);
    }
    return out;
}

std::string FileBytes(fs::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A stream that reports a length it does not hold.
class CLyingStream : public ZISeekableStream {
public:
    CLyingStream(std::uint32_t length, std::string bytes) : m_length(length), m_bytes(std::move(bytes)) {}
    std::uint32_t Read(void* buf, std::uint32_t n) override
    {
        const std::uint32_t left = static_cast<std::uint32_t>(m_bytes.size()) - m_at;
        n = std::min(n, left);
        std::memcpy(buf, m_bytes.data() + m_at, n);
        m_at += n;
        return n;
    }
    std::uint32_t GetPosition() override { return m_at; }
    std::uint32_t Seek(std::int32_t, int) override { return m_at; }
    std::uint32_t GetLength() override { return m_length; }
    void SetLength(std::uint32_t) override {}
    std::uint32_t m_at = 0;

private:
    std::uint32_t m_length;
    std::string m_bytes;
};

std::uint32_t CodeOf(std::function<void()> const& f)
{
    try {
        f();
    } catch (ZException const& e) {
        return e.GetCode();
    }
    return 0;
}

} // namespace

// Python's codecs decide what each generated file reads as: the UTF-16LE
// mark (an odd last byte dropped), the UTF-8 mark, else the Korean code
// page, with a bad UTF-8 sequence replaced.
TEST(TextFile, ReadsLikePythonsCodecs)
{
    TestProgramFolder folder("textfile");
    ASSERT_TRUE(platform::SetAnsiCodePage(949));
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"utf16 mark only", "\xFF\xFE"},
        {"utf16 A", std::string("\xFF\xFE" "A\0", 4)},
        {"utf16 odd length", std::string("\xFF\xFE" "A\0\xAC\xD5\x01", 7)},
        {"utf16 hangul", std::string("\xFF\xFE\x5C\xD5\x00\xAE", 6)},
        {"utf8 mark only", "\xEF\xBB\xBF"},
        {"utf8 text", "\xEF\xBB\xBF\xED\x85\x8C\xEC\x8A\xA4\xED\x8A\xB8 ok"},
        {"utf8 bad sequence", "\xEF\xBB\xBF" "a\xC3(b"},
        {"cp949 text", "\xC7\xD1\xB1\xDB abc"},
        {"one byte", "x"},
    };
    std::string script =
        "import sys, codecs\n"
        "for path in sys.argv[1:]:\n"
        "    b = open(path, 'rb').read()\n"
        "    if len(b) >= 2 and b[:2] == b'\\xff\\xfe':\n"
        "        body = b[2:len(b) - (len(b) % 2)]\n"
        "        t = body.decode('utf-16-le')\n"
        "    elif b[:3] == codecs.BOM_UTF8:\n"
        "        t = b.decode('utf-8-sig', errors='replace')\n"
        "    else:\n"
        "        t = b.decode('cp949')\n"
        "    open(path + '.out', 'wb').write(t.encode('utf-16-le'))\n";
    std::vector<std::string> args {"python3", "-c", script};
    for (size_t i = 0; i < std::size(cases); ++i) {
        folder.Write("c" + std::to_string(i), cases[i].bytes);
        args.push_back((folder.dir / ("c" + std::to_string(i))).string());
    }
    ChildEnd end = RunProgram(args);
    ASSERT_TRUE(end.exited && end.code == 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const fs::path path = folder.dir / ("c" + std::to_string(i));
        ZXStringW text(u"stale");
        ReadTextFile(text, platform::Utf8ToUtf16(path.string()).c_str());
        EXPECT_EQ(Utf16Bytes(text), FileBytes(path.string() + ".out")) << cases[i].name;
    }
    // A big-endian mark is no mark: the bytes are code-page text, not the
    // one character they would be in UTF-16.
    folder.Write("be", std::string("\xFE\xFF\x00" "A", 4));
    ZXStringW text;
    ReadTextFile(text, platform::Utf8ToUtf16((folder.dir / "be").string()).c_str());
    EXPECT_GT(text.GetLength(), 1);
    EXPECT_EQ(text[text.GetLength() - 1], u'A');
}

TEST(TextFile, ShortAndOversizedStreamsThrowAndLeaveTheTextEmpty)
{
    ZXStringW text(u"stale");
    // Ten bytes promised, three there: the exact read fails.
    CLyingStream shortStream(10, "\xEF\xBB\xBF");
    EXPECT_EQ(CodeOf([&] { ReadTextStream(text, shortStream); }), 38u);
    EXPECT_TRUE(text.IsEmpty());
    // A length whose decoding could not be counted is refused before any
    // byte is read or any room taken.
    text = u"stale";
    CLyingStream huge(0xFFFFFFF0u, "abc");
    EXPECT_EQ(CodeOf([&] { ReadTextStream(text, huge); }), 8u);
    EXPECT_EQ(huge.m_at, 0u);
    EXPECT_TRUE(text.IsEmpty());
    CLyingStream justOver(0x40000000u, "abc");
    EXPECT_EQ(CodeOf([&] { ReadTextStream(text, justOver); }), 8u);
    // The largest length taken reads what comes and fails on the shortfall.
    CLyingStream largest(0x3FFFFFFFu, "abc");
    EXPECT_EQ(CodeOf([&] { ReadTextStream(text, largest); }), 38u);
    EXPECT_EQ(largest.m_at, 3u);
}

TEST(TextFile, MissingFilesThrowAndFileExistsMatchesEntries)
{
    TestProgramFolder folder("fileexists");
    folder.Write("one.txt", "1");
    folder.Write("sub/two.dat", "2");
    const std::u16string dir = platform::Utf8ToUtf16(folder.dir.string());
    ZXStringW text(u"stale");
    EXPECT_EQ(CodeOf([&] { ReadTextFile(text, (dir + u"/none.txt").c_str()); }), 2u);
    EXPECT_TRUE(text.IsEmpty());
    struct Case {
        std::u16string path;
        bool exists;
    } cases[] = {
        {dir + u"/one.txt", true},   {dir + u"\\sub\\two.dat", true}, {dir + u"/sub/*.dat", true},
        {dir + u"/sub/*.txt", false}, {dir + u"/none.txt", false},     {u"", false},
        {dir + u"/sub", true},
    };
    for (Case const& c : cases)
        EXPECT_EQ(FileExists(c.path.c_str()), c.exists) << platform::Utf16ToUtf8(c.path);
    EXPECT_FALSE(FileExists(nullptr));
}
