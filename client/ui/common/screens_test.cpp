// Switching screens: the slide's sides and timing, reuse of cached screens
// and "back".
#include "client/ui/common/screens.h"

#include "client/ui/common/dragpane.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/common/screenswitch.h"

#include "client/core/app/log.h"
#include "client/core/app/services.h"
#include "client/core/app/testsupport_test.h"
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/graphics/cursor.h"
#include "client/ui/panes/cursorhost.h"
#include "client/ui/graphics/graph.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/panes/pane_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Has no members of its own: the tests need a full screen type that a class test can tell from
// CardScreen, so that a search for one passes over the other.
class Screen : public CPartedPane {
};
class CardScreen : public CPartedPane {
};

// Gives each test a fresh pane root, a record of the sounds played, and a slide that runs on a
// clock stepped by hand. Tests build screens with Full, then read layer positions or the root's
// children.
class Screens : public GraphSuite {
protected:
    void SetUp() override
    {
        // The root has to exist before a test body runs, since Full hangs its screens under it.
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        SetCtrlEffectPlayer([this](int n) { sounds.push_back(n); });
        // A pumped frame moves the clock 125 ms, so a slide of 1000 ms takes 8 frames. The clock
        // advances before the probe runs, so the probe reads positions as they stand at that
        // frame's time.
        SetSlideFramePump([this] {
            clock.Advance(125);
            ++frames;
            if (probe)
                probe();
        });
    }
    void TearDown() override
    {
        // Both callbacks capture this fixture, so they are taken out before it is destroyed. The
        // singletons go last, which gives the next test's SetUp an empty pane manager to put its
        // root in.
        SetSlideFramePump(nullptr);
        SetCtrlEffectPlayer(nullptr);
        DeletePaneSingletons();
    }
    // Builds a shown full screen under the root with one plain child per rectangle, so child n of
    // the list given is GetNthChild(n). The returned reference keeps the screen object readable
    // after a switch has hidden or closed it.
    template <class T = Screen>
    ZRef<T> Full(std::vector<PANERECT> const& kids)
    {
        ZRef<T> s = new T();
        // Index -1 asks for a new last index, so screens stand under the root in the order the
        // test makes them. Several tests rely on that order for "first", "last" and "preceding".
        EXPECT_TRUE(s->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
        for (PANERECT r : kids)
            EXPECT_TRUE((new CPane())->Create(s.get(), r, 0, -1, 0));
        s->Show(1, 0);
        return s;
    }
    // Reads where the layer stands at the present clock time. During a slide or an off-screen
    // shift this differs from the pane's stored rectangle, which is why tests check the two
    // separately.
    static int LayerX(CPane* p) { return p->GetLayer()->GetPosVec()->GetLocalX(); }

    CPaneMan* pm = nullptr;
    // One for the suite: the graph's clock must never see time go back.
    static inline TestClock clock;
    // Effect numbers in the order they were played, so one comparison checks which sounds came and
    // how many.
    std::vector<int> sounds;
    int frames = 0;
    // Called once per pumped frame when set; left empty, frames are only counted.
    std::function<void()> probe;
};

// A child of width 2 whose centre is c.
PANERECT At(int c)
{
    // The left edge is c - 1, so a child made with At(100) is expected at layer x 99 and one made
    // with At(500) at 499.
    return {c - 1, 10, c + 1, 20};
}

} // namespace

// The limits are those of an integer division of the centre by 341 (1024 / 3): 340 gives 0, 341
// and 681 give 1, 682 gives 2. Below zero, -300 gives 0 and so left, while -400 gives -1, which is
// neither 0 nor 1 and falls to the right.
TEST(SlideSides, ThirdsOfTheScreen)
{
    EXPECT_EQ(SlideSideOf(At(340)), ESlideSide::Left);
    EXPECT_EQ(SlideSideOf(At(341)), ESlideSide::Middle);
    EXPECT_EQ(SlideSideOf(At(681)), ESlideSide::Middle);
    EXPECT_EQ(SlideSideOf(At(682)), ESlideSide::Right);
    EXPECT_EQ(SlideSideOf(At(-400)), ESlideSide::Right) << "negative thirds go right";
    EXPECT_EQ(SlideSideOf(At(-300)), ESlideSide::Left) << "rounding toward zero";
}

TEST(SlideSides, MiddleChildren)
{
    // `left` is the expected answer; the fields before it are the arguments of MiddleSlidesLeft in
    // their order.
    struct Case {
        char const* name;
        int k, middles;
        bool anyLeft, anyRight;
        int centre;
        bool left;
    };
    // With children on one side only, a lone middle child takes the other side. With none or both
    // it goes by its centre, 511 being left and 512 right. Among several, even k goes left and odd
    // k right, whatever the centre: k = 1 goes right although its centre is 400.
    for (Case c : {Case {"only left ones: right", 0, 1, true, false, 400, false},
                   Case {"only right ones: left", 0, 1, false, true, 600, true},
                   Case {"alone at 511: left", 0, 1, false, false, 511, true},
                   Case {"alone at 512: right", 0, 1, false, false, 512, false},
                   Case {"both sides, alone: by centre", 0, 1, true, true, 600, false},
                   Case {"several: first left", 0, 3, false, false, 600, true},
                   Case {"several: second right", 1, 3, true, true, 400, false},
                   Case {"several: third left", 2, 3, false, false, 600, true}})
        EXPECT_EQ(MiddleSlidesLeft(c.k, c.middles, c.anyLeft, c.anyRight, c.centre), c.left) << c.name;
}

