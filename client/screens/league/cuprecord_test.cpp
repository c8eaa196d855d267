// The cup records on the sample layouts: the status lines of both cups
// across rounds and days (and none outside the tables), the tie-breaks on
// away goals and penalties, the bracket's tooltips, labels and lit lines,
// and the group tables with their reset, ranks and paging by group.
#include "client/screens/league/cuprecord.h"

#include "client/data/managers/leaguecontext.h"
#include "client/screens/league/leagueseason.h"
#include "client/screens/quests/quest_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/txtctrl.h"

#include <gtest/gtest.h>

#include <cstring>

class cuprecord_Cup : public QuestSuite {
protected:
    static constexpr std::int32_t kOwn = 67001;
    void SetUp() override
    {
        QuestSuite::SetUp();
        for (int i = 0; i < 32; ++i) {
            OBTeam& t = store->m_teams.GetOrAdd(kOwn + i);
            t.name = ZXStringW((u"팀" + std::u16string(1, char16_t(u'A' + i))).c_str());
        }
        Context().m_teamBlock.SetU32(COBLeagueContext::kTeamIdAt, static_cast<std::uint32_t>(kOwn));
        RegisterCupRecordScreens();
    }
    void TearDown() override
    {
        for (char const* n : {"CCupRecordLeaguePopup", "CCupRecordTournamentPopup", "CCupRecordAsianTournamentPopup"})
            RegisterDialogOpener(n, {});
        QuestSuite::TearDown();
    }
    COBLeagueContext& Context() { return *league->GetContext(); }
    void SetCup(int kind, int round, int day)
    {
        std::uint8_t* b = Context().m_teamBlock.block;
        const std::int16_t v[3] = {static_cast<std::int16_t>(kind), static_cast<std::int16_t>(round),
                                   static_cast<std::int16_t>(day)};
        std::memcpy(b + COBLeagueContext::kCupKindAt, &v[0], 2);
        std::memcpy(b + COBLeagueContext::kCupRoundsAt, &v[1], 2);
        std::memcpy(b + COBLeagueContext::kCupDayAt, &v[2], 2);
    }
    // A two-legged tie: the second leg swaps home and away.
    void Tie(int stage, int tie, std::int32_t a, std::int32_t b, std::int16_t g1a, std::int16_t g1b, std::int16_t g2b,
             std::int16_t g2a, std::int16_t p2b = 0, std::int16_t p2a = 0)
    {
        auto& days = Context().m_cupSchedule.GetOrAdd(stage).GetOrAdd(tie);
        days.RemoveAll();
        OBDayMatchInfo d0, d1;
        d0.matches.Add(TestCupMatch(a, b, g1a, g1b));
        d1.matches.Add(TestCupMatch(b, a, g2b, g2a, p2b, p2a));
        days.Add(d0);
        days.Add(d1);
    }
    // The group stage of kind 1: group g holds teams 4g .. 4g+3 (own team
    // in group 0), one day of two matches with the given scores in each.
    void Groups(std::int16_t s0 = -1, std::int16_t s1 = -1, std::int16_t s2 = -1, std::int16_t s3 = -1)
    {
        for (int g = 0; g < kCupGroups; ++g) {
            auto& days = Context().m_cupSchedule.GetOrAdd(0).GetOrAdd(g);
            OBDayMatchInfo d;
            const std::int32_t t = kOwn + 4 * g;
            d.matches.Add(TestCupMatch(t, t + 1, s0, s1));
            d.matches.Add(TestCupMatch(t + 2, t + 3, s2, s3));
            days.Add(d);
        }
    }
};

