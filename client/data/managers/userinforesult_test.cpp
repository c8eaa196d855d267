// A fresh user-info result and fellowship member, and the member tests.
#include "client/data/managers/userinforesult.h"

#include <gtest/gtest.h>

TEST(UserInfoResult, FreshResultHasItsIdsUnsetAndEveryListEmpty)
{
    ZRef<SUserInfoResult> r(new SUserInfoResult());
    for (std::int32_t id : r->idsA)
        EXPECT_EQ(id, -1);
    for (std::int32_t id : r->idsB)
        EXPECT_EQ(id, -1);
    EXPECT_EQ(r->header[0] + r->header[1] + r->value + r->valueB + r->word, 0u);
    EXPECT_TRUE(r->name.IsEmpty());
    EXPECT_TRUE(r->cards.IsEmpty());
    EXPECT_TRUE(r->players.IsEmpty());
    EXPECT_TRUE(r->quests.IsEmpty());
    EXPECT_TRUE(r->freeData.IsEmpty());
    EXPECT_TRUE(r->badges.IsEmpty());
    EXPECT_TRUE(r->decks.IsEmpty());
    EXPECT_TRUE(r->coopResults.IsEmpty());
    EXPECT_TRUE(r->formationRecords.IsEmpty());
    EXPECT_EQ(r->coopPairs[3][1], 0u);
    for (const ZXStringW& t : r->texts)
        EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(r->member.memberId, 0u);
}

TEST(FellowshipMember, FreshValuesAndGrades)
{
    Fellowship::Member m;
    EXPECT_EQ(m.time.wYear, 1999);
    EXPECT_EQ(m.time.wMonth, 1);
    EXPECT_EQ(m.time.wDay, 1);
    EXPECT_EQ(m.time.wHour, 1);
    EXPECT_EQ(m.time.wMinute, 1);
    EXPECT_EQ(m.time.wSecond, 1);
    EXPECT_EQ(m.time.wMilliseconds, 0);
    EXPECT_EQ(m.last, 8u);

    struct Case {
        std::uint32_t id;
        std::int32_t grade;
        bool member, manager, invites;
    } const cases[] = {
        {7, 0, false, false, false}, {7, 1, true, false, false}, {7, 3, true, true, false},
        {7, 4, true, true, true},    {7, 5, true, true, true},   {7, 6, false, false, false},
        {0, 5, false, false, false}, {0x80000000u, 5, false, false, false},
    };
    for (const Case& c : cases) {
        m.memberId = c.id;
        m.grade = c.grade;
        EXPECT_EQ(m.IsMember(), c.member) << c.id << " " << c.grade;
        EXPECT_EQ(m.IsManager(), c.manager) << c.id << " " << c.grade;
        EXPECT_EQ(m.CanInvite(), c.invites) << c.id << " " << c.grade;
    }
    for (int r = 0; r < Fellowship::SStatistics::kRegions; ++r) {
        m.statistics.groups[0][r] = std::uint32_t(r + 1);
        m.statistics.groups[1][r] = 100;
    }
    EXPECT_EQ(m.GetRegionTotal(), 36u);
}
