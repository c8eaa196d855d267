#pragma once
// CPane: the base of every screen, dialog, popup and control. Panes form one
// tree owned by the pane manager; each owns a drawable layer, its children,
// an identifier (its chain of child indexes from the root), a flags word,
// the server replies it waits for, and a few presentation features
// (background image, colour fill, blinking, zoom). Input, notifications,
// server messages and timer ticks reach it through virtual operations.
#include "client/core/framework/zref.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/panes/paneid.h"
#include "client/ui/panes/timerman.h"
#include "platform/window/winmsg.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CInPacket;
class CSendPacket;
class CPane;
class CCaptureParentPane;
class CMarkup;
class COBDialog;
class CEditCtrl;
enum class EPaneClass;

// Pane flags tested by the framework; other bits are free for subclasses.
enum : std::uint32_t {
    PANE_NO_MOUSE = 0x01,
    PANE_NO_LBUTTON = 0x02,
    PANE_NO_RBUTTON = 0x04,
    PANE_NO_FOCUS = 0x08,
    PANE_OPAQUE = 0x10,
    PANE_DEFAULT_BUTTON = 0x20,
    PANE_CANCEL_BUTTON = 0x80,
    PANE_HOVER_CHILDREN_ONLY = 0x100,
};

// Event types of SInputEvent.
enum : int {
    IE_MOUSEMOVE = 256,
    IE_LBUTTONDOWN = 257,
    IE_LBUTTONUP = 258,
    IE_LBUTTONDBLCLK = 259,
    IE_RBUTTONDOWN = 260,
    IE_RBUTTONUP = 261,
    IE_RBUTTONDBLCLK = 262,
    IE_MOUSEWHEEL = 263,
    IE_KEYDOWN = 512,
    IE_KEYUP = 513,
    IE_KEYCHAR = 514,
    IE_WINDOWMOVE = 1024,
    IE_WINDOWSIZE = 1025,
    IE_APP2049 = 2049,
    IE_APP2050 = 2050,
    IE_APP2051 = 2051,
};

// Modifier bits of SInputEvent::modifiers.
enum : std::uint32_t { IEM_ALT = 1, IEM_SHIFT = 2, IEM_CTRL = 4, IEM_LBUTTON = 8, IEM_RBUTTON = 16 };

struct SInputEvent {
    std::int32_t type = 0;
    std::uint32_t modifiers = 0;
    std::uint32_t wParam = 0;
    std::uint32_t lParam = 0;
    std::int32_t focusTaken = 0;
    CPane* captureTarget = nullptr;
    std::int32_t x = 0;  // mouse: x in the receiving pane; keys: the key code
    std::int32_t y = 0;
    std::int32_t reserved = 0;
    std::int32_t wheelNotches = 0;
    std::u16string tooltipText;
    std::u16string tooltipDesc;
    ZRef<CPane> tooltipPane;

    int Key() const { return x & 0xFF; }
};

// Notification kinds routed by CPaneMan::RouteNotify.
enum : int {
    NK_CREATE_CHILD = 0,
    NK_BTN_CLICKED,
    NK_RCLICKED,
    NK_CHECK_CHANGED,
    NK_SEL_CHANGED,
    NK_TEXT_CHANGED,
    NK_EDIT_ENTER,
    NK_PASTE,
    NK_MOUSE_ENTER,
    NK_MOUSE_LEAVE,
    NK_SET_FOCUS,
    NK_KILL_FOCUS,
    NK_DBL_CLICKED,
    NK_ENABLED,
    NK_SHOWN,
    NK_ITEM_DATA,
    NK_MOVED,
    NK_SCROLLED,
    NK_DROPPED,
    NK_LIST_UPDATED,
    NK_MENU_COMMAND,
    NK_COUNT
};

// Four ASCII letters as a timer id, most significant first.
constexpr std::int32_t PaneTimerId(char const (&s)[5])
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(s[0]) << 24 | static_cast<std::uint32_t>(s[1]) << 16 |
                                     static_cast<std::uint32_t>(s[2]) << 8 | static_cast<std::uint32_t>(s[3]));
}
constexpr std::int32_t kTimerBlink = PaneTimerId("eblk");
constexpr std::int32_t kTimerZoom = PaneTimerId("edzm");
constexpr std::int32_t kTimerReply = PaneTimerId("rmvu");

struct PANERECT {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(PANERECT const&) const = default;
};

class CPane : public ZRefCounted, public CTimerReceiver {
public:
    using Creator = CPane* (*)();

