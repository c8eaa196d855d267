// The champions-league schedule's rows, the next-match request, the group
// standings with their day counter and tabs, the round of 16 and the
// bracket's badges, clubs and winner lines, on the sample layouts.
#include "client/screens/afc/afclobby.h"
#include "client/screens/afc/afcschedulepopups.h"
#include "client/screens/league/cuprecord.h"

#include "client/core/app/nation.h"
#include "client/screens/quests/quest_test_support.h"
#include "client/ui/controls/layout_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/testing/capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Takes the goals and penalties in home and away order whichever side the user is on; atHome alone
// says which club is the user's. Goals of -1 stand for a match not yet played.
SScheduleItem Row(std::int32_t home, std::int32_t away, int hg, int ag, int hp, int ap, int atHome)
{
    SScheduleItem r;
    r.home = home;
    r.away = away;
    r.homeGoals = hg;
    r.awayGoals = ag;
    r.homePenalties = hp;
    r.awayPenalties = ap;
    r.atHome = atHome;
    r.cup = 2;
    return r;
}

} // namespace

// The scores go in as home and away but the text puts the user's club first: 0 and 2 with atHome 0
// reads "W 2-0", with atHome 1 "L 0-2".
TEST(afcschedule_Rules, ResultTextsFromTheUsersSide)
{
    // Penalties decide a match with level goals and then appear in brackets beside them; 0-0 on
    // penalties leaves a plain draw. A shoot-out left level at 3-3, or a score with -1 on either
    // side, gives an empty text.
    struct Case {
        char const* name;
        int hg, ag, hp, ap, atHome;
        char16_t const* text;
    } const cases[] = {
        {"home win", 3, 1, 0, 0, 1, u"W 3-1"},
        {"home loss", 0, 2, 0, 0, 1, u"L 0-2"},
        {"away win", 0, 2, 0, 0, 0, u"W 2-0"},
        {"away loss", 3, 1, 0, 0, 0, u"L 1-3"},
        {"draw", 1, 1, 0, 0, 1, u"D 1-1"},
        {"draw, away user", 2, 2, 0, 0, 0, u"D 2-2"},
        // 2-2, the away club through 4-3 on penalties.
        {"penalties, home user", 2, 2, 3, 4, 1, u"L 2(3) - 2(4)"},
        {"penalties, away user", 2, 2, 3, 4, 0, u"W 2(4) - 2(3)"},
        {"penalties won at home", 1, 1, 5, 4, 1, u"W 1(5) - 1(4)"},
        {"shoot-out left level", 1, 1, 3, 3, 1, u""},
        {"unplayed", -1, -1, 0, 0, 1, u""},
        {"half a result", 2, -1, 0, 0, 1, u""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(AfcScheduleResultText(Row(78001, 78002, c.hg, c.ag, c.hp, c.ap, c.atHome)), c.text) << c.name;
}

// Rounds -1 and 0 give kind 0, round 1 kind 1 and the later rounds kind 2.
TEST(afcschedule_Rules, PopupKindsByRound)
{
    // The row is unplayed, which does not matter here: the kind follows from the round and the
    // home club.
    SScheduleItem r = Row(78001, 78002, -1, -1, 0, 0, 1);
    struct Case {
        int round, kind;
    } const cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}};
    for (Case const& c : cases) {
        r.round = c.round;
        EXPECT_EQ(AfcScheduleRowPopupKind(r), c.kind) << c.round;
    }
    // The round is still 4 from the last pass, which gave kind 2, so the -1 comes from the missing
    // home club and outranks the round.
    r.home = 0;
    EXPECT_EQ(AfcScheduleRowPopupKind(r), -1) << "no home club, nothing opens";
}

