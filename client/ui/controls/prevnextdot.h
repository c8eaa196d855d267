#pragma once
// The page control of lists that show one record a page: a dot for every
// record, the current page's lit, and on the last page a close button in
// the place of the next button, so that the user pages through the records
// and closes the pane at the end (TAutoPrevNextDotCtrl over the pager
// PPrevNextDot).
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <vector>

// The button that closes the pane carrying the dot paging.
class CCloseBtn : public CBtnCtrl {
};

// One dot: child 0 the normal dot, child 1 the current page's.
constexpr char16_t kPrevNextDotImgLayout[] = u"xml\\_prevnextdotimg.xml";
class CPrevNextDotImg : public TInitPane<CPane> {
public:
    explicit CPrevNextDotImg(CPane* parent) : TInitPane<CPane>(kPrevNextDotImgLayout, parent, 1) {}
};

// Dots 17 px apart, 3 px below the pager's top, the first 4 px after the
// previous button.
constexpr int kDotSpacing = 17, kDotTop = 3, kDotGap = 4;

// Previous (0), next (1) and the close button (2) in the place of the
// page text.
class PPrevNextDot : public PPrevNext {
public:
    PPrevNextDot();
    std::vector<ZRef<CPane>>& Dots() { return m_dots; }
    // Widens the pager by a dot per record (kept centred), adds the dots
    // after the previous button and moves the next and close buttons behind
    // them; one record or none hides the pager.
    void BuildDots(int records);
    // Buttons and dots for the list's page: previous enabled with a previous
    // page, next shown and enabled with a next page (when paging is
    // allowed), close shown on the last page, the current page's dot lit.
    void Refresh(CSelCtrlBase& list, bool pagingAllowed);

private:
    std::vector<ZRef<CPane>> m_dots;
};

// Pairs the n-th list of class List with the n-th visible dot pager of the
// subtree; a click on a CCloseBtn closes this pane.
template <class List, int kDummy, class Base>
class TAutoPrevNextDotCtrl : public TAutoPrevNextCtrl<List, Base> {
    using Paging = TAutoPrevNextCtrl<List, Base>;

public:
    int CountLists(bool visibleOnly) { return this->template CountDescendants<List>(visibleOnly); }

    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override
    {
        if (this->GetPaneID() && id && this->template FindByID<CCloseBtn>(id)) {
            this->Close();
            return 1;
        }
        return Paging::OnChildBtnClicked(id, param);
    }
    // The dots' refresh in the place of the page counter's.
    void OnUpdate() override
    {
        const int lists = CountLists(true);
        for (int k = 0; k < lists; ++k) {
            List* list = this->template GetNthDescendant<List>(k, true);
            PPrevNextDot* pager = this->template GetNthDescendant<PPrevNextDot>(k, true);
            if (list && pager)
                pager->Refresh(*list, this->IsPagingAllowed(CPaneID::GetIndex(pager->GetPaneID(), -1)) != 0);
        }
        Base::OnUpdate();
    }
    int OnInitialUpdate() override
    {
        const int lists = CountLists(false);
        for (int k = 0; k < lists; ++k) {
            List* list = this->template GetNthDescendant<List>(k, false);
            PPrevNextDot* pager = this->template GetNthDescendant<PPrevNextDot>(k, true);
            if (list && pager)
                pager->BuildDots(list->ItemCount());
        }
        return Paging::OnInitialUpdate();
    }
};
