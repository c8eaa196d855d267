// The cropping progress bar: the bar image cut to the position's share.
#include "client/ui/controls/prgctrl.h"

#include "client/ui/controls/ctrldraw.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/vector.h"

#include <algorithm>

CPrgCtrlEx::CPrgCtrlEx() : TStateTrigger<long>(-1)
{
    AddTrigger(this, false);
}

int CPrgCtrlEx::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CCtrl::LoadFromXml(element, parent))
        return 0;
    int bw = 0, bh = 0;
    LoadPrgChildren(this, element, bw, bh);
    SetRange(XmlGetAttribInt(element, u"max"));
    if (LoadPrgBarStates(*this, element))
        SetState(0);
    if (COBGraphCanvas* h = PaneImage(XmlGetAttrib(element, u"highlight"), this))
        m_highlightImage = h;
    m_reverse = XmlGetAttribInt(element, u"reverse");
    return 1;
}

void CPrgCtrlEx::OnStateChanged(TStateTrigger<long>*, long state)
{
    IMGSTATEDATA* d = GetStateData<IMGSTATEDATA>(state);
    m_barImage = d ? PaneImage(d->path, this) : nullptr;
    Draw();
}

void CPrgCtrlEx::SetRange(std::int32_t max)
{
    if (max == m_max)
        return;
    m_max = max;
    Draw();
}

void CPrgCtrlEx::SetPos(std::int32_t pos)
{
    if (static_cast<std::uint32_t>(pos) > static_cast<std::uint32_t>(m_max))
        pos = m_max;
    if (pos == m_pos)
        return;
    m_pos = pos;
    m_highlight = 0;
    m_time = 500;
    Draw();
}

void CPrgCtrlEx::SetHighlight(std::int32_t amount)
{
    m_highlight = amount;
    Draw();
}

void CPrgCtrlEx::SetActive(int active)
{
    CCtrl::SetActive(active);
    for (IOBPaneLayer* l : {m_barLayer.get(), m_highlightLayer.get()})
        if (l)
            l->SetSuppressed(!active);
}

void CPrgCtrlEx::Draw()
{
    CPane* bar = GetChildByIndex(1);
    if (!m_barImage || !bar || !bar->GetLayer())
        return;
    PANERECT r = bar->GetRect();
    int w = r.right - r.left, h = r.bottom - r.top;
    bool horizontal = h < w;
    if (!m_barLayer) {
        m_barLayer = MakeLayerUnder(bar->GetLayer(), 0, 0, w, h);
        m_highlightLayer = MakeLayerUnder(bar->GetLayer(), 0, 0, w, h);
    }
    if (!m_barLayer || !m_highlightLayer)
        return;
    int length = horizontal ? w : h;
    long long fill = m_max && m_pos ? static_cast<long long>(length) * m_pos / m_max : 0;
    m_fill = static_cast<int>(fill);
    m_barLayer->ClearCanvases();
    m_highlightLayer->ClearCanvases();
    if (horizontal) {
        // The first fill pixels of the image itself, at the left or the
        // right end; the layer keeps the bar's whole size.
        int shown = std::min(m_fill, m_barImage->GetWidth());
        if (ZRef<COBGraphCanvas> c = MakeClearCanvas(w, h)) {
            if (shown > 0)
                Blt(c, m_reverse ? length - shown : 0, 0, m_barImage, OBBLT_COPY, shown, m_barImage->GetHeight(), 0, 0,
                    shown, m_barImage->GetHeight());
            m_barLayer->AddCanvas(c, 0, true);
        }
        if (m_highlightImage && m_highlight && m_max) {
            long long part = static_cast<long long>(m_highlightImage->GetWidth()) * m_highlight / m_max;
            int hl = static_cast<int>(std::clamp<long long>(part, 0, m_highlightImage->GetWidth()));
            if (ZRef<COBGraphCanvas> hc = MakeClearCanvas(w, h)) {
                if (hl > 0)
                    Blt(hc, 0, 0, m_highlightImage, OBBLT_COPY, hl, m_highlightImage->GetHeight(), 0, 0, hl,
                        m_highlightImage->GetHeight());
                m_highlightLayer->AddCanvas(hc, 0, true);
            }
        }
        SetVecLocal(m_barLayer->GetPosVec(), 0, 0);
        SetVecLocal(m_barLayer->GetSizeVec(), w, h);
    } else {
        // Upwards as the tiled bar does, animated over the time, at once.
        if (ZRef<COBGraphCanvas> c = MakeClearCanvas(w, m_fill)) {
            TileImage(c, m_barImage, 0, 0, m_fill, false);
            m_barLayer->AddCanvas(c, 0, true);
        }
        COBGraphVector* pos = m_barLayer->GetPosVec();
        COBGraphVector* size = m_barLayer->GetSizeVec();
        int now = GraphClock();
        pos->SetMover(new CVCLinearInterpolation(now, m_time, 0 - pos->GetLocalX(), h - m_fill - pos->GetLocalY()));
        size->SetMover(new CVCLinearInterpolation(now, m_time, w - size->GetLocalX(), m_fill - size->GetLocalY()));
    }
    SetVecLocal(m_highlightLayer->GetPosVec(), 0, 0);
    SetVecLocal(m_highlightLayer->GetSizeVec(), w, h);
    UpdatePrgNumber(this, m_pos, m_highlight != 0, m_highlightTextColor, m_savedTextColor);
}
