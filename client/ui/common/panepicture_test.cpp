// Pane trees drawn into one canvas, and the dragged copy of a pane driven by
// window mouse input.
#include "client/ui/common/panepicture.h"

#include "client/ui/common/dragpane.h"
#include "client/core/app/testsupport_test.h"
#include "client/ui/controls/controls_test_support.h"

#include "client/ui/controls/templates.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/graph_test_support.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/paneman.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "client/ui/graphics/cursor.h"
#include "client/ui/panes/cursorhost.h"

#include <memory>

namespace {

// Gives each test a pane manager with a fresh root and a left button the test can hold down. Tests
// build panes below that root, then either read pixels back from a canvas or send window mouse
// messages through the manager and check what recording panes were told. leftHeld and the messages
// are separate inputs, so a test has to keep them in step: true before a dragging move, false
// before the release.
class PanePicture : public GraphSuite {
protected:
    void SetUp() override
    {
        pm = CPaneMan::GetInstance();
        // The high bit means "down", as in GetKeyState; other keys read as up. The lambda keeps
        // `this` and reads leftHeld at each query, so a test can change the button at any time
        // without setting the query again.
        pm->SetKeyStateQuery([this](int vk) -> SHORT { return vk == 0x01 /* left button */ && leftHeld ? SHORT(0x8000) : 0; });
        // A fatal check, because the tests use the root as a parent straight away.
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
    }
    // Removes the manager along with its root and key query, so that no state or pointer to this
    // fixture reaches the next test.
    void TearDown() override { DeletePaneSingletons(); }

    // Makes a visible pane of one colour, with r in the parent's coordinates. It checks with
    // EXPECT because gtest's ASSERT macros need a function that returns void.
    ZRef<CPane> Filled(CPane* parent, PANERECT r, std::uint32_t argb)
    {
        ZRef<CPane> p = new CPane();
        EXPECT_TRUE(p->Create(parent, r, 0, -1, 0));
        p->SetColorFill(1, argb);
        p->Show(1, 0);
        return p;
    }

    CPaneMan* pm = nullptr;
    bool leftHeld = false;
};

// Each channel within 2 of the wanted value.
::testing::AssertionResult Near(std::uint32_t got, std::uint32_t want)
{
    // Compares byte by byte as signed ints, so a difference in either direction is measured and no
    // channel borrows from its neighbour: 0x77 against 0x79 passes, against 0x7A fails.
    for (int shift : {0, 8, 16, 24})
        if (std::abs(static_cast<int>((got >> shift) & 0xff) - static_cast<int>((want >> shift) & 0xff)) > 2)
            return ::testing::AssertionFailure() << std::hex << "0x" << got << " is not near 0x" << want;
    return ::testing::AssertionSuccess();
}

} // namespace

