// Error texts, base 36 against Python's int(s, 36), the Thai code page
// against iconv's CP874, hexadecimal text, two-digit numbers and downloads
// from Python's http.server on loopback.
#include "client/ui/common/errortexts.h"
#include "client/ui/common/screens.h"

#include "platform/base/threads.h"
#include "platform/base/utf.h"
#include "platform/inet/urlrequest.h"
#include "platform/testing/child.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Checks the conversions and downloads against fixed values and against outside programs. The
// tests that need files take an emptied folder from TempFolder, let a child program write its
// answer there or serve from it, read the result back with ReadAll and remove the folder at the
// end. Each of them asserts that the child did its part before comparing, since a missing tool
// would otherwise look like a wrong conversion.
std::string ReadAll(fs::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whatever an earlier run left under the same name is deleted first, so a stale output file cannot
// pass for a new one. The name is the only thing that keeps tests apart within a run, so each
// needs its own.
fs::path TempFolder(char const* name)
{
    fs::path dir = fs::temp_directory_path() / (std::string("ob2_") + name + "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string U8(std::u16string const& s) { return platform::Utf16ToUtf8(s); }

TEST(ErrorTexts, KnownCodesAndTheSystemsText)
{
    EXPECT_EQ(GetErrorText(0xE8001001u), u"서버에 접속할 수 없습니다.");
    EXPECT_EQ(GetErrorText(0xE8001002u), u"서버와의 접속이 끊어졌습니다.");
    EXPECT_EQ(GetErrorText(0xE8001003u), u"잘못된 리그 정보입니다.");
    std::u16string system;
    ASSERT_TRUE(GetSystemErrorText(5, system));
    // Compared with strerror at run time rather than with a fixed string, as the wording depends
    // on the C library.
    EXPECT_EQ(U8(system), std::strerror(5));
    EXPECT_EQ(GetErrorText(5), u"error code : 5 (" + system + u")");
    // The code is printed as a signed number, and being past the table it leaves the brackets
    // empty.
    EXPECT_EQ(GetErrorText(0x80004005u), u"error code : -2147467259 ()");
}

TEST(TextConversions, Base36)
{
    struct Case {
        std::uint64_t value;
        char const* text;
    } cases[] = {{0, ""}, {35, "z"}, {36, "10"}, {71, "1z"}, {1ull << 40, "e13wu1og"}, {~0ull, "3w5e11264sgsf"}};
    for (auto const& c : cases) EXPECT_EQ(U8(ToBase36(c.value)), c.text) << c.value;
    EXPECT_EQ(U8(DecimalTextToBase36(u"36")), "10");
    EXPECT_EQ(U8(DecimalTextToBase36(u"1099511627776")), "e13wu1og");
    struct Back {
        char16_t const* text;
        // In "a-b" the scan from the right takes b (11) and stops at the dash. "-" stops at once
        // with a sum of 0 and gives "0", while only empty text gives empty text.
        char const* decimal;
    } backs[] = {{u"10", "36"}, {u"1z", "71"}, {u"1Z", "71"}, {u"a-b", "11"}, {u"", ""}, {u"-", "0"}};
    for (auto const& b : backs) EXPECT_EQ(U8(Base36ToDecimalText(b.text)), b.decimal) << U8(b.text);

    // Python reads the same texts.
    fs::path dir = TempFolder("base36");
    char const* texts[] = {"10", "1z", "zz", "e13wu1og", "3w5e11264sgsf", "abc123"};
    // The script gets one write per text, so its output lines stand in the order of the array and
    // the loop below can pair them by position.
    std::string script = "import sys\nwith open(sys.argv[1], 'w') as f:\n";
    for (char const* t : texts) script += std::string("    f.write(str(int('") + t + "', 36)) + '\\n')\n";
    ChildEnd end = RunProgram({"python3", "-c", script, (dir / "out").string()});
    ASSERT_TRUE(end.exited && end.code == 0);
    std::istringstream lines(ReadAll(dir / "out"));
    for (char const* t : texts) {
        std::string want;
        std::getline(lines, want);
        EXPECT_EQ(U8(Base36ToDecimalText(platform::Utf8ToUtf16(t))), want) << t;
        // The way back gives the same text only because the samples are lower case and have no
        // leading zeros.
        EXPECT_EQ(U8(DecimalTextToBase36(platform::Utf8ToUtf16(want))), t);
    }
    fs::remove_all(dir);
}

TEST(TextConversions, ThaiCodePageMatchesIconv)
{
    fs::path dir = TempFolder("cp874");
    std::string bytes;
    // 0xDB to 0xDE are unassigned in this code page and would make iconv fail. That leaves 88 of
    // the 92 values, so 176 bytes of output are expected.
    for (int c = 0xA0; c <= 0xFB; ++c)
        if (c <= 0xDA || c >= 0xDF)
            bytes += static_cast<char>(c);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // iconv opens it.
    std::ofstream(dir / "in", std::ios::binary) << bytes;
    // With sh -c the first argument after the script is $0, so the input path is $0 and the output
    // path $1. Naming UTF-16LE fixes the byte order and keeps a byte order mark out of the output.
    ChildEnd end = RunProgram({"sh", "-c", "iconv -f CP874 -t UTF-16LE \"$0\" > \"$1\"", (dir / "in").string(),
                               (dir / "out").string()});
    ASSERT_TRUE(end.exited && end.code == 0);
    const std::string out = ReadAll(dir / "out");
    ASSERT_EQ(out.size(), bytes.size() * 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The low byte comes first: 0x01, 0x0E make 0x0E01. The casts to unsigned keep a char
        // above 0x7F from being sign-extended into the upper bits.
        const char16_t want = static_cast<char16_t>(static_cast<std::uint8_t>(out[2 * i]) |
                                                    static_cast<std::uint8_t>(out[2 * i + 1]) << 8);
        const int c = static_cast<std::uint8_t>(bytes[i]);
        EXPECT_EQ(Windows874ToUnicode(static_cast<std::uint16_t>(c)), want) << std::hex << c;
    }
    // Outside the table: unchanged.
    for (std::uint16_t c : {0x41, 0x9F, 0xDB, 0xDE, 0xFC, 0x1234}) EXPECT_EQ(Windows874ToUnicode(c), c);
    fs::remove_all(dir);
}

TEST(TextConversions, HexTextAndTwoDigits)
{
    struct Case {
        char const* text;
        std::size_t count;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"0A", 1, {10}},
        {"0a", 1, {0}}, // the lower-case digit ends the byte after the 0
        {"FF10", 2, {255, 16}},
        {"A", 1, {10}},
        {"12", 4, {0x12, 0, 0, 0}}, // past the text's end: 0, nothing read beyond it
        {"1G34", 2, {1, 0x34}},
    };
    for (auto const& c : cases) {
        // Filled with 0xEE so that a byte the function fails to write shows up, above all the
        // zeros expected past the text's end.
        std::vector<std::uint8_t> out(c.count, 0xEE);
        HexTextToBytes(c.text, c.count, out.data());
        EXPECT_EQ(out, c.bytes) << c.text;
    }
    struct Two {
        int value;
        char const* text;
    } twos[] = {{-3, "0-3"}, {0, "00"}, {9, "09"}, {10, "10"}, {123, "123"}};
    for (auto const& t : twos) EXPECT_EQ(U8(TwoDigitText(t.value)), t.text);
}

// Python's http.server on a free loopback port serving `dir` for `requests`
// requests (each waited for at most 30 s), then ending.
class PythonHttpServer {
public:
    PythonHttpServer(fs::path const& dir, int requests)
    {
        const fs::path portFile = dir / "port";
        // Port 0 lets the system pick a free port, which the script reports through a file. It
        // writes under another name and renames, because the waiting side checks only that the
        // file exists and must not read it half written.
        const std::string script =
            "import functools, http.server, os, sys\n"
            "h = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])\n"
            "s = http.server.HTTPServer(('127.0.0.1', 0), h)\n"
            "s.timeout = 30\n"
            "open(sys.argv[2] + '.t', 'w').write(str(s.server_address[1]))\n"
            "os.rename(sys.argv[2] + '.t', sys.argv[2])\n"
            "for _ in range(int(sys.argv[3])):\n"
            "    s.handle_request()\n";
        m_pid = SpawnChild({"python3", "-c", script, (dir / "www").string(), portFile.string(), std::to_string(requests)});
        // Bounded wait for the server to bind.
        for (int i = 0; i < 1000 && m_pid && !fs::exists(portFile); ++i) Sleep(10);
        // If the wait of about 10 s (1000 times 10 ms) runs out, the file is missing and the port
        // stays empty, which the test checks before its first download.
        port = ReadAll(portFile);
    }
    ~PythonHttpServer() { Finish(); }
    // Waits for the child to end by itself, so requests not yet made can each cost the 30 s
    // timeout. Clearing m_pid makes a second call, such as the destructor's, return at once.
    ChildEnd Finish()
    {
        ChildEnd end;
        if (m_pid)
            end = WaitForChild(m_pid);
        m_pid = 0;
        return end;
    }
    std::u16string Url(std::string const& path) const
    {
        return platform::Utf8ToUtf16("http://127.0.0.1:" + port + path);
    }
    std::string port;

private:
    int m_pid = 0;
};

TEST(Downloads, WholeFileOrTheOldCopyStays)
{
    fs::path dir = TempFolder("download");
    fs::create_directories(dir / "www");
    std::string payload;
    // The product stays below 2^31 (at most about 1.58 billion), so the int does not overflow. The
    // first byte is 0, so code that treats the data as terminated text would fail here.
    for (int i = 0; i < 200000; ++i) payload += static_cast<char>((i * 7919) >> 3);
    std::ofstream(dir / "www" / "data.bin", std::ios::binary) << payload;
    const fs::path target = dir / "target.bin";
    const std::u16string path = platform::Utf8ToUtf16(target.string());

    // Three requests reach the server: the whole file, the missing one and the one above the cap.
    // Change this count along with the downloads made before Finish, or the server ends too early
    // or waits for its timeout.
    PythonHttpServer server(dir, 3);
    ASSERT_FALSE(server.port.empty());
    EXPECT_EQ(DownloadUrlToFile(server.Url("/data.bin"), path), 1);
    EXPECT_EQ(ReadAll(target), payload) << "byte for byte what was served";
    ChildEnd cmp = RunProgram({"cmp", "-s", target.string(), (dir / "www" / "data.bin").string()});
    EXPECT_TRUE(cmp.exited && cmp.code == 0);

    // An error status leaves the good copy as it was.
    EXPECT_EQ(DownloadUrlToFile(server.Url("/missing.bin"), path), 0);
    EXPECT_EQ(ReadAll(target), payload);
    // Above the cap: refused, the copy stays.
    EXPECT_FALSE(platform::DownloadUrlToFile(platform::Utf16ToUtf8(server.Url("/data.bin")), target.string(), "HTTPTEST",
                                             payload.size() - 1));
    EXPECT_EQ(ReadAll(target), payload);
    // Finish returns only after the process has ended, so the next download finds nothing
    // listening on the port.
    EXPECT_TRUE(server.Finish().exited);
    // The server is gone: unreachable.
    EXPECT_EQ(DownloadUrlToFile(server.Url("/data.bin"), path), 0);
    // Not http or https: never fetched, nothing written.
    EXPECT_EQ(DownloadUrlToFile(platform::Utf8ToUtf16("file://" + (dir / "www" / "data.bin").string()),
                                platform::Utf8ToUtf16((dir / "other.bin").string())),
              0);
    EXPECT_FALSE(fs::exists(dir / "other.bin"));
    EXPECT_EQ(ReadAll(target), payload);
    EXPECT_FALSE(fs::exists(target.string() + ".part")) << "no temporary file left";
    fs::remove_all(dir);
}

TEST(ErrorTexts, LocationNamesJoined)
{
    // The codes are character values. Three names need two separators, and a single name or an
    // empty list needs none.
    EXPECT_EQ(JoinLocationNames({'A', '!', '2'}), u"접속창 또는 월드투어 또는 협동플레이");
    EXPECT_EQ(JoinLocationNames({'L'}), u"리그플레이");
    EXPECT_EQ(JoinLocationNames({}), u"");
    // A code without a name gives empty text, and lower case is not taken for upper case: 'A' has
    // a name, 'a' has none.
    EXPECT_EQ(GetLocationName('a'), u"");
    EXPECT_EQ(GetLocationName(0), u"");
    EXPECT_EQ(GetLocationName('V'), u"시뮬레이션매치");
}

} // namespace
