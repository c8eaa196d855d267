// Side assembly: where each side's team comes from, the line-up made
// whole, the static team's battle cut, the own side's wire form, and the
// match services that hand the sides to the team builder.
#include "client/bridge/gamecontext.h"
#include "client/bridge/roommatch.h"
#include "client/core/framework/zutil.h"
#include "client/bridge/sideservices.h"
#include "client/bridge/sidelineup.h"

#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/rules/decksystem.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>
#include <memory>
#include <vector>

namespace {

constexpr std::int16_t kSideCodes[11] = {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30};
constexpr std::int32_t kStaticTeam = 20, kFirstStatic = 101;

// The static data: formation 1, team 20 of fourteen players (101 to 114:
// eleven on the formation, two substitutes, one in reserve), every
// attribute 70.
struct SideWorld {
    std::unique_ptr<COBPermanentData> data;
    SideWorld()
    {
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        OBFormation f;
        for (int i = 0; i < 11; ++i) f.positions[i] = kSideCodes[i];
        data->m_formations.SetAt(1, f);
        OBTeam t;
        t.name = u"Static";
        t.formationId = 1;
        for (int i = 0; i < 14; ++i) {
            const std::int32_t id = kFirstStatic + i;
            t.squad.Add(id);
            OBPlayer p;
            p.lastName = u"P";
            p.height = 180;
            p.weight = 75;
            OBPlayerVarAttrAndPosition block;
            for (std::int16_t& a : block.block.attr) a = 70;
            block.position = i < 11 ? kSideCodes[i] : i < 13 ? 32 : 33;
            block.block.preferredPosition = std::uint16_t(block.position);
            p.blocks.SetAt(kStaticTeam, block);
            data->m_players.SetAt(id, p);
        }
        data->m_teams.SetAt(kStaticTeam, t);
    }
};

// A user's team record of `n` players (ids from `first`): the first
// eleven on formation `formation`'s positions, the rest substitutes; a
// player's attributes are `stat`.
SUserTeamRecord Record(std::uint32_t serial, int n, std::uint32_t formation, std::uint32_t first = 201,
                       std::int16_t stat = 60)
{
    SUserTeamRecord r;
    r.profile.SetU32(0, serial);
    r.tacticSets[0].formationId = formation;
    for (int i = 0; i < n; ++i) {
        OBMMPlayer p;
        p.playerId = first + std::uint32_t(i);
        const std::uint16_t code = i < 11 ? std::uint16_t(kSideCodes[i]) : 32;
        for (int k = 0; k < 4; ++k) p.positions[k] = code;
        for (std::int16_t& a : p.baseStats.attr) a = stat;
        p.baseStats.preferredPosition = code;
        r.players.AddTail(p);
    }
    return r;
}

// The room: the local user (usn 1) in seat 0, a second user (usn 2) in
// seat 5, the static data above.
struct SideRoom {
    SideWorld world;
    CGameContext* ctx = CGameContext::GetInstance();
    SideRoom()
    {
        ctx->Reset();
        ctx->RemoveAllUsers();
        ctx->gameType = 0;
        ctx->sideData = world.data.get();
        ctx->SetLocalUsn(1);
        ctx->AddUser(1).slot = 0;
        ctx->AddUser(2).slot = 5;
    }
    ~SideRoom()
    {
        ctx->sideData = nullptr;
        ctx->battlePlayerInfos.RemoveAll();
        ctx->RemoveAllUsers();
        ctx->Reset();
    }
    USERINFO& Me() { return *ctx->FindUser(1); }
    USERINFO& Other() { return *ctx->FindUser(2); }
};

std::vector<std::int32_t> OrderOf(INSTANTTEAM const& t)
{
    return std::vector<std::int32_t>(t.Order.begin(), t.Order.end());
}

} // namespace

TEST(SideAssembly, WhereASideComesFrom)
{
    // serial, team attribute, base team id, record players (0: none),
    // record formation, direct match -> built, players on the side.
    struct Case {
        std::uint32_t csn;
        std::int32_t attribute, baseTeam;
        int recordPlayers;
        std::uint32_t formation;
        int direct;
        bool built;
        int players;
    };
    const Case cases[] = {
        {0, 78, 0, 0, 0, 0, true, 0},             // no serial, no base team: an empty side
        {0, 78, kStaticTeam, 0, 0, 0, true, 14},  // no serial: the static team
        {0, 78, 99, 0, 0, 0, false, 0},           // a static team the data lack
        {7, 78, kStaticTeam, 16, 1, 0, true, 16}, // the user's own record
        {7, 78, kStaticTeam, 0, 1, 0, false, 0},  // a serial without a record
        {7, 78, kStaticTeam, 16, 5, 0, false, 16}, // a formation the data lack
        {7, 78, kStaticTeam, 16, 1, 1, true, 14}, // a direct match plays the static team
        {7, 0, kStaticTeam, 16, 1, 1, false, 0},  // no attribute: the record of the serial, which is missing
    };
    for (Case const& c : cases) {
        SideRoom room;
        room.ctx->directMatch = c.direct;
        USERINFO& me = room.Me();
        me.csn = c.csn;
        me.teamAttribute = c.attribute;
        me.baseTeamId = c.baseTeam;
        if (c.recordPlayers)
            me.teamRecords = {Record(c.csn == 0 ? 1 : (c.attribute == 0 ? c.csn + 1 : c.csn), c.recordPlayers,
                                     c.formation)};
        const bool built = room.ctx->BuildSideTeam(0, me);
        SCOPED_TRACE(testing::Message() << "csn " << c.csn << " base " << c.baseTeam << " formation " << c.formation
                                        << " direct " << c.direct);
        EXPECT_EQ(built, c.built);
        if (c.built)
            EXPECT_EQ(room.ctx->SideTeam(0).Players.GetCount(), c.players);
    }
}

TEST(SideAssembly, TheOpponentOfAModeTwoRoomPlaysItsRecord)
{
    // A direct match would play the static team; in a room of mode 2 the
    // opponent plays the record of its serial, which must be there.
    for (bool withRecord : {true, false}) {
        SideRoom room;
        room.ctx->directMatch = 1;
        room.ctx->roomMode = 2;
        USERINFO& other = room.Other();
        other.csn = 9;
        other.teamAttribute = 78;
        other.baseTeamId = kStaticTeam;
        if (withRecord)
            other.teamRecords = {Record(9, 16, 1)};
        EXPECT_EQ(room.ctx->BuildSideTeam(1, other), withRecord);
        if (withRecord) {
            EXPECT_EQ(room.ctx->SideTeam(1).OwnerId, 9u);
            EXPECT_EQ(room.ctx->SideTeam(1).Players.GetCount(), 16);
        }
    }
}