// The higher score turns red. With level scores the shoot-out decides, and the red moves to the
// winner's bracket while the goals stay plain.
TEST(afcschedule_Rules, RoundOf16Scores)
{
    SAFCPreTournamentData r;
    r.homeScore = 2;
    r.awayScore = 1;
    EXPECT_EQ(AfcPreTournamentScore(r), u"<font color='red'>2</font> : 1");
    // When the away club wins, the space before its score lies inside the red tag, so the expected
    // string must keep it there.
    r.homeScore = 0;
    EXPECT_EQ(AfcPreTournamentScore(r), u"0 : <font color='red'> 1</font>");
    r.homeScore = r.awayScore = 1;
    r.homePenalties = 5;
    r.awayPenalties = 4;
    EXPECT_EQ(AfcPreTournamentScore(r), u"1<font color='red'>(5)</font> : 1(4)");
    // The away club still has 4 penalties from above, so 2 against 4 moves the red to the away
    // bracket.
    r.homePenalties = 2;
    EXPECT_EQ(AfcPreTournamentScore(r), u"1(2) : 1<font color='red'>(4)</font>");
    // The day counts from 0 and is shown from 1, so days 0 and 5 read 1 and 6. From round 1 on the
    // text stays at 6 whatever day is passed.
    EXPECT_EQ(AfcGroupDayText(0, 0), u"(<font color='green'>1</font>일 / 6일)");
    EXPECT_EQ(AfcGroupDayText(0, 5), u"(<font color='green'>6</font>일 / 6일)");
    EXPECT_EQ(AfcGroupDayText(1, 2), u"(<font color='green'>6</font>일 / 6일)") << "after the group stage";
}

// Fixture for the popup tests. It fills the league context directly with clubs, AFC state and
// schedule, opens popups through the lobby's own functions, and finds them again in the pane tree.
// The user's club is Club(4), id 78005, which belongs to group 1.
class afcschedule_Popups : public QuestSuite {
protected:
    static constexpr std::int32_t kClub = 78001;
    // The base runs first because the store and the league context used below are inherited from
    // it. The screens are registered last, before a test opens one.
    void SetUp() override
    {
        QuestSuite::SetUp();
        for (int i = 0; i < 40; ++i)
            store->m_teams.GetOrAdd(kClub + i).name = ZXStringW((u"클럽" + std::u16string(1, char16_t(u'A' + i))).c_str());
        Context().m_afc.id = Club(4);
        RegisterAfcLobbyScreens();
    }
    void TearDown() override
    {
        // A test sets the nation code through a free function, so the value would outlive the
        // fixture and reach later tests unless it is put back.
        SetNationCodeForTesting(-1);
        QuestSuite::TearDown();
    }
    // Returns a reference, so what the helpers write lands in the context that the popups read.
    COBLeagueContext& Context() { return *league->GetContext(); }
    // The arguments come as stage, group, day, while the values are stored as group, stage, day.
    // Group and day count from 0. Slot 3, the next camp match, is left alone and must be set by
    // the test that needs it.
    void SetAfc(bool inSeason, int stage, int group, int day)
    {
        COBLeagueContext& c = Context();
        c.m_afc.state = inSeason ? 1 : 0;
        c.m_afc.values[0] = static_cast<std::int16_t>(group);
        c.m_afc.values[1] = static_cast<std::int16_t>(stage);
        c.m_afc.values[2] = static_cast<std::int16_t>(day);
    }
    // Round 0: group g holds clubs 4g .. 4g + 3 (the user's club in group
    // 1, as club 4), each day a list of matches.
    void GroupDay(int g, std::initializer_list<OBMatchEntry> matches)
    {
        // Each call appends one day, so the order of the calls gives the day numbers: the second
        // call for a group fills day 1. Nothing is cleared first.
        OBDayMatchInfo d;
        for (OBMatchEntry const& m : matches)
            d.matches.Add(m);
        Context().m_afcSchedule.GetOrAdd(0).GetOrAdd(g).Add(d);
    }
    std::int32_t Club(int i) const { return kClub + i; }
    // A two-legged tie; the second leg swaps home and away.
    void Tie(int round, int tie, std::int32_t a, std::int32_t b, std::int16_t g1a, std::int16_t g1b, std::int16_t g2b,
             std::int16_t g2a, std::int16_t p2b = 0, std::int16_t p2a = 0)
    {
        auto& legs = Context().m_afcSchedule.GetOrAdd(round).GetOrAdd(tie);
        // Dropping the old legs lets a test write the same tie again in a loop; otherwise the new
        // legs would follow the old ones and the first pair would still be read.
        legs.RemoveAll();
        OBDayMatchInfo d0, d1;
        d0.matches.Add(TestCupMatch(a, b, g1a, g1b));
        // The second leg lists b first because b is at home, so its goals and penalties arrive as
        // b, then a. With goals 1, 2, 0, 1 club a loses 1:2 at home and then wins 1:0 at b's.
        d1.matches.Add(TestCupMatch(b, a, g2b, g2a, p2b, p2a));
        legs.Add(d0);
        legs.Add(d1);
    }
    // Gives null when no such pane exists, which the tests use as the sign that a popup has closed
    // or never opened.
    template <class P>
    P* Find()
    {
        return pm->GetRoot()->GetNthDescendant<P>(0, false);
    }
    // The standings popup on day 1, every group's first day drawn.
    PAFCScheduleLeague* OpenDayOneStandings()
    {
        // Stage 0, the user's group 1, day 0.
        SetAfc(true, 0, 1, 0);
        // Group g pairs its first club with its second and its third with its fourth; group 1 gets
        // 4 against 5 and 6 against 7. No goals are given, so the tables start at zero points.
        for (int g = 0; g < 8; ++g)
            GroupDay(g, {TestCupMatch(Club(4 * g), Club(4 * g + 1)), TestCupMatch(Club(4 * g + 2), Club(4 * g + 3))});
        // Null when the popup does not open, so callers assert on the result before using it.
        return OpenAfcRoundPopup(0) ? Find<PAFCScheduleLeague>() : nullptr;
    }
};

