#pragma once
// Panes from layout files, and small behaviours added to a pane class T by
// templates: holding the mouse from press to release, dragging inside the
// parent, centring on the screen, swallowing every mouse event and opening
// from a layout. Each overrides a few handlers and leaves everything else
// to T.
#include "client/ui/graphics/vector.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>

// Screens and dialogs live in a 1024 x 768 space.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// Holds the mouse while the left button is held over the pane: a press
// captures, a release lets go once, a move without the left button lets go
// of every capture still held, closing lets go of all of them.
template <class T>
class TGreedyCapturePane : public T {
public:
    int OnLButtonDown(SInputEvent& e) override
    {
        this->SetCapture();
        ++m_captureCount;
        T::OnLButtonDown(e);
        return 1;
    }
    int OnLButtonUp(SInputEvent& e) override
    {
        if (m_captureCount > 0) {
            this->ReleaseCapture(0);
            --m_captureCount;
        }
        T::OnLButtonUp(e);
        return 1;
    }
    int OnMouseMove(SInputEvent& e) override
    {
        if (!(e.modifiers & IEM_LBUTTON))
            for (; m_captureCount > 0; --m_captureCount)
                this->ReleaseCapture(0);
        return T::OnMouseMove(e);
    }
    int OnClose() override
    {
        this->ReleaseCapture(1);
        if (m_captureCount > 0)
            --m_captureCount;
        return 0;
    }
    int CaptureCount() const { return m_captureCount; }

private:
    std::int32_t m_captureCount = 0;
};

// Dragged by the left button inside its parent (or the screen). N picks
// the axes: 1 horizontal only, 2 vertical only, 3 both.
template <class T, int N>
class TMovingPane : public T {
public:
    int OnLButtonDown(SInputEvent& e) override
    {
        CCaptureParentPane* cp = this->FindCaptureParent();
        int rx, ry;
        this->GetPosOnRoot(rx, ry);
        PANERECT onRoot = this->GetRectOnRoot();
        if (cp && onRoot.Contains(rx + e.x, ry + e.y)) {
            cp->AddCapture(this);
            m_dragging = 1;
            this->GetPosition(m_startX, m_startY);
            m_pressX = rx + e.x;
            m_pressY = ry + e.y;
        }
        return T::OnLButtonDown(e);
    }
    int OnMouseMove(SInputEvent& e) override
    {
        if (!m_dragging || !(e.modifiers & IEM_LBUTTON))
            return T::OnMouseMove(e);
        int rx, ry;
        this->GetPosOnRoot(rx, ry);
        int x = m_startX, y = m_startY;
        if (N & 1)
            x += rx + e.x - m_pressX;
        if (N & 2)
            y += ry + e.y - m_pressY;
        this->SetPosition(x, y, 0);
        ClampToParent();
        T::OnMouseMove(e);
        return 1;
    }
    int OnLButtonUp(SInputEvent& e) override
    {
        if (m_dragging) {
            m_dragging = 0;
            if (CCaptureParentPane* cp = this->FindCaptureParent())
                cp->RemoveCapture(this, 0);
        }
        return T::OnLButtonUp(e);
    }
    // Keeps the pane inside its parent (the screen without one); the left
    // or top edge wins when the pane is larger than the area.
    void ClampToParent()
    {
        int areaW = kScreenWidth, areaH = kScreenHeight;
        if (CPane* parent = this->GetParent()) {
            PANERECT pr = parent->GetRect();
            areaW = pr.right - pr.left;
            areaH = pr.bottom - pr.top;
        }
        PANERECT r = this->GetRect();
        int w = r.right - r.left, h = r.bottom - r.top;
        // A far-out edge is a wrapped negative coordinate: start again at 0.
        int x = r.left > 10240 ? 0 : r.left;
        int y = r.top > 7680 ? 0 : r.top;
        x = std::max(0, std::min(x, areaW - w));
        y = std::max(0, std::min(y, areaH - h));
        this->SetPosition(x, y, 1);
    }
    int IsDragging() const { return m_dragging; }

protected:
    // A move of the pane during its drag made by someone else: the drag goes
    // on from there.
    void ShiftDragStart(int dx, int dy)
    {
        m_startX += dx;
        m_startY += dy;
    }

private:
    std::int32_t m_dragging = 0;
    int m_startX = 0, m_startY = 0;
    int m_pressX = 0, m_pressY = 0;
};

// Centred on the 1024 x 768 screen when first shown.
template <class T>
class TCenterPane : public T {
public:
    int OnInitialUpdate() override
    {
        PANERECT r = this->GetRect();
        int x = ((r.left - r.right) + kScreenWidth) / 2;
        int y = ((r.top - r.bottom) + kScreenHeight) / 2;
        this->SetPosition(x, y, 1);
        return T::OnInitialUpdate();
    }
};

// Opaque to the mouse and raised above its siblings when clicked, then
// centred like TCenterPane.
template <class T>
class TSwallowPane : public TCenterPane<T> {
public:
    int OnInitialUpdate() override
    {
        this->SetFlags(this->GetFlags() | PANE_OPAQUE);
        return TCenterPane<T>::OnInitialUpdate();
    }
};