// A record side without a base team is not arranged: its order lists the
// record's field and bench players in the record's order, without the
// reserve and the locked player: the match's team builder takes its
// players from the order.
TEST(SideAssembly, AnUnarrangedRecordSideOrdersItsFieldAndBenchPlayers)
{
    SideRoom room;
    USERINFO& other = room.Other();
    other.csn = 9;
    other.baseTeamId = 0;
    SUserTeamRecord r = Record(9, 15, 1);
    auto it = r.players.begin();
    for (int i = 0; i < 13; ++i) ++it;
    it->positions[0] = 33;
    ++it;
    it->positions[0] = 36;
    other.teamRecords = {r};
    ASSERT_TRUE(room.ctx->BuildSideTeam(1, other));
    INSTANTTEAM const& t = room.ctx->SideTeam(1);
    EXPECT_EQ(t.Players.GetCount(), 15);
    std::vector<std::int32_t> expected;
    for (std::int32_t id = 201; id < 214; ++id) expected.push_back(id);
    EXPECT_EQ(OrderOf(t), expected);
}

TEST(SideAssembly, ARecordSideIsRepairedAndArranged)
{
    SideRoom room;
    USERINFO& me = room.Me();
    me.csn = 7;
    me.teamAttribute = 78;
    me.baseTeamId = kStaticTeam;
    me.teamValue = 1234;
    SUserTeamRecord r = Record(7, 17, 1);
    // Player 201 (the goalkeeper) stands on a field position and player
    // 202 in goal: both go to the bench, and the open places are filled.
    auto it = r.players.begin();
    for (int k = 0; k < 4; ++k) it->positions[k] = 3;
    ++it;
    for (int k = 0; k < 4; ++k) it->positions[k] = 0;
    me.teamRecords = {r};
    ASSERT_TRUE(room.ctx->BuildSideTeam(0, me));
    INSTANTTEAM const& t = room.ctx->SideTeam(0);
    EXPECT_EQ(t.OwnerId, 7u);
    EXPECT_EQ(t.TeamId, std::uint32_t(kStaticTeam));
    EXPECT_EQ(t.TeamWord, 1234u);
    EXPECT_TRUE(t.TeamName == ZXStringW(u"Static")); // the record has no name of its own
    ASSERT_GE(t.Order.GetCount(), 16);
    // One goalkeeper in goal, the eleven on the formation's positions.
    int keepers = 0;
    for (int i = 0; i < 11; ++i) {
        INSTANTPLAYER const* p = t.GetPlayer(std::uint32_t(t.Order[i]));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->PositionCodes[0], kSideCodes[i]);
        keepers += p->EffectiveStats.preferredPosition == 0 && p->PositionCodes[0] == 0;
    }
    EXPECT_EQ(keepers, 1);
    // Five substitutes at most; the rest in reserve.
    int subs = 0, reserve = 0;
    for (auto const& e : t.Players) {
        subs += e.value->value.PositionCodes[0] == 32;
        reserve += e.value->value.PositionCodes[0] == 33;
    }
    EXPECT_EQ(subs, 5);
    EXPECT_EQ(reserve, 1);
}

TEST(SideAssembly, AStaticTeamInABattleRoomPlaysAt85Percent)
{
    for (bool battle : {false, true}) {
        SideRoom room;
        if (battle)
            room.ctx->battlePlayerInfos.SetAt(999, SBattlePlayerStats {});
        USERINFO& me = room.Me();
        me.teamAttribute = 78;
        me.baseTeamId = kStaticTeam;
        ASSERT_TRUE(room.ctx->BuildSideTeam(0, me));
        INSTANTTEAM const& t = room.ctx->SideTeam(0);
        EXPECT_EQ(t.OwnerId, 0u);
        EXPECT_EQ(t.TeamId, std::uint32_t(kStaticTeam));
        // The order follows the team's list, the goalkeeper first.
        ASSERT_GE(t.Order.GetCount(), 11);
        EXPECT_EQ(t.Order[0], kFirstStatic);
        EXPECT_EQ(t.Order[10], kFirstStatic + 10);
        INSTANTPLAYER const* p = t.GetPlayer(kFirstStatic + 3);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->EffectiveStats.attr[5], battle ? 59 : 70); // 70 x 85 / 100
        EXPECT_EQ(p->BaseStats.attr[22], battle ? 59 : 70);
    }
}

