// The mode team management screens' reduced team edits (64) on the game
// context's side records and the season's copy, the recovery's answer
// (141), and the waiting-room form that changes no season data.
#include "client/screens/worldcup/modeteammgmt.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/worldcup.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/screens/team/teameditreply.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The test host's user number: the screens' own user.
constexpr std::uint32_t kOwn = 1001, kOpponent = 84002, kOther = 84003;
constexpr std::uint32_t kOwnSerial = 84100, kOpponentSerial = 84200, kOtherSerial = 84300;
// Own players 84101.. (23 of them, the first eleven starting), the
// opponent's 84201.. (a starter and a substitute).
constexpr std::uint32_t kOwnA = 84101, kOwnB = 84102, kOppStarter = 84201, kOppBench = 84202;

OBMMPlayer Player(std::uint32_t id, std::uint16_t code)
{
    OBMMPlayer p;
    p.playerId = id;
    for (int i = 0; i < 4; ++i)
        p.positions[i] = static_cast<std::uint16_t>(code + i);
    p.status.fatigue = 40;
    return p;
}

SUserTeamRecord Record(std::uint32_t serial)
{
    SUserTeamRecord r;
    r.profile.SetU32(0, serial);
    return r;
}

class modeteammgmt_Sides : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        CGameContext& ctx = ctx_();
        ctx.Reset();
        // The context's reset keeps its users: an earlier test's user would
        // be the one AddUser hands back, his first record the one the sides
        // read (rested, or with markers set by that test).
        ctx.RemoveAllUsers();
        // The local user keeps the key the context gave him (0 outside
        // rooms); the server names him by his user number.
        USERINFO& me = ctx.AddUser(ctx.LocalUsn());
        me.slot = 0;
        me.csn = kOwnSerial;
        SUserTeamRecord own = Record(kOwnSerial);
        for (std::uint32_t i = 0; i < 23; ++i)
            own.players.AddTail(Player(kOwnA + i, static_cast<std::uint16_t>(i < 11 ? i : 32 + i)));
        me.teamRecords.push_back(own);
        USERINFO& opp = ctx.AddUser(kOpponent);
        opp.slot = 5;
        opp.csn = kOpponentSerial;
        SUserTeamRecord theirs = Record(kOpponentSerial);
        theirs.players.AddTail(Player(kOppStarter, 3));
        theirs.players.AddTail(Player(kOppBench, 33));
        opp.teamRecords.push_back(theirs);
        USERINFO& other = ctx.AddUser(kOther);
        other.slot = 10;
        other.csn = kOtherSerial;
        SUserTeamRecord third = Record(kOtherSerial);
        third.players.AddTail(Player(84301, 2));
        other.teamRecords.push_back(third);
        squad.RemoveAll();
        squad.AddTail(Player(kOwnA, 10));
        squad.AddTail(Player(kOwnB, 20));
        tactics = SFormationSlots();
    }
    void TearDown() override
    {
        ctx_().Reset();
        ctx_().RemoveAllUsers();
        LobbySuite::TearDown();
    }
    static CGameContext& ctx_() { return *CGameContext::GetInstance(); }
    static SUserTeamRecord& Own() { return *TmSideRecordOf(ctx_().LocalUsn()); }
    static SUserTeamRecord& Opp() { return *TmSideRecordOf(kOpponent); }
    static OBMMPlayer& In(ZList<OBMMPlayer>& players, std::uint32_t id)
    {
        return *players.FindIf([id](OBMMPlayer const& p) { return p.playerId == id; });
    }
    static OBMMPlayer& In(SUserTeamRecord& r, std::uint32_t id) { return In(r.players, id); }
    SModeTeamEditEffect Apply(std::uint8_t sub, std::function<void(CSendPacket&)> const& body, bool ownSaved = true)
    {
        CSendPacket p(64);
        body(p);
        CInPacket in(p);
        in.ReadU16();
        const SModeSeasonCopy season {squad, tactics};
        return ApplyModeTeamEdit(sub, in, kOwn, ownSaved ? &season : nullptr);
    }
    static void Takers(CSendPacket& p, std::uint32_t user, std::vector<std::pair<std::uint32_t, std::uint32_t>> const& pairs)
    {
        p.WriteU32(user);
        for (std::uint32_t v : {kOwnA, kOwnB, kOwnA + 2, kOwnA + 3, kOwnA + 4})
            p.WriteU32(v);
        for (auto const& [m, t] : pairs) {
            p.WriteU32(m);
            p.WriteU32(t);
        }
        p.WriteU32(0);
    }
    ZList<OBMMPlayer> squad;
    SFormationSlots tactics;
};

} // namespace

