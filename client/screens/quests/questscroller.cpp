// The horizontal scroller of the basic quests.
#include "client/screens/quests/questscroller.h"

#include "client/ui/panes/paneman.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns a step number into pixel positions for a strip and its thumb, and turns clicks, wheel
// notches and drags back into steps. The strip holds the current step; the frame's handlers work
// out a new one and pass it to SetScrollPos, which sends the scrolled notice and runs Layout.
// Layout asks PlaceStrip for both positions, measured from the strip's home rectangle. SetControls
// and CaptureLayout both have to run before Layout moves anything. Moves made in answer to input
// pass notify 0, so that they do not lead back into OnChildMoved.
int Width(PANERECT const& r) { return r.right - r.left; }

void MoveX(CPane* pane, int x, int notify)
{
    int ox = 0, oy = 0;
    pane->GetPosition(ox, oy);
    pane->SetPosition(x, oy, notify);
}

} // namespace

SStripPlace PlaceStrip(PANERECT const& prev, PANERECT const& next, PANERECT const& thumb, int l0, int r0, int p,
                       int s)
{
    const int visible = next.right - prev.left;
    const int thumbWidth = Width(thumb);
    const int track = next.left - prev.right - thumbWidth;
    // A track of no width would divide by zero below: the strip stays home.
    if (track <= 0 || s <= 0)
        return {prev.right, l0};
    const int x = p * track / s + prev.right;
    const int offset = x - thumbWidth;
    const int contentWidth = r0 - l0;
    const double direction = contentWidth <= visible ? 1.0 : -1.0;
    const double span = contentWidth - visible + 7;
    // With the arrows at 0-10 and 110-120, a thumb 10 wide and 9 steps, step 3 puts the thumb at 3
    // * 90 / 9 + 10 = 40. A strip 300 wide has a span of 300 - 120 + 7 = 187, so it shifts by 30 /
    // 90 * -187, cut to -62.
    const double shift = static_cast<double>(offset) / static_cast<double>(track) * direction * span;
    return {x, l0 + static_cast<int>(std::trunc(shift))};
}

int StepOfThumb(PANERECT const& prev, PANERECT const& next, int thumbWidth, int x, int s)
{
    const int free = next.left - thumbWidth - prev.right;
    return free > 0 ? (x - prev.right) * s / free : 0;
}

int ThumbXOfStep(PANERECT const& prev, PANERECT const& next, int thumbWidth, int p, int s)
{
    return prev.right + (s != 0 ? (next.left - prev.right - thumbWidth) * p / s : 0);
}

void CHorizontalScrollImpl::SetControls(CPane* prev, CPane* next, CPane* thumb)
{
    m_prev = prev;
    m_next = next;
    m_thumb = thumb;
}

void CHorizontalScrollImpl::CaptureLayout()
{
    // Taken once only: Layout moves this rectangle, and a second capture would make the shifted
    // place the new home.
    if (!m_captured) {
        m_home = GetRect();
        m_captured = true;
    }
    if (m_prev && m_next && m_thumb) {
        const PANERECT prev = m_prev->GetRect();
        m_thumb->SetPosition(prev.right, prev.top, 1);
    }
    Layout();
    CPaneMan::GetInstance()->RouteNotify(GetPaneID(), NK_SCROLLED, nullptr, 0);
}

void CHorizontalScrollImpl::Layout()
{
    if (!m_prev || !m_next || !m_thumb || !m_captured)
        return;
    const SStripPlace place =
        PlaceStrip(m_prev->GetRect(), m_next->GetRect(), m_thumb->GetRect(), m_home.left, m_home.right, m_x, m_steps);
    MoveX(m_thumb, place.thumbX, 0);
    SetRect(1, place.stripX, m_home.top, place.stripX + Width(m_home), m_home.bottom);
}

void CHorizontalScrollImpl::SetScrollPos(int x, int y)
{
    // The step is stored as given, so callers clamp it, and it is stored before the notice because
    // the frame's handler reads StepX.
    m_x = x;
    m_y = y;
    CPaneMan::GetInstance()->RouteNotify(GetPaneID(), NK_SCROLLED, nullptr, 0);
    Layout();
}

