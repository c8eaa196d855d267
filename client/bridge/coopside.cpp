// The co-op forms of side 0: the group's leader and members sharing one
// side, their players merged under the co-op data's map.
#include "client/bridge/gamecontext.h"

#include "client/bridge/lineup.h"
#include "client/bridge/sidelineup.h"
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int kCoopPlayers = 16;
constexpr int kFieldPlayers = 11;

// The member's record player a co-op map entry names: the member whose key
// is the entry's value, and his player of that id.
OBMMPlayer const* CoopSource(std::vector<CGameContext::SCoopMember> const& members,
                             SCoopCareerMatchInstantPlayer const& e)
{
    for (CGameContext::SCoopMember const& m : members)
        if (static_cast<std::uint32_t>(m.usn) == e.value)
            for (OBMMPlayer const& p : m.record->players)
                if (p.playerId == e.playerId)
                    return &p;
    return nullptr;
}

} // namespace

// The group's leader plays his own squad, so every member, the leader too,
// plays the group's merged side: each machine of the group must build the
// same side 0, or the peers' match records differ.
bool CGameContext::IsCoopGuest() const
{
    return IsMatchEntryMode();
}

std::vector<CGameContext::SCoopMember> CGameContext::CoopMembers(int group) const
{
    std::vector<SCoopMember> out;
    for (int seat = group * 5; seat <= group * 5 + 3; ++seat) {
        const auto slot = static_cast<std::uint8_t>(seat);
        USERINFO const* u = FindUserBySlot(slot);
        if (!u)
            continue;
        SUserTeamRecord const* record = u->csn ? FindTeamRecord(u->csn) : nullptr;
        if (!record) {
            LogInfo("[CGameContext::CoopMembers] seat %d has no team record %u", seat, u->csn);
            continue;
        }
        out.push_back({slot, GetUserKeyBySlot(slot), u, record});
    }
    return out;
}

bool CGameContext::BuildCoopSideTeam()
{
    const int group = GetMyGroup();
    USERINFO const* leader = group == kNoGroup ? nullptr : FindUserBySlot(static_cast<std::uint8_t>(group * 5));
    if (!leader)
        return false;
    INSTANTTEAM& team = SideTeam(0);
    COBPermanentData const* data = SideDataOf(sideData);
    if (!team.Coop.active) {
        if (!BuildSideTeam(0, *leader))
            return false;
        // The leader's first sixteen, by their place in the order.
        const auto leaderKey = static_cast<std::uint32_t>(GetUserKeyBySlot(static_cast<std::uint8_t>(group * 5)));
        team.Coop.players.RemoveAll();
        for (int i = 0; i < team.Order.GetCount() && i < kCoopPlayers; ++i)
            team.Coop.players.SetAt(static_cast<std::uint8_t>(i),
                                    {static_cast<std::uint32_t>(team.Order[i]), leaderKey});
    }
    if (team.Order.GetCount() < kCoopPlayers || team.Coop.players.GetCount() != kCoopPlayers) {
        LogInfo("[CGameContext::BuildCoopSideTeam] %d players for the co-op map", team.Order.GetCount());
        return false;
    }
    const SLineupData lineup = SideLineupData(data);
    for (int set = 0; set < INSTANTTEAM::kSets; ++set) {
        LogInfo("Formation[%d]", set);
        SCoopBlock::SEntry& entry = team.Coop.entries[set];
        entry.bytes.RemoveAll();
        int codes[kFieldPlayers];
        const bool known = data && lineup.formation(static_cast<int>(team.TacticSets[set].formationId), codes);
        if (!known)
            team.TacticSets[set].formationId = 0;
        auto code = [&](int i) {
            INSTANTPLAYER const* p = team.GetPlayer(static_cast<std::uint32_t>(team.Order[i]));
            return p ? p->PositionCodes[set] : std::int16_t(ePOS_NONE);
        };
        // The eleven in the formation's order (the order of the side's own
        // codes without a known formation).
        if (known) {
            for (int f = 0; f < kFieldPlayers; ++f)
                for (int i = 0; i < kCoopPlayers; ++i)
                    if (code(i) == codes[f]) {
                        entry.bytes.Add(static_cast<std::uint8_t>(i));
                        break;
                    }
        } else {
            for (int i = 0; i < kCoopPlayers; ++i)
                if (code(i) < kPositionSubstitute)
                    entry.bytes.Add(static_cast<std::uint8_t>(i));
        }
        if (entry.bytes.GetCount() != kFieldPlayers) {
            LogInfo("[CGameContext::BuildCoopSideTeam] set %d has %d players on its formation", set,
                    entry.bytes.GetCount());
            return false;
        }
        for (int i = kFieldPlayers; i < kCoopPlayers; ++i)
            if (code(i) == kPositionSubstitute)
                entry.bytes.Add(static_cast<std::uint8_t>(i));
    }
    team.Coop.active = 1;
    std::copy(std::begin(team.TacticSets[0].roles), std::end(team.TacticSets[0].roles), team.Coop.values);
    return AssembleCoopTeam(team, CoopMembers(group));
}

