// The league record screen on the sample layouts: the opening on a tab
// (a tab of 4 or more keeps the stored one, a second opening reuses the
// screen, the tab selector follows after 1000 ms on the fake clock), the
// team record's figures and standings (ranks 1, 2, 2, 4; 14 teams on two
// pages), the relative rank's rows and the user-count panel (153 / 183).
#include "client/screens/league/leaguerecordscreen.h"

#include "client/ui/panes/timerman.h"
#include "client/ui/common/screenswitch.h"
#include "client/data/managers/leaguecontext.h"
#include "client/screens/league/leaguerecordrules.h"
#include "client/screens/lobby/home/lobbyservices.h"
#include "client/screens/quests/quest_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/notice/noticeitems.h"

#include <gtest/gtest.h>

#include <cstring>
#include <typeinfo>

namespace {

// Milliseconds on the fake clock. It stands at file scope because the clock lambda captures
// nothing and can read only a variable with static storage.
int g_recordNow = 0;

} // namespace

// Fixture for the record screen: fourteen named teams, the first of them the user's own, and
// timers that move only when Step moves them. The season's figures are left for each test to fill
// in before it opens the screen.
class leaguerecord_Screen : public QuestSuite {
protected:
    // The own team's id, and the first of fourteen consecutive ids. Tests name the other teams as
    // kOwn + 1 to kOwn + 13.
    static constexpr std::int32_t kOwn = 67101;
    void SetUp() override
    {
        // The base set-up comes first, since the store and the league context used below are not
        // members of this class.
        QuestSuite::SetUp();
        // The teams get one common prefix and a letter: i = 0 ends in A, i = 13 in N.
        for (int i = 0; i < 14; ++i)
            store->m_teams.GetOrAdd(kOwn + i).name = ZXStringW((u"리그팀" + std::u16string(1, char16_t(u'A' + i))).c_str());
        Context().m_teamBlock.SetU32(COBLeagueContext::kTeamIdAt, static_cast<std::uint32_t>(kOwn));
        // Set again for each test before the clock is installed, so the time a previous test
        // reached never carries over.
        g_recordNow = 50000;
        CTimerMan::SetClock([] { return g_recordNow; });
        RegisterLeagueRecordScreens();
    }
    void TearDown() override
    {
        // The fake clock goes before the base tears down, so later timers no longer read this
        // suite's counter.
        CTimerMan::SetClock(nullptr);
        // An empty opener replaces the one under this name, so a later request by name no longer
        // leads into this screen.
        RegisterDialogOpener("CLeagueRecordPane", {});
        QuestSuite::TearDown();
    }
    COBLeagueContext& Context() { return *league->GetContext(); }
    // Moves the timers' time and the suite's own clock by the same amount, then ticks once. Both
    // must advance before the tick, or a due timer would run while the other clock still shows the
    // old time. A long step is one tick, not one per millisecond.
    void Step(int ms)
    {
        g_recordNow += ms;
        clock.Advance(ms);
        CTimerMan::GetInstance()->Tick();
    }
    // Appends one row to the league table. The order of the calls matters, because teams of equal
    // rank are listed in the order they were added. Points are not given: the screen works them
    // out from wins and draws.
    void Standing(std::int32_t team, int w, int d, int l, int gf, int ga)
    {
        OBMMTeamStats s;
        s.teamId = team;
        s.wins = w;
        s.draws = d;
        s.losses = l;
        s.goalsFor = gf;
        s.goalsAgainst = ga;
        Context().m_standings.AddTail(s);
    }
    // Writes one raw value into the season statistics at a byte offset. The width copied is that
    // of T, so callers name the type explicitly; a plain literal would deduce int and overwrite
    // the two bytes behind a 16-bit field.
    template <class T>
    void Season(int at, T v)
    {
        std::memcpy(Context().m_teamStats + at, &v, sizeof v);
    }
    // Counts the record screens under the root. The counter doubles as the index of the next
    // lookup: after the first hit n is 1 and descendant 1 is asked for, until a lookup returns
    // null. Hidden screens count as well, which the move-button test relies on.
    int RecordScreens()
    {
        int n = 0;
        for (CPane* p = pm->GetRoot()->GetNthDescendant<CLeagueRecordPane>(0, false); p;
             p = pm->GetRoot()->GetNthDescendant<CLeagueRecordPane>(n, false))
            ++n;
        return n;
    }
};

