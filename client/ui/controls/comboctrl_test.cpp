// Drop lists and the combo box: where a list opens, picking items and child
// rows, the notifications and closing.
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/controls/sbctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

namespace {

// Parent pane of the combos under test. It keeps the packed parameters of the selection
// notifications in arrival order, so a test can check both what was sent and that nothing was
// sent. A parameter holds the old index's low byte above the new one's: a first pick of item 2
// arrives as 0xFF02, since the old index is -1.
class Owner : public CPane {
public:
    int OnChildSelChanged(CPaneID*, std::intptr_t p) override
    {
        sel.push_back(static_cast<int>(p));
        return 0;
    }
    std::vector<int> sel;
};

class DropTest : public GraphSuite {
protected:
    // The region is set up before the first pane and released in TearDown after the pane
    // singletons are deleted, so the controls spend their whole life inside it.
    void SetUp() override
    {
        region = std::make_unique<TextTestRegion>("korea");
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        owner = new Owner();
        // The owner covers 1024 x 768 from the origin, which lets the tests use a combo's layout
        // position directly as mouse coordinates.
        ASSERT_TRUE(owner->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
        SetCtrlEffectPlayer([this](int n) { sounds.push_back(n); });
    }
    void TearDown() override
    {
        // The sound player's lambda holds a pointer to this fixture, so it is taken out first. The
        // owner reference goes next, so that it does not outlive the pane manager.
        SetCtrlEffectPlayer(nullptr);
        owner = nullptr;
        DeletePaneSingletons();
        region.reset();
    }
    // A pane of the given height at y on the root.
    CPane* Pane(int y, int height)
    {
        CPane* p = new CPane();
        EXPECT_TRUE(p->Create(owner.get(), {100, y, 200, y + height}, 0, -1, 0));
        return p;
    }
    // Builds the combo through LoadFromXml rather than Create, so the layout defaults apply. It
    // covers x 100 to 220 and y to y + 20.
    CComboCtrl* Combo(int y)
    {
        CComboCtrl* c = new CComboCtrl();
        CMarkup m(u"<cmb x='100' y='" + DecimalText(y) + u"' width='120' height='20' visible='1'/>");
        EXPECT_TRUE(m.FindElem());
        EXPECT_EQ(c->LoadFromXml(m, owner.get()), 1);
        return c;
    }
    // Sends the press and the release through the pane manager, so finding the control under the
    // pointer is part of what is tested.
    void Click(int x, int y)
    {
        pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    static std::vector<DropRow> Rows(int n)
    {
        std::vector<DropRow> rows;
        for (int i = 0; i < n; ++i)
            rows.push_back({u"row " + DecimalText(i), i, 0, 0, {}});
        return rows;
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    ZRef<Owner> owner;
    std::vector<int> sounds;
};

// Worked out for the cases on either side of the limit: an owner at 601 ends at 601 - 384 + 20 =
// 237, and 237 + 67 is exactly 304, so the list drops to y 20, just below the owner. At 602 the
// sum is 305, and the list goes to -67, its own height above the owner.
TEST_F(DropTest, AListOpensAboveItsOwnerWhenItWouldPassY304)
{
    SDropListFont font;  // rows 12 high: a pitch of 13
    struct Case {
        char const* name;
        int ownerY;
        int rows, maxHeight;
        bool mayDropDown;
        int listY, listHeight;
    } cases[] = {
        // 5 rows: 5 x 13 + 2 = 67; the owner's bottom (y - 384 + 20) + 67
        // may reach 304.
        {"well above", 100, 5, 300, true, 20, 67},
        {"exactly at 304", 601, 5, 300, true, 20, 67},
        {"one past", 602, 5, 300, true, -67, 67},
        {"not allowed to drop", 100, 5, 300, false, -67, 67},
        // 30 rows cut to whole rows inside 100: 7 x 13 + 2.
        {"cut to whole rows", 100, 30, 100, true, 20, 93},
    };
    for (Case const& c : cases) {
        CPane* p = Pane(c.ownerY, 20);
        CListCtrl* list = CreateMainList(p, 20, c.maxHeight, -1, Rows(c.rows), font, c.mayDropDown, false);
        ASSERT_NE(list, nullptr) << c.name;
        PANERECT r = list->GetRect();
        EXPECT_EQ(r.top, c.listY) << c.name;
        EXPECT_EQ(r.bottom - r.top, c.listHeight) << c.name;
        EXPECT_EQ(r.right - r.left, 100) << c.name;
        // The item count stays at the full number of rows even where the height was cut: 30 rows
        // with 7 in view.
        EXPECT_EQ(list->ItemCount(), c.rows) << c.name;
        EXPECT_EQ(FindMainList(p, true), list) << c.name;
        // A second list replaces the first; closing finds none.
        CListCtrl* again = CreateMainList(p, 20, c.maxHeight, 2, Rows(c.rows), font, c.mayDropDown, false);
        EXPECT_EQ(again->GetCurSel(), 2) << c.name;
        int lists = 0;
        // Counts lists over the pane's whole subtree, because FindMainList returns a single list
        // and would not reveal a second one.
        p->WalkDepthFirst(false, [&](CPane* q) { lists += dynamic_cast<CMainList*>(q) != nullptr; return false; });
        EXPECT_EQ(lists, 1) << c.name;
        CloseDropLists(p);
        EXPECT_EQ(FindMainList(p, false), nullptr) << c.name;
        p->Close();
    }
}

TEST_F(DropTest, ComboNearTheBottomOpensAbove)
{
    // This combo ends at 700 - 384 + 20 = 336, past 304 before the list's height is even added.
    CComboCtrl* low = Combo(700);
    low->AddItem(u"a", 0, 0, 0, {});
    low->ToggleDropList();
    ASSERT_NE(FindMainList(low, true), nullptr);
    EXPECT_LT(FindMainList(low, true)->GetRect().top, 0);
    CComboCtrl* high = Combo(100);
    high->AddItem(u"a", 0, 0, 0, {});
    high->ToggleDropList();
    ASSERT_NE(FindMainList(high, true), nullptr);
    EXPECT_EQ(FindMainList(high, true)->GetRect().top, 20);
    // Without the open-downward flag the list opens above wherever it fits.
    CComboCtrl* upwards = Combo(100);
    // Same position as the combo before it, which opened downwards, so the flag alone accounts for
    // the different result.
    upwards->m_openDownward = false;
    upwards->AddItem(u"a", 0, 0, 0, {});
    upwards->ToggleDropList();
    ASSERT_NE(FindMainList(upwards, true), nullptr);
    EXPECT_LT(FindMainList(upwards, true)->GetRect().top, 0);
}

TEST_F(DropTest, ClickingAnOpenComboClosesItWithoutSelecting)
{
    CComboCtrl* c = Combo(100);
    for (int i = 0; i < 3; ++i)
        c->AddItem(u"item " + DecimalText(i), i, 0, 0, {});
    Click(150, 110);
    ASSERT_NE(FindMainList(c, true), nullptr);
    // While the list is open the control's rectangle reaches down over it: the button's bottom at
    // 120 plus the list's height.
    EXPECT_EQ(c->GetRect().bottom, 120 + FindMainList(c, true)->GetRect().bottom - FindMainList(c, true)->GetRect().top);
    Click(150, 110);
    EXPECT_EQ(FindMainList(c, true), nullptr);
    EXPECT_EQ(c->GetCurSel(), -1);
    EXPECT_TRUE(owner->sel.empty());
    // The list sound on opening and closing, then the button's click.
    EXPECT_EQ(sounds, (std::vector<int> {5, 3, 5, 3}));
    // A pick in the list selects and closes.
    Click(150, 110);
    // The list is looked up again because the previous one was closed by the second click.
    CMainList* list = FindMainList(c, true);
    ASSERT_NE(list, nullptr);
    PANERECT row = list->GetItemRect(1);
    PANERECT lr = list->GetRect();
    // The row's rectangle is relative to the list and the list's to the combo at (100, 100), so
    // the three are added to get mouse coordinates; 5 and 3 move the point inside the row.
    Click(100 + lr.left + row.left + 5, 100 + lr.top + row.top + 3);
    EXPECT_EQ(c->GetCurSel(), 1);
    EXPECT_EQ(c->GetText(), u"item 1");
    EXPECT_EQ(FindMainList(c, true), nullptr);
    EXPECT_EQ(owner->sel, (std::vector<int> {(0xFF << 8) | 1}));
    // A release outside closes an open list.
    Click(150, 110);
    ASSERT_NE(FindMainList(c, true), nullptr);
    SInputEvent up;
    up.type = IE_LBUTTONUP;
    up.x = 500;
    up.y = 500;
    c->OnLButtonUp(up);
    EXPECT_EQ(FindMainList(c, true), nullptr);
}

TEST_F(DropTest, SelectionNotifiesOnlyOnChangeWithTheLowBytes)
{
    CComboCtrl* c = Combo(100);
    // 300 items give indexes that do not fit in a byte, and data starting at 1000 keeps a lookup
    // by data from being confused with one by index.
    for (int i = 0; i < 300; ++i)
        c->AddItem(u"item " + DecimalText(i), 1000 + i, 0, 0, {});
    struct Step {
        char const* name;
        int index, notify;
        std::u16string shown;
        std::vector<int> sent;
    } steps[] = {
        {"first pick", 2, 1, u"item 2", {(0xFF << 8) | 2}},
        {"same item again sends nothing", 2, 1, u"item 2", {}},
        {"quiet pick", 3, 0, u"item 3", {}},
        {"index past a byte", 299, 1, u"item 299", {(3 << 8) | (299 & 0xFF)}},
        {"back below", 258, 1, u"item 258", {((299 & 0xFF) << 8) | (258 & 0xFF)}},
        {"-1 empties without a word", -1, 1, u"", {}},
        {"past the end empties too", 300, 1, u"", {}},
    };
    // The steps build on each other, as the old byte comes from the step before. 299 & 0xFF is 43,
    // so moving from 3 to 299 sends 3 x 256 + 43 = 811; that old byte 3 also shows that the quiet
    // pick took effect.
    for (Step const& s : steps) {
        owner->sel.clear();
        c->SetCurSel(s.index, s.notify);
        EXPECT_EQ(c->GetText(), s.shown) << s.name;
        EXPECT_EQ(owner->sel, s.sent) << s.name;
    }
    c->SelectByData(1005, 0);
    EXPECT_EQ(c->GetCurSel(), 5);
    c->SelectByText(u"item 7", 0);
    EXPECT_EQ(c->GetCurSel(), 7);
    // A text that matches no item leaves the selection as it was, unlike an index out of range,
    // which empties it.
    c->SelectByText(u"none", 0);
    EXPECT_EQ(c->GetCurSel(), 7);
}

TEST_F(DropTest, ItemOneWithAChildPickShowsBothTexts)
{
    CComboCtrl* c = Combo(100);
    c->AddItem(u"Any", 0, 0, 0, {});
    c->AddItem(u"League", 1, 1, 0, {});
    // Child rows have an index of their own starting at 0, and no parent is passed because they
    // belong to item 1.
    EXPECT_EQ(c->AddChildItem(u"First", 10), 0);
    EXPECT_EQ(c->AddChildItem(u"Second", 20), 1);
    c->ToggleDropList();
    CMainList* main = FindMainList(c, true);
    ASSERT_NE(main, nullptr);
    // Hovering item 1 opens its child rows beside it.
    main->SetHover(1, 1);
    CChildList* child = FindChildList(c, true);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->ItemCount(), 2);
    // The child list overlaps the right edge of the main row by 4 pixels.
    EXPECT_EQ(child->GetRect().left, main->GetItemRect(1).right - 4);
    // Picking item 1 in the main list keeps the lists open.
    main->SetCurSel(1, 1);
    EXPECT_NE(FindMainList(c, true), nullptr);
    // The child pick selects item 1 with it.
    owner->sel.clear();
    child->SetCurSel(0, 1);
    EXPECT_EQ(c->GetChildSel(), 0);
    EXPECT_EQ(c->GetCurSel(), 1);
    EXPECT_EQ(c->GetText(), u"League - First");
    EXPECT_EQ(FindChildList(c, true), nullptr);
    // The old byte is still 0xFF: picking item 1 in the main list had not changed the selection,
    // and the child pick sets both levels with one notification.
    EXPECT_EQ(owner->sel, (std::vector<int> {(0xFF << 8) | 1}));
    // Hovering an item without children closes the child list.
    main->SetHover(1, 1);
    ASSERT_NE(FindChildList(c, true), nullptr);
    main->SetHover(0, 1);
    EXPECT_EQ(FindChildList(c, true), nullptr);
}

TEST_F(DropTest, ComboLayoutsReadTheRolldownHeight)
{
    CComboCtrl* c = Combo(100);
    EXPECT_EQ(c->RolldownHeight(), 160);
    CMarkup m(u"<cmb x='0' y='0' width='50' height='20' visible='1' rolldown_height='40'/>");
    ASSERT_TRUE(m.FindElem());
    // Going through the factory also checks that the cmb tag yields a combo.
    ZRef<CCtrl> made = CCtrlFactory::GetInstance()->Create(m);
    auto* combo = dynamic_cast<CComboCtrl*>(made.get());
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->LoadFromXml(m, owner.get()), 1);
    EXPECT_EQ(combo->RolldownHeight(), 40);
    for (int i = 0; i < 20; ++i)
        combo->AddItem(u"x", i, 0, 0, {});
    combo->ToggleDropList();
    ASSERT_NE(FindMainList(combo, true), nullptr);
    PANERECT r = FindMainList(combo, true)->GetRect();
    // An upper bound rather than an exact height, because the list is cut to whole rows within the
    // 40 allowed. 20 rows do not fit, which gives the list the scroll bar used below.
    EXPECT_LE(r.bottom - r.top, 40);
    // The wheel steps the list's scroll bar, down for a negative delta.
    CListCtrl* list = FindMainList(combo, true);
    ASSERT_NE(list->ScrollBar(), nullptr);
    struct Step {
        // The last step turns the wheel up at position 0 and must stay there.
        int notches, top;
    } steps[] = {{-1, 1}, {-1, 2}, {1, 1}, {1, 0}, {1, 0}};
    for (Step const& s : steps) {
        SInputEvent e;
        e.type = IE_MOUSEWHEEL;
        e.wheelNotches = s.notches;
        combo->OnMouseWheel(e);
        EXPECT_EQ(list->ScrollBar()->GetPosition(), s.top) << s.notches;
    }
}

} // namespace