bool CGameContext::AssembleCoopTeam(INSTANTTEAM& team, std::vector<SCoopMember> const& members)
{
    if (members.empty())
        return false;
    COBPermanentData const* data = SideDataOf(sideData);
    SCoopMember const& leader = members.front();
    SetSideIdentity(team, leader.user->baseTeamId, *leader.record, leader.user, data);
    team.ResetCards();
    for (SCoopMember const& m : members) team.SetCards(m.user->cards, SlotPosition(m.slot));
    // Each set from the member who chose it (his tactic index), else the
    // leader's; the co-op lists go with their sets.
    struct SSet {
        SFormationSlots block;
        SCoopBlock::SEntry entry;
    };
    std::vector<SSet> sets;
    for (int k = 0; k < INSTANTTEAM::kSets; ++k) {
        SSet s {team.TacticSets[k], team.Coop.entries[k]};
        for (SCoopMember const& m : members)
            if (m.user->tacticIndex == k && &m != &leader) {
                const std::uint32_t formation = s.block.formationId;
                s.block = m.record->tacticSets[k];
                // The co-op list was made for the leader's formation.
                s.block.formationId = formation;
                break;
            }
        sets.push_back(s);
    }
    std::stable_partition(sets.begin(), sets.end(), [](SSet const& s) { return s.entry.bytes.GetCount() > 0; });
    for (int k = 0; k < INSTANTTEAM::kSets; ++k) {
        team.TacticSets[k] = sets[static_cast<std::size_t>(k)].block;
        team.Coop.entries[k] = sets[static_cast<std::size_t>(k)].entry;
    }
    std::copy(std::begin(team.Coop.values), std::end(team.Coop.values), team.TacticSets[0].roles);
    if (!team.FillCoopPlayers(
            [&members](SCoopCareerMatchInstantPlayer const& e) { return CoopSource(members, e); }, data))
        return false;
    if (team.Players.GetCount() < kCoopPlayers) {
        LogInfo("[CGameContext::AssembleCoopTeam] %d players of the members' records", team.Players.GetCount());
        return false;
    }
    return true;
}

bool CGameContext::BuildCoopMatchTeam()
{
    const int group = GetMyGroup();
    if (group == kNoGroup)
        return false;
    const std::vector<SCoopMember> members = CoopMembers(group);
    COBPermanentData const* data = SideDataOf(sideData);
    if (members.empty() || !data)
        return false;
    INSTANTTEAM& team = SideTeam(0);
    const SLineupData lineup = SideLineupData(data);
    const std::uint32_t formationId = members.front().record->tacticSets[0].formationId;
    int formation[kFieldPlayers];
    if (!lineup.formation(static_cast<int>(formationId), formation)) {
        LogInfo("[CGameContext::BuildCoopMatchTeam] no formation %u", formationId);
        return false;
    }
    // Every member's players; a key carries the member's seat group in its
    // top four bits.
    struct SSource {
        INSTANTPLAYER player;
        std::uint32_t owner;
    };
    std::vector<SSource> pool;
    std::vector<SLineupPlayer> players;
    SInstantPlayerSources sources;
    sources.data = data;
    for (SCoopMember const& m : members)
        for (OBMMPlayer const& mp : m.record->players) {
            SSource s {INSTANTPLAYER(), static_cast<std::uint32_t>(m.usn)};
            s.player.Fill(mp, false, nullptr, ScaledPlayerValue(mp, m.user, cardUsePenalty), true, 0, sources);
            s.player.PlayerId = mp.playerId;
            const auto key = static_cast<std::int32_t>((std::uint32_t(SlotGroup(m.slot)) << 28) |
                                                       (mp.playerId & 0x0FFFFFFFu));
            players.push_back(SideLineupPlayer(s.player, key));
            pool.push_back(std::move(s));
        }
    SAutoAssignment a;
    if (!AutoAssignPositions(players, formation, lineup, roomMode != 0, true, a) ||
        static_cast<int>(a.codes.size()) != kCoopPlayers) {
        LogInfo("[CGameContext::BuildCoopMatchTeam] %d players placed", static_cast<int>(a.codes.size()));
        return false;
    }
    // The entries by position code.
    std::vector<std::pair<int, std::size_t>> placed; // (code, pool index)
    for (std::size_t i = 0; i < players.size(); ++i) {
        auto it = a.codes.find(players[i].id);
        if (it != a.codes.end())
            placed.emplace_back(it->second, i);
    }
    std::stable_sort(placed.begin(), placed.end(), [](auto const& x, auto const& y) { return x.first < y.first; });
    team.Players.RemoveAll();
    team.Order.RemoveAll();
    team.CodeOrder.RemoveAll();
    team.Coop.Reset();
    team.Coop.active = 1;
    for (std::size_t k = 0; k < placed.size(); ++k) {
        SSource const& s = pool[placed[k].second];
        INSTANTPLAYER p = s.player;
        for (std::int16_t& c : p.PositionCodes) c = static_cast<std::int16_t>(placed[k].first);
        const auto id = static_cast<std::int32_t>(p.PlayerId);
        team.Players.SetAt(id, ZRef<ZRefCountedDummy<INSTANTPLAYER>>(new ZRefCountedDummy<INSTANTPLAYER>(p)));
        team.Order.Add(id);
        team.CodeOrder.Add(id);
        team.Coop.players.SetAt(static_cast<std::uint8_t>(k), SCoopCareerMatchInstantPlayer {p.PlayerId, s.owner});
    }
    for (SFormationSlots& set : team.TacticSets) {
        set.formationId = formationId;
        std::fill(std::begin(set.roles), std::end(set.roles), 0u);
    }
    std::fill(std::begin(team.Coop.values), std::end(team.Coop.values), 0u);
    return BuildMatchTeams();
}
