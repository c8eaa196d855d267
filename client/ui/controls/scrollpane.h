#pragma once
// A pane that scrolls a text content with two step buttons and a dragged
// thumb (chat, notice, history and messenger panes). The wheel acts as
// repeated clicks of the step buttons.
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>
#include <cstdlib>

// The thumb: a button dragged along the track.
template <int N>
class TScrollThumb : public TMovingPane<CBtnCtrl, N> {
};

// A thumb's track along one axis: from the up (left) button's far edge to
// the down (right) button's near edge; the thumb stands across it at the
// up button's left (top) edge. Empty without both buttons.
struct SScrollTrack {
    int start = 0, end = 0, across = 0;
    bool horizontal = false;
};
inline SScrollTrack ScrollTrackBetween(CPane* up, CPane* down, bool horizontal)
{
    SScrollTrack t;
    t.horizontal = horizontal;
    if (!up || !down)
        return t;
    PANERECT u = up->GetRect(), d = down->GetRect();
    t.start = horizontal ? u.right : u.bottom;
    t.end = horizontal ? d.left : d.top;
    t.across = horizontal ? u.top : u.left;
    return t;
}
// The thumb placed for position pos of 0..max (at the start when max is 0).
inline void PlaceScrollThumb(CPane* thumb, SScrollTrack const& t, int pos, int max)
{
    PANERECT r = thumb->GetRect();
    int length = t.horizontal ? r.right - r.left : r.bottom - r.top;
    int free = std::max(0, t.end - t.start - length);
    int at = t.start + (max > 0 ? pos * free / max : 0);
    t.horizontal ? thumb->SetPosition(at, t.across, 0) : thumb->SetPosition(t.across, at, 0);
}
// A dragged thumb held on its track; its position of 0..max in whole
// numbers (max only at the track's far end).
inline int DraggedThumbPosition(CPane* thumb, SScrollTrack const& t, int max)
{
    PANERECT r = thumb->GetRect();
    int length = t.horizontal ? r.right - r.left : r.bottom - r.top;
    int at = std::clamp(t.horizontal ? r.left : r.top, t.start, std::max(t.start, t.end - length));
    t.horizontal ? thumb->SetPosition(at, t.across, 0) : thumb->SetPosition(t.across, at, 0);
    int free = t.end - t.start - length;
    return free > 0 ? (at - t.start) * max / free : 0;
}

template <class T>
class TScrollPane : public T {
public:
    virtual CPane* GetUpButton() = 0;
    virtual CPane* GetDownButton() = 0;
    virtual CPane* GetThumb() = 0;
    virtual CTxtCtrl* GetContent() = 0;
    virtual CPane* GetScrollExtra() { return nullptr; }
    virtual bool IsHorizontal() = 0;

    int OnInitialUpdate() override
    {
        if (CTxtCtrl* content = GetContent())
            content->m_scrollHosted = 1;
        return T::OnInitialUpdate();
    }
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override
    {
        CPane* source = this->FindPaneByID(id);
        CTxtCtrl* content = GetContent();
        if (!source || !content || (source != GetUpButton() && source != GetDownButton()))
            return T::OnChildBtnClicked(id, param);
        int step = source == GetUpButton() ? -1 : 1;
        std::pair<int, int> pos = content->m_scroll;
        int& along = IsHorizontal() ? pos.first : pos.second;
        along = std::clamp(along + step, 0, AxisMax(content));
        content->SetLineRange(pos);
        PlaceThumb();
        return 0;
    }
    int OnChildMoved(CPaneID* id, std::intptr_t param) override
    {
        CPane* thumb = GetThumb();
        CTxtCtrl* content = GetContent();
        if (!thumb || !content || this->FindPaneByID(id) != thumb)
            return T::OnChildMoved(id, param);
        std::pair<int, int> pos = content->m_scroll;
        (IsHorizontal() ? pos.first : pos.second) = DraggedThumbPosition(thumb, Track(), AxisMax(content));
        content->SetLineRange(pos);
        return 0;
    }
    int OnChildScrolled(CPaneID* id, std::intptr_t param) override
    {
        if (!id || this->FindPaneByID(id) == GetContent())
            PlaceThumb();
        return T::OnChildScrolled(id, param);
    }
    int OnMouseWheel(SInputEvent& e) override
    {
        HideCursorTooltip();
        CPane* from = e.wheelNotches > 0 ? GetUpButton() : GetDownButton();
        for (int n = std::abs(e.wheelNotches); n > 0 && from; --n)
            CPaneMan::GetInstance()->RouteNotify(from->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
        ShowCursorTooltip();
        return CPane::OnMouseWheel(e);
    }

    // Places the thumb where the content's position says.
    void PlaceThumb()
    {
        CPane* thumb = GetThumb();
        CTxtCtrl* content = GetContent();
        if (!thumb || !content)
            return;
        PlaceScrollThumb(thumb, Track(), IsHorizontal() ? content->m_scroll.first : content->m_scroll.second,
                         AxisMax(content));
    }

private:
    SScrollTrack Track() { return ScrollTrackBetween(GetUpButton(), GetDownButton(), IsHorizontal()); }
    int AxisMax(CTxtCtrl* content)
    {
        std::pair<int, int> range = content->GetScrollRange();
        return IsHorizontal() ? range.first : range.second;
    }
};