TEST_F(Screens, SlideMovesOldChildrenOutAndNewOnesInOverOneSecond)
{
    // Old: two left-third children and one middle child (which goes right).
    ZRef<Screen> oldScreen = Full({At(100), At(300), At(500)});
    // The centres are 150, 850 and 510: one left, one right and one middle child. The middle one
    // is alone with both sides present, so its centre below 512 brings it in from the left.
    ZRef<Screen> newScreen = Full({{100, 50, 200, 80}, {800, 50, 900, 80}, {460, 0, 560, 10}});
    CPane* oldMiddle = oldScreen->GetNthChild(2);
    CPane* inLeft = newScreen->GetNthChild(0);
    CPane* inRight = newScreen->GetNthChild(1);
    CPane* inMiddle = newScreen->GetNthChild(2);
    // The platform's clock keeps running under the test's steps, so each
    // frame's position is checked against the clock it was drawn at.
    std::vector<std::pair<int, int>> seen;  // (clock since the start, x)
    int oldMiddleOut = 0, oldLeftOut = 0;   // where the old children were at the last frame
    const int oldLeftPlace = oldScreen->GetNthChild(0)->GetRect().left;
    int startClock = COBGraph::Instance()->GetClock();
    // Keeps a sample of the incoming left child per frame, but only the latest places of the
    // outgoing ones. Those must be caught here, because once the slide has returned they are back
    // at their starting places.
    probe = [&] {
        seen.emplace_back(COBGraph::Instance()->GetClock() - startClock, LayerX(inLeft));
        oldMiddleOut = LayerX(oldMiddle);
        oldLeftOut = LayerX(oldScreen->GetNthChild(0));
    };
    SlideInMainScreen(newScreen.get(), oldScreen.get());
    // The check of the last frame but one below indexes size - 2, so fewer than two samples must
    // stop the test here.
    ASSERT_GE(seen.size(), 2u);
    for (auto [t, x] : seen)
        EXPECT_EQ(x, t < 1000 ? 100 - 2000 + 2 * t : 100) << "at " << t << " ms";
    // Together these two checks pin the end of the pumping: the last frame is the first one drawn
    // at or after 1000 ms, with none added.
    EXPECT_GE(seen.back().first, 1000);
    EXPECT_LT(seen[seen.size() - 2].first, 1000) << "the slide stops once a second has passed";
    EXPECT_EQ(oldMiddleOut, 499 + 2000) << "the middle child goes right when only left ones exist";
    EXPECT_EQ(oldLeftOut, 99 - 2000);
    // Hidden, the old screen's children are back at their places: shown
    // again, it slides in to them and takes clicks there.
    EXPECT_EQ(LayerX(oldMiddle), 499);
    EXPECT_EQ(LayerX(oldScreen->GetNthChild(0)), 99);
    EXPECT_EQ(oldScreen->GetNthChild(0)->GetRect().left, oldLeftPlace);
    EXPECT_EQ(LayerX(inRight), 800);
    EXPECT_EQ(LayerX(inMiddle), 460);
    EXPECT_EQ(sounds, (std::vector<int> {kSlideSound}));
    EXPECT_FALSE(oldScreen->IsVisible());
    EXPECT_TRUE(newScreen->IsVisible());
}

TEST_F(Screens, AChildTheInitialUpdateMakesStandsWhereItWasPut)
{
    // The screen's children are shifted off while it updates: one that
    // the update makes was never shifted off and must not be shifted on.
    struct Making : CPartedPane {
        // Runs inside ReplaceMainScreen, between the shift off and the shift back. The first child
        // has been shifted by then; the one created here has not.
        int OnInitialUpdate() override
        {
            made = new CPane();
            EXPECT_TRUE(made->Create(this, {180, 37, 580, 101}, 2, -1, 0));
            return CPartedPane::OnInitialUpdate();
        }
        ZRef<CPane> made;
    };
    ZRef<Screen> oldScreen = Full({At(100)});
    ZRef<Making> newScreen = Full<Making>({{100, 50, 200, 80}});
    // Without a transition no slide moves the children afterwards, so the positions read below are
    // those left by the two shifts alone.
    ReplaceMainScreen(oldScreen.get(), newScreen.get(), nullptr);
    ASSERT_NE(newScreen->made, nullptr);
    // A shift back applied to this child as well would put it 1024 pixels too far right, at 1204
    // instead of 180.
    EXPECT_EQ(LayerX(newScreen->made.get()), 180);
    EXPECT_EQ(LayerX(newScreen->GetNthChild(0)), 100) << "the first child is back at its place";
    EXPECT_EQ(LayerX(oldScreen->GetNthChild(0)), 99);
}

TEST_F(Screens, AChildTheInitialUpdatePlacesStandsThereOnTheScreen)
{
    // The update sees its children where they stand on the screen, though
    // the switch holds them off: one centred on the screen stays centred,
    // one moved by ten from where it reads itself stands ten from its
    // place, and then the slide brings both in to those places.
    struct Placing : CPartedPane {
        // Covers three ways of placing a child: to a computed place, relative to the place it
        // reports, and by a whole new rectangle. Each is given in screen coordinates although the
        // layers are off screen at the time.
        int OnInitialUpdate() override
        {
            CPane* centred = GetNthChild(0);
            const PANERECT r = centred->GetRect();
            seen = r.left;
            // The child is 992 - 560 = 432 wide, so its left edge becomes (1024 - 432) / 2 = 296.
            centred->SetPosition((1024 - (r.right - r.left)) / 2, r.top, 0);
            int x = 0, y = 0;
            CPane* nudged = GetNthChild(1);
            // The position read must be the on-screen 700 for the step of ten to end at 710. A
            // shifted value read here would carry the shift into the new place.
            nudged->GetPosition(x, y);
            nudged->SetPosition(x + 10, y, 0);
            CPane* resized = GetNthChild(2);
            resized->SetRect(0, 40, 300, 140, 330);
            return CPartedPane::OnInitialUpdate();
        }
        int seen = 0;
    };
    ZRef<Screen> oldScreen = Full({At(100)});
    ZRef<Placing> newScreen = Full<Placing>({{560, 300, 992, 400}, {700, 500, 760, 520}, {20, 300, 80, 320}});
    // The real slide is used here, so the new places must also serve as the targets the children
    // move in to. It has pumped its full time when the call returns.
    ReplaceMainScreen(oldScreen.get(), newScreen.get(), SlideInMainScreen);
    EXPECT_EQ(newScreen->seen, 560) << "the update read its child where it stands on the screen";
    struct Case {
        int child, x, left;
    } const cases[] = {{0, 296, 296}, {1, 710, 710}, {2, 40, 40}};
    // Layer and stored rectangle are checked apart: the layer is what is seen, the rectangle is
    // what the pane reports as its place, and the update's move must reach both.
    for (Case const& c : cases) {
        CPane* child = newScreen->GetNthChild(c.child);
        EXPECT_EQ(LayerX(child), c.x) << "child " << c.child;
        EXPECT_EQ(child->GetRect().left, c.left) << "child " << c.child;
    }
}