CHorizontalScrollFrame::CHorizontalScrollFrame()
{
    RegisterChildCreator(&NewPane<TMovingPane<CBtnCtrl, 1>>, SStaticID {kThumb});
}

int CHorizontalScrollFrame::OnInitialUpdate()
{
    CPane* prev = GetChildByIndex(kPrev);
    CPane* next = GetChildByIndex(kNext);
    CPane* strip = GetChildByIndex(kContent);
    if (prev && next && strip)
        SetClip(prev->GetRect().left, strip->GetRect().top, next->GetRect().right, prev->GetRect().bottom);
    return CInrCtrl::OnInitialUpdate();
}

int CHorizontalScrollFrame::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CPane* source = FindPaneByID(id);
    CHorizontalScrollImpl* strip = Strip();
    // Without the check on source, an unknown id would match an arrow that is missing, null
    // against null.
    const bool prev = source && source == GetChildByIndex(kPrev);
    const bool next = source && source == GetChildByIndex(kNext);
    if (!strip || (!prev && !next))
        return CInrCtrl::OnChildBtnClicked(id, param);
    // At step 9 of 9 the next arrow asks for 10 and gets 9. The max matters because std::clamp is
    // undefined when its upper bound is below the lower.
    const int x = std::clamp(strip->StepX() + (next ? 1 : -1), 0, std::max(0, strip->Steps()));
    strip->SetScrollPos(x, strip->StepY());
    PlaceThumb();
    return 1;
}

int CHorizontalScrollFrame::OnChildMoved(CPaneID* id, std::intptr_t param)
{
    CPane* thumb = GetChildByIndex(kThumb);
    CPane* prevPane = GetChildByIndex(kPrev);
    CPane* nextPane = GetChildByIndex(kNext);
    CHorizontalScrollImpl* strip = Strip();
    if (!thumb || !prevPane || !nextPane || !strip || FindPaneByID(id) != thumb)
        return CInrCtrl::OnChildMoved(id, param);
    const PANERECT prev = prevPane->GetRect(), next = nextPane->GetRect(), t = thumb->GetRect();
    const int thumbWidth = Width(t);
    const int x = std::clamp(t.left, prev.right, std::max(prev.right, next.left - thumbWidth));
    const int y = std::clamp(t.top, prev.top, std::max(prev.top, next.top));
    thumb->SetPosition(x, y, 0);
    // Layout snaps the thumb to the step: with 90 pixels of free track starting at 10 and 9 steps,
    // a drag to 47 gives step 3 and the thumb returns to 40.
    strip->SetScrollPos(StepOfThumb(prev, next, thumbWidth, x, strip->Steps()), strip->StepY());
    return 1;
}

int CHorizontalScrollFrame::OnChildScrolled(CPaneID* id, std::intptr_t param)
{
    if (!id || FindPaneByID(id) == GetChildByIndex(kContent))
        PlaceThumb();
    return CInrCtrl::OnChildScrolled(id, param);
}

int CHorizontalScrollFrame::OnMouseWheel(SInputEvent& e)
{
    CPane* from = GetChildByIndex(e.wheelNotches > 0 ? kPrev : kNext);
    // Each notch is sent as an arrow click, so the wheel shares the clamping in OnChildBtnClicked;
    // zero notches send nothing.
    for (int n = std::abs(e.wheelNotches); n > 0 && from; --n)
        CPaneMan::GetInstance()->RouteNotify(from->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
    return CInrCtrl::OnMouseWheel(e);
}

void CHorizontalScrollFrame::PlaceThumb()
{
    CPane* thumb = GetChildByIndex(kThumb);
    CPane* prev = GetChildByIndex(kPrev);
    CPane* next = GetChildByIndex(kNext);
    CHorizontalScrollImpl* strip = Strip();
    if (!thumb || !prev || !next || !strip)
        return;
    MoveX(thumb, ThumbXOfStep(prev->GetRect(), next->GetRect(), Width(thumb->GetRect()), strip->StepX(), strip->Steps()),
          0);
}
