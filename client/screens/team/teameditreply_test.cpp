// The room's team-edit replies on the sides' team records: each sub-code
// applied to the side of its user, the cases that change nothing, and a
// short body that throws before anything changes.
#include "client/screens/team/teameditreply.h"

#include "client/core/framework/zexception.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/staticdata_test.h"
#include "client/net/packet.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct W {
    Bytes b;
    W& U8(std::uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    W& U16(std::uint16_t v) { return U8(std::uint8_t(v)).U8(std::uint8_t(v >> 8)); }
    W& U32(std::uint32_t v) { return U16(std::uint16_t(v)).U16(std::uint16_t(v >> 16)); }
    W& Block(std::uint32_t formation)
    {
        U32(formation);
        b.insert(b.end(), 130, 0);
        return *this;
    }
};

SUserTeamRecord Side(std::uint16_t first)
{
    SUserTeamRecord t;
    for (std::uint32_t id : {1u, 2u}) {
        OBMMPlayer p;
        p.playerId = id;
        for (int i = 0; i < 4; ++i)
            p.positions[i] = static_cast<std::uint16_t>(first + id + 10 * i);
        t.players.AddTail(p);
    }
    return t;
}

OBMMPlayer const& P(SUserTeamRecord const& t, std::uint32_t id)
{
    for (OBMMPlayer const& p : t.players)
        if (p.playerId == id)
            return p;
    static OBMMPlayer none;
    return none;
}

struct ReplyRun {
    SUserTeamRecord own = Side(0), opp = Side(100);
    bool leads = true, matchEntry = false, standalone = false;
    COBPermanentData const* data = nullptr;
    STeamEditEffect operator()(std::uint8_t sub, Bytes const& body)
    {
        Bytes payload {64, 0};
        payload.insert(payload.end(), body.begin(), body.end());
        CInPacket in = CInPacket::FromPayload(payload.data(), payload.size());
        in.ReadU16();
        SUserTeamRecord* const sides[2] = {&own, &opp};
        STeamEditRoom room;
        room.sideOf = [](long usn) { return usn == 10 ? 0 : usn == 20 ? 1 : 2; };
        room.localUsn = 10;
        room.localLeads = leads;
        room.matchEntryMode = matchEntry;
        room.standalone = standalone;
        room.data = data;
        return ApplyRoomTeamEdit(sub, in, room, sides);
    }
};

TEST(tmcommands_Reply, SwapAndFormationOnTheUsersSide)
{
    ReplyRun r;
    STeamEditEffect e = r(2, W().U32(20).U32(1).U32(2).U8(1).U32(0).U32(0).b);
    EXPECT_TRUE(e.applied);
    EXPECT_EQ(e.side, 1);
    EXPECT_EQ(P(r.opp, 1).positions[1], 112);
    EXPECT_EQ(P(r.opp, 2).positions[1], 111);
    EXPECT_EQ(P(r.opp, 1).positions[0], 101);
    e = r(2, W().U32(10).U32(1).U32(9).U8(0).U32(0).U32(0).b);
    EXPECT_TRUE(e.missingPlayer);
    EXPECT_FALSE(e.applied);
    e = r(2, W().U32(10).U32(1).U32(2).U8(4).U32(0).U32(0).b);
    EXPECT_FALSE(e.applied);
    e = r(2, W().U32(30).U32(1).U32(2).U8(0).U32(0).U32(0).b); // neither side
    EXPECT_EQ(e.side, 2);
    EXPECT_FALSE(e.applied);
    e = r(3, W().U32(10).U32(17).b);
    EXPECT_TRUE(e.applied);
    EXPECT_EQ(r.own.tacticSets[0].formationId, 17u);
}

