// Date texts, date order, short names, the small comparisons and the
// clipboard text.
#include "client/core/app/appservices.h"

#include "client/core/app/clientapp.h"
#include "client/core/framework/zutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

SYSTEMTIME Time(int y, int mo, int d, int h, int mi, int s)
{
    return MakeSystemTime(y, mo, d, h, mi, s, 0);
}

bool Same(SYSTEMTIME const& a, SYSTEMTIME const& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wDayOfWeek == b.wDayOfWeek &&
           a.wMilliseconds == b.wMilliseconds;
}

} // namespace

TEST(DateDigits, FormatAndParseRoundTrip)
{
    struct Case {
        char const* name;
        SYSTEMTIME time;
        std::u16string text;
    } cases[] = {
        {"a morning", Time(2011, 11, 21, 9, 5, 7), u"20111121090507"},
        {"year 7 pads to four digits", Time(7, 1, 2, 3, 4, 5), u"00070102030405"},
        {"the last second of a year", Time(1999, 12, 31, 23, 59, 59), u"19991231235959"},
    };
    for (Case const& c : cases) {
        char16_t out[kDateDigits + 1];
        std::fill(std::begin(out), std::end(out), u'#');
        FormatDateDigits(out, c.time);
        EXPECT_EQ(std::u16string(out), c.text) << c.name;
        EXPECT_EQ(out[kDateDigits], 0) << c.name;
        SYSTEMTIME back;
        back.wDayOfWeek = 5;
        back.wMilliseconds = 999;
        ParseDateDigits(c.text, back);
        EXPECT_TRUE(Same(back, c.time)) << c.name << ": day of week and milliseconds are cleared";
    }
}

TEST(DateDigits, ShortAndOddTextsGiveDefinedRecords)
{
    struct Case {
        char const* name;
        std::u16string text;
        SYSTEMTIME want;
    } cases[] = {
        {"empty", u"", SYSTEMTIME {}},
        {"a zero character first", std::u16string(1, u'\0') + u"2011", SYSTEMTIME {}},
        {"year only", u"2011", Time(2011, 0, 0, 0, 0, 0)},
        {"cut inside the month", u"20111", Time(2011, 10, 0, 0, 0, 0)},
        {"a zero character ends the text", std::u16string(u"201111") + u'\0' + u"99", Time(2011, 11, 0, 0, 0, 0)},
        {"letters count 0", u"2a11b121090507", Time(2011, 1, 21, 9, 5, 7)},
        {"longer texts stop at 14", u"2011112109050799", Time(2011, 11, 21, 9, 5, 7)},
    };
    for (Case const& c : cases) {
        SYSTEMTIME t = Time(1, 2, 3, 4, 5, 6);
        ParseDateDigits(c.text, t);
        EXPECT_TRUE(Same(t, c.want)) << c.name << ": " << t.wYear << "-" << t.wMonth << "-" << t.wDay << " "
                                     << t.wHour << ":" << t.wMinute << ":" << t.wSecond;
    }
}

TEST(AppServices, TimeOrderShortNamesAndComparisons)
{
    EXPECT_TRUE(IsTimeBefore(Time(2011, 11, 21, 9, 5, 6), Time(2011, 11, 21, 9, 5, 7)));
    EXPECT_FALSE(IsTimeBefore(Time(2011, 11, 21, 9, 5, 7), Time(2011, 11, 21, 9, 5, 7)));
    EXPECT_TRUE(IsTimeBefore(Time(2011, 12, 31, 23, 59, 59), Time(2012, 1, 1, 0, 0, 0)));

    struct Name {
        char const* name;
        std::u16string source;
        int n;
        std::u16string want;
    } names[] = {
        {"short", u"kim", 15, u"kim"},
        {"n cuts", u"abcdef", 3, u"abc"},
        {"the field's 15 cut a longer n", u"abcdefghijklmnopqrst", 40, u"abcdefghijklmno"},
        {"n 0", u"abc", 0, u""},
        {"negative n", u"abc", -4, u""},
    };
    for (Name const& c : names) {
        char16_t field[kShortNameLength + 1];
        std::fill(std::begin(field), std::end(field), u'#');
        CopyShortName(field, c.source, c.n);
        EXPECT_EQ(std::u16string(field), c.want) << c.name;
    }
    EXPECT_EQ(kShortNameLength, 15);

    EXPECT_TRUE(StringGreater(u"b", u"a"));
    EXPECT_TRUE(StringGreater(u"ab", u"a"));
    EXPECT_FALSE(StringGreater(u"a", u"a"));
    EXPECT_FALSE(StringGreater(u"A", u"a")) << "compared by code unit";
    EXPECT_TRUE(EqualKeyValue({3, 1.5f}, {3, 1.5f}));
    EXPECT_FALSE(EqualKeyValue({3, 1.5f}, {4, 1.5f}));
    EXPECT_FALSE(EqualKeyValue({3, 1.5f}, {3, 1.25f}));
}

TEST(AppServices, ClipboardKeepsUnicodeText)
{
    std::u16string text = u"이름 name 中文 \U0001F600";
    CClientApp::CopyTextToClipboard(text);
    EXPECT_EQ(CClientApp::GetClipboardText(), text);
    CClientApp::CopyTextToClipboard(u"");
    EXPECT_EQ(CClientApp::GetClipboardText(), u"") << "an empty clipboard pastes nothing";
}
