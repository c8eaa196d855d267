// The scroll bar: its parts, the thumb's size and place, and its input.
#include "client/ui/controls/sbctrl.h"

#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/ctrldraw.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>
#include <string>

namespace {

constexpr char16_t kUp[] = u"common\\_bt_sb_up.tga";
constexpr char16_t kUpOver[] = u"common\\_bt_sb_up_rollover.tga";
constexpr char16_t kDown[] = u"common\\_bt_sb_down.tga";
constexpr char16_t kDownOver[] = u"common\\_bt_sb_down_rollover.tga";
constexpr char16_t kTrack[] = u"common\\_sb_vbg.tga";
constexpr char16_t kThumb[] = u"common\\_sb_vbar.tga";


// A step button of the bar: its normal picture, the hovered one for every
// other look.
ZRef<CRawBtnCtrl> StepButton(CPane* bar, char16_t const* normal, char16_t const* over, int y, int w, int h)
{
    std::u16string e = u"<btn x=0 y=" + DecimalText(y) + u" width=" + DecimalText(w) + u" height=" + DecimalText(h) +
                       u" visible=1 pass_focus=1 imgpath='" + normal + u"' imgpath_rollover='" + over +
                       u"' imgpath_checkover='" + over + u"' imgpath_pressed='" + over + u"' imgpath_checkpressed='" +
                       over + u"' imgpath_checked='" + over + u"'/>";
    CMarkup m(e);
    ZRef<CRawBtnCtrl> b = new CRawBtnCtrl();
    if (!m.FindElem() || !b->LoadFromXml(m, bar))
        return nullptr;
    return b;
}

} // namespace

int CSbCtrlImpl::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CCtrl::LoadFromXml(element, parent))
        return 0;
    m_vertical = XmlGetAttribInt(element, u"vertical") ? 1 : 0;
    if (!m_vertical)
        return 1;
    COBGraphCanvas* up = PaneImage(kUp, this);
    COBGraphCanvas* down = PaneImage(kDown, this);
    int bw = up ? up->GetWidth() : 0, uh = up ? up->GetHeight() : 0, dh = down ? down->GetHeight() : 0;
    PANERECT r = m_rect;
    int height = r.bottom - r.top;
    StepButton(this, kUp, kUpOver, 0, bw, uh);
    StepButton(this, kDown, kDownOver, height - dh, bw, dh);
    SetRect(0, r.right - bw, r.top, r.right, r.bottom);
    m_trackTop = uh;
    m_track = height - 2 * uh;
    m_trackImage = PaneImage(kTrack, this);
    m_thumbImage = PaneImage(kThumb, this);
    if (m_layer) {
        m_layer->ClearCanvases();
        if (ZRef<COBGraphCanvas> c = MakeClearCanvas(bw, height)) {
            TileImage(c, m_trackImage, 0, 0, height, false);
            m_layer->AddCanvas(c, 0, true);
        }
        RestoreLayerGeometry();
    }
    BuildThumb();
    return 1;
}

void CSbCtrlImpl::SetScrollInfo(int total, int position, int visible)
{
    m_total = total;
    m_visible = visible;
    m_position = std::clamp(position, 0, MaxPosition());
    BuildThumb();
}

void CSbCtrlImpl::BuildThumb()
{
    m_thumb = nullptr;
    m_thumbHeight = 0;
    if (m_total <= 0 || !m_layer)
        return;
    int width = m_rect.right - m_rect.left;
    int thumb = static_cast<int>(static_cast<long long>(m_track) * std::min(m_visible, m_total) / m_total);
    int free = m_track - thumb, span = m_total - m_visible + 1;
    int y = m_trackTop;
    if (m_position >= MaxPosition() && m_position != 0)
        y += free;
    else if (m_position != 0 && span > 0)
        y += m_position * free / span + free / span / 2;
    m_thumbHeight = thumb;
    m_thumbY = y;
    m_thumb = MakeLayerUnder(m_layer, 0, y, width, thumb);
    if (!m_thumb)
        return;
    if (ZRef<COBGraphCanvas> c = MakeClearCanvas(width, thumb)) {
        // The end rows show the track, the rows between the thumb picture.
        TileImage(c, m_trackImage, 0, 0, 1, false);
        TileImage(c, m_thumbImage, 0, 1, thumb - 2, false);
        TileImage(c, m_trackImage, 0, thumb - 1, 1, false);
        m_thumb->AddCanvas(c, 0, true);
        SetVecLocal(m_thumb->GetPosVec(), 0, y);
        SetVecLocal(m_thumb->GetSizeVec(), width, thumb);
    }
}

void CSbCtrlImpl::MoveTo(int position)
{
    position = std::clamp(position, 0, MaxPosition());
    if (position == m_position)
        return;
    int old = m_position;
    m_position = position;
    BuildThumb();
    if (m_parent)
        CPaneMan::GetInstance()->RouteNotify(m_id, NK_SEL_CHANGED, nullptr, ((old & 0xFF) << 8) | (position & 0xFF));
}

int CSbCtrlImpl::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (id && !id->Next()) {
        if (id->Index() == 0 && m_position > 0)
            MoveTo(m_position - 1);
        else if (id->Index() == 1 && m_position < MaxPosition())
            MoveTo(m_position + 1);
    }
    return CCtrl::OnChildBtnClicked(id, param);
}

int CSbCtrlImpl::OnLButtonDown(SInputEvent& e)
{
    int r = CCtrl::OnLButtonDown(e);
    // Presses on the track outside the thumb do nothing.
    if (m_thumb && e.y >= m_thumbY && e.y < m_thumbY + m_thumbHeight) {
        m_dragging = 1;
        m_grabX = e.x;
        m_grabY = e.y - m_thumbY;
        SetCapture();
        return 1;
    }
    return r;
}

int CSbCtrlImpl::OnLButtonUp(SInputEvent& e)
{
    if (m_dragging) {
        m_dragging = 0;
        ReleaseCapture(0);
    }
    return CCtrl::OnLButtonUp(e);
}

int CSbCtrlImpl::OnMouseMove(SInputEvent& e)
{
    if (!m_dragging)
        return CCtrl::OnMouseMove(e);
    int free = m_track - m_thumbHeight;
    int y = std::clamp(e.y - m_grabY, m_trackTop, m_trackTop + std::max(0, free));
    int position = free > 0 ? (y - m_trackTop) * (m_total - m_visible + 1) / free : 0;
    MoveTo(position);
    if (m_thumb) {
        m_thumbY = y;
        SetVecLocal(m_thumb->GetPosVec(), 0, y);
    }
    return 1;
}