TEST_F(leaguerecord_Screen, OpensOnTheTabKeepsItForFourAndMoreAndReusesTheScreen)
{
    // Tab 3 is the highest number that is taken over as given; from 4 on the stored tab stays.
    CLeagueRecordPane* s = OpenLeagueRecordScreen(3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(GetMainScreen(), s);
    EXPECT_EQ(s->Tab(), 3);
    EXPECT_TRUE(s->GetChildByIndex(CLeagueRecordPane::kFormation)->IsVisible()) << "the formation tab at once";
    EXPECT_FALSE(s->GetChildByIndex(CLeagueRecordPane::kTeam)->IsVisible());
    auto* tabs = s->GetChild<CSelCtrl>(CLeagueRecordPane::kTabs);
    ASSERT_NE(tabs, nullptr);
    // The tab a user (or the walk) clicks takes input: it and every pane
    // above it shown and enabled.
    for (CPane* p = tabs->GetChildByIndex(0); p; p = p->GetParent()) {
        EXPECT_TRUE(p->IsVisible()) << typeid(*p).name();
        EXPECT_TRUE(p->IsEnabled()) << typeid(*p).name();
    }
    // Taken right after the opening, when the content already shows tab 3 but the selector has not
    // followed yet.
    const int before = tabs->GetCurSel();
    // One millisecond short of the delay, so the next step of 1 lands exactly on 1000 and pins the
    // boundary from both sides.
    Step(999);
    EXPECT_EQ(tabs->GetCurSel(), before) << "the selector waits 1000 ms";
    Step(1);
    EXPECT_EQ(tabs->GetCurSel(), 3);
    // A second opening with 7 reuses the screen and keeps tab 3.
    EXPECT_EQ(OpenLeagueRecordScreen(7), s);
    EXPECT_EQ(s->Tab(), 3);
    EXPECT_EQ(RecordScreens(), 1);
    // 2 is below 4, so this time the reused screen does change its stored tab.
    EXPECT_EQ(OpenLeagueRecordScreen(2), s);
    EXPECT_EQ(s->Tab(), 2);
    EXPECT_TRUE(s->GetChildByIndex(CLeagueRecordPane::kRelative)->IsVisible());
    EXPECT_EQ(RecordScreens(), 1);
    // A selection shows its tab without changing the stored one.
    tabs->SelectItem(0, 1, 0);
    EXPECT_TRUE(s->GetChildByIndex(CLeagueRecordPane::kTeam)->IsVisible());
    EXPECT_FALSE(s->GetChildByIndex(CLeagueRecordPane::kRelative)->IsVisible());
    EXPECT_EQ(s->Tab(), 2);
    // The manager information pane's button and the notice's action.
    EXPECT_TRUE(OpenRegisteredDialog(SDialogRequest {"CLeagueRecordPane", {1}, {}}));
    EXPECT_EQ(s->Tab(), 1);
}

TEST_F(leaguerecord_Screen, TheTeamRecordsFiguresZonesAndStandings)
{
    // Ranks 1, 2, 2, 4 and ten more teams below: 14 teams, two pages.
    Standing(kOwn + 1, 5, 0, 0, 10, 2);
    // This team and the one after it tie on 10 points and on a goal difference of 3 (7 - 4 and 6 -
    // 3). They share rank 2 although one scored 7 and the other 6, and the team behind them takes
    // rank 4.
    Standing(kOwn, 3, 1, 1, 7, 4);
    Standing(kOwn + 2, 3, 1, 1, 6, 3);
    Standing(kOwn + 3, 2, 0, 3, 4, 6);
    // Ten teams with a single point each bring the table to 14 rows, enough to need a second page.
    for (int i = 4; i < 14; ++i)
        Standing(kOwn + i, 0, 1, 4, 1, 9);
    // This count of 2 divides both per-game figures: 7 shots / 2 and the 7 goals of the standings
    // / 2 each give 3.5. The own standings row holds five matches, but dividing by those would
    // show 1.4.
    Season<std::int16_t>(kSeasonGames, 2);
    Season<std::int16_t>(kSeasonShots, 7);
    Season<std::int16_t>(kSeasonShotsOnTarget, 3);
    Season<float>(kSeasonReference, 6.5f);
    // Three equal shares cannot add up to 100 in whole percents. The attack zone shows 33% and the
    // defence zone 34%, so the rounding remainder ends up in defence.
    for (int at : {kSeasonAttackThird, kSeasonMiddleThird, kSeasonDefenceThird})
        Season<std::uint32_t>(at, 1);
    // One rated round of 7.0 followed by a negative value, which marks a round without a rating.
    // Had the -1 counted, the average would be 3.0; the screen shows 7.0 beside the reference of
    // 6.5.
    Context().m_ratings.SetAt(0, 7.0f);
    Context().m_ratings.SetAt(1, -1.0f);
    CLeagueRecordPane* s = OpenLeagueRecordScreen(0);
    ASSERT_NE(s, nullptr);
    auto* team = s->GetChild<CLeagueTeamRecord>(CLeagueRecordPane::kTeam);
    ASSERT_NE(team, nullptr);
    auto* eval = team->GetChild<CLeagueTeamRecordEvaluation>(CLeagueTeamRecord::kEvaluation);
    ASSERT_NE(eval, nullptr);
    EXPECT_EQ(ChildText(eval, CLeagueTeamRecordEvaluation::kRatings), u"7.0/6.5") << "round 1 has no rating";
    auto* field = team->GetChild<CLeagueTeamRecordField>(CLeagueTeamRecord::kField);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(ChildText(field, 9), u"3.5") << "shots per game";
    EXPECT_EQ(ChildText(field, 13), u"3.5") << "goals for per game from the standings";
    EXPECT_EQ(ChildText(field, CLeagueTeamRecordField::kAttackZone), u"공격지역\n33%");
    EXPECT_EQ(ChildText(field, CLeagueTeamRecordField::kDefenceZone), u"수비지역\n34%");
    // The gauges move when the screen refreshes, 1000 ms after it came.
    Step(kLeagueRecordTabMs);
    // The counts are cut to whole numbers per game before the percentage is taken: 3 / 2 gives 1
    // and 7 / 2 gives 3, hence 33% (1/3). The season totals of 3 out of 7 would give about 43%.
    auto* shooting = field->GetChild<CLeagueTeamRecordFieldStatGauge>(CLeagueTeamRecordField::kGauge1);
    ASSERT_NE(shooting, nullptr);
    EXPECT_EQ(ChildText(shooting, CLeagueTeamRecordFieldStatGauge::kValue), u"33% (1/3)");
    auto* rank = team->GetChild<CLeagueTeamRecordRank>(CLeagueTeamRecord::kRank);
    ASSERT_NE(rank, nullptr);
    CLeagueTeamRecordRankList* list = rank->List();
    ASSERT_NE(list, nullptr);
    // An assertion rather than an expectation, because the loop below indexes the items directly.
    ASSERT_EQ(list->ItemCount(), 14);
    EXPECT_EQ(list->Rows(), kLeagueStandingsRows);
    EXPECT_EQ(list->GetPageCount(), 2);
    const int ranks[4] = {1, 2, 2, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list->Items()[i]->rank, ranks[i]) << i;
    EXPECT_EQ(list->Items()[1]->team, kOwn) << "equal ranks keep the standings' order";
    // Row children are positions on the current page. On the first page they coincide with the
    // item indexes, so child 1 is the own team at Items()[1].
    CPane* ownRow = list->GetChildByIndex(1);
    EXPECT_TRUE(ownRow->GetChildByIndex(CLeagueTeamRecordRankListItem::kHighlight)->IsVisible());
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(ownRow->GetChildByIndex(CLeagueTeamRecordRankListItem::kName))->GetFontSize(), 15);
    EXPECT_FALSE(list->GetChildByIndex(0)->GetChildByIndex(CLeagueTeamRecordRankListItem::kHighlight)->IsVisible());
    // Three wins at 3 points and one draw at 1 point make 10.
    EXPECT_EQ(ChildText(list->GetChildByIndex(1), CLeagueTeamRecordRankListItem::kPoints), u"10");
}

