// The cropping progress bar: the bar image cut to the position's share.
#include "client/ui/controls/prgctrl.h"

#include "client/ui/controls/ctrldraw.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/vector.h"

#include <algorithm>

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

namespace {

// The first `count` columns of img at (x, 0) of a clear canvas of w x h.
ZRef<COBGraphCanvas> CroppedCopy(COBGraphCanvas* img, int count, int x, int w, int h)
{
    ZRef<COBGraphCanvas> c = MakeClearCanvas(w, h);
    if (c && count > 0)
        Blt(c, x, 0, img, OBBLT_COPY, count, img->GetHeight(), 0, 0, count, img->GetHeight());
    return c;
}

} // namespace

void CPrgCtrlEx::Draw()
{
    int w, h;
    bool horizontal;
    if (!BeginDraw(w, h, horizontal))
        return;
    if (horizontal) {
        // The image's own first pixels, at the left or the right end; the
        // layer keeps the bar's whole size.
        int shown = std::min(m_fill, m_barImage->GetWidth());
        if (ZRef<COBGraphCanvas> c = CroppedCopy(m_barImage, shown, m_reverse ? w - shown : 0, w, h))
            m_barLayer->AddCanvas(c, 0, true);
        if (m_highlightImage && m_highlight && m_max) {
            long long part = static_cast<long long>(m_highlightImage->GetWidth()) * m_highlight / m_max;
            int hl = static_cast<int>(std::clamp<long long>(part, 0, m_highlightImage->GetWidth()));
            if (ZRef<COBGraphCanvas> c = CroppedCopy(m_highlightImage, hl, 0, w, h))
                m_highlightLayer->AddCanvas(c, 0, true);
        }
        SetVecLocal(m_barLayer->GetPosVec(), 0, 0);
        SetVecLocal(m_barLayer->GetSizeVec(), w, h);
    } else {
        // Upwards as the tiled bar grows, over the animation time, at once.
        if (ZRef<COBGraphCanvas> c = MakeClearCanvas(w, m_fill)) {
            TileImage(c, m_barImage, 0, 0, m_fill, false);
            m_barLayer->AddCanvas(c, 0, true);
        }
        COBGraphVector* pos = m_barLayer->GetPosVec();
        COBGraphVector* size = m_barLayer->GetSizeVec();
        int now = GraphClock();
        pos->SetMover(new CVCLinearInterpolation(now, m_time, -pos->GetLocalX(), h - m_fill - pos->GetLocalY()));
        size->SetMover(new CVCLinearInterpolation(now, m_time, w - size->GetLocalX(), m_fill - size->GetLocalY()));
    }
    SetVecLocal(m_highlightLayer->GetPosVec(), 0, 0);
    SetVecLocal(m_highlightLayer->GetSizeVec(), w, h);
    UpdateNumber(m_pos);
}
