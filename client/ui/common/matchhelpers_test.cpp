// Match results with and without a shoot-out, result and exit texts, away
// minimums by card grade, formation marks, the co-op ban's time left and
// its cap, and the club league's match limit.
#include "client/ui/common/matchhelpers.h"

#include "client/data/managers/freedata.h"
#include "platform/base/utf.h"

#include <gtest/gtest.h>

namespace {

TEST(MatchHelpers, ResultsAndTheirTexts)
{
    struct Case {
        int gf, ga;
        bool shootOut;
        int sf, sa;
        int result;
    } cases[] = {
        {3, 1, false, 0, 0, 0}, {0, 2, false, 0, 0, 2}, {2, 2, false, 0, 0, 1},
        {2, 2, true, 5, 4, 0},  {2, 2, true, 3, 4, 2},  {1, 0, true, 0, 5, 0}, // goals decide before the shoot-out
    };
    for (auto const& c : cases)
        EXPECT_EQ(MatchResultOf(c.gf, c.ga, c.shootOut, c.sf, c.sa), c.result) << c.gf << "-" << c.ga;
    EXPECT_STREQ(MatchResultText(0), "Won");
    EXPECT_STREQ(MatchResultText(2), "Lost");
    EXPECT_STREQ(MatchResultText(3), "");
    EXPECT_STREQ(ExitReasonText(0), "Game over");
    EXPECT_STREQ(ExitReasonText(6), "Seems like intentional exit");
    EXPECT_STREQ(ExitReasonText(7), "");
}

TEST(MatchHelpers, AwayMinimumByCardGrade)
{
    const int want[10] = {0, 1, 1, 2, 2, 3, 3, 3, 4, 4};
    for (int g = 0; g < 10; ++g) EXPECT_EQ(MinimumAwayValue(g), want[g]) << g;
    EXPECT_EQ(MinimumAwayValue(-1), 0);
    EXPECT_EQ(MinimumAwayValue(10), 0);
}

TEST(MatchHelpers, FormationMarks)
{
    FreeData r;
    r.id = kFormationMarksFreeData;
    EXPECT_FALSE(HasAllFormationMarks(nullptr));
    EXPECT_FALSE(HasFormationMark(nullptr, 1));
    r.text = u"63";
    EXPECT_TRUE(HasAllFormationMarks(&r));
    r.text = u"62";
    EXPECT_FALSE(HasAllFormationMarks(&r));
    EXPECT_TRUE(HasFormationMark(&r, 2));
    EXPECT_FALSE(HasFormationMark(&r, 1));
    r.text = u"127";
    EXPECT_TRUE(HasAllFormationMarks(&r));
}

TEST(MatchHelpers, CoopBanTimeLeftAndItsCap)
{
    const SYSTEMTIME now {2026, 12, 6, 19, 15, 0, 0, 0};
    struct Case {
        char16_t const* end;
        int left;
    } cases[] = {
        {u"20261219145930", 0},   // ended 30 seconds ago
        {u"20261219150205", 125}, // 2 minutes 5 seconds
        {u"20261219170000", 600}, // two hours: held to ten minutes
        {u"20261219151000", 600},
        {u"20261219150959", 599},
        {u"", 0},                 // no ban
        {u"2026121915020", 0},    // not 14 digits: no ban
        {u"2026121915020x", 0},
        {u"20261399150205", 0},   // no such date
    };
    for (auto const& c : cases) {
        FreeData r;
        r.id = kCoopBanFreeData;
        r.text = c.end;
        EXPECT_EQ(CoopBanRemainingSeconds(&r, now), c.left) << platform::Utf16ToUtf8(c.end);
    }
    EXPECT_EQ(CoopBanRemainingSeconds(nullptr, now), 0);
    const std::u16string text = CoopBanText(125);
    EXPECT_NE(text.find(u"남은 시간 : 2분 5초"), std::u16string::npos);
    EXPECT_NE(CoopBanText(600).find(u"10분 0초"), std::u16string::npos);
}

TEST(MatchHelpers, ClubLeagueLimitByMembers)
{
    struct Case {
        int members, limit;
    } cases[] = {{1, 3}, {10, 3}, {11, 2}, {20, 2}, {21, 1}, {200, 1}};
    for (auto const& c : cases) EXPECT_EQ(ClubLeagueMatchLimit(c.members), c.limit) << c.members;
}

} // namespace
