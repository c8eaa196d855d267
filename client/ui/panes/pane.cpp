/*
 * Implements the base pane, a node of the window tree that owns its children by reference, draws
 * through a graph layer and takes input. Create makes the layer, links the pane under its parent
 * and shows it; Close undoes this in a fixed order. Events travel as notifications: Route hands a
 * pane's ID to the pane manager, and Notify passes an arriving kind to its handler. A request sent
 * with a reply number blocks input until the reply, its time-out or a new initial update. m_rect
 * holds the resting geometry, from which the layer is restored after its canvases change.
 */
#include "client/ui/panes/pane.h"

#include "client/core/app/services.h"
#include "client/net/packet.h"
#include "client/net/requestsender.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/graphics/cursor.h"
#include "client/ui/graphics/graph.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/panes/paneman.h"
#include "platform/window/window.h"

#include <algorithm>

namespace {

CPaneMan* Manager()
{
    // Callers test the result for null, since a pane may run or be destroyed while no manager is
    // published.
    return CPaneMan::Published();
}

// Without a manager the notification counts as unhandled and the result is 0.
int Route(CPaneID* id, int kind, std::intptr_t param)
{
    CPaneMan* pm = Manager();
    return pm ? pm->RouteNotify(id, kind, nullptr, param) : 0;
}

// Sets a vector's own value and keeps it chained to its parent (the
// vector's SetXY takes it off the parent).
void SetLocal(COBGraphVector* v, int x, int y)
{
    ZRef<COBGraphVector> parent = v->GetParent();
    v->SetXY(x, y);
    v->SetParent(parent);
}

// Gives null for an empty size or a failed Create; the drawing functions then leave the layer
// without a canvas.
ZRef<COBGraphCanvas> MakeCanvas(int width, int height)
{
    ZRef<COBGraphCanvas> c = new COBGraphCanvas();
    if (width <= 0 || height <= 0 || !c->Create(width, height, 0, OBKIND_A8R8G8B8))
        return nullptr;
    return c;
}

// Requests that the data managers build with a pane go through that pane,
// which then awaits the reply.
[[maybe_unused]] const bool kPaneRequestsInstalled =
    (SetPaneRequestSender([](CPane* pane, CSendPacket const& packet, int replyId, int timeoutMs) {
         pane->SendPacket(packet, replyId, timeoutMs);
     }),
     true);

} // namespace

// The pane starts with an ID of its own, index 0, until AddChild builds one from the parent's.
CPane::CPane() : m_id(new CPaneID(0)) {}

CPane::~CPane()
{
    // Closed before it dies: the children lose their parent, the layers go.
    m_rollover = nullptr;
    // Swapped out first, so m_children is already empty while the children are let go. A child
    // that somebody else still references lives on and must not keep a pointer to this destroyed
    // parent.
    std::vector<ZRef<CPane>> children;
    children.swap(m_children);
    for (auto& c : children)
        if (c->m_parent == this)
            c->m_parent = nullptr;
    if (CPaneMan* pm = Manager()) {
        // Left in place, the manager's focus would name a destroyed pane. It is cleared directly,
        // with no NK_KILL_FOCUS.
        if (pm->GetFocus() == this)
            pm->SetFocusPane(nullptr);
        if (m_modal)
            pm->AddModal(-1);
    }
    if (CCanvasLib* lib = CCanvasLib::Published())
        lib->Release(this);
    KillTimer(-1);
}

// ------------------------------------------------------------ geometry

void CPane::GetPosition(int& x, int& y)
{
    // The offset added by ShiftBy is taken off again: a pane resting at x = 100 and shifted by 5
    // has its layer at 105 and still reports 100. Without a layer the result is (0, 0).
    x = y = 0;
    if (m_layer) {
        x = m_layer->GetPosVec()->GetLocalX() - m_heldOffX;
        y = m_layer->GetPosVec()->GetLocalY() - m_heldOffY;
    }
}

PANERECT CPane::GetRect()
{
    if (!m_layer)
        return {};
    int x, y;
    GetPosition(x, y);
    // The size is the layer's current one, not that of m_rect, so the two can differ while
    // GlideRectTo is still running.
    return {x, y, x + m_layer->GetWidth(), y + m_layer->GetHeight()};
}

void CPane::SetPosition(int x, int y, int notify)
{
    if (!m_layer)
        return;
    SetLocal(m_layer->GetPosVec(), x + m_heldOffX, y + m_heldOffY);
    // The stored size is carried over to the new corner: {10, 10, 110, 60} moved to (20, 30)
    // becomes {20, 30, 120, 80}. Without a layer the function has returned before this and m_rect
    // stays as it was.
    int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
    m_rect = {x, y, x + w, y + h};
    if (notify)
        Route(m_id, NK_MOVED, 0);
}

// m_rect takes the target at once while the layer is still on its way, so code that reads m_rect
// sees the end point. No NK_MOVED is sent, with or without a glide.
void CPane::GlideTo(int x, int y, int ms)
{
    if (!m_layer)
        return;
    if (ms <= 0) {
        SetPosition(x, y, 0);
        return;
    }
    m_layer->GetPosVec()->MoveTo(x + m_heldOffX, y + m_heldOffY, ms, true);
    const int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
    m_rect = {x, y, x + w, y + h};
}

void CPane::GlideRectTo(int left, int top, int right, int bottom, int ms)
{
    if (!m_layer || ms <= 0) {
        SetRect(0, left, top, right, bottom);
        return;
    }
    const PANERECT old = m_rect;
    // GlideTo stores the new corner with the old size, so m_rect is set again below, before
    // OnRectChanged gets the rectangles from before and after.
    GlideTo(left, top, ms);
    m_layer->GetSizeVec()->MoveTo(right - left, bottom - top, ms, true);
    m_rect = {left, top, right, bottom};
    OnRectChanged(old, m_rect);
}

