// The special event room's bracket at each stage: which cells hold the
// local side, its past opponents, the current opponent and his past
// opponents, and which lines and marks show; entries without a cell are
// dropped.
#include "client/screens/tournaments/specialeventbracket.h"

#include <gtest/gtest.h>

namespace {

SRoomMatchEntry E(std::uint32_t usn, bool live = false)
{
    SRoomMatchEntry e;
    e.usn = usn;
    e.inRoom = live ? 1 : 0;
    e.slot = live ? 0 : kNoSlot;
    return e;
}

std::map<int, std::uint32_t> Cells(SSpecialBracketView const& v)
{
    std::map<int, std::uint32_t> out;
    for (auto const& [cell, e] : v.cells)
        out[cell] = e.usn;
    return out;
}

} // namespace

TEST(specialevent_Bracket, EachStageFillsItsCellsAndLines)
{
    const SRoomMatchEntry me = E(1, true), him = E(2, true);
    struct Case {
        int stage;
        std::vector<std::uint32_t> mine, his;
        std::map<int, std::uint32_t> cells;
        std::set<int> images;
    } const cases[] = {
        {1, {}, {}, {{70, 1}, {71, 2}}, {29, 30}},
        {1, {11}, {21}, {{70, 1}, {71, 2}}, {29, 30}},
        {2, {11}, {21}, {{70, 1}, {71, 11}, {72, 2}, {73, 21}}, {29, 31, 45, 46}},
        {3, {11, 0, 12}, {21, 22}, {{70, 1}, {71, 11}, {72, 12}, {74, 2}, {75, 21}, {76, 22}}, {29, 33, 45, 53, 47, 54}},
        {4, {11, 12, 13}, {21, 22, 23}, {{70, 1}, {71, 11}, {72, 12}, {74, 13}, {78, 2}, {79, 21}, {80, 22}, {82, 23}},
         {29, 37, 45, 53, 49, 55, 86, 87}},
        // A fifth own entry and a fourth of the opponent's have no cell.
        {4, {11, 12, 13, 14, 15}, {21, 22, 23, 24}, {{70, 1}, {71, 11}, {72, 12}, {74, 13}, {78, 2}, {79, 21}, {80, 22}, {82, 23}},
         {29, 37, 45, 53, 49, 55, 86, 87}},
    };
    for (Case const& c : cases) {
        std::vector<SRoomMatchEntry> mine, his;
        for (std::uint32_t u : c.mine)
            mine.push_back(E(u));
        for (std::uint32_t u : c.his)
            his.push_back(E(u));
        const SSpecialBracketView v = BuildSpecialEventBracket(c.stage, me, him, mine, his);
        EXPECT_EQ(Cells(v), c.cells) << "stage " << c.stage << ", " << c.mine.size() << " entries";
        EXPECT_EQ(v.images, c.images) << "stage " << c.stage;
        EXPECT_EQ(v.cells.at(70).inRoom, 1u);
    }
}

TEST(specialevent_Bracket, WithoutAnOpponentOnlyTheLocalSideAndItsPastShow)
{
    const SSpecialBracketView v = BuildSpecialEventBracket(3, E(1, true), std::nullopt, {E(11), E(12)}, {});
    EXPECT_EQ(Cells(v), (std::map<int, std::uint32_t> {{70, 1}, {71, 11}, {72, 12}}));
    EXPECT_EQ(v.images, (std::set<int> {29, 45, 53, 47, 54}));
    EXPECT_EQ(Cells(BuildSpecialEventBracket(1, E(1, true), std::nullopt, {}, {})), (std::map<int, std::uint32_t> {{70, 1}}));
}