TEST(cuprecord_Rules, StatusLinesOfBothCupsAndNoneOutsideTheirRounds)
{
    struct Case {
        int kind, round, teams;
    } cases[] = {{1, 1, 16}, {1, 2, 16}, {1, 3, 8},  {1, 4, 4},  {1, 5, 2}, {1, 0, 0},
                 {1, 6, 0},  {1, 40, 0}, {2, 1, 8},  {2, 2, 4},  {2, 3, 2}, {2, 0, 0},
                 {2, 4, 0},  {2, 33, 0}, {2, -1, 0}, {0, 1, 0},  {3, 2, 0}};
    for (Case const& c : cases)
        EXPECT_EQ(CupStatusTeams(c.kind, c.round), c.teams) << c.kind << " " << c.round;
    EXPECT_EQ(CupStatusText(2, 2, 0, 1), u"<font color='blue'>4강 진출하셨습니다.</font>");
    EXPECT_EQ(CupStatusText(2, 2, 0, 0), u"<font color='red'>4강 진출에 실패 하였습니다.</font>");
    EXPECT_EQ(CupStatusText(2, 3, 0, 1), u"<font color='blue'>결승전에 진출하셨습니다.</font>");
    EXPECT_EQ(CupStatusText(1, 3, 1, 0), u"<font color='blue'>현재 8강 경기를 하고 계십니다.</font>");
    EXPECT_EQ(CupStatusText(1, 5, 1, 0), u"<font color='blue'>현재 결승전 경기를 하고 계십니다.</font>");
    EXPECT_EQ(CupStatusText(2, 3, 2, 1), u"<font color='blue'>컵 대회에 우승하셨습니다.</font>");
    EXPECT_EQ(CupStatusText(2, 3, 2, 2), u"<font color='blue'>컵 대회에 준우승하셨습니다.</font>");
    EXPECT_EQ(CupStatusText(2, 4, 2, 1), u"") << "a round outside the table shows no line";
    EXPECT_EQ(CupMarkerX(40, 300, 50, 100), 190);
    EXPECT_EQ(CupMarkerX(40, 300, 50, 0), 40) << "a bar without a maximum keeps the layout x";
    EXPECT_EQ(CupGroupName(2), u"C조");
    EXPECT_EQ(CupGroupName(8), u"");
    EXPECT_EQ(CupRoundName(1, 2), u"4강");
    EXPECT_EQ(CupRoundName(2, 0), u"8강");
    EXPECT_EQ(CupRoundName(2, 3), u"");
}

TEST(cuprecord_Rules, LegLinesStartWithTheFirstLegsHomeTeamAndShowTheShootOut)
{
    EXPECT_EQ(CupLegLine(TestCupMatch(1, 2, 2, 0), 0, u"서울", u"부산"), u"서울(Home)  2 : 0  부산(Away)\n");
    EXPECT_EQ(CupLegLine(TestCupMatch(2, 1, 1, 1), 1, u"부산", u"서울"), u"서울(Away)  1 : 1  부산(Home)\n");
    EXPECT_EQ(CupLegLine(TestCupMatch(2, 1, 1, 1, 4, 3), 1, u"부산", u"서울"),
              u"서울(Away)  1 : 1(PK 3 : 4)  부산(Home)\n");
}

TEST_F(cuprecord_Cup, TiesGoToPointsThenAwayGoalsThenPenalties)
{
    SetCup(1, 3, 1);
    // 1:2 at A's home, then 0:1 at B's home: 3 points and 0 each; B (the
    // first leg's away team) scored 2 away against A's 1.
    Tie(1, 0, kOwn, kOwn + 1, 1, 2, 0, 1);
    EXPECT_EQ(CupTieWinner(Context(), 1, 0), kOwn + 1);
    // Level on away goals, the second leg's shoot-out 4:3 to its home side.
    Tie(1, 0, kOwn, kOwn + 1, 1, 1, 1, 1, 4, 3);
    EXPECT_EQ(CupTieWinner(Context(), 1, 0), kOwn + 1);
    Tie(1, 0, kOwn, kOwn + 1, 1, 1, 1, 1, 3, 4);
    EXPECT_EQ(CupTieWinner(Context(), 1, 0), kOwn);
    // A plain win on points.
    Tie(1, 0, kOwn, kOwn + 1, 2, 0, 1, 1);
    EXPECT_EQ(CupTieWinner(Context(), 1, 0), kOwn);
    EXPECT_EQ(CupTieWinner(Context(), 1, 5), 0) << "a tie the schedule lacks";
}

