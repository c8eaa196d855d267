#include "client/bridge/battlecontext.h"
#include "client/bridge/gamecontext.h"
#include "client/bridge/rating.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Rating, MultiplierTableTakesTheLastKeyReached)
{
    const PointMultipliers table = {{1, 1.5f}, {5, 2.f}, {10, 3.f}};
    EXPECT_EQ(GetPointMultiplier(table, 0), 1.f);
    EXPECT_EQ(GetPointMultiplier(table, 1), 1.5f);
    EXPECT_EQ(GetPointMultiplier(table, 9), 2.f);
    EXPECT_EQ(GetPointMultiplier(table, 99), 3.f);
    EXPECT_EQ(GetPointMultiplier({}, 4), 1.f);
}

namespace {
struct Change {
    std::int32_t win = -1, loss = -1;
};
Change Rate(std::int32_t o, std::int32_t ranked, std::int32_t p, std::int32_t r, std::int32_t level,
            PointMultipliers const& table)
{
    Change c;
    EXPECT_EQ(ComputeRatingChange(o, ranked, p, r, level, table, &c.win, &c.loss), 1);
    return c;
}
} // namespace

TEST(Rating, WinAndLossPoints)
{
    const PointMultipliers k2 = {{0, 2.f}};
    // Equal points: E = 0.5, gain 32 x 0.5 x 2 = 32, loss -32; the one
    // catch-up step is cut by the cap of R + gain.
    Change c = Rate(1000, 1, 1000, 1000, 0, k2);
    EXPECT_EQ(c.win, 1032);
    EXPECT_EQ(c.loss, 968);
    // Not ranked: nothing either way.
    c = Rate(1000, 0, 1000, 1000, 0, k2);
    EXPECT_EQ(c.win, 0);
    EXPECT_EQ(c.loss, 0);
    EXPECT_EQ(Rate(1000, 2, 1000, 1000, 0, k2).win, 0);
    // An opponent far above the reference is clamped to 190 points.
    const float e = 1.f / (std::pow(10.f, 190.f / 400.f) + 1.f);
    const int gain = int(2.f * (1.f - e) * 32.f), loss = int(2.f * -e * 32.f);
    c = Rate(5000, 1, 1000, 1000, 0, k2);
    EXPECT_EQ(c.win, 1000 + gain);
    EXPECT_EQ(c.loss, 1000 + loss);
    EXPECT_EQ(Rate(1190, 1, 1000, 1000, 0, k2).win, c.win);
    // Below the reference: catch-up steps (300 / 15 = 20) within R + gain,
    // and the loss halved toward zero.
    c = Rate(1300, 1, 1000, 1300, 0, k2);
    EXPECT_EQ(c.win, 1000 + 32 + 20);
    EXPECT_EQ(c.loss, 1000 - 16);
    // At most 25 steps.
    EXPECT_EQ(Rate(2000, 1, 0, 2000, 0, k2).win, 0 + 32 + 25);
    // The gain is at least 4 and the loss at most -4; never below 0.
    const PointMultipliers tiny = {{0, 0.01f}};
    c = Rate(1000, 1, 2, 1000, 0, tiny);
    EXPECT_EQ(c.win, 2 + 4 + 25);
    EXPECT_EQ(c.loss, 0);
    // The level's multiplier is that of level + 1.
    const PointMultipliers byLevel = {{0, 1.f}, {3, 2.f}};
    EXPECT_EQ(Rate(1000, 1, 1000, 1000, 2, byLevel).win, 1032);
    EXPECT_EQ(Rate(1000, 1, 1000, 1000, 1, byLevel).win, 1016);
}