TEST(SideAssembly, BothSidesAndTheServicesHandThemToTheTeamBuilder)
{
    SideRoom room;
    room.Me().csn = 7;
    room.Me().teamAttribute = 78;
    room.Me().baseTeamId = kStaticTeam;
    room.Me().teamRecords = {Record(7, 16, 1)};
    room.Other().csn = 9;
    room.Other().teamAttribute = 78;
    room.Other().baseTeamId = kStaticTeam;
    room.Other().teamRecords = {Record(9, 16, 1, kFirstStatic, 90)};
    ASSERT_TRUE(room.ctx->BuildMatchTeams());
    EXPECT_EQ(room.ctx->SideTeam(0).OwnerId, 7u);
    EXPECT_EQ(room.ctx->SideTeam(1).OwnerId, 9u);

    // The lower side's squad carries two skill items in places 2 and 4.
    for (auto [code, place] : {std::pair {460120u, 2}, std::pair {460150u, 4}}) {
        OBSkillInventory* s = room.ctx->SideTeam(0).SkillItems.AddTailNew();
        s->Set<std::uint32_t>(0, code);
        s->Set<std::int16_t>(4, std::int16_t(place));
    }
    CSideMatchServices services(*room.ctx, room.world.data.get());
    SMatchTeam lower, higher;
    ASSERT_TRUE(services.SideTeam(0, lower));
    ASSERT_TRUE(services.SideTeam(1, higher));
    // The user's league (the advertising boards' partner test) is his own
    // side's.
    room.ctx->SideTeam(0).SquadKind = 13;
    room.ctx->SideTeam(1).SquadKind = 14;
    EXPECT_EQ(services.UserLeague(), 13);
    ASSERT_EQ(lower.team.skillMoves.size(), 2u);
    EXPECT_EQ(lower.team.skillMoves[0].item, 460120);
    EXPECT_EQ(lower.team.skillMoves[0].slot, 2);
    EXPECT_EQ(lower.team.skillMoves[1].item, 460150);
    EXPECT_EQ(lower.team.skillMoves[1].slot, 4);
    EXPECT_TRUE(higher.team.skillMoves.empty());
    EXPECT_EQ(lower.team.teamId, kStaticTeam);
    EXPECT_EQ(lower.team.leagueId, 78);
    EXPECT_TRUE(lower.team.userTeam);
    EXPECT_EQ(lower.team.formationId, 1);
    ASSERT_EQ(lower.team.tacticBlocks.size(), 4u * 134u);
    EXPECT_EQ(lower.team.tacticBlocks[0], 1); // set 0's formation id
    EXPECT_EQ(lower.players, OrderOf(room.ctx->SideTeam(0)));
    EXPECT_EQ(higher.players.front(), kFirstStatic);

    // The team builder's look-up: home (1) reads the lower group's side.
    SPlayerSetupArgs p;
    p.side = 0;
    p.playerId = kFirstStatic;
    ASSERT_TRUE(services.FillPlayer(p));
    EXPECT_TRUE(p.staticFound);
    EXPECT_EQ(p.cardValues[0], 90);
    EXPECT_EQ(p.cardValues[3], 50);
    EXPECT_EQ(p.positions[0], 0);
    EXPECT_EQ(p.height, 180);
    EXPECT_EQ(p.weight, 75);
    EXPECT_EQ(p.formationAdjust[1], 0); // no formation table yet

    // The team builder hands each player his team's main formation; the
    // formation table's weights of his position (row 0 here) adjust his
    // attributes by the engine's attribute kinds, and every attribute goes
    // through the rating curve.
    ZArray<SPositionHiddenWeight> rows;
    rows.SetSize(1);
    rows[0].weights[0] = 7;  // kind 1
    rows[0].weights[21] = 3; // kind 29
    room.world.data->m_formationHiddenWeights.SetAt(1, rows);
    SPlayerSetupArgs q;
    q.side = 0;
    q.playerId = kFirstStatic;
    q.teamFormationId = 1;
    ASSERT_TRUE(services.FillPlayer(q));
    EXPECT_EQ(q.formationAdjust[1], 7);
    EXPECT_EQ(q.formationAdjust[29], 3);
    EXPECT_EQ(q.formationAdjust[3], 0);
    {
        SMatchSetupEnv env;
        env.data = room.world.data.get();
        higher.team.side = 0;
        higher.players.resize(14); // the static data hold 101 to 114
        auto m = std::make_unique<Tarn::CParMatch>();
        Tarn::InitParMatch(*m);
        ASSERT_TRUE(BuildTeam(*m, env, higher, [&](SPlayerSetupArgs& a) { return services.FillPlayer(a); }));
        Tarn::SPlayer const& first = m->teams[1].players[0];
        EXPECT_EQ(first.dbId, kFirstStatic);
        EXPECT_EQ(m->teams[1].customFormation[0].baseFormationID, 1);
        EXPECT_EQ(first.baseAttributes[1], 90);
        // Kind 1: 90 + 7 through the curve (96 to 98 give 87); kind 0 has
        // no formation weight: 90 alone (90 to 92 give 85).
        EXPECT_EQ(first.attributes[1], 87);
        EXPECT_EQ(first.attributes[0], 85);
        // The player's condition level 4 adds 6 to every attribute, level 0
        // takes 20 away.
        for (auto [level, attribute0] : {std::pair {4, 87}, std::pair {0, 70}}) {
            room.ctx->SideTeam(1).GetPlayer(std::uint32_t(kFirstStatic))->Status.condition = std::uint8_t(level);
            Tarn::InitParMatch(*m);
            ASSERT_TRUE(BuildTeam(*m, env, higher, [&](SPlayerSetupArgs& a) { return services.FillPlayer(a); }));
            EXPECT_EQ(m->teams[1].players[0].attributes[0], attribute0) << level;
        }
    }

    // Not a player of that side, or one the static data lack.
    for (auto [side, id] : {std::pair {1, kFirstStatic}, std::pair {0, kFirstStatic + 15}}) {
        SPlayerSetupArgs missing;
        missing.side = side;
        missing.playerId = id;
        EXPECT_FALSE(services.FillPlayer(missing)) << side << " " << id;
    }
    // A side without players is none.
    room.ctx->RemoveUser(2);
    room.ctx->SideTeam(1).Clear();
    EXPECT_FALSE(services.SideTeam(1, higher));
}

// The room match's loading screen draws its background with the client's
// own generator: the services take the very next draw.
TEST(SideAssembly, TheLoadingScreenDrawsFromTheClientsGenerator)
{
    SideRoom room;
    CSideMatchServices services(*room.ctx, room.world.data.get());
    SMatchSetupEnv env;
    env.serviceNation = 4;
    env.services = &services;
    std::set<std::string> seen;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SetRandomState(seed * 7919u | 0x100000u, seed * 104729u | 0x1000u, seed * 1299709u | 0x10u);
        const int expected = 1 + RandomInRange(6, 0);
        SetRandomState(seed * 7919u | 0x100000u, seed * 104729u | 0x1000u, seed * 1299709u | 0x10u);
        auto m = std::make_unique<Tarn::CParMatch>();
        Tarn::InitParMatch(*m);
        SetupLoadingScreen(*m, env, room.ctx, 0, 0, false, false);
        char name[32];
        std::snprintf(name, sizeof name, "images/bg%02d.fsh", expected);
        EXPECT_STREQ(m->loadingImages[0].file, name);
        seen.insert(m->loadingImages[0].file);
    }
    EXPECT_GT(seen.size(), 1u);
    int y = 0, mo = 0, d = 0;
    services.Today(y, mo, d);
    EXPECT_GE(y, 2024);
    EXPECT_TRUE(mo >= 1 && mo <= 12 && d >= 1 && d <= 31);
    EXPECT_FALSE(services.FolderExists("../etc"));
}

TEST(SideAssembly, TheLocalUserIsFilledByTeamSerialAndBuildsTheSides)
{
    SideRoom room;
    // Held before: two records of serial 7 (stale, no players) and one of
    // another team.
    SUserTeamRecord stale = Record(7, 0, 3);
    room.ctx->SideTeam(0).Clear(); // the sides outlive the room
    room.Me().teamRecords = {stale, Record(5, 0, 3), stale};
    SLocalTeamData own;
    own.name = u"me";
    own.serial = 7;
    SUserTeamRecord mine = Record(7, 16, 1);
    mine.profile.SetU32(SUserBaseInfo::kTeamIdAt, std::uint32_t(kStaticTeam));
    mine.profile.lp = 55;
    mine.tacticSets[10].formationId = 2; // stored set A
    mine.tail[0] = 0x5A;
    mine.freeData.SetAt(197, FreeData {});
    own.records = {mine};
    SCard card;
    card.cardId = 3;
    card.playerId = 201;
    own.cards.AddTail(card);
    room.ctx->BuildLocalUser(false, own);

    USERINFO const& me = room.Me();
    ASSERT_EQ(me.teamRecords.size(), 3u);
    // Block and tactic blocks into both records of the serial ...
    for (std::size_t i : {0u, 2u}) {
        EXPECT_EQ(me.teamRecords[i].profile.lp, 55u) << i;
        EXPECT_EQ(me.teamRecords[i].tacticSets[0].formationId, 1u) << i;
        EXPECT_EQ(me.teamRecords[i].tacticSets[10].formationId, 2u) << i;
    }
    EXPECT_EQ(me.teamRecords[1].tacticSets[0].formationId, 3u);
    // ... players, deck block and free data into the last one only.
    EXPECT_EQ(me.teamRecords[2].players.GetCount(), 16);
    EXPECT_EQ(me.teamRecords[0].players.GetCount(), 0);
    EXPECT_EQ(me.teamRecords[2].tail[0], 0x5A);
    EXPECT_EQ(me.teamRecords[0].tail[0], 0);
    EXPECT_EQ(me.teamRecords[2].freeData.GetCount(), 1u);
    EXPECT_EQ(me.teamRecords[0].freeData.GetCount(), 0u);
    // The base team is the active record's own; the cards the pool's.
    EXPECT_EQ(me.baseTeamId, kStaticTeam);
    ASSERT_EQ(me.cards.GetCount(), 1);
    EXPECT_EQ((*me.cards.begin()).cardId, 3u);
    // Both sides were built again, from the record's new tactic blocks
    // (FindTeamRecord takes the first record of the serial).
    EXPECT_EQ(room.ctx->SideTeam(0).OwnerId, 7u);
    EXPECT_EQ(room.ctx->SideTeam(0).TacticSets[0].formationId, 1u);

    // A user without records gets the first one; without a record of the
    // active serial the sides are left alone.
    room.ctx->SideTeam(0).OwnerId = 0;
    room.Me().teamRecords.clear();
    own.serial = 8;
    room.ctx->BuildLocalUser(false, own);
    ASSERT_EQ(room.Me().teamRecords.size(), 1u);
    EXPECT_EQ(TeamRecordSerial(room.Me().teamRecords[0]), 7u);
    EXPECT_EQ(room.Me().teamRecords[0].players.GetCount(), 0);
    EXPECT_EQ(room.ctx->SideTeam(0).OwnerId, 0u);
}