TEST_F(afcschedule_Popups, RowsShowCrestResultAndTheStartButtonThatSends84)
{
    // Day index 1 makes the second match the next one, which is why the start button is expected
    // on the second row and not on the first.
    SetAfc(true, 0, 1, 1);
    // The user's club is at home and goes out 3-4 on penalties. Of the three days added, the third
    // pairs clubs 5 and 6 without club 4, so it yields no row.
    GroupDay(1, {TestCupMatch(Club(4), Club(5), 2, 2, 3, 4)});
    GroupDay(1, {TestCupMatch(Club(6), Club(4))});
    GroupDay(1, {TestCupMatch(Club(5), Club(6))});
    PAFCSchedule* popup = OpenAfcSchedule();
    ASSERT_NE(popup, nullptr);
    auto* list = popup->GetChild<PAFCScheduleList>(PAFCSchedule::kList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 2) << "the club's two days";
    CPane* played = list->GetChildByIndex(0);
    CPane* next = list->GetChildByIndex(1);
    // The list keeps a pane for a row that has no item, so the third row exists and must stay
    // blank and inert.
    CPane* empty = list->GetChildByIndex(2);
    EXPECT_EQ(ChildText(played, PAFCScheduleListItem::kResult), u"L 2(3) - 2(4)");
    EXPECT_FALSE(played->GetChildByIndex(PAFCScheduleListItem::kStart)->IsVisible());
    EXPECT_EQ(ChildText(next, PAFCScheduleListItem::kResult), u"") << "not played yet";
    EXPECT_TRUE(next->GetChildByIndex(PAFCScheduleListItem::kStart)->IsVisible());
    EXPECT_FALSE(empty->GetChildByIndex(PAFCScheduleListItem::kStart)->IsVisible()) << "a row without clubs";
    EXPECT_EQ(ChildText(empty, PAFCScheduleListItem::kResult), u"");
    EXPECT_EQ(played->GetTooltipText(), u"더블 클릭으로 AFC 챔피언스 경기의 일정을 확인 합니다.");
    EXPECT_EQ(empty->GetTooltipText(), u"");
    // A double click on the empty row opens nothing; on a group row the
    // standings.
    empty->OnChildDblClicked(nullptr, 0);
    EXPECT_EQ(Find<PAFCScheduleLeague>(), nullptr);
    played->OnChildDblClicked(nullptr, 0);
    auto* standings = Find<PAFCScheduleLeague>();
    ASSERT_NE(standings, nullptr);
    standings->Close();
    // The same through the pane manager, as the pointer gives it: the pane
    // under the pointer first, then the panes beneath it while none claims
    // it. One popup opens.
    {
        int x = 0, y = 0;
        played->GetPosOnRoot(x, y);
        SInputEvent dbl;
        dbl.type = IE_LBUTTONDBLCLK;
        // Four pixels in from the row's corner, so that the point falls inside the row.
        dbl.x = x + 4;
        dbl.y = y + 4;
        pm->DispatchMouse(dbl, nullptr);
        int opened = 0;
        // Closes each standings popup it finds and counts them, so a second one opened by the same
        // click would show up as 2. The limit of 10 ends the loop even if closing fails to remove
        // a pane.
        for (PAFCScheduleLeague* s; opened < 10 && (s = Find<PAFCScheduleLeague>()) != nullptr; ++opened)
            s->Close();
        EXPECT_EQ(opened, 1) << "one double click, one standings popup";
    }
    // Forgets earlier messages, so the count of 84 below belongs to this click.
    connection.sent.clear();
    next->OnChildBtnClicked(CPaneID::Make({PAFCScheduleListItem::kStart}).get(), 0);
    ASSERT_EQ(Sent(84), 1);
    // match 1 (the day), round 0, group 1, mode 2.
    EXPECT_EQ(LastBody(84), (std::vector<std::uint8_t> {1, 0, 0, 0, 1, 0, 2}));
    EXPECT_EQ(Find<PAFCSchedule>(), nullptr) << "the start closes the popup";
}