TEST_F(modeteammgmt_Sides, TheSidesOfTheRoomAreTheOwnTheOpposingAndAnyOtherGroup)
{
    EXPECT_EQ(TmSideOfUser(ctx_().LocalUsn()), 0);
    EXPECT_EQ(TmSideOfUser(kOpponent), 1);
    EXPECT_EQ(TmSideOfUser(kOther), 2);
    EXPECT_EQ(TmSideOfUser(99999), 2) << "an unknown user";
    EXPECT_EQ(TeamRecordSerial(Own()), kOwnSerial);
    EXPECT_EQ(TmSideRecordOf(99999), nullptr);
}

TEST_F(modeteammgmt_Sides, TakersForSideTwoChangeNothing)
{
    const SUserTeamRecord own = Own(), opp = Opp();
    const SModeTeamEditEffect e = Apply(4, [](CSendPacket& p) { Takers(p, kOther, {{kOwnA, kOppStarter}}); });
    EXPECT_EQ(e.side, 2);
    EXPECT_EQ(e.result, 1);
    EXPECT_FALSE(e.refreshOwn || e.refreshOpponent || e.enable);
    EXPECT_EQ(tactics.roles[0], 0u) << "the season keeps its takers";
    EXPECT_EQ(std::memcmp(&Own().tacticSets[0], &own.tacticSets[0], sizeof own.tacticSets[0]), 0);
    EXPECT_EQ(std::memcmp(&Opp().tacticSets[0], &opp.tacticSets[0], sizeof opp.tacticSets[0]), 0);
    EXPECT_TRUE(Own().markTargets.empty());
    EXPECT_EQ(TmSideRecordOf(kOther)->tacticSets[0].roles[0], 0u);
}

TEST_F(modeteammgmt_Sides, TheOwnTakersGoToTheSideAndTheSeasonAndMarkersStopAtTwentyTwo)
{
    // Twenty-three own players on the opponent's starter: the reader stops
    // at the limit; a marker on a substitute and one of a player the side
    // lacks are dropped.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs = {{kOwnA, kOppBench}, {84999, kOppStarter}};
    for (std::uint32_t i = 1; i < 23; ++i)
        pairs.emplace_back(kOwnA + i, kOppStarter);
    ASSERT_EQ(pairs.size(), 24u);
    const SModeTeamEditEffect e = Apply(4, [&pairs](CSendPacket& p) { Takers(p, kOwn, pairs); });
    EXPECT_EQ(e.side, 0);
    EXPECT_TRUE(e.refreshOwn && e.enable);
    // Wire: captain, left, right, free kick, penalty; block: captain 0,
    // penalty 1, free kick 2, left 3, right 4.
    for (SFormationSlots const* block : {&tactics, &Own().tacticSets[0]}) {
        EXPECT_EQ(block->roles[0], kOwnA);
        EXPECT_EQ(block->roles[3], kOwnB);
        EXPECT_EQ(block->roles[4], kOwnA + 2);
        EXPECT_EQ(block->roles[2], kOwnA + 3);
        EXPECT_EQ(block->roles[1], kOwnA + 4);
    }
    // The first 22 pairs: two dropped, twenty marking.
    EXPECT_EQ(Own().markTargets.size(), 20u);
    EXPECT_EQ(Own().markTargets.count(kOwnA), 0u) << "a substitute is not marked";
    EXPECT_EQ(Own().markTargets.count(kOwnA + 21), 0u) << "past the 22nd pair";
    EXPECT_EQ(Own().markTargets.at(kOwnA + 1), kOppStarter);
    // The opponent's takers go to his side only.
    tactics = SFormationSlots();
    const SModeTeamEditEffect o = Apply(4, [](CSendPacket& p) { Takers(p, kOpponent, {{kOppStarter, kOwnA}}); });
    EXPECT_EQ(o.side, 1);
    EXPECT_TRUE(o.refreshOpponent);
    EXPECT_EQ(Opp().tacticSets[0].roles[0], kOwnA);
    EXPECT_EQ(Opp().markTargets.at(kOppStarter), kOwnA);
    EXPECT_EQ(tactics.roles[0], 0u);
}

