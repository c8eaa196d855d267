// The season schedule on the sample layouts: the progress of a 40-day
// season at day index 9, the next match with both standings, the strip's
// score and result texts (an away win, a home cup draw lost on penalties),
// the current day's start button and its request, later days with the
// opponent, days without a match, the scroll step rule, the cup record of
// a double click and the date of message 89.
#include "client/screens/league/seasonschedule.h"

#include "client/core/app/servertime.h"
#include "client/data/managers/leaguecontext.h"
#include "client/screens/league/cuprecord.h"
#include "client/screens/quests/quest_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/templates.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class CScheduleHost : public TPartedInitPane<PSchedule> {
public:
    CScheduleHost() : TPartedInitPane<PSchedule>(u"xml\\_seasonschedule.xml", 2) {}
};

} // namespace

class seasonschedule_Strip : public QuestSuite {
protected:
    static constexpr std::int32_t kOwn = 85001, kRival = 85002, kThird = 85003, kCupRival = 85004;
    void SetUp() override
    {
        QuestSuite::SetUp();
        store->m_teams.GetOrAdd(kOwn).name = ZXStringW(u"서울 타이거즈");
        store->m_teams.GetOrAdd(kRival).name = ZXStringW(u"부산 웨이브");
        store->m_teams.GetOrAdd(kThird).name = ZXStringW(u"대구 스톰");
        store->m_teams.GetOrAdd(kCupRival).name = ZXStringW(u"리옹 블루");
        COBLeagueContext& c = Context();
        c.m_teamBlock.SetU32(COBLeagueContext::kTeamIdAt, static_cast<std::uint32_t>(kOwn));
        c.m_schedule.RemoveAll();
        // 40 days: the own team plays on every day but day 12, at home on
        // even days; days 0 to 8 are played and won 1:0, but day 5, an away
        // win 2:1.
        for (int d = 0; d < 40; ++d) {
            OBDayMatchInfo day;
            if (d != 12) {
                const std::int32_t other = d % 2 ? kRival : kThird;
                OBMatchEntry m = d % 2 ? TestCupMatch(other, kOwn) : TestCupMatch(kOwn, other);
                if (d < 9) {
                    m.homeGoals = d % 2 ? 0 : 1;
                    m.awayGoals = d % 2 ? 1 : 0;
                }
                if (d == 5) {
                    m.homeGoals = 1;
                    m.awayGoals = 2;
                }
                day.matches.Add(TestCupMatch(kRival + 10, kThird + 10)); // another pair first
                day.matches.Add(m);
            }
            c.m_schedule.Add(day);
        }
        for (auto [team, wins, draws, losses] : {std::tuple {kOwn, 9, 0, 0}, std::tuple {kRival, 4, 1, 4},
                                                 std::tuple {kThird, 2, 3, 4}}) {
            OBMMTeamStats s;
            s.teamId = team;
            s.wins = wins;
            s.draws = draws;
            s.losses = losses;
            c.m_standings.AddTail(s);
        }
        // The cup (kind 1): the own team in group 2; its first group day, a
        // home draw 1:1 lost 3:4 on penalties, falls before league day 3.
        store->m_cupCalendar.GetOrAdd(0).days.Add(3);
        store->m_cupCalendar.GetOrAdd(0).days.Add(7);
        c.m_cupSchedule.RemoveAll();
        OBDayMatchInfo cupDay;
        cupDay.matches.Add(TestCupMatch(kOwn, kCupRival, 1, 1, 3, 4));
        c.m_cupSchedule.GetOrAdd(0).GetOrAdd(2).Add(cupDay);
        OBDayMatchInfo cupDay2;
        cupDay2.matches.Add(TestCupMatch(kCupRival, kOwn));
        c.m_cupSchedule.GetOrAdd(0).GetOrAdd(2).Add(cupDay2);
        SetS16(COBLeagueContext::kCupKindAt, 1);
        c.SetCupRounds(1);
        SetS16(COBLeagueContext::kCupDayAt, 3); // both cup days are past
        SetS16(COBLeagueContext::kRoundAt, 9);
        CMyInfo::GetInstance()->BuildSeasonSchedule();
    }
    void TearDown() override
    {
        for (char const* n : {"CCupRecordLeaguePopup", "CCupRecordTournamentPopup"})
            RegisterDialogOpener(n, {});
        if (pane)
            pane->Close();
        pane = nullptr;
        QuestSuite::TearDown();
    }
    COBLeagueContext& Context() { return *league->GetContext(); }
    void SetS16(int at, std::int16_t v) { std::memcpy(Context().m_teamBlock.block + at, &v, 2); }
    PSchedule* Open()
    {
        pane = new CScheduleHost();
        EXPECT_TRUE(pane->Create());
        pane->InitialUpdateAll();
        pane->UpdateAll();
        return pane.get();
    }
    CPane* Row(int shown) { return pane->ScrollList()->GetChildByIndex(shown); }
    ZRef<CScheduleHost> pane;
};

