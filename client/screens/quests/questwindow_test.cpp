// The quest window on the sample layouts: the top-pane guard, the tab
// table, message 135 refreshing without being consumed, the centring on
// child 0; the daily page's rows, reward lines, gauges and difficulty.
#include "client/screens/quests/questwindow.h"

#include "client/screens/quests/dailyquests.h"
#include "client/screens/quests/quest_test_support.h"
#include "client/screens/quests/questhistory.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/testing/tempname.h"

#include <cstdlib>
#include <fstream>

namespace {

// Builds a small quest store, opens the real quest window on it and checks what its panes show.
// The fixture fills the store with one daily set and four extension quests that differ in a single
// property apiece; a test then adds its own progress, opens the window and reads rows, texts and
// pictures back through the pane tree. Progress has to be stored before the window opens, except
// where a message is sent to refresh it. The later tests also call the state, gauge, picture and
// reward-line functions directly with boundary values.
class questwindow_Window : public QuestSuite {
protected:
    void SetUp() override
    {
        QuestSuite::SetUp();
        const std::int32_t ids[] = {11004, 11001, 11009, 11005};
        for (std::int32_t id : ids) {
            QUEST_INFO& q = Define(id, 3, u"오늘의 퀘스트");
            q.valueA = 2;
            for (int t = 0; t < 5; ++t)
                q.valuesG[t] = 10 * (t + 1);
        }
        // Replaces the 40 that the loop above wrote at index 3; the gauge test expects "3/10" for
        // this quest.
        store->m_quests.GetOrAdd(11004).valuesG[3] = 10;
        store->m_quests.GetOrAdd(11004).valueB = 1000;
        store->m_quests.GetOrAdd(11004).valueC = 500;
        store->m_quests.GetOrAdd(11005).valueB = 20000;
        // The order here is the row order of the daily page: 11004 is row 0, 11001 row 1, 11009
        // row 2 and 11005 row 3, the last one.
        DailySet(7, {11004, 11001, 11009, 11005});
        Define(45010, 2, u"등록한 확장");
        Define(45011, 2, u"끝난 확장");
        // 45010 is the one quest that belongs among the favourites. The other three miss by one
        // property: 45011 by the second SetQuest argument (finished), 45012 by valueH, 45013 by
        // the third argument (not registered).
        Define(45012, 2, u"숨은 확장").valueH = 1;
        Define(45013, 2, u"등록 안 한 확장");
        SetQuest(45010, 0, 1);
        SetQuest(45011, 1, 1);
        SetQuest(45012, 0, 1);
        SetQuest(45013, 0, 0);
    }
    // The check does not stop the test, so a failed opening still returns null to the caller.
    CQuestPane* Open()
    {
        CQuestPane* w = OpenQuestWindow();
        EXPECT_NE(w, nullptr);
        return w;
    }
    static CDailyQuestListItemPane* Row(CQuestPane* w, int r)
    {
        CPane* list = w->GetChildByIndex(CQuestPane::kDailyPage)->GetChildByIndex(CDailyQuestPane::kList);
        return dynamic_cast<CDailyQuestListItemPane*>(list->GetChildByIndex(r));
    }
    // "(none)" keeps a child that is absent or no text control apart from one whose text is empty.
    static std::u16string TextOf(CPane* p, int child)
    {
        auto* t = p->GetChild<CTxtCtrl>(child);
        return t ? t->GetText() : u"(none)";
    }
    static bool Shown(CPane* p, int child) { return p->GetChildByIndex(child)->IsVisible(); }
    // Joins the row texts with a semicolon after every entry, so one quest gives "name;" and an
    // empty list gives an empty string, distinct from the "(no quest list)" marker.
    static std::u16string Names(CPane* page)
    {
        std::u16string out;
        auto* detail = page->GetChild<PUserinfoQuestDetail>(CFavoriteQuestPane::kList);
        if (!detail || !detail->List())
            return u"(no quest list)";
        for (ZRef<QuestItem> const& item : detail->List()->Items())
            out += item->text + u";";
        return out;
    }
};

TEST_F(questwindow_Window, ASecondOpeningWhileTheWindowIsOnTopOpensNothing)
{
    ASSERT_NE(Open(), nullptr);
    // The null result alone would not prove that no pane was added, so the main pane's direct
    // children are counted as well.
    EXPECT_EQ(OpenQuestWindow(), nullptr);
    int windows = 0;
    for (auto const& c : main->Children())
        windows += dynamic_cast<CQuestPane*>(c.get()) ? 1 : 0;
    EXPECT_EQ(windows, 1);
}

TEST_F(questwindow_Window, EachTabShowsItsPageAloneAndOthersChangeNothing)
{
    CQuestPane* w = Open();
    struct Case {
        int tab, page;
    } const cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 0}, {255, 0}};
    // Tabs 0 to 2 lead to the page one higher; 3, 4 and 255 fall back to page 0. The table ends on
    // page 0, which the check after the loop relies on.
    for (Case const& c : cases) {
        ZRef<CPaneID> id = CPaneID::Make({CQuestPane::kTabs});
        EXPECT_EQ(w->OnChildSelChanged(id.get(), c.tab), 1);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(w->GetChildByIndex(p)->IsVisible(), p == c.page) << "tab " << c.tab << " page " << p;
    }
    // Value 1 from the tab list would bring up page 2. The same value under another pane's id has
    // to leave page 0 showing.
    ZRef<CPaneID> other = CPaneID::Make({CQuestPane::kAllPage});
    w->OnChildSelChanged(other.get(), 1);
    EXPECT_TRUE(w->GetChildByIndex(0)->IsVisible()) << "another sender changes no page";
}

