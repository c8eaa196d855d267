#pragma once
// What side assembly and the co-op entry hand the line-up rules: the static
// data's lines, fitness and formations, and one side player as the rules
// read him.
#include "client/bridge/lineup.h"
#include "client/data/managers/instantplayer.h"

class COBPermanentData;

// The static data the side builders read: `data`, or the process's.
COBPermanentData const* SideDataOf(COBPermanentData const* data);
SLineupData SideLineupData(COBPermanentData const* data);
// A side player under the key `id` the rules report him by.
SLineupPlayer SideLineupPlayer(INSTANTPLAYER const& ip, std::int32_t id);

class INSTANTTEAM;
// The line-up check of tactic set `set` over a copy of the team's players
// (the team is left as it is): 0 fine, 1 no goalkeeper who may play, 2
// too few players, 3 an unknown formation or no assignment.
int CheckTacticSet(INSTANTTEAM const& team, int set, bool roomMode, COBPermanentData const* data);

struct USERINFO;
// A record player's value in a side: his fee at the grade of his card
// among the user's cards (0 without one), cut by `penalty` percent (the
// connection's option 11).
std::uint32_t ScaledPlayerValue(OBMMPlayer const& mp, USERINFO const* user, std::int32_t penalty);

class INSTANTTEAM;
struct SUserTeamRecord;
// A side's identity from a team record: serial, base team, kit, name (the
// base team's when the record has none), the user's team value and mark,
// and the two custom-team words of a team of the user's own making.
void SetSideIdentity(INSTANTTEAM& team, std::int32_t baseTeamId, SUserTeamRecord const& record, USERINFO const* user,
                     COBPermanentData const* data);