// The own team is the league context's record: the session's own record
// holds a blank block (serial 0) until a 136 comes, and a local user built
// from it has no record for its side.
TEST(SideAssembly, TheOwnTeamIsTheLeagueContextsRecord)
{
    SideRoom room;
    SUserTeamRecord session = Record(0, 3, 1, 301); // a 117's players, no block
    session.tail[0] = 0x5A;
    COBLeagueContext league;
    SUserTeamRecord sent = Record(3001, 16, 1);
    league.m_teamBlock = sent.profile;
    league.m_teamBlock.SetU32(SUserBaseInfo::kTeamIdAt, std::uint32_t(kStaticTeam));
    league.m_teamBlock.lp = 77;
    for (OBMMPlayer const& p : sent.players)
        league.m_squad.AddTail(p);
    league.m_tactics[0].formationId = 1;
    league.m_tactics[11].formationId = 2;
    league.m_freeData.SetAt(1010, FreeData {});

    const SUserTeamRecord own = OwnTeamRecord(session, &league);
    EXPECT_EQ(TeamRecordSerial(own), 3001u);
    EXPECT_EQ(own.profile.GetTeamId(), kStaticTeam);
    EXPECT_EQ(own.profile.lp, 77u);
    EXPECT_EQ(own.players.GetCount(), 16);
    EXPECT_EQ(own.tacticSets[11].formationId, 2u);
    EXPECT_EQ(own.freeData.GetCount(), 1u);
    EXPECT_EQ(own.tail[0], 0x5A) << "the deck block is the session record's";
    // No league team (no context, or a context of serial 0): the session's.
    EXPECT_EQ(OwnTeamRecord(session, nullptr).players.GetCount(), 3);
    league.m_teamBlock.SetU32(0, 0);
    EXPECT_EQ(OwnTeamRecord(session, &league).players.GetCount(), 3);
    league.m_teamBlock.SetU32(0, 3001);

    // Built into the local user, side 0 is the league team.
    room.ctx->SideTeam(0).Clear();
    SLocalTeamData data;
    data.records = {own};
    data.serial = TeamRecordSerial(own);
    room.ctx->BuildLocalUser(false, data);
    EXPECT_EQ(room.Me().csn, 3001u);
    EXPECT_EQ(room.ctx->SideTeam(0).OwnerId, 3001u);
    EXPECT_EQ(room.ctx->SideTeam(0).Players.GetCount(), 16);
    // From the session's record the side has no record to come from.
    room.ctx->SideTeam(0).Clear();
    data.records = {session};
    data.serial = TeamRecordSerial(session);
    room.ctx->BuildLocalUser(false, data);
    EXPECT_EQ(room.ctx->SideTeam(0).Players.GetCount(), 0);
}

TEST(SideAssembly, AnAutomaticRoomBuildsTheSidesWithItsTeam)
{
    SideRoom room;
    room.ctx->EnterAutoRoom(kStaticTeam, 1);
    EXPECT_EQ(room.Me().teamAttribute, 78);
    EXPECT_EQ(room.ctx->SideTeam(0).Order.GetCount(), 14);
}

TEST(SideAssembly, CardValuesKeepTheirConstantEntries)
{
    PlayerStatBlock b;
    for (int i = 0; i < 23; ++i) b.attr[i] = std::int16_t(10 + i);
    std::int32_t v[37];
    CardAttributeValues(b, v);
    for (int n : {3, 18, 21, 22, 23, 24, 25, 26, 28}) EXPECT_EQ(v[n], 50) << n;
    EXPECT_EQ(v[0], 10);
    EXPECT_EQ(v[2], 12);
    EXPECT_EQ(v[4], 13); // entry 3 is skipped
    EXPECT_EQ(v[19], 27);
    EXPECT_EQ(v[27], 29);
    EXPECT_EQ(v[29], 30);
    EXPECT_EQ(v[31], 32); // the last attribute
    for (int n = 32; n < 37; ++n) EXPECT_EQ(v[n], 21) << n; // the attributes' mean
}

TEST(SideAssembly, RatedPlayersByStatSum)
{
    SideRoom room;
    SUserTeamRecord r;
    // Stat sums of 23 x a: 1518 (66), 1495 (65), 1403 (61), 1380 (60).
    const std::int16_t stats[] = {66, 65, 61, 60, 66};
    for (int i = 0; i < 5; ++i) {
        OBMMPlayer p;
        p.playerId = std::uint32_t(400 + i);
        for (std::int16_t& a : p.baseStats.attr) a = stats[i];
        const std::uint16_t code = i == 4 ? 36 : 32;
        for (int k = 0; k < 4; ++k) p.positions[k] = code;
        r.players.AddTail(p);
    }
    int high = -1, mid = -1;
    room.ctx->CountRatedPlayers(r, high, mid);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(mid, 2);
    room.ctx->CountRatedPlayers(r, high, mid, true);
    EXPECT_EQ(high, 2);
    EXPECT_EQ(mid, 2);
}

