/*
 * Turns window messages into input events and carries them through the pane tree. OnWindowMessage
 * builds the event and picks a route: mouse events go down by position, keys by focus flags, and
 * the other broadcasts visit children before their parent. On these routes the last child is asked
 * first and a nonzero result ends the walk. Mouse handling also makes double clicks out of
 * releases and, after a move, compares the hovers reported during the dispatch with the previous
 * ones to send enter and leave notices. Handlers may change the tree at any point, so the routers
 * hold references and walk copies of the child lists.
 */
#include "client/ui/panes/paneman.h"

#include "client/core/app/log.h"
#include "client/core/app/services.h"
#include "client/net/packet.h"
#include "client/ui/graphics/cursor.h"
#include "client/ui/graphics/graph.h"
#include "platform/base/clocks.h"
#include "platform/base/utf.h"
#include "platform/window/window.h"

#include <algorithm>

namespace {

constexpr UINT kWmInputLangChange = 0x51;
constexpr UINT kWmImeStart = 0x10D, kWmImeEnd = 0x10F;
constexpr UINT kWmImeSetContext = 0x281, kWmImeNotify = 0x282;
constexpr UINT kWmEditCustom = WM_USER + 0x24;
constexpr int kVkLButton = 0x01, kVkRButton = 0x02;
constexpr int kVkLShift = 0xA0, kVkRShift = 0xA1, kVkLMenu = 0xA4, kVkRMenu = 0xA5;
constexpr UINT kWmRButtonDblClk = 0x0206;

// Compares with Match, so an index of -1 on either side counts as equal.
bool Holds(std::vector<ZRef<CPaneID>> const& list, CPaneID const* id)
{
    for (auto const& x : list)
        if (CPaneID::Match(x, id))
            return true;
    return false;
}

} // namespace

CPaneMan::CPaneMan() = default;

// The root is moved out of m_root and the focus cleared before Close, so a router called without a
// start pane while the tree closes finds no root and returns 0. The hover lists are emptied only
// after Close returns.
CPaneMan::~CPaneMan()
{
    ZRef<CPane> root = std::move(m_root);
    m_focus = nullptr;
    if (root)
        root->Close();
    m_prevHovers.clear();
    m_curHovers.clear();
}

bool CPaneMan::CreateRoot(ZRef<CPane> root)
{
    if (!root)
        root = new CPane();
    // m_root is set only once Create has succeeded, so a failure leaves the earlier root in place.
    // The layer offset below is half of this size: 1024 / 2 = 512 and 768 / 2 = 384.
    if (!root->Create(nullptr, {0, 0, 1024, 768}, 0, -1, 0))
        return false;
    // Layers are centred on the camera: the root's top-left corner is the
    // screen's, so every pane below it works in screen units.
    root->GetLayer()->GetPosVec()->SetXY(-512, -384);
    root->GetLayer()->GetAlphaVec()->SetXY(255, 0);
    m_root = root;
    return true;
}

CEditCtrl* CPaneMan::GetFocusedEdit() const
{
    return m_focus ? m_focus->AsEditCtrl() : nullptr;
}

bool CPaneMan::IsKeyDown(int vk) const
{
    // m_keyState, when set, stands in for the system's key state. Only the high bit means held;
    // the toggle bit in the low end is ignored.
    SHORT s = m_keyState ? m_keyState(vk) : GetKeyState(vk);
    return (s & 0x8000) != 0;
}

// -------------------------------------------------------- window messages

