// The user information popup's friendship page: the counts, names and
// crests, the board's rows from the newest entries (empty ones skipped,
// penalties shown for a draw), and the bars' shares.
#include "client/screens/lobby/userinforelationship.h"

#include "client/data/managers/friendrecords.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"

#include <gtest/gtest.h>

namespace {

class CFriendPageHost : public TPartedInitPane<PUserInfoRelationship> {
public:
    CFriendPageHost() : TPartedInitPane(u"xml\\_userinforelationship.xml", 2) {}
};

SResultEntry Match(std::int32_t mine, std::int32_t theirs, std::int32_t myPen, std::int32_t theirPen, std::int32_t result)
{
    SResultEntry e;
    e.values[0] = mine;
    e.values[1] = theirs;
    e.values[2] = myPen;
    e.values[3] = theirPen;
    e.values[4] = result;
    // 2026-12-05 (a Saturday) 21:07.
    e.values[5] = 2026 | 12 << 16;
    e.values[6] = 6 | 5 << 16;
    e.values[7] = 21 | 7 << 16;
    return e;
}

OBMyFriend Friend(std::uint32_t wins, std::uint32_t losses)
{
    OBMyFriend f;
    const std::u16string name = u"최감독";
    for (std::size_t i = 0; i < name.size(); ++i)
        f.name[i] = name[i];
    f.profile.SetU32(SUserBaseInfo::kUserIdAt, 5003);
    f.tally.kind0Count = wins;
    f.tally.kind2Count = losses;
    f.tally.firstSum = 5;
    f.tally.secondSum = 5;
    return f;
}

} // namespace

TEST(UserInfoRelationshipRules, SharesRoundHalfUp)
{
    EXPECT_EQ(RelationshipShare(1, 2), 33);
    EXPECT_EQ(RelationshipShare(2, 1), 67);
    EXPECT_EQ(RelationshipShare(1, 1), 50);
    EXPECT_EQ(RelationshipShare(1, 7), 13) << "12.5 rounds up";
    EXPECT_EQ(RelationshipShare(3, 0), 100);
}

class UserInfoRelationship : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        page = new CFriendPageHost();
        ASSERT_TRUE(page->Create());
    }
    void TearDown() override
    {
        page = nullptr;
        LobbySuite::TearDown();
    }
    CPane* Row(int r) { return page->GetChildByIndex(PUserInfoRelationship::kBoard)->GetChildByIndex(r); }
    ZRef<CFriendPageHost> page;
};

// Two matches kept in entries 3 and 4: rows 1 and 0 take them.
TEST_F(UserInfoRelationship, TheNewestEntriesFillTheRowsUpward)
{
    OBMyFriend f = Friend(1, 1);
    f.tally.history[3] = Match(2, 2, 4, 3, 0);
    f.tally.history[4] = Match(1, 3, 0, 0, 2);
    SRelationshipLocal local {u"<박감독>", 20};
    page->SetFriend(f, local);
    EXPECT_EQ(ChildText(page.get(), PUserInfoRelationship::kMyWins), u"1 승");
    EXPECT_EQ(ChildText(page.get(), PUserInfoRelationship::kFriendGoals), u"5 점");
    EXPECT_EQ(ChildText(page.get(), PUserInfoRelationship::kMyName), u"<박감독>") << "escaped, shown as written";
    EXPECT_EQ(ChildText(page.get(), PUserInfoRelationship::kFriendName2), u"최감독");
    EXPECT_EQ(ChildText(Row(1), 0), u"Lose") << "entry 4 into the last used row";
    EXPECT_EQ(ChildText(Row(1), 1), u"1");
    EXPECT_EQ(ChildText(Row(1), 3), u"3");
    EXPECT_EQ(ChildText(Row(0), 0), u"Win");
    EXPECT_EQ(ChildText(Row(0), 1), u"(4) 2") << "a draw shows the penalties";
    EXPECT_EQ(ChildText(Row(0), 3), u"2 (3)");
    EXPECT_EQ(ChildText(Row(0), 2), u":");
    EXPECT_EQ(ChildText(Row(0), 4), u"2026/12/05 21:07");
    EXPECT_EQ(ChildText(Row(2), 0), u"") << "no third row";
}

TEST_F(UserInfoRelationship, EmptyEntriesTakeNoRowAndFiveRowsAtMost)
{
    OBMyFriend f = Friend(4, 3);
    f.tally.history[0] = Match(1, 0, 0, 0, 0);
    f.tally.history[1] = Match(0, 0, 0, 0, 1);
    f.tally.history[2] = Match(3, 0, 0, 0, 0);
    f.tally.history[3] = Match(0, 2, 0, 0, 2);
    f.tally.history[4] = Match(5, 1, 0, 0, 0);
    page->SetFriend(f, {});
    EXPECT_EQ(ChildText(Row(4), 1), u"5");
    EXPECT_EQ(ChildText(Row(3), 1), u"0");
    EXPECT_EQ(ChildText(Row(2), 1), u"3");
    EXPECT_EQ(ChildText(Row(1), 1), u"1") << "the 0:0 entry skipped";
    EXPECT_EQ(ChildText(Row(0), 1), u"") << "the entries ran out";
}

TEST_F(UserInfoRelationship, AFriendWithoutProfileChangesNothing)
{
    OBMyFriend f = Friend(2, 0);
    f.profile.SetU32(SUserBaseInfo::kUserIdAt, 0);
    page->SetFriend(f, {});
    EXPECT_EQ(ChildText(page.get(), PUserInfoRelationship::kMyWins), u"");
}

TEST_F(UserInfoRelationship, TheBarsShowTheShares)
{
    OBMyFriend f = Friend(1, 2);
    f.tally.firstSum = 0;
    f.tally.secondSum = 0;
    page->SetFriend(f, {});
    auto* goals = dynamic_cast<CPrgCtrl*>(page->GetChildByIndex(PUserInfoRelationship::kMyGoalsBar));
    ASSERT_NE(goals, nullptr);
    goals->SetPos(20, 0, 0);
    page->UpdateAll();
    EXPECT_EQ(dynamic_cast<CPrgCtrl*>(page->GetChildByIndex(PUserInfoRelationship::kMyWinsBar))->GetPos(), 33);
    EXPECT_EQ(dynamic_cast<CPrgCtrl*>(page->GetChildByIndex(PUserInfoRelationship::kFriendWinsBar))->GetPos(), 67);
    EXPECT_EQ(goals->GetPos(), 20) << "no goals: the goal bars keep their place";
}