TEST_F(questwindow_Window, ATabsButtonSelectsItsPageThroughTheTabList)
{
    CQuestPane* w = Open();
    CPane* tabs = w->GetChildByIndex(CQuestPane::kTabs);
    for (int t = 0; t < 4; ++t)
        EXPECT_TRUE(tabs->GetChildByIndex(t)->IsVisible()) << t;
    // Checks the button itself instead of calling OnChildSelChanged, so the notice has to travel
    // from the button through the tab list to the window.
    auto* favourites = tabs->GetChildByIndex(1)->GetChild<CRawBtnCtrl>(0);
    favourites->SetCheck(1, 1);
    EXPECT_TRUE(w->GetChildByIndex(CQuestPane::kFavoritePage)->IsVisible());
    EXPECT_FALSE(w->GetChildByIndex(CQuestPane::kDailyPage)->IsVisible());
    EXPECT_FALSE(tabs->GetChildByIndex(0)->GetChild<CRawBtnCtrl>(0)->GetCheck()) << "one tab at a time";
}

TEST_F(questwindow_Window, TheWindowCentresTheBoxUpToChildZero)
{
    CQuestPane* w = Open();
    // The halves are taken separately: a parent 800 wide and a child.right of 401 give 400 - 200 =
    // 200, where halving the difference would give 199. The child's right and bottom edges count,
    // not its width and height.
    const PANERECT parent = main->GetRect(), child = w->GetChildByIndex(0)->GetRect(), own = w->GetRect();
    EXPECT_EQ(own.left, (parent.right - parent.left) / 2 - child.right / 2);
    EXPECT_EQ(own.top, (parent.bottom - parent.top) / 2 - child.bottom / 2);
    // Makes sure the sample layout can tell the two rules apart; with equal sizes the checks above
    // would pass for either.
    EXPECT_NE(own.left, (parent.right - parent.left - (own.right - own.left)) / 2) << "not the window's own size";
}

TEST_F(questwindow_Window, FavouritesListRegisteredOpenExtensionQuestsAndRefreshOnMessage135)
{
    CQuestPane* w = Open();
    CPane* favourites = w->GetChildByIndex(CQuestPane::kFavoritePage);
    EXPECT_EQ(Names(favourites), u"등록한 확장;");
    // The favourites are the quest history's rows: title, favourite check
    // (ticked, registered) and the pager.
    auto* page = dynamic_cast<CFavoriteQuestPane*>(favourites);
    ASSERT_NE(page, nullptr);
    CPane* row = page->Detail()->List()->GetChildByIndex(0);
    EXPECT_EQ(TextOf(row, PUserinfoQuestDetailItem::kTitle), u"등록한 확장");
    auto* check = row->GetChild<CRawBtnCtrl>(PUserinfoQuestDetailItem::kFavourite);
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->GetCheck());
    EXPECT_EQ(TextOf(page->Detail()->GetChildByIndex(PUserinfoQuestDetail::kPager), 2), u" 1 / 1");
    EXPECT_NE(page->User().quests.Lookup(45010), nullptr) << "the page keeps its copy of the record";
    // The record changes before the message goes out. The message carries just the quest id, so
    // the new row can only come from the record.
    SetQuest(45013, 0, 1);
    CSendPacket update(kQuestUpdateMessage);
    update.WriteU32(45013);
    CInPacket in = Incoming(update);
    // The position is compared before and after because a pane that read the id would leave the
    // next reader of the same packet at the wrong place.
    const std::uint32_t before = in.GetReadPos();
    EXPECT_EQ(w->OnPacket(kQuestUpdateMessage, in), 0) << "other panes see 135 too";
    EXPECT_EQ(in.GetReadPos(), before);
    // Searches for the names instead of comparing the whole string, so the order of the two rows
    // is left open.
    const std::u16string names = Names(favourites);
    EXPECT_NE(names.find(u"등록 안 한 확장;"), std::u16string::npos) << "refreshed from the own record";
    EXPECT_EQ(names.find(u"숨은 확장"), std::u16string::npos);
    auto* all = w->GetChild<PUserinfoQuestFrame>(CQuestPane::kAllPage);
    // The one completed quest is 45011.
    EXPECT_EQ(all->CompletedCount(), 1);
}