SInputEvent CPaneMan::BuildInputEvent(UINT message, WPARAM wParam, LPARAM lParam)
{
    SInputEvent e;
    auto down = [&](int vk) { return IsKeyDown(vk); };
    std::uint32_t m = 0;
    m |= down(VK_MENU) ? std::uint32_t(IEM_ALT) : 0u;
    m |= down(VK_SHIFT) ? std::uint32_t(IEM_SHIFT) : 0u;
    m |= down(VK_CONTROL) ? std::uint32_t(IEM_CTRL) : 0u;
    m |= down(kVkLButton) ? std::uint32_t(IEM_LBUTTON) : 0u;
    // A move says itself whether the left button is held: a move posted
    // without the input layer's key state (a replayed drag) is read as the
    // real one would be.
    m |= message == WM_MOUSEMOVE && (wParam & MK_LBUTTON) ? std::uint32_t(IEM_LBUTTON) : 0u;
    m |= down(kVkRButton) ? std::uint32_t(IEM_RBUTTON) : 0u;
    e.modifiers = m;
    e.wParam = static_cast<std::uint32_t>(wParam);
    e.lParam = static_cast<std::uint32_t>(lParam);
    switch (message) {
    case WM_MOUSEMOVE: e.type = IE_MOUSEMOVE; break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: e.type = IE_LBUTTONDOWN; break;
    case WM_LBUTTONUP: e.type = IE_LBUTTONUP; break;
    case WM_RBUTTONDOWN: e.type = IE_RBUTTONDOWN; break;
    case WM_RBUTTONUP: e.type = IE_RBUTTONUP; break;
    case kWmRButtonDblClk: e.type = IE_RBUTTONDBLCLK; break;
    case WM_MOUSEWHEEL: e.type = IE_MOUSEWHEEL; break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: e.type = IE_KEYDOWN; break;
    case WM_KEYUP:
    case WM_SYSKEYUP: e.type = IE_KEYUP; break;
    case WM_MOVE: e.type = IE_WINDOWMOVE; break;
    case WM_SIZE: e.type = IE_WINDOWSIZE; break;
    // Any other message leaves the type as it was: its number would read
    // as an event (WM_CHAR's 258 as a left-button release).
    default: break;
    }
    // The type's bits name its group: 0x100 for the mouse, 0x200 for keys. Both halves of lParam
    // are read as unsigned 16-bit values.
    if (e.type & 0x100) {
        // The wheel's point arrives in client units from the input layer.
        e.x = static_cast<std::int32_t>(e.lParam & 0xFFFF);
        e.y = static_cast<std::int32_t>(e.lParam >> 16);
        // The high word of wParam is signed: 0xFF88 is -120 and gives -1 notch. The division
        // truncates, so a delta of 60 gives 0.
        if (e.type == IE_MOUSEWHEEL)
            e.wheelNotches = static_cast<std::int16_t>(e.wParam >> 16) / 120;
    } else if (e.type & 0x200) {
        int key = static_cast<int>(e.wParam & 0xFF);
        // The left key first; the bare code when neither side reads down.
        auto side = [&](int left, int right, int bare) { return down(left) ? left : down(right) ? right : bare; };
        // Sides are told apart on the down messages only; a release keeps the bare VK_MENU or
        // VK_SHIFT. Bit 24 of lParam marks an extended key, which for Enter means the keypad's,
        // and that one is passed on as VK_SEPARATOR.
        if (key == VK_MENU && message == WM_SYSKEYDOWN)
            key = side(kVkLMenu, kVkRMenu, VK_MENU);
        else if (key == VK_SHIFT && message == WM_KEYDOWN)
            key = side(kVkLShift, kVkRShift, VK_SHIFT);
        else if (key == VK_RETURN && message == WM_KEYDOWN && (e.lParam & (1u << 24)))
            key = VK_SEPARATOR;
        // Key events carry the final key code in x, the field that holds a coordinate for mouse
        // events.
        e.x = key;
    }
    return e;
}