// Moves the layer but not the resting place: m_rect is untouched and the shift is summed in
// m_heldOffX and m_heldOffY. The other geometry functions add that sum on the way to the layer and
// GetPosition subtracts it, so code that writes the layer's position directly must add it too.
void CPane::ShiftBy(int dx, int dy)
{
    COBGraphVector* v = m_layer ? m_layer->GetPosVec() : nullptr;
    if (!v)
        return;
    v->SetLocalXY(v->GetLocalX() + dx, v->GetLocalY() + dy);
    m_heldOffX += dx;
    m_heldOffY += dy;
}

bool CPane::IsVisible()
{
    return m_layer && m_layer->IsVisible();
}

void CPane::Show(int show, int notify)
{
    if (!m_layer)
        return;
    if (!show) {
        // A hidden pane must not go on holding the mouse, so all its capture entries are dropped
        // before the layer is hidden.
        ReleaseCapture(1);
        // The player view panes are collected first and hidden afterwards: Show(0, 1) routes
        // notifications, and a handler could change the tree while it is being walked.
        std::vector<ZRef<CPane>> views;
        WalkDepthFirst(false, [&](CPane* p) {
            if (p != this && p->IsPlayerViewPane())
                views.emplace_back(p);
            return false;
        });
        for (ZRef<CPane> const& v : views) v->Show(0, 1);
    }
    bool changed = m_layer->SetVisible(show != 0);
    if (m_fadeLayer)
        m_fadeLayer->SetVisible(show != 0);
    // NK_SHOWN goes out only if SetVisible reported a change, so showing a pane twice notifies
    // once.
    if (changed && notify)
        Route(m_id, NK_SHOWN, IsVisible() ? 1 : 0);
}

void CPane::SetLocked(int locked)
{
    if (!m_layer)
        return;
    // Our layers have no input state of their own: the lock is kept here
    // and read by IsInputActive.
    m_locked = locked;
}

void CPane::Enable(int enable)
{
    // An unchanged value sends nothing, so a handler of NK_ENABLED may set the same state again
    // without a loop. The field is written before routing, and handlers see the new state.
    if (m_enabled == enable)
        return;
    m_enabled = enable;
    Route(m_id, NK_ENABLED, enable);
}

void CPane::FitToChildren()
{
    // The loop runs over a copy of the references, so a child that is removed or closed on the way
    // neither invalidates the iteration nor dies during its own call. UpdateAll, InitialUpdateAll,
    // ReleaseResourcesAll and Zoom do the same.
    for (auto c : std::vector<ZRef<CPane>>(m_children))
        c->FitToChildren();
}

// Also works before there is a layer: SetPosition then does nothing, yet m_rect is stored and
// OnRectChanged runs.
void CPane::SetRect(int notify, int left, int top, int right, int bottom)
{
    SetPosition(left, top, notify);
    PANERECT old = m_rect;
    m_rect = {left, top, right, bottom};
    if (m_layer)
        SetLocal(m_layer->GetSizeVec(), right - left, bottom - top);
    OnRectChanged(old, m_rect);
}

void CPane::GetPosOnRoot(int& x, int& y, CPane* ancestor)
{
    x = y = 0;
    // The walk ends at a pane without a parent, so the root's own position is not counted, nor is
    // that of ancestor. A pane at (10, 5) in a parent at (100, 50) directly under the root gives
    // (110, 55).
    for (CPane* p = this; p && p->m_parent && p != ancestor; p = p->m_parent) {
        int px, py;
        p->GetPosition(px, py);
        x += px;
        y += py;
    }
}