TEST_F(Screens, AChildWhoseCanvasTheInitialUpdateChangesComesBackToItsPlace)
{
    // A text set or a button disabled in the initial update changes the
    // child's canvas, which re-anchors its layer on the stored rectangle
    // while the switch holds the child off screen: shifted back, it must
    // stand at its place, not a screen's width to the right.
    struct Changing : CPartedPane {
        // Either branch changes the child's canvas while the child is held off screen; `fill`
        // picks which, so both kinds of change go through the same switch.
        int OnInitialUpdate() override
        {
            if (fill)
                GetChildByIndex(0)->SetColorFill(1, 0xFF202020u);
            else
                GetChildByIndex(0)->SetBkImage(u"", 0, 0);
            return CPartedPane::OnInitialUpdate();
        }
        bool fill = true;
    };
    for (bool fill : {true, false}) {
        ZRef<Screen> oldScreen = Full({At(100)});
        ZRef<Changing> newScreen = Full<Changing>({{70, 126, 450, 206}});
        // Has to be set before the switch, because the initial update that reads it runs within
        // ReplaceMainScreen.
        newScreen->fill = fill;
        ReplaceMainScreen(oldScreen.get(), newScreen.get(), nullptr);
        CPane* child = newScreen->GetNthChild(0);
        // Re-anchored at 70 and then shifted back by 1024, the layer would stand at 1094.
        EXPECT_EQ(LayerX(child), 70) << (fill ? "colour fill" : "picture");
        EXPECT_EQ(child->GetRect().left, 70);
        // The stored rectangle came back too: the next canvas change keeps
        // the place.
        child->SetColorFill(1, 0xFF000001u);
        EXPECT_EQ(LayerX(child), 70);
        EXPECT_EQ(LayerX(oldScreen->GetNthChild(0)), 99);
    }
}

TEST_F(Screens, ReuseBringsBackTheLastCachedScreenOfItsClass)
{
    ZRef<CardScreen> card = Full<CardScreen>({});
    ZRef<Screen> other = Full({});
    EXPECT_EQ(GetMainScreen(), card.get()) << "the first visible full screen in list order";
    // Hiding leaves the screen in the root's list, and that is all a cached screen is: a hidden
    // full screen that a later raise can find.
    card->Show(0, 0);  // cached
    EXPECT_EQ(GetMainScreen(), other.get());
    EXPECT_EQ(ReuseCachedScreen<CardScreen>(pm->GetRoot()), card.get());
    // Raising also reorders: the card screen was made first, and now stands behind `other` in the
    // list, as the topmost child.
    EXPECT_EQ(pm->GetRoot()->Children().back().get(), card.get());
    EXPECT_FALSE(other->IsVisible());
    EXPECT_EQ(GetMainScreen(), card.get());
    EXPECT_EQ(pm->GetRoot()->Children().size(), 2u) << "nothing new was made";
    // No object of this class exists, so the raise finds nothing and the caller gets null, its
    // sign to create the screen itself.
    struct Absent : CPartedPane {
    };
    EXPECT_EQ(ReuseCachedScreen<Absent>(pm->GetRoot()), nullptr);
}

TEST_F(Screens, BackShowsThePrecedingScreenAndNeedsOne)
{
    ZRef<Screen> first = Full({At(100)});
    ZRef<Screen> second = Full({At(100)});
    first->Show(0, 0);  // cached behind the second
    std::vector<std::pair<CPane*, CPane*>> transitions;
    // ScreenTransition is a plain function pointer, so the lambda may capture nothing. A static
    // local can be named without a capture, and is pointed at this run's vector before use.
    static std::vector<std::pair<CPane*, CPane*>>* seen;
    seen = &transitions;
    ScreenTransition record = [](CPane* n, CPane* o) { seen->emplace_back(n, o); };
    // Screens precede one another by their order under the root, not by which was shown last:
    // `first` heads the list, so there is nothing to go back to even though it is hidden.
    EXPECT_EQ(ChangeMainScreen(first.get(), record), nullptr) << "nothing precedes the first screen";
    EXPECT_TRUE(second->IsVisible()) << "nothing switched";
    EXPECT_TRUE(transitions.empty());
    EXPECT_EQ(ChangeMainScreen(second.get(), record), first.get());
    EXPECT_EQ(transitions, (std::vector<std::pair<CPane*, CPane*>> {{first.get(), second.get()}}));
    // The recording transition touches neither screen, so the showing and hiding seen here are
    // done by ChangeMainScreen itself.
    EXPECT_TRUE(first->IsVisible());
    EXPECT_FALSE(second->IsVisible());
    EXPECT_EQ(LayerX(first->GetNthChild(0)), 99) << "shifted off and back on";
    EXPECT_EQ(GetMainScreen(), first.get());
}