// Returns 1 for a message taken here, whether or not a pane acted on it, and 0 for the rest. Moves
// and resizes are sent to the panes but still return 0.
int CPaneMan::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOVE || message == WM_SIZE) {
        SInputEvent e = BuildInputEvent(message, wParam, lParam);
        DispatchWindowEvent(e, nullptr);
        return 0;
    }
    // Text and IME messages go straight to the focused edit control and never through the tree.
    // Without one they are dropped, yet still count as taken.
    if (message == kWmInputLangChange || message == WM_CHAR || (message >= kWmImeStart && message <= kWmImeEnd) ||
        message == kWmImeSetContext || message == kWmImeNotify) {
        if (m_focus && m_focus->AsEditCtrl())
            m_focus->OnImeMessage(message, wParam, lParam);
        return 1;
    }
    if (message == kWmEditCustom) {
        if (m_focus && m_focus->AsEditCtrl())
            m_focus->OnCustomMessage(message, wParam, lParam);
        return 1;
    }
    bool key = message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
    // The range ends at the right button's double click, which leaves out the middle button; the
    // wheel's number lies beyond it and is tested by itself.
    bool mouse = (message >= WM_MOUSEMOVE && message <= kWmRButtonDblClk) || message == WM_MOUSEWHEEL;
    if (!key && !mouse)
        return 0;
    SInputEvent e = BuildInputEvent(message, wParam, lParam);
    if (e.type & 0x100) {
        MousePath(e);
    } else if (e.type & 0x200) {
        // Both Enter keys share one timer. A press that comes too soon returns before m_lastEnter
        // is updated, so a held key gets through again once kEnterRepeatMs has passed since the
        // last accepted press. The unsigned subtraction survives a wrap of the clock: 5 -
        // 0xFFFFFFFB is 10.
        if (e.type == IE_KEYDOWN && (e.Key() == VK_RETURN || e.Key() == VK_SEPARATOR)) {
            DWORD now = m_clock ? m_clock() : timeGetTime();
            if (m_enterSeen && now - m_lastEnter < static_cast<DWORD>(kEnterRepeatMs))
                return 1;
            m_enterSeen = true;
            m_lastEnter = now;
        }
        DispatchKey(e, nullptr);
        if (e.Key() != VK_F1 && m_activity)
            m_activity->OnActivity(0);
    } else if (e.type & 0x800) {
        DispatchAppEvent(e, nullptr);
    }
    return 1;
}

// The order matters: the click state is settled first, then the event is dispatched, then a double
// click if one is due, and the hovers are compared last because panes report them during the
// dispatch.
void CPaneMan::MousePath(SInputEvent& e)
{
    // A queued press is timed when it was posted: two presses of one double
    // click stay one however long the frame between their handling takes.
    DWORD now = 0;
    if (m_clock)
        now = m_clock();
    else if (!GetDispatchedMessageTime(&now))
        now = timeGetTime();
    if (CCursor* cursor = CCursor::Instance())
        if (cursor->GetX() != e.x || cursor->GetY() != e.y)
            cursor->MoveTo(e.x, e.y);
    // The first mouse event starts the clock, so m_upTime holds a real time before any release is
    // compared with it.
    if (!m_clickClockStarted) {
        m_clickClockStarted = true;
        m_upTime = now;
    }
    bool dbl = false;
    SInputEvent dblEvent;
    if (e.type == IE_LBUTTONDOWN) {
        m_downX = e.x;
        m_downY = e.y;
    } else if (e.type == IE_LBUTTONUP) {
        // A release away from its press resets the count. Take clicks at one point released at
        // 1000 and 1200: the first makes the count 1, the second makes it 2, and 1200 - 1000 = 200
        // is checked against kDoubleClickMs. Slow clicks keep counting, so a third click soon
        // after a slow second still makes a double click.
        m_clickCount = (e.x == m_downX && e.y == m_downY) ? m_clickCount + 1 : 0;
        if (m_clickCount >= 2 && e.x == m_upX && e.y == m_upY && now - m_upTime < static_cast<DWORD>(kDoubleClickMs)) {
            dblEvent = e;
            dblEvent.type = IE_LBUTTONDBLCLK;
            dbl = true;
            m_dblClickPending = 1;
        }
        // Stored only after the comparison above, which needs the previous release's point and
        // time.
        m_upX = e.x;
        m_upY = e.y;
        m_upTime = now;
        if (m_activity)
            m_activity->OnActivity(0);
    }
    // Kept because DispatchMouse shifts e.x and e.y in place when the root has a capture, while
    // the hover notices need root coordinates.
    int rootX = e.x, rootY = e.y;
    DispatchMouse(e, nullptr);
    // The plain release goes out first. If m_dblClickPending is cleared while it is handled, the
    // double click is not sent. Setting the count to 0 makes the next click a first one, so three
    // quick clicks give one double click.
    if (dbl && m_dblClickPending) {
        m_dblClickPending = 0;
        DispatchMouse(dblEvent, nullptr);
        m_clickCount = 0;
    }
    if (e.type != IE_MOUSEMOVE)
        return;
    if (CCursor* cursor = CCursor::Instance()) {
        cursor->SetTooltipPane(e.tooltipPane);
        if (!e.tooltipText.empty() || !e.tooltipDesc.empty()) {
            // Shows the tooltip when the texts changed (hiding clears them).
            cursor->SetTooltip(e.tooltipText.c_str(), e.tooltipDesc.c_str());
        } else {
            cursor->HideTooltip();
        }
    }
    CompareHovers(e, rootX, rootY);
}