TEST_F(questwindow_Window, ASetOfFourAtIndexTwo)
{
    // Set 7 at index 2: rows 0 and 1 lie before the index and are done, row 2 is current, row 3 is
    // still to come. Children 0, 1 and 2 of a row mark these three states, and child 3 is the link
    // to the next row.
    SetFreeData(10001, 11009, 7, 2);
    SetQuest(11009, 0, 0, 3);
    CQuestPane* w = Open();
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(TextOf(Row(w, r), CDailyQuestListItemPane::kLabel), u"완료") << r;
        EXPECT_TRUE(Shown(Row(w, r), 0)) << r;
        EXPECT_TRUE(Shown(Row(w, r), 3)) << r;
    }
    CDailyQuestListItemPane* current = Row(w, 2);
    EXPECT_TRUE(Shown(current, 1));
    EXPECT_EQ(TextOf(current, CDailyQuestListItemPane::kCurrentText), u"현재 진행중인 퀘스트");
    EXPECT_EQ(TextOf(current, CDailyQuestListItemPane::kLabel), u"일일");
    EXPECT_FALSE(Shown(current, CDailyQuestListItemPane::kGauge)) << "11009 has no target";
    CDailyQuestListItemPane* last = Row(w, 3);
    EXPECT_TRUE(Shown(last, 2));
    EXPECT_FALSE(Shown(last, 3)) << "no link after the last";
    EXPECT_FALSE(last->GetChildByIndex(CDailyQuestListItemPane::kName)->IsEnabled());
    EXPECT_FALSE(last->GetChildByIndex(CDailyQuestListItemPane::kGauge)->IsEnabled());
    EXPECT_TRUE(current->GetChildByIndex(CDailyQuestListItemPane::kName)->IsEnabled());
    QUEST_INFO const& q = *store->FindQuestInfo(11005);
    // 11005 was given no valueC, so its line has no GP part, while 11004 with 1000 and 500 shows
    // both amounts.
    EXPECT_EQ(DailyRewardLine(q, true), u"<font color='red'>20,000 LP</font>") << "only the last is red";
    EXPECT_EQ(DailyRewardLine(*store->FindQuestInfo(11004), false), u"1,000 LP +500 GP");
}

TEST_F(questwindow_Window, TheDayStateOutsideTheSet)
{
    CDailyQuestSet const* seven = store->FindDailyQuestSet(7);
    // Starts as true, so the false expected after the second call proves that the function writes
    // it.
    bool last = true;
    EXPECT_EQ(DailyQuestState(seven, 4, 11005, &last), EDailyState::Done) << "an index past the set: all done";
    EXPECT_TRUE(last);
    EXPECT_EQ(DailyQuestState(seven, 0, 11004, &last), EDailyState::Current);
    EXPECT_FALSE(last);
    EXPECT_EQ(DailyQuestState(seven, 0, 12345, &last), EDailyState::None);
    EXPECT_EQ(DailyQuestState(nullptr, 0, 11004, &last), EDailyState::None);
    // No FreeData 10001, then a set id naming no set: the list stays empty.
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            SetFreeData(10001, 11004, 99, 0);
        CQuestPane* w = Open();
        auto* list = w->GetChildByIndex(CQuestPane::kDailyPage)->GetChild<CDailyQuestListPane>(CDailyQuestPane::kList);
        EXPECT_EQ(list->ItemCount(), 0) << round;
        // The window has to go before the next round, because opening it again while it is on top
        // returns null.
        w->Close();
    }
}