TEST(SideAssembly, TheOwnSideOnTheWire)
{
    SideRoom room;
    room.Me().teamAttribute = 78;
    room.Me().baseTeamId = kStaticTeam;
    room.Me().tacticIndex = 2;
    ASSERT_TRUE(room.ctx->BuildSideTeam(0, room.Me()));
    CSendPacket out(1);
    room.ctx->WriteLocalTeam(false, SLocalTeamData {}, out);
    // The payload opens with the message id.
    std::vector<std::uint8_t> const bytes(out.GetPayload() + 2, out.GetPayload() + out.GetLength());
    ASSERT_EQ(bytes.size(), 2u + 14u * 13u + 134u);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 2);
    // The first player of the map: id, set-0 code, its four codes.
    auto const& first = *room.ctx->SideTeam(0).Players.begin();
    std::uint32_t id;
    std::memcpy(&id, &bytes[2], 4);
    EXPECT_EQ(id, std::uint32_t(first.key));
    EXPECT_EQ(bytes[6], std::uint8_t(first.value->value.PositionCodes[0]));
    std::int16_t codes[4];
    std::memcpy(codes, &bytes[7], 8);
    EXPECT_EQ(codes[0], first.value->value.PositionCodes[0]);
    // Tactic set 0 last, its formation id first.
    EXPECT_EQ(bytes[2 + 14 * 13], 1);
}

namespace {

// A co-op group: the local user (usn 1) leading in seat 0 with a record of
// players 201-214, a partner (usn 3) in seat 1 with 301-314, the opposing
// leader (usn 2) in seat 5; team record 0 plays formation 1 with the
// local user's players.
struct CoopRoom : SideRoom {
    CoopRoom()
    {
        ctx->gameType = 6;
        Me().csn = 11;
        Me().teamRecords = {Record(11, 14, 1, 201)};
        USERINFO& partner = ctx->AddUser(3);
        partner.slot = 1;
        partner.csn = 13;
        partner.teamRecords = {Record(13, 14, 1, 301)};
        Other().teamRecords = {Record(12, 14, 1, 401)};
        ctx->ownTeam = new INSTANTTEAM();
        ctx->ownTeam->TacticSets[0].formationId = 1;
        for (std::int32_t id : {201, 202})
            ctx->ownTeam->Order.Add(id);
    }
    ~CoopRoom() { ctx->ownTeam = nullptr; }
    USERINFO& Partner() { return *ctx->FindUser(3); }
};

OBMMPlayer& PlayerOf(USERINFO& u, int index)
{
    int i = 0;
    for (OBMMPlayer& p : u.teamRecords[0].players)
        if (i++ == index)
            return p;
    throw std::out_of_range("player");
}

std::uint32_t OwnerOf(INSTANTTEAM const& t, std::uint32_t id)
{
    for (auto const& e : t.Coop.players)
        if (e.value.playerId == id)
            return e.value.value;
    return 0;
}

} // namespace

TEST(CoopEntry, APartnersPlayersReplaceTheEntryWithoutHisLockerAndTraining)
{
    CoopRoom room;
    PlayerOf(room.Partner(), 12).positions[0] = 36;
    PlayerOf(room.Partner(), 13).positions[0] = 37;
    std::vector<CGameContext::SCoopEntryPlayer> chosen;
    ASSERT_TRUE(room.ctx->FillCoopEntry(3, &chosen));
    INSTANTTEAM const& t = *room.ctx->ownTeam;
    // Eleven on the pitch and the one substitute left, in code order.
    ASSERT_EQ(t.Order.GetCount(), 12);
    ASSERT_EQ(chosen.size(), 12u);
    int field = 0, previous = -1;
    for (int i = 0; i < t.Order.GetCount(); ++i) {
        const auto id = static_cast<std::uint32_t>(t.Order[i]);
        EXPECT_GE(id, 301u);
        EXPECT_LE(id, 312u);
        INSTANTPLAYER const* p = t.GetPlayer(id);
        ASSERT_NE(p, nullptr);
        const int code = p->PositionCodes[0];
        EXPECT_GE(code, previous);
        previous = code;
        field += code < 32 ? 1 : 0;
        for (std::int16_t c : p->PositionCodes)
            EXPECT_EQ(c, code) << id;
        EXPECT_EQ(OwnerOf(t, id), 3u);
        // The co-op map lists them under their place; every set by index.
        EXPECT_EQ(t.FindCoopIndex(id), i);
        EXPECT_EQ(chosen[std::size_t(i)].player.playerId, id);
        EXPECT_EQ(chosen[std::size_t(i)].player.positions[0], code);
        EXPECT_EQ(chosen[std::size_t(i)].owner, 3u);
    }
    EXPECT_EQ(field, 11);
    EXPECT_EQ(t.Coop.active, 1);
    for (SCoopBlock::SEntry const& set : t.Coop.entries)
        EXPECT_EQ(set.bytes.GetCount(), 12);
    // The local user's players are gone from team record 0.
    EXPECT_EQ(t.GetPlayer(201), nullptr);
}

TEST(CoopEntry, BestPositionTakesTheGroupsPlayersEachOnceAndNeverAnUnfitKeeper)
{
    CoopRoom room;
    // The local keeper is injured: the partner's keeper stands in goal.
    PlayerOf(room.Me(), 0).status.injury = 3;
    // The partner's 305 is the local user's 205 in a second record of the
    // partner's: offered once.
    OBMMPlayer copy = PlayerOf(room.Me(), 4);
    SUserTeamRecord second = Record(14, 0, 1);
    second.players.AddTail(copy);
    room.Partner().teamRecords.push_back(second);
    ASSERT_TRUE(room.ctx->FillCoopEntry(0));
    INSTANTTEAM const& t = *room.ctx->ownTeam;
    EXPECT_EQ(t.Order.GetCount(), 16);
    INSTANTPLAYER const* keeper = t.GetPlayer(static_cast<std::uint32_t>(t.Order[0]));
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->PositionCodes[0], 0);
    EXPECT_EQ(keeper->PlayerId, 301u);
    EXPECT_EQ(OwnerOf(t, 301), 3u);
    INSTANTPLAYER const* injured = t.GetPlayer(201);
    EXPECT_TRUE(!injured || injured->PositionCodes[0] >= 32);
    std::set<std::uint32_t> ids;
    for (std::int32_t id : t.Order)
        EXPECT_TRUE(ids.insert(static_cast<std::uint32_t>(id)).second) << id;
    // Every player goes with the manager who brought him; the local
    // user's 205 with the local user.
    for (std::int32_t id : t.Order)
        EXPECT_EQ(OwnerOf(t, static_cast<std::uint32_t>(id)), id < 300 ? 1u : 3u) << id;
    // No opposing player.
    for (std::int32_t id : t.Order)
        EXPECT_LT(id, 400);
}

