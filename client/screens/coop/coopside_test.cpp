// The test server's co-op room (kind 6) read as the waiting room reads it,
// then side 0 of the group assembled from it: the partner as a guest of a
// leader with fourteen players fails; the co-op match team of both
// members is placed by the automatic assignment and kept in code order.
#include "client/screens/rooms/matchentry_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr long kLeader = 1001;

struct CoopSideSuite : testing::Test {
    CGameContext& ctx = *CGameContext::GetInstance();
    CWaitingRoomModel model;
    std::unique_ptr<COBPermanentData> data = SampleCoopFormationData();
    void SetUp() override
    {
        ReadSampleCoopRoom(model, ctx, kLeader, u"박감독");
        ctx.sideData = data.get();
        ctx.SideTeam(0).Clear();
    }
    void TearDown() override
    {
        ctx.sideData = nullptr;
        ctx.SideTeam(0).Clear();
        ctx.RemoveAllUsers();
        ctx.Reset();
    }
};

} // namespace

TEST_F(CoopSideSuite, TheRoomsGroupIsTheLeaderAndHisPartner)
{
    ASSERT_TRUE(ctx.IsCoopMatch());
    const std::vector<CGameContext::SCoopMember> members = ctx.CoopMembers(0);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].usn, kLeader);
    EXPECT_EQ(members[1].usn, long(ob2test::kCoopPartnerUser));
    EXPECT_EQ(members[0].record->players.GetCount(), 14);
    EXPECT_EQ(members[1].record->players.GetCount(), 14);
    // The leader plays his own squad: every member, the leader too, plays
    // the group's co-op side.
    EXPECT_TRUE(ctx.IsCoopGuest());
}

TEST_F(CoopSideSuite, AGuestOfALeaderWithFourteenPlayersHasNoSide)
{
    ctx.SetLocalUsn(ob2test::kCoopPartnerUser);
    if (ctx.roomId == 0)
        ctx.roomId = 1;
    ASSERT_TRUE(ctx.IsCoopGuest());
    EXPECT_FALSE(ctx.BuildCoopSideTeam());
    EXPECT_FALSE(ctx.BuildMatchTeams());
}

TEST_F(CoopSideSuite, TheCoopMatchTeamOfBothMembers)
{
    ctx.SetLocalUsn(ob2test::kCoopPartnerUser);
    if (ctx.roomId == 0)
        ctx.roomId = 1;
    // The opposing leader plays his own record (as a game-data team his
    // team of his own making, id -1, is not in this static data).
    ctx.FindUserBySlot(5)->teamAttribute = 0;
    ASSERT_TRUE(ctx.BuildCoopMatchTeam());
    // Formation 1 (0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30). Every score ties
    // (the sample players are not in this static data), so the first
    // member's players take the eleven, each on his own line, and the swap
    // step trades places within a line; the bench is the leader's other
    // three (stat sum 60 x 23) and the partner's first two (58 x 23); his
    // locker and training players never come in.
    struct Row {
        std::uint32_t player, owner;
        int code;
    } const table[16] = {
        {1029, 1001, 0},  {1033, 1001, 3},  {1030, 1001, 4},  {1031, 1001, 6},
        {1032, 1001, 7},  {1037, 1001, 15}, {1034, 1001, 16}, {1035, 1001, 18},
        {1036, 1001, 19}, {1039, 1001, 27}, {1038, 1001, 30}, {1040, 1001, 32},
        {1041, 1001, 32}, {1042, 1001, 32}, {1101, 3003, 32}, {1102, 3003, 32},
    };
    INSTANTTEAM const& t = ctx.SideTeam(0);
    EXPECT_EQ(t.Coop.active, 1);
    ASSERT_EQ(t.Coop.players.GetCount(), 16);
    for (int k = 0; k < 16; ++k) {
        SCoopCareerMatchInstantPlayer const* e = t.Coop.players.Lookup(static_cast<std::uint8_t>(k));
        ASSERT_NE(e, nullptr);
        SCOPED_TRACE(testing::Message() << "entry " << k);
        EXPECT_EQ(e->playerId, table[k].player);
        EXPECT_EQ(e->value, table[k].owner);
        INSTANTPLAYER const* p = t.GetPlayer(e->playerId);
        ASSERT_NE(p, nullptr);
        for (int set = 0; set < INSTANTTEAM::kSets; ++set) EXPECT_EQ(p->PositionCodes[set], table[k].code);
    }
    // The takers were cleared, and the co-op data hands none to set 0.
    for (std::uint32_t v : t.Coop.values) EXPECT_EQ(v, 0u);
    for (std::uint32_t r : t.TacticSets[0].roles) EXPECT_EQ(r, 0u);
    // The partner's card stays under his seat's key.
    ASSERT_NE(t.FindCards(1), nullptr);
    EXPECT_EQ(t.FindCards(1)->GetCount(), 1);
}