TEST_F(leaguerecord_Screen, TheRelativeRanksRowsGradesAndTrends)
{
    Standing(kOwn, 3, 1, 1, 7, 4);
    // One byte for each row, in row order. By the checks below, 41 gives row 0 grade 1 and trend
    // state 1, 14 gives row 1 state 2, 4 gives row 2 state 0, and 0 leaves row 3 without a grade,
    // so with no trend either.
    const std::uint8_t grades[5] = {41, 14, 4, 0, 33};
    std::memcpy(Context().m_teamStats + kSeasonGrades, grades, 5);
    CLeagueRecordPane* s = OpenLeagueRecordScreen(2);
    ASSERT_NE(s, nullptr);
    auto* rel = s->GetChild<CLeagueRelativeRank>(CLeagueRecordPane::kRelative);
    ASSERT_NE(rel, nullptr);
    auto* list = rel->GetChild<PLeagueRelativeRankList>(CLeagueRelativeRank::kList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 5);
    EXPECT_EQ(list->Items()[0]->value, u"3승 1무 1패");
    // 3 wins out of 3 + 1 + 1 matches are 60.0%. Here the match count comes from the standings
    // row, as this test sets no season game count.
    EXPECT_EQ(list->Items()[0]->second, u"60.0%");
    EXPECT_EQ(list->Items()[1]->value, u"7득점/5경기");
    EXPECT_EQ(list->Items()[3]->value, u"-") << "no grade: the no-data texts";
    // The grade byte of this row is 33, yet a grade alone is not enough: without a rated round the
    // value stays a dash.
    EXPECT_EQ(list->Items()[4]->value, u"-") << "no rated round";
    // Expected trend image for each of the first four rows. The state is compared only where the
    // image is shown, so the 0 of the hidden row 3 is just a filler.
    struct {
        int row, state;
        bool shown;
    } trends[] = {{0, 1, true}, {1, 2, true}, {2, 0, true}, {3, 0, false}};
    for (auto const& t : trends) {
        auto* trend = list->GetChildByIndex(t.row)->GetChild<CImgCtrl>(PLeagueRelativeRankRecord::kTrend);
        ASSERT_NE(trend, nullptr);
        EXPECT_EQ(trend->IsVisible(), t.shown) << t.row;
        if (t.shown)
            EXPECT_EQ(trend->GetState(), t.state) << t.row;
    }
    auto* row0 = dynamic_cast<PLeagueRelativeRankRecord*>(list->GetChildByIndex(0));
    ASSERT_NE(row0, nullptr);
    EXPECT_EQ(row0->Grade(), 1);
    // Grade C: the bar's left edge slides 134 px right over 1000 ms, its
    // right edge staying.
    CPane* bar = row0->GetChildByIndex(PLeagueRelativeRankRecord::kBar);
    ASSERT_NE(bar, nullptr);
    Step(kLeagueRecordTabMs); // past the tab selector's refresh
    // Called directly so that the slide begins at the present fake time.
    row0->OnUpdate();
    // Both lambdas read the bar's layer anew at each call, so they follow the slide while w0 and
    // x0 keep the starting values.
    auto width = [&] { return bar->GetLayer()->GetSizeVec()->GetLocalX(); };
    auto left = [&] { return bar->GetLayer()->GetPosVec()->GetLocalX(); };
    // Must be read after the update and before the next step, while the bar has not moved yet.
    const int w0 = width(), x0 = left();
    // The bar has to be wider than the distance it gives up, or the final width would be zero or
    // less.
    ASSERT_GT(w0, 134);
    Step(500);
    EXPECT_GT(width(), w0 - 134) << "still sliding";
    EXPECT_LT(width(), w0);
    // 500 + 600 is 1100 ms, past the end of the slide, so the exact final values can be compared.
    Step(600);
    EXPECT_EQ(width(), w0 - 134);
    // The left edge gains what the width loses: (x0 + 134) + (w0 - 134) is x0 + w0, which is the
    // right edge the bar started with.
    EXPECT_EQ(left(), x0 + 134);
}

