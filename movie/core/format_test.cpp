#include "movie/core/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace jx::core {
namespace {

std::string F(const char* format, ...)
{
    char buf[4096];
    std::va_list args;
    va_start(args, format);
    FormatStringV(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

TEST(Format, Integers)
{
    EXPECT_EQ(F("%5d|", 42), "   42|");
    EXPECT_EQ(F("%-5d|", 42), "42   |");
    EXPECT_EQ(F("%05d", -42), "-0042");
    EXPECT_EQ(F("%+d % d %+ d", 7, 7, 7), "+7  7 +7");
    EXPECT_EQ(F("%#x %#X %#o %#b", 255, 255, 8, 5), "0xff 0XFF 010 0b101");
    EXPECT_EQ(F("%b", 5), "101");
    EXPECT_EQ(F("%#x %#o", 0, 0), "0 0");
    EXPECT_EQ(F("[%.0d]", 0), "[]");
    EXPECT_EQ(F("%.4d|%6.3x", 12, 10), "0012|   00a");
    EXPECT_EQ(F("%u", 4000000000u), "4000000000");
    EXPECT_EQ(F("%d", INT32_MIN), "-2147483648");
    EXPECT_EQ(F("%hd %hhd %hu %hhx", 70000, 300, 70000, 0x1FF), "4464 44 4464 ff");
    EXPECT_EQ(F("%I64x", 4294967296ull), "100000000");
    EXPECT_EQ(F("%lld %I64d", -5000000000ll, 5000000000ll), "-5000000000 5000000000");
    EXPECT_EQ(F("SingleMgrMutex%08x", 0x1A2B), "SingleMgrMutex00001a2b");
    EXPECT_EQ(F("%*d|%-*d|%*d", 4, 1, 3, 2, -3, 3), "   1|2  |3  ");
    EXPECT_EQ(F("[%.*d]", -1, 0), "[]");  // a negative precision is 0
}

TEST(Format, TextAndCharacters)
{
    EXPECT_EQ(F("%s", static_cast<const char*>(nullptr)), "(null)");
    EXPECT_EQ(F("%.2s", "abc"), "ab");
    EXPECT_EQ(F("%5s|%-5s|", "ab", "cd"), "   ab|cd   |");
    EXPECT_EQ(F("%c%c", 'o', 'k'), "ok");
    EXPECT_EQ(F("%S", u"h\u00e9\u20ac\U0001F600"), "h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    EXPECT_EQ(F("%ls", u"wide"), "wide");
    EXPECT_EQ(F("%C", u'\u00e9'), "\xc3\xa9");
    EXPECT_EQ(F("%S", static_cast<const char16_t*>(nullptr)), "(null)");
    std::u16string longText(700, u'\u00e9');  // two bytes each: cut at 1,032
    EXPECT_EQ(F("%S", longText.c_str()).size(), 1032u);
}

TEST(Format, FloatingPoint)
{
    EXPECT_EQ(F("%e", 1500.0), "1.500000e+03");
    EXPECT_EQ(F("%.2f %f", 3.14159, -0.5), "3.14 -0.500000");
    EXPECT_EQ(F("%g %g %g", 0.0001, 0.00001, 123456789.0), "0.0001 1e-05 1.23457e+08");
    EXPECT_EQ(F("%#g", 1.0), "1.00000");
    EXPECT_EQ(F("%a %A", 2.5, 2.5e20), "2.5 2.5E+20");
    EXPECT_EQ(F("%f %F %f", NAN, NAN, -INFINITY), "nan NaN -inf");
    EXPECT_EQ(F("%E|%6.1f|%-6.1f|%06.1f", INFINITY, 1.25, 1.25, -1.25), "INF|   1.2|1.2   |-001.2");
    EXPECT_EQ(F("%+.1e", 12.0), "+1.2e+01");
}

TEST(Format, InvalidDirectivesAreEmittedAsTheyAre)
{
    int x = 0;
    EXPECT_EQ(F("a%pb", &x), "a%pb");
    EXPECT_EQ(F("%1025d|%.1025d|%d", 1, 2, 3), "%1025d|%.1025d|1");
    EXPECT_EQ(F("%.1033f|%d", 1.0, 4), "%.1033f|4");  // its argument is still taken
    EXPECT_EQ(F("%I128d %d", 5), "%I128d 5");
    EXPECT_EQ(F("100%%"), "100%");
    EXPECT_EQ(F("end %"), "end %");
}

TEST(Format, CountsStoredByN)
{
    int n = 0;
    short h = 0;
    signed char hh = 0;
    long long ll = 0;
    F("abc%n%hn%hhn%lln", &n, &h, &hh, &ll);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(hh, 3);
    EXPECT_EQ(ll, 3);
}

int StopAfterThree(const char*, std::size_t, void* user)
{
    int& calls = *static_cast<int*>(user);
    return ++calls >= 3 ? -1 : 0;
}

int Call(FormatSink sink, void* user, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const int r = Format(sink, user, format, args);
    va_end(args);
    return r;
}

TEST(Format, SinkCanStopTheOutput)
{
    int calls = 0;
    EXPECT_EQ(Call(&StopAfterThree, &calls, "a%db%dc%dd", 1, 2, 3), -1);
    EXPECT_EQ(calls, 3);
}

TEST(Format, FormatStringCopiesWholeSequencesOnly)
{
    EXPECT_EQ(FormatString(nullptr, 0, "%d-%s", 12, "xyz"), 6);
    char buf[6];
    // "ab" then a two-byte and a three-byte character: 7 bytes for 5 of room.
    EXPECT_EQ(FormatString(buf, sizeof buf, "%s", "ab\xc3\xa9\xe2\x82\xac"), 7);
    EXPECT_STREQ(buf, "ab\xc3\xa9");
    char small[4];
    FormatString(small, sizeof small, "%s%s", "ab", "cd");
    EXPECT_STREQ(small, "abc");  // what fits of the piece that ran out of room, then nothing
}

TEST(Format, Utf16ToUtf8StopsWhereTheSequenceNoLongerFits)
{
    char out[8];
    EXPECT_EQ(Utf16ToUtf8(u"a\u00e9\u20ac", 10, out, sizeof out), 6u);
    EXPECT_STREQ(out, "a\xc3\xa9\xe2\x82\xac");
    EXPECT_EQ(Utf16ToUtf8(u"\u20ac\u20ac\u20ac", 10, out, sizeof out), 6u);
    EXPECT_EQ(Utf16ToUtf8(u"abcdef", 3, out, sizeof out), 3u);
    EXPECT_EQ(Utf16ToUtf8(u"ab\0cd", 5, out, sizeof out), 2u);
}

TEST(Format, CompareNoCase)
{
    EXPECT_EQ(CompareNoCase("SingleMgr", "singlemgr"), 0);
    EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(CompareNoCase("abcd", "ABC"), 0);
}

}  // namespace
}  // namespace jx::core
