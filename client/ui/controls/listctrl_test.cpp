// The list control: selection and hover with their notifications, the
// plain list's scroll bar and cut texts, mouse leave by mode, and the
// custom-draw list's whole bar rows and paging.
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/controls/listctrl.h"
#include "client/ui/controls/sbctrl.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

namespace {

// Drives real lists inside a pane tree that is built anew for each test: a root, an owner pane and
// lists loaded from one-line elements. Owner is the lists' parent and keeps the values of the
// notifications that reach it, so a test empties a vector, acts on the list and reads what
// arrived. Hover changes come in through the menu command handler because the list sends them
// under that kind. The drawing tests read pixels from the lists' canvases instead.
class Owner : public CPane {
public:
    int OnChildSelChanged(CPaneID*, std::intptr_t p) override
    {
        sel.push_back(static_cast<int>(p));
        return 0;
    }
    int OnChildMenuCommand(CPaneID*, std::intptr_t p) override
    {
        hover.push_back(static_cast<int>(p));
        return 0;
    }
    std::vector<int> sel, hover;
};

class ListTest : public GraphSuite {
protected:
    void SetUp() override
    {
        // The images the lists and their scroll bars load. The 80 by 20 bars matter to the paging
        // test, since their height sets the row height of custom-draw lists.
        std::map<std::string, std::string> f;
        for (char const* sb : {"_bt_sb_up", "_bt_sb_up_rollover", "_bt_sb_down", "_bt_sb_down_rollover"})
            f[std::string("img/common/") + sb + ".tga"] = Image(12, 10, 0xff808080);
        f["img/common/_sb_vbg.tga"] = Image(12, 4, 0xff202020);
        f["img/common/_sb_vbar.tga"] = Image(12, 4, 0xffe0e0e0);
        f["img/l/roll.tga"] = Image(80, 20, 0xff00ff00);
        f["img/l/sel.tga"] = Image(80, 20, 0xffff0000);
        region = std::make_unique<TextTestRegion>("korea", f);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        owner = new Owner();
        ASSERT_TRUE(owner->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
    }
    void TearDown() override
    {
        // Goes back in the reverse order of SetUp: the owner reference, the pane singletons, then
        // the region that was there before them.
        owner = nullptr;
        DeletePaneSingletons();
        region.reset();
    }
    // Each item's data is its own index, which the paging test uses as an array position. The
    // checks are EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    CListCtrl* Make(std::u16string const& element, int items)
    {
        CListCtrl* l = new CListCtrl();
        CMarkup m(element);
        EXPECT_TRUE(m.FindElem());
        EXPECT_EQ(l->LoadFromXml(m, owner.get()), 1);
        for (int i = 0; i < items; ++i)
            l->AddItem(u"item " + DecimalText(i), i, 0, 0, {});
        return l;
    }
    // A plain list of 3 rows: 2 + 3 x (12 + 1) pixels high.
    CListCtrl* Plain(int items) { return Make(u"<l x='0' y='0' width='120' height='41' visible='1'/>", items); }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    ZRef<Owner> owner;
};

} // namespace

TEST_F(ListTest, SelectionIsClampedAndNotifiedWithLowBytes)
{
    struct Case {
        char const* name;
        int items;
        int from;
        int ask;
        int selected;
        // The expected value has the old index in the high byte: 3 to 0 is 0x0300, and -1 to -1 is
        // 0xFFFF. From 1 to 300 the low byte is 300 & 0xFF = 0x2C; that 0x012C also equals 300 is
        // chance.
        int param;
    } cases[] = {
        {"-1 on a non-empty list selects 0", 5, 3, -1, 0, 0x0300},
        {"past the end selects the last", 5, 0, 99, 4, 0x0004},
        {"an empty list stays -1", 0, -1, 2, -1, 0xFFFF},
        {"indexes keep their low byte", 302, 1, 300, 300, 0x012C},
    };
    for (Case const& c : cases) {
        CListCtrl* l = Plain(c.items);
        // A from of -1 means no earlier selection. It cannot be passed on, because SetCurSel would
        // turn it into item 0 on a list with items.
        if (c.from >= 0)
            l->SetCurSel(c.from, 0);
        owner->sel.clear();
        l->SetCurSel(c.ask, 1);
        EXPECT_EQ(l->GetCurSel(), c.selected) << c.name;
        // The empty list counts here too: a plain list notifies even when its selection did not
        // change. ASSERT keeps the next line from reading an empty vector.
        ASSERT_EQ(owner->sel.size(), 1u) << c.name;
        EXPECT_EQ(owner->sel[0], c.param) << c.name;
        l->Close();
    }
    CListCtrl* l = Plain(3);
    owner->hover.clear();
    l->SetHover(2, 1);
    // SetHover does not clamp, so 258 is accepted on 3 items. Its low byte is 2, the same as the
    // old index, hence 0x0202.
    l->SetHover(258, 1);
    EXPECT_EQ(owner->hover, (std::vector<int> {0xFF02, 0x0202}));
}

TEST_F(ListTest, ScrollBarComesWithTheFirstOverflowingItemAndFollowsTheSelection)
{
    CListCtrl* l = Plain(0);
    ASSERT_EQ(l->VisibleRows(), 3);
    for (int i = 0; i < 3; ++i)
        l->AddItem(u"row", i, 0, 0, {});
    EXPECT_EQ(l->ScrollBar(), nullptr) << "three items fit three rows";
    l->AddItem(u"row", 3, 0, 0, {});
    ASSERT_NE(l->ScrollBar(), nullptr);
    for (int i = 4; i < 10; ++i)
        l->AddItem(u"row", i, 0, 0, {});
    EXPECT_EQ(l->ScrollBar()->GetPosition(), 0);
    EXPECT_EQ(l->HitTest(5, 1), 0);
    l->SetCurSel(5, 0);
    EXPECT_EQ(l->ScrollBar()->GetPosition(), 5) << "a selection below the rows becomes the top row";
    EXPECT_EQ(l->HitTest(5, 1), 5);
    // Row 2 starts at 1 + 2 * 13 = 27, and with item 5 on top that is item 7.
    EXPECT_EQ(l->HitTest(5, 1 + 2 * 13), 7);
    l->SetCurSel(9, 0);
    // 10 items less 3 rows leaves 7 as the last position; items 7 to 9 are then in view, so
    // selecting 8 next must not move it.
    EXPECT_EQ(l->ScrollBar()->GetPosition(), 7) << "held to the last page";
    l->SetCurSel(8, 0);
    EXPECT_EQ(l->ScrollBar()->GetPosition(), 7) << "a visible selection does not scroll";
    PANERECT sb = l->ScrollBar()->GetRect();
    EXPECT_EQ(l->HitTest(sb.left + 1, 5), -1) << "the scroll bar's strip is no row";
}

TEST_F(ListTest, ATextTooWideForItsRowEndsInDots)
{
    // The same list drawn with a long text and with that text already cut
    // by hand: the pictures are equal exactly when the row was cut.
    std::u16string longText = u"abcdefghijklmnopqrstuvwxyz0123456789";
    // A height of 15 gives (15 - 2) / 13 = 1 row, so the single item brings no scroll bar and the
    // text has the full 80 pixels.
    CListCtrl* cut = Make(u"<l x='0' y='0' width='80' height='15' visible='1' align='l'/>", 0);
    cut->AddItem(longText, 0, 0, 0, {});
    CStyleFont* f = cut->Font(CListCtrl::kFontNormal);
    int dots = f->MainFont()->GetTextWidth(u"...");
    f->SetText(longText);
    int n = 0;
    // Repeats the fitting loop of DrawPlainRow; the two must change together, or the pictures
    // differ.
    while (n < static_cast<int>(longText.size()) && f->MeasureRange(0, n + 1) <= 80 - dots)
        ++n;
    ASSERT_LT(n, static_cast<int>(longText.size()));
    CListCtrl* byHand = Make(u"<l x='0' y='20' width='80' height='15' visible='1' align='l'/>", 0);
    byHand->AddItem(longText.substr(0, static_cast<size_t>(n)) + u"...", 0, 0, 0, {});
    COBGraphCanvas* a = cut->GetLayer()->GetCanvas();
    COBGraphCanvas* b = byHand->GetLayer()->GetCanvas();
    ASSERT_TRUE(a && b);
    // inked guards against two equal but blank pictures. It counts pixels inside the border that
    // differ from the one at (1, 1), which is taken as the row colour.
    int differing = 0, inked = 0;
    std::uint32_t row = CanvasPixel(a, 1, 1);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 80; ++x) {
            differing += CanvasPixel(a, x, y) != CanvasPixel(b, x, y);
            inked += y > 0 && y < 14 && x > 0 && x < 79 && CanvasPixel(a, x, y) != row;
        }
    EXPECT_GT(inked, 0) << "the row shows text";
    EXPECT_EQ(differing, 0);
}