TEST(BattleContext, ResultCopiesStartAndBonusGoals)
{
    CBattleGameContext* b = CBattleGameContext::GetInstance();
    ASSERT_EQ(b, CBattleGameContext::GetInstance());
    EXPECT_EQ(b->result.kind, 6u);
    BattleResult r;
    r.id1 = 5;
    r.scoring.resize(2);
    r.scoring[1][0] = 9;
    r.bookings.resize(1);
    r.sides[0].players.resize(3);
    r.sides[1].SetScore(2);
    b->SetResult(r);
    b->SetResult(r);
    EXPECT_EQ(b->result.id1, 5u);
    ASSERT_EQ(b->result.scoring.size(), 2u);
    EXPECT_EQ(b->result.scoring[1][0], 9);
    EXPECT_EQ(b->result.bookings.size(), 1u);
    EXPECT_EQ(b->result.sides[0].players.size(), 3u);
    b->SetResult(BattleResult {});
    EXPECT_TRUE(b->result.scoring.empty());
    EXPECT_TRUE(b->result.sides[0].players.empty());

    b->SetResult(r);
    b->sideBonus[0] = 7;
    b->scratch[10] = 1;
    b->SetNames(u"me", u"them");
    b->Start(1234);
    EXPECT_EQ(b->startTime, 1234u);
    EXPECT_EQ(b->sideBonus[0], 0);
    EXPECT_EQ(b->scratch[10], 0);
    EXPECT_TRUE(b->sideNames[1].IsEmpty());
    b->sideBonus[0] = 1;
    b->sideBonus[1] = 3;
    b->AddSideBonuses();
    EXPECT_EQ(b->result.sides[0].Score(), 1);
    EXPECT_EQ(b->result.sides[1].Score(), 5);
}

TEST(GameContextRooms, AutomaticRoom)
{
    CGameContext* ctx = CGameContext::GetInstance();
    ctx->Reset();
    ctx->RemoveAllUsers();
    ctx->EnterAutoRoom(1234, 1); // the local user is not seated: flags only
    EXPECT_TRUE(ctx->IsAutoRoom());
    EXPECT_FALSE(ctx->IsAutoRoomKind2());
    ctx->Reset();
    ctx->SetLocalUsn(3);
    ctx->AddUser(3).slot = 0;
    ctx->EnterAutoRoom(1234, 2);
    EXPECT_TRUE(ctx->IsAutoRoomKind2());
    EXPECT_EQ(ctx->FindUser(3)->teamAttribute, 78);
    EXPECT_EQ(ctx->FindUser(3)->baseTeamId, 1234);
    EXPECT_EQ(ctx->IsSpecialMatch(), 1);
    ctx->RemoveAllUsers();
    ctx->Reset();
}

TEST(GameContextRooms, TeamRecordsBySerial)
{
    CGameContext* ctx = CGameContext::GetInstance();
    ctx->RemoveAllUsers();
    EXPECT_EQ(ctx->FindTeamRecord(7), nullptr);
    auto record = [](std::uint32_t serial, std::uint8_t mark) {
        SUserTeamRecord r;
        r.profile.SetU32(0, serial);
        r.tail[23] = mark;
        return r;
    };
    ctx->AddUser(1).teamRecords = {record(5, 1), record(0x01020304u, 2)};
    ctx->AddUser(2).teamRecords = {record(9, 3)};
    ASSERT_NE(ctx->FindTeamRecord(0x01020304u), nullptr);
    EXPECT_EQ(ctx->FindTeamRecord(0x01020304u)->tail[23], 2);
    ASSERT_NE(ctx->FindTeamRecord(9), nullptr);
    EXPECT_EQ(ctx->FindTeamRecord(9)->tail[23], 3);
    EXPECT_EQ(ctx->FindTeamRecord(4), nullptr);
    ctx->RemoveAllUsers();
}

TEST(GameContextRooms, LocalUserFromTheOwnTeam)
{
    CGameContext* ctx = CGameContext::GetInstance();
    ctx->Reset();
    ctx->RemoveAllUsers();
    ctx->gameType = 0;
    ctx->SetLocalUsn(7);
    USERINFO& other = ctx->AddUser(8);
    other.slot = 5;
    SLocalTeamData team;
    team.name = u"me";
    team.managerLevel = 3;
    team.serial = 42;
    team.records.resize(2);
    team.records[0].profile.SetU32(SUserBaseInfo::kTeamIdAt, 10);
    team.records[1].profile.SetU32(0, 42);
    team.records[1].profile.SetU32(SUserBaseInfo::kTeamIdAt, 20);
    team.managerValue = 99;
    team.hasFreeData = true;
    team.freeData[0] = 5;
    team.freeData[2] = 6;

    // Without the rebuild flag and without the local user: only the local
    // user stays, in seat 0.
    ctx->BuildLocalUser(false, team);
    ASSERT_NE(ctx->FindUser(7), nullptr);
    EXPECT_EQ(ctx->FindUser(8), nullptr);
    USERINFO const& me = *ctx->FindUser(7);
    EXPECT_EQ(me.slot, 0);
    EXPECT_EQ(me.address, 0u);
    EXPECT_TRUE(me.name == ZXString<char16_t>(u"me"));
    EXPECT_EQ(me.csn, 42u);
    EXPECT_EQ(me.baseTeamId, 20);
    EXPECT_EQ(me.managerValues[0], 99u);
    EXPECT_EQ(me.managerValues[1], 5u);
    EXPECT_EQ(me.managerValues[3], 6u);
    EXPECT_EQ(ctx->FindTeamRecord(42), &me.teamRecords[1]);

    // Present local user, no rebuild: the others stay.
    ctx->AddUser(8).slot = 5;
    ctx->BuildLocalUser(false, team);
    EXPECT_NE(ctx->FindUser(8), nullptr);
    ctx->BuildLocalUser(true, team);
    EXPECT_EQ(ctx->FindUser(8), nullptr);

    // Nothing in practice rooms or game type 2; no record of the serial
    // stops before the team values.
    ctx->AddUser(8).slot = 5;
    ctx->gameType = 3;
    ctx->BuildLocalUser(true, team);
    EXPECT_NE(ctx->FindUser(8), nullptr);
    ctx->gameType = 0;
    team.serial = 43;
    ctx->FindUser(7)->baseTeamId = -5;
    ctx->BuildLocalUser(false, team);
    EXPECT_EQ(ctx->FindUser(7)->csn, 43u);
    EXPECT_EQ(ctx->FindUser(7)->baseTeamId, -5);
    ctx->RemoveAllUsers();
    ctx->Reset();
}

