// Controls built from layouts in real pack files: the factory, the common
// attributes, creators, state machines, image states and frames, nested
// layouts, and layouts that cannot be used.
#include "client/core/app/testsupport_test.h"
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/controls/autocomplete.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imemanager.h"
#include "client/ui/controls/iconctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/paneman.h"

#include <gtest/gtest.h>

namespace {

// Fixture that serves layouts and pictures from a pack in a temporary program folder and gives the
// tests an empty root pane. Load builds a pane from layout text, while other tests name the pack's
// xml files by path.
class ControlTest : public GraphSuite {
protected:
    void SetUp() override
    {
        folder = std::make_unique<TestProgramFolder>("controls");
        // The two pictures differ in size, 8 x 4 and 6 x 6, so a control's rectangle tells which
        // one it shows. The last three layouts are the awkward ones: one nests itself, one has no
        // text and one breaks off inside an attribute.
        folder->Region("DAK", {
            {"img/t/a.tga", Image(8, 4, 0xffff0000)},
            {"img/t/b.tga", Image(6, 6, 0xff00ff00)},
            {"cfg/nationality.xml", Nationality("korea")},
            {"xml/_inner.xml", "<pane><img x=1 y=2 visible=1 imgpath='t\\a.tga'/><cst x=0 y=0 width=30 height=40/></pane>"},
            {"xml/_self.xml", "<pane><inr sel=0 pane=_self visible=1/></pane>"},
            {"xml/_empty.xml", ""},
            {"xml/_broken.xml", "<pane width='10"},
        });
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so this also suits tests in which no input-method
        // manager exists.
        delete CImeManager::Published();
        DeletePaneSingletons();
        // The folder goes last, after the panes and singletons that were fed from its pack.
        folder.reset();
    }
    // Returns null when the layout could not be loaded. A pane without a parent is placed under
    // the root; one that already has a parent is filled where it stands, so no parent is passed
    // for it.
    CPane* Load(std::u16string const& text, CPane* pane = nullptr)
    {
        if (!pane)
            pane = new CPane();
        int ok = LoadLayoutText(pane, text, u"test", pane->GetParent() ? nullptr : pm->GetRoot(), 0, -1, 0);
        return ok ? pane : nullptr;
    }

    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
};

// Adds nothing to CCtrl; its separate type is what lets a test tell a child made by a registered
// creator from one made by the factory.
class Marked : public CCtrl {
};

// A full screen as the framework sees one.
class FullScreenPane : public CPane {
public:
    bool IsFullScreen() const override { return true; }
};

} // namespace

TEST(ControlAttributes, ReadersNeverFail)
{
    CMarkup m(u"<e neg='-5' big='4294967295' mixed='12ab' empty='' a1='l' a2='c' a3='r' a4='b' a5='x' "
              u"align='r' valign='t' col='255'/>");
    ASSERT_TRUE(m.FindElem());
    struct Case {
        char16_t const* name;
        std::int32_t value;
    } ints[] = {{u"neg", -5}, {u"big", -1}, {u"mixed", 12}, {u"empty", 0}, {u"absent", 0}};
    for (auto const& c : ints)
        EXPECT_EQ(XmlGetAttribInt(m, c.name), c.value);
    // An empty attribute counts as absent: the default is used and XmlHasAttrib denies it.
    EXPECT_EQ(XmlGetAttribIntDef(m, u"empty", 7), 7);
    EXPECT_EQ(XmlGetAttribDef(m, u"absent", u"d"), u"d");
    EXPECT_FALSE(XmlHasAttrib(m, u"empty"));
    EXPECT_EQ(XmlGetAlign(m, 9), 2);
    EXPECT_EQ(XmlGetVAlign(m), 0);
    EXPECT_EQ(XmlGetColor(m, u"col"), 255u);
    // Without the attribute the colour is opaque black, not 0, which would be fully transparent.
    EXPECT_EQ(XmlGetColor(m, u"absent"), 0xFF000000u);
    CMarkup n(u"<e align='x' valign='q'/>");
    ASSERT_TRUE(n.FindElem());
    // An unknown letter falls back differently in the two directions: horizontally to the caller's
    // default, here 9, vertically to 1.
    EXPECT_EQ(XmlGetAlign(n, 9), 9);
    EXPECT_EQ(XmlGetVAlign(n), 1);
}

