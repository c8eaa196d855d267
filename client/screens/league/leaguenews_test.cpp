// The league news popup: which items it lists and on which page it opens,
// its dots, photos, body and shortcut, and the one-popup rule.
#include "client/screens/league/leaguenews.h"

#include "client/data/managers/newsboard.h"
#include "client/data/static/staticdata_test.h"
#include "client/screens/formation/formationpane.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// An item with texts of the test's own.
class CTestNews : public CLeagueNews {
public:
    // The getters ignore the highlight colour, so the tests can compare plain strings.
    CTestNews(EID id, std::u16string text, std::u16string third) : CLeagueNews(id), m_text(std::move(text)), m_third(std::move(third)) {}
    // The id in the title lets a test tell which item the row is showing.
    void GetTitle(ZXStringW& out, std::uint32_t) override { out = ZXStringW::Formatted(u"news %d", id); }
    void GetText(ZXStringW& out, std::uint32_t) override { out = ZXStringW(m_text.c_str()); }
    void GetThirdText(ZXStringW& out, std::uint32_t) override { out = ZXStringW(m_third.c_str()); }

private:
    std::u16string m_text, m_third;
};

class leaguenews_Popup : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        store = world.Make();
        store->m_leagueNews.SetSize(kLeagueNewsCount);
        for (int i = 0; i < kLeagueNewsCount; ++i) {
            store->m_leagueNews[i].id = i;
            // Gives the photo numbers 0 to 12 in turn, so both the padded and the unpadded file
            // names occur: item 7 has photo 7 and item 20 has photo 7 again.
            store->m_leagueNews[i].photo = static_cast<std::uint8_t>(i % 13);
        }
        // The board is a singleton that outlives each test, so what is left in it goes before the
        // fresh items are put in.
        Board().news.RemoveAll();
        Board().news.SetSize(kLeagueNewsCount);
        for (int i = 0; i < kLeagueNewsCount; ++i)
            Board().news[i] = new CTestNews(i, u"body", u"");
        InstallLeagueNewsPopup();
    }
    void TearDown() override
    {
        // The host is taken off first, so the board cannot open a popup while the rest is being
        // torn down. The board's items and flag are reset here because the next test sees the same
        // board.
        SetNewsPopupHost(nullptr);
        Board().news.RemoveAll();
        Board().returnedFromMatch = 0;
        store.reset();
        LobbySuite::TearDown();
    }
    static SLeagueNewsBoard& Board() { return *SLeagueNewsBoard::GetInstance(); }
    // Shows items (mark word 1 on the marked ones).
    static void Publish(std::initializer_list<int> ids, std::initializer_list<int> marked = {})
    {
        for (int id : ids)
            Board().news[id]->published = 1;
        // A mark alone does not list an item; its id has to be among the published ones too.
        for (int id : marked)
            Board().news[id]->age = 1;
    }
    std::vector<CLeagueNewsPopup*> Shown()
    {
        std::vector<CLeagueNewsPopup*> out;
        for (ZRef<CPane> const& child : pm->GetRoot()->Children())
            if (auto* p = dynamic_cast<CLeagueNewsPopup*>(child.get()); p && p->IsVisible())
                out.push_back(p);
        return out;
    }
    CLeagueNewsPopup* Open(int start)
    {
        // Goes through the board and its host, not straight to OpenLeagueNewsPopup, so the board's
        // own conditions are tested as well.
        Board().ShowNewsPopup(start);
        std::vector<CLeagueNewsPopup*> shown = Shown();
        // Null stands for no popup and also for more than one. A popup that was open before the
        // call is returned too, so tests close it before they open the next.
        return shown.size() == 1 ? shown[0] : nullptr;
    }
    static std::vector<int> Listed(CLeagueNewsPopup& p)
    {
        std::vector<int> ids;
        // Collects board indices in list order, which is also page order.
        for (ZRef<CNoticeIdx> const& r : p.List()->Items())
            ids.push_back(r->index);
        return ids;
    }
    static CLeagueNewsListItem* Row(CLeagueNewsPopup& p) { return p.List()->GetChild<CLeagueNewsListItem>(0); }
    static PPrevNextDot* Dots(CLeagueNewsPopup& p) { return p.GetChild<PPrevNextDot>(CLeagueNewsPopup::kDots); }
    static bool Visible(CPane* parent, int child)
    {
        CPane* c = parent ? parent->GetChildByIndex(child) : nullptr;
        // A missing child counts as not visible, so a false result does not prove that the child
        // exists.
        return c && c->IsVisible();
    }
    // A click as the pane manager routes it up from the button.
    static void Click(CPane&, CPane* button)
    {
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_NE(button, nullptr);
        CPaneMan::GetInstance()->RouteNotify(button->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
    }

    TestWorld world;
    std::unique_ptr<COBPermanentData> store;
};