// Drawn at (5, 5), the 40 x 40 pane covers 5 to 44, the child 15 to 24 and the grandchild 17 to 20
// on both axes. The hidden pane would cover 30 to 39, which is why (31, 31) must still show the
// parent's red.
TEST_F(PanePicture, TreeDrawsTheVisibleDescendantsAtTheirOffsets)
{
    ZRef<CPane> screen = Filled(pm->GetRoot(), {100, 100, 140, 140}, 0xFFFF0000u);
    ZRef<CPane> child = Filled(screen.get(), {10, 10, 20, 20}, 0xFF00FF00u);
    ZRef<CPane> grandchild = Filled(child.get(), {2, 2, 6, 6}, 0xFF0000FFu);
    ZRef<CPane> hidden = Filled(screen.get(), {25, 25, 35, 35}, 0xFFFFFF00u);
    // Filled shows what it makes, so the pane has to be hidden afterwards.
    hidden->Show(0, 0);
    ZRef<COBGraphCanvas> out = new COBGraphCanvas();
    ASSERT_TRUE(out->Create(60, 60, 0, OBKIND_A8R8G8B8));
    // Cleared first, so that a pixel the drawing does not touch reads as alpha 0.
    FillRect(out, 0, 60, 0, 60, OBCOLOR_CLEAR);
    DrawPaneTree(out, screen.get(), 5, 5, OBBLT_OVER);
    struct Case {
        char const* name;
        int x, y;
        std::uint32_t want;
    } cases[] = {
        {"outside the picture", 2, 2, 0x00000000u},
        {"the pane's own canvas", 6, 6, 0xFFFF0000u},
        {"the child at its offset", 15, 15, 0xFF00FF00u},
        {"the grandchild at both offsets", 17, 17, 0xFF0000FFu},
        {"the grandchild's far corner", 20, 20, 0xFF0000FFu},
        {"past the grandchild", 21, 21, 0xFF00FF00u},
        {"a hidden child is left out", 31, 31, 0xFFFF0000u},
        {"the last unit", 44, 44, 0xFFFF0000u},
        {"past the pane", 45, 45, 0x00000000u},
    };
    // Where nothing should be drawn only the alpha byte is compared, since the colour of a fully
    // transparent pixel does not matter. Elsewhere all four channels must match exactly.
    for (Case const& c : cases)
        EXPECT_EQ(CanvasPixel(out, c.x, c.y) & (c.want ? 0xFFFFFFFFu : 0xFF000000u), c.want) << c.name;
}

namespace {
// A drag source that records the presses it is given.
class CPressedRow : public CPane {
public:
    int OnLButtonDown(SInputEvent& e) override
    {
        // Stored by value before the base class sees the event, so the record holds what was
        // passed in.
        presses.push_back(e);
        return CPane::OnLButtonDown(e);
    }
    std::vector<SInputEvent> presses;
};
} // namespace

// The row lies at (20, 30) in a pane at (100, 50), so its rectangle on the root is {120, 80, 220,
// 100}. The copy must start there and then move alone.
TEST_F(PanePicture, DragCopyShowsTheSourceHalfTransparentAndFollowsTheMouse)
{
    ZRef<CPane> screen = Filled(pm->GetRoot(), {100, 50, 400, 350}, 0xFF202020u);
    ZRef<CPressedRow> row = new CPressedRow();
    ASSERT_TRUE(row->Create(screen.get(), {20, 30, 120, 50}, 0, -1, 0));
    row->SetColorFill(1, 0xFF0000FFu);
    row->Show(1, 0);
    ZRef<CPane> listener = new CPane();
    ZRef<CDragData> payload = new CDragData(row.get());
    ZRef<CDragPane> copy = new CDragPane();
    // The copy is grabbed at (5, 5) in its own coordinates, which is (125, 85) on the root.
    ASSERT_EQ(copy->Start(row.get(), {listener.get()}, 1, 5, 5, payload), 1);
    EXPECT_EQ(copy->GetParent(), pm->GetRoot());
    EXPECT_EQ(copy->Listeners(), (std::vector<CPane*> {listener.get()}));
    EXPECT_EQ(copy->HitTest(), 1);
    EXPECT_EQ(copy->Payload(), payload.get());
    EXPECT_EQ(payload->source, row.get());
    EXPECT_EQ(payload->accepted, 1);
    EXPECT_EQ(payload->targetOffsetX, -1);
    // The source is given one press with every field 0.
    ASSERT_EQ(row->presses.size(), 1u);
    SInputEvent const& e = row->presses[0];
    EXPECT_EQ(e.type, 0);
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, 0);
    EXPECT_EQ(e.modifiers, 0u);
    EXPECT_EQ(copy->GetRectOnRoot(), (PANERECT {120, 80, 220, 100})) << "over the source";
    EXPECT_EQ(copy->GetFlags() & PANE_OPAQUE, static_cast<std::uint32_t>(PANE_OPAQUE));
    EXPECT_EQ(pm->GetModalCount(), 0) << "a white fill is not a dimmer";
    // Blue at 0x88 over opaque white: the red and green that show through.
    std::uint32_t through = 255 - 0x88 * 255 / 255;
    // 0x88 * 255 / 255 is 136, which leaves 119 (0x77) of the white, so the wanted pixel is
    // 0xFF7777FF. Near allows for rounding in the blend.
    EXPECT_TRUE(Near(CanvasPixel(copy->GetLayer()->GetCanvas(), 50, 10),
                     0xFF0000FFu | through << 16 | through << 8));
    // Pressed at (125, 85) on the root; the mouse moves 30 right, 40 down.
    leftHeld = true;
    // The pointer goes from (125, 85) to (155, 125), and the copy's corner moves by the same
    // amount, from (120, 80) to (150, 120).
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(155, 125));
    EXPECT_EQ(copy->GetRectOnRoot(), (PANERECT {150, 120, 250, 140}));
    EXPECT_EQ(FindDragPane(pm->GetRoot()), copy.get());
    // The key state changes before the message, so that the query and the release agree.
    leftHeld = false;
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(155, 125));
    EXPECT_EQ(FindDragPane(pm->GetRoot()), nullptr) << "the release closes the copy";
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(row->GetRectOnRoot(), (PANERECT {120, 80, 220, 100})) << "the source does not move";
    // Only visible copies are found.
    ZRef<CDragPane> hidden = new CDragPane();
    // Started without listeners; an empty list is accepted and the start still returns 1.
    ASSERT_EQ(hidden->Start(row.get(), {}, 1, 5, 5, new CDragData(row.get())), 1);
    EXPECT_EQ(FindDragPane(pm->GetRoot()), hidden.get());
    hidden->Show(0, 0);
    EXPECT_EQ(FindDragPane(pm->GetRoot()), nullptr) << "visible drags only";
    // No release is sent for this copy, so the test ends the drag itself.
    hidden->Close();
}

