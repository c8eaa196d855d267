// The ring popup list: its layout's rows and height, the menu's rectangle by
// alignment, the labels by command code, the row chosen, and the rewritten
// layout as expat's xmlwf reads it.
#include "client/ui/common/ringpopup.h"

#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/modal_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "platform/base/utf.h"
#include "platform/testing/child.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Checks the popup list at two levels. The layout tests pass markup and numbers straight to
// ReadRingLayout, RingPopupRect and WriteXmlElement, with xmlwf as an outside reader of the
// result. The menu tests build real menus under a root pane from the sample layouts and end them
// through a scripted modal loop, so the step given to Then has to be set before DoModal is called.
constexpr char16_t kLayout[] = u"<pane width=\"121\" height=\"20\"><inr x=\"0\" y=\"0\" width=\"121\" height=\"20\"/></pane>";

TEST(ringpopup_Layout, RowsMultiplyTheHeightAndBrokenLayoutsAreRefused)
{
    SRingLayout l;
    ASSERT_TRUE(ReadRingLayout(kLayout, 3, l));
    EXPECT_EQ(l.rowHeight, 20);
    EXPECT_EQ(l.width, 121);
    EXPECT_EQ(*l.document.Attribute(l.root, u"height"), u"60") << "three commands make a 60-pixel menu";
    // In turn: empty text, a root that is not closed, a zero height, no height, a height that is
    // not a number, and a root without a row template.
    struct Case {
        char16_t const* text;
    } const bad[] = {
        {u""},
        {u"<pane width=\"120\" height=\"20\">"},
        {u"<pane width=\"120\" height=\"0\"><inr/></pane>"},
        {u"<pane width=\"120\"><inr/></pane>"},
        {u"<pane width=\"120\" height=\"x\"><inr/></pane>"},
        {u"<pane width=\"120\" height=\"20\"></pane>"},
    };
    for (Case const& c : bad) {
        SRingLayout b;
        EXPECT_FALSE(ReadRingLayout(c.text, 3, b)) << platform::Utf16ToUtf8(c.text);
    }
}

TEST(ringpopup_Layout, TheRectangleFollowsTheAlignment)
{
    // Each case has the anchor point at 100 + 10 = 110. Kind 7 is not a known alignment and must
    // fall back to the left one. The top is 50 + 5 = 55 and the bottom 55 + 3 * 20 = 115, whatever
    // the kind.
    struct Case {
        int kind, left, right;
    } const cases[] = {{0, 110, 231}, {1, 50, 171}, {2, -11, 110}, {7, 110, 231}};
    for (Case const& c : cases) {
        const PANERECT r = RingPopupRect(100, 50, 10, 5, 121, 3, 20, c.kind);
        EXPECT_EQ(r.left, c.left) << c.kind;
        EXPECT_EQ(r.right, c.right) << c.kind;
        EXPECT_EQ(r.top, 55);
        EXPECT_EQ(r.bottom, 115);
    }
    // Kind 1 with an odd width: the extra pixel right of the anchor.
    const PANERECT r = RingPopupRect(100, 0, 0, 0, 121, 1, 20, 1);
    EXPECT_EQ(100 - r.left, 60);
    EXPECT_EQ(r.right - 100, 61);
}

TEST(ringpopup_Layout, TheRewrittenLayoutIsWellFormedForExpat)
{
    SRingLayout l;
    // Parsing turns the entities into plain characters, so the writer has to escape them again; a
    // bare ampersand or "<" in an attribute value is not well-formed XML.
    ASSERT_TRUE(ReadRingLayout(u"<pane name=\"a&amp;b\" width=\"120\" height=\"20\"><inr y=\"0\" t=\"&quot;x&lt;\"/></pane>", 4, l));
    l.document.SetAttribute(l.row, u"y", u"60");
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("ob2ring." + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".xml");
    std::ofstream(file, std::ios::binary) << platform::Utf16ToUtf8(WriteXmlElement(l.document, l.root));
    const ChildEnd end = RunProgram({"xmlwf", file.string()});
    std::filesystem::remove(file);
    // A machine without xmlwf fails this test; it is not skipped.
    ASSERT_TRUE(end.started) << "xmlwf (expat) is missing";
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0);
    // Well-formed markup could still carry wrong values, so the text is read back to show that the
    // changed "y" and the quoted "t" survive.
    SRingLayout again;
    ASSERT_TRUE(ReadRingLayout(WriteXmlElement(l.document, l.root), 1, again));
    EXPECT_EQ(*again.document.Attribute(again.row, u"y"), u"60");
    EXPECT_EQ(*again.document.Attribute(again.row, u"t"), u"\"x<");
}

