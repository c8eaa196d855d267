#include "client/core/framework/zmemory.h"
#include "client/core/framework/zxstring.h"
#include "platform/base/codepage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using W = ZXString<char16_t>;
using A = ZXString<char>;

std::u16string U(const W& s) { return std::u16string(s.c_str(), s.GetLength()); }

TEST(ZXString, CopySharesUntilChanged)
{
    W a(u"hello");
    W b = a;
    EXPECT_EQ(a.GetData(), b.GetData());
    EXPECT_EQ(a.GetRefCount(), 2);
    b.Append(u"!");
    EXPECT_NE(a.GetData(), b.GetData());
    EXPECT_EQ(U(a), u"hello");
    EXPECT_EQ(U(b), u"hello!");
    EXPECT_EQ(a.GetRefCount(), 1);
}

TEST(ZXString, CopyOfALockedBufferIsIndependent)
{
    W a(u"abc");
    char16_t* p = a.GetBuffer(10, true);
    EXPECT_EQ(a.GetRefCount(), -1);
    W b = a;
    EXPECT_NE(b.GetData(), a.GetData());
    p[0] = u'X';
    a.ReleaseBuffer(3);
    EXPECT_EQ(U(a), u"Xbc");
    EXPECT_EQ(U(b), u"abc");
    EXPECT_EQ(a.GetRefCount(), 1);
}

TEST(ZXString, BuffersComeFromTheStringPoolsWithTheirHeader)
{
    W w(u"0123456789012345"); // 16 characters: 12 + 2*16 + 2 = 46 bytes
    EXPECT_EQ(ZAllocSize(reinterpret_cast<const char*>(w.GetData()) - 12), 46u);
    W w17(u"01234567890123456");
    EXPECT_EQ(ZAllocSize(reinterpret_cast<const char*>(w17.GetData()) - 12), 78u);
    A n("0123456789012345"); // 12 + 16 + 1 = 29
    EXPECT_EQ(ZAllocSize(n.GetData() - 12), 29u);
}

TEST(ZXString, GetBufferKeepsOrDropsTheOldText)
{
    W a(u"abc");
    const char16_t* before = a.GetData();
    a.GetBuffer(2, true); // fits: locked in place
    EXPECT_EQ(a.GetData(), before);
    a.ReleaseBuffer(-1);
    EXPECT_EQ(a.GetLength(), 3);
    W shared = a;
    char16_t* p = a.GetBuffer(5, false); // shared: a fresh empty buffer
    EXPECT_EQ(p[0], 0);
    EXPECT_GE(a.GetCapacity(), 5);
    a.ReleaseBuffer(0);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_NE(a.GetData(), nullptr); // a buffer of length 0 exists
    EXPECT_EQ(U(shared), u"abc");
}

TEST(ZXString, TrimBothSides)
{
    struct Case
    {
        const char16_t* in;
        bool right;
        const char16_t* out; // null: the empty (null) string
    } cases[] = {
        {u"ab  \t", true, u"ab"},   {u"   ", true, nullptr}, {u"\n x", false, u"x"},
        {u"\r\n", false, nullptr},  {u"a b", true, u"a b"}, {u" a ", false, u"a "},
    };
    for (const Case& c : cases)
    {
        W s(c.in);
        W other = s; // trimming must not touch a sharer
        c.right ? s.TrimRight() : s.TrimLeft();
        if (c.out)
            EXPECT_EQ(U(s), c.out);
        else
            EXPECT_EQ(s.GetData(), nullptr);
        EXPECT_EQ(U(other), c.in);
    }
}

TEST(ZXString, FindSubstringAndCharacter)
{
    W abc(u"abc"), empty;
    EXPECT_EQ(abc.Find(u""), 3);
    EXPECT_EQ(abc.Find(static_cast<const char16_t*>(nullptr)), 3);
    EXPECT_EQ(empty.Find(u"b"), -1);
    EXPECT_EQ(empty.Find(u""), 0);
    EXPECT_EQ(abc.Find(u"bc"), 1);
    EXPECT_EQ(abc.Find(u"bc", 2), -1);
    EXPECT_EQ(abc.Find(u'c', 1), 2);
    EXPECT_EQ(abc.Find(char16_t(0)), 3);
    EXPECT_EQ(empty.Find(char16_t(0)), 0);
    EXPECT_EQ(empty.Find(u'a'), -1);
    W path(u"a/b/c");
    EXPECT_EQ(path.ReverseFind(u'/'), 3);
    EXPECT_EQ(path.ReverseFind(u'x'), -1);
    EXPECT_EQ(path.ReverseFind(char16_t(0)), 5);
    EXPECT_EQ(empty.ReverseFind(char16_t(0)), 0);
    EXPECT_EQ(empty.ReverseFind(u'a'), -1);
}