TEST_F(leaguenews_Popup, StartValue70ListsOnlyTheMarkedItemsAndOneRecordHidesTheDots)
{
    // All three are published but only 8 is marked, so 3 and 20 have to be filtered out.
    Publish({3, 8, 20}, {8});
    // The start value 70 opens nothing unless this flag is set.
    Board().returnedFromMatch = 1;
    CLeagueNewsPopup* p = Open(kMarkedLeagueNews);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Listed(*p), std::vector<int> {8});
    EXPECT_EQ(p->List()->GetPage(), 0);
    EXPECT_FALSE(Dots(*p)->IsVisible()) << "one page has no dots";
    EXPECT_TRUE(Dots(*p)->Dots().empty());
    EXPECT_EQ(Row(*p)->GetChild<CTxtCtrl>(CLeagueNewsListItem::kTitle)->GetText(), u"news 8");
}

TEST_F(leaguenews_Popup, AStartItemOpensItsPageAndAnUnlistedOneThePageZero)
{
    Publish({2, 5, 9});
    CLeagueNewsPopup* p = Open(5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Listed(*p), (std::vector<int> {2, 5, 9}));
    EXPECT_EQ(p->List()->GetPage(), 1);
    EXPECT_EQ(Row(*p)->GetChild<CTxtCtrl>(CLeagueNewsListItem::kTitle)->GetText(), u"news 5");
    // Without this the one-popup rule would refuse the next request and Open would return the old
    // popup.
    p->Close();
    // Item 4 is not published, so no page matches and the popup starts on page 0 with item 2.
    p = Open(4);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->List()->GetPage(), 0);
    EXPECT_EQ(Row(*p)->GetChild<CTxtCtrl>(CLeagueNewsListItem::kTitle)->GetText(), u"news 2");
}