PANERECT CPane::GetRectOnRoot(CPane* ancestor)
{
    PANERECT r = GetRect();
    int x, y;
    GetPosOnRoot(x, y, ancestor);
    return {x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
}

// ---------------------------------------------------------------- input

int CPane::OnMouseMove(SInputEvent& e)
{
    m_mouseX = e.x;
    m_mouseY = e.y;
    PANERECT r = GetRect();
    // The event's point is relative to this pane's corner, so it is tested against 0 and the size
    // rather than against the rectangle itself.
    if (e.x >= 0 && e.y >= 0 && e.x < r.right - r.left && e.y < r.bottom - r.top) {
        // Each tooltip field is filled only while still empty, so the pane that gets the event
        // first decides and later ones fill the gaps.
        if (e.tooltipText.empty())
            e.tooltipText = GetTooltipText();
        if (e.tooltipDesc.empty())
            e.tooltipDesc = GetTooltipDesc();
        if (!e.tooltipPane && m_rollover)
            e.tooltipPane = m_rollover;
        bool report = true;
        // With this flag the gaps between children report no hover. The children's rectangles are
        // in this pane's coordinates, as the point is.
        if (m_flags & PANE_HOVER_CHILDREN_ONLY) {
            report = false;
            for (auto const& c : m_children)
                report = report || c->GetRect().Contains(e.x, e.y);
        }
        if (report && Manager())
            Manager()->ReportHover(m_id);
    }
    return Opaque();
}

int CPane::OnLButtonDown(SInputEvent& e)
{
    // Brings a clicked opaque pane to the front of its depth: taken out and added again with
    // afterEqual set, it lands behind its equals in the child list, which hit tests search from
    // the back. The index -1 makes AddChild give it a new index. The reference is needed because
    // the parent's list may hold the last one.
    if ((m_flags & PANE_OPAQUE) && m_parent) {
        ZRef<CPane> keep(this);
        CPane* parent = m_parent;
        // RemoveChild drops the capture, so whether the pane had it is noted beforehand. It can be
        // set again only after AddChild, since SetCapture finds the capture parent through
        // m_parent.
        bool captured = false;
        for (CPane* p = parent; p; p = p->m_parent)
            if (auto* cp = dynamic_cast<CCaptureParentPane*>(p)) {
                auto& list = cp->Captures();
                captured = std::find(list.begin(), list.end(), this) != list.end();
                break;
            }
        RemoveChild(parent, this);
        AddChild(parent, this, -1, 1);
        if (captured)
            SetCapture();
        RebuildChildIDs();
        parent->RelinkChildLayers();
    }
    m_lDownX = e.x;
    m_lDownY = e.y;
    return Opaque();
}

int CPane::OnLButtonUp(SInputEvent&)
{
    m_lDownX = m_lDownY = -1;
    if (CCursor* c = CCursor::Instance())
        c->SetDefaultShape();
    return Opaque();
}

int CPane::OnLButtonDblClk(SInputEvent& e)
{
    PANERECT r = GetRect();
    if (!(e.x >= 0 && e.y >= 0 && e.x < r.right - r.left && e.y < r.bottom - r.top))
        return 0;
    // Counts as handled if a handler took the notification or the pane is opaque; a double click
    // outside the rectangle is neither.
    return (Route(m_id, NK_DBL_CLICKED, 0) || Opaque()) ? 1 : 0;
}

int CPane::OnRButtonDown(SInputEvent& e)
{
    m_rDownX = e.x;
    m_rDownY = e.y;
    return Opaque();
}

int CPane::OnRButtonUp(SInputEvent&)
{
    m_rDownX = m_rDownY = -1;
    return Opaque();
}

int CPane::OnMouseWheel(SInputEvent&)
{
    if (CCursor* c = CCursor::Instance())
        c->HideTooltip();
    return 0;
}

// Looks at direct children in list order and passes over a flagged one that takes no input at the
// moment, such as a hidden or disabled one.
CPane* CPane::FindFlaggedChild(std::uint32_t flag)
{
    for (auto const& c : m_children)
        if ((c->m_flags & flag) && c->IsInputActive())
            return c.get();
    return nullptr;
}

int CPane::OnKeyDown(SInputEvent& e)
{
    int key = e.Key();
    CPane* button = nullptr;
    // Enter without Ctrl picks the default button and Escape the cancel button. The click is
    // routed under the button's own ID, so one OnChildBtnClicked handler serves both mouse and
    // keyboard.
    if ((key == VK_RETURN || key == VK_SEPARATOR) && !(e.modifiers & IEM_CTRL))
        button = GetDefaultButton();
    else if (key == VK_ESCAPE)
        button = GetCancelButton();
    if (!button || !button->PressFor())
        return 0;
    return Route(button->m_id, NK_BTN_CLICKED, 0);
}

int CPane::OnAppEvent2051(std::uint32_t)
{
    if (!m_bkImage.empty())
        DrawBkImage(m_bkImage, m_bkX, m_bkY, true);
    return 0;
}

int CPane::OnPacket(int type, CInPacket&)
{
    // An override that does not call this version has to call StopAwaiting itself: while the
    // number stays in m_awaited, IsInputActive remains false.
    StopAwaiting(type);
    return 0;
}

void CPane::StopAwaiting(int replyId)
{
    // One reply settles every pending request for its number, with all their deadlines.
    m_awaited.erase(std::remove(m_awaited.begin(), m_awaited.end(), replyId), m_awaited.end());
    ForgetDeadlines(replyId);
}

namespace {

// Deadlines are timer-manager times, compared across the clock's wrap.
bool DeadlineBefore(std::pair<int, std::int32_t> const& a, std::pair<int, std::int32_t> const& b)
{
    // The unsigned difference wraps and its sign gives the order: 0x7FFFFFF0 minus 0x80000010 is
    // -32, so the first is earlier although the second, read as signed, is negative. This holds
    // while the two lie less than 2^31 ms apart.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a.second) - static_cast<std::uint32_t>(b.second)) < 0;
}

} // namespace

void CPane::ForgetDeadlines(int replyId)
{
    auto const gone = std::remove_if(m_replyDeadlines.begin(), m_replyDeadlines.end(),
                                     [replyId](std::pair<int, std::int32_t> const& d) { return d.first == replyId; });
    if (gone == m_replyDeadlines.end())
        return;
    m_replyDeadlines.erase(gone, m_replyDeadlines.end());
    ArmReplyTimer();
}

// One timer serves every timed request: it is set again for the earliest
// deadline whenever the set changes, so each request gets its own time-out
// counted from when it was sent, and a reply that came in time leaves no
// timer behind to cut a later request short.
void CPane::ArmReplyTimer()
{
    KillTimer(kTimerReply);
    if (m_replyDeadlines.empty())
        return;
    auto const first = std::min_element(m_replyDeadlines.begin(), m_replyDeadlines.end(), DeadlineBefore);
    // A deadline already passed gives a negative rest: 4990 at time 5000 is -10, raised to 1 below
    // so that the timer still fires. The reply number travels as the timer's value, and OnTimer
    // reads it back.
    std::int32_t const left =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(first->second) - static_cast<std::uint32_t>(CTimerMan::Now()));
    SetTimer(kTimerReply, std::max<std::int32_t>(left, 1), static_cast<std::uint32_t>(first->first));
}

// --------------------------------------------------------- notifications

int CPane::Notify(int kind, CPaneID* id, std::intptr_t p)
{
    // A kind that is not listed returns 0, which means unhandled; a new kind needs a case here
    // before its handler can run.
    switch (kind) {
    case NK_CREATE_CHILD: return OnCreateChild(id, p);
    case NK_BTN_CLICKED: return OnChildBtnClicked(id, p);
    case NK_RCLICKED: return OnChildRClicked(id, p);
    case NK_CHECK_CHANGED: return OnChildCheckChanged(id, p);
    case NK_SEL_CHANGED: return OnChildSelChanged(id, p);
    case NK_TEXT_CHANGED: return OnChildTextChanged(id, p);
    case NK_EDIT_ENTER: return OnChildEditEnter(id, p);
    case NK_PASTE: return OnChildPaste(id, p);
    case NK_MOUSE_ENTER: return OnChildMouseEnter(id, p);
    case NK_MOUSE_LEAVE: return OnChildMouseLeave(id, p);
    case NK_SET_FOCUS: return OnChildSetFocus(id, p);
    case NK_KILL_FOCUS: return OnChildKillFocus(id, p);
    case NK_DBL_CLICKED: return OnChildDblClicked(id, p);
    case NK_ENABLED: return OnChildEnabled(id, p);
    case NK_SHOWN: return OnChildShown(id, p);
    case NK_ITEM_DATA: return OnChildItemData(id, p);
    case NK_MOVED: return OnChildMoved(id, p);
    case NK_SCROLLED: return OnChildScrolled(id, p);
    case NK_DROPPED: return OnChildDropped(id, p);
    case NK_LIST_UPDATED: return OnChildListUpdated(id, p);
    case NK_MENU_COMMAND: return OnChildMenuCommand(id, p);
    default: return 0;
    }
}