TEST(ZXString, ReplaceAllNeverRematchesItsReplacement)
{
    struct Case
    {
        const char16_t* in;
        const char16_t* find;
        const char16_t* repl;
        const char16_t* out;
        int count;
    } cases[] = {
        {u"aaaa", u"aa", u"a", u"aa", 2},   {u"aa", u"a", u"aa", u"aaaa", 2},
        {u"x.y.z", u".", u"", u"xyz", 2},   {u"abc", u"d", u"e", u"abc", 0},
        {u"abab", u"ab", u"ba", u"baba", 2},
    };
    for (const Case& c : cases)
    {
        W s(c.in);
        EXPECT_EQ(s.ReplaceAll(c.find, c.repl), c.count) << (const char*)c.in;
        EXPECT_EQ(U(s), c.out);
    }
    W s(u"abc");
    EXPECT_EQ(s.ReplaceAll(u"", u"x"), 0);
    W gone(u"aa");
    gone.ReplaceAll(u"a", u"");
    EXPECT_EQ(gone.GetData(), nullptr);
}

TEST(ZXString, HashMatchesTheKeyRule)
{
    EXPECT_EQ(W(u"a").Hash(), 98u);
    EXPECT_EQ(W(u"ab").Hash(), 3235u);
    EXPECT_EQ(W().Hash(), 0u);
    // Wraps modulo 2^32 with units above 0x7FFF taken unsigned.
    std::uint32_t h = 0;
    const char16_t text[] = u"\uAC00\uD55C long text for wrapping";
    for (const char16_t* p = text; *p; ++p)
        h = h * 32 + *p + 1;
    EXPECT_EQ(W(text).Hash(), h);
}

