#include "client/bridge/battlecontext.h"
#include "client/bridge/gamecontext.h"
#include "client/bridge/rating.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Rating, FactorTableTakesTheLastThresholdReached)
{
    const std::vector<std::pair<int, double>> table = {{1, 1.5}, {5, 2.0}, {10, 3.0}};
    EXPECT_EQ(RatingFactor(table, 0), 1.0);
    EXPECT_EQ(RatingFactor(table, 1), 1.5);
    EXPECT_EQ(RatingFactor(table, 9), 2.0);
    EXPECT_EQ(RatingFactor(table, 99), 3.0);
    EXPECT_EQ(RatingFactor({}, 4), 1.0);
}

TEST(Rating, WinAndLossPoints)
{
    const std::vector<std::pair<int, double>> k2 = {{0, 2.0}};
    // Equal points: E = 0.5, gain 32 x 0.5 x 2 = 32, loss -32; the one
    // catch-up step is cut by the cap of R + gain.
    SRatingChange r = ComputeRatingChange(1000, true, 1000, 1000, 0, k2);
    EXPECT_EQ(r.afterWin, 1032);
    EXPECT_EQ(r.afterLoss, 968);
    // Unranked: no catch-up steps, nothing after a loss.
    r = ComputeRatingChange(1000, false, 1000, 1000, 0, k2);
    EXPECT_EQ(r.afterWin, 1032);
    EXPECT_EQ(r.afterLoss, 0);
    // An opponent far above the reference is clamped to 190 points.
    const double e = 1.0 / (std::pow(10.0, 190.0 / 400.0) + 1.0);
    const int gain = int(2.0 * (1.0 - e) * 32.0), loss = int(2.0 * -e * 32.0);
    r = ComputeRatingChange(5000, true, 1000, 1000, 0, k2);
    EXPECT_EQ(r.afterWin, 1000 + gain);
    EXPECT_EQ(r.afterLoss, 1000 + loss);
    EXPECT_EQ(ComputeRatingChange(1190, true, 1000, 1000, 0, k2).afterWin, r.afterWin);
    // Below the reference: catch-up steps (300 / 15 = 20) within R + gain,
    // and the loss halved toward zero.
    r = ComputeRatingChange(1300, true, 1000, 1300, 0, k2);
    EXPECT_EQ(r.afterWin, 1000 + 32 + 20);
    EXPECT_EQ(r.afterLoss, 1000 - 16);
    // The gain is at least 4 and the loss at most -4; never below 0.
    const std::vector<std::pair<int, double>> tiny = {{0, 0.01}};
    r = ComputeRatingChange(1000, true, 2, 1000, 0, tiny);
    EXPECT_EQ(r.afterWin, 2 + 4 + 25);
    EXPECT_EQ(r.afterLoss, 0);
    // The level's factor is that of level + 1.
    const std::vector<std::pair<int, double>> byLevel = {{0, 1.0}, {3, 2.0}};
    EXPECT_EQ(ComputeRatingChange(1000, false, 1000, 1000, 2, byLevel).afterWin, 1032);
    EXPECT_EQ(ComputeRatingChange(1000, false, 1000, 1000, 1, byLevel).afterWin, 1016);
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