TEST_F(leaguerecord_Screen, TheUserCountPanelAsksShowsGroupedDigitsShiftsAndOpensTheRelativeRank)
{
    // Cleared before the screen is created, so the single request counted below can only come from
    // this panel's start.
    connection.sent.clear();
    ZRef<CLeaguePlayPane> screen = new CLeaguePlayPane();
    ASSERT_TRUE(screen->Create(0));
    screen->InitialUpdateAll();
    ZRef<PLeagueCharCntPane> panel(screen->GetChild<PLeagueCharCntPane>(CLeaguePlayPane::kUserCountChild));
    ASSERT_TRUE(panel);
    EXPECT_EQ(Sent(kUserCountRequest), 1);
    // Four dots stand in for the number until a reply arrives.
    EXPECT_EQ(ChildText(panel.get(), PLeagueCharCntPane::kCount), u"....");
    // The count's place while the dots show. The shifts below are measured from here.
    const PANERECT home = panel->GetChildByIndex(PLeagueCharCntPane::kCount)->GetRect();
    // The same panel takes these replies one after another. Each shift is from the home place and
    // does not add to the one before: after 1,000 at 5 px, 123,456 stands at 17 px, not at 22.
    struct {
        std::uint32_t count;
        char16_t const* text;
        int shift;
    } cases[] = {{999, u"999", 0}, {1000, u"1,000", 5}, {123456, u"123,456", 17}, {1234567, u"1,234,567", 20}};
    for (auto const& c : cases) {
        // The reply is written as an outgoing packet and then turned into an incoming one, so the
        // panel reads it through its normal packet path.
        CSendPacket reply(kUserCountReply);
        reply.WriteU32(c.count);
        CInPacket in = Incoming(reply);
        EXPECT_EQ(panel->OnPacket(kUserCountReply, in), 0) << "the other panes get it too";
        EXPECT_EQ(ChildText(panel.get(), PLeagueCharCntPane::kCount), c.text);
        EXPECT_EQ(panel->GetChildByIndex(PLeagueCharCntPane::kCount)->GetRect().left, home.left + c.shift) << c.count;
    }
    // A second initial update puts the texts back and waits again.
    panel->InitialUpdateAll();
    EXPECT_EQ(panel->GetChildByIndex(PLeagueCharCntPane::kCount)->GetRect().left, home.left);
    EXPECT_EQ(ChildText(panel.get(), PLeagueCharCntPane::kCount), u"....");
    // The click returns 1, meaning handled, unlike the reply above, which returns 0 so that it
    // travels on to other panes.
    EXPECT_EQ(panel->OnChildBtnClicked(CPaneID::Make({PLeagueCharCntPane::kButton}).get(), 0), 1);
    auto* s = dynamic_cast<CLeagueRecordPane*>(GetMainScreen());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Tab(), 2);
}