namespace {
// A drop target that records what it is told and takes the drag when it
// is told to, with its own cursor.
class CDropRecorder : public CPane, public IDropCursor {
public:
    // Receives the drag's payload as a pointer carried in param. Taking the drag is signalled
    // twice, by accepted in the payload and by the return value; a refusal leaves accepted as it
    // was and returns 0.
    int OnChildDropped(CPaneID* id, std::intptr_t param) override
    {
        auto* data = reinterpret_cast<CDragData*>(param);
        // The values are copied now because the payload is shared and changes during the drag.
        // Without a payload the offset is recorded as -99, which differs from the -1 a payload
        // holds before the first move.
        told.push_back({id == nullptr, data ? data->overTarget : -1, data ? data->targetOffsetX : -99});
        if (take && data)
            data->accepted = 1;
        return take ? 1 : 0;
    }
    int OnChildMouseLeave(CPaneID* id, std::intptr_t) override
    {
        // Counts just the calls that come without an id, the same form the drop notifications
        // have.
        leaves += id == nullptr ? 1 : 0;
        return 0;
    }
    // Differs from the 4 and 0 the test expects elsewhere, so the shape shows whose cursor is set.
    int GetDropCursor() override { return 9; }
    struct Told {
        bool withoutPath;
        int overTarget, offsetX;
    };
    std::vector<Told> told;
    bool take = false;
    int leaves = 0;
};
// Adds the releases to the recorded presses, so a test can check that the source gets its
// button-up when the drag ends.
class CReleasedRow : public CPressedRow {
public:
    int OnLButtonUp(SInputEvent& e) override
    {
        ups.push_back(e.type);
        return CPane::OnLButtonUp(e);
    }
    std::vector<int> ups;
};
} // namespace