int CPane::OnCreateChild(CPaneID* id, std::intptr_t param)
{
    // param is the address of a reference owned by the sender, which receives the new child. A
    // slot already filled is left alone, the first matching creator that yields a pane wins, and 0
    // says that none did.
    auto* out = reinterpret_cast<ZRef<CPane>*>(param);
    if (!out)
        return 0;
    for (auto const& [key, creator] : m_creators) {
        if (*out)
            break;
        if (CPaneID::MatchesStaticID(id, key))
            *out = creator();
    }
    return *out ? 1 : 0;
}

int CPane::OnChildMouseLeave(CPaneID* id, std::intptr_t)
{
    // A null ID stands for this pane itself, as in FindPaneByID, so the remembered mouse position
    // is cleared just when the mouse leaves the pane and not one of its children.
    if (!id)
        m_mouseX = m_mouseY = -1;
    return 0;
}

void CPane::RegisterChildCreator(Creator creator, SStaticID const& id)
{
    // The same eight bytes replace the earlier creator, so a derived class that registers later
    // overrides the choice of its base.
    for (auto& e : m_creators)
        if (std::equal(e.first.bytes, e.first.bytes + 8, id.bytes)) {
            e.second = creator;
            return;
        }
    m_creators.emplace_back(id, creator);
}

// ------------------------------------------------------------ life cycle

int CPane::OnInitialUpdate()
{
    // Forgets pending requests and their time-outs, so the pane starts with its input free. An
    // override that sends requests must call this first, or their awaiting marks would be wiped.
    m_awaited.clear();
    if (!m_replyDeadlines.empty()) {
        m_replyDeadlines.clear();
        KillTimer(kTimerReply);
    }
    return 0;
}

int CPane::ReleaseResources()
{
    if (CCanvasLib* lib = CCanvasLib::Published())
        lib->Release(this);
    return 0;
}

void CPane::SetActive(int active)
{
    AttachLayer(m_layer, active, nullptr);
    AttachLayer(m_fadeLayer, active, nullptr);
    // Deactivating stops the timers, and activating does not start them again.
    if (!active)
        KillTimer(-1);
}

void CPane::AttachLayer(IOBPaneLayer* layer, int attach, IOBPaneLayer* parentLayer)
{
    if (!layer)
        return;
    if (!attach) {
        // Detaching merely suppresses the layer; its link to the parent layer is not touched here.
        layer->SetSuppressed(true);
        return;
    }
    layer->SetSuppressed(false);
    layer->SetColor(0x00ffffffu);
    // An explicit parentLayer takes precedence over the layer of the parent pane.
    IOBPaneLayer* parent = parentLayer ? parentLayer : (m_parent ? m_parent->GetLayer() : nullptr);
    AttachChildLayer(layer, parent);
}

void CPane::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kTimerBlink) {
        KillTimer(kTimerBlink);
        // The time given to StartFlashFor is over: state 0 removes the mover and puts the alpha
        // offset back to 0.
        SetFlash(0, 1000, 200);
    } else if (id == kTimerZoom) {
        m_zooming = 0;
        KillTimer(kTimerZoom);
    } else if (id == kTimerReply) {
        KillTimer(kTimerReply);
        int const replyId = static_cast<int>(value);
        // The timer stands for the earliest deadline of this reply; a later
        // request for the same reply keeps it awaited until its own.
        auto first = m_replyDeadlines.end();
        int count = 0;
        for (auto it = m_replyDeadlines.begin(); it != m_replyDeadlines.end(); ++it)
            if (it->first == replyId) {
                ++count;
                if (first == m_replyDeadlines.end() || DeadlineBefore(*it, *first))
                    first = it;
            }
        // With two requests for reply 7 due at 1000 and 3000, the timer at 1000 removes the first
        // entry and is set for 3000. Reply 7 stays awaited meanwhile, and OnReplyTimeout runs
        // once, at 3000.
        if (count > 1) {
            m_replyDeadlines.erase(first);
            ArmReplyTimer();
            return;
        }
        // Read before the mark is removed. OnReplyTimeout comes last, so the handler finds the
        // pane no longer waiting for this reply and may send the request again.
        bool const awaited = IsAwaiting(replyId);
        m_awaited.erase(std::remove(m_awaited.begin(), m_awaited.end(), replyId), m_awaited.end());
        ForgetDeadlines(replyId);
        // The timer was killed above, and ForgetDeadlines sets it again only if it removed an
        // entry; this call covers the case where it found none.
        ArmReplyTimer();
        if (awaited)
            OnReplyTimeout(replyId);
    }
}

// Returns 1 on success. Without a graph or a layer it returns 0 before any member has been
// changed.
int CPane::Create(CPane* parent, PANERECT const& rect, int depth, int index, std::uint32_t flags)
{
    COBGraph* graph = COBGraph::Instance();
    if (!graph)
        return 0;
    ZRef<IOBPaneLayer> layer =
        graph->CreateLayer(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, depth, 0);
    if (!layer)
        return 0;
    m_flags = flags;
    m_tooltipText.clear();
    m_layer = layer;
    if (parent) {
        // m_layer must be set by now: AddChild reads its depth to find the place among the
        // siblings. AttachLayer comes after it because it takes the parent layer from m_parent.
        AddChild(parent, this, index, 1);
        AttachLayer(m_layer, 1, nullptr);
    }
    // Show notifies on a change only, so the layer is first hidden silently; NK_SHOWN then goes
    // out even if the layer was created visible.
    Show(0, 0);
    Show(1, 1);
    // Stores the rectangle in m_rect and runs OnRectChanged, so OnCreated already sees the final
    // geometry.
    SetRect(0, rect.left, rect.top, rect.right, rect.bottom);
    OnCreated();
    return 1;
}