TEST_F(seasonschedule_Strip, TheRecordsOfTheSeasonWithItsCupDays)
{
    const std::vector<SScheduleItem> items = BuildSeasonScheduleItems(Context(), *CMyInfo::GetInstance());
    ASSERT_EQ(items.size(), 42u) << "40 league days and both cup days";
    EXPECT_EQ(CMyInfo::GetInstance()->GetCurrentRoundIndex(), 11) << "league day 9 after the two cup days";
    SScheduleItem const& cup = items[3];
    EXPECT_EQ(cup.cup, 1);
    EXPECT_EQ(cup.cupKind, 1);
    EXPECT_EQ(cup.group, 2);
    EXPECT_EQ(cup.round, 0);
    EXPECT_EQ(cup.day, 0);
    EXPECT_EQ(cup.homePenalties, 3);
    EXPECT_EQ(cup.awayPenalties, 4);
    EXPECT_EQ(items[4].day, 3) << "league day 3 follows";
    EXPECT_EQ(items[4].cup, 0);
    EXPECT_EQ(items[11].current, 1);
    EXPECT_EQ(items[11].day, 9);
    EXPECT_EQ(items[6].atHome, 0) << "day 5 away";
    EXPECT_EQ(items[6].home, kRival) << "the own team's match, not the day's first";
    EXPECT_EQ(items[14].home, 0) << "day 12 has no match";
    EXPECT_EQ(items[14].away, 0);
}