// The answer to a formation change moves the players as the request
// placed them: whoever stood on the old formation's n-th place takes the
// new one's n-th; substitutes and reserves keep their codes.
TEST(tmcommands_Reply, AFormationAnswerMovesThePlayersToTheNewPlaces)
{
    TestWorld world;
    std::unique_ptr<COBPermanentData> data = world.Make();
    OBFormation from, to;
    for (int i = 0; i < 11; ++i) {
        from.positions[i] = static_cast<std::int16_t>(i == 0 ? 0 : 1 + i);
        to.positions[i] = static_cast<std::int16_t>(0x100 | (i == 0 ? 0 : 20 + i));
    }
    data->m_formations.SetAt(1, from);
    data->m_formations.SetAt(2, to);
    ReplyRun r;
    r.data = data.get();
    r.own = SUserTeamRecord {};
    r.own.tacticSets[0].formationId = 1;
    // Listed out of place order: ids 100..110 on places 10..0, then a
    // substitute and a reserve.
    for (std::uint32_t i = 0; i < 13; ++i) {
        OBMMPlayer p;
        p.playerId = 100 + i;
        p.positions[0] = static_cast<std::uint16_t>(i < 11 ? from.positions[10 - i] : 32 + (i - 11));
        p.positions[1] = 7;
        r.own.players.AddTail(p);
    }
    const STeamEditEffect e = r(3, W().U32(10).U32(2).b);
    ASSERT_TRUE(e.applied);
    EXPECT_EQ(r.own.tacticSets[0].formationId, 2u);
    for (std::uint32_t i = 0; i < 11; ++i)
        EXPECT_EQ(P(r.own, 100 + i).positions[0], to.positions[10 - i] & 0xFF) << i;
    EXPECT_EQ(P(r.own, 111).positions[0], 32);
    EXPECT_EQ(P(r.own, 112).positions[0], 33);
    EXPECT_EQ(P(r.own, 100).positions[1], 7) << "only the set in play moves";
    // An unknown formation leaves the places as they were.
    r(3, W().U32(10).U32(9).b);
    EXPECT_EQ(r.own.tacticSets[0].formationId, 9u);
    EXPECT_EQ(P(r.own, 100).positions[0], to.positions[10] & 0xFF);
}

TEST(tmcommands_Reply, TacticSetsSwapAndStoredSets)
{
    ReplyRun r;
    // 24: block a lands in set b's place, the first code is set b's.
    STeamEditEffect e = r(24, W().U8(0).U8(2).U16(1).U32(1).U16(33).U16(5).Block(71).Block(72).U32(10).b);
    EXPECT_TRUE(e.applied);
    EXPECT_EQ(r.own.tacticSets[2].formationId, 71u);
    EXPECT_EQ(r.own.tacticSets[0].formationId, 72u);
    EXPECT_EQ(P(r.own, 1).positions[2], 33);
    EXPECT_EQ(P(r.own, 1).positions[0], 5);
    e = r(24, W().U8(0).U8(4).U16(0).Block(1).Block(2).U32(10).b);
    EXPECT_FALSE(e.applied);

    W sets;
    sets.U32(20).U8(1).U8(1);
    for (std::uint32_t f : {81u, 82u, 83u, 84u})
        sets.Block(f);
    sets.U8(1).U32(2).U16(9).U16(8).U16(7).U16(6);
    e = r(27, sets.b);
    EXPECT_TRUE(e.applied);
    EXPECT_EQ(r.opp.tacticSets[3].formationId, 84u);
    EXPECT_EQ(P(r.opp, 2).positions[3], 6);
    e = r(27, W().U32(10).U8(2).U8(0).b);
    EXPECT_TRUE(e.loadRefused);
    EXPECT_EQ(e.stored, 2);
    EXPECT_EQ(e.side, 0);

    // 19 from the local user is its own echo: ignored.
    W room;
    room.U32(10);
    for (std::uint32_t f : {91u, 92u, 93u, 94u})
        room.Block(f);
    room.U16(0);
    e = r(19, room.b);
    EXPECT_FALSE(e.applied);
    EXPECT_EQ(r.own.tacticSets[1].formationId, 0u);
    room.b[0] = 20;
    e = r(19, room.b);
    EXPECT_TRUE(e.applied);
    EXPECT_EQ(r.opp.tacticSets[1].formationId, 92u);
}

TEST(tmcommands_Reply, ShortBodiesThrowBeforeAnyChange)
{
    ReplyRun r;
    W sets;
    sets.U32(10).U8(1).U8(1);
    for (std::uint32_t f : {81u, 82u, 83u, 84u})
        sets.Block(f);
    sets.U8(200).U32(1); // 200 rows promised, one started
    EXPECT_THROW(r(27, sets.b), ZException);
    EXPECT_EQ(r.own.tacticSets[0].formationId, 0u);
    EXPECT_THROW(r(24, W().U8(0).U8(1).U16(60000).b), ZException);
    EXPECT_THROW(r(2, W().U32(10).U32(1).b), ZException);
    EXPECT_EQ(P(r.own, 1).positions[0], 1);
    EXPECT_FALSE(r(99, {}).applied);
}

