/*
 * Turns a ';'-separated picture list into either the looks of numbered states or the frames of a
 * layer animation, depending on whether the delay is at least 1. Loading without a delay stores
 * one path per state and selects state 0; the state change comes back through OnStateChanged,
 * which sets the background image. With a delay the canvases go straight onto the layer. The list
 * is kept as text and split anew on each use.
 */
#include "client/ui/controls/imgctrl.h"

#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/graphics/graph.h"

CImgCtrl::CImgCtrl() : TStateTrigger<int>(-1)
{
    AddTrigger(this, false);
}

// Empty items are kept: an empty list yields one empty item, and "a;b;" yields "a", "b" and "".
std::vector<std::u16string> CImgCtrl::Items() const
{
    std::vector<std::u16string> out;
    size_t b = 0;
    for (;;) {
        size_t e = m_images.find(u';', b);
        out.push_back(m_images.substr(b, e == std::u16string::npos ? std::u16string::npos : e - b));
        if (e == std::u16string::npos)
            break;
        b = e + 1;
    }
    return out;
}

int CImgCtrl::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CCtrl::LoadFromXml(element, parent))
        return 0;
    m_repeat = XmlGetAttribInt(element, u"repeat");
    m_delay = XmlGetAttribInt(element, u"delay");
    m_images = XmlGetAttrib(element, u"imgpath");
    if (m_layer)
        m_layer->ClearCanvases();
    std::vector<std::u16string> items = Items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (m_delay < 1) {
            SetStateData(static_cast<int>(i), new IMGSTATEDATA(items[i]));
        } else if ((m_repeat != 0 || i == 0) && m_layer) {
            // With repeat 0 only the first frame is added, so the control shows a still until
            // PlayFrames adds them all.
            if (COBGraphCanvas* c = CCanvasLib::GetInstance()->GetCanvas(items[i].c_str(), this))
                m_layer->AddCanvas(c, m_delay, m_repeat != 0);
        }
    }
    RestoreLayerGeometry();
    if (!m_images.empty() && m_delay < 1)
        SetState(0);
    return 1;
}

void CImgCtrl::PlayFrames()
{
    if (m_delay < 1 || !m_layer)
        return;
    m_layer->ClearCanvases();
    for (std::u16string const& item : Items())
        if (COBGraphCanvas* c = CCanvasLib::GetInstance()->GetCanvas(item.c_str(), this))
            m_layer->AddCanvas(c, m_delay, m_repeat != 0);
    RestoreLayerGeometry();
}

void CImgCtrl::AutoSize()
{
    if (!m_layer)
        return;
    COBGraphCanvas* c = m_layer->GetCanvas();
    if (!c)
        return;
    SetRect(0, m_rect.left, m_rect.top, m_rect.left + c->GetWidth(), m_rect.top + c->GetHeight());
}

void CImgCtrl::OnStateChanged(TStateTrigger<int>*, int state)
{
    if (IMGSTATEDATA* d = GetStateData<IMGSTATEDATA>(state))
        SetBkImage(d->path, 0, 0);
    else
        SetBkImage(u"", 0, 0);
}

void CImgDuoLayer::SetOverlayImage(std::u16string const& path)
{
    if (path.empty()) {
        m_overlay = nullptr;
        return;
    }
    COBGraph* graph = COBGraph::Instance();
    if (!graph || !m_layer)
        return;
    int w = m_layer->GetWidth(), h = m_layer->GetHeight();
    ZRef<IOBPaneLayer> layer = graph->CreateLayer(0, 0, w, h, m_layer->GetDepth(), 0);
    if (!layer)
        return;
    AttachChildLayer(layer, m_layer);
    layer->SetColor(0xFFFFFFFFu);
    layer->SetMode(0);
    ZRef<COBGraphCanvas> base = new COBGraphCanvas();
    if (w > 0 && h > 0 && base->Create(w, h, 0, OBKIND_A8R8G8B8)) {
        // Cleared first, so the area a smaller picture leaves uncovered stays clear.
        FillRect(base, 0, w, 0, h, OBCOLOR_CLEAR);
        if (COBGraphCanvas* img = CCanvasLib::GetInstance()->GetCanvas(path.c_str(), this))
            Blt(base, 0, 0, img, OBBLT_COPY);
        layer->AddCanvas(base, 0, true);
    }
    // Assigned last: an early return above leaves the previous overlay in place.
    m_overlay = layer;
}