// Zooms around its centre: on the first move the layer's position is
// re-anchored on a centre vector, so that a zoom grows or shrinks the pane
// about its middle.
template <class T>
class TCenterWeightPane : public T {
public:
    void GetPosition(int& x, int& y) override
    {
        if (!m_centre || !this->m_layer) {
            T::GetPosition(x, y);
            return;
        }
        COBGraphVector* pos = this->m_layer->GetPosVec();
        x = m_centre->GetLocalX() + pos->GetLocalX();
        y = m_centre->GetLocalY() + pos->GetLocalY();
    }
    void SetPosition(int x, int y, int notify) override
    {
        Anchor();
        if (!m_centre) {
            T::SetPosition(x, y, notify);
            return;
        }
        int cx, cy;
        GetPosition(cx, cy);
        ZRef<COBGraphVector> parent = m_centre->GetParent();
        m_centre->SetXY(m_centre->GetLocalX() + x - cx, m_centre->GetLocalY() + y - cy);
        m_centre->SetParent(parent);
        int w = this->m_rect.right - this->m_rect.left, h = this->m_rect.bottom - this->m_rect.top;
        this->m_rect = {x, y, x + w, y + h};
        if (notify)
            if (CPaneMan* pm = CPaneMan::Published())
                pm->RouteNotify(this->GetPaneID(), NK_MOVED, nullptr, 0);
    }
    void SetZoomLevel(unsigned level, int ms) override
    {
        // A zoom before any move anchors too: the layer's position is then
        // relative to the centre it moves about, not to the parent's corner
        // (where a window minimised before it was ever moved was drawn).
        Anchor();
        if (m_centre && this->m_layer && this->m_layer->GetPosVec()) {
            // About the pane's own size, as the zoom scales it: the layer's
            // may still be another zoom's (a window coming back from its tile).
            float scale = this->GetScale(level);
            int w = this->m_rect.right - this->m_rect.left, h = this->m_rect.bottom - this->m_rect.top;
            this->m_layer->GetPosVec()->MoveTo(static_cast<int>(-(w * scale) / 2), static_cast<int>(-(h * scale) / 2),
                                               ms, true);
        }
        T::SetZoomLevel(level, ms);
    }
    COBGraphVector* CentreVector() const { return m_centre.get(); }

private:
    // The layer's position re-anchored on a centre vector, once.
    void Anchor()
    {
        if (m_centre || !this->m_layer || !this->m_layer->GetPosVec() || !this->m_layer->GetSizeVec())
            return;
        COBGraphVector* pos = this->m_layer->GetPosVec();
        int w = this->m_layer->GetWidth(), h = this->m_layer->GetHeight();
        m_centre = new COBGraphVector(pos->GetLocalX() + w / 2, pos->GetLocalY() + h / 2);
        m_centre->SetParent(pos->GetParent());
        pos->SetXY(-w / 2, -h / 2);
        pos->SetParent(m_centre);
        this->m_layer->SetPosAnchor(m_centre);
    }

    ZRef<COBGraphVector> m_centre;
};

// A layout file from the packs ("xml\_<name>.xml"): the pane itself is
// created from the root element under parent (when given), then one child
// per direct child element. 0 when the file is missing, empty or does not
// parse; nothing is created then.
int LoadLayout(CPane* pane, std::u16string const& path, CPane* parent, int depth, int index, int top);
// The same from a text already in hand (path only names it in the log).
int LoadLayoutText(CPane* pane, std::u16string const& text, std::u16string const& path, CPane* parent, int depth,
                   int index, int top);
// One child from the current element of an open layout.
int AddFromElement(CPane* pane, CMarkup& element);

// Layouts nested inside layouts (inner containers) stop at this depth.
constexpr int kMaxLayoutNesting = 16;

// Opening a pane from its layout. The screen switcher installs its own
// opening; until then the layout is loaded under the parent and the pane's
// subtree gets its initial update. 1 when the pane opened.
using PaneOpener = int (*)(CPane* pane, std::u16string const& path, CPane* parent, int depth, int initialUpdate);
void SetPaneOpener(PaneOpener opener);
int OpenPaneFromLayout(CPane* pane, std::u16string const& path, CPane* parent, int depth, int initialUpdate);

// Remembers the layout to open and where; kept after opening so that a
// closed pane can be opened again.
template <class T>
class TInitPane : public T {
public:
    TInitPane(std::u16string path, CPane* parent, int depth) : m_path(std::move(path)), m_parent(parent), m_depth(depth)
    {
    }
    int Create() { return OpenPaneFromLayout(this, m_path, m_parent, m_depth, 1); }
    std::u16string const& LayoutPath() const { return m_path; }

protected:
    std::u16string m_path;
    CPane* m_parent;
    std::int32_t m_depth;
};

// Opens under the pane manager's root, whatever the root is at the time.
template <class T>
class TPartedInitPane : public TInitPane<T> {
public:
    TPartedInitPane(std::u16string path, int depth) : TInitPane<T>(std::move(path), nullptr, depth) {}
    int Create()
    {
        return OpenPaneFromLayout(this, this->m_path, CPaneMan::PublishedRoot(), this->m_depth, 1);
    }
};

// Opens under the root the pane manager had when the pane was made.
template <class T>
class TMainInitPane : public TInitPane<T> {
public:
    TMainInitPane(std::u16string path, int depth)
        : TInitPane<T>(std::move(path), CPaneMan::Published() ? CPaneMan::Published()->GetRoot() : nullptr, depth)
    {
    }
    int Create(int initialUpdate)
    {
        return OpenPaneFromLayout(this, this->m_path, this->m_parent, this->m_depth, initialUpdate);
    }
};