TEST(tmcommands_Reply, PositionTakersAndTeamSave)
{
    ReplyRun r;
    // 1: the player takes the code in all twelve positions; the pick goes.
    STeamEditEffect e = r(1, W().U32(0).U32(2).U16(36).b);
    EXPECT_TRUE(e.applied && e.clearSelection);
    for (std::uint16_t c : P(r.own, 2).positions)
        EXPECT_EQ(c, 36);

    // 4: captain, left, right, free kick, penalty into the block's roles
    // (captain, penalty, free kick, left, right); a marker of the side on
    // the pitch whose target plays for the other side gets the target.
    e = r(4, W().U32(10).U32(71).U32(72).U32(73).U32(74).U32(75).U32(1).U32(2).U32(2).U32(99).U32(0).b);
    EXPECT_TRUE(e.applied && e.takers);
    const std::uint32_t* roles = r.own.tacticSets[0].roles;
    EXPECT_EQ((std::vector<std::uint32_t>(roles, roles + 5)), (std::vector<std::uint32_t> {71, 75, 74, 72, 73}));
    EXPECT_EQ(r.own.markTargets.at(1), 2u);
    EXPECT_EQ(r.own.markTargets.count(2), 0u); // target 99 is nobody's
    // The opponent's players stand at 101 and above: none marks.
    e = r(4, W().U32(20).U32(1).U32(0).U32(0).U32(0).U32(0).U32(1).U32(1).U32(0).b);
    EXPECT_EQ(e.side, 1);
    EXPECT_TRUE(r.opp.markTargets.empty());
    EXPECT_FALSE(r(4, W().U32(30).U32(1).U32(0).U32(0).U32(0).U32(0).U32(0).b).applied);

    // 9: each player's four codes and set 0's block on the own side.
    e = r(9, W().U16(1).U32(1).U8(0).U16(5).U16(6).U16(7).U16(8).Block(44).b);
    EXPECT_TRUE(e.applied);
    EXPECT_EQ(P(r.own, 1).positions[3], 8);
    EXPECT_EQ(r.own.tacticSets[0].formationId, 44u);
}

TEST(tmcommands_Reply, MarkerPairsStopAtTwentyTwo)
{
    for (int before : {21, 22}) {
        ReplyRun r;
        W b;
        b.U32(10).U32(0).U32(0).U32(0).U32(0).U32(0);
        for (int i = 0; i < before; ++i)
            b.U32(5).U32(2); // nobody of the side
        b.U32(1).U32(2);     // no terminating 0 follows
        r(4, b.b);
        EXPECT_EQ(r.own.markTargets.count(1), before < 22 ? 1u : 0u) << before;
    }
}

TEST(tmcommands_Reply, ConditionFatigueAndBonusBySide)
{
    ReplyRun r;
    for (OBMMPlayer& p : r.own.players)
        p.status.fatigue = 50, p.status.condition = 1;
    for (OBMMPlayer& p : r.opp.players)
        p.status.fatigue = 50, p.status.condition = 1;

    STeamEditEffect e = r(11, W().U32(20).U16(1).U32(2).U8(3).b);
    EXPECT_TRUE(e.applied);
    EXPECT_EQ(P(r.opp, 2).status.condition, 3);
    EXPECT_EQ(P(r.opp, 1).status.condition, 1);

    // 12 on the own side: the leader's screen changed it already and is not
    // redrawn; a guest's is.
    e = r(12, W().U32(10).U32(1).b);
    EXPECT_FALSE(e.applied);
    EXPECT_EQ(P(r.own, 1).status.fatigue, 0);
    EXPECT_EQ(P(r.own, 2).status.fatigue, 50);
    r.leads = false;
    EXPECT_TRUE(r(12, W().U32(10).U32(0).b).applied);
    EXPECT_EQ(P(r.own, 2).status.fatigue, 0);
    // 13 is the opponent's only.
    for (OBMMPlayer& p : r.own.players)
        p.status.fatigue = 50;
    EXPECT_FALSE(r(13, W().U32(10).U32(0).b).applied);
    EXPECT_EQ(P(r.own, 1).status.fatigue, 50);
    EXPECT_TRUE(r(13, W().U32(20).U32(0).b).applied);
    EXPECT_EQ(P(r.opp, 1).status.fatigue, 0);

    e = r(15, W().U32(20).b);
    EXPECT_TRUE(e.bonus && e.applied);
    EXPECT_EQ(e.side, 1);
    EXPECT_FALSE(r(15, W().U32(30).b).bonus);

    // 16 for the local user outside match entry changes nothing.
    EXPECT_FALSE(r(16, W().U32(10).U32(0).b).applied);
    EXPECT_EQ(P(r.own, 1).status.condition, 1);
    r.matchEntry = true;
    EXPECT_TRUE(r(16, W().U32(10).U32(1).U32(2).b).applied);
    EXPECT_EQ(P(r.own, 2).status.condition, 4);
    EXPECT_EQ(P(r.own, 1).status.condition, 1);

    // 21: condition 4 and fatigue 0, every player when none is listed.
    e = r(21, W().U32(20).U32(0).b);
    EXPECT_TRUE(e.applied);
    for (OBMMPlayer const& p : r.opp.players)
        EXPECT_TRUE(p.status.condition == 4 && p.status.fatigue == 0);

    e = r(29, W().U32(10).U32(2).U32(6).b);
    EXPECT_TRUE(e.applied);
    EXPECT_EQ(P(r.own, 2).status.injury, 6);
    EXPECT_FALSE(r(29, W().U32(10).U32(9).U32(6).b).applied);
}