TEST_F(questwindow_Window, GaugesFillByTheirTargetAndAZeroTargetFillsNone)
{
    SetFreeData(10001, 11004, 7, 0);
    SetQuest(11004, 0, 0, 3);
    CQuestPane* w = Open();
    CPane* gauge = Row(w, 0)->GetChildByIndex(CDailyQuestListItemPane::kGauge);
    ASSERT_TRUE(gauge->IsVisible());
    // Counts the lit pictures: progress 3 of 10 lights 3 segments. Child 10, read below, is the
    // gauge's text.
    int on = 0;
    for (int i = 0; i < kGaugeSegments; ++i)
        on += gauge->GetChildByIndex(i)->GetLastImagePath() == kDailyGaugeOn ? 1 : 0;
    EXPECT_EQ(on, 3);
    EXPECT_EQ(TextOf(gauge, 10), u"3/10");
    EXPECT_TRUE(Shown(Row(w, 1), CDailyQuestListItemPane::kGauge)) << "11001: target 3";
    // The count is rounded down: 1 of 3 is 3.33 and lights 3 segments, 2 of 3 is 6.67 and lights
    // 6. A maximum of 0 gives 0 instead of a division by zero.
    struct Case {
        std::int32_t cur, max;
        int segments;
    } const cases[] = {{3, 10, 3}, {0, 10, 0}, {10, 10, 10}, {9, 10, 9}, {1, 3, 3}, {5, 0, 0}, {2, 3, 6}};
    for (Case const& c : cases)
        EXPECT_EQ(GaugeSegments(c.cur, c.max), c.segments) << c.cur << "/" << c.max;
    auto* g = dynamic_cast<PQuestGauge*>(gauge);
    // The text still shows the raw numbers with a zero maximum; only the segments stay dark.
    g->SetProgress(5, 0);
    EXPECT_EQ(TextOf(gauge, 10), u"5/0");
    EXPECT_EQ(gauge->GetChildByIndex(0)->GetLastImagePath(), kDailyGaugeOff);
    struct Target {
        std::int32_t id;
        int target;
    } const targets[] = {{11002, 2}, {11042, 2}, {11001, 3}, {11052, 3}, {11004, 4}, {11039, 4},
                         {11005, 5}, {11046, 5}, {11009, 0}, {11000, 0}, {12002, 0}};
    for (Target const& t : targets)
        EXPECT_EQ(DailyQuestTarget(t.id), t.target) << t.id;
}

TEST_F(questwindow_Window, DifficultyOutsideOneToFiveShowsTheFirstPicture)
{
    struct Case {
        // Values out of range are not clamped to the nearer end: 6 gives picture 1, not picture 5.
        std::int32_t d;
        char16_t const* image;
    } const cases[] = {{0, u"quest\\quest_difficulty1.tga"}, {1, u"quest\\quest_difficulty1.tga"},
                       {5, u"quest\\quest_difficulty5.tga"}, {6, u"quest\\quest_difficulty1.tga"},
                       {-3, u"quest\\quest_difficulty1.tga"}};
    for (Case const& c : cases)
        EXPECT_EQ(DifficultyImage(c.d), c.image) << c.d;
}

// The thousands separators as Python's format writes them.
TEST_F(questwindow_Window, RewardLinesGroupThousandsAsPythonDoes)
{
    // The pairs lie around the places where a separator appears: 999 has none, 1000 has one and
    // 1234567 has two.
    const std::int32_t values[][2] = {{1000, 500}, {999, 1000}, {1234567, 25}, {100000, 2000000}};
    const std::filesystem::path out = UniqueTempPath("questcommas", ".txt");
    // The program stands in double quotes for the shell, so the Python code inside uses single
    // quotes only.
    std::string script = "python3 -c \"for lp,gp in [";
    for (auto const& v : values)
        script += "(" + std::to_string(v[0]) + "," + std::to_string(v[1]) + "),";
    script += "]: print(f'{lp:,} LP +{gp:,} GP')\" > " + out.string();
    // Needs python3 on the path; a nonzero exit stops the test before the output is read.
    ASSERT_EQ(std::system(script.c_str()), 0);
    std::ifstream f(out);
    QUEST_INFO q;
    for (auto const& v : values) {
        std::string line;
        ASSERT_TRUE(std::getline(f, line));
        q.valueB = v[0];
        q.valueC = v[1];
        // Widening byte by byte is enough because the line holds only ASCII characters.
        EXPECT_EQ(DailyRewardLine(q, false), std::u16string(line.begin(), line.end()));
    }
    std::filesystem::remove(out);
}

} // namespace