class ringpopup_Menu : public GraphSuite, public ScriptedModalLoop {
protected:
    void SetUp() override
    {
        auto files = TestDialogFiles();
        // The two ring layouts are added to the dialog files here; AMissingLayoutBuildsNothing
        // makes its region without this step.
        for (char const* name : {"_ringpopuplist.xml", "_ringpopuprow.xml"})
            files[std::string("xml/") + name] = SampleLayoutWithTestImages(name);
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        InstallModalLoop();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the loop goes first, then the panes, and the
        // region they were loaded from last.
        SetModalLoop({});
        DeletePaneSingletons();
        region.reset();
    }
    static std::vector<SPopupMenuData> Commands(std::initializer_list<int> codes)
    {
        std::vector<SPopupMenuData> out;
        for (int c : codes) {
            SPopupMenuData d;
            d.command = c;
            // The label ends in the code's last digit, so code 23 would read "명령 3" if its row
            // were labelled.
            d.shownLabel = u"명령 " + std::u16string(1, static_cast<char16_t>(u'0' + c % 10));
            out.push_back(d);
        }
        return out;
    }
    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
};

TEST_F(ringpopup_Menu, RowsStackUnderTheAnchorAndTheChosenRowEndsTheMenu)
{
    CPane* anchor = pm->GetRoot();
    ZRef<PRingPopupList> menu = new PRingPopupList();
    // Code 23 is one past kRingPopupLastCommand, so the middle row is built and takes up its 20
    // pixels but gets no label.
    ASSERT_EQ(ShowRingPopupList(10, 30, Commands({1, 23, 5}), menu.get(), anchor, 0), 1);
    const PANERECT r = menu->GetRect();
    EXPECT_EQ(r.bottom - r.top, 60);
    EXPECT_EQ(r.right - r.left, 120);
    for (int i = 0; i < 3; ++i) {
        CPane* row = menu->GetChildByIndex(i);
        ASSERT_TRUE(row) << i;
        EXPECT_EQ(row->GetRect().top, 20 * i);
    }
    auto label = [&](int i) { return menu->GetChildByIndex(i)->GetChild<CRawBtnCtrl>(0)->GetText(); };
    EXPECT_EQ(label(0), u"명령 1");
    EXPECT_EQ(label(1), u"") << "code 23 unlabelled";
    EXPECT_EQ(label(2), u"명령 5");
    Then([&] {
        // The path a click on the button of row 2 would carry; calling the handler directly leaves
        // mouse routing out of this test.
        ZRef<CPaneID> id = CPaneID::Make({2, 0});
        menu->OnChildBtnClicked(id.get(), 0);
    });
    EXPECT_EQ(menu->DoModal(), 2);
}

TEST_F(ringpopup_Menu, AClickOnARowThroughTheWindowEndsTheMenuWithItsIndex)
{
    CPane* anchor = pm->GetRoot();
    ZRef<PRingPopupList> menu = new PRingPopupList();
    ASSERT_EQ(ShowRingPopupList(10, 30, Commands({1, 5, 7}), menu.get(), anchor, 0), 1);
    EXPECT_EQ(menu->Chosen(), -1);
    // Goes through the window's mouse input to the button of row 1, so it also fails if the menu
    // does not receive the mouse.
    Then([&] { ClickThroughWindow(pm, menu->GetChildByIndex(1)->GetChildByIndex(0)); });
    // The result is the row's index, not its command code, which is 5 for this row.
    EXPECT_EQ(menu->DoModal(), 1);
    EXPECT_EQ(menu->Chosen(), 1);
}

TEST_F(ringpopup_Menu, AMissingLayoutBuildsNothing)
{
    // Reset on its own line, because the assignment below would construct the new region before
    // destroying the old one.
    region.reset();
    auto files = TestDialogFiles();
    region = std::make_unique<TextTestRegion>("korea", files);
    ZRef<PRingPopupList> menu = new PRingPopupList();
    EXPECT_EQ(ShowRingPopupList(0, 0, Commands({1}), menu.get(), pm->GetRoot(), 0), 0);
}

} // namespace
