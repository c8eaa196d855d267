// Drawing steps shared by the composing controls.
#include "client/ui/controls/ctrldraw.h"

#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/graphics/graph.h"

ZRef<COBGraphCanvas> MakeClearCanvas(int width, int height)
{
    ZRef<COBGraphCanvas> c = new COBGraphCanvas();
    if (width <= 0 || height <= 0 || !c->Create(width, height, 0, OBKIND_A8R8G8B8))
        return nullptr;
    FillRect(c, 0, width, 0, height, OBCOLOR_CLEAR);
    return c;
}

void TileImage(COBGraphCanvas* dst, COBGraphCanvas* img, int x, int y, int length, bool horizontal)
{
    if (!dst || !img)
        return;
    int step = horizontal ? img->GetWidth() : img->GetHeight();
    if (step <= 0)
        return;
    for (int at = 0; at < length; at += step) {
        int n = std::min(step, length - at);
        if (horizontal)
            Blt(dst, x + at, y, img, OBBLT_COPY, n, img->GetHeight(), 0, 0, n, img->GetHeight());
        else
            Blt(dst, x, y + at, img, OBBLT_COPY, img->GetWidth(), n, 0, 0, img->GetWidth(), n);
    }
}

ZRef<IOBPaneLayer> MakeLayerUnder(IOBPaneLayer* parent, int x, int y, int width, int height)
{
    COBGraph* graph = COBGraph::Instance();
    if (!graph || !parent)
        return nullptr;
    ZRef<IOBPaneLayer> layer = graph->CreateLayer(x, y, width, height, parent->GetDepth(), 0);
    if (!layer)
        return nullptr;
    // The colour first: attaching chains the layer's vectors to the parent's,
    // and setting a value afterwards would cut that chain.
    layer->SetColor(0x00FFFFFFu);
    AttachChildLayer(layer, parent);
    return layer;
}

void SetVecLocal(COBGraphVector* v, int x, int y)
{
    ZRef<COBGraphVector> parent = v->GetParent();
    v->SetXY(x, y);
    v->SetParent(parent);
}

COBGraphCanvas* PaneImage(std::u16string const& path, CPane* pane)
{
    return path.empty() ? nullptr : CCanvasLib::GetInstance()->GetCanvas(path.c_str(), pane);
}