// Sends leave and enter notices for the difference between two hover lists. With {0,2} and {0,3}
// before and {0,3} and {0,4} now, {0,2} gets a leave, {0,4} an enter and {0,3} nothing.
void CPaneMan::CompareHovers(SInputEvent const& e, int rootX, int rootY)
{
    std::vector<ZRef<CPaneID>> a;
    std::vector<ZRef<CPaneID>> b;
    // The swaps leave both members empty, so hovers reported by the notice handlers below collect
    // for the next comparison.
    a.swap(m_prevHovers);
    b.swap(m_curHovers);
    // During a capture, a pane hovered before that is neither the captured pane nor below it is
    // struck from the new list, so it gets its leave notice even if it was reported again.
    if (e.captureTarget && e.captureTarget->GetPaneID()) {
        CPaneID* cap = e.captureTarget->GetPaneID();
        for (auto it = a.rbegin(); it != a.rend(); ++it) {
            if (CPaneID::IsDescendantOf(*it, cap) || CPaneID::Match(*it, cap))
                continue;
            auto hit = std::find_if(b.begin(), b.end(), [&](ZRef<CPaneID> const& x) { return CPaneID::Match(x, *it); });
            if (hit != b.end())
                b.erase(hit);
        }
    }
    for (auto const& id : b)
        m_prevHovers.push_back(CPaneID::Copy(id));
    // A nonzero answer ends this loop and drops the remaining leave notices; the enter loop still
    // runs. The same holds there for the enter notices.
    for (auto const& id : a)
        if (!Holds(b, id) && RouteNotify(id, NK_MOUSE_LEAVE, nullptr, 0))
            break;
    // Packs the point as a mouse message does: x 3 and y 2 give 0x00020003.
    std::intptr_t point = static_cast<std::intptr_t>((rootX & 0xFFFF) | (static_cast<std::uint32_t>(rootY & 0xFFFF) << 16));
    for (auto const& id : b)
        if (!Holds(a, id) && RouteNotify(id, NK_MOUSE_ENTER, nullptr, point))
            break;
}

// ----------------------------------------------------------------- routers

