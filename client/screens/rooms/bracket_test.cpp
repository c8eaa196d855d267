// The bracket's lines and badges: no records, a penalty draw ordered by
// entrant, a champion of three rounds, entrants outside a tournament of 4
// and server data past the layout's three rounds; the score badge's
// children.
#include "client/screens/rooms/bracket.h"

#include "client/data/managers/friendrecords.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/txtctrl.h"

#include <gtest/gtest.h>

namespace {

SMatchIncident BrMatch(int a, int b, int winner, int goalsA, int goalsB, int penA = 0, int penB = 0)
{
    SMatchIncident m;
    m.slotA = static_cast<std::uint8_t>(a);
    m.slotB = static_cast<std::uint8_t>(b);
    m.winner = static_cast<std::uint8_t>(winner);
    m.values[2] = goalsA;
    m.values[3] = goalsB;
    m.values[4] = penA;
    m.values[5] = penB;
    return m;
}

ZList<SMatchIncident> BrList(std::initializer_list<SMatchIncident> ms)
{
    ZList<SMatchIncident> l;
    for (SMatchIncident const& m : ms)
        l.AddTail(m);
    return l;
}

TEST(bracket_View, NoRecordsShowNothing)
{
    const SBracketView v = BuildBracketView(BrList({}), 2);
    EXPECT_EQ(v.rounds, 0);
    EXPECT_TRUE(v.lines.empty());
    EXPECT_TRUE(v.badges.empty());
}

TEST(bracket_View, PenaltyDrawShowsTheLowerEntrantFirstWithTheMark)
{
    // Entrant 3 stands as A and wins 5:4 on penalties after 2:2.
    const SBracketView v = BuildBracketView(BrList({BrMatch(3, 2, 3, 2, 2, 5, 4), BrMatch(0, 1, 1, 3, 1)}), 1);
    EXPECT_EQ(v.rounds, 1);
    EXPECT_EQ(v.lines, (std::set<int> {10, 12, 22, 24}));
    ASSERT_EQ(v.badges.size(), 2u);
    EXPECT_EQ(v.badges[0], (SBracketBadge {33, 3, 1, false}));
    EXPECT_EQ(v.badges[1], (SBracketBadge {34, 4, 5, true}));
}

TEST(bracket_View, ChampionOfThreeRoundsLightsItsPath)
{
    const SBracketView v = BuildBracketView(
        BrList({BrMatch(0, 1, 0, 1, 0), BrMatch(2, 3, 2, 1, 0), BrMatch(4, 5, 4, 1, 0), BrMatch(6, 7, 6, 1, 0),
                BrMatch(0, 2, 0, 2, 1), BrMatch(4, 6, 4, 2, 1), BrMatch(4, 0, 0, 1, 3)}),
        2);
    EXPECT_EQ(v.rounds, 3);
    for (int id : {9, 17, 21, 29, 11, 13, 15, 19})
        EXPECT_TRUE(v.lines.count(id)) << id;
    EXPECT_FALSE(v.lines.count(23));
    ASSERT_EQ(v.badges.size(), 7u);
    // The final (badge 39): entrant 0's three goals first.
    EXPECT_EQ(v.badges.back(), (SBracketBadge {39, 3, 1, false}));
}

TEST(bracket_View, ServerValuesOutsideTheLayoutAreSkipped)
{
    // A tournament of 4 names entrant 5: no line, no badge.
    SBracketView v = BuildBracketView(BrList({BrMatch(4, 5, 5, 1, 2), BrMatch(0, 1, 0, 1, 0)}), 1);
    EXPECT_EQ(v.lines, (std::set<int> {9, 21}));
    ASSERT_EQ(v.badges.size(), 1u);
    EXPECT_EQ(v.badges[0].id, 33);
    // Bytes of 8 and more, and five wins of one entrant: three rounds at
    // most, every badge inside 33-39.
    v = BuildBracketView(BrList({BrMatch(200, 9, 200, 1, 0), BrMatch(0, 1, 0, 1, 0), BrMatch(0, 1, 0, 1, 0),
                                 BrMatch(0, 1, 0, 1, 0), BrMatch(0, 1, 0, 1, 0), BrMatch(0, 1, 0, 1, 0)}),
                         2);
    EXPECT_EQ(v.rounds, 3);
    for (SBracketBadge const& b : v.badges)
        EXPECT_TRUE(b.id >= 33 && b.id <= 39) << b.id;
    EXPECT_EQ(v.badges.size(), 1u);
}

TEST(bracket_View, TeamCountsOfTheRoomKinds)
{
    const int expected[] = {2, 4, 8, 2, 2, 2, 2, 2};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(BracketTeamCount(k), expected[k]) << k;
    EXPECT_EQ(BracketTeamCount(-1), 2);
    EXPECT_EQ(BracketTeamCount(8), 2);
}

} // namespace

// --- the score badge -----------------------------------------------------------

namespace {

class bracket_Badge : public LobbySuite {
protected:
    // A badge with the children of the given indexes: texts at 1 and 3,
    // the mark (a plain pane) at 4.
    PScore* Badge(std::initializer_list<int> children)
    {
        ZRef<PScore> badge = new PScore();
        if (!badge->Create(main.get(), {0, 0, 100, 40}, 0, -1, 0))
            return nullptr;
        for (int i : children) {
            ZRef<CPane> c = i == kScorePenaltyMark ? ZRef<CPane>(new CPane()) : ZRef<CPane>(new CTxtCtrl());
            if (!c->Create(badge.get(), {0, 0, 20, 20}, 0, i, 0))
                return nullptr;
        }
        return badge.get();
    }
    static std::u16string Text(PScore* b, int i)
    {
        auto* t = dynamic_cast<CTxtCtrl*>(b->GetChildByIndex(i));
        return t ? t->GetText() : u"(none)";
    }
};

} // namespace

TEST_F(bracket_Badge, NumbersGoToChildrenOneAndThreeAndTheMarkFollowsTheFlag)
{
    PScore* b = Badge({1, 3, 4});
    ASSERT_NE(b, nullptr);
    b->SetScore(12, 3, 1);
    EXPECT_EQ(Text(b, 1), u"12");
    EXPECT_EQ(Text(b, 3), u"3");
    EXPECT_TRUE(b->GetChildByIndex(4)->IsVisible());
    b->SetScore(0, 0, 0);
    EXPECT_EQ(Text(b, 1), u"0");
    EXPECT_EQ(Text(b, 3), u"0");
    EXPECT_FALSE(b->GetChildByIndex(4)->IsVisible());
    // A badge without its second number still sets the rest.
    PScore* partial = Badge({1, 4});
    ASSERT_NE(partial, nullptr);
    partial->SetScore(2, 1, 7);
    EXPECT_EQ(Text(partial, 1), u"2");
    EXPECT_EQ(Text(partial, 3), u"(none)");
    EXPECT_TRUE(partial->GetChildByIndex(4)->IsVisible());
}