// ---- the player tab

#include "client/bridge/gamecontext.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/session.h"
#include "client/screens/league/leaguefinish.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/squad/recordgraph.h"
#include "client/screens/team/parts/playerinfodetail.h"

// Adds the own team's player list to the record fixture and a helper that builds squad players,
// for the tests of the player tab.
class leaguerecord_Players : public leaguerecord_Screen {
protected:
    // Id of the first squad player. The letter in a player's name is the distance from this id,
    // modulo 26.
    static constexpr std::uint32_t kFirst = 67401;
    void SetUp() override
    {
        leaguerecord_Screen::SetUp();
        // Created after the base set-up and before a test adds players, since Player writes into
        // this team's list.
        CGameContext::GetInstance()->ownTeam = new INSTANTTEAM();
    }
    void TearDown() override
    {
        // Taken down in reverse order: the own team goes before the base fixture does.
        CGameContext::GetInstance()->ownTeam = nullptr;
        leaguerecord_Screen::TearDown();
    }
    // A squad player: his position code, appearances, shots and the time
    // total in seconds; without a record when `record` is false.
    void Player(std::uint32_t id, std::uint16_t position, int games, std::int16_t shots, std::int32_t seconds = 0,
                bool record = true)
    {
        OBMMPlayer p;
        p.playerId = id;
        p.positions[0] = position;
        p.baseStats.gamesPlayed = static_cast<std::uint32_t>(games);
        Context().m_squad.AddTail(p);
        store->m_players.GetOrAdd(static_cast<std::int32_t>(id)).displayName =
            ZXStringW((u"선수" + std::u16string(1, char16_t(u'A' + (id - kFirst) % 26))).c_str());
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> ip = new ZRefCountedDummy<INSTANTPLAYER>();
        ip->value.PlayerId = id;
        CGameContext::GetInstance()->ownTeam->Players.SetAt(static_cast<std::int32_t>(id), ip);
        // Leaves a player who is in the squad, named and in the own team but has no league record,
        // the case the squad-best test needs.
        if (!record)
            return;
        OBPlayerLeagueRecord r;
        // The copied sizes of 2 and 4 bytes match the types of the two parameters. Changing either
        // type means changing its size here.
        std::memcpy(r.bytes + kPlayerShots, &shots, 2);
        std::memcpy(r.bytes + kPlayerSecondsTotal, &seconds, 4);
        // The record holds a sum of ratings, not an average. Scaling by the games makes every
        // player average 6.5: 3 games store 19.5, and 19.5 / 3 is 6.5 again.
        const float total = 6.5f * static_cast<float>(games);
        std::memcpy(r.bytes + kPlayerRatingTotal, &total, 4);
        CMyInfo::GetInstance()->SetPlayerLeagueRecord(id, r);
    }
};

