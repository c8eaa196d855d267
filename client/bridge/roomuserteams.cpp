// A room user's team records.
#include "client/bridge/roomuserteams.h"

#include <cstring>

// Keeps a room user's team records, matched by the serial inside each record's own profile.
// SetRoomUserTeam has to run before the other setters, because it alone appends a record and they
// silently do nothing when this look-up returns null. The pointer leads into the user's own
// container, so it must not outlive the record.
SUserTeamRecord* FindRoomUserTeam(USERINFO& user, std::uint32_t teamId)
{
    for (auto r = user.teamRecords.rbegin(); r != user.teamRecords.rend(); ++r)
        if (TeamRecordSerial(*r) == teamId)
            return &*r;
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

void SetRoomUserTeam(USERINFO& user, std::uint32_t teamId, SUserBaseInfo const& profile,
                     SFormationSlots const (&tacticSets)[SUserTeamRecord::kTacticSets])
{
    bool found = false;
    for (SUserTeamRecord& r : user.teamRecords)
        if (TeamRecordSerial(r) == teamId) {
            // The fill replaces the serial too: with teamId 7 and a profile of serial 9, a later
            // look-up of 7 misses this record.
            RutFill(r, profile, tacticSets);
            found = true;
        }
    // Appending at the end makes the new record the one the backward look-up meets first.
    if (!found)
        RutFill(user.teamRecords.emplace_back(), profile, tacticSets);
}

void SetRoomUserTeamPlayers(std::uint32_t teamId, ZList<OBMMPlayer> const& players, USERINFO& user)
{
    if (SUserTeamRecord* r = FindRoomUserTeam(user, teamId))
        r->players = players;
}

void SetRoomUserTeamDeck(USERINFO& user, std::optional<std::uint32_t> deckRef, std::uint32_t teamId,
                         std::uint8_t const* deckBlock)
{
    SUserTeamRecord* r = FindRoomUserTeam(user, teamId);
    if (!r)
        return;
    if (deckRef) {
        const std::uint32_t v = *deckRef;
        // Overwrites four bytes and keeps the rest of the block.
        std::memcpy(r->tail, &v, sizeof v);
    } else if (deckBlock) {
        std::memcpy(r->tail, deckBlock, SUserTeamRecord::kTailBytes);
    }
}

void SetRoomUserTeamFreeData(std::uint32_t teamId, ZMap<std::int32_t, FreeData, std::int32_t> const& freeData,
                             USERINFO& user)
{
    if (SUserTeamRecord* r = FindRoomUserTeam(user, teamId))
        r->freeData = freeData;
}