int CPane::Close()
{
    // The parent's list may hold the last reference, which RemoveChild drops further down; this
    // one keeps the object alive until the return.
    ZRef<CPane> keep(this);
    // A non-zero result from OnClose refuses the closing: Close returns 0 and has torn nothing
    // down.
    if (OnClose())
        return 0;
    KillTimer(-1);
    // Closed before and not added to a parent again: nothing more to undo.
    if (!m_id)
        return 1;
    CPaneMan* pm = Manager();
    // Hover is forgotten while m_id still names the pane.
    if (pm)
        pm->ForgetHover(m_id);
    // Has to come before the layer is dropped, because Show returns at once without one and would
    // hide no player view panes below.
    Show(0, 0);
    m_flags = 0;
    m_tooltipText.clear();
    // The cursor keeps a plain pointer to the pane it shows next to it: a
    // closed pane, or the rollover pane this one lets go, must not stay
    // there (the cursor hides it at the next move).
    if (CCursor* c = CCursor::Instance())
        if (CPane* tip = c->TooltipPane(); tip && (tip == this || tip == m_rollover.get()))
            c->SetTooltipPane(nullptr);
    m_rollover = nullptr;
    m_layer = nullptr;
    m_fadeLayer = nullptr;
    // The null ID marks the pane as closed for the test above; AddChild gives it a new one if it
    // is used again.
    m_id = nullptr;
    if (CCanvasLib* lib = CCanvasLib::Published())
        lib->Release(this);
    KillFocus(0);
    ReleaseCapture(1);
    // Each child calls RemoveChild on this pane as it closes; with the list swapped out, none of
    // them erases from the vector being walked.
    std::vector<ZRef<CPane>> children;
    children.swap(m_children);
    for (auto& c : children)
        c->Close();
    // Handlers run by the closing children could have set the focus here again, so it is dropped a
    // second time.
    KillFocus(0);
    if (m_parent)
        RemoveChild(m_parent, this);
    // The modal mark goes with the count: a reopened pane's colour fill
    // counts it again, and the destructor must not take it off twice.
    if (m_modal && pm)
        pm->AddModal(-1);
    m_modal = 0;
    return 1;
}

// ------------------------------------------------------------------ tree

void CPane::AddChild(CPane* parent, CPane* child, int index, int afterEqual)
{
    if (!parent || !child)
        return;
    // A pane already in the list is left as it is, with its place and index; to move it, remove it
    // first.
    for (auto const& c : parent->m_children)
        if (c.get() == child)
            return;
    int idx = index;
    // A fresh index skips one a child took explicitly (a popup made at the
    // parent's next index leaves the counter there): two children of one
    // index would send every notification meant for the later one's
    // descendants into the earlier one.
    if (idx == -1)
        do
            idx = parent->m_nextChildIndex++;
        while (parent->GetChildByIndex(idx));
    // Set before the rebuild below, because the IDs of all descendants begin with this one.
    child->m_id = CPaneID::Append(parent->m_id, idx);
    // Insertion keeps the list in rising layer depth, a pane without a layer counting as -1.
    // Adding depth 5 to 3, 5, 7 puts it after the existing 5 when afterEqual is set and before it
    // otherwise. The end of the list is the front for hit tests.
    int depth = child->m_layer ? child->m_layer->GetDepth() : -1;
    auto pos = parent->m_children.begin();
    for (; pos != parent->m_children.end(); ++pos) {
        int d = (*pos)->m_layer ? (*pos)->m_layer->GetDepth() : -1;
        if (afterEqual ? d > depth : d >= depth)
            break;
    }
    parent->m_children.insert(pos, ZRef<CPane>(child));
    child->m_parent = parent;
    child->RebuildChildIDs();
}

void CPane::RemoveChild(CPane* parent, CPane* child)
{
    if (!parent || !child)
        return;
    auto it = std::find_if(parent->m_children.begin(), parent->m_children.end(),
                           [&](ZRef<CPane> const& c) { return c.get() == child; });
    if (it == parent->m_children.end())
        return;
    // Erasing may drop the last reference, yet m_parent is still written afterwards.
    ZRef<CPane> keep(child);
    child->KillFocus(0);
    // Must run while m_parent is set, since the capture parent is found by walking up from it.
    child->ReleaseCapture(1);
    if (CPaneMan* pm = Manager())
        pm->ForgetHover(child->m_id);
    parent->m_children.erase(it);
    child->m_parent = nullptr;
}

void CPane::RebuildChildIDs()
{
    // Goes down the tree with a stack of its own. Each child keeps its index and gets the parent's
    // new ID before it: when a parent changes from 0/2 to 0/5, its child 0/2/1 becomes 0/5/1.
    std::vector<CPane*> stack {this};
    while (!stack.empty()) {
        CPane* p = stack.back();
        stack.pop_back();
        for (auto const& c : p->m_children) {
            c->m_id = CPaneID::Append(p->m_id, CPaneID::GetIndex(c->m_id, -1));
            stack.push_back(c.get());
        }
    }
}

void CPane::SetPaneID(ZRef<CPaneID> id)
{
    m_id = std::move(id);
    RebuildChildIDs();
}

void CPane::RelinkChildLayers()
{
    for (auto const& c : m_children) {
        if (!c->m_layer)
            continue;
        // Every layer is taken off and put back in list order, so the order of attachment matches
        // the children again after OnLButtonDown has moved one.
        AttachChildLayer(c->m_layer, nullptr);
        AttachChildLayer(c->m_layer, m_layer);
    }
}

// ------------------------------------------------------- focus, capture