TEST(CoopEntry, TakersStillOnThePitchStayOthersAreChosenAgain)
{
    CoopRoom room;
    // Captain 302 and penalty taker 201 (the local keeper, off the entry).
    room.ctx->ownTeam->TacticSets[0].roles[0] = 302;
    room.ctx->ownTeam->TacticSets[0].roles[1] = 201;
    ASSERT_TRUE(room.ctx->FillCoopEntry(3));
    INSTANTTEAM const& t = *room.ctx->ownTeam;
    EXPECT_EQ(t.TacticSets[0].roles[0], 302u);
    for (std::uint32_t taker : t.TacticSets[0].roles) {
        INSTANTPLAYER const* p = t.GetPlayer(taker);
        ASSERT_NE(p, nullptr) << taker;
        EXPECT_LT(p->PositionCodes[0], 32) << taker;
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t.Coop.values[i], t.TacticSets[0].roles[i]);
}

TEST(CoopEntry, FailuresLeaveTeamRecordZeroAsItWas)
{
    // What fails: the opposing leader as partner, a partner without a
    // keeper, a formation the data lack, no team record.
    for (int c = 0; c < 4; ++c) {
        CoopRoom room;
        long partner = 3;
        if (c == 0)
            partner = 2;
        if (c == 1)
            for (OBMMPlayer& p : room.Partner().teamRecords[0].players)
                if (p.baseStats.preferredPosition == 0)
                    p.baseStats.preferredPosition = 3;
        if (c == 2)
            room.ctx->ownTeam->TacticSets[0].formationId = 5;
        ZRef<INSTANTTEAM> kept = room.ctx->ownTeam;
        if (c == 3)
            room.ctx->ownTeam = nullptr;
        EXPECT_FALSE(room.ctx->FillCoopEntry(partner)) << c;
        EXPECT_EQ(kept->Order.GetCount(), 2) << c;
        EXPECT_EQ(kept->Coop.active, 0) << c;
    }
}

// The slot bar's check of a tactic set: on a copy, the team untouched.
TEST(SideAssembly, TheTacticSetCheckReadsACopyAndNeedsStaticData)
{
    SideWorld w;
    INSTANTTEAM team;
    team.TacticSets[1].formationId = 1;
    for (int i = 0; i < 16; ++i) {
        auto* p = new ZRefCountedDummy<INSTANTPLAYER>();
        p->value.PlayerId = 301 + std::uint32_t(i);
        const std::int16_t code = i < 11 ? kSideCodes[i] : 32;
        for (std::int16_t& c : p->value.PositionCodes) c = code;
        p->value.EffectiveStats.preferredPosition = std::uint16_t(i == 0 || i == 11 ? 0 : 5);
        team.Players.SetAt(std::int32_t(p->value.PlayerId), ZRef<ZRefCountedDummy<INSTANTPLAYER>>(p));
    }
    EXPECT_EQ(CheckTacticSet(team, 1, false, w.data.get()), 0);
    // A field player in goal, the keepers on the bench: no keeper may play.
    team.GetPlayer(301)->PositionCodes[1] = 32;
    team.GetPlayer(313)->PositionCodes[1] = 0;
    EXPECT_EQ(CheckTacticSet(team, 1, false, w.data.get()), 1);
    EXPECT_EQ(team.GetPlayer(313)->PositionCodes[1], 0) << "the team is left as it was";
    team.TacticSets[1].formationId = 7;
    EXPECT_EQ(CheckTacticSet(team, 1, false, w.data.get()), 3) << "an unknown formation";
    // Without static data of its own the process's are read.
    team.TacticSets[1].formationId = 1;
    EXPECT_EQ(CheckTacticSet(team, 1, false, nullptr), CheckTacticSet(team, 1, false, GetPermanentData()));
    EXPECT_EQ(CheckTacticSet(team, 4, false, w.data.get()), 3);
}

