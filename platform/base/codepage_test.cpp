#include "platform/base/codepage.h"
#include "platform/base/lasterror.h"
#include "platform/base/utf.h"

#include <iconv.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

std::u16string ToWide(UINT cp, const std::string& bytes, DWORD flags = 0)
{
    int n = MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n), u'\0');
    if (n > 0) {
        EXPECT_EQ(MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n), n);
    }
    return out;
}

std::string ToBytes(UINT cp, const std::u16string& text, BOOL* usedDefault = nullptr)
{
    int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, usedDefault);
    std::string out(static_cast<size_t>(n), '\0');
    if (n > 0) {
        EXPECT_EQ(WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                                      usedDefault),
                  n);
    }
    return out;
}

}  // namespace

// Values from the published mapping tables of each code page.
TEST(CodePages, PublishedMappingsBothWays)
{
    struct Case {
        UINT cp;
        const char* bytes;
        char16_t unit;
    } cases[] = {
        {949, "\xB0\xA1", u'\xAC00'},   // first Hangul syllable of KS X 1001
        {949, "\xC8\xFE", u'\xD79D'},   // last one
        {949, "\x81\x41", u'\xAC02'},   // unified Hangul extension
        {949, "\xA1\xA1", u'\x3000'},
        {936, "\xB0\xA1", u'\x554A'},
        {936, "\x81\x40", u'\x4E02'},   // GBK extension
        {936, "\xA1\xA4", u'\x00B7'},
        {932, "\x82\xA0", u'\x3042'},   // hiragana a
        {932, "\x83\x41", u'\x30A2'},   // katakana a
        {932, "\xB1", u'\xFF71'},       // half-width katakana a
        {932, "\x88\x9F", u'\x4E9C'},   // first level-1 kanji
        {932, "\x87\x40", u'\x2460'},   // vendor extension row 13
        {932, "\x81\x60", u'\xFF5E'},   // the vendor's wave dash
        {932, "\x5C", u'\x005C'},
        {874, "\xA1", u'\x0E01'},
        {874, "\xDF", u'\x0E3F'},
        {874, "\xE9", u'\x0E49'},
        {874, "\x80", u'\x20AC'},
        {1258, "\xC3", u'\x0102'},
        {1258, "\xD5", u'\x01A0'},
        {1258, "\xF0", u'\x0111'},
        {1258, "\xFE", u'\x20AB'},
        {1258, "\xCC", u'\x0300'},      // combining grave
        {1258, "\xEC", u'\x0301'},      // combining acute
        {1258, "\xDE", u'\x0303'},      // combining tilde
        {1258, "\xD2", u'\x0309'},      // combining hook above
        {1258, "\xF2", u'\x0323'},      // combining dot below
        {1252, "\x80", u'\x20AC'},
        {1252, "\x9F", u'\x0178'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cp << " " << std::hex << static_cast<int>(c.unit));
        EXPECT_EQ(ToWide(c.cp, c.bytes), std::u16string(1, c.unit));
        BOOL used = TRUE;
        EXPECT_EQ(ToBytes(c.cp, std::u16string(1, c.unit), &used), c.bytes);
        EXPECT_FALSE(used);
    }
}

TEST(CodePages, VietnameseMarksStaySeparateAndRoundTrip)
{
    // "Việt" written with base letters and combining marks, as 1258 text is.
    std::string bytes = "Vi\xEA\xF2t";  // V, i, e-circumflex, dot below, t
    std::u16string wide = ToWide(1258, bytes);
    EXPECT_EQ(wide, std::u16string(u"Vi\x00EA\x0323t"));
    EXPECT_EQ(ToBytes(1258, wide), bytes);
    // A precomposed letter the page lacks is written as base + mark.
    EXPECT_EQ(ToBytes(1258, u"\x1EC7"), "\xEA\xF2");
    // Every byte with a character maps back to itself.
    for (int b = 1; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        std::u16string w = ToWide(1258, one, MB_ERR_INVALID_CHARS);
        if (w.empty())
            continue;
        EXPECT_EQ(ToBytes(1258, w), one) << b;
    }
}