TEST_F(leaguenews_Popup, ThreeRecordsPlaceThreeDotsAndTheLastPageClosesThePopup)
{
    Publish({2, 5, 9});
    CLeagueNewsPopup* p = Open(2);
    ASSERT_NE(p, nullptr);
    PPrevNextDot* dots = Dots(*p);
    ASSERT_TRUE(dots->IsVisible());
    ASSERT_EQ(dots->Dots().size(), 3u);
    // The layout's pager is 54 px wide at x 203: 51 px wider, 25 px to the
    // left; the dots begin 4 px after the 25 px previous button, 3 px down.
    const PANERECT r = dots->GetRect();
    // The pager starts at 178 and is 105 px wide. Each dot takes 17 px, so three dots account for
    // the 51 px of extra width.
    EXPECT_EQ(r.left, 203 - 25);
    EXPECT_EQ(r.right - r.left, 54 + 51);
    for (int i = 0; i < 3; ++i) {
        const PANERECT d = dots->Dots()[static_cast<size_t>(i)]->GetRect();
        // The dots stand at 29, 46 and 63.
        EXPECT_EQ(d.left, 29 + 17 * i) << i;
        EXPECT_EQ(d.top, 3);
    }
    // Next and close share the place right after the dots, at 80, since only one of them is
    // visible at a time.
    EXPECT_EQ(dots->GetChildByIndex(1)->GetRect().left, 29 + 51);
    EXPECT_EQ(dots->GetChildByIndex(2)->GetRect().left, 29 + 51);
    // Child 1 of a dot is the part that is visible on the current page, so the result holds a
    // single 1 at that page's position.
    auto lit = [&] {
        std::vector<int> on;
        for (ZRef<CPane> const& d : dots->Dots())
            on.push_back(d->GetChildByIndex(1)->IsVisible() ? 1 : 0);
        return on;
    };
    EXPECT_EQ(lit(), (std::vector<int> {1, 0, 0}));
    EXPECT_FALSE(dots->GetChildByIndex(0)->IsEnabled());
    EXPECT_TRUE(Visible(dots, 1));
    EXPECT_FALSE(Visible(dots, 2));

    // Two clicks go from page 0 to page 2, the last of three.
    Click(*p, dots->GetChildByIndex(1));
    Click(*p, dots->GetChildByIndex(1));
    EXPECT_EQ(p->List()->GetPage(), 2);
    EXPECT_EQ(lit(), (std::vector<int> {0, 0, 1}));
    EXPECT_FALSE(Visible(dots, 1)) << "the last page hides next";
    EXPECT_TRUE(Visible(dots, 2)) << "and shows close in its place";

    Click(*p, dots->GetChildByIndex(0));
    EXPECT_EQ(p->List()->GetPage(), 1);
    EXPECT_TRUE(Visible(dots, 1)) << "paging back shows next again";
    EXPECT_FALSE(Visible(dots, 2));
    EXPECT_EQ(lit(), (std::vector<int> {0, 1, 0}));

    Click(*p, dots->GetChildByIndex(1));
    // Closing removes the popup from the root, so this reference keeps it alive while the click is
    // still being handled inside it.
    ZRef<CLeagueNewsPopup> keep(p);
    Click(*p, dots->GetChildByIndex(2));
    EXPECT_TRUE(Shown().empty()) << "close on the last page";
}

TEST_F(leaguenews_Popup, PhotosByTheTableRowAndTheBodyWithItsThirdText)
{
    EXPECT_EQ(LeagueNewsPhotoPath(7), u"career_lobby\\new\\photo\\07.tga");
    EXPECT_EQ(LeagueNewsPhotoPath(12), u"career_lobby\\new\\photo\\12.tga");
    EXPECT_EQ(LeagueNewsBody(u"a", u""), u"a");
    EXPECT_EQ(LeagueNewsBody(u"a", u"b"), u"<font height=14>a</font>\n\n\nb");

    Publish({7, 12});
    store->m_leagueNews[12].photo = 12;
    CLeagueNewsPopup* p = Open(7);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Row(*p)->GetChildByIndex(CLeagueNewsListItem::kPhoto)->GetLastImagePath(), u"career_lobby\\new\\photo\\07.tga");
    Click(*p, Dots(*p)->GetChildByIndex(1));
    EXPECT_EQ(Row(*p)->GetChildByIndex(CLeagueNewsListItem::kPhoto)->GetLastImagePath(), u"career_lobby\\new\\photo\\12.tga");
    p->Close();

    // Without the news table the photo stays as the layout has it.
    store->m_leagueNews.SetSize(5);
    p = Open(7);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Row(*p)->GetChildByIndex(CLeagueNewsListItem::kPhoto)->GetLastImagePath(), u"");
}