TEST_F(afcschedule_Popups, PagingTheScheduleAndACampRowsRequest)
{
    // Outside the season the list shows the camp's matches from m_afcTable instead of the group
    // days.
    SetAfc(false, 0, 0, 0);
    for (int i = 0; i < 12; ++i)
        Context().m_afcTable.Add(TestCupMatch(Club(4), Club(10 + i)));
    // The next camp match, counted from 0: the last of the twelve.
    Context().m_afc.values[3] = 11;
    PAFCSchedule* popup = OpenAfcSchedule();
    ASSERT_NE(popup, nullptr);
    auto* list = popup->GetChild<PAFCScheduleList>(PAFCSchedule::kList);
    CPane* pager = popup->GetChildByIndex(PAFCSchedule::kPager);
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(ChildText(pager, 2), u"1/2");
    // The path names the pager and then its button 1, which turns to the next page. The page
    // number counts from 0 while the pager's text counts from 1.
    popup->OnChildBtnClicked(CPaneID::Make({PAFCSchedule::kPager, 1}).get(), 0);
    EXPECT_EQ(list->GetPage(), 1);
    EXPECT_EQ(ChildText(pager, 2), u"2/2");
    // A page holds ten rows, so match 11 is on page 1 at row 11 - 10 = 1.
    CPane* last = list->GetChildByIndex(1);
    EXPECT_TRUE(last->GetChildByIndex(PAFCScheduleListItem::kStart)->IsVisible()) << "camp match 11 is next";
    connection.sent.clear();
    last->OnChildBtnClicked(CPaneID::Make({PAFCScheduleListItem::kStart}).get(), 0);
    EXPECT_EQ(LastBody(84), (std::vector<std::uint8_t> {11, 0, 0, 0, 0, 0, 2})) << "the camp goes as round 0, group 0";
}

TEST_F(afcschedule_Popups, StandingsStartOnTheClubsGroupAtDayOne)
{
    auto* p = OpenDayOneStandings();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ShownGroup(), 1);
    // ChildText returns the text without its font tags, unlike AfcGroupDayText, whose result still
    // carries them.
    EXPECT_EQ(ChildText(p, PAFCScheduleLeague::kProgress), u"(1일 / 6일)");
    EXPECT_EQ(ChildText(p, PAFCScheduleLeague::kNote), u"2위까지 다음 라운드 진출");
    auto* table = p->GetChild<PCupRecordList>(PAFCScheduleLeague::kTable);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->ItemCount(), 4);
    // No match has been played, so the four clubs are level on zero points, yet the rows must
    // still be numbered 1 to 4.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(table->Items()[i]->values[kCupRowPosition], i + 1) << "distinct places for equal ranks";
        EXPECT_EQ(table->Items()[i]->values[kCupRowPoints], 0);
    }
    // Tab 3 shows group D.
    p->OnChildSelChanged(CPaneID::Make({PAFCScheduleLeague::kTabs}).get(), 3);
    EXPECT_EQ(p->ShownGroup(), 3);
    EXPECT_EQ(table->Items()[0]->values[kCupRowTeam] / 4 * 4, (Club(12)) / 4 * 4);
    p->Close();
}