TEST_F(seasonschedule_Strip, ProgressNextMatchAndTheDaysOfTheStrip)
{
    PSchedule* s = Open();
    EXPECT_EQ(ChildText(s, PSchedule::kTotal), u"리그 진행 정보 (총 40경기)");
    EXPECT_EQ(ChildText(s, PSchedule::kNumber), u"제 10경기");
    auto* bar = s->GetChild<CPrgCtrl>(PSchedule::kBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetPos(), 25) << "(9 + 1) * 100 / 40";
    const PANERECT b = bar->GetRect();
    EXPECT_EQ(s->GetChildByIndex(PSchedule::kMarker)->GetRect().left, b.left + (b.right - b.left) * 25 / 100);
    EXPECT_EQ(s->GetChildByIndex(PSchedule::kNumber)->GetRect().left, b.left + (b.right - b.left) * 25 / 100);
    // Day 9 (odd): away at the rival's. Both standings: rank, points and
    // the record.
    CPane* next = s->GetChildByIndex(PSchedule::kNext);
    EXPECT_TRUE(next->IsVisible());
    EXPECT_FALSE(s->GetChildByIndex(PSchedule::kNoMatchText)->IsVisible());
    EXPECT_EQ(ChildText(next, PScheduleMatch::kHomeName), u"부산 웨이브\n2위 13점  (4-1-4) ");
    EXPECT_EQ(ChildText(next, PScheduleMatch::kAwayName), u"서울 타이거즈\n1위 27점  (9-0-0)");

    // Position 11 of 42 entries: 11 / 5 - 1 = 1 step of five days.
    PScheduleList* list = s->ScrollList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 42);
    EXPECT_EQ(list->GetFirstIndex(), 5);
    // The thumb stands where the first shown day says: 5 of the last 37.
    const PANERECT up = s->GetChildByIndex(PSchedule::kUp)->GetRect(),
                   down = s->GetChildByIndex(PSchedule::kDown)->GetRect(),
                   thumb = s->GetChildByIndex(PSchedule::kThumb)->GetRect();
    EXPECT_EQ(thumb.top, up.bottom + 5 * (down.top - up.bottom - (thumb.bottom - thumb.top)) / 37);
    // Shown: entries 5 to 9 - league days 3 (the cup day sits at 3), ...
    // entry 6 is day 5, the away win written 2 : 1 with the win mark.
    CPane* win = Row(1);
    EXPECT_EQ(ChildText(win, PScheduleListItem::kText), u"2 : 1");
    auto* mark = win->GetChild<CImgCtrl>(PScheduleListItem::kMark);
    EXPECT_TRUE(mark->IsVisible());
    EXPECT_EQ(mark->GetState(), 0);
    EXPECT_EQ(win->GetChildByIndex(PScheduleListItem::kRow)->GetTooltipText(), u"vs 부산 웨이브 (2 : 1 승)");
    EXPECT_FALSE(win->GetChildByIndex(PScheduleListItem::kStart)->IsVisible());

    // Back a step: entry 3, the cup day drawn 1:1 at home and lost 3:4 on
    // penalties, with the cup's tooltip.
    s->OnChildBtnClicked(CPaneID::Make({PSchedule::kUp}).get(), 0);
    EXPECT_EQ(list->GetFirstIndex(), 0);
    CPane* cup = Row(3);
    EXPECT_EQ(ChildText(cup, PScheduleListItem::kText), u"1(3) : 1(4)");
    EXPECT_EQ(cup->GetChild<CImgCtrl>(PScheduleListItem::kMark)->GetState(), 1);
    EXPECT_EQ(cup->GetChildByIndex(PScheduleListItem::kRow)->GetTooltipDesc(), kScheduleCupTip);
    // Its double click opens the group stage's record.
    std::string opened;
    RegisterDialogOpener("CCupRecordLeaguePopup", [&](SDialogRequest const& r) { opened = r.name; });
    cup->OnChildDblClicked(CPaneID::Make({PScheduleListItem::kRow}).get(), 0);
    EXPECT_EQ(opened, "CCupRecordLeaguePopup");
    // A league day's double click opens nothing.
    opened.clear();
    Row(0)->OnChildDblClicked(CPaneID::Make({PScheduleListItem::kRow}).get(), 0);
    EXPECT_EQ(opened, "");

    // On two steps: entries 10 to 14 - the current day (11) with its start
    // button and no text, a later day with the opponent, day 12 without a
    // match.
    s->OnChildBtnClicked(CPaneID::Make({PSchedule::kDown}).get(), 0);
    s->OnChildBtnClicked(CPaneID::Make({PSchedule::kDown}).get(), 0);
    EXPECT_EQ(list->GetFirstIndex(), 10);
    CPane* now = Row(1);
    EXPECT_TRUE(now->GetChildByIndex(PScheduleListItem::kStart)->IsVisible());
    EXPECT_EQ(ChildText(now, PScheduleListItem::kText), u"");
    EXPECT_FALSE(now->GetChildByIndex(PScheduleListItem::kMark)->IsVisible());
    EXPECT_EQ(ChildText(Row(2), PScheduleListItem::kText), u"대구 스톰") << "day 10 at home to the third";
    EXPECT_EQ(Row(2)->GetChildByIndex(PScheduleListItem::kRow)->GetTooltipText(), u"대구 스톰");
    EXPECT_EQ(ChildText(Row(4), PScheduleListItem::kText), kScheduleNoMatch);
    EXPECT_TRUE(Row(4)->GetChildByIndex(PScheduleListItem::kNoMatch)->IsVisible());
    EXPECT_FALSE(Row(4)->GetChildByIndex(PScheduleListItem::kStart)->IsVisible());

    // The start button: 84 with day 9, round and group -1, cup 0.
    now->OnChildBtnClicked(CPaneID::Make({PScheduleListItem::kStart}).get(), 0);
    EXPECT_EQ(Sent(84), 1);
    EXPECT_EQ(LastBody(84), (std::vector<std::uint8_t> {9, 0, 0xff, 0xff, 0xff, 0xff, 0}));
    // A pending invitation keeps it back.
    host.invites = 0;
    now->OnChildBtnClicked(CPaneID::Make({PScheduleListItem::kStart}).get(), 0);
    EXPECT_EQ(Sent(84), 1);
}