    CPane();
    ~CPane() override;

    // ---- geometry and state
    virtual void GetPosition(int& x, int& y);
    virtual PANERECT GetRect();
    // The rectangle the pane was placed at (its layout's, or the last
    // SetRect's); GetRect reads the layer, which an image may have sized.
    PANERECT const& PlacedRect() const { return m_rect; }
    virtual void SetPosition(int x, int y, int notify);
    // Moves the pane to (x, y) in a straight line over `ms` (its picture
    // and the rectangle GetRect reads travel together).
    void GlideTo(int x, int y, int ms);
    // Moves and resizes the pane to the rectangle over `ms`, its corner
    // and its size in straight lines together.
    void GlideRectTo(int left, int top, int right, int bottom, int ms);
    // Holds the pane (dx, dy) off its place: the layer moves, with no
    // notification and the layer's own chain kept, while the pane's own
    // coordinates (its stored rectangle, GetPosition, GetRect, SetPosition,
    // SetRect) leave the shift out until it is shifted back. A switch holds
    // a screen's children off screen for its initial update: a child that
    // update places (centres, say) is placed on the screen, and a canvas
    // change meanwhile re-anchors the layer on the held place.
    void ShiftBy(int dx, int dy);
    virtual bool IsVisible();
    virtual void Show(int show, int notify);
    virtual void SetLocked(int locked);
    virtual void Enable(int enable);
    virtual std::u16string GetTooltipText() { return m_tooltipText; }
    virtual std::u16string GetTooltipDesc() { return m_tooltipDesc; }
    virtual void FitToChildren();
    virtual int GetDragKind() { return 3; }
    virtual void OnText(std::u16string const&) {}
    virtual void OnWebNavigate(std::u16string const&) {}
    virtual void OnWebQuit() {}
    // True for the 3D player controls: hiding any ancestor hides them too,
    // which gives their engine view slots back.
    virtual bool IsPlayerViewPane() const { return false; }

    // ---- input (non-zero: handled)
    virtual int OnMouseMove(SInputEvent& e);
    virtual int OnLButtonDown(SInputEvent& e);
    virtual int OnLButtonUp(SInputEvent& e);
    virtual int OnLButtonDblClk(SInputEvent& e);
    virtual int OnRButtonDown(SInputEvent& e);
    virtual int OnRButtonUp(SInputEvent& e);
    virtual int OnRButtonDblClk(SInputEvent& e) { return Opaque(); }
    virtual int OnMouseWheel(SInputEvent& e);
    virtual int OnKeyDown(SInputEvent& e);
    virtual int OnKeyUp(SInputEvent&) { return 0; }
    virtual int OnKeyChar(SInputEvent&) { return 0; }
    virtual int OnOtherEvent(SInputEvent&) { return 0; }
    virtual int OnAppEvent2049(std::uint32_t) { return 0; }
    virtual int OnAppEvent2050(std::uint32_t) { return 0; }
    virtual int OnAppEvent2051(std::uint32_t);
    virtual int OnPacket(int type, CInPacket& packet);
    virtual int OnWindowMove(SInputEvent&) { return 0; }
    virtual int OnWindowSize(SInputEvent&) { return 0; }
    virtual int OnUseItem(int, int) { return 0; }
    // The server's confirmation of an item use: the code and its reply (89
    // sub-code 7) read up to the result; a pane may read on.
    virtual int OnItemUsed(int, CInPacket*) { return 0; }
    virtual int OnItemUsedAfter(int, int) { return 0; }
    virtual int OnCommand(int, int, int) { return 0; }

