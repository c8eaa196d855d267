// The shared rules: position names, item limits, level ranges, command
// words and dates, and the player and team ratings.
#include "client/core/app/localizedtext.h"
#include "client/core/app/nation.h"
#include "client/core/app/servertime.h"
#include "client/core/app/stringtable.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/zutil.h"
#include "client/data/static/itemlimits.h"
#include "client/data/static/levelrange.h"
#include "client/data/static/ratingrules.h"
#include "client/data/static/staticdata_test.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "platform/base/utf.h"
#include "tools/testserver/core/wire.h"

#include <cstring>

namespace {

std::vector<std::u16string> Words(std::u16string_view text)
{
    std::vector<std::u16string> out;
    for (ZXStringW const& w : SplitWords(text))
        out.push_back(W(w));
    return out;
}

// The edition and the feature map the rules read, put back afterwards.
struct Edition {
    Edition(int nation, bool testServer)
    {
        SetNationCodeForTesting(nation);
        FillFeatureMap(*GetFeatureMap(), nation);
        GetFeatureMap()->SetAt(static_cast<eFeatures>(27), testServer ? 1 : 0);
    }
    ~Edition()
    {
        SetNationCodeForTesting(-1);
        GetFeatureMap()->RemoveAll();
    }
};

void SetServerTime(int y, int mo, int d, int h, int mi, int s)
{
    CServerTimeThread::GetInstance()->SetTime(MakeSystemTime(y, mo, d, h, mi, s, 0));
}

} // namespace

TEST(SharedRules, PositionNames)
{
    struct Case {
        int code;
        bool abbreviate;
        char16_t const* name;
    } const cases[] = {{0, false, u"GK"},    {10, false, u"RCDM"}, {10, true, u"CDM"},  {12, true, u"CDM"},
                       {22, true, u"CAM"},   {24, true, u"CAM"},   {31, false, u"LS"},  {32, true, u"SUB"},
                       {33, false, u"RES"},  {35, false, u"RES"},  {36, true, u"OCK"},  {37, false, u"TRA"},
                       {38, false, u""},     {0x120, false, u"SUB"}, {255, false, u""}};
    for (Case const& c : cases)
        EXPECT_EQ(W(GetPositionName(c.code, c.abbreviate)), c.name) << c.code << " " << c.abbreviate;

    struct Line {
        int code;
        char16_t const* name;
    } const lines[] = {{0, u"골키퍼"}, {8, u"수비수"}, {9, u"미드필더"}, {25, u"미드필더"}, {31, u"공격수"}, {32, u"선수"}, {-1, u"선수"}};
    for (Line const& l : lines)
        EXPECT_EQ(W(GetPositidaZuriName(l.code)), l.name) << l.code;
}

TEST(SharedRules, PositionNamesAreTranslated)
{
    SetNationCodeForTesting(4);
    delete CStringTable::Published();
    ZList<OBLocalString> pairs;
    pairs.AddTail({ZXStringW(u"RCDM"), ZXStringW(u"DMCR")});
    pairs.AddTail({ZXStringW(u"골키퍼"), ZXStringW(u"Goalkeeper")});
    const auto file = CStringTable::EncodePairs(2, pairs);
    CStringTable::GetInstance()->LoadBytes(file.data(), file.size());
    ReleaseLocalizedTextArrays();
    EXPECT_EQ(W(GetPositionName(10, true)), u"MCR");
    EXPECT_EQ(W(GetPositidaZuriName(0)), u"Goalkeeper");
    ReleaseLocalizedTextArrays();
    delete CStringTable::Published();
    SetNationCodeForTesting(-1);
}