int CPaneMan::DispatchMouse(SInputEvent& e, CPane* start)
{
    // A null start means the whole tree; the recursion passes the child.
    if (!start)
        start = m_root.get();
    if (!start)
        return 0;
    // The newest capture takes the event directly, with no test of position, so a drag keeps
    // reaching its pane outside the pane's rectangle. The shift makes the point relative to the
    // target, and the checks below then apply to the target instead of its capture parent.
    if (auto* cp = dynamic_cast<CCaptureParentPane*>(start); cp && !cp->Captures().empty()) {
        CPane* target = cp->Captures().back();
        e.captureTarget = target;
        int x, y;
        target->GetPosOnRoot(x, y, start);
        e.x -= x;
        e.y -= y;
        start = target;
    }
    if (MigrationPending() || !start->IsInputActive())
        return 0;
    // A blocked event stops here for the whole subtree, since the children have not been asked
    // yet. The button flags block presses and double clicks but let releases through.
    std::uint32_t f = start->GetFlags();
    if ((f & PANE_NO_MOUSE) || ((f & PANE_NO_LBUTTON) && (e.type == IE_LBUTTONDOWN || e.type == IE_LBUTTONDBLCLK)) ||
        ((f & PANE_NO_RBUTTON) && (e.type == IE_RBUTTONDOWN || e.type == IE_RBUTTONDBLCLK)))
        return 0;
    // A handler may drop the last other reference to this pane, so one is held until the call
    // ends.
    ZRef<CPane> keep(start);
    if (!start->GetPaneID())
        return 0;
    // Walked as a copy, because a handler that adds or removes children would invalidate iterators
    // into the live list.
    std::vector<ZRef<CPane>> children(start->Children());
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CPane* child = it->get();
        PANERECT r = child->GetRect();
        if (!r.Contains(e.x, e.y))
            continue;
        // The child gets its own copy in its own coordinates: a point at 110, 60 over a child
        // whose corner is 100, 50 becomes 10, 10. This pane's x and y stay valid for the next
        // child.
        SInputEvent copy = e;
        copy.x = e.x - r.left;
        copy.y = e.y - r.top;
        int result = DispatchMouse(copy, child);
        // Results are copied back even when the child returned 0, so a tooltip set deep in the
        // tree reaches MousePath.
        e.tooltipText = copy.tooltipText;
        e.tooltipDesc = copy.tooltipDesc;
        e.tooltipPane = copy.tooltipPane;
        if (copy.focusTaken)
            e.focusTaken = 1;
        if (copy.captureTarget)
            e.captureTarget = copy.captureTarget;
        if (result)
            return result;
    }
    // Checked again because a child's handler may have closed this pane; one without an ID gets no
    // event.
    if (!start->GetPaneID())
        return 0;
    // Children run first, so the deepest willing pane under the press takes the focus, and
    // focusTaken then keeps its parents from taking it back.
    if (e.type == IE_LBUTTONDOWN && !e.focusTaken && start->IsVisible() && !(start->GetFlags() & PANE_NO_FOCUS)) {
        start->SetFocus();
        e.focusTaken = 1;
    }
    switch (e.type) {
    case IE_MOUSEMOVE: return start->OnMouseMove(e);
    case IE_LBUTTONDOWN: return start->OnLButtonDown(e);
    case IE_LBUTTONUP: return start->OnLButtonUp(e);
    case IE_LBUTTONDBLCLK: return start->OnLButtonDblClk(e);
    case IE_RBUTTONDOWN: return start->OnRButtonDown(e);
    case IE_RBUTTONUP: return start->OnRButtonUp(e);
    case IE_RBUTTONDBLCLK: return start->OnRButtonDblClk(e);
    case IE_MOUSEWHEEL: return start->OnMouseWheel(e);
    default: return start->OnOtherEvent(e);
    }
}

int CPaneMan::DispatchKey(SInputEvent& e, CPane* start)
{
    if (!start)
        start = m_root.get();
    if (!start)
        return 0;
    // A capture redirects keys as it does the mouse, but there is no point to shift.
    if (auto* cp = dynamic_cast<CCaptureParentPane*>(start); cp && !cp->Captures().empty()) {
        e.captureTarget = cp->Captures().back();
        start = e.captureTarget;
    }
    if (MigrationPending() || !start->IsInputActive())
        return 0;
    ZRef<CPane> keep(start);
    std::vector<ZRef<CPane>> children(start->Children());
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Skips the child with everything below it, so panes under it see no keys.
        if ((*it)->GetFlags() & PANE_NO_FOCUS)
            continue;
        if (int r = DispatchKey(e, it->get()))
            return r;
    }
    return HandleKey(e, start);
}