TEST_F(cuprecord_Cup, TheBracketPopupLabelsTooltipsLinesAndStatus)
{
    // Quarter-finals under way (round 3, day 1): the round of 16 is done.
    SetCup(1, 3, 1);
    Groups();
    for (int t = 0; t < 8; ++t)
        Tie(1, t, kOwn + 2 * t, kOwn + 2 * t + 1, 2, 0, 1, 1);
    Tie(1, 1, kOwn + 2, kOwn + 3, 0, 1, 0, 0); // the away side through
    for (int t = 0; t < 4; ++t)
        Tie(2, t, kOwn + 4 * t, kOwn + 4 * t + 3, -1, -1, -1, -1);
    ASSERT_TRUE(OpenRegisteredDialog(SDialogRequest {"CCupRecordTournamentPopup", {}, {}}));
    auto* popup = CPaneMan::GetInstance()->GetRoot()->GetNthDescendant<CCupRecordTournamentPopup>(0, false);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ChildText(popup, 1), u"유럽 챌린지 컵");
    EXPECT_EQ(ChildText(popup, 2), u"8강 진출하셨습니다.") << "won its round of 16";
    auto* bracket = popup->GetChild<CCupRecordTournament>(CCupRecordTournamentPopup::kBracket);
    ASSERT_NE(bracket, nullptr);
    CPane* badge = bracket->GetChildByIndex(57);
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->IsVisible());
    EXPECT_EQ(badge->GetTooltipText(), u"16강");
    EXPECT_EQ(badge->GetTooltipDesc(), u"팀A(Home)  2 : 0  팀B(Away)\n팀A(Away)  1 : 1  팀B(Home)\n");
    EXPECT_FALSE(bracket->GetChildByIndex(65)->IsVisible()) << "quarter-finals unplayed";
    auto* label = bracket->GetChild<PCupTeamInfo>(71);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Team(), kOwn);
    EXPECT_EQ(ChildText(label, PCupTeamInfo::kName), u"팀A");
    EXPECT_EQ(bracket->GetChild<PCupTeamInfo>(74)->Team(), kOwn + 3);
    // Tie 0 to its home side: lines c = 28 and i + 1 = 1; tie 1 to its away
    // side: lines i = 2 and c + 1 = 31.
    for (int line : {28, 1, 2, 31})
        EXPECT_TRUE(bracket->GetChildByIndex(line)->IsVisible()) << line;
    for (int line : {0, 29, 3, 30, 16, 44})
        EXPECT_FALSE(bracket->GetChildByIndex(line)->IsVisible()) << line;
    popup->OnChildBtnClicked(CPaneID::Make({CCupRecordTournamentPopup::kClose}).get(), 0);
    EXPECT_EQ(CPaneMan::GetInstance()->GetRoot()->GetNthDescendant<CCupRecordTournamentPopup>(0, false), nullptr);
}

namespace {

class CSpecialMatchHost : public ILeagueSeasonHost {
public:
    void Open(char const* what) override { opened.push_back(what); }
    std::vector<std::string> opened;
};

} // namespace

TEST_F(cuprecord_Cup, ClosingABracketOffersAWaitingSpecialMatchFirst)
{
    CSpecialMatchHost season;
    SetLeagueSeasonHost(&season);
    SetCup(2, 1, 1);
    for (int kind : {1, 2}) {
        for (std::int32_t flag : {0, 1}) {
            SetFreeData(10007, flag, 0, 0);
            season.opened.clear();
            ASSERT_TRUE(OpenRegisteredDialog(SDialogRequest {
                kind == 1 ? "CCupRecordTournamentPopup" : "CCupRecordAsianTournamentPopup", {}, {}}));
            CPane* popup = kind == 1 ? static_cast<CPane*>(pm->GetRoot()->GetNthDescendant<CCupRecordTournamentPopup>(0, false))
                                     : pm->GetRoot()->GetNthDescendant<CCupRecordAsianTournamentPopup>(0, false);
            ASSERT_NE(popup, nullptr);
            popup->OnChildBtnClicked(CPaneID::Make({CCupRecordTournamentPopup::kClose}).get(), 0);
            EXPECT_EQ(season.opened, flag ? std::vector<std::string> {"CSpecialMatchPopup"} : std::vector<std::string> {})
                << kind << "/" << flag;
        }
    }
    // The corner close button closes it too, and offers the match as well.
    SetFreeData(10007, 1, 0, 0);
    season.opened.clear();
    ASSERT_TRUE(OpenRegisteredDialog(SDialogRequest {"CCupRecordTournamentPopup", {}, {}}));
    auto* popup = pm->GetRoot()->GetNthDescendant<CCupRecordTournamentPopup>(0, false);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->CloseButton(), nullptr);
    popup->OnChildBtnClicked(CPaneID::Make({kCloseButtonIndex}).get(), 0);
    EXPECT_EQ(pm->GetRoot()->GetNthDescendant<CCupRecordTournamentPopup>(0, false), nullptr);
    EXPECT_EQ(season.opened, std::vector<std::string> {"CSpecialMatchPopup"}) << "offered once";
    SetLeagueSeasonHost(nullptr);
}