TEST_F(leaguerecord_Players, TheRowsTakeGoalsAssistsAndBookingsFromTheSquadEntries)
{
    // Booking state 3 is a sending-off, 1 and 2 cautions, anything else none.
    const struct {
        std::int16_t goals, assists;
        std::uint8_t booking;
        int cautions, sentOff;
    } cases[] = {{4, 1, 3, 0, 1}, {2, 0, 2, 2, 0}, {0, 3, 1, 1, 0}, {1, 1, 7, 0, 0}};
    // The positions rise with the ids, so the list's position order equals the order of the cases
    // and index k can serve both.
    for (std::uint32_t i = 0; i < 4; ++i)
        Player(kFirst + i, static_cast<std::uint16_t>(i + 1), 2, 0);
    int i = 0;
    // Iterates by reference, so the squad entries themselves change. This is done before the
    // opening, so the rows are built from the final figures.
    for (OBMMPlayer& e : Context().m_squad) {
        e.leagueGoals = cases[i].goals;
        e.leagueAssists = cases[i].assists;
        e.leagueBooking = cases[i].booking;
        ++i;
    }
    CLeagueRecordPane* s = OpenLeagueRecordScreen(1);
    ASSERT_NE(s, nullptr);
    auto* squad = s->GetChild<CLeaguePlayerRecord>(CLeagueRecordPane::kPlayer)
                      ->GetChild<CLeaguePlayerRecordPlayer>(CLeaguePlayerRecord::kPlayer);
    ASSERT_NE(squad, nullptr);
    CLeaguePlayerRecordPlayerList* list = squad->List();
    ASSERT_EQ(list->ItemCount(), 4);
    for (int k = 0; k < 4; ++k) {
        auto const& r = *list->Items()[k];
        ASSERT_EQ(r.player, kFirst + static_cast<std::uint32_t>(k)) << "position order";
        EXPECT_EQ(r.appearances, 2) << k;
        EXPECT_EQ(r.goals, cases[k].goals) << k;
        EXPECT_EQ(r.assists, cases[k].assists) << k;
        EXPECT_EQ(r.cautions, cases[k].cautions) << k;
        EXPECT_EQ(r.sentOff, cases[k].sentOff) << k;
        // The total written by Player is 13.0 for 2 games, which comes back as 6.5.
        EXPECT_FLOAT_EQ(r.average, 6.5f) << k;
    }
}

TEST_F(leaguerecord_Players, TheSquadListPagesSortsUnderOneFlagAndPicksThePagesRecord)
{
    // Sixteen players are one more than a page holds. Position and shots both equal i, so a
    // position read at the front of the records tells which player was sorted there.
    for (std::uint32_t i = 0; i < 16; ++i)
        Player(kFirst + i, static_cast<std::uint16_t>(i), 3, static_cast<std::int16_t>(i), 5400);
    CLeagueRecordPane* s = OpenLeagueRecordScreen(1);
    ASSERT_NE(s, nullptr);
    auto* tab = s->GetChild<CLeaguePlayerRecord>(CLeagueRecordPane::kPlayer);
    ASSERT_NE(tab, nullptr);
    auto* squad = tab->GetChild<CLeaguePlayerRecordPlayer>(CLeaguePlayerRecord::kPlayer);
    ASSERT_NE(squad, nullptr);
    CLeaguePlayerRecordPlayerList* list = squad->List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 16);
    EXPECT_EQ(list->Rows(), CLeaguePlayerRecordPlayerList::kRows);
    EXPECT_EQ(list->GetPageCount(), 2) << "15 and 1 rows";
    EXPECT_EQ(squad->SelectedPlayer(), kFirst) << "the first row the subject";
    auto* field = tab->GetChild<CLeaguePlayerRecordField>(CLeaguePlayerRecord::kField);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(ChildText(field, CLeaguePlayerRecordField::kSecondsMinutes), u"30 분") << "5400 / 3 / 60";
    // The second page's only row is record 15, not record 0.
    list->NextPage();
    // The selection takes a row on the page, not a record index. Row 0 of the second page is
    // record 15 × 1 + 0 = 15.
    list->SelectItem(0, 1, 0);
    EXPECT_EQ(squad->SelectedPlayer(), kFirst + 15);
    // A right click on a row's button opens that row's player; the hidden
    // row past the records opens nothing.
    auto details = [] {
        std::vector<CPlayerInfoDetailDialog*> found;
        CPaneMan::PublishedRoot()->WalkDepthFirst(false, [&](CPane* pane) {
            if (auto* d = dynamic_cast<CPlayerInfoDetailDialog*>(pane))
                found.push_back(d);
            return false;
        });
        return found;
    };
    // One id serves both clicks, because it names the button inside a row and the row object
    // supplies the rest.
    ZRef<CPaneID> button = CPaneID::Make({CLeaguePlayerRecordPlayerListItem::kButton});
    auto* second = list->GetChild<CLeaguePlayerRecordPlayerListItem>(1);
    ASSERT_NE(second, nullptr);
    second->OnChildRClicked(button.get(), 0);
    EXPECT_TRUE(details().empty()) << "no record on that row";
    list->GetChild<CLeaguePlayerRecordPlayerListItem>(0)->OnChildRClicked(button.get(), 0);
    ASSERT_EQ(details().size(), 1u);
    ASSERT_NE(details()[0]->Detail(), nullptr);
    EXPECT_EQ(details()[0]->Detail()->Shown(), kFirst + 15);
    details()[0]->Close();
    // One direction for all headers: descending first, then ascending on
    // another column.
    EXPECT_TRUE(squad->SortFlag());
    squad->SortByHeader(2);
    EXPECT_FALSE(squad->SortFlag());
    squad->SortByHeader(0);
    EXPECT_EQ(squad->Records().front().position, 0) << "the second click sorts ascending";
    squad->SortByHeader(0);
    EXPECT_EQ(squad->Records().front().position, 15);
    // The two averages differ by 0.006 and still compare as equal, so column 7 does not order by
    // the raw float values.
    SLeaguePlayerRecordPlayerInfo a, b;
    a.average = 6.504f;
    b.average = 6.498f;
    EXPECT_EQ(CompareSquadColumn(a, b, 7), 0);
}

