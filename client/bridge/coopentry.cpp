// The co-op match entry: team record 0 made anew from the players of the
// group's managers (best position) or of one partner (replace all).
#include "client/bridge/gamecontext.h"

#include "client/bridge/lineup.h"
#include "client/bridge/sidelineup.h"
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"

#include <algorithm>
#include <set>

namespace {

// A player offered for the entry and the manager who brings him.
struct SCoopSource {
    OBMMPlayer const* player = nullptr;
    std::uint32_t owner = 0;
};

} // namespace

bool CGameContext::FillCoopEntry(long partner, std::vector<SCoopEntryPlayer>* chosen)
{
    INSTANTTEAM* entry = ownTeam.get();
    const int group = GetMyGroup();
    COBPermanentData const* data = SideDataOf(sideData);
    if (!entry || group == kNoGroup || !data) {
        LogInfo("[CGameContext::FillCoopEntry] no team record or group");
        return false;
    }
    const SLineupData lineup = SideLineupData(data);
    int formation[11];
    if (!lineup.formation(static_cast<int>(entry->TacticSets[0].formationId), formation)) {
        LogInfo("[CGameContext::FillCoopEntry] no formation %u", entry->TacticSets[0].formationId);
        return false;
    }
    // The managers' players, seat by seat; a player id offered twice (two
    // records of one manager) counts once.
    std::vector<SCoopSource> pool;
    std::set<std::uint32_t> offered;
    bool partnerSeated = false;
    for (int seat = group * 5; seat <= group * 5 + 3; ++seat) {
        USERINFO const* u = FindUserBySlot(static_cast<std::uint8_t>(seat));
        const long usn = GetUserKeyBySlot(static_cast<std::uint8_t>(seat));
        if (!u || usn <= 0 || (partner != 0 && usn != partner))
            continue;
        partnerSeated = true;
        for (auto r = u->teamRecords.rbegin(); r != u->teamRecords.rend(); ++r)
            for (OBMMPlayer const& p : r->players)
                if (p.positions[0] < kPositionLocked && offered.insert(p.playerId).second)
                    pool.push_back({&p, static_cast<std::uint32_t>(usn)});
    }
    if (partner != 0 && !partnerSeated) {
        LogInfo("[CGameContext::FillCoopEntry] partner %ld is not in the group", partner);
        return false;
    }
    // The rules report a player by his place in the pool.
    SInstantPlayerSources sources;
    sources.data = data;
    std::vector<INSTANTPLAYER> shown(pool.size());
    std::vector<SLineupPlayer> players;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        shown[i].Fill(*pool[i].player, false, nullptr, 0, true, 0, sources);
        shown[i].PlayerId = pool[i].player->playerId;
        players.push_back(SideLineupPlayer(shown[i], static_cast<std::int32_t>(i)));
    }
    SAutoAssignment a;
    if (!AutoAssignPositions(players, formation, lineup, roomMode != 0, true, a)) {
        LogInfo("[CGameContext::FillCoopEntry] nobody for the goalkeeper");
        return false;
    }
    std::vector<std::pair<int, std::size_t>> picks; // (code, pool index)
    int field = 0;
    for (auto const& [index, code] : a.codes) {
        picks.emplace_back(code, static_cast<std::size_t>(index));
        field += code < kPositionSubstitute ? 1 : 0;
    }
    if (field != 11) {
        LogInfo("[CGameContext::FillCoopEntry] %d players for the pitch", field);
        return false;
    }
    std::stable_sort(picks.begin(), picks.end(),
                     [](auto const& x, auto const& y) { return x.first < y.first; });

    // Team record 0 becomes the entry.
    std::int32_t takers[5];
    for (int i = 0; i < 5; ++i)
        takers[i] = static_cast<std::int32_t>(entry->TacticSets[0].roles[i]);
    entry->Players.RemoveAll();
    entry->Order.RemoveAll();
    entry->CodeOrder.RemoveAll();
    entry->Coop.Reset();
    entry->Coop.active = 1;
    std::vector<SLineupPlayer> placed;
    if (chosen)
        chosen->clear();
    for (std::size_t k = 0; k < picks.size(); ++k) {
        auto const [code, i] = picks[k];
        INSTANTPLAYER p = shown[i];
        for (std::int16_t& c : p.PositionCodes)
            c = static_cast<std::int16_t>(code);
        const auto id = static_cast<std::int32_t>(p.PlayerId);
        entry->Players.SetAt(id, ZRef<ZRefCountedDummy<INSTANTPLAYER>>(new ZRefCountedDummy<INSTANTPLAYER>(p)));
        entry->Order.Add(id);
        entry->CodeOrder.Add(id);
        entry->Coop.players.SetAt(static_cast<std::uint8_t>(k), SCoopCareerMatchInstantPlayer {p.PlayerId, pool[i].owner});
        // Every set lists the eleven, then the bench, by co-op index.
        for (SCoopBlock::SEntry& set : entry->Coop.entries)
            set.bytes.Add(static_cast<std::uint8_t>(k));
        placed.push_back(SideLineupPlayer(p, id));
        if (chosen) {
            SCoopEntryPlayer c {*pool[i].player, pool[i].owner};
            for (int s = 0; s < INSTANTTEAM::kSets; ++s)
                c.player.positions[s] = static_cast<std::uint16_t>(code);
            chosen->push_back(c);
        }
    }
    // Takers who left the pitch are chosen again among the eleven.
    for (std::int32_t& t : takers) {
        INSTANTPLAYER const* p = t ? entry->GetPlayer(static_cast<std::uint32_t>(t)) : nullptr;
        if (!p || p->PositionCodes[0] >= kPositionSubstitute)
            t = 0;
    }
    PickSetPieceTakers(takers, placed);
    for (int i = 0; i < 5; ++i) {
        entry->TacticSets[0].roles[i] = static_cast<std::uint32_t>(takers[i]);
        entry->Coop.values[i] = static_cast<std::uint32_t>(takers[i]);
    }
    LogInfo("[CGameContext::FillCoopEntry] partner %ld: %d players", partner, static_cast<int>(picks.size()));
    return true;
}