TEST(SideAssembly, TheLocalUserTakesTheDeckSystemsFirstTwoActiveDecks)
{
    SideWorld world;
    CAbilitySystem abilities(world.data.get());
    // Deck ids whose order in the deck system is not the order they came
    // in; the flag says which are active.
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, bool>> decks;
    };
    const Case cases[] = {
        {"four, three active", {{40, true}, {5, false}, {33, true}, {70, true}}},
        {"all active", {{40, true}, {5, true}, {33, true}, {70, true}}},
        {"one active", {{40, false}, {5, true}, {33, false}}},
        {"none active", {{40, false}, {5, false}}},
        {"none", {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CDeckSystemBase model(&abilities);
        std::vector<std::uint32_t> added;
        for (auto const& [id, active] : c.decks) {
            SDeck d;
            d.deckId = id;
            d.deckKind = id % 17 + 1;
            d.conditionId = 900 + id; // unknown: no holders are handed out
            d.abilityId1 = id + 1;
            d.remainingGames = 3;
            d.active = active ? 1 : 0;
            model.AddDeck(d);
            added.push_back(id);
        }
        std::vector<std::uint32_t> order, activeOrder;
        for (auto const& d : model.Decks()) {
            order.push_back(d.key);
            if (d.value.active)
                activeOrder.push_back(d.key);
        }
        if (c.decks.size() > 2) {
            ASSERT_NE(order, added) << "the fixture must tell the model's order from the arrival order";
        }

        SideRoom room;
        room.ctx->SideTeam(0).Clear();
        SLocalTeamData own;
        own.serial = 7;
        SUserTeamRecord mine = Record(7, 16, 1);
        mine.profile.SetU32(SUserBaseInfo::kTeamIdAt, std::uint32_t(kStaticTeam));
        own.records = {mine};
        TakeDeckSystemDecks(own, model);
        // Rows of an earlier fill must not survive.
        StoreRoomDeck(SDeck {}, 0, room.Me().decks[0]);
        room.Me().decks[1][RoomDeck::kDeckIdAt] = 99;
        room.ctx->BuildLocalUser(false, own);

        USERINFO const& me = room.Me();
        for (std::size_t k = 0; k < 2; ++k) {
            std::uint8_t state = 0;
            const SDeck row = LoadRoomDeck(me.decks[k], &state);
            EXPECT_EQ(state, RoomDeck::kNewRowState) << k;
            // Side assembly hands the rows to the own side.
            EXPECT_EQ(room.ctx->SideTeam(0).Decks[k].deckId, row.deckId) << k;
            if (k >= activeOrder.size()) {
                std::uint8_t empty[RoomDeck::kBytes];
                ClearRoomDeck(empty);
                EXPECT_TRUE(std::equal(std::begin(empty), std::end(empty), std::begin(me.decks[k]))) << k;
                continue;
            }
            SDeck const& want = *model.FindDeck(activeOrder[k]);
            EXPECT_EQ(row.deckId, want.deckId) << k;
            EXPECT_EQ(row.deckKind, want.deckKind) << k;
            EXPECT_EQ(row.conditionId, want.conditionId) << k;
            EXPECT_EQ(row.abilityId1, want.abilityId1) << k;
            EXPECT_EQ(row.remainingGames, 3u) << k;
            EXPECT_EQ(row.active, 1u) << k;
        }
    }
}

// A record side: the user's cards under key 0, each player's value cut by
// the connection's option 11, the session's skill items when asked.
TEST(SideAssembly, ARecordSideTakesTheCardsTheValueCutAndTheSkills)
{
    SideRoom room;
    USERINFO& me = room.Me();
    SCard card;
    card.cardId = 5;
    card.playerId = 203;
    card.grade = 3;
    me.cards.AddTail(card);
    SUserTeamRecord r = Record(7, 16, 1, 201, 90); // stat sums above 1300 make a fee
    auto value = [&](std::int32_t penalty, std::uint32_t id) {
        room.ctx->cardUsePenalty = penalty;
        INSTANTTEAM t;
        EXPECT_TRUE(room.ctx->FillTeamFromRecord(t, kStaticTeam, r, r.tacticSets[0], true, &me, nullptr, 0));
        INSTANTPLAYER const* p = t.GetPlayer(id);
        return p ? p->Value : 0u;
    };
    const std::uint32_t plain = value(0, 204), withCard = value(0, 203);
    ASSERT_GT(plain, 0u);
    EXPECT_EQ(plain, std::uint32_t(r.players.begin()->GetPriceValue(0, 0)));
    EXPECT_GT(withCard, plain); // his card's grade raises the fee
    EXPECT_EQ(value(30, 204), plain * 70 / 100);
    EXPECT_EQ(value(30, 203), withCard * 70 / 100);
    EXPECT_EQ(value(100, 204), 0u);
    room.ctx->cardUsePenalty = 0;

    INSTANTTEAM t;
    ASSERT_TRUE(room.ctx->FillTeamFromRecord(t, kStaticTeam, r, r.tacticSets[0], true, &me, nullptr, 0));
    ASSERT_NE(t.FindCards(0), nullptr);
    ASSERT_EQ(t.FindCards(0)->GetCount(), 1);
    EXPECT_EQ(t.FindCards(0)->begin()->cardId, 5u);
    EXPECT_EQ(t.SkillItems.GetCount(), 0);
    CSkillItemPool::GetInstance()->Put(4711, 2);
    ASSERT_TRUE(room.ctx->FillTeamFromRecord(t, kStaticTeam, r, r.tacticSets[0], true, &me, nullptr, 0, true));
    EXPECT_EQ(t.SkillItems.GetCount(), CSkillItemPool::GetInstance()->Items().GetCount());
    EXPECT_GT(t.SkillItems.GetCount(), 0);
    CSkillItemPool::GetInstance()->SetPlace(0, 2);
}

// A static team's player: five battle values from the room's statistics,
// else 40 stamina spent, none with the item bonus of kind 6.
TEST(SideAssembly, StaticPlayersTakeBattleValuesOrTheirStamina)
{
    struct Case {
        bool battleEntry;
        std::uint8_t roomByteA;
        bool bonus;
        std::int16_t fatigue;
    } cases[] = {
        {false, 0, true, 40}, {false, 1, false, 40}, {false, 1, true, 0}, {true, 1, true, 17},
    };
    for (Case const& c : cases) {
        SideRoom room;
        std::uint32_t askedValue = 0;
        room.ctx->itemBonusKind6 = [&](std::uint32_t v) {
            askedValue = v;
            return c.bonus;
        };
        if (c.battleEntry) {
            SBattlePlayerStats s;
            s.values[0] = 3;
            s.values[1] = 4;
            s.values[2] = 17;
            s.values[3] = 8;
            s.values[4] = 0;
            room.ctx->battlePlayerInfos.SetAt(kFirstStatic + 2, s);
        }
        USERINFO& me = room.Me();
        me.teamAttribute = 78;
        me.baseTeamId = kStaticTeam;
        me.roomByteA = c.roomByteA;
        me.userValue = 321;
        ASSERT_TRUE(room.ctx->BuildSideTeam(0, me));
        INSTANTPLAYER const* p = room.ctx->SideTeam(0).GetPlayer(kFirstStatic + 2);
        ASSERT_NE(p, nullptr);
        SCOPED_TRACE(testing::Message() << "battle " << c.battleEntry << " byte " << int(c.roomByteA) << " bonus "
                                        << c.bonus);
        EXPECT_EQ(p->Status.fatigue, c.fatigue);
        if (c.battleEntry) {
            EXPECT_EQ(p->Status.condition, 3);
            EXPECT_EQ(p->LevelIndex, 4);
            EXPECT_EQ(p->Status.word, 8u);
            EXPECT_EQ(p->StateFlag, 0);
            // The others of the team keep their stamina rule.
            EXPECT_EQ(room.ctx->SideTeam(0).GetPlayer(kFirstStatic + 3)->Status.fatigue, 0);
        } else if (c.roomByteA) {
            EXPECT_EQ(askedValue, 321u);
        }
        room.ctx->itemBonusKind6 = nullptr;
    }
}

// On the co-op and formation screens side 0 is the own seat's alone, and
// a failure leaves it empty.
TEST(SideAssembly, TheOwnSeatScreensBuildTheOwnSideAlone)
{
    SideRoom room;
    room.ctx->ownSeatScreen = [] { return true; };
    USERINFO& me = room.Me();
    me.slot = 1; // not the group's lead seat
    me.csn = 7;
    me.teamRecords = {Record(7, 16, 1)};
    room.ctx->AddUser(3).slot = 0; // a leader without any team
    room.ctx->FindUser(3)->csn = 99;
    EXPECT_TRUE(room.ctx->BuildMatchTeams());
    EXPECT_EQ(room.ctx->SideTeam(0).OwnerId, 7u);
    EXPECT_EQ(room.ctx->SideTeam(0).Players.GetCount(), 16);
    me.csn = 8; // no such record
    EXPECT_FALSE(room.ctx->BuildMatchTeams());
    EXPECT_EQ(room.ctx->SideTeam(0).Players.GetCount(), 0);
    EXPECT_EQ(room.ctx->SideTeam(0).OwnerId, 0u);
    // Elsewhere the leader's seat builds side 0 (and fails here).
    room.ctx->ownSeatScreen = [] { return false; };
    me.csn = 7;
    EXPECT_FALSE(room.ctx->BuildMatchTeams());
    room.ctx->ownSeatScreen = nullptr;
}

namespace {

// A co-op room (kind 6, room 77): the leader (usn 3) in seat 0 with
// `leaderPlayers` players from 301 on, the local user (usn 1) his guest in
// seat 1 with sixteen from 401 on, the opponent (usn 2) in seat 5 with the
// static team.
struct CoopSideRoom : SideRoom {
    explicit CoopSideRoom(int leaderPlayers = 16)
    {
        // The side instances outlive a room: no co-op data of another test.
        ctx->SideTeam(0).Clear();
        ctx->roomKind = 6;
        ctx->roomId = 77;
        USERINFO& leader = ctx->AddUser(3);
        leader.slot = 0;
        leader.csn = 30;
        leader.teamRecords = {Record(30, leaderPlayers, 1, 301)};
        leader.teamRecords[0].tacticSets[0].roles[0] = 305;
        Me().slot = 1;
        Me().csn = 40;
        Me().teamRecords = {Record(40, 16, 1, 401, 80)};
        Other().teamAttribute = 78;
        Other().baseTeamId = kStaticTeam;
    }
};

} // namespace

TEST(CoopSide, AGuestsSideIsTheLeadersSixteenUnderTheCoopData)
{
    CoopSideRoom room;
    EXPECT_TRUE(room.ctx->IsCoopGuest());
    ASSERT_TRUE(room.ctx->BuildMatchTeams());
    INSTANTTEAM const& t = room.ctx->SideTeam(0);
    EXPECT_EQ(t.Coop.active, 1);
    EXPECT_EQ(t.OwnerId, 30u);
    ASSERT_EQ(t.Coop.players.GetCount(), 16);
    ASSERT_EQ(t.Players.GetCount(), 16);
    for (int set = 0; set < INSTANTTEAM::kSets; ++set) {
        ZArray<std::uint8_t> const& list = t.Coop.entries[set].bytes;
        // Sets 1 to 3 have no formation in the record: formation 0, the
        // side's own codes; set 0 lists the eleven in formation order.
        ASSERT_EQ(list.GetCount(), 16) << "set " << set;
        for (int i = 0; i < 16; ++i) {
            SCoopCareerMatchInstantPlayer const* e = t.Coop.players.Lookup(list[i]);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->value, 3u); // the leader's players
            INSTANTPLAYER const* p = t.GetPlayer(e->playerId);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->PositionCodes[set], i < 11 ? kSideCodes[i] : 32) << "set " << set << " entry " << i;
        }
    }
    EXPECT_EQ(t.TacticSets[0].formationId, 1u);
    EXPECT_EQ(t.TacticSets[1].formationId, 0u);
    // The first set carries the co-op takers.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t.TacticSets[0].roles[i], t.Coop.values[i]);
    EXPECT_EQ(t.Coop.values[0], 305u);
    // The opponent side is built too.
    EXPECT_EQ(room.ctx->SideTeam(1).TeamId, std::uint32_t(kStaticTeam));
}