// Goes straight to DispatchKey, so the Enter timer and the activity report in OnWindowMessage do
// not apply. The button number travels in wParam while x stays 0.
int CPaneMan::DispatchPadButton(int button)
{
    SInputEvent e;
    e.type = IE_KEYDOWN;
    e.x = 0;
    e.wParam = static_cast<std::uint32_t>(button);
    return DispatchKey(e, nullptr);
}

int CPaneMan::HandleKey(SInputEvent& e, CPane* pane)
{
    // Runs before any pane's OnKeyDown, as this is tested at the first pane reached. From the
    // focused pane upwards, each ancestor is asked to move the focus on; if none does, Tab is
    // handled as an ordinary key. A held modifier or mouse button turns this off.
    if (e.type == IE_KEYDOWN && e.Key() == VK_TAB && e.modifiers == 0 && m_focus) {
        CPane* focused = m_focus;
        for (CPane* p = focused; p; p = p->GetParent())
            if (p->FocusNextEdit(focused))
                return 1;
    }
    if (e.type == IE_KEYUP && e.Key() == VK_SNAPSHOT) {
        std::u16string path;
        // The path stays empty when there is no graph or the screenshot returns nothing, and an
        // empty path selects the failure text.
        if (COBGraph* g = COBGraph::Instance()) {
            ZXString<char16_t> shot = g->Screenshot();
            path.assign(shot.c_str(), static_cast<size_t>(shot.GetLength()));
        }
        auto localize = [&](std::u16string const& s) {
            return m_localize ? m_localize(s) : GetClientServices().Localize(s);
        };
        std::u16string text;
        if (path.empty()) {
            text = localize(u"스크린샷 저장에 <font color='red'>실패</font>하였습니다.");
        } else {
            // The translation is a format with one %s: the path goes there
            // (any other conversion shows the text as it is).
            text = localize(u"스크린샷이 <font color='blue'>저장</font>되었습니다.\n%s");
            // The path is inserted only if %s is the sole percent sign: "Saved %s" is filled in,
            // while "100% %s" is shown unchanged.
            size_t at = text.find(u"%s");
            if (at != std::u16string::npos && text.find(u'%', at + 2) == std::u16string::npos &&
                text.find(u'%') == at)
                text.replace(at, 2, path);
        }
        if (m_messageBox)
            m_messageBox(text);
        else
            LogInfo("[CPaneMan::DispatchKey] %s", platform::Utf16ToUtf8(text).c_str());
        // The nonzero result ends the key walk, so one release takes one screenshot.
        return 1;
    }
    switch (e.type) {
    case IE_KEYDOWN: return pane->OnKeyDown(e);
    case IE_KEYUP: return pane->OnKeyUp(e);
    case IE_KEYCHAR: return pane->OnKeyChar(e);
    default: return 0;
    }
}

// Calls own on each pane after its children. The first nonzero result stops the walk and is
// returned, so parents and earlier siblings of the pane that answered are not called.
int CPaneMan::ChildrenFirst(CPane* start, std::function<int(CPane*)> const& own)
{
    if (!start)
        start = m_root.get();
    if (!start)
        return 0;
    ZRef<CPane> keep(start);
    std::vector<ZRef<CPane>> children(start->Children());
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (int r = ChildrenFirst(it->get(), own))
            return r;
    return own(start);
}

int CPaneMan::DispatchAppEvent(SInputEvent& e, CPane* start)
{
    return ChildrenFirst(start, [&](CPane* p) {
        switch (e.type) {
        case IE_APP2049: return p->OnAppEvent2049(e.wParam);
        case IE_APP2050: return p->OnAppEvent2050(e.wParam);
        case IE_APP2051: return p->OnAppEvent2051(e.wParam & 0xFF);
        default: return p->OnOtherEvent(e);
        }
    });
}