TEST_F(Screens, SwitchDrawsOneFrameUnderTheBusyCursor)
{
    // Each frame drawn during the switch, with the cursor's shape then.
    struct Frames : CClientServices {
        // One entry per rendered frame, so its length gives the number of frames and its value the
        // shape each was drawn under.
        std::vector<int> shapes;
        void RenderFrame() override { shapes.push_back(CCursor::Instance()->GetShape()); }
    } services;
    SetClientServices(&services);
    TestProgramFolder folder {"screens_cursor"};
    folder.Region("DAK", {{"img/common/_cursor.tga", Image(12, 20, 0xffffffff)},
                          {"img/common/_cursor_loading.tga", Image(16, 16, 0xffffffff)}});
    CPaneCursorHost host;
    CCursor* cursor = new CCursor(&host);
    ZRef<Screen> first = Full({At(100)});
    ZRef<Screen> second = Full({At(100)});
    // The first target has no screen before it and switches nothing; the second goes back to the
    // first. Both must draw one busy frame and then restore the cursor and the root's input.
    for (CPane* target : {first.get(), second.get()}) {
        services.shapes.clear();
        ChangeMainScreen(target, nullptr);
        EXPECT_EQ(services.shapes, (std::vector<int> {kBusyCursorShape})) << "also when nothing precedes";
        EXPECT_EQ(cursor->GetShape(), 0) << "the default shape again";
        EXPECT_TRUE(pm->GetRoot()->IsEnabled());
    }
    // The cursor was built on `host`, a local, so it is deleted while the host still exists. The
    // services pointer is cleared below for the same reason, before `services` leaves scope.
    delete cursor;
    delete CCanvasLib::Published();
    SetClientServices(nullptr);
}

TEST_F(Screens, AtMostTwoDimmersEachPlayingTheSound)
{
    ZRef<CPane> dialog = new CPane();
    ASSERT_TRUE(dialog->Create(pm->GetRoot(), {0, 0, 300, 200}, 2, -1, 0));
    // One dialog serves all three requests, since the limit counts modal panes and not dialogs.
    for (int k = 1; k <= 3; ++k)
        ShowModalDimmer(dialog.get(), 300);
    EXPECT_EQ(sounds, (std::vector<int> {kDimmerSound, kDimmerSound, kDimmerSound}));
    EXPECT_EQ(pm->GetModalCount(), 2) << "the third request only plays its sound";
    // The dialog and two dimmers; a third dimmer would make four.
    EXPECT_EQ(pm->GetRoot()->Children().size(), 3u);
    // Takes whichever of the first two children is not the dialog, so the test does not depend on
    // where the dimmer is put in the list.
    CPane* dimmer = pm->GetRoot()->GetNthChild(0) == dialog.get() ? pm->GetRoot()->GetNthChild(1)
                                                                    : pm->GetRoot()->GetNthChild(0);
    EXPECT_EQ(dimmer->GetRect(), (PANERECT {0, 0, 1024, 768}));
    COBGraphVector* alpha = dimmer->GetLayer()->GetAlphaVec();
    // Alpha is held as an offset from opaque: -255 is invisible and 0 is opaque. The dimmer ends
    // at -127, which leaves 128 of 255, while the dialog ends at 0.
    EXPECT_EQ(alpha->GetLocalX(), -255);
    clock.Advance(300);
    EXPECT_EQ(alpha->GetLocalX(), -127) << "half transparent after the fade";
    EXPECT_EQ(dialog->GetLayer()->GetAlphaVec()->GetLocalX(), 0);
    dimmer->Close();
    EXPECT_EQ(pm->GetModalCount(), 1);
}

TEST_F(Screens, TheDimmerGoesWithItsDialog)
{
    CTimerMan* timers = CTimerMan::GetInstance();
    ZRef<CPane> dialog = new CPane();
    ASSERT_TRUE(dialog->Create(pm->GetRoot(), {0, 0, 300, 200}, 2, -1, 0));
    ShowModalDimmer(dialog.get(), 300);
    ASSERT_EQ(pm->GetModalCount(), 1);
    // The clock step makes the dimmer's watch timer due, and Tick then lets it look for the
    // dialog. The same pair is repeated after the dialog has closed.
    clock.Advance(kDimmerWatchMs);
    timers->Tick();
    EXPECT_EQ(pm->GetModalCount(), 1) << "stays while its dialog is open";
    // The reference held by the test keeps the dialog object alive, so the dimmer has to notice
    // that the dialog has left the pane tree, not that it was destroyed.
    dialog->Close();
    clock.Advance(kDimmerWatchMs);
    timers->Tick();
    EXPECT_EQ(pm->GetModalCount(), 0);
    EXPECT_TRUE(pm->GetRoot()->Children().empty());
}

TEST_F(Screens, OpeningWithoutALayoutOrWithoutAParent)
{
    ZRef<CPane> none = new CPane();
    EXPECT_EQ(OpenScreenPane(none.get(), u"", pm->GetRoot(), 0, 1), 1) << "opened without a layout";
    ZRef<CPane> orphan = new CPane();
    // The return value 0 comes with nothing created, as the missing layer shows on the next check.
    EXPECT_EQ(OpenScreenPane(orphan.get(), u"xml\\_any.xml", nullptr, 0, 1), 0) << "a layout needs a parent";
    EXPECT_EQ(orphan->GetLayer(), nullptr);
    EXPECT_EQ(OpenScreenPane(nullptr, u"", pm->GetRoot(), 0, 1), 0);
}