TEST(tmcommands_Reply, SavedBlocksOpponentBlocksAndLooks)
{
    ReplyRun r;
    STeamEditEffect e = r(17, W().U8(2).U16(1).U32(1).U16(35).Block(61).b);
    EXPECT_TRUE(e.applied);
    EXPECT_EQ(e.box, u"포메이션 저장 했습니다.");
    EXPECT_EQ(r.own.tacticSets[2].formationId, 61u);
    EXPECT_EQ(P(r.own, 1).positions[2], 35);
    EXPECT_FALSE(r(17, W().U8(4).U16(0).Block(62).b).applied);

    // 18 carries one of the opponent's blocks; a set above 3 is dropped,
    // and the own side's is never taken.
    e = r(18, W().U32(20).U8(3).Block(63).b);
    EXPECT_TRUE(e.applied && e.sideView);
    EXPECT_EQ(r.opp.tacticSets[3].formationId, 63u);
    EXPECT_FALSE(r(18, W().U32(20).U8(200).Block(64).b).applied);
    EXPECT_FALSE(r(18, W().U32(10).U8(1).Block(64).b).applied);
    EXPECT_EQ(r.own.tacticSets[1].formationId, 0u);

    W look;
    look.U32(20).U32(1).U32(2);
    for (int i = 0; i < 68; ++i)
        look.U8(static_cast<std::uint8_t>(i));
    EXPECT_TRUE(r(28, look.b).applied);
    EXPECT_EQ(r.opp.looks.at(2)[67], 67);
    EXPECT_THROW(r(28, W().U32(20).U32(1000).U32(2).b), ZException);

    // 27 with ok 0 on side 1: refused, side 1 (the screen shows nothing).
    e = r(27, W().U32(20).U8(1).U8(0).b);
    EXPECT_TRUE(e.loadRefused);
    EXPECT_EQ(e.side, 1);
    EXPECT_FALSE(e.applied);
}

TEST(tmcommands_Reply, StandaloneSwapsTheFourCodesUnlessBothPlay)
{
    ReplyRun r;
    r.standalone = true;
    // The formation screens' reply (no owners): two starters (codes 1 and
    // 2 in set 0, 11 and 12 in set 1) exchange all four current codes.
    STeamEditEffect e = r(2, W().U32(10).U32(1).U32(2).U8(0).b);
    EXPECT_TRUE(e.applied);
    EXPECT_EQ(P(r.own, 1).positions[0], 2);
    EXPECT_EQ(P(r.own, 1).positions[1], 12);
    // The keeper (code 0) with a player on the pitch: only set 0's codes.
    for (OBMMPlayer& p : r.own.players)
        p.positions[0] = p.playerId == 1 ? 5 : 0, p.positions[1] = 20 + static_cast<std::uint16_t>(p.playerId);
    e = r(2, W().U32(10).U32(1).U32(2).U8(0).U32(0).U32(0).b);
    EXPECT_TRUE(e.applied);
    EXPECT_EQ(P(r.own, 1).positions[0], 0);
    EXPECT_EQ(P(r.own, 2).positions[0], 5);
    EXPECT_EQ(P(r.own, 1).positions[1], 21);
}

} // namespace
