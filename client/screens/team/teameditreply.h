#pragma once
// The room's team-edit replies (64) to the team management commands, read
// whole and applied to the two sides' team records: the swap (2), the
// formation (3), another user's four tactic sets (19), the tactic swap (24)
// and a stored set made current (27). The screen shows what the effect
// names (refresh, chat line, refusal box).
#include "client/data/managers/userrecords.h"

#include <cstdint>
#include <functional>

class CInPacket;

struct STeamEditEffect {
    int side = 2;        // 0 own, 1 opponent, 2 neither (nothing applied)
    bool applied = false;
    std::uint32_t a = 0, b = 0; // the swapped players
    bool missingPlayer = false; // a swap naming a player the side lacks
    bool loadRefused = false;   // 27 with ok 0
    std::uint8_t stored = 0;    // 27: 1 for A, 2 for B
    long usn = 0;
};

// `sideOf` maps a user serial to its side; sides[0] and sides[1] may be
// null. A short body throws the packet reader's error before anything is
// applied.
STeamEditEffect ApplyRoomTeamEdit(std::uint8_t sub, CInPacket& in, std::function<int(long)> const& sideOf,
                                  SUserTeamRecord* const (&sides)[2], long localUsn);