TEST_F(Screens, CentringCapturesAndFocuses)
{
    ZRef<CPane> dialog = new CPane();
    ASSERT_TRUE(dialog->Create(pm->GetRoot(), {5, 5, 306, 206}, 2, -1, 0));
    CenterPaneOnScreen(dialog.get());
    // The pane is 301 x 201, so the halves round down: (1024 - 301) / 2 = 361 and (768 - 201) / 2
    // = 283. The size is kept, giving 662 and 484. With no edit control inside, the focus stays on
    // the pane itself.
    EXPECT_EQ(dialog->GetRect(), (PANERECT {361, 283, 662, 484}));
    EXPECT_TRUE(dialog->HasFocus());
}

namespace {

// A full screen that counts its initial updates and closes.
class CountingScreen : public CPartedPane {
public:
    int OnInitialUpdate() override
    {
        ++updates;
        return CPartedPane::OnInitialUpdate();
    }
    int OnClose() override
    {
        ++closes;
        return CPartedPane::OnClose();
    }
    int updates = 0, closes = 0;
};
// Derives from CountingScreen, so its counters can be read, yet IsOther does not accept a plain
// CountingScreen such as the start screen of the switching test.
class OtherScreen : public CountingScreen {
};

bool IsOther(CPane const* p)
{
    // The cast yields null both for another class and for a null pane, so either gives false. A
    // class derived from OtherScreen would pass.
    return dynamic_cast<OtherScreen const*>(p) != nullptr;
}

// The switch's creator: a new screen under the root, as a main screen opens.
CPane* NewOther()
{
    // Holds the screen while it is being set up. After the return the root's child list keeps it,
    // and the caller gets a plain pointer; when Create fails the result is null.
    ZRef<OtherScreen> s = new OtherScreen();
    if (!s->Create(CPaneMan::Published()->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0))
        return nullptr;
    (new CPane())->Create(s.get(), {10, 10, 20, 20}, 0, -1, 0);
    return s.get();
}

} // namespace

TEST_F(Screens, RaiseHidesEveryFullScreenAndRaisesTheLastOfTheClass)
{
    ZRef<OtherScreen> a = Full<OtherScreen>({});
    ZRef<OtherScreen> b = Full<OtherScreen>({});
    ZRef<Screen> c = Full({});
    ZRef<CPane> plain = new CPane();
    ASSERT_TRUE(plain->Create(pm->GetRoot(), {0, 0, 10, 10}, 0, -1, 0));
    plain->Show(1, 0);
    // `c` stands last in the list but is of another class, so the hit is `b`, the later of the two
    // that pass the test.
    EXPECT_EQ(RaiseMainScreen(pm->GetRoot(), IsOther), b.get());
    EXPECT_FALSE(a->IsVisible());
    EXPECT_TRUE(b->IsVisible());
    EXPECT_FALSE(c->IsVisible());
    EXPECT_TRUE(plain->IsVisible()) << "only full screens are hidden";
    EXPECT_EQ(pm->GetRoot()->Children().back().get(), b.get());
    // The raised screen is removed and added with index -1, so it has taken the newest index, one
    // below the next to be given out. An identifier noted before a raise no longer names this
    // screen.
    EXPECT_EQ(CPaneID::GetIndex(b->GetPaneID(), -1), pm->GetRoot()->GetNextChildIndex() - 1) << "a new last index";
    // Shown again first, so that its being hidden afterwards can only come from the raise that
    // found nothing.
    c->Show(1, 0);
    EXPECT_EQ(RaiseMainScreen(pm->GetRoot(), [](CPane const* p) { return dynamic_cast<CardScreen const*>(p) != nullptr; }),
              nullptr);
    EXPECT_FALSE(c->IsVisible()) << "without a hit everything stays hidden";
}

TEST_F(Screens, SwitchCreatesRaisesAndClosesTheOldScreen)
{
    ZRef<CountingScreen> start = Full<CountingScreen>({At(100)});
    std::vector<std::string> lines;
    GetLog().Init(CLog::kChannels);
    // The sink writes to a local vector by reference, so it is removed right after the one call
    // whose message is wanted.
    CLog::SetLineSink([&](int, std::string const& line) { lines.push_back(line); });
    EXPECT_EQ(SwitchToCoop(), nullptr) << "no co-op screen is registered";
    CLog::SetLineSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no co-op screen is registered"), std::string::npos);
    EXPECT_TRUE(start->IsVisible());

    RegisterMainScreenSwitch(EMainScreen::Coop, IsOther, NewOther);
    // The start screen fails IsOther and no other full screen exists, so the raise finds nothing
    // and the registered creator is called.
    ZRef<CPane> first = SwitchToCoop();
    ASSERT_TRUE(dynamic_cast<OtherScreen*>(first.get()));
    EXPECT_EQ(static_cast<OtherScreen*>(first.get())->updates, 1);
    // A switch of this kind closes the old screen and takes it from the root, where "back" only
    // hides it. `start` stays readable because the test holds a reference.
    EXPECT_EQ(start->closes, 1) << "the old screen is closed";
    EXPECT_EQ(start->GetParent(), nullptr);
    EXPECT_EQ(GetMainScreen(), first.get());
    EXPECT_TRUE(pm->GetRoot()->IsEnabled());
    EXPECT_EQ(frames, 8) << "the one-second slide";

    // Switching to the screen that is already the main screen raises it
    // again and runs its initial update; it is not closed.
    EXPECT_EQ(SwitchToCoop(), first.get());
    EXPECT_EQ(static_cast<OtherScreen*>(first.get())->updates, 2);
    EXPECT_EQ(static_cast<OtherScreen*>(first.get())->closes, 0);
    EXPECT_EQ(LayerX(first->GetNthChild(0)), 10) << "shifted off and back on";
    // Neither a second screen from the creator nor the closed start screen is left under the root.
    EXPECT_EQ(pm->GetRoot()->Children().size(), 1u);
    // The registration is not part of the fixture, so it is cleared by hand for the tests that
    // follow.
    RegisterMainScreenSwitch(EMainScreen::Coop, nullptr, nullptr);
}