TEST_F(modeteammgmt_Sides, SwapsFormationsSavesAndRestsOnEachSide)
{
    // Side 0: the line-up places (set 0) in the side, all four values in
    // the season, the line-up sent again.
    SModeTeamEditEffect e = Apply(2, [](CSendPacket& p) { p.WriteU32(kOwn); p.WriteU32(kOwnA); p.WriteU32(kOwnB); });
    EXPECT_EQ(e.result, 1);
    EXPECT_TRUE(e.uploadLineup && e.refreshOwn && e.enable);
    EXPECT_EQ(In(Own(), kOwnA).positions[0], 1);
    EXPECT_EQ(In(Own(), kOwnA).positions[1], 1) << "only the line-up place moves in the side";
    EXPECT_EQ(In(squad, kOwnA).positions[3], 23) << "the season's four values move";
    // Side 1: the opponent's position data; the season stays.
    e = Apply(2, [](CSendPacket& p) { p.WriteU32(kOpponent); p.WriteU32(kOppStarter); p.WriteU32(kOppBench); });
    EXPECT_TRUE(e.refreshOpponent && !e.uploadLineup);
    EXPECT_EQ(In(Opp(), kOppStarter).positions[2], 35);
    EXPECT_EQ(In(squad, kOwnA).positions[0], 20);
    // A player the season lacks: the side changed, the handler gives 0.
    e = Apply(2, [](CSendPacket& p) { p.WriteU32(kOwn); p.WriteU32(kOwnA); p.WriteU32(kOwnA + 5); });
    EXPECT_EQ(e.result, 0);
    // Formation: the side's set 0 and the season's block.
    e = Apply(3, [](CSendPacket& p) { p.WriteU32(kOwn); p.WriteU32(7); });
    EXPECT_EQ(Own().tacticSets[0].formationId, 7u);
    EXPECT_EQ(tactics.formationId, 7u);
    e = Apply(3, [](CSendPacket& p) { p.WriteU32(kOpponent); p.WriteU32(8); });
    EXPECT_EQ(Opp().tacticSets[0].formationId, 8u);
    EXPECT_EQ(tactics.formationId, 7u);
    // 9: the block into the season and side 0.
    e = Apply(9, [](CSendPacket& p) {
        p.WriteU16(1);
        p.WriteU32(kOwnB);
        p.WriteU8(33);
        for (int i = 0; i < 8; ++i)
            p.WriteU8(0);
        SFormationSlots block;
        block.formationId = 9;
        block.roles[0] = kOwnB;
        p.WriteBytes(&block, sizeof block);
    });
    EXPECT_EQ(tactics.formationId, 9u);
    EXPECT_EQ(Own().tacticSets[0].formationId, 9u);
    EXPECT_EQ(Own().tacticSets[0].roles[0], kOwnB);
    EXPECT_EQ(In(squad, kOwnB).positions[0], 33);
    // 16: the opponent's listed players rested; the own side's never.
    auto rest = [](std::uint32_t user, std::uint32_t player) {
        return [user, player](CSendPacket& p) {
            p.WriteU32(user);
            p.WriteU32(1);
            p.WriteU32(player);
        };
    };
    e = Apply(16, rest(kOwn, kOwnA));
    EXPECT_EQ(In(Own(), kOwnA).status.fatigue, 40);
    e = Apply(16, rest(kOpponent, kOppBench));
    EXPECT_TRUE(e.refreshOpponent);
    EXPECT_EQ(In(Opp(), kOppBench).status.fatigue, 0);
    EXPECT_EQ(In(Opp(), kOppStarter).status.fatigue, 40);
}