void CPane::SetFocus()
{
    CPaneMan* pm = Manager();
    if (!pm || pm->GetFocus() == this)
        return;
    // KillFocus clears the manager's focus before it notifies, so the handler of NK_KILL_FOCUS
    // finds no pane focused, while that of NK_SET_FOCUS finds this one.
    if (CPane* old = pm->GetFocus())
        old->KillFocus(1);
    pm->SetFocusPane(this);
    Route(m_id, NK_SET_FOCUS, 0);
}

void CPane::KillFocus(int notify)
{
    CPaneMan* pm = Manager();
    if (!pm || pm->GetFocus() != this)
        return;
    pm->SetFocusPane(nullptr);
    if (notify)
        Route(m_id, NK_KILL_FOCUS, 0);
}

bool CPane::HasFocus()
{
    CPaneMan* pm = Manager();
    return pm && pm->GetFocus() == this;
}

int CPane::FocusNextEdit(CPane* after)
{
    size_t n = m_children.size();
    if (n == 0)
        return 0;
    // The search begins behind after and wraps round: with children A, B, C and after = B it tries
    // C, then A, and gives up with 0 on reaching B. If after is null or no direct child, it begins
    // at the first.
    size_t start = 0;
    for (size_t k = 0; k < n; ++k)
        if (m_children[k].get() == after)
            start = k + 1;
    std::vector<ZRef<CPane>> children(m_children);
    for (size_t k = 0; k < n; ++k) {
        CPane* c = children[(start + k) % n].get();
        if (c == after)
            return 0;
        // A child hidden while this pane shows neither takes the focus nor
        // hands it into its subtree: the user's typing would go into a box
        // nobody sees (a layout's hidden amount box, which a deeper sibling
        // such as a drop-list owner leaves ahead of the visible one in the
        // list). A pane built while hidden still picks its first edit, for
        // when it is shown.
        if (!c->IsVisible() && IsVisible())
            continue;
        if (c->AsEditCtrl() && !(c->m_flags & PANE_NO_FOCUS)) {
            c->SetFocus();
            return 1;
        }
        if (c->FocusNextEdit(nullptr))
            return 1;
    }
    return 0;
}

// The search begins at the parent, so a capture parent that captures the mouse itself is listed
// with the next one above it.
CCaptureParentPane* CPane::FindCaptureParent()
{
    for (CPane* p = m_parent; p; p = p->m_parent)
        if (auto* cp = dynamic_cast<CCaptureParentPane*>(p))
            return cp;
    return nullptr;
}

void CCaptureParentPane::RemoveCapture(CPane* pane, int all)
{
    if (all) {
        // The two modes differ when a pane is listed more than once: this one drops each of its
        // entries, the other a single one.
        m_captures.erase(std::remove(m_captures.begin(), m_captures.end(), pane), m_captures.end());
    } else if (auto it = std::find(m_captures.begin(), m_captures.end(), pane); it != m_captures.end()) {
        m_captures.erase(it);
    }
}

void CPane::SetCapture()
{
    if (CCaptureParentPane* cp = FindCaptureParent())
        cp->AddCapture(this);
}

void CPane::ReleaseCapture(int all)
{
    if (CCaptureParentPane* cp = FindCaptureParent())
        cp->RemoveCapture(this, all);
}

bool CPane::IsInputActive()
{
    // A pane faded out completely takes no input even though its layer still counts as visible.
    // Below, a running zoom or a single awaited reply blocks it as well.
    if (!m_layer || m_layer->GetAlphaVec()->GetX() < 1)
        return false;
    return IsVisible() && !m_locked && m_enabled && !m_zooming && m_awaited.empty();
}

// ---------------------------------------------------- timers and packets

void CPane::SetTimer(std::int32_t id, int ms, std::uint32_t value)
{
    CTimerMan::GetInstance()->AddTimer(this, id, ms, value);
}

void CPane::KillTimer(std::int32_t id)
{
    // Does nothing when no timer manager is published, which lets the destructor call it at any
    // time.
    if (CTimerMan* m = CTimerMan::Published())
        m->KillTimer(this, id);
}

void CPane::SendPacket(CSendPacket const& packet, int replyId, int timeoutMs)
{
    std::uint8_t const* p = packet.GetPayload();
    std::uint32_t n = packet.GetLength();
    // The payload starts with the message number, low byte first: 0x34, 0x12 is sent as 0x1234
    // with the remaining bytes as its body.
    if (n >= 2) {
        m_lastSent = static_cast<short>(p[0] | p[1] << 8);
        if (IClientConnection* c = GetClientConnection())
            c->SendMessage(static_cast<WORD>(m_lastSent), p + 2, n - 2);
    }
    if (replyId > 0) {
        // The same number may be added several times, once per request. A timeoutMs of 0 waits
        // without a deadline, until the reply or a new initial update.
        m_awaited.push_back(replyId);
        if (timeoutMs) {
            // Added as unsigned numbers, because the clock may wrap between now and the deadline
            // and signed overflow is undefined.
            m_replyDeadlines.emplace_back(replyId, static_cast<std::int32_t>(static_cast<std::uint32_t>(CTimerMan::Now()) +
                                                                            static_cast<std::uint32_t>(timeoutMs)));
            ArmReplyTimer();
        }
    }
}

bool CPane::IsAwaiting(int replyId) const
{
    return std::find(m_awaited.begin(), m_awaited.end(), replyId) != m_awaited.end();
}

// ---------------------------------------------------------- presentation