namespace {

class Speaker : public CPane {
};
class SpeakerMsg : public CPane {
};
class Dialog : public CPane {
};

// Creates a pane under `parent`, shown unless told otherwise, and returns a reference. Successive
// calls give list order, which the searches below depend on.
ZRef<CPane> Child(CPane* parent, CPane* pane, bool visible = true)
{
    EXPECT_TRUE(pane->Create(parent, {0, 0, 10, 10}, 0, -1, 0));
    pane->Show(visible ? 1 : 0, 0);
    return pane;
}

} // namespace

TEST_F(Screens, PaneSearchesByClass)
{
    CPane* root = pm->GetRoot();
    ZRef<CPane> hidden = Child(root, new CPane(), false);
    // This dialog is itself shown and only its parent is hidden, so it tells a search that stops
    // at a hidden pane from one that merely tests each hit.
    ZRef<CPane> deepInHidden = Child(hidden.get(), new Dialog());
    ZRef<CPane> shown = Child(root, new CPane());
    ZRef<CPane> visibleDialog = Child(shown.get(), new Dialog());
    ZRef<CPane> inner = Child(visibleDialog.get(), new Dialog());
    EXPECT_EQ(FindPane<Dialog>(root, true), visibleDialog.get()) << "a hidden subtree is not entered";
    EXPECT_EQ(FindPane<Dialog>(root, false), deepInHidden.get());
    // The visible ones are visibleDialog and the one nested in it. Searching hidden panes too adds
    // deepInHidden, which makes three.
    EXPECT_EQ(CountPanes<Dialog>(root, true), 2) << "a hit's own children are searched too";
    EXPECT_EQ(CountPanes<Dialog>(root, false), 3);
    // Counting starts at 0: visibleDialog is hit 0, `inner` is hit 1, and a request for hit 2
    // gives null.
    EXPECT_EQ(FindNthPane<Dialog>(root, 1, true), inner.get());
    EXPECT_EQ(FindNthPane<Dialog>(root, 2, true), nullptr);
    EXPECT_EQ(FindPane<Dialog>(inner.get(), true), inner.get()) << "the pane itself first";
    EXPECT_EQ(FindPane<Speaker>(root, false), nullptr);
}

TEST_F(Screens, TopBigSpeakerAndPaths)
{
    // The speaker searches know their classes only through these tests, so the local classes can
    // stand in for them. Both tests are reset at the end.
    SetPaneClassTest(EPaneClass::BigSpeaker, [](CPane const* p) { return dynamic_cast<Speaker const*>(p) != nullptr; });
    SetPaneClassTest(EPaneClass::BigSpeakerMsg,
                     [](CPane const* p) { return dynamic_cast<SpeakerMsg const*>(p) != nullptr; });
    CPane* root = pm->GetRoot();
    ZRef<CPane> low = Child(root, new CPane());
    ZRef<CPane> lowSpeaker = Child(low.get(), new Speaker());
    ZRef<CPane> high = Child(root, new CPane());
    ZRef<CPane> highSpeaker = Child(high.get(), new Speaker());
    ZRef<CPane> top = Child(root, new CPane());
    ZRef<CPane> hiddenTop = Child(root, new Speaker(), false);
    // From the end of the list, hiddenTop is skipped as hidden and `top` holds no speaker, so the
    // search arrives at `high`.
    EXPECT_EQ(FindTopBigSpeaker(root), highSpeaker.get()) << "the last visible child holding one wins";
    highSpeaker->Show(0, 0);
    EXPECT_EQ(FindTopBigSpeaker(root), lowSpeaker.get());
    lowSpeaker->Show(0, 0);
    EXPECT_EQ(FindTopBigSpeaker(root), nullptr);
    // The starting pane is accepted although it is hidden; visibility counted only while it was a
    // child being looked at from the root.
    EXPECT_EQ(FindTopBigSpeaker(hiddenTop.get()), hiddenTop.get()) << "the pane itself last";

    // Paths: root's child 2 is `top`; its child 0 a message.
    ZRef<CPane> msg = Child(top.get(), new SpeakerMsg());
    int topIndex = CPaneID::GetIndex(top->GetPaneID(), -1);
    int msgIndex = CPaneID::GetIndex(msg->GetPaneID(), -1);
    // A path lists child indices from the starting pane downwards, and 254 ends it; the bytes
    // after the given ones are filled with 254 too.
    SStaticID path = MakeStaticPanePath(static_cast<std::uint8_t>(topIndex), static_cast<std::uint8_t>(msgIndex), 254);
    EXPECT_EQ(path.bytes[2], 254);
    EXPECT_EQ(path.bytes[7], 254);
    EXPECT_EQ(FindBigSpeakerMsgByPath(root, path), msg.get());
    // This path stops at `top`, which exists but is a plain pane. The class is tested on the pane
    // where the path ends.
    EXPECT_EQ(FindBigSpeakerMsgByPath(root, MakeStaticPanePath(static_cast<std::uint8_t>(topIndex), 254, 254)), nullptr)
        << "a pane of another class";
    // With 254 in the first byte the path ends at once, so the zeros after it are not followed.
    EXPECT_EQ(FindBigSpeakerMsgByPath(msg.get(), MakeStaticPanePath(254, 0, 0)), msg.get()) << "the pane itself";
    EXPECT_EQ(FindBigSpeakerMsgByPath(root, MakeStaticPanePath(77, 254, 254)), nullptr) << "no such child";
    SetPaneClassTest(EPaneClass::BigSpeaker, nullptr);
    SetPaneClassTest(EPaneClass::BigSpeakerMsg, nullptr);
}

