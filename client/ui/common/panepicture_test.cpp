// Pane trees drawn into one canvas, and the dragged copy of a pane driven by
// window mouse input.
#include "client/ui/common/panepicture.h"

#include "client/ui/controls/templates.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/graph_test_support.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/paneman.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class PanePicture : public GraphSuite {
protected:
    void SetUp() override
    {
        pm = CPaneMan::GetInstance();
        pm->SetKeyStateQuery([this](int vk) -> SHORT { return vk == 0x01 /* left button */ && leftHeld ? SHORT(0x8000) : 0; });
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
    }
    void TearDown() override { DeletePaneSingletons(); }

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
    for (int shift : {0, 8, 16, 24})
        if (std::abs(static_cast<int>((got >> shift) & 0xff) - static_cast<int>((want >> shift) & 0xff)) > 2)
            return ::testing::AssertionFailure() << std::hex << "0x" << got << " is not near 0x" << want;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(PanePicture, TreeDrawsTheVisibleDescendantsAtTheirOffsets)
{
    ZRef<CPane> screen = Filled(pm->GetRoot(), {100, 100, 140, 140}, 0xFFFF0000u);
    ZRef<CPane> child = Filled(screen.get(), {10, 10, 20, 20}, 0xFF00FF00u);
    ZRef<CPane> grandchild = Filled(child.get(), {2, 2, 6, 6}, 0xFF0000FFu);
    ZRef<CPane> hidden = Filled(screen.get(), {25, 25, 35, 35}, 0xFFFFFF00u);
    hidden->Show(0, 0);
    ZRef<COBGraphCanvas> out = new COBGraphCanvas();
    ASSERT_TRUE(out->Create(60, 60, 0, OBKIND_A8R8G8B8));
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
    for (Case const& c : cases)
        EXPECT_EQ(CanvasPixel(out, c.x, c.y) & (c.want ? 0xFFFFFFFFu : 0xFF000000u), c.want) << c.name;
}

TEST_F(PanePicture, DragCopyShowsTheSourceHalfTransparentAndFollowsTheMouse)
{
    ZRef<CPane> screen = Filled(pm->GetRoot(), {100, 50, 400, 350}, 0xFF202020u);
    ZRef<CPane> row = Filled(screen.get(), {20, 30, 120, 50}, 0xFF0000FFu);
    ZRef<CPane> copy = BeginPaneDrag(row.get(), 5, 5);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetParent(), pm->GetRoot());
    EXPECT_EQ(copy->GetRectOnRoot(), (PANERECT {120, 80, 220, 100})) << "over the source";
    EXPECT_EQ(copy->GetFlags() & PANE_OPAQUE, static_cast<std::uint32_t>(PANE_OPAQUE));
    EXPECT_EQ(pm->GetModalCount(), 0) << "a white fill is not a dimmer";
    // Blue at 0x88 over opaque white: the red and green that show through.
    std::uint32_t through = 255 - 0x88 * 255 / 255;
    EXPECT_TRUE(Near(CanvasPixel(copy->GetLayer()->GetCanvas(), 50, 10),
                     0xFF0000FFu | through << 16 | through << 8));
    // Pressed at (125, 85) on the root; the mouse moves 30 right, 40 down.
    leftHeld = true;
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(155, 125));
    EXPECT_EQ(copy->GetRectOnRoot(), (PANERECT {150, 120, 250, 140}));
    leftHeld = false;
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(155, 125));
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(300, 300));
    EXPECT_EQ(copy->GetRectOnRoot(), (PANERECT {150, 120, 250, 140})) << "released: it stays";
    EXPECT_EQ(row->GetRectOnRoot(), (PANERECT {120, 80, 220, 100})) << "the source does not move";
    copy->Close();
}

TEST_F(PanePicture, NoDragWithoutARootPane)
{
    ZRef<CPane> loose = new CPane();
    DeletePaneSingletons();
    EXPECT_EQ(BeginPaneDrag(loose.get(), 0, 0), nullptr);
    pm = CPaneMan::GetInstance();
}
