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