namespace {

// Screens of the location test's own: a class derived from another that
// has its own code, and one that no code names.
class CLocationScreenG : public CPartedPane {
public:
    CLocationScreenG() : CPartedPane(u"") {}
};
// An object of this class passes the tests of both G and H, which is what makes the test order
// visible in the result.
class CLocationScreenH : public CLocationScreenG {};
class CLocationScreenPlus : public CPartedPane {
public:
    CLocationScreenPlus() : CPartedPane(u"") {}
};
class CLocationScreenNone : public CPartedPane {
public:
    CLocationScreenNone() : CPartedPane(u"") {}
};

} // namespace

// The first class in the table's test order decides: 'G' is tested before
// 'H', whatever the order of registration.
TEST(LocationCodes, TheFirstRegisteredClassInTestOrderDecides)
{
    RegisterLocationCode('+', &IsPaneOfClass<CLocationScreenPlus>);
    RegisterLocationCode('H', &IsPaneOfClass<CLocationScreenH>);
    RegisterLocationCode('G', &IsPaneOfClass<CLocationScreenG>);
    RegisterLocationCode('H', &IsPaneOfClass<CLocationScreenH>); // once only
    // The screens are only constructed, not created under a root: the code depends on the class
    // alone.
    ZRef<CPane> g = new CLocationScreenG(), h = new CLocationScreenH(), plus = new CLocationScreenPlus(),
                none = new CLocationScreenNone();
    EXPECT_EQ(GetLocationCode(g.get()), 'G');
    EXPECT_EQ(GetLocationCode(h.get()), 'G') << "an H screen is also a G screen, and G is tested first";
    EXPECT_EQ(GetLocationCode(plus.get()), '+');
    EXPECT_EQ(GetLocationCode(none.get()), 0);
    EXPECT_EQ(GetLocationCode(nullptr), 0);
}

// Kinds follow the kind table's test order, not the order of registration:
// an H screen is also a G screen, and the class registered as the account
// screen is tested before the one registered as the trade screen.
TEST(ScreenKinds, TheFirstRegisteredClassInTestOrderGivesTheKind)
{
    // The name given selects a place in the test order and need not match the class tested, so the
    // local classes can take the places of real screens.
    RegisterScreenKind("CTradePane", &IsPaneOfClass<CLocationScreenH>, 5);
    RegisterScreenKind("CAccountPane", &IsPaneOfClass<CLocationScreenG>, 0);
    // The lambda captures nothing, so it converts to ScreenKindOf and picks the overload that
    // computes the kind. With the member clear and the second room state set, ResultScreenKind
    // gives 39.
    RegisterScreenKind("CResultPane", &IsPaneOfClass<CLocationScreenPlus>,
                       [](CPane const*) { return ResultScreenKind(false, false, true); });
    RegisterScreenKind("CNoSuchPane", &IsPaneOfClass<CLocationScreenNone>, 77);
    ZRef<CPane> g = new CLocationScreenG(), h = new CLocationScreenH(), plus = new CLocationScreenPlus(),
                none = new CLocationScreenNone();
    // The trade screen's entry would give 5 for the same pane, so 0 shows that the account entry
    // was reached first.
    EXPECT_EQ(GetScreenKind(h.get()), 0) << "the account screen's class is tested first";
    EXPECT_EQ(GetScreenKind(plus.get()), 39) << "computed from the screen";
    EXPECT_EQ(GetScreenKind(none.get()), 0) << "a name outside the table is never tested";
    EXPECT_EQ(GetScreenKind(nullptr), 0);
    // The same class registered again takes its new kind in its new place.
    RegisterScreenKind("CLeagueRecordPane", &IsPaneOfClass<CLocationScreenH>, 5);
    EXPECT_EQ(GetScreenKind(h.get()), 5);
    EXPECT_EQ(GetScreenKind(g.get()), 0);
    // The table has 39 names, so 38 is the last valid index.
    EXPECT_EQ(kScreenKindTestCount, 39);
    EXPECT_STREQ(kScreenKindTestOrder[0], "CLeagueRecordPane");
    EXPECT_STREQ(kScreenKindTestOrder[15], "CTeamMgmtPane");
    EXPECT_STREQ(kScreenKindTestOrder[38], "CCoopPane");
}

TEST(ScreenKinds, TeamManagementAndResultScreensByTheRoomTests)
{
    struct Case {
        bool first, second, own;
        // Expected kinds for the same three flags. With both room states set the first one wins:
        // 36 for the team screen and, with the member set, 40 for the result screen.
        int teamMgmt, result;
    } cases[] = {
        // own: the team screen's test / the result screen's member.
        {true, false, true, 36, 40},  {true, false, false, 36, 10}, {true, true, true, 36, 40},
        {false, true, true, 38, 0},   {false, true, false, 37, 39}, {false, false, true, 6, 0},
        {false, false, false, 12, 10},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(TeamMgmtScreenKind(c.first, c.second, c.own), c.teamMgmt) << c.first << c.second << c.own;
        EXPECT_EQ(ResultScreenKind(c.own, c.first, c.second), c.result) << c.first << c.second << c.own;
    }
}

