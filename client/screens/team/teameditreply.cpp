// The room's team-edit replies applied to the sides' team records.
#include "client/screens/team/teameditreply.h"

#include "client/net/packet.h"
#include "client/screens/team/tmcommands.h"

#include <array>
#include <tuple>
#include <utility>
#include <vector>

namespace {

OBMMPlayer* TerFind(SUserTeamRecord& team, std::uint32_t id)
{
    for (OBMMPlayer& p : team.players)
        if (p.playerId == id)
            return &p;
    return nullptr;
}

struct STerSets {
    SFormationSlots sets[4];
    std::vector<std::pair<std::uint32_t, std::array<std::uint16_t, 4>>> rows;
};

// Four tactic blocks, then each player's four current codes, counted by
// a u8 or a u16.
STerSets TerReadSets(CInPacket& in, bool byteCount)
{
    STerSets s;
    in.ReadBytes(s.sets, sizeof s.sets);
    const std::uint32_t n = byteCount ? in.ReadU8() : in.ReadU16();
    // Each row is 12 bytes: a count past the body throws before anything
    // is kept.
    if (in.GetRemaining() < n * 12u)
        in.ReadBytes(nullptr, n * 12u);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t id = in.ReadU32();
        std::array<std::uint16_t, 4> c {};
        for (std::uint16_t& v : c)
            v = in.ReadU16();
        s.rows.emplace_back(id, c);
    }
    return s;
}

void TerApplySets(STerSets const& s, SUserTeamRecord& team)
{
    for (int i = 0; i < 4; ++i)
        team.tacticSets[i] = s.sets[i];
    for (auto const& [id, c] : s.rows)
        if (OBMMPlayer* p = TerFind(team, id))
            for (int i = 0; i < 4; ++i)
                p->positions[i] = c[static_cast<std::size_t>(i)];
}

} // namespace

STeamEditEffect ApplyRoomTeamEdit(std::uint8_t sub, CInPacket& in, std::function<int(long)> const& sideOf,
                                  SUserTeamRecord* const (&sides)[2], long localUsn)
{
    STeamEditEffect e;
    auto sideRecord = [&](long usn) -> SUserTeamRecord* {
        e.usn = usn;
        e.side = sideOf ? sideOf(usn) : 2;
        if (e.side != 0 && e.side != 1)
            e.side = 2;
        return e.side <= 1 ? sides[e.side] : nullptr;
    };
    switch (sub) {
    case kSwapSubCode: {
        const long usn = static_cast<std::int32_t>(in.ReadU32());
        e.a = in.ReadU32();
        e.b = in.ReadU32();
        const std::uint8_t set = in.ReadU8();
        in.ReadU32();
        in.ReadU32();
        SUserTeamRecord* t = sideRecord(usn);
        if (!t || set > 3)
            break;
        OBMMPlayer* A = TerFind(*t, e.a);
        OBMMPlayer* B = TerFind(*t, e.b);
        if (!A || !B) {
            e.missingPlayer = true;
            break;
        }
        std::swap(A->positions[set], B->positions[set]);
        e.applied = true;
        break;
    }
    case kSetFormationSubCode: {
        const long usn = static_cast<std::int32_t>(in.ReadU32());
        const std::uint32_t formation = in.ReadU32();
        if (SUserTeamRecord* t = sideRecord(usn)) {
            t->tacticSets[0].formationId = formation;
            e.applied = true;
        }
        break;
    }
    case kRoomTacticsSubCode: {
        const long usn = static_cast<std::int32_t>(in.ReadU32());
        // The sender's own copy already holds its sets.
        if (usn == localUsn) {
            e.usn = usn;
            e.side = 2;
            break;
        }
        const STerSets s = TerReadSets(in, false);
        if (SUserTeamRecord* t = sideRecord(usn)) {
            TerApplySets(s, *t);
            e.applied = true;
        }
        break;
    }
    case kSwapTacticsSubCode: {
        const std::uint8_t a = in.ReadU8(), b = in.ReadU8();
        const std::uint16_t n = in.ReadU16();
        if (in.GetRemaining() < n * 8u)
            in.ReadBytes(nullptr, n * 8u);
        std::vector<std::tuple<std::uint32_t, std::uint16_t, std::uint16_t>> rows;
        for (std::uint16_t i = 0; i < n; ++i) {
            const std::uint32_t id = in.ReadU32();
            const std::uint16_t forB = in.ReadU16(), forA = in.ReadU16();
            rows.emplace_back(id, forB, forA);
        }
        SFormationSlots blockA, blockB;
        in.ReadBytes(&blockA, sizeof blockA);
        in.ReadBytes(&blockB, sizeof blockB);
        SUserTeamRecord* t = sideRecord(static_cast<std::int32_t>(in.ReadU32()));
        if (!t || a > 3 || b > 3)
            break;
        // Block a goes to set b's place and block b to set a's.
        t->tacticSets[b] = blockA;
        t->tacticSets[a] = blockB;
        for (auto const& [id, forB, forA] : rows)
            if (OBMMPlayer* p = TerFind(*t, id)) {
                p->positions[b] = forB;
                p->positions[a] = forA;
            }
        e.applied = true;
        break;
    }
    case kLoadSetSubCode: {
        const long usn = static_cast<std::int32_t>(in.ReadU32());
        e.stored = in.ReadU8();
        const std::uint8_t ok = in.ReadU8();
        SUserTeamRecord* t = sideRecord(usn);
        if (!ok) {
            e.loadRefused = true;
            break;
        }
        const STerSets s = TerReadSets(in, true);
        if (t) {
            TerApplySets(s, *t);
            e.applied = true;
        }
        break;
    }
    default: break;
    }
    return e;
}