TEST(SharedRules, PCRoomLimitsAndAllowances)
{
    struct Case {
        char const* name;
        int nation;
        bool testServer;
        int y, mo, d, h, mi, s;
        int item;
        int limit;
    } const cases[] = {
        {"japan, 610600", 3, false, 2020, 1, 1, 0, 0, 0, 610600, 2},
        {"japan, 610200", 3, false, 2020, 1, 1, 0, 0, 0, 610200, 0},
        {"test server", 3, true, 2020, 1, 1, 0, 0, 0, 610600, 999},
        {"test server elsewhere", 5, true, 2020, 1, 1, 0, 0, 0, 610500, 999},
        {"ordinary", 4, false, 2020, 1, 1, 0, 0, 0, 610500, 5},
        {"promotion", 0, true, 2010, 7, 29, 0, 0, 1, 610200, 10},
        {"promotion start excluded", 0, false, 2010, 7, 29, 0, 0, 0, 610200, 5},
        {"promotion last second", 0, false, 2011, 6, 13, 23, 59, 59, 610600, 10},
        {"promotion end excluded", 0, false, 2011, 6, 14, 0, 0, 0, 610600, 5},
        {"promotion is Korean", 4, false, 2010, 8, 1, 0, 0, 0, 610600, 5},
        {"710000 in Korea", 0, false, 2020, 1, 1, 0, 0, 0, 710000, 3},
        {"710000 on a test server", 0, true, 2020, 1, 1, 0, 0, 0, 710000, 0},
        {"710000 elsewhere", 4, false, 2020, 1, 1, 0, 0, 0, 710000, 0},
        {"other item", 0, false, 2020, 1, 1, 0, 0, 0, 110100, 0},
    };
    for (Case const& c : cases) {
        Edition e(c.nation, c.testServer);
        SetServerTime(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(GetPCRoomItemLimit(c.item), c.limit) << c.name;
        EXPECT_EQ(IsPCRoomItem(c.item), c.limit > 0) << c.name;
    }

    struct Allowance {
        int item, grade, value;
    } const allowances[] = {{110100, 0, 3}, {110100, 2, 0}, {280100, 0, 5}, {280100, 1, 0}, {441400, 2, 1},
                            {441400, 1, 0}, {441500, 1, 1}, {441500, 2, 0}, {610500, 0, 10}, {610600, 2, 5},
                            {999, 0, 0}};
    for (Allowance const& a : allowances)
        EXPECT_EQ(GetItemFreeAllowance(a.item, a.grade), a.value) << a.item << " grade " << a.grade;
}

TEST(SharedRules, OverlaySuffixAndCommaDigits)
{
    struct Case {
        int nation;
        char16_t const* name;
    } const cases[] = {{0, u"images/overlayf1.fsh"},    {1, u"images/overlayf1.cn.fsh"}, {3, u"images/overlayf1.jp.fsh"},
                       {4, u"images/overlayf1.en.fsh"}, {5, u"images/overlayf1.th.fsh"}, {6, u"images/overlayf1.vt.fsh"},
                       {7, u"images/overlayf1.en.fsh"}, {2, u"images/overlayf1"}};
    for (Case const& c : cases) {
        SetNationCodeForTesting(c.nation);
        EXPECT_EQ(W(AppendRegionFileSuffix(u"images/overlayf1")), c.name) << c.nation;
    }
    SetNationCodeForTesting(-1);
    EXPECT_EQ(W(FormatDigitsWithCommas(u"1a2b3c4")), u"1,234");
    EXPECT_EQ(W(FormatDigitsWithCommas(u"abc")), u"");
    EXPECT_EQ(W(FormatDigitsWithCommas(u"1234567")), u"1,234,567");
}

TEST(SharedRules, LevelRangesBuiltInAndFromTheServer)
{
    TestWorld w;
    auto s = w.Make();
    // Level = experience / 10.
    s->m_managerExp.RemoveAll();
    for (int i = 0; i < 300; ++i)
        s->m_managerExp.Add(i * 10);
    delete CLevelRangeTable::Published();
    struct Case {
        int range;
        int level;
        bool in;
    } const cases[] = {{0, 0, true},  {0, 5, true},   {0, 6, false}, {1, 5, false}, {1, 6, true}, {1, 50, true},
                       {1, 51, false}, {2, 51, true}, {2, 299, true}, {3, 0, true}, {7, 0, true}, {7, 1, false},
                       {8, 0, false}, {-1, 0, false}};
    for (Case const& c : cases)
        EXPECT_EQ(IsManagerLevelInRange(c.range, false, false, c.level * 10 + 5), c.in) << c.range << "/" << c.level;
    EXPECT_FALSE(IsManagerLevelInRange(0, true, false, 0));
    EXPECT_TRUE(IsManagerLevelInRange(0, true, true, 0));

    auto feed = [](ob2test::Writer const& wr) {
        CInPacket p = CInPacket::FromPayload(wr.bytes().data(), wr.bytes().size());
        return CLevelRangeTable::GetInstance()->OnLevelRangeTable(p);
    };
    ob2test::Writer seven;
    seven.U8(7);
    for (int i = 0; i < 8; ++i)
        seven.U32(100).U32(200);
    EXPECT_EQ(feed(seven), 1);
    EXPECT_TRUE(IsManagerLevelInRange(0, false, false, 0)) << "a count other than 8 changes nothing";
    ob2test::Writer eight;
    eight.U8(8);
    for (int i = 0; i < 8; ++i)
        eight.U32(static_cast<std::uint32_t>(10 * i)).U32(static_cast<std::uint32_t>(10 * i + 5));
    EXPECT_EQ(feed(eight), 1);
    EXPECT_FALSE(IsManagerLevelInRange(0, false, false, 60));
    EXPECT_TRUE(IsManagerLevelInRange(7, false, false, 750));
    ob2test::Writer shortOne;
    shortOne.U8(8).U32(1).U32(2);
    CInPacket p = CInPacket::FromPayload(shortOne.bytes().data(), shortOne.bytes().size());
    EXPECT_ANY_THROW(CLevelRangeTable::GetInstance()->OnLevelRangeTable(p));
    EXPECT_TRUE(IsManagerLevelInRange(7, false, false, 750)) << "a short message leaves the table";
    delete CLevelRangeTable::Published();
}

TEST(SharedRules, WordsDatesAndTruthWords)
{
    struct Case {
        char16_t const* text;
        std::vector<std::u16string> words;
    } const cases[] = {
        {u"kick \"my friend\"  now", {u"kick", u"my friend", u"now"}},
        {u"  a   b ", {u"a", u"b"}},
        {u"\"unclosed quote rest", {u"unclosed quote rest"}},
        {u"\"\" x", {u"x"}},
        {u"", {}},
        {u"say \"a b\"c", {u"say", u"a b", u"c"}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Words(c.text), c.words) << platform::Utf16ToUtf8(c.text);

    struct Date {
        char16_t const* text;
        int month, day, year;
    } const dates[] = {{u"7/29/2010 00:00", 7, 29, 2010}, {u"7/29", 7, 0, 29},      {u"1/2/3/4", 1, 2, 4},
                       {u"12/31/1999", 12, 31, 1999},      {u"0/5/2010", 5, 0, 2010}, {u"garbage", 0, 0, 0},
                       {u"1/1/0000000000000002011", 1, 1, 0}};
    for (Date const& d : dates) {
        SYSTEMTIME t;
        std::memset(&t, 0xAB, sizeof t);
        ParseDate(d.text, t);
        EXPECT_EQ(t.wMonth, d.month) << platform::Utf16ToUtf8(d.text);
        EXPECT_EQ(t.wDay, d.day) << platform::Utf16ToUtf8(d.text);
        EXPECT_EQ(t.wYear, d.year) << platform::Utf16ToUtf8(d.text);
        EXPECT_EQ(t.wHour + t.wMinute + t.wSecond + t.wMilliseconds + t.wDayOfWeek, 0);
    }

    LogCapture log;
    EXPECT_EQ(CheckBool(u"YES"), 1);
    EXPECT_EQ(CheckBool(u"No"), 0);
    EXPECT_EQ(CheckBool(u"1"), 0);
    EXPECT_EQ(log.Count("invalid input at CheckBool function"), 1);
}

TEST(SharedRules, TimeArithmeticRollsOver)
{
    SYSTEMTIME t = MakeSystemTime(2012, 2, 28, 23, 59, 30, 0);
    AddSecondsToSystemTime(t, 86400 + 45);
    EXPECT_EQ(t.wMonth, 3);
    EXPECT_EQ(t.wDay, 1);
    EXPECT_EQ(t.wSecond, 15);
    SubtractSecondsFromSystemTime(t, 86400 + 45);
    EXPECT_EQ(t.wMonth, 2);
    EXPECT_EQ(t.wDay, 28);
    EXPECT_EQ(t.wMinute, 59);
    EXPECT_EQ(t.wSecond, 30);
}