// A standings row's club and, under it, its league: the two lines step at
// least a glyph's height and both fit the row's text.
TEST_F(afcschedule_Popups, AStandingsRowsClubAndLeagueLinesStandApart)
{
    // The league holds all 32 clubs of the eight groups and must exist before the popup opens,
    // since the row's second line is the name of the club's league.
    OBLeague& l = store->m_leagues.GetOrAdd(71);
    l.name = ZXStringW(u"아시아 클럽 리그");
    for (int i = 0; i < 32; ++i)
        l.teams.Add(Club(i));
    auto* p = OpenDayOneStandings();
    ASSERT_NE(p, nullptr);
    auto* table = p->GetChild<PCupRecordList>(PAFCScheduleLeague::kTable);
    ASSERT_NE(table, nullptr);
    auto* name = table->GetChildByIndex(0)->GetChild<CTxtCtrl>(PCupRecordItem::kName);
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(name->Lines().size(), 2u) << "the club, then its league";
    const int glyphs = GlyphRowHeight(name);
    ASSERT_GT(glyphs, 0);
    // A line step smaller than the glyphs would make the two lines overlap; two steps taller than
    // the pane would push the league's name out of the row.
    EXPECT_GE(name->m_lineHeight, glyphs);
    EXPECT_LE(2 * name->m_lineHeight, name->GetRect().bottom - name->GetRect().top);
    EXPECT_FALSE(name->IsCut());
    p->Close();
}

TEST_F(afcschedule_Popups, StandingsRankByPointsThenDifferenceAndCloseOnAMissingGroup)
{
    // Stage 1 lies past the group stage, so the day index 2 must not show up in the progress text.
    SetAfc(true, 1, 1, 2);
    // Group 1: club 4 beats 5 3-0, 6 and 7 draw; club 5 beats 6 1-0.
    GroupDay(1, {TestCupMatch(Club(4), Club(5), 3, 0), TestCupMatch(Club(6), Club(7), 1, 1)});
    // The second match has no result and adds nothing: club 4 keeps its single win and club 7 its
    // single draw.
    GroupDay(1, {TestCupMatch(Club(5), Club(6), 1, 0), TestCupMatch(Club(7), Club(4))});
    ASSERT_NE(OpenAfcRoundPopup(0), nullptr);
    auto* p = Find<PAFCScheduleLeague>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ChildText(p, PAFCScheduleLeague::kProgress), u"(6일 / 6일)")
        << "the group stage is over in round 1";
    auto* table = p->GetChild<PCupRecordList>(PAFCScheduleLeague::kTable);
    ASSERT_EQ(table->ItemCount(), 4);
    std::vector<std::int32_t> order;
    for (auto const& r : table->Items())
        order.push_back(r->values[kCupRowTeam]);
    // 4: 3 pts +3; 5: 3 pts -2; 7: 1 pt 0; 6: 1 pt -1.
    EXPECT_EQ(order, (std::vector<std::int32_t> {Club(4), Club(5), Club(7), Club(6)}));
    // Club 5 lost 0-3 and won 1-0, so -3 + 1 = -2.
    EXPECT_EQ(table->Items()[1]->values[kCupRowDifference], -2);
    EXPECT_EQ(table->Items()[0]->values[kCupRowWins], 1);
    // Only group 1 was filled. Choosing a tab without a table closes the popup, so p must not be
    // used after this call.
    p->OnChildSelChanged(CPaneID::Make({PAFCScheduleLeague::kTabs}).get(), 6);
    EXPECT_EQ(Find<PAFCScheduleLeague>(), nullptr) << "group G has no table";
}