TEST_F(PanePicture, TheDragTellsThePaneUnderItTheListenersAndAtTheReleaseTheSameAgain)
{
    // A target that takes the drag, holding a child that does not (the
    // notification climbs to the one that answers), and one that refuses.
    ZRef<CDropRecorder> taker = new CDropRecorder();
    ASSERT_TRUE(taker->Create(pm->GetRoot(), {300, 300, 400, 400}, 0, -1, 0));
    // Only this pane takes the drag; inner and refuser keep the default and answer 0.
    taker->take = true;
    taker->Show(1, 0);
    ZRef<CDropRecorder> inner = new CDropRecorder();
    // In root coordinates the inner pane covers 310 to 360 on both axes, which holds the point
    // (325, 325) used below.
    ASSERT_TRUE(inner->Create(taker.get(), {10, 10, 60, 60}, 0, -1, 0));
    inner->Show(1, 0);
    ZRef<CDropRecorder> refuser = new CDropRecorder();
    ASSERT_TRUE(refuser->Create(pm->GetRoot(), {500, 300, 600, 400}, 0, -1, 0));
    refuser->Show(1, 0);
    // Never created in the tree, so the pointer cannot find it; it is told because it is handed to
    // Start.
    ZRef<CDropRecorder> listener = new CDropRecorder();
    // The cursor's pictures, which it loads as it starts.
    TestProgramFolder folder {"drag_cursor"};
    folder.Region("DAK", {{"img/common/_cursor.tga", Image(12, 20, 0xffffffff)},
                          {"img/common/_cursor_loading.tga", Image(16, 16, 0xffffffff)}});
    CPaneCursorHost host;
    // The cursor is declared after its host and is therefore destroyed before it, so the host
    // outlives the pointer given here.
    std::unique_ptr<CCursor> cursor(new CCursor(&host));
    ZRef<CReleasedRow> row = new CReleasedRow();
    ASSERT_TRUE(row->Create(pm->GetRoot(), {100, 100, 120, 110}, 0, -1, 0));
    row->Show(1, 0);
    ZRef<CDragData> payload = new CDragData(row.get());
    ZRef<CDragPane> copy = new CDragPane();
    // Hit test 0: the middle of the 20 x 10 copy (no inset below 31).
    ASSERT_EQ(copy->Start(row.get(), {listener.get()}, 0, 0, 0, payload), 1);
    leftHeld = true;
    // The copy's middle moves to (325, 325): over the inner pane.
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(315, 320));
    // The pane under the copy and the pane that accepts are kept apart: this is the inner one,
    // which refuses, while Accepting is its parent.
    EXPECT_EQ(copy->TargetUnder(), inner.get());
    ASSERT_EQ(inner->told.size(), 1u);
    ASSERT_EQ(taker->told.size(), 1u);
    EXPECT_TRUE(taker->told[0].withoutPath);
    EXPECT_EQ(taker->told[0].overTarget, 1);
    // The copy was grabbed at its corner, so that corner is now at 315, and 315 - 100 = 215.
    EXPECT_EQ(taker->told[0].offsetX, 215) << "the copy's place less the source's";
    EXPECT_EQ(payload->accepted, 1);
    EXPECT_EQ(copy->Accepting(), taker.get());
    // The listener is told once for the move, whichever pane takes the drag.
    ASSERT_EQ(listener->told.size(), 1u);
    EXPECT_EQ(cursor->GetShape(), 9) << "the accepting pane's cursor";
    // Over the refusing pane: refused, cursor 4, the last target left.
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(515, 320));
    EXPECT_EQ(refuser->told.size(), 1u);
    EXPECT_EQ(payload->accepted, 0);
    EXPECT_EQ(copy->Accepting(), nullptr);
    EXPECT_EQ(cursor->GetShape(), 4);
    // The leave goes to the inner pane, the one that was under the copy, although its parent was
    // the one accepting.
    EXPECT_EQ(inner->leaves, 1);
    // Back over the taker and released: the copy closes, the taker and the
    // listener are told with overTarget 0, the source gets a release.
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(315, 320));
    leftHeld = false;
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(315, 320));
    EXPECT_EQ(copy->GetParent(), nullptr);
    // Told by the first move, by the return and by the release; the move over the refusing pane
    // did not reach it.
    ASSERT_EQ(taker->told.size(), 3u);
    EXPECT_EQ(taker->told.back().overTarget, 0);
    EXPECT_EQ(listener->told.back().overTarget, 0);
    // Three moves and the release, since the listener also hears of the move that was refused.
    EXPECT_EQ(listener->told.size(), 4u);
    // Comparing the whole vector also proves that the source got exactly one release.
    EXPECT_EQ(row->ups, std::vector<int> {IE_LBUTTONUP});
    EXPECT_EQ(cursor->GetShape(), 0) << "the default shape again";
    // A later move tells nobody.
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(320, 320));
    // The count stays at 3 although this move passes over the taker, because the copy is closed.
    EXPECT_EQ(taker->told.size(), 3u);
}