TEST_F(cuprecord_Cup, TheInternationalCupsFinalWonLeavesTheFinalDark)
{
    SetCup(2, 3, 2);
    Tie(0, 0, kOwn, kOwn + 1, 3, 0, 0, 0);
    Tie(0, 1, kOwn + 2, kOwn + 3, 3, 0, 0, 0);
    Tie(0, 2, kOwn + 4, kOwn + 5, 0, 3, 0, 0);
    Tie(0, 3, kOwn + 6, kOwn + 7, 3, 0, 0, 0);
    Tie(1, 0, kOwn, kOwn + 2, 1, 0, 0, 0);
    Tie(1, 1, kOwn + 5, kOwn + 6, 1, 0, 0, 0);
    Tie(2, 0, kOwn, kOwn + 5, 2, 0, 0, 1);
    CCupRecordAsianTournamentPopup* popup = OpenCupRecordAsianTournamentPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ChildText(popup, 2), u"컵 대회에 우승하셨습니다.");
    auto* bracket = popup->GetChild<CCupRecordAsianTournament>(3);
    ASSERT_NE(bracket, nullptr);
    EXPECT_TRUE(bracket->GetChildByIndex(12)->IsVisible()) << "quarter-final 0 to its home side";
    EXPECT_TRUE(bracket->GetChildByIndex(20)->IsVisible()) << "the semi-final's column";
    EXPECT_FALSE(bracket->GetChildByIndex(24)->IsVisible()) << "the final's line is never lit";
    EXPECT_EQ(bracket->GetChildByIndex(29)->GetTooltipText(), u"4강");
    popup->Close();
}

TEST_F(cuprecord_Cup, TheGroupTablesResetOnTheFirstDayRankAndPageByGroup)
{
    SetCup(1, 1, 1);
    Groups(3, 0, 1, 1);
    CCupRecordLeaguePopup* popup = OpenCupRecordLeaguePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ChildText(popup, 2), u"A조  (1일/6일)");
    auto* view = popup->GetChild<CCupRecordLeague>(CCupRecordLeaguePopup::kView);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ShownGroup(), 0);
    auto* list = view->GetChild<PCupRecordList>(CCupRecordLeague::kList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 4) << "day 1: every team at zero";
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list->Items()[i]->values[kCupRowPosition], i + 1);
        EXPECT_EQ(list->Items()[i]->values[kCupRowPoints], 0);
    }
    CPane* row = list->GetChildByIndex(0);
    EXPECT_EQ(ChildText(row, PCupRecordItem::kPosition), u"1");
    EXPECT_EQ(ChildText(row, PCupRecordItem::kName), u"팀A\n");
    EXPECT_EQ(ChildText(list->GetChildByIndex(2), PCupRecordItem::kPosition), u"3");
    popup->Close();

    // Day 2: rebuilt from the results; 1:1 leaves two teams level on rank.
    SetCup(1, 1, 2);
    popup = OpenCupRecordLeaguePopup();
    view = popup->GetChild<CCupRecordLeague>(CCupRecordLeaguePopup::kView);
    list = view->GetChild<PCupRecordList>(CCupRecordLeague::kList);
    ASSERT_EQ(list->ItemCount(), 4);
    EXPECT_EQ(list->Items()[0]->values[kCupRowTeam], kOwn);
    EXPECT_EQ(list->Items()[0]->values[kCupRowPoints], 3);
    EXPECT_EQ(list->Items()[0]->values[kCupRowDifference], 3);
    EXPECT_EQ(list->Items()[1]->values[kCupRowPoints], 1);
    EXPECT_EQ(list->Items()[2]->values[kCupRowPoints], 1);
    EXPECT_EQ(list->Items()[1]->values[kCupRowPosition], 2) << "equal rank, consecutive positions";
    EXPECT_EQ(list->Items()[2]->values[kCupRowPosition], 3);
    EXPECT_EQ(list->Items()[3]->values[kCupRowTeam], kOwn + 1);
    // Group C in the selector: group key 2; the popup keeps the own group.
    auto* selector = view->GetChild<CSelCtrl>(CCupRecordLeague::kSelector);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetCurSel(), 0) << "the own group selected";
    EXPECT_TRUE(selector->GetChildByIndex(7)->IsVisible()) << "every group's tab can be clicked";
    selector->SelectItem(2, 1, 0);
    EXPECT_EQ(view->ShownGroup(), 2);
    ASSERT_EQ(list->ItemCount(), 4);
    EXPECT_EQ(list->Items()[0]->values[kCupRowTeam], kOwn + 8);
    EXPECT_NE(ChildText(popup, 2).find(u"A조"), std::u16string::npos);
    popup->Close();
}

