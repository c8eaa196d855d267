// The dragged pane's start and its search.
#include "client/ui/common/dragpane.h"

#include "client/ui/common/panepicture.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/graphics/cursor.h"

namespace {

// The deepest visible pane of the subtree whose rectangle on the root holds
// the point, the excluded pane's subtree left out.
CPane* DeepestAt(CPane* pane, int x, int y, CPane const* excluded)
{
    if (!pane || pane == excluded || !pane->IsVisible() || !pane->GetRectOnRoot().Contains(x, y))
        return nullptr;
    auto const& children = pane->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (CPane* hit = DeepestAt(it->get(), x, y, excluded))
            return hit;
    return pane;
}

// Tells the panes at the point in the order the mouse reaches them (the
// topmost deepest first, then what lies under it, each pane after its
// children) until one answers; that one.
CPane* TellAt(CPane* pane, int x, int y, CPane const* excluded, std::intptr_t payload)
{
    if (!pane || pane == excluded || !pane->IsVisible() || !pane->GetRectOnRoot().Contains(x, y))
        return nullptr;
    const std::vector<ZRef<CPane>> children = pane->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (CPane* hit = TellAt(it->get(), x, y, excluded, payload))
            return hit;
    return pane->Notify(NK_DROPPED, nullptr, payload) ? pane : nullptr;
}

} // namespace

int CDragPaneImpl::Start(CPane* source, std::vector<CPane*> const& listeners, std::int32_t hitTest, int x, int y,
                         CDragData* payload)
{
    m_listeners = listeners;
    m_hitTest = hitTest;
    m_payload = payload;
    if (!BeginPaneDrag(this, source, x, y))
        return 0;
    SInputEvent empty {};
    source->OnLButtonDown(empty);
    return 1;
}

CDragPaneImpl* FindDragPane(CPane* pane)
{
    return FindPane<CDragPaneImpl>(pane, true);
}

CPane* CDragPaneImpl::TargetUnder() const
{
    CPane* root = CPaneMan::PublishedRoot();
    if (!root)
        return nullptr;
    int x = m_pointX, y = m_pointY;
    if (m_hitTest == 0) {
        // The copy's rectangle, inset where it is long enough; its middle.
        PANERECT r = const_cast<CDragPaneImpl*>(this)->GetRectOnRoot();
        if (r.right - r.left >= kDragTargetInsetFrom) {
            r.left += kDragTargetInset;
            r.right -= kDragTargetInset;
        }
        if (r.bottom - r.top >= kDragTargetInsetFrom) {
            r.top += kDragTargetInset;
            r.bottom -= kDragTargetInset;
        }
        x = (r.left + r.right) / 2;
        y = (r.top + r.bottom) / 2;
    }
    m_searchX = x;
    m_searchY = y;
    CPane* hit = DeepestAt(root, x, y, this);
    return hit == root ? nullptr : hit;
}

CPane* CDragPaneImpl::Tell(CPane* target)
{
    ZRef<CDragData> payload = m_payload;
    const auto param = reinterpret_cast<std::intptr_t>(payload.get());
    // The point the target was found at: a pane that does not take the
    // drag lets those under it be asked.
    CPane* answered = nullptr;
    if (target)
        answered = TellAt(CPaneMan::PublishedRoot(), m_searchX, m_searchY, this, param);
    for (CPane* l : m_listeners)
        if (l && l != answered)
            l->Notify(NK_DROPPED, nullptr, reinterpret_cast<std::intptr_t>(payload.get()));
    return answered;
}

int CDragPaneImpl::OnMouseMove(SInputEvent& e)
{
    CPane::OnMouseMove(e);
    if (m_dropped || !m_payload)
        return 1;
    int rx = 0, ry = 0;
    GetPosOnRoot(rx, ry);
    m_pointX = rx + e.x;
    m_pointY = ry + e.y;
    CPane* target = TargetUnder();
    if (target != m_hover.get()) {
        if (m_hover)
            m_hover->Notify(NK_MOUSE_LEAVE, nullptr, 0);
        m_hover = target;
    }
    m_payload->hoverTarget = target;
    m_payload->overTarget = 1;
    m_payload->accepted = 0;
    if (m_payload->source) {
        int sx = 0, sy = 0;
        m_payload->source->GetPosOnRoot(sx, sy);
        m_payload->targetOffsetX = rx - sx;
        m_payload->targetOffsetY = ry - sy;
    }
    m_accepting = Tell(target);
    if (CCursor* cursor = CCursor::Instance())
        if (!m_accepting)
            cursor->SetShape(kDragRefusedCursor);
        else if (auto* shaped = dynamic_cast<IDropCursor*>(m_accepting.get()))
            cursor->SetShape(shaped->GetDropCursor());
        else
            cursor->SetShape(0);
    return 1;
}

int CDragPaneImpl::OnLButtonUp(SInputEvent& e)
{
    CPane::OnLButtonUp(e);
    if (m_dropped || !m_payload)
        return 1;
    m_dropped = true;
    ZRef<CPane> keep(this);
    ZRef<CDragData> payload = m_payload;
    ZRef<CPane> target = TargetUnder();
    Close();
    payload->overTarget = 0;
    payload->hoverTarget = target.get();
    m_accepting = Tell(target.get());
    if (CCursor* cursor = CCursor::Instance())
        cursor->SetDefaultShape();
    if (payload->source) {
        SInputEvent up {};
        up.type = IE_LBUTTONUP;
        payload->source->OnLButtonUp(up);
    }
    m_hover = nullptr;
    return 1;
}
