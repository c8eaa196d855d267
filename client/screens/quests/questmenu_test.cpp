// The weekly leader board dialog (the running mission, last week's count,
// no mission, the main bar's mark) and the quest menu's two buttons.
#include "client/screens/quests/questmenu.h"

#include "client/data/managers/serverdata.h"
#include "client/screens/quests/quest_test_support.h"
#include "client/screens/quests/questwindow.h"

namespace {

// Each test starts with a store that knows a single weekly mission, number 3. Running mission 4
// therefore stands for an id without a record, and 0 for no mission at all. The helpers set the
// running mission, open the dialog directly with a chosen saved mission and count, and reach the
// main bar's mark.
class questmenu_Weekly : public QuestSuite {
protected:
    void SetUp() override
    {
        QuestSuite::SetUp();
        OBWeeklyLeaderBoard& m = store->m_weeklyLeaderBoards.GetOrAdd(3);
        m.id = 3;
        m.texts[0] = ZXStringW(u"주간 3승 달성");
        m.texts[1] = ZXStringW(u"리그 경기에서 3번 이기세요");
        m.texts[2] = ZXStringW(u"승리");
    }
    void TearDown() override
    {
        // The manager is a shared instance, so a mission left running here would carry over into
        // the next test.
        Run(0);
        QuestSuite::TearDown();
    }
    static void Run(std::int32_t mission)
    {
        CWeeklyLeaderBoardMgr::SState s;
        // Slot 4 is the one RunningWeeklyMission reads. SetState is given a fresh state, so a
        // test's earlier mission is replaced.
        s.values[4] = mission;
        CWeeklyLeaderBoardMgr::GetInstance()->SetState(s);
    }
    PWeeklyLeaderBoardDlg* Open(std::uint8_t mission, std::int32_t count)
    {
        ZRef<PWeeklyLeaderBoardDlg> d = new PWeeklyLeaderBoardDlg(mission, count);
        // EXPECT is needed here: a failing ASSERT returns without a value, which does not compile
        // in a function that returns a pointer.
        EXPECT_TRUE(d->Create());
        return d.get();
    }
    static CPane* Mark() { return CMainBar::GetInstance()->GetChildByIndex(kBarQuestMarker); }
};

TEST_F(questmenu_Weekly, TheRunningMissionWithThisWeeksCountOrZero)
{
    // The rows cover a saved mission that matches, one that differs, no running mission, and a
    // running mission without a record. All are opened with a count of 7, so the second row's 0
    // can only come from the mismatch.
    struct Case {
        std::int32_t running;
        std::uint8_t saved;
        std::u16string name, description, count;
    } const cases[] = {
        {3, 3, u"주간 3승 달성", u"리그 경기에서 3번 이기세요", u"승리 : 7"},
        {3, 2, u"주간 3승 달성", u"리그 경기에서 3번 이기세요", u"승리 : 0"},
        {0, 3, kNoWeeklyMission, u"", u""},
        {4, 4, kNoWeeklyMission, u"", u""},
    };
    for (Case const& c : cases) {
        Run(c.running);
        // The dialog of the row before has hidden the mark. Showing it again makes the later
        // visibility check prove something for this row too.
        Mark()->Show(1, 0);
        PWeeklyLeaderBoardDlg* d = Open(c.saved, 7);
        EXPECT_EQ(ChildText(d, PWeeklyLeaderBoardDlg::kName), c.name) << c.running << "/" << int(c.saved);
        EXPECT_EQ(ChildText(d, PWeeklyLeaderBoardDlg::kDescription), c.description);
        EXPECT_EQ(ChildText(d, PWeeklyLeaderBoardDlg::kCount), c.count);
        EXPECT_FALSE(Mark()->IsVisible()) << "the mark goes whether or not a mission runs";
        d->OnChildBtnClicked(CPaneID::Make({PWeeklyLeaderBoardDlg::kClose}), 0);
        EXPECT_EQ(d->GetLayer(), nullptr) << "closed";
    }
}

TEST_F(questmenu_Weekly, TheMenuOpensTheBoardWithFreeData1021)
{
    Run(3);
    // The entry carries mission 3 and count 12. As mission 3 is also the running one, the board
    // must show 12 and not 0.
    SetFreeData(1021, 3, 12, 0);
    ZRef<PQuestMenu> menu = new PQuestMenu();
    ASSERT_TRUE(menu->Create(1));
    EXPECT_EQ(menu->OnChildBtnClicked(CPaneID::Make({PQuestMenu::kWeeklyButton}), 0), 1);
    EXPECT_EQ(menu->GetLayer(), nullptr) << "the menu closes";
    PWeeklyLeaderBoardDlg* board = nullptr;
    // The menu does not hand out the board it opened, so the test finds it by type among the main
    // pane's children.
    for (auto const& c : main->Children())
        if (auto* d = dynamic_cast<PWeeklyLeaderBoardDlg*>(c.get()))
            board = d;
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(ChildText(board, PWeeklyLeaderBoardDlg::kCount), u"승리 : 12");
}

TEST_F(questmenu_Weekly, WithoutALeagueContextTheBoardGetsZeroes)
{
    Run(3);
    // The instance is shared, so the league pointer is put back at the end of the test. Without a
    // league the board gets mission 0, which differs from the running 3, and the count falls to 0.
    CMyInfo::GetInstance()->m_league = nullptr;
    PWeeklyLeaderBoardDlg* board = OpenWeeklyLeaderBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(ChildText(board, PWeeklyLeaderBoardDlg::kCount), u"승리 : 0");
    CMyInfo::GetInstance()->m_league = league.get();
}

TEST_F(questmenu_Weekly, TheQuestButtonOpensTheWindowOnceAndTheBarWaitsForTheMenu)
{
    ZRef<PQuestMenu> menu = new PQuestMenu();
    ASSERT_TRUE(menu->Create(1));
    menu->OnChildBtnClicked(CPaneID::Make({PQuestMenu::kQuestButton}), 0);
    EXPECT_EQ(menu->GetLayer(), nullptr);
    EXPECT_TRUE(questdata::IsTopPane<CQuestPane>());
    ZRef<PQuestMenu> second = new PQuestMenu();
    ASSERT_TRUE(second->Create(1));
    // The menu itself stands on top now: the window is not, and a second
    // opening is refused by the window's own guard only when it is.
    EXPECT_FALSE(questdata::IsTopPane<CQuestPane>());
    second->Close();

    // With a running mission (and feature 35) the bar's click opens no
    // window; the menu opens on hover instead.
    std::vector<ZRef<CPane>> windows;
    // The windows are gathered first and closed afterwards, so that no Close can alter the child
    // list while it is being walked.
    for (auto const& c : main->Children())
        if (dynamic_cast<CQuestPane*>(c.get()))
            windows.push_back(c);
    for (ZRef<CPane> const& w : windows)
        w->Close();
    Run(3);
    // The mission stays at 3 while the feature goes from 0 to 1, which shows that the feature
    // alone changes the answer.
    host.features[kWeeklyLeaderFeature] = 0;
    EXPECT_FALSE(IsWeeklyLeaderBoardActive());
    host.features[kWeeklyLeaderFeature] = 1;
    EXPECT_TRUE(IsWeeklyLeaderBoardActive());
    auto windowsOpen = [&] {
        int n = 0;
        // Only windows that still have a layer are counted, since a closed pane has none even if
        // it is still listed as a child.
        for (auto const& c : main->Children())
            n += dynamic_cast<CQuestPane*>(c.get()) && c->GetLayer() ? 1 : 0;
        return n;
    };
    ASSERT_EQ(windowsOpen(), 0);
    // The same click is made twice: with mission 3 running it opens nothing, and with the mission
    // back at 0 it opens one window. The count of 0 checked beforehand rules out windows left from
    // the first half.
    CMainBar::GetInstance()->OnChildBtnClicked(CPaneID::Make({kBarQuests}), 0);
    EXPECT_EQ(windowsOpen(), 0);
    Run(0);
    CMainBar::GetInstance()->OnChildBtnClicked(CPaneID::Make({kBarQuests}), 0);
    EXPECT_EQ(windowsOpen(), 1);
}

} // namespace