    // ---- notifications: (relative identifier of the source, param)
    virtual int OnCreateChild(CPaneID* id, std::intptr_t param);
    virtual int OnChildBtnClicked(CPaneID*, std::intptr_t) { return 0; }
    virtual int OnChildRClicked(CPaneID*, std::intptr_t) { return 0; }
    virtual int OnChildCheckChanged(CPaneID*, std::intptr_t) { return 0; }
    virtual int OnChildSelChanged(CPaneID*, std::intptr_t) { return 0; }
    virtual int OnChildTextChanged(CPaneID*, std::intptr_t) { return 0; }
    virtual int OnChildEditEnter(CPaneID*, std::intptr_t) { return 0; }
    virtual int OnChildPaste(CPaneID*, std::intptr_t) { return 0; }
    virtual int OnChildMouseEnter(CPaneID*, std::intptr_t) { return 0; }
    virtual int OnChildMouseLeave(CPaneID* id, std::intptr_t);
    virtual int OnChildSetFocus(CPaneID*, std::intptr_t) { return 0; }
    virtual int OnChildKillFocus(CPaneID*, std::intptr_t) { return 0; }
    virtual int OnChildDblClicked(CPaneID*, std::intptr_t) { return 0; }
    virtual int OnChildEnabled(CPaneID*, std::intptr_t) { return 0; }
    virtual int OnChildShown(CPaneID*, std::intptr_t) { return 0; }
    virtual int OnChildItemData(CPaneID*, std::intptr_t) { return 0; }
    virtual int OnChildMoved(CPaneID*, std::intptr_t) { return 0; }
    virtual int OnChildScrolled(CPaneID*, std::intptr_t) { return 0; }
    virtual int OnChildDropped(CPaneID*, std::intptr_t) { return 0; }
    virtual int OnChildListUpdated(CPaneID*, std::intptr_t) { return 0; }
    virtual int OnChildMenuCommand(CPaneID*, std::intptr_t) { return 0; }
    // Calls the handler of a notification kind (0 to 20); 0 for others.
    int Notify(int kind, CPaneID* id, std::intptr_t param);

    // ---- life cycle
    virtual void AutoSize() {}
    virtual void SetZoomLevel(unsigned level, int ms) { Zoom(GetScale(level), ms, 0); }
    virtual void OnUpdate() {}
    virtual int OnInitialUpdate();
    virtual int ReleaseResources();
    virtual void OnRectChanged(PANERECT const&, PANERECT const&) {}
    virtual int OnClose() { return 0; }
    virtual void OnCreated() {}
    virtual void OnLayoutLoaded() {}
    virtual void SetActive(int active);
    // Reads a layout element's attributes and attaches to parent (controls);
    // the base pane reads nothing and fails.
    virtual int LoadFromXml(CMarkup& element, CPane* parent) { return 0; }

    void OnTimer(std::int32_t id, std::uint32_t value) override;

    // ---- tree
    // 0 when no layer could be made (no graphics device yet).
    int Create(CPane* parent, PANERECT const& rect, int depth, int index, std::uint32_t flags);
    // Hides the pane, releases layers and references, closes the children
    // and detaches it from its parent; 0 when OnClose vetoed it.
    int Close();
    static void AddChild(CPane* parent, CPane* child, int index, int afterEqual);
    static void RemoveChild(CPane* parent, CPane* child);
    void SetRect(int notify, int left, int top, int right, int bottom);
    void GetPosOnRoot(int& x, int& y, CPane* ancestor = nullptr);
    PANERECT GetRectOnRoot(CPane* ancestor = nullptr);
    void RebuildChildIDs();
    void SetPaneID(ZRef<CPaneID> id);
    void RelinkChildLayers();
    void AttachLayer(IOBPaneLayer* layer, int attach, IOBPaneLayer* parentLayer);

    // ---- focus and capture
    void SetFocus();
    void KillFocus(int notify);
    bool HasFocus();
    int FocusNextEdit(CPane* after);
    // The edit this pane is, for the framework's focus walk and input
    // routing; null for every pane that takes no text.
    virtual CEditCtrl* AsEditCtrl() { return nullptr; }
    // The window's characters and input-method messages, and the edits'
    // own message, while this pane holds the focus; other panes ignore them.
    virtual int OnImeMessage(UINT, WPARAM, LPARAM) { return 0; }
    virtual int OnCustomMessage(UINT, WPARAM, LPARAM) { return 0; }
    // A full screen (a direct child of the root that stands for one
    // screen): hidden ones get no server messages, and their layouts are
    // never smaller than the screen.
    virtual bool IsFullScreen() const { return false; }
    // The nearest ancestor that keeps a capture list; null when none.
    CCaptureParentPane* FindCaptureParent();
    void SetCapture();
    void ReleaseCapture(int all);
    // Enter and Esc on the default and cancel buttons: a button shows its
    // pressed look and answers 1; other panes are not pressed by keys.
    virtual int PressFor() { return 0; }

    // ---- input state
    bool IsInputActive();
    CPane* GetDefaultButton() { return FindFlaggedChild(PANE_DEFAULT_BUTTON); }
    CPane* GetCancelButton() { return FindFlaggedChild(PANE_CANCEL_BUTTON); }