void CPane::RestoreLayerGeometry()
{
    if (!m_layer)
        return;
    // The held offset is added again, so a pane shifted by ShiftBy stays shifted after its
    // canvases are replaced.
    SetLocal(m_layer->GetPosVec(), m_rect.left + m_heldOffX, m_rect.top + m_heldOffY);
    SetLocal(m_layer->GetSizeVec(), m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
}

void CPane::DrawBkImage(std::u16string const& path, int x, int y, bool remember)
{
    m_lastImage = path;
    if (!m_layer)
        return;
    COBGraphCanvas* canvas = path.empty() ? nullptr : CCanvasLib::GetInstance()->GetCanvas(path.c_str(), this);
    m_layer->ClearCanvases();
    if (canvas) {
        // At (0, 0) the library's canvas goes straight onto the layer. Another offset needs a
        // clear canvas of the pane's size with the image copied in at that place.
        if (x == 0 && y == 0) {
            m_layer->AddCanvas(canvas, 0, true);
        } else {
            PANERECT r = m_rect;
            ZRef<COBGraphCanvas> c = MakeCanvas(r.right - r.left, r.bottom - r.top);
            if (c) {
                FillRect(c, 0, c->GetWidth(), 0, c->GetHeight(), OBCOLOR_CLEAR);
                Blt(c, x, y, canvas, OBBLT_COPY);
                m_layer->AddCanvas(c, 0, true);
            }
        }
    }
    RestoreLayerGeometry();
    AutoSize();
    // A path that gave no canvas is not remembered, so OnAppEvent2051 goes on redrawing the last
    // image that loaded. An empty path is remembered and means no background.
    if (remember && (canvas || path.empty())) {
        m_bkImage = path;
        m_bkX = x;
        m_bkY = y;
    }
}

void CPane::SetBkImage(std::u16string const& path, int x, int y)
{
    DrawBkImage(path, x, y, true);
}

void CPane::SetBkImageFade(std::u16string const& path, int x, int y)
{
    if (!m_layer)
        return;
    // Taken before DrawBkImage clears the layer's canvases. The image is drawn with remember =
    // false, so m_bkImage keeps the background set earlier.
    ZRef<COBGraphCanvas> old = m_layer->GetCanvas();
    StartFade(old);
    DrawBkImage(path, x, y, false);
    FadeIn();
}

void CPane::FadeFrom(COBGraphCanvas* old)
{
    if (!m_layer)
        return;
    StartFade(old);
    FadeIn();
}

void CPane::StartFade(COBGraphCanvas* old)
{
    COBGraph* graph = COBGraph::Instance();
    // The layer is made once and reused by later fades. It hangs under the parent pane's layer,
    // beside this one, so that the alpha of the two can run in opposite directions.
    if (!m_fadeLayer && graph) {
        PANERECT r = GetRect();
        m_fadeLayer = graph->CreateLayer(r.left, r.top, r.right - r.left, r.bottom - r.top, m_layer->GetDepth(), 0);
        if (m_fadeLayer) {
            m_fadeLayer->SetColor(0x00ffffffu);
            AttachChildLayer(m_fadeLayer, m_parent ? m_parent->GetLayer() : nullptr);
            SetLocal(m_fadeLayer->GetPosVec(), r.left, r.top);
        }
    }
    if (m_fadeLayer) {
        m_fadeLayer->ClearCanvases();
        if (old)
            m_fadeLayer->AddCanvas(old, 0, true);
        PANERECT r = GetRect();
        SetLocal(m_fadeLayer->GetPosVec(), r.left, r.top);
        SetLocal(m_fadeLayer->GetSizeVec(), r.right - r.left, r.bottom - r.top);
        // The old picture goes from 0 to -255 in 500 ms while FadeIn takes the new one from -255
        // to 0 in the same time, which makes a cross-fade.
        SetLocal(m_fadeLayer->GetAlphaVec(), 0, 0);
        m_fadeLayer->GetAlphaVec()->MoveTo(-255, 0, 500, true);
    }
}

void CPane::FadeIn()
{
    SetLocal(m_layer->GetAlphaVec(), -255, 0);
    m_layer->GetAlphaVec()->MoveTo(0, 0, 500, true);
}

void CPane::SetColorFill(int fill, std::uint32_t argb)
{
    if (!m_layer)
        return;
    m_layer->ClearCanvases();
    // Opaque black is the one fill that marks the pane as modal; another colour, or no fill, takes
    // the mark away.
    bool modal = fill && argb == 0xFF000000u;
    if (fill) {
        // The stored rectangle: clearing the layer's canvases resized it.
        PANERECT r = m_rect;
        ZRef<COBGraphCanvas> c = MakeCanvas(r.right - r.left, r.bottom - r.top);
        if (c) {
            FillRect(c, 0, c->GetWidth(), 0, c->GetHeight(), OBCOLOR_CLEAR);
            if (argb != OBCOLOR_CLEAR)
                FillRect(c, 0, c->GetWidth(), 0, c->GetHeight(), argb);
            m_layer->AddCanvas(c, 0, true);
        }
    }
    RestoreLayerGeometry();
    // The manager's count moves on a change only: filling with black twice adds 1 once, and a
    // later fill in another colour takes it off once.
    if (modal != (m_modal != 0)) {
        m_modal = modal ? 1 : 0;
        if (CPaneMan* pm = Manager())
            pm->AddModal(modal ? 1 : -1);
    }
}

void CPane::SetFlash(int state, int period, int step)
{
    // The same state returns early, so a new period or step for a running flash takes effect only
    // after a change of state.
    if (state == m_blinkState)
        return;
    if (m_layer) {
        // The mover is removed and the offset set back to 0 before anything else, or a flash
        // stopped in a hidden phase would leave the pane invisible.
        m_layer->GetAlphaVec()->SetMover(nullptr);
        SetLocal(m_layer->GetAlphaVec(), 0, m_layer->GetAlphaVec()->GetLocalY());
    }
    m_blinkState = state;
    m_blinkPeriod = period;
    m_blinkStep = step;
    if (!state || !m_layer)
        return;
    // Twelve frames: one shown, five pairs of hidden (-255) and shown, each given step, and a last
    // shown one given period.
    std::vector<SVecKeyFrame> frames;
    frames.push_back({step, 0, 0});
    for (int k = 0; k < 5; ++k) {
        frames.push_back({step, -255, 0});
        frames.push_back({step, 0, 0});
    }
    frames.push_back({period, 0, 0});
    m_layer->GetAlphaVec()->SetMover(
        new CVCDiscreteMove(frames.data(), static_cast<int>(frames.size()), 0, true, GraphClock()));
}

void CPane::StartFlashFor(int ms)
{
    SetFlash(1, 1000, 200);
    SetTimer(kTimerBlink, ms, 0);
}

void CPane::Zoom(float scale, int ms, int animate)
{
    // The scale applies to the pane's stored rectangle, not to where its
    // layer stands: a zoom back to 1.0 after another scale (a window
    // minimised, then restored) brings the pane to its own size and place
    // instead of keeping the smaller one.
    if (m_layer) {
        if (animate)
            m_layer->GetPosVec()->MoveTo(static_cast<int>(m_rect.left * scale) + m_heldOffX,
                                         static_cast<int>(m_rect.top * scale) + m_heldOffY,
                                         ms, true);
        // Sizes are cut to whole pixels after scaling: a child stored as {100, 40, 300, 140} goes
        // to (50, 20) with size 100 x 50 at scale 0.5.
        m_layer->GetSizeVec()->MoveTo(static_cast<int>((m_rect.right - m_rect.left) * scale),
                                      static_cast<int>((m_rect.bottom - m_rect.top) * scale), ms, true);
    }
    // An animated zoom away from 1.0 leaves the pane disabled until a later zoom back to 1.0
    // enables it. m_zooming blocks input in either case until its timer fires. The field is
    // written directly, so no NK_ENABLED is sent.
    m_enabled = (animate && scale != 1.0f) ? 0 : 1;
    m_zooming = 1;
    SetTimer(kTimerZoom, ms, 0);
    // Children are passed animate = 1 even if this pane keeps its place, because their positions
    // have to scale within it.
    for (auto c : std::vector<ZRef<CPane>>(m_children))
        c->Zoom(scale, ms, 1);
}

float CPane::GetScale(unsigned level) const
{
    auto it = m_scales.find(level);
    // A level without an entry counts as scale 1.0.
    return it == m_scales.end() ? 1.0f : it->second;
}

void CPane::SetClip(int left, int top, int right, int bottom)
{
    m_clip = {left, top, right, bottom};
    if (m_layer)
        m_layer->SetClip(left, top, right, bottom);
}

// ------------------------------------------------------------ tree walks

void CPane::UpdateAll()
{
    // The parent is updated before its children, so they can rely on what its OnUpdate has just
    // set.
    OnUpdate();
    for (auto c : std::vector<ZRef<CPane>>(m_children))
        c->UpdateAll();
}

int CPane::InitialUpdateAll()
{
    // A non-zero result ends the whole walk and is passed up as 1: neither this pane's children
    // nor the siblings after it get their initial update.
    if (OnInitialUpdate())
        return 1;
    for (auto c : std::vector<ZRef<CPane>>(m_children))
        if (c->InitialUpdateAll())
            return 1;
    return 0;
}

int CPane::ReleaseResourcesAll()
{
    // Stops at the first non-zero result like InitialUpdateAll, leaving the rest of the tree with
    // its resources.
    if (ReleaseResources())
        return 1;
    for (auto c : std::vector<ZRef<CPane>>(m_children))
        if (c->ReleaseResourcesAll())
            return 1;
    return 0;
}

// --------------------------------------------------------------- look-ups

CPane* CPane::GetChildByIndex(int index)
{
    for (auto const& c : m_children)
        if (CPaneID::GetIndex(c->m_id, -1) == index)
            return c.get();
    return nullptr;
}

CPane* CPane::GetNthChild(int n)
{
    // n counts places in the list, which follow depth and change when a click brings a pane to the
    // front. GetChildByIndex is the stable look-up by the index in the ID.
    if (n < 0 || static_cast<size_t>(n) >= m_children.size())
        return nullptr;
    return m_children[static_cast<size_t>(n)].get();
}

CPane* CPane::FindPaneById(SStaticID const& path)
{
    // The path is relative to this pane and holds up to eight child indexes, ended early by kEnd.
    // A path that begins with kEnd gives this pane, and a missing step gives null.
    CPane* p = this;
    for (int k = 0; k < 8 && p; ++k) {
        if (path.bytes[k] == SStaticID::kEnd)
            break;
        p = p->GetChildByIndex(path.bytes[k]);
    }
    return p;
}

CPane* CPane::FindPaneByID(CPaneID const* relative)
{
    // A null relative ID gives this pane itself; a step without a matching child gives null.
    CPane* p = this;
    for (; relative && p; relative = relative->Next())
        p = p->GetChildByIndex(relative->Index());
    return p;
}

CPane* CPane::FindLeafAt(int x, int y, CPane* excluded)
{
    if (m_children.empty())
        return IsVisible() ? this : nullptr;
    // Searched from the back, where the front panes are. The first child containing the point
    // settles the result, even if its own subtree yields null. The point is passed on in the
    // child's coordinates: (130, 70) becomes (30, 20) in a child at (100, 50).
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        CPane* c = it->get();
        if (c == excluded)
            continue;
        PANERECT r = c->GetRect();
        if (r.Contains(x, y))
            return c->FindLeafAt(x - r.left, y - r.top, excluded);
    }
    return nullptr;
}

CPane* CPane::FindActiveInRect(PANERECT const& rect, CPane* excludedA, CPane* excludedB)
{
    if (m_children.empty())
        return IsVisible() && IsInputActive() ? this : nullptr;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        CPane* c = it->get();
        if (c == excludedA || c == excludedB)
            continue;
        PANERECT r = c->GetRect();
        // The child has to hold the whole rectangle; one that merely overlaps it is passed over.
        // Unlike in FindLeafAt, the leaf reached must also be able to take input.
        if (rect.left >= r.left && rect.top >= r.top && rect.right <= r.right && rect.bottom <= r.bottom)
            return c->FindActiveInRect({rect.left - r.left, rect.top - r.top, rect.right - r.left,
                                        rect.bottom - r.top},
                                       excludedA, excludedB);
    }
    return nullptr;
}
