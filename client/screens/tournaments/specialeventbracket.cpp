// The special event room's bracket cells.
#include "client/screens/tournaments/specialeventbracket.h"

// Fills the cell map and image set for one stage: the local side, its past opponents, then the
// current opponent and his. Stage 1 ignores both histories, and a stage outside 1 to 4 yields only
// the local cell and image 29.
SSpecialBracketView BuildSpecialEventBracket(int stage, SRoomMatchEntry const& local,
                                             std::optional<SRoomMatchEntry> const& opponent,
                                             std::vector<SRoomMatchEntry> const& localHistory,
                                             std::vector<SRoomMatchEntry> const& opponentHistory)
{
    SSpecialBracketView v;
    const int first = kSpecialBracketFirstCell;
    v.cells[first] = local;
    v.images.insert(29);
    if (stage == 4) {
        v.images.insert(86);
        v.images.insert(87);
    }
    if (stage == 1) {
        if (opponent) {
            v.cells[first + 1] = *opponent;
            v.images.insert(30);
        }
        return v;
    }
    if (stage < 2 || stage > 4)
        return v;
    static constexpr int kLocalCells[4] = {1, 2, 4, 8};
    std::size_t kept = 0;
    for (SRoomMatchEntry const& e : localHistory) {
        // Serial 0 uses up no cell, so serials 11, 0, 12 land in 71 and 72.
        if (e.usn == 0)
            continue;
        if (kept < 4)
            v.cells[first + kLocalCells[kept]] = e;
        ++kept;
    }
    const int j = stage == 2 ? 2 : stage == 3 ? 4 : 8;
    if (opponent) {
        // Must follow the local history, which can claim the same cell: at stage 2 a second past
        // opponent also lands in 72 and is overwritten here.
        v.cells[first + j] = *opponent;
        v.images.insert(stage == 4 ? 37 : j + 29);
        static constexpr int kOpponentCells[3] = {1, 2, 4};
        std::size_t n = 0;
        for (SRoomMatchEntry const& e : opponentHistory) {
            if (e.usn == 0)
                continue;
            if (n < 3)
                v.cells[first + j + kOpponentCells[n]] = e;
            ++n;
        }
    }
    static const std::vector<int> kLines[3] = {{45, 46}, {45, 53, 47, 54}, {45, 53, 49, 55}};
    // The range check above keeps this index within 0 to 2.
    for (int image : kLines[stage - 2])
        v.images.insert(image);
    return v;
}
