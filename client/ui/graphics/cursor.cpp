#include "client/ui/graphics/cursor.h"

#include "client/ui/graphics/canvaslib.h"
#include "client/ui/graphics/graph.h"
#include "platform/window/window.h"

#include <algorithm>

char16_t const* const CCursor::kShapes[kShapeCount] = {
    u"common\\_cursor.tga",
    u"common\\_cursor_loading.tga",
    u"common\\_cursor_rotate.tga",
    u"common\\_cursor_plus.tga",
    u"teammanagement\\new\\i_ban.tga",
    u"common\\_cursor_watch.tga",
    u"common\\_cursor_watch.tga",
    u"teammanagement\\new\\i_change.tga",
    u"teammanagement\\new\\i_change1.tga",
    u"teammanagement\\new\\scroll_up.tga",
    u"teammanagement\\new\\scroll_down.tga",
};

CCursor::CCursor(ICursorHost* host) : m_host(host)
{
    POINT p {0, 0};
    if (GetCursorPos(&p)) {
        m_x = p.x;
        m_y = p.y;
    }
    SetShape(0);
}

CCursor::~CCursor()
{
    m_box = nullptr;
    m_layer = nullptr;
    m_pane = nullptr;
}

void CCursor::SetShape(int shape)
{
    if (shape == m_shape || shape < 0 || shape >= kShapeCount)
        return;
    COBGraph* graph = COBGraph::Instance();
    if (!graph || !m_host)
        return;
    COBGraphCanvas* canvas = CCanvasLib::GetInstance()->GetCanvas(kShapes[shape], m_host->GetRootPane());
    int w = canvas ? canvas->GetWidth() : 0, h = canvas ? canvas->GetHeight() : 0;
    ZRef<IOBPaneLayer> layer = graph->CreateLayer(m_x, m_y, w, h, 7, 0);
    if (!layer)
        return;
    layer->SetColor(0x00ffffffu);
    AttachChildLayer(layer, m_host->GetRootLayer());
    if (canvas)
        layer->AddCanvas(canvas, 0, true);
    m_layer = layer;
    m_shape = shape;
}

void CCursor::SetDefaultShape()
{
    SetShape(m_host && m_host->IsWaiting() ? 5 : 0);
}

void CCursor::MoveTo(int x, int y)
{
    m_x = x;
    m_y = y;
    if (m_layer)
        m_layer->GetPosVec()->MoveTo(x, y, 0, true);
}

void CCursor::SetTooltip(char16_t const* text, char16_t const* description)
{
    std::u16string t = text ? text : u"", d = description ? description : u"";
    if (t == m_text && d == m_description)
        return;
    m_text = t;
    m_description = d;
    ShowTooltip();
}

void CCursor::ShowTooltip()
{
    m_box = nullptr;
    if (!m_layer || !m_host)
        return;
    if (!m_text.empty() || !m_description.empty())
        m_box = m_host->MakeTooltipBox(m_text, m_description, m_layer);
    // A rollover pane shows without texts too: the lists empty a name's
    // tooltip so that only its rollover pane shows.
    if (m_pane)
        PlaceTooltip();
}

void CCursor::HideTooltip()
{
    m_box = nullptr;
    m_text.clear();
    m_description.clear();
}

void CCursor::SetTooltipPane(CPane* pane)
{
    if (pane == m_pane)
        return;
    if (m_pane && m_host)
        m_host->ShowPane(m_pane, false);
    m_pane = pane;
    if (pane)
        ShowTooltip();
    else
        HideTooltip();
}

void CCursor::PlaceTooltip()
{
    if (!m_pane || !m_host)
        return;
    int w = 0, h = 0;
    m_host->GetPaneSize(m_pane, w, h);
    int paneH = h, boxH = 0;
    if (m_box) {
        boxH = m_box->GetHeight();
        h += boxH + 14;
        w = std::max(w, m_box->GetWidth());
    }
    int px = m_x + 16, py = m_y + 9, bx, by;
    if (m_y + h > 768) {
        // Above the point: the box on top, the pane under it.
        by = py - h;
        py = by + (m_box ? boxH + 14 : 0);
    } else {
        by = py + paneH + 14;
    }
    if (m_x + w > 1024)
        px = m_x - w - 16;
    bx = px;
    m_host->MovePane(m_pane, px, py);
    if (m_box)
        m_host->MoveBox(m_box, bx, by);
    if (!m_host->IsPaneShown(m_pane))
        m_host->ShowPane(m_pane, true);
}
