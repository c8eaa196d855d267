// Popup menus driven by window input inside a scripted modal loop: where
// they open, what a choice, Esc and a click outside return, and that
// disabled rows take neither hover nor clicks.
#include "client/ui/common/popupmenu.h"

#include "client/ui/common/modal_test_support.h"

#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

int g_now = 0;
int FakeNow()
{
    return g_now;
}

// A pane under the menus that counts the presses reaching it.
class Below : public CPane {
public:
    int OnLButtonDown(SInputEvent& e) override
    {
        ++presses;
        return CPane::OnLButtonDown(e);
    }
    int OnRButtonDown(SInputEvent& e) override
    {
        ++presses;
        return CPane::OnRButtonDown(e);
    }
    int presses = 0;
};

class Menus : public GraphSuite, public ScriptedModalLoop {
public:
    void SetUp() override
    {
        g_now = 1000;
        CTimerMan::SetClock(&FakeNow);
        region = std::make_unique<TextTestRegion>("korea");
        pm = CPaneMan::GetInstance();
        pm->SetClock([] { return static_cast<DWORD>(g_now); });
        pm->SetKeyStateQuery([](int) -> SHORT { return 0; });
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        below = new Below();
        ASSERT_TRUE(below->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
        anchor = new CPane();
        ASSERT_TRUE(anchor->Create(below.get(), {100, 200, 150, 220}, 0, -1, 0));
        InstallModalLoop();
    }
    void TearDown() override
    {
        SetModalLoop({});
        below = nullptr;
        anchor = nullptr;
        DeletePaneSingletons();
        CTimerMan::SetClock(nullptr);
        region.reset();
        SetMainBarDialogOpen(false);
    }
    // The open menu: the root's newest child.
    template <class T>
    T* Menu()
    {
        return dynamic_cast<T*>(pm->GetRoot()->Children().back().get());
    }
    void Mouse(UINT message, int x, int y)
    {
        pm->OnWindowMessage(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
        g_now += 400;
    }
    // Moves to and clicks row i of an open menu's list.
    template <class T>
    void ClickRow(int i)
    {
        Then([this, i] {
            CListCtrl* l = Menu<T>()->List();
            PANERECT r = l->GetRectOnRoot();
            int x = r.left + 5, y = r.top + 1 + i * l->Font(0)->MainFont()->Size() + i + 3;
            Mouse(WM_MOUSEMOVE, x, y);
            Mouse(WM_LBUTTONDOWN, x, y);
            Mouse(WM_LBUTTONUP, x, y);
        });
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    ZRef<Below> below;
    ZRef<CPane> anchor;
};

} // namespace

TEST(MenuLayout, KeepsMenusOnTheScreen)
{
    struct Case {
        char const* name;
        int x, y, width, titleWidth, widest;
        bool title;
        int items;
        PANERECT want;
    } cases[] = {
        {"as asked", 100, 100, 80, 0, 0, false, 3, {100, 100, 180, 100 + 3 * 13 + 2}},
        {"right edge", 1000, 100, 100, 0, 0, false, 1, {923, 100, 1023, 115}},
        {"just inside", 924, 100, 100, 0, 0, false, 1, {924, 100, 1024, 115}},
        {"bottom edge with title", 10, 700, 50, 0, 0, true, 10, {10, 767 - 146, 60, 767}},
        {"width from the items", 0, 0, 0, 30, 40, false, 1, {0, 0, 80, 15}},
        {"width from the title", 0, 0, 0, 100, 40, true, 1, {0, 0, 150, 29}},
    };
    for (Case const& c : cases) {
        PANERECT r = CPopupMenu::Layout(c.x, c.y, c.width, c.titleWidth, c.widest, c.title, c.items, 12);
        EXPECT_EQ(r, c.want) << c.name << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST_F(Menus, AChoiceEscAndAClickOutsideEndTheMenu)
{
    struct Case {
        char const* name;
        std::function<void(Menus*)> act;
        int want;
        int pressesBelow;
    } cases[] = {
        {"a row", [](Menus* t) { t->ClickRow<CPopupMenu>(2); }, 2, 0},
        {"esc", [](Menus* t) { t->Then([t] { t->pm->OnWindowMessage(WM_KEYDOWN, VK_ESCAPE, 0); }); }, -1, 0},
        {"left click outside",
         [](Menus* t) { t->Then([t] { t->Mouse(WM_LBUTTONDOWN, 600, 600); }); }, -1, 0},
        {"right click outside",
         [](Menus* t) { t->Then([t] { t->Mouse(WM_RBUTTONDOWN, 600, 600); }); }, -1, 0},
    };
    for (Case const& c : cases) {
        below->presses = 0;
        c.act(this);
        int r = CPopupMenu::Popup(anchor.get(), 0, 20, 0, u"", {u"first", u"second", u"third"}, -1);
        EXPECT_EQ(r, c.want) << c.name;
        EXPECT_EQ(below->presses, c.pressesBelow) << c.name << ": the press reaches nothing below";
        EXPECT_EQ(dynamic_cast<CPopupMenu*>(pm->GetRoot()->Children().back().get()), nullptr)
            << c.name << ": the menu is gone";
        script.clear();
    }
    // After the menu the pane below takes presses again.
    Mouse(WM_LBUTTONDOWN, 600, 600);
    EXPECT_EQ(below->presses, 1);
}

TEST_F(Menus, OpensBelowTheAnchorWithoutATitleStripAndPreselects)
{
    Then([this] {
        auto* m = Menu<CPopupMenu>();
        ASSERT_NE(m, nullptr);
        PANERECT r = m->GetRectOnRoot();
        EXPECT_EQ(r.left, 100 + 5);
        EXPECT_EQ(r.top, 200 + 20);
        EXPECT_EQ(m->List()->GetRect().top, 0) << "no title: the list starts at 0";
        EXPECT_EQ(m->List()->GetCurSel(), 1);
        EXPECT_EQ(r.right - r.left, 2 * MenuTextWidth(u"longest item"));
        pm->OnWindowMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    });
    EXPECT_EQ(CPopupMenu::Popup(anchor.get(), 5, 20, 0, u"", {u"a", u"longest item"}, 1), -1);
    Then([this] {
        auto* m = Menu<CPopupMenu>();
        EXPECT_EQ(m->List()->GetRect().top, MenuLineHeight() + 2) << "a title strip above the list";
        pm->OnWindowMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    });
    EXPECT_EQ(CPopupMenu::Popup(anchor.get(), 0, 0, 90, u"Title", {u"a"}, -1), -1);
}

TEST_F(Menus, FixedSizeMenuOpensUpwardsAndSkipsDisabledRows)
{
    Then([this] {
        auto* m = Menu<CFixedSizePopupMenu>();
        ASSERT_NE(m, nullptr);
        PANERECT r = m->GetRectOnRoot();
        EXPECT_EQ(r.bottom, 200) << "the bottom edge is at the anchor";
        EXPECT_EQ(r.top, 200 - 3 * (MenuLineHeight() + 1) - 2);
        EXPECT_EQ(r.right - r.left, 70);
    });
    // Row 1 is disabled: no hover, no choice; row 2 ends the menu.
    ClickRow<CFixedSizePopupMenu>(1);
    Then([this] {
        auto* m = Menu<CFixedSizePopupMenu>();
        ASSERT_NE(m, nullptr) << "a click on a disabled row chooses nothing";
        EXPECT_EQ(m->List()->GetHover(), -1);
        EXPECT_EQ(m->List()->GetCurSel(), -1);
    });
    ClickRow<CFixedSizePopupMenu>(2);
    EXPECT_EQ(CFixedSizePopupMenu::Popup(anchor.get(), 70, {u"a", u"b", u"c"}, {0, 1, 0}), 2);
}

TEST_F(Menus, ASuicidePaneKeepsClicksOnItsLeftAndTopEdgesOnly)
{
    // The pane covers 300 <= x < 400, 300 <= y < 350 of the root.
    struct Case {
        char const* name;
        UINT button;
        int x, y;
        bool ends;
    } cases[] = {
        {"left and top edge", WM_LBUTTONDOWN, 300, 300, false},
        {"last pixel inside", WM_RBUTTONDOWN, 399, 349, false},
        {"right edge", WM_LBUTTONDOWN, 400, 320, true},
        {"bottom edge", WM_RBUTTONDOWN, 350, 350, true},
        {"above", WM_LBUTTONDOWN, 350, 299, true},
    };
    for (Case const& c : cases) {
        ZRef<CSuicidePane> p = new CSuicidePane(u"", 6);
        ASSERT_TRUE(p->CPane::Create(pm->GetRoot(), {300, 300, 400, 350}, 6, -1, 0));
        Then([this, c] { Mouse(c.button, c.x, c.y); });
        if (!c.ends)
            Then([this, c] {
                EXPECT_FALSE(ended) << c.name;
                pm->OnWindowMessage(WM_KEYDOWN, VK_ESCAPE, 0);
            });
        EXPECT_EQ(p->DoModal(), -1) << c.name;
    }
}

TEST_F(Menus, RolloutPaneEndsWhenTheMouseLeavesItAndItsOpener)
{
    ZRef<CRolloutSuicidePane> p = new CRolloutSuicidePane(u"", 6);
    ASSERT_TRUE(p->CPane::Create(pm->GetRoot(), {300, 300, 400, 350}, 6, -1, 0));
    p->m_openerArea = {250, 300, 300, 320};
    struct Step {
        char const* name;
        int x, y;
        bool ends;
    } steps[] = {
        {"inside", 350, 320, false},
        {"over the opener", 260, 310, false},
        {"elsewhere", 600, 600, true},
    };
    for (Step const& s : steps) {
        Then([this, s] { Mouse(WM_MOUSEMOVE, s.x, s.y); });
        if (!s.ends)
            Then([this, s] {
                EXPECT_FALSE(ended) << s.name;
                Mouse(WM_MOUSEMOVE, 350, 320);
            });
    }
    EXPECT_EQ(p->DoModal(), -1);
}