TEST_F(ListTest, LeavingClearsSelectionOfPlainListsAndHoverOfCustomOnes)
{
    CListCtrl* plain = Plain(3);
    plain->SetCurSel(1, 0);
    plain->SetHover(2, 0);
    // The null id means the list itself was left. Loaded without custom_draw, it has no separate
    // hover mark, so the selection goes and the hover stays; the custom list below does the
    // opposite.
    plain->OnChildMouseLeave(nullptr, 0);
    EXPECT_EQ(plain->GetCurSel(), -1);
    EXPECT_EQ(plain->GetHover(), 2);
    CListCtrl* custom = Make(u"<l x='0' y='50' width='80' height='50' visible='1' custom_draw='1'"
                             u" bar_rollover='l\\roll.tga' bar_selected='l\\sel.tga'/>",
                             3);
    custom->SetCurSel(1, 0);
    custom->SetHover(2, 0);
    custom->OnChildMouseLeave(nullptr, 0);
    EXPECT_EQ(custom->GetCurSel(), 1);
    EXPECT_EQ(custom->GetHover(), -1);
}

TEST_F(ListTest, CustomDrawMakesWholeBarRowsAndPagesByThem)
{
    // 50 pixels hold two bars of 20: the partial third row is not made.
    CListCtrl* l = Make(u"<l x='0' y='0' width='80' height='50' visible='1' custom_draw='1'"
                        u" bar_rollover='l\\roll.tga' bar_selected='l\\sel.tga'/>",
                        5);
    ASSERT_EQ(l->RowLayerCount(), 2);
    EXPECT_EQ(l->HitTest(10, 45), -1);
    EXPECT_EQ(l->HitTest(10, 25), 1);
    // -1 means the callback never ran for that item. Items 0 and 1 are on the first page, so their
    // entries must change.
    int states[5] = {-1, -1, -1, -1, -1};  // one for each of the five items
    l->m_rowCallback = [&](COBGraphCanvas*, int state, CListCtrl::Item const& it) { states[it.data] = state; };
    l->SetCurSel(0, 0);
    l->SetHover(1, 0);
    EXPECT_EQ(states[0], 2);
    EXPECT_EQ(states[1], 1);
    // The last column of the 80-pixel bar, far from the text that starts at the left, so the bar's
    // own colour is read.
    EXPECT_EQ(CanvasPixel(l->RowLayer(0)->GetCanvas(), 79, 0), 0xffff0000u) << "the selected bar";
    EXPECT_EQ(CanvasPixel(l->RowLayer(1)->GetCanvas(), 79, 0), 0xff00ff00u) << "the rollover bar";
    // Paging by the owner's buttons, children 0 and 1 of the list.
    ZRef<CPaneID> next = new CPaneID(1);
    ZRef<CPaneID> prev = new CPaneID(0);
    struct Step {
        CPaneID* button;
        int top;
    } steps[] = {{prev.get(), 0}, {next.get(), 2}, {next.get(), 4}, {next.get(), 4}, {prev.get(), 2}};
    for (Step const& s : steps) {
        l->OnChildBtnClicked(s.button, 0);
        EXPECT_EQ(l->TopRow(), s.top);
    }
}