// ---- the cup progress views

#include "client/ui/controls/prgctrl.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/net/packet.h"
#include "tools/testserver/rooms/roomroad.h"
#include "client/screens/lobby/home/lobbyscreens.h"
#include "client/screens/rooms/waitingroom.h"

namespace {

// The schedule block: its three cup views are children 1-3.
class CCupViewsHost : public TPartedInitPane<CPane> {
public:
    CCupViewsHost() : TPartedInitPane<CPane>(u"xml\\_leagueplayschedule.xml", 2)
    {
        RegisterChildCreator(&NewPane<CLeaguePlayCupGroupStage>, SStaticID {1});
        RegisterChildCreator(&NewPane<CLeaguePlayCupTournament>, SStaticID {2});
        RegisterChildCreator(&NewPane<CLeaguePlayAsianCupTournament>, SStaticID {3});
    }
};

} // namespace

class cuprecord_Views : public cuprecord_Cup {
protected:
    CLeaguePlayCupView* View(int child)
    {
        if (!host) {
            host = new CCupViewsHost();
            EXPECT_TRUE(host->Create());
        }
        auto* v = host->GetChild<CLeaguePlayCupView>(child);
        // Shown, as the block shows its view on a cup day.
        if (v) {
            v->Show(1, 0);
            v->UpdateAll();
        }
        return v;
    }
    int X(CPane* v, int child) { return v->GetChildByIndex(child)->GetRect().left; }
    // The season schedule the views read their day from: `days` league days
    // and the cup round's legs on the calendar days given, then rebuilt.
    void Season(int days, int round, std::initializer_list<int> legs)
    {
        Context().m_schedule.RemoveAll();
        for (int d = 0; d < days; ++d)
            Context().m_schedule.Add(OBDayMatchInfo {});
        auto& calendar = store->m_cupCalendar.GetOrAdd(round).days;
        calendar.RemoveAll();
        for (int leg : legs)
            calendar.Add(leg);
        CMyInfo::GetInstance()->BuildSeasonSchedule();
    }
    void SetRound(std::int16_t round)
    {
        std::memcpy(Context().m_teamBlock.block + COBLeagueContext::kRoundAt, &round, 2);
    }
    void TearDown() override
    {
        if (host)
            host->Close();
        host = nullptr;
        // The session's season schedule outlives the suite: leave it empty.
        Context().m_schedule.RemoveAll();
        Context().m_cupSchedule.RemoveAll();
        CMyInfo::GetInstance()->BuildSeasonSchedule();
        cuprecord_Cup::TearDown();
    }
    ZRef<CCupViewsHost> host;
};

TEST_F(cuprecord_Views, TheGroupStageMarkerAtDays1And4AndATeamInNoGroup)
{
    SetCup(1, 1, 1);
    Groups();
    Season(2, 0, {0});
    CLeaguePlayCupView* v = View(1);
    ASSERT_NE(v, nullptr);
    SCupViewShape const& s = v->Shape();
    const int home = X(v, s.marker);
    EXPECT_EQ(ChildText(v, s.title), u"유럽 챌린지 컵");
    EXPECT_EQ(ChildText(v, s.stage), u"A조");
    EXPECT_EQ(ChildText(v, s.caption), u"1일");
    EXPECT_FALSE(v->GetNthChild(2)->IsVisible()) << "day 1's marker text";
    EXPECT_TRUE(v->GetNthChild(3)->IsVisible());
    EXPECT_EQ(X(v, s.marker), home) << "p = 0";
    CPane* card = v->GetChildByIndex(s.card);
    EXPECT_EQ(ChildText(card, 2), u"팀A");
    EXPECT_EQ(ChildText(card, 3), u"팀B");
    SetCup(1, 1, 4);
    v = View(1);
    const PANERECT bar = v->GetChildByIndex(s.bar)->GetRect();
    EXPECT_EQ(X(v, s.marker), home + (bar.right - bar.left) * 50 / 100) << "p = 50 on day 4";
    EXPECT_FALSE(v->GetNthChild(5)->IsVisible());
    // A team in no group: only the title.
    Context().m_teamBlock.SetU32(COBLeagueContext::kTeamIdAt, 99);
    SetPaneText(v->GetChildByIndex(s.stage), u"그대로");
    v->UpdateAll();
    EXPECT_EQ(ChildText(v, s.stage), u"그대로");
    EXPECT_EQ(ChildText(v, s.title), u"유럽 챌린지 컵");
}