TEST(CoopSide, FailuresOfTheCoopSide)
{
    {
        CoopSideRoom room(15); // a leader with fewer than sixteen
        EXPECT_FALSE(room.ctx->BuildCoopSideTeam());
        EXPECT_FALSE(room.ctx->BuildMatchTeams());
    }
    {
        // A set with ten on the formation: a field player taken off it.
        CoopSideRoom room;
        SUserTeamRecord& r = room.ctx->FindUser(3)->teamRecords[0];
        r.tacticSets[1].formationId = 1;
        auto it = r.players.begin();
        for (int k = 0; k < 5; ++k) ++it;
        it->positions[1] = 33;
        EXPECT_FALSE(room.ctx->BuildCoopSideTeam());
    }
    {
        // The co-op map names players of a member without a team record:
        // they are left out and fewer than sixteen remain.
        CoopSideRoom room;
        ASSERT_TRUE(room.ctx->BuildCoopSideTeam());
        INSTANTTEAM& t = room.ctx->SideTeam(0);
        SCoopCareerMatchInstantPlayer* e = t.Coop.players.Lookup(15);
        ASSERT_NE(e, nullptr);
        e->playerId = 499;
        e->value = 9; // nobody's key
        EXPECT_FALSE(room.ctx->BuildCoopSideTeam());
        EXPECT_EQ(t.Players.GetCount(), 15);
    }
    {
        // A leader who plays a game-data team: no co-op side, side 0 is
        // his team.
        CoopSideRoom room;
        USERINFO& leader = *room.ctx->FindUser(3);
        leader.teamAttribute = 78;
        leader.baseTeamId = kStaticTeam;
        EXPECT_FALSE(room.ctx->IsCoopGuest());
        ASSERT_TRUE(room.ctx->BuildMatchTeams());
        EXPECT_EQ(room.ctx->SideTeam(0).Coop.active, 0);
        EXPECT_EQ(room.ctx->SideTeam(0).TeamId, std::uint32_t(kStaticTeam));
    }
}

// The leader's machine builds the group's co-op side as his guest's does:
// the peers' match records must agree on side 0.
TEST(CoopSide, TheLeaderPlaysTheSameCoopSideAsHisGuest)
{
    CoopSideRoom room;
    ASSERT_TRUE(room.ctx->BuildMatchTeams());
    const INSTANTTEAM guestSide = room.ctx->SideTeam(0);
    room.ctx->SideTeam(0).Clear();
    room.ctx->SetLocalUsn(3);
    ASSERT_EQ(room.ctx->GetMySlot(), 0);
    EXPECT_TRUE(room.ctx->IsCoopGuest());
    ASSERT_TRUE(room.ctx->BuildMatchTeams());
    INSTANTTEAM const& t = room.ctx->SideTeam(0);
    EXPECT_EQ(t.Coop.active, 1);
    EXPECT_EQ(t.OwnerId, guestSide.OwnerId);
    EXPECT_EQ(OrderOf(t), OrderOf(guestSide));
    ASSERT_EQ(t.Coop.players.GetCount(), guestSide.Coop.players.GetCount());
    for (int k = 0; k < 16; ++k) {
        SCoopCareerMatchInstantPlayer const* a = t.Coop.players.Lookup(static_cast<std::uint8_t>(k));
        SCoopCareerMatchInstantPlayer const* b = guestSide.Coop.players.Lookup(static_cast<std::uint8_t>(k));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->playerId, b->playerId);
        EXPECT_EQ(a->value, b->value);
    }
}

TEST(CoopSide, TheCoopMatchTeamIsSortedByCodeWithoutTakers)
{
    CoopSideRoom room;
    ASSERT_TRUE(room.ctx->BuildCoopMatchTeam());
    INSTANTTEAM const& t = room.ctx->SideTeam(0);
    ASSERT_EQ(t.Coop.players.GetCount(), 16);
    // The players of both members, by code, each base player once.
    int last = -1;
    std::set<std::uint32_t> seen;
    for (int k = 0; k < 16; ++k) {
        SCoopCareerMatchInstantPlayer const* e = t.Coop.players.Lookup(static_cast<std::uint8_t>(k));
        ASSERT_NE(e, nullptr);
        INSTANTPLAYER const* p = t.GetPlayer(e->playerId);
        ASSERT_NE(p, nullptr) << e->playerId;
        const int code = p->PositionCodes[0];
        EXPECT_GE(code, last) << "entry " << k;
        last = code;
        EXPECT_EQ(code, k < 11 ? kSideCodes[k] : 32);
        EXPECT_EQ(e->value, e->playerId >= 401 ? 1u : 3u);
        EXPECT_TRUE(seen.insert(e->playerId).second);
    }
    for (std::uint32_t v : t.Coop.values) EXPECT_EQ(v, 0u);
    for (std::uint32_t r : t.TacticSets[0].roles) EXPECT_EQ(r, 0u);
}