TEST_F(modeteammgmt_Sides, TheWaitingRoomFormChangesNoSeasonData)
{
    CWorldCupTeamData& data = *CWorldCupTeamData::GetInstance();
    CWorldCupRewardInfo::SStatus& status = CWorldCupRewardInfo::GetInstance()->m_status;
    const CWorldCupRewardInfo::SStatus savedStatus = status;
    data.m_pveSquad.RemoveAll();
    data.m_pveSquad.AddTail(Player(kOwnA, 10));
    data.m_pveSquad.AddTail(Player(kOwnB, 20));
    status.pveTactics = SFormationSlots();
    status.pveTeam = 84500;
    ZRef<CWorldCupPveTeamMgmtPane> saved = new CWorldCupPveTeamMgmtPane();
    ZRef<CModeRoomTeamMgmtPane> unsaved = new TWorldCupPveTeamMgmtPaneUnSave<CWaitingRoomPane>();
    EXPECT_EQ(saved->IsOwnSavedTeam(), 1);
    EXPECT_EQ(unsaved->IsOwnSavedTeam(), 0);
    const int before = CGameContext::GetInstance()->FindMyUser()->teamAttribute;
    std::vector<CSendPacket> edits;
    edits.emplace_back(64);
    edits.back().WriteU8(2), edits.back().WriteU32(kOwn), edits.back().WriteU32(kOwnA), edits.back().WriteU32(kOwnB);
    edits.emplace_back(64);
    edits.back().WriteU8(3), edits.back().WriteU32(kOwn), edits.back().WriteU32(6);
    edits.emplace_back(64);
    edits.back().WriteU8(4);
    Takers(edits.back(), kOwn, {});
    edits.emplace_back(64);
    edits.back().WriteU8(9), edits.back().WriteU16(0);
    SFormationSlots block;
    block.formationId = 11;
    edits.back().WriteBytes(&block, sizeof block);
    for (CSendPacket const& p : edits) {
        CInPacket in = Incoming(p);
        EXPECT_EQ(unsaved->OnPacket(64, in), 1);
    }
    for (int id : {116, 117}) {
        CSendPacket p(static_cast<WORD>(id));
        CInPacket in = Incoming(p);
        EXPECT_EQ(unsaved->OnPacket(id, in), 1) << id;
    }
    EXPECT_EQ(data.FindWorldCupPvePlayer(kOwnA)->positions[0], 10);
    EXPECT_EQ(data.FindWorldCupPvePlayer(kOwnB)->positions[0], 20);
    EXPECT_EQ(status.pveTactics.formationId, 0u);
    EXPECT_EQ(status.pveTactics.roles[0], 0u);
    EXPECT_EQ(CGameContext::GetInstance()->FindMyUser()->teamAttribute, before) << "the local user is not rebuilt";
    // The saved screen keeps the season in step.
    CInPacket again = Incoming(edits[1]);
    saved->OnPacket(64, again);
    EXPECT_EQ(status.pveTactics.formationId, 6u);
    status = savedStatus;
    data.m_pveSquad.RemoveAll();
}

// 141 on both mode screens: side 0 rested (one player, or every one for
// 0), 16 sent with no body and no line-up upload.
TEST_F(modeteammgmt_Sides, TheRecoveryRestsSideZeroAndSendsSixteenWithoutTheLineUp)
{
    ZRef<CModeTeamMgmtPane> panes[] = {new CWorldCupPveTeamMgmtPane(), new CAFCTeamMgmtPane()};
    for (ZRef<CModeTeamMgmtPane> const& pane : panes) {
        for (OBMMPlayer& p : Own().players)
            p.status.fatigue = 40;
        connection.sent.clear();
        CSendPacket one(141);
        one.WriteU32(kOwnB);
        CInPacket in = Incoming(one);
        EXPECT_EQ(pane->OnPacket(141, in), 1);
        EXPECT_EQ(In(Own(), kOwnB).status.fatigue, 0);
        EXPECT_EQ(In(Own(), kOwnA).status.fatigue, 40);
        CSendPacket all(141);
        all.WriteU32(0);
        CInPacket inAll = Incoming(all);
        EXPECT_EQ(pane->OnPacket(141, inAll), 1);
        for (OBMMPlayer const& p : Own().players)
            EXPECT_EQ(p.status.fatigue, 0) << p.playerId;
        EXPECT_EQ(In(Opp(), kOppStarter).status.fatigue, 40) << "the opponent keeps his";
        EXPECT_EQ(Sent(16), 2);
        EXPECT_TRUE(LastBody(16).empty());
        EXPECT_EQ(Sent(68), 0) << "no line-up upload";
        EXPECT_EQ(Sent(18), 0);
        EXPECT_EQ(pane->GetLastSentMessage(), 16);
    }
}
