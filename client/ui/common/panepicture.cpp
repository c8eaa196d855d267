// Pictures of pane trees and the dragged copy of a pane.
#include "client/ui/common/panepicture.h"

#include "client/ui/controls/templates.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>

namespace {

// The dragged copy's layer kind.
constexpr int kDragLayerKind = 4;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;

} // namespace

void DrawPaneTree(COBGraphCanvas* canvas, CPane* pane, int x, int y, int alpha)
{
    if (!canvas || !pane)
        return;
    // A pane without a layer or canvas adds nothing itself, but its children are still drawn.
    if (IOBPaneLayer* layer = pane->GetLayer())
        if (COBGraphCanvas* own = layer->GetCanvas())
            Blt(canvas, x, y, own, alpha);
    for (int i = 0, n = static_cast<int>(pane->Children().size()); i < n; ++i) {
        CPane* child = pane->GetChildByIndex(i);
        if (!child || !child->IsVisible())
            continue;
        PANERECT r = child->GetRect();
        // Offsets add up down the tree: with x = 5, a child at 10 and its own child at 2 put the
        // last one at 17. Alpha is passed on unchanged, so a child blends with what its parent has
        // just drawn.
        DrawPaneTree(canvas, child, x + r.left, y + r.top, alpha);
    }
}

bool BeginPaneDrag(CPane* dragged, CPane* source, int x, int y)
{
    CPane* root = CPaneMan::PublishedRoot();
    if (!root || !source || !dragged)
        return false;
    if (!dragged->Create(root, source->GetRectOnRoot(), kDragLayerKind, -1, PANE_OPAQUE))
        return false;
    // The fill has to come before the picture, which is blended over it.
    dragged->SetColorFill(1, kOpaqueWhite);
    // The copy has the source's rectangle on the root, so the source's corner belongs at the
    // copy's (0, 0).
    if (IOBPaneLayer* layer = dragged->GetLayer())
        DrawPaneTree(layer->GetCanvas(), source, 0, 0, kDragPictureAlpha);
    SInputEvent press {};
    press.type = IE_LBUTTONDOWN;
    press.x = x;
    press.y = y;
    dragged->OnLButtonDown(press);
    return true;
}

void DrawStarRow(COBGraphCanvas* canvas, int right, int y, int n, std::u16string const& full,
                 std::u16string const& half, std::u16string const& extra)
{
    if (!canvas)
        return;
    CCanvasLib* lib = CCanvasLib::GetInstance();
    ZRef<COBGraphCanvas> f = lib->GetCanvas(full.empty() ? kStarRowFull : full.c_str(), nullptr);
    ZRef<COBGraphCanvas> h = lib->GetCanvas(half.empty() ? kStarRowHalf : half.c_str(), nullptr);
    int fw = f ? f->GetWidth() : 0, hw = h ? h->GetWidth() : 0;
    // A negative n would give negative counts and push the row's start past `right`.
    n = std::max(n, 0);
    // With pictures 10 and 5 wide, n = 5 and right = 100 give 100 - 20 - 5 = 75. A missing picture
    // counts as width 0.
    int x = right - (n / 2) * fw - (n % 2) * hw;
    const int start = x;
    for (int i = 0; i < n / 2 && f; ++i, x += fw)
        Blt(canvas, x, y, f, OBBLT_OVER);
    if (n % 2 && h)
        Blt(canvas, x, y, h, OBBLT_OVER);
    if (extra.empty())
        return;
    if (ZRef<COBGraphCanvas> e = lib->GetCanvas(extra.c_str(), nullptr)) {
        int middle = y + (f ? f->GetHeight() : 0) / 2;
        // For start 75, hw 5 and an 8 x 8 extra the left edge is 75 - 5 - 4 = 66. hw counts even
        // when n is even.
        Blt(canvas, start - hw - e->GetWidth() / 2, middle - e->GetHeight() / 2, e, OBBLT_OVER);
    }
}
