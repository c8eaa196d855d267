#pragma once
// Drag and drop of panes: the payload a drag carries, and the dragged pane
// (a copy of the source's picture that follows the mouse) with its start.
// Finding what lies under the copy and telling it belongs to the typed
// drags built on it.
#include "client/core/framework/zref.h"
#include "client/ui/controls/templates.h"
#include "client/ui/panes/pane.h"

#include <vector>

class CDragData : public ZRefCounted {
public:
    explicit CDragData(CPane* source) : source(source) {}
    ~CDragData() override = default;

    // 1 while the dragged pane is over a drop target; 0 again at the drop.
    std::int32_t overTarget = 0;
    // Cleared before each hover notification; a target that takes the
    // payload sets it.
    std::int32_t accepted = 1;
    // The place of the pane under the cursor relative to the source.
    std::int32_t targetOffsetX = -1, targetOffsetY = -1;
    CPane* source;
    CPane* hoverTarget = nullptr;
};

// A user dragged from a user list: his serial numbers, whether his record
// restricts him (then only an operator may act on him), and whether a drop
// target has already taken him.
class CUserDragData : public CDragData {
public:
    using CDragData::CDragData;
    std::uint32_t usn = 0, csn = 0;
    bool restricted = false;
    bool handled = false;
};

// A drop target's cursor shape while a drag it accepts is over it (a
// target without one shows shape 0).
class IDropCursor {
public:
    virtual ~IDropCursor() = default;
    virtual int GetDropCursor() = 0;
};

// The cursor while a drag is over nothing that takes it.
constexpr int kDragRefusedCursor = 4;
// A copy's side of at least this many pixels is searched inset by
// kDragTargetInset at both ends.
constexpr int kDragTargetInsetFrom = 31, kDragTargetInset = 15;

class CDragPaneImpl : public CPane {
public:
    // While dragged: finds the pane under the copy, tells it (and, until
    // one answers, the panes the mouse would reach after it: its ancestors
    // and what lies under it; then every listener) with a drop
    // notification whose payload's overTarget is 1, and sets the cursor by
    // the answer. At the release: closes the copy and tells the same panes
    // again with overTarget 0, restores the cursor and gives the source an
    // empty button release.
    int OnMouseMove(SInputEvent& e) override;
    int OnLButtonUp(SInputEvent& e) override;
    // The pane the copy is over (the deepest visible one, the copy itself
    // and what lies under it excluded); null over nothing.
    CPane* TargetUnder() const;
    CPane* Accepting() const { return m_accepting.get(); }

    // Takes the listeners, the hit-test mode (1: the target is the pane
    // under the cursor point; 0: under the dragged pane's rectangle) and
    // the payload, puts this pane over the source on the root showing the
    // source's picture, pressed at (x, y), and gives the source an empty
    // button press. 0 when there is no root pane (nothing else happens).
    int Start(CPane* source, std::vector<CPane*> const& listeners, std::int32_t hitTest, int x, int y,
              CDragData* payload);

    std::vector<CPane*> const& Listeners() const { return m_listeners; }
    std::int32_t HitTest() const { return m_hitTest; }
    CDragData* Payload() const { return m_payload.get(); }

private:
    // Tells the target and its ancestors, then the listeners; the pane
    // that answered (null: none).
    CPane* Tell(CPane* target);

    std::vector<CPane*> m_listeners;
    std::int32_t m_hitTest = 0;
    ZRef<CDragData> m_payload;
    ZRef<CPane> m_hover, m_accepting;
    int m_pointX = 0, m_pointY = 0;
    // Where the last target was looked for.
    mutable int m_searchX = 0, m_searchY = 0;
    bool m_dropped = false;
};

// The dragged pane: moved by the mouse on both axes.
class CDragPane : public TMovingPane<CDragPaneImpl, 3> {};

// The first dragged pane of the subtree, visible panes only.
CDragPaneImpl* FindDragPane(CPane* pane);

// A pane that can be dragged: the first mouse move with the left button
// held after a press on it (while T's DragEnabled() says so) starts a drag
// of a copy carrying a new Data(this). Data derives from CDragData.
template <class T, class Data>
class TDraggedPane : public T {
public:
    int OnLButtonDown(SInputEvent& e) override
    {
        m_pressX = e.x;
        m_pressY = e.y;
        return T::OnLButtonDown(e);
    }
    int OnLButtonUp(SInputEvent& e) override
    {
        m_pressX = m_pressY = -1;
        return T::OnLButtonUp(e);
    }
    int OnMouseMove(SInputEvent& e) override
    {
        if (!this->DragEnabled() || !(e.modifiers & IEM_LBUTTON) || m_pressX < 0 || m_pressY < 0)
            return T::OnMouseMove(e);
        const int x = m_pressX, y = m_pressY;
        m_pressX = m_pressY = -1;
        BeforeDrag();
        ZRef<CDragPane> drag = new CDragPane();
        ZRef<Data> payload = new Data(this);
        // The copy takes the mouse from here on.
        this->ReleaseCapture(1);
        drag->Start(this, m_listeners, GetHitTestMode(x, y), x, y, payload.get());
        return 1;
    }
    // 1: the target is the pane under the pointer; 0: under the copy.
    virtual int GetHitTestMode(int, int) { return 0; }
    void AddDropListener(CPane* pane) { m_listeners.push_back(pane); }
    void ClearDropListeners() { m_listeners.clear(); }
    // Called as a drag starts, before the copy is made.
    virtual void BeforeDrag() {}

protected:
    // For a pane whose press takes no capture of T's: where it was pressed.
    void NotePress(int x, int y)
    {
        m_pressX = x;
        m_pressY = y;
    }

private:
    std::vector<CPane*> m_listeners;
    int m_pressX = -1, m_pressY = -1;
};