// The single-player and world-cup forms of the local user: no game-type or
// practice checks, no decks, no free data; base team, attribute and tactic
// block from the own team data or the world-cup team record.
TEST(GameContextRooms, LocalUserFromMyTeamAndFromTheWorldCupRecord)
{
    CGameContext* ctx = CGameContext::GetInstance();
    ctx->Reset();
    ctx->RemoveAllUsers();
    ctx->gameType = 2; // BuildLocalUser would leave the room alone here
    ctx->SetLocalUsn(7);
    ctx->AddUser(7).slot = 0;
    ctx->AddUser(8).slot = 5;
    SLocalTeamData team;
    team.name = u"me";
    team.serial = 42;
    team.records.resize(2);
    team.records[0].profile.SetU32(0, 42);
    team.records[0].profile.SetU32(SUserBaseInfo::kTeamIdAt, 20);
    team.records[1].profile.SetU32(0, 55);
    team.managerValue = 99;
    team.hasFreeData = true;
    team.freeData[0] = 5;
    team.decks.resize(1);
    team.decks[0].active = true;
    team.decks[0].deckId = 3;
    team.baseTeamId = 1234;
    team.teamAttribute = 78;
    team.tactics[0] = 9;
    team.tactics[133] = 8;

    ctx->BuildLocalUserFromMyTeam(team);
    ASSERT_NE(ctx->FindUser(7), nullptr);
    EXPECT_NE(ctx->FindUser(8), nullptr); // a seated local user keeps the others
    USERINFO const& me = *ctx->FindUser(7);
    EXPECT_EQ(me.slot, 0);
    EXPECT_TRUE(me.name == ZXString<char16_t>(u"me"));
    EXPECT_EQ(me.csn, 42u);
    EXPECT_EQ(me.baseTeamId, 1234);
    EXPECT_EQ(me.teamAttribute, 78);
    EXPECT_EQ(me.tactics[0], 9);
    EXPECT_EQ(me.tactics[133], 8);
    EXPECT_EQ(me.managerValues[0], 99u);
    EXPECT_EQ(me.managerValues[1], 0u); // no free data
    EXPECT_EQ(LoadRoomDeck(me.decks[0]).deckId, 0u); // no decks

    SLocalWorldCupTeam wc;
    wc.serial = 55;
    wc.baseTeamId = 4321;
    wc.tactics[0] = 4;
    ctx->BuildLocalWorldCupUser(team, wc);
    EXPECT_EQ(me.csn, 55u);
    EXPECT_EQ(me.baseTeamId, 4321);
    EXPECT_EQ(me.teamAttribute, kWorldCupTeamAttribute);
    EXPECT_EQ(me.tactics[0], 4);
    EXPECT_EQ(me.tactics[133], 0);

    // A serial without a record stops before the team values.
    wc.serial = 56;
    wc.baseTeamId = 1;
    ctx->BuildLocalWorldCupUser(team, wc);
    EXPECT_EQ(me.csn, 56u);
    EXPECT_EQ(me.baseTeamId, 4321);
    ctx->RemoveAllUsers();
    ctx->Reset();
}
