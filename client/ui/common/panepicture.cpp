// Pictures of pane trees and the dragged copy of a pane.
#include "client/ui/common/panepicture.h"

#include "client/ui/controls/templates.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/panes/paneman.h"

namespace {

// The dragged copy's layer kind.
constexpr int kDragLayerKind = 4;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;

} // namespace

void DrawPaneTree(COBGraphCanvas* canvas, CPane* pane, int x, int y, int alpha)
{
    if (!canvas || !pane)
        return;
    if (IOBPaneLayer* layer = pane->GetLayer())
        if (COBGraphCanvas* own = layer->GetCanvas())
            Blt(canvas, x, y, own, alpha);
    for (int i = 0, n = static_cast<int>(pane->Children().size()); i < n; ++i) {
        CPane* child = pane->GetChildByIndex(i);
        if (!child || !child->IsVisible())
            continue;
        PANERECT r = child->GetRect();
        DrawPaneTree(canvas, child, x + r.left, y + r.top, alpha);
    }
}

ZRef<CPane> BeginPaneDrag(CPane* source, int x, int y)
{
    CPane* root = CPaneMan::PublishedRoot();
    if (!root || !source)
        return nullptr;
    ZRef<CPane> copy = new TMovingPane<CPane, 3>();
    if (!copy->Create(root, source->GetRectOnRoot(), kDragLayerKind, -1, PANE_OPAQUE))
        return nullptr;
    copy->SetColorFill(1, kOpaqueWhite);
    if (IOBPaneLayer* layer = copy->GetLayer())
        DrawPaneTree(layer->GetCanvas(), source, 0, 0, kDragPictureAlpha);
    SInputEvent press {};
    press.type = IE_LBUTTONDOWN;
    press.x = x;
    press.y = y;
    copy->OnLButtonDown(press);
    return copy;
}
