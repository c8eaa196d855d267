// The side views: the own lists by code, the deck flag
// of a fill, the side bonus and the opponent header's record.
#include "client/screens/team/parts/sideview.h"

#include "client/data/managers/instantteam.h"
#include "client/screens/team/tm_test_support.h"

#include <gtest/gtest.h>

namespace {

// Checks the side view helpers with tables of inputs and expected results, chosen mostly at the
// edges where the answer changes. The helpers keep no state; only the bonus checks depend on their
// order, as they change one stat block step by step.
TEST(sideview_Lists, EachCodeGoesToItsOwnList)
{
    struct Case {
        int code;
        // The codes sit on both sides of each limit: 31 and 32, 35 and 36, 36 and 37. Negative
        // codes belong to no list.
        ETmOwnList list;
    } cases[] = {{0, ETmOwnList::Starting},  {31, ETmOwnList::Starting}, {32, ETmOwnList::Bench},
                 {35, ETmOwnList::Bench},    {36, ETmOwnList::Locker},   {37, ETmOwnList::None},
                 {38, ETmOwnList::None},     {-1, ETmOwnList::None}};
    for (Case const& c : cases)
        EXPECT_EQ(OwnListOfCode(c.code), c.list) << c.code;
}

TEST(sideview_Deck, FlagOfAFill)
{
    // Each of the first three calls breaks one condition while a real deck, 0 or 1, is selected,
    // so the 2 comes from that condition and not from the selection.
    EXPECT_EQ(ActiveDeckIndex(true, true, true, 0), 2);
    EXPECT_EQ(ActiveDeckIndex(false, false, true, 0), 2);
    EXPECT_EQ(ActiveDeckIndex(false, true, false, 1), 2);
    EXPECT_EQ(ActiveDeckIndex(false, true, true, 0), 0);
    EXPECT_EQ(ActiveDeckIndex(false, true, true, 1), 1);
    EXPECT_EQ(ActiveDeckIndex(false, true, true, -1), 2);
}

TEST(sideview_Views, BonusRecordAndFormationButtons)
{
    PlayerStatBlock b;
    b.attr[0] = 50;
    b.attr[22] = 7;
    // The flag decides whether the step applies: false leaves 50 as it is, true makes it 51.
    // Attribute 22 rises from 7 to 8 as well, while the extra value stays 0.
    AddSideBonus(b, false);
    EXPECT_EQ(b.attr[0], 50);
    AddSideBonus(b, true);
    EXPECT_EQ(b.attr[0], 51);
    EXPECT_EQ(b.attr[22], 8);
    EXPECT_EQ(b.extra[0], 0);
    EXPECT_EQ(OpponentRecordText(3, 10, 2, 4), u"3위 <font color='blue'> (10-2-4)</font>");
    // The own line: 3 points a win, 1 a draw.
    EXPECT_EQ(OwnStandingsText(2, 10, 3, 1), u"2위  33점  <font color='blue'> (10-3-1)</font>");
    EXPECT_EQ(OwnStandingsText(1, 0, 0, 0), u"1위  0점  <font color='blue'> (0-0-0)</font>");
    struct Shows {
        bool leads, multiPlay;
        int gameType;
        // Multi-play matters only for game type 0; type 1 shows the line in either case. Types 2,
        // 6 and 9 hide it even from a leader.
        bool want;
    } shows[] = {{true, false, 0, true}, {true, true, 0, false}, {true, true, 1, true}, {true, false, 1, true},
                 {false, false, 0, false}, {true, false, 2, false}, {true, false, 6, false}, {true, false, 9, false}};
    for (Shows const& c : shows)
        EXPECT_EQ(ShowsOwnStandings(c.leads, c.multiPlay, c.gameType), c.want) << c.leads << c.multiPlay << c.gameType;
    struct Case {
        int id, count;
        // Formation 5 of 10 has a neighbour on both sides, so in the last case only ready can turn
        // the buttons off.
        bool ready, prev, next;
    } cases[] = {{1, 10, false, false, true}, {2, 10, false, true, true}, {10, 10, false, true, false},
                 {5, 10, true, false, false}};
    for (Case const& c : cases) {
        const STmFormationButtons f = FormationButtons(c.id, c.count, c.ready);
        EXPECT_EQ(f.previous, c.prev) << c.id;
        EXPECT_EQ(f.next, c.next) << c.id;
    }
}

} // namespace