    // ---- timers, server messages
    void SetTimer(std::int32_t id, int ms, std::uint32_t value);
    void KillTimer(std::int32_t id);
    void SendPacket(CSendPacket const& packet, int replyId, int timeoutMs);
    bool IsAwaiting(int replyId) const;
    // The reply is no longer awaited (another message answered for it).
    void StopAwaiting(int replyId);
    // An awaited reply did not come within its time-out and is no longer
    // awaited (not called for a reply that came in time).
    virtual void OnReplyTimeout(int replyId) { (void)replyId; }
    size_t AwaitedCount() const { return m_awaited.size(); }

private:
    void ForgetDeadlines(int replyId);
    void ArmReplyTimer();

public:

    // ---- presentation
    void SetBkImage(std::u16string const& path, int x, int y);
    void SetBkImageFade(std::u16string const& path, int x, int y);
    // Cross-fades over 500 ms from a picture of the pane (taken before it
    // changed) to what the pane shows now.
    void FadeFrom(COBGraphCanvas* old);
    void SetColorFill(int fill, std::uint32_t argb);
    void SetFlash(int state, int period, int step);
    void StartFlashFor(int ms);
    void Zoom(float scale, int ms, int animate);
    void SetScale(unsigned level, float scale) { m_scales[level] = scale; }
    float GetScale(unsigned level) const;
    void SetClip(int left, int top, int right, int bottom);
    PANERECT GetClip() const { return m_clip; }
    void SetRolloverPane(CPane* pane) { m_rollover = pane; }
    CPane* GetRolloverPane() const { return m_rollover.get(); }
    // The layer takes the stored rectangle again (changing a layer's
    // canvases re-anchors and resizes it).
    void RestoreLayerGeometry();
    void SetTooltipText(std::u16string text) { m_tooltipText = std::move(text); }
    void SetTooltipDesc(std::u16string text) { m_tooltipDesc = std::move(text); }
    // The name a screen gives a control beside what it shows (a row's team
    // name, say); kept for whoever looks the control up by it.
    void SetPaneName(std::u16string name) { m_paneName = std::move(name); }
    std::u16string const& GetPaneName() const { return m_paneName; }

    // ---- tree walks
    void UpdateAll();
    int InitialUpdateAll();
    int ReleaseResourcesAll();

    // ---- look-ups
    void RegisterChildCreator(Creator creator, SStaticID const& id);
    CPane* FindPaneById(SStaticID const& path);
    CPane* FindPaneByID(CPaneID const* relative);
    CPane* GetChildByIndex(int index);
    CPane* GetNthChild(int n);
    template <class T>
    T* FindById(SStaticID const& path)
    {
        return dynamic_cast<T*>(FindPaneById(path));
    }
    template <class T>
    T* GetChild(int index)
    {
        return dynamic_cast<T*>(GetChildByIndex(index));
    }
    template <class T>
    T* FindByID(CPaneID const* relative)
    {
        return dynamic_cast<T*>(FindPaneByID(relative));
    }
    template <class T>
    int CountDescendants(bool visibleOnly);
    template <class T>
    T* GetNthDescendant(int n, bool visibleOnly);
    CPane* FindLeafAt(int x, int y, CPane* excluded);
    // Searches by class: the pane itself first (whatever its visibility),
    // then its subtree depth first; with visibleOnly a hidden child is
    // skipped with its subtree. The n-th counts from 0 across the walk.
    COBDialog* FindDialog(bool visibleOnly);
    int CountDialogs(bool visibleOnly);
    COBDialog* GetDialogAt(int n, bool visibleOnly);
    CPane* FindChallengeMatchDialog(bool visibleOnly);
    CPane* FindFindMatchDialog(bool visibleOnly);
    CPane* FindCoopMatchDialog(bool visibleOnly);
    CPane* FindGuideTalk(bool visibleOnly);
    int CountToolTips(bool visibleOnly);
    CPane* GetToolTipAt(int n, bool visibleOnly);
    CPane* FindPaneOfClass(EPaneClass kind, bool visibleOnly);
    // The pane itself, then its subtree depth first (children in list
    // order), without recursion; hidden panes and their subtrees skipped
    // when asked. Stops when visit returns true.
    template <class F>
    void WalkDepthFirst(bool visibleOnly, F&& visit)
    {
        std::vector<CPane*> stack {this};
        while (!stack.empty()) {
            CPane* p = stack.back();
            stack.pop_back();
            if (p != this && visibleOnly && !p->IsVisible())
                continue;
            if (visit(p))
                return;
            for (auto it = p->m_children.rbegin(); it != p->m_children.rend(); ++it)
                stack.push_back(it->get());
        }
    }
    CPane* FindActiveInRect(PANERECT const& rect, CPane* excludedA, CPane* excludedB);

