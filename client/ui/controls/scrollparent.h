#pragma once
// A pane over a list that scrolls by rows (TScrollableSelCtrl) with two
// step buttons and a thumb dragged along the track between them: the step
// buttons move the list's top row by one within its range, dragging the
// thumb sets it in proportion, and the list's scroll notification (its
// range changed) puts the thumb back where the top row says.
#include "client/ui/controls/scrollpane.h"
#include "client/ui/panes/pane.h"

#include <algorithm>

template <class Base, class List, int kUp, int kDown, int kThumb, int kList>
class TScrollParent : public Base {
public:
    template <class... A>
    explicit TScrollParent(A&&... a) : Base(std::forward<A>(a)...)
    {
        this->RegisterChildCreator(&NewPane<TScrollThumb<2>>, SStaticID {kThumb});
    }

    List* ScrollList() { return this->template GetChild<List>(kList); }
    // The last top row the list can have (0 when all rows fit).
    int LastTop()
    {
        List* list = ScrollList();
        return list ? std::max(0, list->ItemCount() - list->Rows()) : 0;
    }
    // Shows the list from the row (kept within the range).
    void ScrollTo(int top)
    {
        List* list = ScrollList();
        if (!list)
            return;
        top = std::clamp(top, 0, LastTop());
        if (top != list->GetFirstIndex()) {
            list->SetScrollOffset(top);
            list->RefreshItems(1);
        }
        PlaceThumb();
    }
    // Between the up button's bottom and the down button's top, in
    // proportion to the top row.
    void PlaceThumb()
    {
        CPane* up = this->GetChildByIndex(kUp);
        CPane* down = this->GetChildByIndex(kDown);
        CPane* thumb = this->GetChildByIndex(kThumb);
        List* list = ScrollList();
        if (!up || !down || !thumb || !list)
            return;
        const PANERECT u = up->GetRect(), d = down->GetRect(), t = thumb->GetRect();
        const int free = std::max(0, d.top - u.bottom - (t.bottom - t.top));
        const int last = LastTop();
        thumb->SetPosition(u.left, u.bottom + (last > 0 ? list->GetFirstIndex() * free / last : 0), 0);
    }

    int OnInitialUpdate() override
    {
        const int r = Base::OnInitialUpdate();
        PlaceThumb();
        return r;
    }
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override
    {
        CPane* source = this->FindPaneByID(id);
        CPane* up = this->GetChildByIndex(kUp);
        CPane* down = this->GetChildByIndex(kDown);
        List* list = ScrollList();
        if (!source || !list || (source != up && source != down))
            return Base::OnChildBtnClicked(id, param);
        ScrollTo(list->GetFirstIndex() + (source == up ? -1 : 1));
        return 1;
    }
    int OnChildMoved(CPaneID* id, std::intptr_t param) override
    {
        CPane* thumb = this->GetChildByIndex(kThumb);
        CPane* up = this->GetChildByIndex(kUp);
        CPane* down = this->GetChildByIndex(kDown);
        if (!thumb || !up || !down || this->FindPaneByID(id) != thumb)
            return Base::OnChildMoved(id, param);
        const PANERECT u = up->GetRect(), d = down->GetRect(), t = thumb->GetRect();
        const int free = std::max(0, d.top - u.bottom - (t.bottom - t.top));
        const int at = std::clamp(t.top, u.bottom, u.bottom + free);
        const int last = LastTop();
        // The nearest row to where the thumb was let go.
        const int top = free > 0 ? ((at - u.bottom) * last + free / 2) / free : 0;
        if (List* list = ScrollList(); list && top != list->GetFirstIndex()) {
            list->SetScrollOffset(top);
            list->RefreshItems(1);
        }
        PlaceThumb();
        return 1;
    }
    int OnChildScrolled(CPaneID* id, std::intptr_t param) override
    {
        List* list = ScrollList();
        if (list && this->FindPaneByID(id) == list)
            PlaceThumb();
        return Base::OnChildScrolled(id, param);
    }
};
