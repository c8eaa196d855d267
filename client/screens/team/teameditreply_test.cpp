// The room's team-edit replies on the sides' team records: each sub-code
// applied to the side of its user, the cases that change nothing, and a
// short body that throws before anything changes.
#include "client/screens/team/teameditreply.h"

#include "client/core/framework/zexception.h"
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
    STeamEditEffect operator()(std::uint8_t sub, Bytes const& body)
    {
        Bytes payload {64, 0};
        payload.insert(payload.end(), body.begin(), body.end());
        CInPacket in = CInPacket::FromPayload(payload.data(), payload.size());
        in.ReadU16();
        SUserTeamRecord* const sides[2] = {&own, &opp};
        return ApplyRoomTeamEdit(sub, in, [](long usn) { return usn == 10 ? 0 : usn == 20 ? 1 : 2; }, sides, 10);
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

} // namespace