TEST_F(cuprecord_Views, TheFinalOfTheCupAndTheInternationalCupsSemiFinal)
{
    SetCup(1, 5, 1);
    Tie(4, 0, kOwn, kOwn + 1, -1, -1, -1, -1);
    CLeaguePlayCupView* v = View(2);
    ASSERT_NE(v, nullptr);
    SCupViewShape const& s = v->Shape();
    EXPECT_EQ(ChildText(v, s.stage), u"결승전");
    EXPECT_EQ(ChildText(v, s.caption), u"결승");
    auto* bar = v->GetChild<CPrgCtrl>(s.bar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetPos(), 100);
    const PANERECT b = bar->GetRect();
    // The marker's layout x is 16: 75 % of the bar (maximum 100) further.
    EXPECT_EQ(X(v, s.marker), 16 + (b.right - b.left) * 75 / 100);
    const int home = X(v, s.caption) - (b.right - b.left) * 75 / 100;
    EXPECT_FALSE(v->GetNthChild(5)->IsVisible()) << "the final's marker text";
    // The same view on round 1 (still the group stage): only the title.
    SetCup(1, 1, 1);
    SetPaneText(v->GetChildByIndex(s.stage), u"그대로");
    v->UpdateAll();
    EXPECT_EQ(ChildText(v, s.stage), u"그대로");
    EXPECT_EQ(X(v, s.caption), home + (b.right - b.left) * 75 / 100) << "left where it was";

    SetCup(2, 2, 1);
    Tie(1, 0, kOwn, kOwn + 1, -1, -1, -1, -1);
    CLeaguePlayCupView* a = View(3);
    ASSERT_NE(a, nullptr);
    SCupViewShape const& as = a->Shape();
    EXPECT_EQ(ChildText(a, as.title), u"인터내셔널 컵");
    EXPECT_EQ(ChildText(a, as.stage), u"4강전");
    auto* abar = a->GetChild<CPrgCtrl>(as.bar);
    EXPECT_EQ(abar->GetPos(), 2);
    EXPECT_FALSE(a->GetNthChild(3)->IsVisible());
}

TEST_F(cuprecord_Views, TheNextMatchIsTheSeasonSchedulesCurrentDay)
{
    // Six league days, then the last 16's two legs: league round b, cup
    // round 2 and cup day c put the current day at b + c + 5.
    SetCup(1, 2, 1);
    Tie(1, 0, kOwn, kOwn + 1, -1, -1, -1, -1);
    Season(6, 1, {6, 6});
    CLeaguePlayCupView* v = View(2);
    ASSERT_NE(v, nullptr);
    CPane* card = v->GetChildByIndex(v->Shape().card);
    EXPECT_EQ(ChildText(v, v->Shape().stage), u"16강전");
    EXPECT_EQ(ChildText(card, 2), u"팀A") << "day 6: the first leg at home";
    EXPECT_EQ(ChildText(card, 3), u"팀B");
    // League round 1 on cup day 1: the schedule's day 7 is the second leg
    // (the cup day alone would name the first).
    SetRound(1);
    v = View(2);
    EXPECT_EQ(ChildText(card, 2), u"팀B");
    EXPECT_EQ(ChildText(card, 3), u"팀A");

    // The group stage names its match only while league days are left:
    // its day after the last league day, with the league over, leaves the
    // card as it was.
    SetCup(1, 1, 1);
    SetRound(1);
    Groups();
    Season(2, 0, {2});
    SetRound(1);
    SetCup(1, 1, 2);
    CLeaguePlayCupView* g = View(1);
    ASSERT_NE(g, nullptr);
    CPane* groupCard = g->GetChildByIndex(g->Shape().card);
    EXPECT_EQ(ChildText(groupCard, 2), u"팀A") << "round 1, cup day 2: the schedule's day 2";
    SetPaneText(groupCard->GetChildByIndex(2), u"그대로");
    SetRound(2);
    SetCup(1, 1, 1);
    g->UpdateAll();
    EXPECT_EQ(ChildText(groupCard, 2), u"그대로") << "the season over";
}