TEST(CodePages, EveryKoreanDoubleByteCodeRoundTrips)
{
    int mapped = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x41; trail <= 0xFE; ++trail) {
            char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char16_t c = 0;
            if (MultiByteToWideChar(949, MB_ERR_INVALID_CHARS, pair, 2, &c, 1) != 1)
                continue;
            ++mapped;
            char back[4] = {};
            ASSERT_EQ(WideCharToMultiByte(949, 0, &c, 1, back, 4, nullptr, nullptr), 2);
            ASSERT_EQ(std::string(back, 2), std::string(pair, 2));
        }
    // KS X 1001 (8,822 characters in 94x94 rows, minus unassigned cells)
    // plus the 8,822 extra Hangul syllables of the unified extension.
    EXPECT_GT(mapped, 17000);
    EXPECT_EQ(ToWide(949, "\xB0\xA1" "a" "\xC7\xD1"), u"\xAC00" u"a" u"\xD55C");
}

TEST(CodePages, LengthProtocol)
{
    const char* text = "\xB0\xA1" "a";  // 2 characters in 949
    EXPECT_EQ(MultiByteToWideChar(949, 0, text, -1, nullptr, 0), 3);  // terminator counted
    EXPECT_EQ(MultiByteToWideChar(949, 0, text, 3, nullptr, 0), 2);
    char16_t out[3] = {u'x', u'x', u'x'};
    EXPECT_EQ(MultiByteToWideChar(949, 0, text, -1, out, 3), 3);
    EXPECT_EQ(out[2], u'\0');
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(949, 0, text, -1, out, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(MultiByteToWideChar(949, 0, text, 0, out, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MultiByteToWideChar(949, 0, nullptr, 3, out, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MultiByteToWideChar(12345, 0, text, -1, out, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, out, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);

    const char16_t* wide = u"\xAC00" u"a";
    EXPECT_EQ(WideCharToMultiByte(949, 0, wide, -1, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, 2, nullptr, 0, nullptr, nullptr), 4);
    char bytes[4];
    EXPECT_EQ(WideCharToMultiByte(949, 0, wide, -1, bytes, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(WideCharToMultiByte(949, 0, wide, -1, bytes, 4, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(bytes, 4), std::string("\xB0\xA1" "a", 4));
    BOOL used = FALSE;
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, bytes, 4, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(CodePages, InvalidInput)
{
    // UTF-8: one U+FFFD per maximal bad subsequence, or failure when strict.
    struct Case {
        const char* bytes;
        std::u16string wide;
    } utf8[] = {
        {"a\x80" "b", u"a\xFFFD" u"b"},
        {"\xC0\xAF", u"\xFFFD\xFFFD"},          // overlong
        {"\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},  // encoded surrogate
        {"\xE2\x82", u"\xFFFD"},                // cut short
        {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},  // above U+10FFFF
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
    };
    for (const Case& c : utf8) {
        EXPECT_EQ(ToWide(CP_UTF8, c.bytes), c.wide) << c.bytes;
        bool valid = c.wide.find(u'\xFFFD') == std::u16string::npos;
        int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes, -1, nullptr, 0);
        EXPECT_EQ(n != 0, valid);
        if (!valid) {
            EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
        }
    }
    // A double-byte page: a lead byte followed by a byte that cannot trail
    // it keeps that byte.
    EXPECT_EQ(ToWide(949, "\xB0!"), u"\x30FB!");
    EXPECT_EQ(ToWide(949, "\xB0" "A"), u"\xCE9A");  // 0x41 does trail in the extension
    EXPECT_EQ(ToWide(949, "x\xB0"), u"x\x30FB");
    EXPECT_EQ(MultiByteToWideChar(949, MB_ERR_INVALID_CHARS, "x\xB0", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    // Characters the page lacks become the default character.
    BOOL used = FALSE;
    EXPECT_EQ(ToBytes(874, u"a\xAC00" u"b", &used), "a?b");
    EXPECT_TRUE(used);
    char out[8];
    const char16_t* thai = u"\x0E01\x4E00";
    EXPECT_EQ(WideCharToMultiByte(874, 0, thai, 2, out, 8, "*", &used), 2);
    EXPECT_EQ(std::string(out, 2), "\xA1*");
    // A lone surrogate: U+FFFD in UTF-8, the default elsewhere.
    EXPECT_EQ(ToBytes(CP_UTF8, u"a\xD800" u"b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xDC00", 1, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    EXPECT_EQ(ToBytes(949, u"\xD800" u"a"), "?a");
    EXPECT_EQ(ToBytes(949, u"\xD83D\xDE00"), "?");  // a pair becomes one default character
}

TEST(CodePages, AnsiCodePageIsAProcessSetting)
{
    EXPECT_EQ(GetACP(), 949u);
    EXPECT_EQ(ToWide(CP_ACP, "\xB0\xA1"), u"\xAC00");
    EXPECT_TRUE(IsDBCSLeadByte(0xB0));
    ASSERT_TRUE(platform::SetAnsiCodePage(936));
    EXPECT_EQ(ToWide(CP_ACP, "\xB0\xA1"), u"\x554A");
    std::u16string seen;
    std::thread([&] { seen = ToWide(CP_ACP, "\xB0\xA1"); }).join();
    EXPECT_EQ(seen, u"\x554A");
    EXPECT_FALSE(platform::SetAnsiCodePage(12345));
    EXPECT_EQ(GetACP(), 936u);
    ASSERT_TRUE(platform::SetAnsiCodePage(949));
    EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x82));
    EXPECT_FALSE(IsDBCSLeadByteEx(932, 0xA1));  // half-width katakana are single bytes
    EXPECT_FALSE(IsDBCSLeadByteEx(874, 0xA1));
}

TEST(CodePages, ConcurrentConversions)
{
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    const UINT pages[4] = {949, 936, 932, 54936};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::u16string text = u"\xAC00\x554A\x3042" u"abc";
            for (int i = 0; i < 300; ++i) {
                std::string bytes = ToBytes(pages[t], text);
                std::u16string back = ToWide(pages[t], bytes);
                if (pages[t] == 54936 && back != text)
                    ++failures[t];  // GB18030 holds every character
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// Where UTF-8 stops being well-formed, against glibc's decoder: every two-
// byte sequence, and three- and four-byte ones over every second byte with
// continuation bytes at and past their edges.
TEST(Utf8, FirstIllFormedByteAgreesWithIconv)
{
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    auto glibcTakes = [&](std::string const& s) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::string in = s;
        char out[32];
        char* ip = in.data();
        char* op = out;
        size_t il = in.size(), ol = sizeof out;
        return iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0;
    };
    std::vector<std::string> cases;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            cases.push_back({static_cast<char>(a), static_cast<char>(b)});
    for (int a = 0xE0; a <= 0xF7; ++a)
        for (int b = 0; b < 256; ++b)
            for (int c : {0x7F, 0x80, 0xBF, 0xC0}) {
                std::string s {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
                if (a >= 0xF0)
                    s += '\x80';
                cases.push_back(s);
            }
    int bad = 0;
    for (std::string const& s : cases) {
        const bool ours = platform::FirstIllFormedUtf8(s) == std::string_view::npos;
        if (ours != glibcTakes(s) && ++bad < 5)
            ADD_FAILURE() << "bytes " << std::hex << (static_cast<unsigned>(static_cast<unsigned char>(s[0]))) << " "
                          << static_cast<unsigned>(static_cast<unsigned char>(s[1])) << " (" << s.size() << ")";
    }
    EXPECT_EQ(bad, 0);
    iconv_close(cd);
    // The offset is the bad sequence's first byte.
    EXPECT_EQ(platform::FirstIllFormedUtf8("ab\xEA\xB0\x80" "c\xEA\xB0"), 6u);
    EXPECT_EQ(platform::FirstIllFormedUtf8("\xC0\x80"), 0u);
    EXPECT_EQ(platform::FirstIllFormedUtf8(""), std::string_view::npos);
}