TEST_F(seasonschedule_Strip, ScrollStepsAndASeasonWithoutDays)
{
    EXPECT_EQ(ScheduleScrollSteps(12, 40), 1);
    EXPECT_EQ(ScheduleScrollSteps(4, 40), 0);
    EXPECT_EQ(ScheduleScrollSteps(39, 40), 5) << "limited to (40 - 11) / 5";
    EXPECT_EQ(ScheduleProgress(9, 40), 25);

    // No league days: no match number, an empty bar.
    Context().m_schedule.RemoveAll();
    Context().m_cupSchedule.RemoveAll();
    SetS16(COBLeagueContext::kRoundAt, 0);
    CMyInfo::GetInstance()->BuildSeasonSchedule();
    PSchedule* s = Open();
    EXPECT_EQ(ChildText(s, PSchedule::kNumber), u"");
    EXPECT_EQ(s->GetChild<CPrgCtrl>(PSchedule::kBar)->GetPos(), 0);
    EXPECT_EQ(s->ScrollList()->ItemCount(), 0);

    // Message 89 sets the date it carries and is left to the others.
    SYSTEMTIME t {};
    t.wYear = 2026;
    t.wMonth = 5;
    t.wDay = 4;
    t.wDayOfWeek = 1;
    CSendPacket p(89);
    p.WriteBytes(&t, sizeof t);
    p.WriteU8(7);
    CInPacket in = Incoming(p);
    EXPECT_EQ(s->OnPacket(89, in), 0);
    EXPECT_EQ(LastServerTimeStamp().wYear, 2026);
    EXPECT_EQ(LastServerTimeStamp().wDayOfWeek, 1);
}

TEST_F(seasonschedule_Strip, TheTeamLabelsHighlightTheMatchOfTheCurrentCupDay)
{
    ZRef<PCupTeamLeftInfo> own = new PCupTeamLeftInfo();
    ZRef<PCupTeamLeftInfo> rival = new PCupTeamLeftInfo();
    ZRef<PCupTeamLeftInfo> other = new PCupTeamLeftInfo();
    ZRef<CImgCtrl> marks[3] = {new CImgCtrl(), new CImgCtrl(), new CImgCtrl()};
    PCupTeamInfo* labels[3] = {own.get(), rival.get(), other.get()};
    const std::int32_t teams[3] = {kOwn, kCupRival, kThird};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(labels[i]->Create(pm->GetRoot(), PANERECT {0, 0, 100, 20}, 1, 0, 0));
        ASSERT_TRUE(marks[i]->Create(labels[i], PANERECT {0, 0, 100, 20}, 2, 0, 0));
        marks[i]->Show(1, 0);
    }
    auto shown = [&] {
        std::vector<bool> v;
        for (int i = 0; i < 3; ++i) {
            labels[i]->SetTeam(teams[i], 1, 0);
            v.push_back(marks[i]->IsVisible());
        }
        return v;
    };
    // A league day: no cup match, every highlight hidden.
    EXPECT_EQ(shown(), (std::vector<bool> {false, false, false}));
    // The first cup day: its two teams.
    SetS16(COBLeagueContext::kRoundAt, 3);
    SetS16(COBLeagueContext::kCupDayAt, 1);
    ASSERT_EQ(CMyInfo::GetInstance()->GetItemEntry(CMyInfo::GetInstance()->GetCurrentRoundIndex())->kind, 1);
    EXPECT_EQ(shown(), (std::vector<bool> {true, true, false}));
    // Without a day in the schedule the highlights stay as they are.
    SetS16(COBLeagueContext::kRoundAt, 200);
    EXPECT_EQ(shown(), (std::vector<bool> {true, true, false}));
    for (PCupTeamInfo* l : labels)
        l->Close();
}