TEST_F(leaguerecord_Players, TheGraphAndTheTeamNameFollowTheSubjectOfACustomTeam)
{
    // A custom team: negative id, its name in the team block.
    Context().m_teamBlock.SetU32(COBLeagueContext::kTeamIdAt, static_cast<std::uint32_t>(-7));
    const std::u16string own = u"나의팀";
    // The name is UTF-16 with the low byte first. Its first character, U+B098, becomes the bytes
    // 98 and B0.
    for (std::size_t i = 0; i < own.size(); ++i) {
        Context().m_teamBlock.block[SUserBaseInfo::kOwnTeamNameAt + 2 * i] = static_cast<std::uint8_t>(own[i] & 0xFF);
        Context().m_teamBlock.block[SUserBaseInfo::kOwnTeamNameAt + 2 * i + 1] = static_cast<std::uint8_t>(own[i] >> 8);
    }
    Standing(-7, 3, 0, 0, 5, 1);
    Standing(kOwn + 1, 1, 0, 2, 2, 4);
    // Position 3 sorts before position 28, so the first player is row 0 and the subject at the
    // opening, and the second player is row 1.
    Player(kFirst, 3, 4, 0);
    Player(kFirst + 1, 28, 2, 0);
    OBPlayerLeagueRecord r;
    // Reads the stored record first, so that only the rating total changes and the other fields
    // survive the write back. The total goes from 13.0 to 14.0, which over 2 games makes 7.0.
    CMyInfo::GetInstance()->GetPlayerLeagueRecord(kFirst + 1, r);
    const float total = 14.0f;
    std::memcpy(r.bytes + kPlayerRatingTotal, &total, 4);
    CMyInfo::GetInstance()->SetPlayerLeagueRecord(kFirst + 1, r);
    CLeagueRecordPane* s = OpenLeagueRecordScreen(1);
    ASSERT_NE(s, nullptr);
    auto* tab = s->GetChild<CLeaguePlayerRecord>(CLeagueRecordPane::kPlayer);
    ASSERT_NE(tab, nullptr);
    auto* squad = tab->GetChild<CLeaguePlayerRecordPlayer>(CLeaguePlayerRecord::kPlayer);
    auto* graph = tab->GetChild<CLeaguePlayerRecordGraph>(CLeaguePlayerRecord::kGraph);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->Player(), kFirst);
    EXPECT_EQ(ChildText(squad, CLeaguePlayerRecordPlayer::kTeam), own);
    auto* standings = s->GetChild<CLeagueTeamRecord>(CLeagueRecordPane::kTeam)
                          ->GetChild<CLeagueTeamRecordRank>(CLeagueTeamRecord::kRank)
                          ->List();
    ASSERT_EQ(standings->ItemCount(), 2);
    EXPECT_EQ(standings->Items()[0]->name, own) << "the standings name the custom team too";
    // Selecting a row in the squad list is enough to move the graph to that player; nothing sets
    // it directly here.
    squad->List()->SelectItem(1, 1, 0);
    EXPECT_EQ(graph->Player(), kFirst + 1);
    auto* bars = graph->GetChild<CRecordGraph>(CLeaguePlayerRecordGraph::kGraph);
    ASSERT_NE(bars, nullptr);
    // Reads the text again at each call, since it changes with the subject.
    auto average = [&] { return ChildText(bars, CRecordGraph::kAverageText); };
    EXPECT_NE(average().find(u"\n7.0"), std::u16string::npos) << "14.0 over 2 games";
    graph->SetPlayer(kFirst);
    EXPECT_NE(average().find(u"\n6.5"), std::u16string::npos);
    // Out of the squad, his statistics record no longer counts.
    Context().m_squad.RemoveTail();
    graph->SetPlayer(kFirst + 1);
    EXPECT_EQ(graph->Player(), kFirst + 1);
    EXPECT_NE(average().find(u"\n6.5"), std::u16string::npos);
}

