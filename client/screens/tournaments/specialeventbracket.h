#pragma once
// The special event room's bracket of sixteen cells (70 to 85) for a
// knock-out of four stages: the local side in cell 70, its past opponents
// in 71, 72, 74 and 78, the current opponent in 70 + 2, 4 or 8 by stage
// with its own past opponents below it, and the bracket lines and final
// marks that the stage shows.
#include "client/screens/worldcup/worldcuppvproom.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

constexpr int kSpecialBracketFirstCell = 70;

struct SSpecialBracketView {
    std::map<int, SRoomMatchEntry> cells;
    std::set<int> images;
};

// `stage` 1 to 4. Past opponents without a user serial are skipped; one
// that has no cell left (a fifth of the local side's, a fourth of the
// opponent's) is dropped rather than drawn over the side's own cell.
SSpecialBracketView BuildSpecialEventBracket(int stage, SRoomMatchEntry const& local,
                                             std::optional<SRoomMatchEntry> const& opponent,
                                             std::vector<SRoomMatchEntry> const& localHistory,
                                             std::vector<SRoomMatchEntry> const& opponentHistory);