TEST_F(afcschedule_Popups, RoundOf16ListsTheFirstLegs)
{
    SetAfc(true, 1, 0, 1);
    Tie(1, 0, Club(0), Club(1), 2, 2, 0, 0);
    // Tie takes penalties for the second leg alone, so those of the first leg are written here by
    // hand, home club first.
    Context().m_afcSchedule.GetOrAdd(1).GetOrAdd(0)[0].matches[0].extra[0] = 4;
    Context().m_afcSchedule.GetOrAdd(1).GetOrAdd(0)[0].matches[0].extra[1] = 3;
    // The unplayed second leg does not keep the tie out of the list; its first leg supplies the 0
    // and 1 checked below.
    Tie(1, 1, Club(2), Club(3), 0, 1, -1, -1);
    Context().m_afcSchedule.GetOrAdd(1).GetOrAdd(2); // a tie without legs
    ASSERT_NE(OpenAfcRoundPopup(1), nullptr);
    auto* p = Find<PAFCSchedulePreTournament>();
    ASSERT_NE(p, nullptr);
    auto* list = p->GetChild<PAFCSchedulePreTournamentList>(PAFCSchedulePreTournament::kList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 2);
    CPane* row = list->GetChildByIndex(0);
    EXPECT_EQ(ChildText(row, PAFCSchedulePreTournamentListItem::kHomeName), u"클럽A");
    EXPECT_EQ(ChildText(row, PAFCSchedulePreTournamentListItem::kAwayName), u"클럽B");
    EXPECT_EQ(ChildText(row, PAFCSchedulePreTournamentListItem::kScore), u"2(4) : 2(3)");
    // Two spaces follow the colon: one from the separator and one from inside the red tag, which
    // remains when the tag is stripped.
    EXPECT_EQ(ChildText(list->GetChildByIndex(1), PAFCSchedulePreTournamentListItem::kScore), u"0 :  1");
    p->Close();
}