// Here the two panes are siblings, so climbing from the cover to its parents would not reach the
// taker. The 20 x 10 copy moved to (340, 345) has its middle at (350, 350), inside both.
TEST_F(PanePicture, APaneBeneathOneThatDoesNotTakeTheDragIsAsked)
{
    // The taker lies under a sibling drawn over it that refuses.
    ZRef<CDropRecorder> taker = new CDropRecorder();
    ASSERT_TRUE(taker->Create(pm->GetRoot(), {300, 300, 400, 400}, 0, -1, 0));
    taker->take = true;
    taker->Show(1, 0);
    ZRef<CDropRecorder> cover = new CDropRecorder();
    ASSERT_TRUE(cover->Create(pm->GetRoot(), {280, 280, 420, 420}, 0, -1, 0));
    cover->Show(1, 0);
    ZRef<CReleasedRow> row = new CReleasedRow();
    ASSERT_TRUE(row->Create(pm->GetRoot(), {100, 100, 120, 110}, 0, -1, 0));
    row->Show(1, 0);
    ZRef<CDragPane> copy = new CDragPane();
    ZRef<CDragData> payload = new CDragData(row.get());
    ASSERT_EQ(copy->Start(row.get(), {}, 0, 0, 0, payload), 1);
    leftHeld = true;
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(340, 345));
    // The cover stays the target under the copy even though it refuses; being asked and being
    // accepted are recorded separately.
    EXPECT_EQ(copy->TargetUnder(), cover.get());
    EXPECT_EQ(cover->told.size(), 1u);
    EXPECT_EQ(taker->told.size(), 1u);
    EXPECT_EQ(copy->Accepting(), taker.get());
    leftHeld = false;
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(340, 345));
    // One notification for the move and one for the release, the second marked by overTarget 0.
    ASSERT_EQ(taker->told.size(), 2u);
    EXPECT_EQ(taker->told.back().overTarget, 0);
}

// Apart from the root, the tree holds just the row at 100 to 160 and the copy, so (700, 600) is
// over no target.
TEST_F(PanePicture, ADropOutsideEveryTargetOnlyClosesTheCopy)
{
    ZRef<CReleasedRow> row = new CReleasedRow();
    ASSERT_TRUE(row->Create(pm->GetRoot(), {100, 100, 160, 150}, 0, -1, 0));
    row->Show(1, 0);
    ZRef<CDragPane> copy = new CDragPane();
    ZRef<CDragData> payload = new CDragData(row.get());
    ASSERT_EQ(copy->Start(row.get(), {}, 0, 0, 0, payload), 1);
    leftHeld = true;
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(700, 600));
    EXPECT_EQ(copy->TargetUnder(), nullptr);
    leftHeld = false;
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(700, 600));
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(payload->overTarget, 0);
    // The source is sent its release even though nobody took the drop.
    EXPECT_EQ(row->ups.size(), 1u);
}