TEST_F(leaguerecord_Players, SquadBestTiesUnderOneTenthAndAMissingRecord)
{
    // Shots per game are 4 / 2 = 2.0 for the first two players and 1 / 4 = 0.25 for the third, so
    // the best value is shared.
    Player(kFirst, 20, 2, 4);
    Player(kFirst + 1, 20, 2, 4);
    Player(kFirst + 2, 20, 4, 1);
    EXPECT_TRUE(IsSquadBest(Context(), 2.0f, kPlayerShots)) << "a tie with the best counts";
    EXPECT_FALSE(IsSquadBest(Context(), 1.9f, kPlayerShots));
    EXPECT_FALSE(IsSquadBest(Context(), 0.09f, kPlayerShots - 2)) << "under 0.1 never";
    // The very value that passed above now fails: one squad member without a record is enough to
    // leave no best at all.
    Player(kFirst + 3, 20, 2, 0, 0, false);
    EXPECT_FALSE(IsSquadBest(Context(), 2.0f, kPlayerShots)) << "a squad player without his record";
}

TEST_F(leaguerecord_Screen, TheMoveButtonGoesBackAndKeepsTheScreenForTheNextOpening)
{
    ZRef<CLeaguePlayPane> play = new CLeaguePlayPane();
    ASSERT_TRUE(play->Create(0));
    // The play screen has to be the main screen first, so that the record screen has something to
    // go back to.
    play->Show(1, 0);
    ASSERT_EQ(GetMainScreen(), play.get());
    CLeagueRecordPane* s = OpenLeagueRecordScreen(2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(GetMainScreen(), s);
    // Invokes the handler directly in place of a click on the button.
    s->OnAppEvent2049(0);
    EXPECT_EQ(GetMainScreen(), play.get());
    EXPECT_EQ(RecordScreens(), 1) << "kept hidden under the root";
    // The same pointer comes back, so leaving the screen hides it without destroying it.
    EXPECT_EQ(OpenLeagueRecordScreen(0), s);
}

TEST_F(leaguerecord_Screen, ASecondOpeningWhileTheSlideRunsIsRefused)
{
    // The slide pumps frames, in which a message or a click may ask again.
    std::vector<CLeagueRecordPane*> inner;
    // The pump runs inside the outer opening and tries to open again from there. Advancing the
    // clock by 125 ms per frame is what lets the slide reach its end, and two attempts are enough
    // to show the refusal.
    SetSlideFramePump([&] {
        clock.Advance(125);
        if (inner.size() < 2)
            inner.push_back(OpenLeagueRecordScreen(1));
    });
    CLeagueRecordPane* s = OpenLeagueRecordScreen(3);
    // The first pump refers to the local vector, so it is replaced before an assertion can leave
    // the test and end that vector's life.
    SetSlideFramePump([this] { clock.Advance(125); });
    ASSERT_NE(s, nullptr);
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(inner.empty()) << "the slide pumped no frame";
    for (CLeagueRecordPane* p : inner)
        EXPECT_EQ(p, nullptr);
    EXPECT_EQ(s->Tab(), 3) << "the refused opening set no tab";
    EXPECT_EQ(RecordScreens(), 1);
    EXPECT_EQ(OpenLeagueRecordScreen(1), s) << "once the slide is over, an opening goes ahead";
}

// The formation tab's evaluation is the team record's evaluation pane:
// this season's average against its best, and the past seasons'.
TEST_F(leaguerecord_Screen, TheFormationTabsEvaluationIsTheTeamEvaluation)
{
    // Both tables are filled under the same key, 2, which is how the current and the past season
    // of a formation come together.
    OBFormationLeagueRecord& now = Context().m_formationRecords.GetOrAdd(2);
    now.wins = 3;
    now.games = 4;
    now.best = 8.0f;
    now.average = 6.5f;
    OBFormationPastLeagueRecord& past = Context().m_pastFormations.GetOrAdd(2);
    past.best = 9.5f;
    // Shown with one decimal, 6.25 appears as 6.2, not 6.3.
    past.average = 6.25f;
    CLeagueRecordPane* s = OpenLeagueRecordScreen(3);
    ASSERT_NE(s, nullptr);
    auto* record = s->FindById<CLeagueFormationRecord>(SStaticID {CLeagueRecordPane::kFormation, 1});
    ASSERT_NE(record, nullptr);
    auto* eval = record->GetChild<CLeagueTeamRecordEvaluation>(CLeagueFormationRecord::kEvaluation);
    ASSERT_NE(eval, nullptr) << "the league screens' own evaluation pane";
    EXPECT_EQ(ChildText(eval, CLeagueTeamRecordEvaluation::kRatings), u"6.5/8.0");
    EXPECT_EQ(ChildText(eval, CLeagueTeamRecordEvaluation::kLastSeason), u"(지난시즌 6.2/9.5)");
}