TEST_F(afcschedule_Popups, TieWinnersByPointsAwayGoalsAndPenalties)
{
    // The columns follow Tie's order, with the second leg's home club b first. In "on difference"
    // each club wins once, and club a leads 4-3 on goals. In "on away goals, the other way" it is
    // 1-1 in all, and a scored its goal away.
    struct Case {
        char const* name;
        std::int16_t g1a, g1b, g2b, g2a, p2b, p2a;
        int winner; // 0 club a, 1 club b
    } const cases[] = {
        {"on points", 2, 0, 1, 1, 0, 0, 0},
        {"on difference", 3, 1, 2, 1, 0, 0, 0},
        // 1:2 at a's home, 0:1 at b's: b scored 2 away against a's 1.
        {"on away goals", 1, 2, 0, 1, 0, 0, 1},
        {"on away goals, the other way", 0, 0, 1, 1, 0, 0, 0},
        {"on penalties to the second leg's home", 1, 1, 1, 1, 4, 3, 1},
        {"on penalties to the second leg's away", 1, 1, 1, 1, 3, 5, 0},
    };
    for (Case const& c : cases) {
        Tie(2, 0, Club(0), Club(1), c.g1a, c.g1b, c.g2b, c.g2a, c.p2b, c.p2a);
        EXPECT_EQ(AfcTieWinner(Context(), 2, 0), Club(c.winner)) << c.name;
    }
    // Level on everything: the club first in the table's order.
    Tie(2, 0, Club(0), Club(1), 1, 1, 1, 1);
    // The table of the round must be built before it is looked up; the comma operator keeps that
    // order. Key 0 is the tie, whose two clubs form the table.
    auto const* table = (Context().BuildAFCGroupTable(2), Context().m_afcStandings.Lookup(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(AfcTieWinner(Context(), 2, 0), table->begin()->key) << "undecided";
    EXPECT_EQ(AfcTieWinner(Context(), 2, 7), 0) << "a tie the schedule lacks";
}

TEST_F(afcschedule_Popups, BracketBadgesClubsAndLinesByRound)
{
    // Quarter-finals: tie 0 to its home club 0, tie 1 to its away club 3 on
    // away goals, tie 2 level on everything, tie 3's second leg unplayed.
    Tie(2, 0, Club(0), Club(1), 2, 0, 1, 1);
    Tie(2, 1, Club(2), Club(3), 1, 2, 0, 1);
    // Level on goals, away goals and penalties, so the winner is whichever club comes first in the
    // tie's table.
    Tie(2, 2, Club(4), Club(5), 1, 1, 1, 1);
    // Club 6 leads 1-0, but with the second leg open no line is expected for this tie in round 3.
    Tie(2, 3, Club(6), Club(7), 1, 0, -1, -1);
    // Semi-finals: tie 0 club 0 against club 3, won by club 3 at home in
    // the second leg; tie 1 unplayed.
    Tie(3, 0, Club(0), Club(3), 0, 0, 2, 0);
    Tie(3, 1, Club(4), Club(6), -1, -1, -1, -1);
    // A winner lights its pair by its side in the last leg it plays: the
    // second leg, where the first leg's home club is away.
    Context().BuildAFCGroupTable(2);
    // Asks the table which club comes first instead of assuming an order. Club 4 is away in the
    // second leg and lights 5 and 18; club 5 is at home there and lights 17 and 6.
    const std::int32_t first2 = Context().m_afcStandings.Lookup(2)->begin()->key;
    const std::vector<int> tie2 = first2 == Club(4) ? std::vector<int> {5, 18} : std::vector<int> {17, 6};
    std::vector<int> quarter = {1, 14, 15, 4};
    quarter.insert(quarter.end(), tie2.begin(), tie2.end());
    std::vector<int> both = quarter;
    both.insert(both.end(), {19, 8});
    struct Case {
        int round;
        std::vector<int> lit;
    } const cases[] = {{2, {}}, {3, quarter}, {4, both}};
    // The schedule stays the same and only the current round changes. In round 2 no line is lit,
    // round 3 lights the quarter-finals' winners, and round 4 adds 19 and 8.
    for (Case const& c : cases) {
        SetAfc(true, c.round, 0, 0);
        ASSERT_NE(OpenAfcRoundPopup(2), nullptr);
        auto* p = Find<PAFCScheduleTournament>();
        ASSERT_NE(p, nullptr);
        p->OnUpdate();
        // Goes through the whole range of lines, so one lit by mistake fails as well as one left
        // dark. LitLines must then agree with the number expected.
        for (int line = PAFCScheduleTournament::kFirstLine; line <= PAFCScheduleTournament::kLastLine; ++line) {
            const bool lit = std::find(c.lit.begin(), c.lit.end(), line) != c.lit.end();
            EXPECT_EQ(p->GetChildByIndex(line)->IsVisible(), lit) << "round " << c.round << " line " << line;
        }
        EXPECT_EQ(p->LitLines(), static_cast<int>(c.lit.size()));
        // Badges: both legs of ties 0 to 2, the first of tie 3.
        for (int b = 25; b <= 31; ++b)
            EXPECT_TRUE(p->GetChildByIndex(b)->IsVisible()) << "badge " << b;
        // A quarter-final badge is 25 + 2 * tie + leg, so tie 3's second leg is 25 + 6 + 1 = 32.
        // The semi-finals go on from 33 in the same way.
        EXPECT_FALSE(p->GetChildByIndex(32)->IsVisible()) << "the second leg is not played";
        // Odd badges are first legs and use the up form, even ones are second legs and use the
        // down form.
        for (int b = 25; b <= 36; ++b)
            EXPECT_TRUE(b % 2 ? dynamic_cast<PCupUpScore*>(p->GetChildByIndex(b)) != nullptr
                              : dynamic_cast<PCupDownScore*>(p->GetChildByIndex(b)) != nullptr)
                << "badge " << b;
        EXPECT_EQ(ChildText(p->GetChildByIndex(25), PCupScore::kFirst), u"2");
        EXPECT_EQ(ChildText(p->GetChildByIndex(26), PCupScore::kSecond), u"1");
        EXPECT_TRUE(p->GetChildByIndex(33)->IsVisible());
        EXPECT_TRUE(p->GetChildByIndex(34)->IsVisible());
        EXPECT_FALSE(p->GetChildByIndex(35)->IsVisible()) << "semi-final 1 unplayed";
        // The club panes run two to a tie from 37, first leg's home club first: 40 is tie 1's away
        // club 3, and 44 is tie 3's away club 7.
        EXPECT_EQ(p->GetChild<PCupTeamInfo>(37)->Team(), Club(0));
        EXPECT_EQ(p->GetChild<PCupTeamInfo>(40)->Team(), Club(3));
        EXPECT_EQ(p->GetChild<PCupTeamInfo>(44)->Team(), Club(7));
        // Closed before the next round, so that Find cannot return this popup again.
        p->Close();
    }
}

TEST_F(afcschedule_Popups, TheTitleImageMovesLeftUnderNationThree)
{
    SetAfc(true, 2, 0, 0);
    int x[2] = {}, y[2] = {};
    for (int nation : {0, 3}) {
        SetNationCodeForTesting(nation);
        ASSERT_NE(OpenAfcRoundPopup(2), nullptr);
        auto* p = Find<PAFCScheduleTournament>();
        // Dividing by 3 turns nations 0 and 3 into the indexes 0 and 1.
        p->GetChildByIndex(PAFCScheduleTournament::kTitle)->GetPosition(x[nation / 3], y[nation / 3]);
        p->Close();
    }
    EXPECT_EQ(x[1], x[0] - 15);
    EXPECT_EQ(y[1], y[0]);
}

TEST_F(afcschedule_Popups, GroupRanksAreCompetitionRanksOverPointsThenGoalDifference)
{
    // The expected ranks are scipy.stats.rankdata(method='min') of the
    // descending (points, goal difference) pairs, asked of scipy: equal
    // pairs share the smaller rank and the next rank skips.
    struct Row {
        int wins, draws, losses, goalsFor, goalsAgainst;
    };
    struct Case {
        char const* name;
        std::vector<Row> rows;
    } const cases[] = {
        {"all level", {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
        {"points first", {{2, 0, 0, 3, 1}, {1, 1, 0, 9, 0}, {0, 1, 1, 1, 4}, {0, 0, 2, 0, 8}}},
        {"difference breaks equal points", {{1, 0, 1, 4, 2}, {1, 0, 1, 2, 1}, {1, 0, 1, 2, 2}, {1, 0, 1, 1, 4}}},
        {"a shared second place", {{3, 0, 0, 6, 0}, {1, 1, 1, 3, 3}, {1, 1, 1, 4, 4}, {0, 0, 3, 0, 6}}},
        {"goals for do not count", {{1, 1, 0, 5, 3}, {1, 1, 0, 2, 0}, {0, 2, 0, 1, 1}, {0, 0, 2, 0, 4}}},
        {"a three-way tie below the leader", {{2, 1, 0, 4, 1}, {1, 0, 2, 2, 3}, {1, 0, 2, 3, 4}, {1, 0, 2, 1, 2}}},
    };
    // Writes a Python list with one inner list per case and a (points, goal difference) pair per
    // row. The trailing commas are valid Python.
    std::string program = "from scipy.stats import rankdata\nfor rows in [";
    for (Case const& c : cases) {
        program += "[";
        for (Row const& r : c.rows)
            program += "(" + std::to_string(3 * r.wins + r.draws) + "," + std::to_string(r.goalsFor - r.goalsAgainst) + "),";
        program += "],";
    }
    // Joins each pair into one number in which points outweigh any difference used here: 4 points
    // at 0 give 4500, 9 points at +6 give 9506. The minus sign is needed because rankdata gives
    // rank 1 to the smallest value. The shared second place comes out as "1 2 2 4".
    program += "]:\n"
               "    print(' '.join(str(int(k)) for k in rankdata([-(p * 1000 + d + 500) for p, d in rows], method='min')))\n";
    int status = -1;
    const std::vector<std::string> lines = PythonOutputLines(program, &status, "/usr/bin/python3");
    // Fails unless that interpreter runs and can import scipy.
    ASSERT_EQ(status, 0);
    // One printed line per case; checking this first keeps the indexing of lines below in range.
    ASSERT_EQ(lines.size(), std::size(cases));
    std::size_t at = 0;
    for (Case const& c : cases) {
        // Fills the standings directly, so the records need not come from a possible set of
        // matches.
        auto& table = Context().m_afcStandings.GetOrAdd(0);
        // Each case reuses table 0 and the same clubs, so the rows of the case before are cleared.
        table.RemoveAll();
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            OBMMTeamStats& s = table.GetOrAdd(Club(static_cast<int>(i)));
            s.teamId = Club(static_cast<int>(i));
            s.wins = c.rows[i].wins;
            s.draws = c.rows[i].draws;
            s.losses = c.rows[i].losses;
            s.goalsFor = c.rows[i].goalsFor;
            s.goalsAgainst = c.rows[i].goalsAgainst;
        }
        std::string ranks;
        // Ranks are joined in row order with single spaces, the form the Python program prints, so
        // the two strings can be compared whole.
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            ranks += (i ? " " : "") + std::to_string(Context().GetAFCGroupRank(0, Club(static_cast<int>(i)), false));
        EXPECT_EQ(ranks, lines[at++]) << c.name;
    }
}