TEST_F(leaguenews_Popup, NineBodyLinesHideTheScrollControlsAndTenShowThem)
{
    // The items are replaced before Publish because the published flag is on the item itself;
    // publishing first would set it on the objects thrown away here.
    Board().news[3] = new CTestNews(3, u"1\n2\n3\n4\n5\n6\n7\n8\n9", u"");
    Board().news[4] = new CTestNews(4, u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10", u"");
    Publish({3, 4});
    CLeagueNewsPopup* p = Open(3);
    ASSERT_NE(p, nullptr);
    CLeagueNewsListItem* row = Row(*p);
    // Checks the line count itself first, so that a failure below points to the threshold and not
    // to how the text was split.
    ASSERT_EQ(row->GetContent()->Lines().size(), 9u);
    for (int c : {CLeagueNewsListItem::kUp, CLeagueNewsListItem::kDown, CLeagueNewsListItem::kThumb})
        EXPECT_FALSE(Visible(row, c)) << c;
    Click(*p, Dots(*p)->GetChildByIndex(1));
    // The row pointer taken on the first page is still used here, as paging refills the same row.
    ASSERT_EQ(row->GetContent()->Lines().size(), 10u);
    for (int c : {CLeagueNewsListItem::kUp, CLeagueNewsListItem::kDown, CLeagueNewsListItem::kThumb})
        EXPECT_TRUE(Visible(row, c)) << c;
}

TEST_F(leaguenews_Popup, TheAdviceItemsShortcutClosesThePopupAndOpensTheFormationScreen)
{
    Board().news[61]->advice = 1;
    Board().news[62]->advice = 1;
    // Item 0 has no advice and comes first, so the button has to go from hidden to shown on the
    // reused row.
    Publish({0, 61, 62});
    CLeagueNewsPopup* p = Open(0);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(Visible(Row(*p), CLeagueNewsListItem::kShortcut)) << "an item without advice";
    // Each pass clicks next once: page 1 is item 61 and page 2 is item 62.
    for (int id : {61, 62}) {
        Click(*p, Dots(*p)->GetChildByIndex(1));
        ASSERT_EQ(p->List()->Current().index, -1) << "no selection on a one-row page";
        ASSERT_TRUE(Visible(Row(*p), CLeagueNewsListItem::kShortcut)) << id;
        EXPECT_EQ(Row(*p)->GetChild<CBtnCtrl>(CLeagueNewsListItem::kShortcut)->GetText(), u"포메이션 변경 바로가기");
    }
    // Clicked while item 62 is on show, the last page of the loop above.
    Click(*p, Row(*p)->GetChildByIndex(CLeagueNewsListItem::kShortcut));
    EXPECT_TRUE(Shown().empty());
    CTeamFormationPane* first = nullptr;
    for (ZRef<CPane> const& c : pm->GetRoot()->Children())
        if (auto* f = dynamic_cast<CTeamFormationPane*>(c.get()))
            first = f;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsVisible());

    // The formation screen open, the shortcut reuses it.
    p = Open(61);
    ASSERT_NE(p, nullptr);
    Click(*p, Row(*p)->GetChildByIndex(CLeagueNewsListItem::kShortcut));
    int formations = 0;
    // Counts the formation panes, hidden ones included, so a second one cannot go unnoticed.
    for (ZRef<CPane> const& c : pm->GetRoot()->Children())
        formations += dynamic_cast<CTeamFormationPane*>(c.get()) != nullptr;
    EXPECT_EQ(formations, 1);
}

TEST_F(leaguenews_Popup, ASecondRequestOpensNothingAndNothingShownOpensNothing)
{
    EXPECT_EQ(Open(0), nullptr) << "no shown item";
    Publish({1, 2}, {2});
    // Item 2 is marked and published, yet the flag is still 0 at this point.
    EXPECT_EQ(Open(kMarkedLeagueNews), nullptr) << "70 waits for the pending flag";
    Board().returnedFromMatch = 1;
    ASSERT_NE(Open(kMarkedLeagueNews), nullptr);
    // Calls the board directly, since Open would return the popup that is already there and hide
    // the difference.
    Board().ShowNewsPopup(1);
    EXPECT_EQ(Shown().size(), 1u);
    // The start value shows that the first popup stayed and was not replaced by one for item 1.
    EXPECT_EQ(Shown()[0]->Start(), kMarkedLeagueNews);
    EXPECT_EQ(connection.sent.size(), 0u) << "the popup sends nothing";
}

} // namespace