TEST_F(Screens, FitAndCenterUsesTheChildrenBetweenTheFirstAndTheLast)
{
    ZRef<CInrCtrl> box = new CInrCtrl();
    ASSERT_TRUE(box->Create(pm->GetRoot(), {0, 0, 400, 300}, 2, -1, 0));
    // Indices are given explicitly because the fit picks children by index, and which ones are the
    // ends decides the result.
    auto child = [&](PANERECT r, int index, bool shown) {
        ZRef<CPane> c = new CPane();
        EXPECT_TRUE(c->Create(box.get(), r, 0, index, 0));
        c->Show(shown, 0);
    };
    child({0, 0, 400, 300}, 0, true);
    child({10, 20, 110, 70}, 1, true);
    child({50, 40, 250, 90}, 2, true);
    // Lies between the ends but is hidden; were it counted, the box would grow to 600 x 600.
    child({0, 0, 600, 600}, 3, false);
    child({0, 0, 500, 500}, 4, true);
    FitAndCenterPane(box.get());
    // 1 and 2 (3 is hidden, 0 and 4 are the ends): 240 x 70, centred.
    EXPECT_EQ(box->GetRect(), (PANERECT {392, 349, 632, 419}));

    ZRef<CInrCtrl> two = new CInrCtrl();
    ASSERT_TRUE(two->Create(pm->GetRoot(), {0, 0, 100, 60}, 2, -1, 0));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE((new CPane())->Create(two.get(), {0, 0, 800, 700}, 0, i, 0));
    FitAndCenterPane(two.get());
    // With two children the range 1 to count - 2 is empty, so the 100 x 60 box keeps its size
    // despite its 800 x 700 children and moves to 462, 354.
    EXPECT_EQ(two->GetRect(), (PANERECT {462, 354, 562, 414})) << "neither child counts: only centred";
}

namespace {
class CBarForTheDimmer : public CPane {};
} // namespace

TEST_F(Screens, TheDimmerEndsADragAndLeavesAVisibleMainBarFree)
{
    // The dimmer recognizes the main bar through this class test, so it is set before the bar is
    // needed and cleared at the end.
    SetPaneClassTest(EPaneClass::MainBar, &IsPaneOfClass<CBarForTheDimmer>);
    ZRef<CPane> bar = new CBarForTheDimmer();
    ASSERT_TRUE(bar->Create(pm->GetRoot(), {0, 708, 1024, 768}, 4, -1, 0));
    bar->Show(1, 0);
    ZRef<CPane> row = new CPane();
    ASSERT_TRUE(row->Create(pm->GetRoot(), {20, 30, 120, 50}, 0, -1, 0));
    // Referenced here so that its parent can still be asked for after the drag has ended and the
    // root has let it go.
    ZRef<CDragPane> drag = new CDragPane();
    ASSERT_EQ(drag->Start(row.get(), {}, 1, 5, 5, new CDragData(row.get())), 1);
    ASSERT_EQ(FindDragPane(pm->GetRoot()), drag.get());

    ZRef<CPane> dialog = new CPane();
    ASSERT_TRUE(dialog->Create(pm->GetRoot(), {0, 0, 300, 200}, 2, -1, 0));
    ShowModalDimmer(dialog.get(), 300);
    EXPECT_EQ(drag->GetParent(), nullptr) << "the drag ended";
    EXPECT_EQ(FindDragPane(pm->GetRoot()), nullptr);
    CPane* dimmer = nullptr;
    // The dimmer is not returned, so it is found by its right edge at 1024. The bar reaches that
    // edge as well and is left out by name; the row ends at 120 and the dialog at 300.
    for (ZRef<CPane> const& c : pm->GetRoot()->Children())
        if (c != bar && c->GetRect().right == 1024)
            dimmer = c.get();
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->GetRect(), (PANERECT {0, 0, 1024, kDimmerHeightOverMainBar}));
    // Closed before the second round, so that the search there can only find the new dimmer.
    dimmer->Close();

    bar->Show(0, 0);
    ShowModalDimmer(dialog.get(), 300);
    dimmer = nullptr;
    for (ZRef<CPane> const& c : pm->GetRoot()->Children())
        if (c != bar && c->GetRect().right == 1024)
            dimmer = c.get();
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->GetRect(), (PANERECT {0, 0, 1024, 768})) << "a hidden bar leaves the whole screen";
    dimmer->Close();
    SetPaneClassTest(EPaneClass::MainBar, nullptr);
}

// Only the first child of index 15 counts, and only when it is a two-layer
// image.
TEST_F(Screens, TheTwoLayerImageIsTheFirstChildOfIndexFifteen)
{
    ZRef<CPane> panel = new CPane();
    ASSERT_TRUE(panel->Create(pm->GetRoot(), {0, 0, 100, 100}, 0, -1, 0));
    EXPECT_EQ(FindImgDuoLayer(panel.get()), nullptr) << "no child 15";
    // The right class at the wrong index: 14 must not be taken for 15.
    ZRef<CImgDuoLayer> image = new CImgDuoLayer();
    ASSERT_TRUE(image->Create(panel.get(), {0, 0, 10, 10}, 0, 14, 0));
    EXPECT_EQ(FindImgDuoLayer(panel.get()), nullptr) << "index 14";
    ZRef<CImgDuoLayer> fifteen = new CImgDuoLayer();
    ASSERT_TRUE(fifteen->Create(panel.get(), {0, 0, 10, 10}, 0, 15, 0));
    EXPECT_EQ(FindImgDuoLayer(panel.get()), fifteen.get());
    EXPECT_EQ(FindImgDuoLayer(nullptr), nullptr);

    ZRef<CPane> other = new CPane();
    ASSERT_TRUE(other->Create(pm->GetRoot(), {0, 0, 100, 100}, 0, -1, 0));
    ZRef<CPane> plain = new CPane();
    // Two children may carry the same index. This plain pane comes first, and the lookup stops at
    // it without going on to the image behind it.
    ASSERT_TRUE(plain->Create(other.get(), {0, 0, 10, 10}, 0, 15, 0));
    ZRef<CImgDuoLayer> second = new CImgDuoLayer();
    ASSERT_TRUE(second->Create(other.get(), {0, 0, 10, 10}, 0, 15, 0));
    EXPECT_EQ(FindImgDuoLayer(other.get()), nullptr) << "the first child 15 is not an image";
}