int CPaneMan::DispatchWindowEvent(SInputEvent& e, CPane* start)
{
    return ChildrenFirst(start, [&](CPane* p) {
        switch (e.type) {
        case IE_WINDOWMOVE: return p->OnWindowMove(e);
        case IE_WINDOWSIZE: return p->OnWindowSize(e);
        default: return p->OnOtherEvent(e);
        }
    });
}

// Nothing is queued: the handlers run before this returns, and the result is theirs.
int CPaneMan::PostAppEvent(int type, std::uint32_t value)
{
    SInputEvent e;
    e.type = type;
    e.wParam = value;
    return DispatchAppEvent(e, nullptr);
}

// The head of id stands for start itself and is not compared; the next level picks the child. For
// 0, 2, 5 the pane at 5 is told first with a null rest, then pane 2 with {5}, then the root with
// {2, 5}, until one returns nonzero. If child 5 no longer exists, pane 2 is the first to hear.
int CPaneMan::RouteNotify(CPaneID* id, int kind, CPane* start, std::intptr_t param)
{
    if (!id)
        return 0;
    if (!start)
        start = m_root.get();
    if (!start)
        return 0;
    ZRef<CPane> keep(start);
    // The handler may release the chain that id belongs to, and sub points into it.
    ZRef<CPaneID> hold(id);
    CPaneID* sub = id->Next();
    if (sub) {
        if (CPane* child = start->GetChildByIndex(sub->Index()))
            if (int r = RouteNotify(sub, kind, child, param))
                return r;
    }
    if (!start->GetPaneID())
        return 0;
    return start->Notify(kind, sub, param);
}

int CPaneMan::DispatchPacket(int type, CInPacket& packet, CPane* start)
{
    if (!start)
        start = m_root.get();
    if (!start)
        return 0;
    ZRef<CPane> keep(start);
    if (start->GetPaneID()) {
        std::vector<ZRef<CPane>> children(start->Children());
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            CPane* c = it->get();
            // A hidden full-screen child is passed over together with its subtree.
            if (c->IsFullScreen() && !c->IsVisible())
                continue;
            if (DispatchPacket(type, packet, c))
                return 1;
        }
    }
    // Each pane reads from the same place: the position is put back after its handler, whatever it
    // returned, so the next pane or the caller starts where this one did.
    std::uint32_t pos = packet.GetReadPos();
    int r = 0;
    if (start->GetPaneID())
        r = start->OnPacket(type, packet);
    packet.SetReadPos(pos);
    return r;
}

// Like the two below, this stops at the first pane that returns nonzero, and returns 0 without a
// root.
int CPaneMan::BroadcastUseItem(int a, int b)
{
    return m_root ? ChildrenFirst(m_root, [&](CPane* p) { return p->OnUseItem(a, b); }) : 0;
}

int CPaneMan::BroadcastItemUsed(int itemCode, CInPacket* reply)
{
    return m_root ? ChildrenFirst(m_root, [&](CPane* p) { return p->OnItemUsed(itemCode, reply); }) : 0;
}

int CPaneMan::BroadcastItemUsedAfter(int a, int b)
{
    return m_root ? ChildrenFirst(m_root, [&](CPane* p) { return p->OnItemUsedAfter(a, b); }) : 0;
}

// A path already listed is not added twice. A copy is stored, so a later change to the caller's
// chain does not alter the list.
void CPaneMan::ReportHover(CPaneID const* id)
{
    if (!id || Holds(m_curHovers, id))
        return;
    m_curHovers.push_back(CPaneID::Copy(id));
}

// Only the current list is changed. A pane still in m_prevHovers therefore gets a leave notice at
// the next comparison, unless it is reported again before then.
void CPaneMan::ForgetHover(CPaneID const* id)
{
    if (!id)
        return;
    auto it = std::find_if(m_curHovers.begin(), m_curHovers.end(),
                           [&](ZRef<CPaneID> const& x) { return CPaneID::Match(x, id); });
    if (it != m_curHovers.end())
        m_curHovers.erase(it);
}