TEST(ZXString, ToIntReadsSignedOrUnsigned)
{
    struct Case
    {
        const char16_t* in;
        int out;
    } cases[] = {
        {u"4294967295", -1}, {u"-5", -5}, {u"12abc", 12}, {u"", 0}, {u"abc", 0},
        {u"99999999999", -1}, {u"-99999999999", INT32_MIN}, {u"2147483648", INT32_MIN}, {u" 7", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(W(c.in).ToInt(), c.out);
    EXPECT_EQ(W().ToInt(), 0);
    EXPECT_EQ(WStrToInt(nullptr), 0);
}

TEST(ZXString, EqualsAndCompare)
{
    W a(u"text"), b(u"text"), empty, zeroLength(u"x");
    zeroLength.GetBuffer(1, true);
    zeroLength.ReleaseBuffer(0);
    EXPECT_TRUE(a == b);
    EXPECT_NE(a.GetData(), b.GetData());
    EXPECT_FALSE(empty == zeroLength);
    EXPECT_TRUE(empty == W());
    EXPECT_EQ(empty.Compare(zeroLength), 0);
    EXPECT_LT(W(u"a").Compare(u"b"), 0);
    EXPECT_GT(W(u"\uAC00").Compare(u"a"), 0); // units compare unsigned
    EXPECT_GT(W(u"ab").Compare(W(u"a")), 0);
}

TEST(ZXString, MidLeftRightAndConcat)
{
    W s(u"abcdef");
    EXPECT_EQ(U(s.Mid(1, 3)), u"bc");
    EXPECT_EQ(U(s.Mid(2)), u"cdef");
    EXPECT_EQ(U(s.Left(2)), u"ab");
    EXPECT_EQ(U(s.Right(2)), u"ef");
    EXPECT_EQ(U(s.Right(10)), u"abcdef");
    EXPECT_EQ(s.Mid(4, 2).GetData(), nullptr);
    EXPECT_EQ(U(s + W(u"g")), u"abcdefg");
    EXPECT_EQ(U(u"<" + s), u"<abcdef");
    W copy = s + W();
    EXPECT_EQ(U(copy), u"abcdef");
}

TEST(ZXString, AppendDoublesTheCapacityAndHandlesItself)
{
    W s(u"ab");
    const int cap = s.GetCapacity();
    s.Append(u"cdefg");
    EXPECT_EQ(U(s), u"abcdefg");
    int expected = cap;
    while (expected < 7)
        expected *= 2;
    EXPECT_EQ(s.GetCapacity(), expected);
    s += s; // appending itself
    EXPECT_EQ(U(s), u"abcdefgabcdefg");
    s.Append(s.c_str() + 7, 3);
    EXPECT_EQ(U(s), u"abcdefgabcdefgabc");
    W e;
    e.Append(u"x", 0);
    EXPECT_EQ(e.GetData(), nullptr);
    W self(u"hello");
    self.Assign(self.c_str() + 1, 3);
    EXPECT_EQ(U(self), u"ell");
}

TEST(ZXString, MakeLowerOnlyTouchesAsciiLetters)
{
    W s(u"AbZ\u00C9\uAC00!");
    s.MakeLower();
    EXPECT_EQ(U(s), u"abz\u00C9\uAC00!");
    W p(u"a/b");
    p.PutBackslash(1);
    EXPECT_EQ(U(p), u"a\\b");
}

TEST(ZXString, NarrowTwinBehavesAlike)
{
    A a("Hello  ");
    a.TrimRight();
    EXPECT_STREQ(a.c_str(), "Hello");
    EXPECT_EQ(a.Find("ll"), 2);
    a.MakeLower();
    EXPECT_STREQ((a + "!").c_str(), "hello!");
    EXPECT_EQ(A("a").Hash(), 98u);
    EXPECT_EQ(A("-12").ToInt(), -12);
}

// --- formatting ---------------------------------------------------------------

TEST(ZXStringFormat, WidePrintfMeanings)
{
    W name(u"Kim");
    struct Case
    {
        W got;
        const char16_t* want;
    } cases[] = {
        {W::Formatted(u"%d/%s", 5, name), u"5/Kim"},
        {W::Formatted(u"%s and %hs", u"wide", "narrow"), u"wide and narrow"},
        {W::Formatted(u"%ls|%S", u"w", "n"), u"w|n"},
        {W::Formatted(u"%c%c", u'A', u'\uAC00'), u"A\uAC00"},
        {W::Formatted(u"%5.2f|%-4d|%04x|%X", 3.14159, 7, 255, 0xABCDu), u" 3.14|7   |00ff|ABCD"},
        {W::Formatted(u"%u", -1), u"4294967295"},
        {W::Formatted(u"%I64d %lld", -5ll, 1ll << 40), u"-5 1099511627776"},
        {W::Formatted(u"%hd", 70000), u"4464"},
        {W::Formatted(u"%%%d%%", 10), u"%10%"},
        {W::Formatted(u"%*d|%.*s", 4, 1, 2, u"abc"), u"   1|ab"},
        {W::Formatted(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
        {W::Formatted(u"%d %d", 1), u"1 "},           // missing argument prints nothing
        {W::Formatted(u"%s", 12), u"12"},             // a number for a text shows the number
        {W::Formatted(u"%d", u"txt"), u"txt"},        // a text for a number shows the text
        {W::Formatted(u"50%"), u"50%"},               // a lone % stays
        {W::Formatted(u"%hs", "\xED\x95\x9C"), u"\uD55C"}, // narrow text read as UTF-8
        {W::Formatted(u"%.3e", 12345.0), u"1.234e+04"},
        {W::Formatted(u"%+d % d", 3, 4), u"+3  4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U(c.got), c.want);
}

TEST(ZXStringFormat, MatchesTheCLibraryOnNumbers)
{
    const char* specs[] = {"%d", "%5d", "%-5d|", "%05d", "%+d", "%x", "%#x", "%o", "%#o", "%.3d", "%10.4f",
                           "%g", "%e", "%E", "%G", "%.0f", "%#.0f", "%-8.3g|"};
    const double values[] = {0.0, 1.0, -1.5, 12345.678, 1e-7, 3e20};
    for (const char* spec : specs)
        for (double v : values)
        {
            char want[128];
            std::u16string wide(spec, spec + std::char_traits<char>::length(spec));
            const bool isFloat = std::string(spec).find_first_of("feEgG") != std::string::npos;
            if (isFloat)
                std::snprintf(want, sizeof want, spec, v);
            else
                std::snprintf(want, sizeof want, spec, static_cast<int>(v));
            W got = isFloat ? W::Formatted(wide.c_str(), v) : W::Formatted(wide.c_str(), static_cast<int>(v));
            A gotNarrow = isFloat ? A::Formatted(spec, v) : A::Formatted(spec, static_cast<int>(v));
            EXPECT_EQ(U(got), std::u16string(want, want + std::char_traits<char>::length(want))) << spec << " " << v;
            EXPECT_STREQ(gotNarrow.c_str(), want) << spec << " " << v;
        }
}

TEST(ZXStringFormat, LongResultIsKeptWhole)
{
    std::u16string big(3000, u'x');
    W s;
    s.Format(u"[%s]", big.c_str());
    EXPECT_EQ(s.GetLength(), 3002);
    EXPECT_EQ(s[0], u'[');
    EXPECT_EQ(s[3001], u']');
}

TEST(ZXStringFormat, NarrowOutputTakesWideTextAsUtf8)
{
    A s;
    s.Format("%s-%S-%ls", "n", u"\uD55C", u"\U0001F600");
    EXPECT_STREQ(s.c_str(), "n-\xED\x95\x9C-\xF0\x9F\x98\x80");
}

TEST(ZFormatCheck, AcceptsOnlyTheExpectedConversions)
{
    EXPECT_TRUE(ZFormatCheck(u"%d of %s", "is"));
    EXPECT_TRUE(ZFormatCheck(u"100%% sure %5.2f", "f"));
    EXPECT_TRUE(ZFormatCheck(u"plain", ""));
    EXPECT_FALSE(ZFormatCheck(u"%s of %d", "is"));
    EXPECT_FALSE(ZFormatCheck(u"%d", "ii"));
    EXPECT_FALSE(ZFormatCheck(u"%d %d", "i"));
    EXPECT_FALSE(ZFormatCheck(u"%*d", "ii"));
    EXPECT_FALSE(ZFormatCheck(u"%n", "i"));
    EXPECT_FALSE(ZFormatCheck(u"%p", "i"));
    EXPECT_FALSE(ZFormatCheck(u"%q", ""));
    EXPECT_TRUE(ZFormatCheck("%I64d %hs", "is"));
}

TEST(ZFormat, SnprintfStyleTruncatesAndReportsTheWholeLength)
{
    char16_t buf[6];
    EXPECT_EQ(ZSPrintf(buf, 6, u"%d-%d", 1234, 5678), 9u);
    EXPECT_EQ(std::u16string(buf), u"1234-");
    EXPECT_EQ(ZSPrintf(static_cast<char16_t*>(nullptr), 0, u"%d", 42), 2u);
}

} // namespace

// --- code pages ----------------------------------------------------------------

namespace {

TEST(ZXStringCodePage, AnsiAssignAndLengthFollowTheSystemCodePage)
{
    ASSERT_TRUE(platform::SetAnsiCodePage(949));
    W s;
    s.AssignAnsi("A\xC7\xD1\xB1\xDB"); // "A" and two Hangul syllables in 949
    EXPECT_EQ(U(s), u"A\uD55C\uAE00");
    EXPECT_EQ(s.MultiByteLength(), 5);
    s.AssignAnsi("");
    EXPECT_TRUE(s.IsEmpty());
    s.AssignAnsi(nullptr);
    EXPECT_EQ(s.GetData(), nullptr);
    EXPECT_EQ(W().MultiByteLength(), 0);
}

TEST(ZXStringCodePage, Utf8IntoACallerBufferAlwaysEndsWithZero)
{
    W s(u"a\uD55C\U0001F600");
    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    s.ToUTF8(buf, sizeof buf);
    EXPECT_STREQ(buf, "a\xED\x95\x9C\xF0\x9F\x98\x80");
    char small[4];
    s.ToUTF8(small, sizeof small); // "a" plus a 3-byte character does not fit 3 bytes
    EXPECT_STREQ(small, "a");
    char five[5];
    WideToUtf8(u"a\uD55C\U0001F600", five, sizeof five);
    EXPECT_STREQ(five, "a\xED\x95\x9C");
    char one[1] = {'x'};
    W().ToUTF8(one, 1);
    EXPECT_EQ(one[0], 0);
}

} // namespace
