// A room user's team records.
#include "client/screens/team/roomuserteams.h"

#include <cstring>

SUserTeamRecord* FindRoomUserTeam(ZArray<SUserTeamRecord>& teams, std::int32_t teamId)
{
    for (int i = teams.GetCount() - 1; i >= 0; --i)
        if (teams[i].profile.GetTeamId() == teamId)
            return &teams[i];
    return nullptr;
}

namespace {

void RutFill(SUserTeamRecord& r, SUserBaseInfo const& profile,
             SFormationSlots const (&tacticSets)[SUserTeamRecord::kTacticSets])
{
    r.profile = profile;
    for (int i = 0; i < SUserTeamRecord::kTacticSets; ++i)
        r.tacticSets[i] = tacticSets[i];
}

} // namespace

void SetRoomUserTeam(ZArray<SUserTeamRecord>& teams, std::int32_t teamId, SUserBaseInfo const& profile,
                     SFormationSlots const (&tacticSets)[SUserTeamRecord::kTacticSets])
{
    bool found = false;
    for (SUserTeamRecord& r : teams)
        if (r.profile.GetTeamId() == teamId) {
            RutFill(r, profile, tacticSets);
            found = true;
        }
    if (!found)
        RutFill(*teams.InsertAt(-1), profile, tacticSets);
}

void SetRoomUserTeamPlayers(ZArray<SUserTeamRecord>& teams, std::int32_t teamId, ZList<OBMMPlayer> const& players)
{
    if (SUserTeamRecord* r = FindRoomUserTeam(teams, teamId))
        r->players = players;
}

void SetRoomUserTeamDeck(ZArray<SUserTeamRecord>& teams, std::optional<std::uint32_t> deckRef, std::int32_t teamId,
                         std::uint8_t const* deckBlock)
{
    SUserTeamRecord* r = FindRoomUserTeam(teams, teamId);
    if (!r)
        return;
    if (deckRef) {
        const std::uint32_t v = *deckRef;
        std::memcpy(r->tail, &v, sizeof v);
    } else if (deckBlock) {
        std::memcpy(r->tail, deckBlock, SUserTeamRecord::kTailBytes);
    }
}

void SetRoomUserTeamFreeData(ZArray<SUserTeamRecord>& teams, std::int32_t teamId,
                             ZMap<std::int32_t, FreeData, std::int32_t> const& freeData)
{
    if (SUserTeamRecord* r = FindRoomUserTeam(teams, teamId))
        r->freeData = freeData;
}