// The row is never created in a tree, and the singletons are deleted before the start, so there is
// no root to carry a copy. Start must return 0 before it presses the source.
TEST_F(PanePicture, NoDragWithoutARootPane)
{
    ZRef<CPressedRow> loose = new CPressedRow();
    DeletePaneSingletons();
    ZRef<CDragPane> copy = new CDragPane();
    EXPECT_EQ(copy->Start(loose.get(), {}, 0, 0, 0, new CDragData(loose.get())), 0);
    EXPECT_TRUE(loose->presses.empty());
    EXPECT_EQ(copy->GetParent(), nullptr);
    // The pointer from SetUp went stale with the deletion, so the fixture is given the new
    // instance.
    pm = CPaneMan::GetInstance();
}

// Stars from pictures of one colour each: full 10 x 10 red, half 5 x 10
// green, the extra 8 x 8 blue.
TEST_F(PanePicture, StarRowsEndAtTheirRightEdge)
{
    // The pictures are registered under img/ with forward slashes, while DrawStarRow is given
    // paths below img with a backslash, such as t\full.tga.
    TestProgramFolder folder("starrow");
    folder.Region("DAK", {{"img/t/full.tga", Image(10, 10, 0xFFFF0000u)},
                          {"img/t/half.tga", Image(5, 10, 0xFF00FF00u)},
                          {"img/t/extra.tga", Image(8, 8, 0xFF0000FFu)}});
    struct Case {
        char const* name;
        int n;
        // Chooses between the extra picture's path and an empty string, which means no extra.
        bool extra;
        int x, y;
        std::uint32_t want;
    } cases[] = {
        // n = 5 ends at 100: full at 75 and 85, the half at 95.
        {"left of the row", 5, false, 74, 25, 0},
        {"the first full star", 5, false, 75, 25, 0xFFFF0000u},
        {"the second full star", 5, false, 94, 29, 0xFFFF0000u},
        {"the half star", 5, false, 95, 20, 0xFF00FF00u},
        {"the half star's last column", 5, false, 99, 29, 0xFF00FF00u},
        {"right of the row", 5, false, 100, 25, 0},
        {"four: two full stars from 80", 4, false, 80, 25, 0xFFFF0000u},
        {"four: nothing at 79", 4, false, 79, 25, 0},
        {"four: no half star", 4, false, 99, 25, 0xFFFF0000u},
        // n = 0: only the extra, centred 5 left of 100 on y 25: 91..98, 21..28.
        {"the extra's first column", 0, true, 91, 21, 0xFF0000FFu},
        {"the extra's last pixel", 0, true, 98, 28, 0xFF0000FFu},
        {"before the extra", 0, true, 90, 24, 0},
        {"past the extra", 0, true, 99, 24, 0},
        {"above the extra", 0, true, 94, 20, 0},
        // With stars the extra sits left of the row's start (75): 66..73.
        {"the extra left of five", 5, true, 66, 21, 0xFF0000FFu},
        {"the extra's right edge", 5, true, 73, 28, 0xFF0000FFu},
        {"between the extra and the row", 5, true, 74, 24, 0},
    };
    // Each case draws on its own cleared canvas, so no stars remain from the case before. At 120
    // wide, the canvas leaves room to probe column 100, just past the row's right edge.
    for (Case const& c : cases) {
        ZRef<COBGraphCanvas> out = new COBGraphCanvas();
        ASSERT_TRUE(out->Create(120, 60, 0, OBKIND_A8R8G8B8));
        FillRect(out, 0, 120, 0, 60, OBCOLOR_CLEAR);
        // With y = 20 and pictures 10 high the stars fill rows 20 to 29, and their middle, 25, is
        // where the extra is centred: 25 - 4 = 21 is its top.
        DrawStarRow(out, 100, 20, c.n, u"t\\full.tga", u"t\\half.tga", c.extra ? u"t\\extra.tga" : u"");
        EXPECT_EQ(CanvasPixel(out, c.x, c.y) & (c.want ? 0xFFFFFFFFu : 0xFF000000u), c.want) << c.name;
    }
}