// A cup match's waiting room (game type 1 outside the multi-play lobby)
// places the league's cup match panel in its settings area and fills it
// from the two leads' teams and today's cup day.
TEST_F(cuprecord_Views, TheCupMatchsWaitingRoomNamesTheMatch)
{
    InstallModeHooks();
    SetCup(1, 2, 1);
    Tie(1, 0, kOwn, kOwn + 1, -1, -1, -1, -1);
    Season(6, 1, {6, 6});
    auto roomOf = [](bool multiPlay, std::uint8_t gameType) {
        ob2test::Writer w;
        w.U32(1401).U8(0).U8(0).U8(0).U8(1).Str(u"컵").Str(u"").U32(1001).U32(0).U32(108).U8(0).U32(2);
        w.U16(0).U8(77).U8(0).U8(multiPlay ? 1 : 0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U32(8);
        // Game types 1 to 3 carry the world-cup fields (here empty).
        w.U8(gameType).U16(0).U16(0).U16(0).U16(0).U8(2).U8(0).U16(0).U8(0).U8(0).U32(0);
        return ob2test::OutMessage::Make(49, w.bytes());
    };
    ZRef<CWaitingRoomPane> room = new CWaitingRoomPane();
    ASSERT_TRUE(room->Create(0));
    room->Show(1, 0);
    room->OnInitialUpdate();
    auto feed = [&](ob2test::OutMessage const& m) {
        CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
        const int id = in.ReadU16();
        room->OnPacket(id, in);
        room->UpdateAll();
    };
    auto* info = dynamic_cast<PCupMatchInfo*>(room->FindPaneById(SStaticID {kWrSettings, kWrCupMatch}));
    ASSERT_NE(info, nullptr) << "the league's panel in the room's slot";
    ob2test::RoomUser me = ob2test::SampleSeatedUser(0, 1001, u"박감독");
    me.teamId = static_cast<std::uint32_t>(kOwn);
    ob2test::RoomUser computer = ob2test::SampleSeatedUser(5, static_cast<std::uint32_t>(-1), u"COM");
    computer.teamId = static_cast<std::uint32_t>(kOwn + 1);
    // A multi-play room of game type 1 leaves the panel as it is.
    feed(roomOf(true, 1));
    feed(ob2test::MakeRoomUserAdd(me));
    feed(ob2test::MakeRoomUserAdd(computer));
    EXPECT_EQ(ChildText(info, PCupMatchInfo::kStage), u"");
    EXPECT_FALSE(info->IsVisible());
    feed(roomOf(false, 1));
    EXPECT_TRUE(info->IsVisible());
    EXPECT_EQ(ChildText(info->GetChildByIndex(PCupMatchInfo::kHome), PCupTeamInfo::kName), u"팀A");
    EXPECT_EQ(ChildText(info->GetChildByIndex(PCupMatchInfo::kAway), PCupTeamInfo::kName), u"팀B");
    EXPECT_EQ(ChildText(info, PCupMatchInfo::kCupName), u"유럽 챌린지 컵");
    EXPECT_EQ(ChildText(info, PCupMatchInfo::kStage), u"컵 16강 1차") << "the last 16's first leg";
    room->Close();
}

// ---- one cup match

TEST(cuprecord_Rules, StageTextsOfBothCupsAndNoneOutsideTheirTables)
{
    EXPECT_EQ(GetChallengeCupGroupText(2, 3), u"컵 C조 3일");
    EXPECT_EQ(GetChallengeCupGroupText(7, 6), u"컵 H조 6일");
    for (int g : {-1, 8, 255})
        EXPECT_EQ(GetChallengeCupGroupText(g, 1), u"") << g;
    EXPECT_EQ(GetChallengeCupKnockoutText(2, 1), u"컵 16강 1차");
    EXPECT_EQ(GetChallengeCupKnockoutText(3, 2), u"컵 8강 2차");
    EXPECT_EQ(GetChallengeCupKnockoutText(4, 1), u"컵 준 결승 1차");
    EXPECT_EQ(GetChallengeCupKnockoutText(5, 1), u"컵 결승전") << "the final has one leg";
    for (int r : {0, 1, 6, -1, 32767})
        EXPECT_EQ(GetChallengeCupKnockoutText(r, 1), u"") << r;
    EXPECT_EQ(GetInternationalCupStageText(1, 1), u"컵 8강 1차");
    EXPECT_EQ(GetInternationalCupStageText(2, 2), u"컵 준 결승 2차");
    EXPECT_EQ(GetInternationalCupStageText(3, 1), u"컵 결승전") << "the final has one leg";
    for (int r : {0, 4, -1})
        EXPECT_EQ(GetInternationalCupStageText(r, 1), u"") << r;
}

namespace {

class CCupMatchInfoHost : public TPartedInitPane<PCupMatchInfo> {
public:
    CCupMatchInfoHost() : TPartedInitPane<PCupMatchInfo>(u"xml\\_cupmatchinfo.xml", 2) {}
};

} // namespace

TEST_F(cuprecord_Cup, OneCupMatchShowsTeamsCupStageAndEmblem)
{
    ZRef<CCupMatchInfoHost> info = new CCupMatchInfoHost();
    ASSERT_TRUE(info->Create());
    info->InitialUpdateAll();
    CPane* cup = info->GetChildByIndex(PCupMatchInfo::kEmblemCup);
    CPane* international = info->GetChildByIndex(PCupMatchInfo::kEmblemInternational);
    ASSERT_NE(cup, nullptr);
    ASSERT_NE(international, nullptr);
    EXPECT_FALSE(cup->IsVisible());
    EXPECT_FALSE(international->IsVisible());

    // A team not known yet: nothing changes.
    SetPaneText(info->GetChildByIndex(PCupMatchInfo::kStage), u"그대로");
    info->SetMatch(kOwn, 0, 1, 1, 2, 3);
    EXPECT_EQ(ChildText(info.get(), PCupMatchInfo::kStage), u"그대로");
    EXPECT_EQ(ChildText(info.get(), PCupMatchInfo::kCupName), u"");
    EXPECT_FALSE(cup->IsVisible());

    // The cup's group day: both names (the own team's plain: no mark), group C
    // day 3, the cup's emblem.
    info->SetMatch(kOwn, kOwn + 1, 1, 1, 2, 3);
    auto* home = info->GetChild<PCupTeamInfo>(PCupMatchInfo::kHome);
    auto* away = info->GetChild<PCupTeamInfo>(PCupMatchInfo::kAway);
    ASSERT_NE(home, nullptr);
    ASSERT_NE(away, nullptr);
    EXPECT_EQ(ChildText(home, PCupTeamInfo::kName), u"팀A");
    EXPECT_EQ(ChildText(away, PCupTeamInfo::kName), u"팀B");
    EXPECT_EQ(ChildText(info.get(), PCupMatchInfo::kCupName), u"유럽 챌린지 컵");
    EXPECT_EQ(ChildText(info.get(), PCupMatchInfo::kStage), u"컵 C조 3일");
    EXPECT_TRUE(cup->IsVisible());
    EXPECT_FALSE(international->IsVisible());
    // The crest fitted to the right: x = 3 - 2w, y = 2 - h/2 of the 20 x 20 crest.
    const PANERECT crest = home->GetChildByIndex(PCupTeamInfo::kCrest)->GetRect();
    EXPECT_EQ(crest.left, 3 - 2 * 20);
    EXPECT_EQ(crest.top, 2 - 10);

    // A knock-out leg of the cup, then the international cup's semi-final.
    info->SetMatch(kOwn + 2, kOwn, 1, 3, -1, 2);
    EXPECT_EQ(ChildText(info.get(), PCupMatchInfo::kStage), u"컵 8강 2차");
    EXPECT_EQ(ChildText(home, PCupTeamInfo::kName), u"팀C");
    info->SetMatch(kOwn, kOwn + 3, 2, 2, -1, 1);
    EXPECT_EQ(ChildText(info.get(), PCupMatchInfo::kCupName), u"인터내셔널 컵");
    EXPECT_EQ(ChildText(info.get(), PCupMatchInfo::kStage), u"컵 준 결승 1차");
    EXPECT_TRUE(international->IsVisible());
    // Any other kind: no name, no stage.
    info->SetMatch(kOwn, kOwn + 3, 3, 2, -1, 1);
    EXPECT_EQ(ChildText(info.get(), PCupMatchInfo::kCupName), u"");
    EXPECT_EQ(ChildText(info.get(), PCupMatchInfo::kStage), u"");
    info->Close();
}