TEST(StateMachines, TriggersAndMachinesFollowEachOther)
{
    struct Machine : TStateMachine<int> {
        std::vector<std::string> seen;
        void OnStateChanging(TStateTrigger<int>*, int s) override { seen.push_back("changing" + std::to_string(s)); }
        void OnStateChanged(TStateTrigger<int>*, int s) override { seen.push_back("changed" + std::to_string(s)); }
    };
    TStateTrigger<int> t(0);
    auto* m = new Machine();
    m->AddTrigger(&t, false);
    m->AddTrigger(&t, true);  // already attached: nothing
    // Setting the state the trigger already has must not reach the machine, so nothing has been
    // recorded yet.
    t.SetState(0);
    EXPECT_TRUE(m->seen.empty());
    t.SetState(2);
    EXPECT_EQ(m->seen, (std::vector<std::string> {"changing2", "changed2"}));
    m->seen.clear();
    // The current state is 2, so data for state 5 is stored silently. Data for state 2 affects
    // what is shown now and is announced as changed, without a changing call since the state
    // itself stays.
    m->SetStateData(5, new IMGSTATEDATA(u"x"));
    EXPECT_TRUE(m->seen.empty());
    m->SetStateData(2, new IMGSTATEDATA(u"y"));
    EXPECT_EQ(m->seen, (std::vector<std::string> {"changed2"}));
    // An unrelated data type: asking for state 2's data as this type must give null instead of a
    // wrongly typed pointer.
    struct Other : STATEDATABASE {};
    EXPECT_NE(m->GetStateData<IMGSTATEDATA>(2), nullptr);
    EXPECT_EQ(m->GetStateData<Other>(2), nullptr);
    EXPECT_EQ(m->GetStateData<IMGSTATEDATA>(3), nullptr);
    delete m;  // the trigger forgets the machine
    EXPECT_TRUE(t.Machines().empty());
    // The machine has been deleted by now. Had the trigger kept its pointer, this change would
    // call into freed memory.
    t.SetState(4);
}

TEST_F(ControlTest, FactoryAndCommonAttributes)
{
    CPane* p = Load(u"<pane width='300' height='200'>"
                    u"<img x='1' y='2' width='3' height='4' visible='1' pass_mouse='2' tooltip='tip'/>"
                    u"<inr sel='0'/>"  // no nested layout named: reports failure, creates nothing
                    u"<IMG visible='1'/><unknown/>"
                    u"<cst x='5' visible='1' pass_focus='-1'/>"
                    u"<edt visible='1'/><edt visible='1'/>"
                    u"<img/>"
                    u"</pane>");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetRect(), (PANERECT {0, 0, 300, 200}));
    // The five are img, cst, two edt and the last img. The inr without a layout, the upper-case
    // IMG and the unknown tag make no child and use up no index, which is why cst is found at 1.
    ASSERT_EQ(p->Children().size(), 5u);
    auto* img = p->GetChild<CImgCtrl>(0);
    ASSERT_NE(img, nullptr);
    // Layouts give a position and a size while rectangles hold edges: 1 + 3 = 4 and 2 + 4 = 6.
    EXPECT_EQ(img->GetRect(), (PANERECT {1, 2, 4, 6}));
    EXPECT_TRUE(img->GetFlags() & PANE_NO_MOUSE);
    EXPECT_EQ(img->GetTooltipText(), u"tip");
    EXPECT_TRUE(img->IsVisible());
    CPane* cst = p->GetChildByIndex(1);
    ASSERT_NE(cst, nullptr);
    // Compares the exact class, because a cast to CCtrl would succeed for derived controls too.
    EXPECT_EQ(typeid(*cst), typeid(CCtrl));
    EXPECT_TRUE(cst->GetFlags() & PANE_NO_FOCUS);
    // The first edit control took the focus after loading.
    EXPECT_EQ(pm->GetFocus(), p->GetChildByIndex(2));
    // Without "visible" a control stays hidden.
    EXPECT_FALSE(p->GetChildByIndex(4)->IsVisible());

    CMarkup m(u"<r><inr sel='0'/><inr/><inr sel='1'/><inr sel=''/></r>");
    ASSERT_TRUE(m.FindElem());
    m.IntoElem();
    // Here sel='0' selects the plain container, while a missing, empty or other value selects the
    // list. The controls are created but not loaded, so the inr needs no nested layout.
    std::vector<bool> inner;
    while (m.FindElem()) {
        CCtrl* c = CCtrlFactory::GetInstance()->Create(m);
        // A list is an inner container too: the exact class tells them apart.
        inner.push_back(c && typeid(*c) == typeid(CInrCtrl));
        // This also catches a failed creation: a null result counts as not plain, and the cast of
        // null then fails the comparison.
        EXPECT_EQ(dynamic_cast<CSelCtrl*>(c) != nullptr, !inner.back());
        delete c;
    }
    EXPECT_EQ(inner, (std::vector<bool> {true, false, false, false}));
}

