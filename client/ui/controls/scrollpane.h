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
        Track t = GetTrack();
        PANERECT r = thumb->GetRect();
        int length = IsHorizontal() ? r.right - r.left : r.bottom - r.top;
        int at = std::clamp(IsHorizontal() ? r.left : r.top, t.start, std::max(t.start, t.end - length));
        IsHorizontal() ? thumb->SetPosition(at, t.across, 0) : thumb->SetPosition(t.across, at, 0);
        int free = t.end - t.start - length;
        std::pair<int, int> pos = content->m_scroll;
        (IsHorizontal() ? pos.first : pos.second) = free > 0 ? (at - t.start) * AxisMax(content) / free : 0;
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
        Track t = GetTrack();
        PANERECT r = thumb->GetRect();
        int length = IsHorizontal() ? r.right - r.left : r.bottom - r.top;
        int free = std::max(0, t.end - t.start - length), max = AxisMax(content);
        int pos = IsHorizontal() ? content->m_scroll.first : content->m_scroll.second;
        int at = t.start + (max > 0 ? pos * free / max : 0);
        IsHorizontal() ? thumb->SetPosition(at, t.across, 0) : thumb->SetPosition(t.across, at, 0);
    }

private:
    struct Track {
        int start = 0, end = 0, across = 0;
    };
    // Along the axis from the up button's far edge to the down button's
    // near edge; across it at the up button's left (or top) edge.
    Track GetTrack()
    {
        Track t;
        CPane* up = GetUpButton();
        CPane* down = GetDownButton();
        if (!up || !down)
            return t;
        PANERECT u = up->GetRect(), d = down->GetRect();
        t.start = IsHorizontal() ? u.right : u.bottom;
        t.end = IsHorizontal() ? d.left : d.top;
        t.across = IsHorizontal() ? u.top : u.left;
        return t;
    }
    int AxisMax(CTxtCtrl* content)
    {
        std::pair<int, int> range = content->GetScrollRange();
        return IsHorizontal() ? range.first : range.second;
    }
};