    // ---- members
    IOBPaneLayer* GetLayer() const { return m_layer.get(); }
    IOBPaneLayer* GetFadeLayer() const { return m_fadeLayer.get(); }
    CPane* GetParent() const { return m_parent; }
    CPaneID* GetPaneID() const { return m_id.get(); }
    std::vector<ZRef<CPane>> const& Children() const { return m_children; }
    int GetNextChildIndex() const { return m_nextChildIndex; }
    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    int IsEnabled() const { return m_enabled; }
    int IsZooming() const { return m_zooming; }
    int IsModal() const { return m_modal; }
    int GetBlinkState() const { return m_blinkState; }
    std::u16string const& GetBkImagePath() const { return m_bkImage; }
    std::u16string const& GetLastImagePath() const { return m_lastImage; }
    int LeftDownX() const { return m_lDownX; }
    int LeftDownY() const { return m_lDownY; }
    int MouseX() const { return m_mouseX; }
    int MouseY() const { return m_mouseY; }
    short GetLastSentMessage() const { return m_lastSent; }
    int m_scrollHosted = 0;

protected:
    void StartFade(COBGraphCanvas* old);
    void FadeIn();
    int Opaque() const { return (m_flags & PANE_OPAQUE) ? 1 : 0; }
    CPane* FindFlaggedChild(std::uint32_t flag);

    ZRef<IOBPaneLayer> m_layer;
    ZRef<IOBPaneLayer> m_fadeLayer;
    int m_lDownX = -1, m_lDownY = -1;
    int m_rDownX = -1, m_rDownY = -1;
    int m_mouseX = -1, m_mouseY = -1;
    CPane* m_parent = nullptr;
    std::vector<ZRef<CPane>> m_children;
    int m_nextChildIndex = 0;
    std::uint32_t m_flags = 0;
    std::u16string m_tooltipText;
    std::u16string m_tooltipDesc;
    std::u16string m_paneName;
    ZRef<CPaneID> m_id;
    int m_enabled = 1;
    std::vector<int> m_awaited;
    // Each timed request's reply and the timer-manager time it runs out at;
    // the one "rmvu" timer is armed for the earliest of them.
    std::vector<std::pair<int, std::int32_t>> m_replyDeadlines;
    short m_lastSent = -1;
    PANERECT m_rect;
    // How far a switch holds the pane off screen (ShiftBy).
    int m_heldOffX = 0, m_heldOffY = 0;
    int m_zooming = 0;
    std::map<unsigned, float> m_scales;
    std::vector<std::pair<SStaticID, Creator>> m_creators;
    std::u16string m_bkImage;
    int m_bkX = 0, m_bkY = 0;
    int m_blinkState = 0, m_blinkPeriod = 0, m_blinkStep = 0;
    std::u16string m_lastImage;
    int m_modal = 0;
    int m_locked = 0;
    PANERECT m_clip;
    ZRef<CPane> m_rollover;

private:
    void DrawBkImage(std::u16string const& path, int x, int y, bool remember);
};

// The Creator of a pane of type T.
template <class T>
CPane* NewPane()
{
    return new T();
}

// A pane that keeps a capture list: while it is not empty, every input
// event that reaches the pane goes to its newest capturing descendant.
class CCaptureParentPane : public CPane {
public:
    std::vector<CPane*>& Captures() { return m_captures; }
    void AddCapture(CPane* pane) { m_captures.push_back(pane); }
    // The first entry of the pane, or with all every entry.
    void RemoveCapture(CPane* pane, int all);

private:
    std::vector<CPane*> m_captures;
};

template <class T>
int CPane::CountDescendants(bool visibleOnly)
{
    int n = 0;
    WalkDepthFirst(visibleOnly, [&](CPane* p) {
        n += dynamic_cast<T*>(p) ? 1 : 0;
        return false;
    });
    return n;
}

template <class T>
T* CPane::GetNthDescendant(int n, bool visibleOnly)
{
    T* found = nullptr;
    WalkDepthFirst(visibleOnly, [&](CPane* p) {
        T* t = dynamic_cast<T*>(p);
        if (t && n-- == 0)
            found = t;
        return found != nullptr;
    });
    return found;
}