// A picture on the root is the pane's own ground: no child is made for it,
// so the children keep their indexes.
TEST_F(ControlTest, ARootPictureIsThePanesGroundAndNoChild)
{
    CPane* p = Load(u"<pane width=30 height=20 imgpath='t\\a.tga'><cst x=0 y=0 width=5 height=5/></pane>");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetBkImagePath(), u"t\\a.tga");
    EXPECT_EQ(p->Children().size(), 1u);
    // The cst took index 0, so the root's picture used up none.
    EXPECT_EQ(p->GetNextChildIndex(), 1);
    CPane* plain = Load(u"<pane width=30 height=20><cst x=0 y=0 width=5 height=5/></pane>");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->GetBkImagePath().empty());
}

TEST_F(ControlTest, ChildCreatorsAndIndexes)
{
    struct Screen : CPane {
        // Registered in the constructor, so the creator is in place before the layout is loaded.
        // It applies to the child with index 1.
        Screen() { RegisterChildCreator([]() -> CPane* { return new Marked(); }, SStaticID {1}); }
    };
    auto* s = new Screen();
    ASSERT_NE(Load(u"<p><cst/><cst/><cst/></p>", s), nullptr);
    ASSERT_EQ(s->Children().size(), 3u);
    // The indexes run on without a gap whether the factory or the registered creator made the
    // child.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(CPaneID::GetIndex(s->GetChildByIndex(k)->GetPaneID(), -1), k);
    EXPECT_NE(s->FindById<Marked>({1}), nullptr);
    EXPECT_EQ(s->FindById<Marked>({0}), nullptr);
    // An ancestor's creator answers with the full relative path.
    pm->GetRoot()->RegisterChildCreator([]() -> CPane* { return new Marked(); }, SStaticID {0xFF, 0xFF, 2});
    auto* inner = new CCtrl();
    ASSERT_TRUE(inner->Create(s, {0, 0, 10, 10}, 0, -1, 0));
    ASSERT_EQ(LoadLayoutText(inner, u"<x><cst/><cst/><cst/></x>", u"t", nullptr, 0, -1, 0), 1);
    EXPECT_NE(inner->FindById<Marked>({2}), nullptr);
    EXPECT_EQ(inner->FindById<Marked>({1}), nullptr);
    // Loading into an existing pane continues its indexes.
    ASSERT_EQ(LoadLayoutText(s, u"<p><cst/></p>", u"t", nullptr, 0, -1, 0), 1);
    // The first layout used 0 to 2 and inner was added after it, so the new control is found at 4
    // and no earlier index is handed out again.
    EXPECT_NE(s->GetChildByIndex(4), nullptr);
}

TEST_F(ControlTest, FullScreensTakeAtLeast1024By708)
{
    // The first layout is too small both ways and is raised to the minimum; the second is larger
    // both ways and keeps its size.
    struct Case {
        std::u16string text;
        PANERECT rect;
    } cases[] = {{u"<s width='800' height='600'/>", {0, 0, 1024, 708}},
                 {u"<s width='1280' height='900'/>", {0, 0, 1280, 900}}};
    for (auto const& c : cases) {
        auto* s = new FullScreenPane();
        ASSERT_NE(Load(c.text, s), nullptr);
        EXPECT_EQ(s->GetRect(), c.rect);
    }
}

TEST_F(ControlTest, FocusFollowsClicksAndTabButNotNonFocusAreas)
{
    CPane* root = pm->GetRoot();
    // The root is barred from the focus as well, so that the two edit controls are the candidates
    // left.
    root->SetFlags(PANE_NO_FOCUS);
    auto* e1 = new CEditCtrl();
    auto* e2 = new CEditCtrl();
    ASSERT_TRUE(e1->Create(root, {0, 0, 100, 20}, 0, -1, 0));
    ASSERT_TRUE(e2->Create(root, {0, 30, 100, 50}, 0, -1, 0));
    auto* plain = new CPane();
    ASSERT_TRUE(plain->Create(root, {0, 100, 100, 200}, 0, -1, PANE_NO_FOCUS));
    auto send = [&](UINT m, int x, int y) { pm->OnWindowMessage(m, 0, MAKELPARAM(x, y)); };
    // The point (10, 40) lies in e2, which spans y 30 to 50.
    send(WM_LBUTTONDOWN, 10, 40);
    send(WM_LBUTTONUP, 10, 40);
    EXPECT_EQ(pm->GetFocus(), e2);
    send(WM_LBUTTONDOWN, 10, 150);
    EXPECT_EQ(pm->GetFocus(), e2);
    // e2 is the last edit control, so Tab wraps round to e1, and the next Tab goes back to e2.
    pm->OnWindowMessage(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(pm->GetFocus(), e1);
    pm->OnWindowMessage(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(pm->GetFocus(), e2);
    // Input-method messages go to the focused edit control only.
    e1->SetMaxText(8);
    e2->SetMaxText(8);
    // A character message carries no position, so the focus alone decides who receives it.
    pm->OnWindowMessage(WM_CHAR, u'x', 0);
    EXPECT_EQ(e2->GetText(), u"x");
    EXPECT_EQ(e1->GetText(), u"");
}

// A drop-list owner's deeper layer leaves the later siblings ahead of it in
// the child list; the layout's first focus and Tab still pass over the hidden
// box that so comes first, and a pane built while hidden keeps its first edit.
TEST_F(ControlTest, TheFirstFocusAndTabPassOverAHiddenEdit)
{
    auto* p = new CPane();
    // Replaces child 0 with the auto-complete edit, whose deeper layer moves it to the end of the
    // child list while its index stays 0. The controls are therefore fetched by index below, and
    // the two ASSERTs confirm the order the test depends on.
    p->RegisterChildCreator(&NewPane<CEditCtrlAutoComplete>, SStaticID {0});
    ASSERT_NE(Load(u"<p><edt x=0 y=0 width=100 height=20 visible=1/><cst x=0 y=30 width=9 height=9 visible=1/>"
                   u"<edt x=0 y=60 width=100 height=20 visible=0/></p>",
                   p),
              nullptr);
    CPane* names = p->GetChildByIndex(0);
    CPane* hidden = p->GetChildByIndex(2);
    ASSERT_EQ(p->Children().back().get(), names) << "the deeper box stands last";
    ASSERT_EQ(p->Children()[1].get(), hidden);
    EXPECT_EQ(pm->GetFocus(), names);
    pm->OnWindowMessage(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(pm->GetFocus(), names) << "Tab finds no other shown edit";
    // Once shown, the same box becomes the next Tab stop, so it was passed over for being hidden
    // and not for its place in the list.
    hidden->Show(1, 0);
    pm->OnWindowMessage(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(pm->GetFocus(), hidden);

    auto* shut = new CPane();
    ASSERT_TRUE(shut->Create(pm->GetRoot(), {0, 0, 200, 200}, 0, -1, 0));
    // The pane is hidden before its layout is loaded. Its edit is marked visible itself and still
    // gets the focus, so the hidden parent does not count against it.
    shut->Show(0, 0);
    ASSERT_EQ(LoadLayoutText(shut, u"<p><edt x=0 y=0 width=100 height=20 visible=1/></p>", u"t", nullptr, 0, -1, 0), 1);
    EXPECT_EQ(pm->GetFocus(), shut->GetChildByIndex(0));
}

TEST_F(ControlTest, UnusableLayoutsBuildNothing)
{
    for (char16_t const* path : {u"xml\\_missing.xml", u"xml\\_empty.xml", u"xml\\_broken.xml"}) {
        // The reference keeps the pane alive, as a failed load gives it no parent to hold it. It
        // also gets no layer, so the pane was not created halfway.
        ZRef<CPane> p = new CPane();
        EXPECT_EQ(LoadLayout(p, path, pm->GetRoot(), 0, -1, 0), 0);
        EXPECT_EQ(p->GetLayer(), nullptr);
    }
    // Checked before the self-nesting layout is loaded, because that one succeeds and does add a
    // child to the root.
    EXPECT_EQ(pm->GetRoot()->Children().size(), 0u);
    // A layout that nests itself stops at the nesting limit.
    ZRef<CPane> p = new CPane();
    ASSERT_EQ(LoadLayout(p, u"xml\\_self.xml", pm->GetRoot(), 0, -1, 0), 1);
    int depth = 0;
    // Follows the first child down and counts the levels. Without the limit the layout would go on
    // loading itself without end.
    for (CPane* c = p; !c->Children().empty(); c = c->Children()[0].get())
        ++depth;
    EXPECT_EQ(depth, kMaxLayoutNesting);
}

TEST_F(ControlTest, ImageStatesFramesAndNestedLayouts)
{
    // Without a delay the paths between the semicolons are separate states; with a delay they are
    // frames of one animation.
    CPane* p = Load(u"<p><img visible='1' imgpath='t\\a.tga;t\\b.tga'/><img visible='1' imgpath='t\\a.tga;;t\\b.tga'/>"
                    u"<img visible='1' delay='100' imgpath='t\\a.tga;t\\b.tga'/>"
                    u"<img visible='1' delay='100' repeat='1' imgpath='t\\a.tga;t\\missing.tga;t\\b.tga'/>"
                    u"<img visible='1'/>"
                    u"<inr sel='0' pane='_inner' x='10' y='20' visible='1'/></p>");
    ASSERT_NE(p, nullptr);
    auto* two = p->GetChild<CImgCtrl>(0);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->GetState(), 0);
    EXPECT_EQ(two->GetLastImagePath(), u"t\\a.tga");
    EXPECT_EQ(two->GetRect(), (PANERECT {0, 0, 8, 4}));  // sized to its picture
    two->SetState(1);
    EXPECT_EQ(two->GetLastImagePath(), u"t\\b.tga");
    EXPECT_EQ(two->GetRect(), (PANERECT {0, 0, 6, 6}));
    // One past the last state: there is no picture for it, so the layer loses its canvas instead
    // of keeping the old one.
    two->SetState(2);
    EXPECT_EQ(two->GetLayer()->GetCanvas(), nullptr);
    auto* gap = p->GetChild<CImgCtrl>(1);
    // The empty path between two semicolons is a state of its own without a picture; it is not
    // skipped, so b.tga stays at state 2.
    gap->SetState(1);
    EXPECT_EQ(gap->GetLastImagePath(), u"");
    EXPECT_EQ(gap->GetLayer()->GetCanvas(), nullptr);
    auto* once = p->GetChild<CImgCtrl>(2);
    auto* loop = p->GetChild<CImgCtrl>(3);
    // The library hands out the same canvas for the same path, which makes comparing pointers
    // enough to tell the frames apart.
    COBGraphCanvas* a = CCanvasLib::GetInstance()->GetCanvas(u"t\\a.tga", nullptr);
    COBGraphCanvas* b = CCanvasLib::GetInstance()->GetCanvas(u"t\\b.tga", nullptr);
    EXPECT_EQ(once->GetLayer()->GetCanvas(), a);
    EXPECT_EQ(loop->GetLayer()->GetCanvas(), a);
    TestClock clock;
    // 150 lies between one and two delays of 100, so one frame change is due. The missing picture
    // takes no turn in the looping control: it goes straight from a.tga to b.tga.
    clock.Advance(150);
    s_device->graph->Render();  // layers step their frames as they draw
    EXPECT_EQ(once->GetLayer()->GetCanvas(), a);
    EXPECT_EQ(loop->GetLayer()->GetCanvas(), b);
    auto* empty = p->GetChild<CImgCtrl>(4);
    EXPECT_EQ(empty->GetState(), -1);
    auto* inr = p->GetChild<CInrCtrl>(5);
    ASSERT_NE(inr, nullptr);
    ASSERT_EQ(inr->Children().size(), 2u);
    // The inr has no size of its own and takes the extent of its content: the 30 x 40 cst reaches
    // further than the picture, which ends at (9, 6). From (10, 20) that gives (40, 60).
    EXPECT_EQ(inr->GetRect(), (PANERECT {10, 20, 40, 60}));
    EXPECT_NE(inr->FindById<CImgCtrl>({0}), nullptr);
    // The tooltip stays until every enter had its leave.
    inr->SetInrTooltip(u"hint");
    inr->OnChildMouseEnter(nullptr, 0);
    IOBPaneLayer* tip = inr->TooltipLayer();
    ASSERT_NE(tip, nullptr);
    inr->OnChildMouseEnter(nullptr, 0);
    EXPECT_EQ(inr->TooltipLayer(), tip);
    inr->OnChildMouseLeave(nullptr, 0);
    EXPECT_NE(inr->TooltipLayer(), nullptr);
    inr->OnChildMouseLeave(nullptr, 0);
    EXPECT_EQ(inr->TooltipLayer(), nullptr);
}

// Coordinates and sizes far outside any screen are held to +-1048576 where
// they are read, so that a control's right and bottom edges are plain sums.
TEST_F(ControlTest, LayoutCoordinatesAreHeldToASaneRange)
{
    // Position and size are limited separately, so an edge can reach twice the limit: 1048576 +
    // 1048576 = 2097152, where the raw values would overflow 32 bits. In the second case the top
    // of -1048576 plus the height, cut from 1048577 to 1048576, gives a bottom of 0. Negative
    // sizes are kept.
    struct Case {
        char const* name;
        std::u16string layout;
        PANERECT pane, child;
    } cases[] = {
        {"largest", u"<p width='2147483647' height='2147483647'><cst x='2147483647' y='2147483647' "
                    u"width='2147483647' height='99999999999'/></p>",
         {0, 0, 1048576, 1048576}, {1048576, 1048576, 2097152, 2097152}},
        {"smallest", u"<p width='10' height='10'><cst x='-2147483648' y='-2147483647' width='-2147483647' "
                     u"height='1048577'/></p>",
         {0, 0, 10, 10}, {-1048576, -1048576, -2097152, 0}},
        {"at the limit", u"<p width='1048576' height='1048576'><cst x='-1048576' y='1048576' width='1048576' "
                         u"height='-1048576'/></p>",
         {0, 0, 1048576, 1048576}, {-1048576, 1048576, 0, 0}},
    };
    for (auto const& c : cases) {
        CPane* p = Load(c.layout);
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p->GetRect(), c.pane) << c.name;
        ASSERT_EQ(p->Children().size(), 1u) << c.name;
        EXPECT_EQ(p->GetChildByIndex(0)->GetRect(), c.child) << c.name;
    }
}

namespace {

TEST_F(ControlTest, IconControlPlacesIconsAndTextAsOneAlignedBlock)
{
    ZRef<CPane> host = new CPane();
    ASSERT_TRUE(host->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
    struct Case {
        char const* name;
        char16_t const* align;
        char16_t const* left;
        char16_t const* right;
        // Both gaps count even without icons, hence 6; with both icons it is 8 + 6 + 6 = 20.
        int total;  // without the text
        // The text is moved by the left icon and its gap, 8 + 3 = 11, but not by a gap alone:
        // without a left icon it starts where the block starts. Centred with both icons, the block
        // starts at (100 - 20) / 2 = 40 and the text at 51.
        int textX;  // without the text's own width
    } cases[] = {
        // a.tga is 8 wide, b.tga 6; two gaps of 3 always count.
        {"left, no icons", u"l", u"", u"", 6, 0},
        {"left, left icon", u"l", u"t\\a.tga", u"", 14, 11},
        {"centre, both icons", u"c", u"t\\a.tga", u"t\\b.tga", 20, (100 - 20) / 2 + 11},
        {"right, right icon", u"r", u"", u"t\\b.tga", 12, 100 - 12},
    };
    for (Case const& c : cases) {
        CIconCtrl* ico = new CIconCtrl();
        CMarkup m(std::u16string(u"<ico visible='1' width='100' height='20' align='") + c.align + u"'/>");
        ASSERT_TRUE(m.FindElem());
        ASSERT_EQ(ico->LoadFromXml(m, host.get()), 1) << c.name;
        // The icons are set before SetText, since the widths and positions are read right after
        // that call. The empty text adds no width, which keeps the expected numbers independent of
        // the font.
        ico->m_leftIcon = c.left;
        ico->m_rightIcon = c.right;
        ico->SetText(u"");
        EXPECT_EQ(ico->m_totalWidth, c.total) << c.name;
        EXPECT_EQ(ico->m_textX, c.textX) << c.name;
        ico->Close();
    }
    CMarkup tag(u"<ico visible='1' width='10' height='10'/>");
    ASSERT_TRUE(tag.FindElem());
    ZRef<CCtrl> made = CCtrlFactory::GetInstance()->Create(tag);
    EXPECT_NE(dynamic_cast<CIconCtrl*>(made.get()), nullptr);
}

} // namespace
