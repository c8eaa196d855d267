#pragma once
// The card view every card pane shows at its child 1: the card list (9)
// with its sort buttons (1-8), the extended page control (11: first, last,
// ten back, ten on, and the pager), the large face of the card under the
// mouse (0) and the expired-card extension (13); the sort memory that all
// card views share.
#include "client/screens/cards/cardlist.h"
#include "client/ui/common/cardplayer.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <algorithm>

class CFirstBtn : public CBtnCtrl {
};
class CLastBtn : public CBtnCtrl {
};
class CPrevTenBtn : public CBtnCtrl {
};
class CNextTenBtn : public CBtnCtrl {
};
// Children 0 first, 1 last, 2 ten back, 3 ten on, 4 the pager.
class PPrevNextExpanded : public CInrCtrl {
public:
    PPrevNextExpanded();
};

// The page a first, last, ten-back or ten-on button goes to; -1 for any
// other pane.
int ExpandedPageTarget(CPane* button, int page, int pages);
// The x the pager's page text moves to.
constexpr int kExpandedPageTextX = 172;

// Paging by the four extra buttons of the n-th visible container for the
// n-th visible list, besides the pager's previous and next.
template <class List, class Base>
class TAutoPrevNextExpandedCtrl : public TAutoPrevNextCtrl<List, Base> {
    using Paged = TAutoPrevNextCtrl<List, Base>;

public:
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override
    {
        if (this->GetPaneID() && id)
            if (CPane* clicked = this->FindPaneByID(id))
                Turn(clicked);
        return Paged::OnChildBtnClicked(id, param);
    }
    void OnUpdate() override
    {
        Paged::OnUpdate();
        const int lists = this->template CountDescendants<List>(true);
        for (int n = 0; n < lists; ++n) {
            List* list = this->template GetNthDescendant<List>(n, true);
            auto* box = this->template GetNthDescendant<PPrevNextExpanded>(n, true);
            if (!list || !box || !this->IsPagingAllowed(CPaneID::GetIndex(box->GetPaneID(), -1)))
                continue;
            const int back = list->HasPrevPage() ? 1 : 0, on = list->HasNextPage() ? 1 : 0;
            if (auto* b = box->template GetNthDescendant<CFirstBtn>(0, true))
                b->Enable(back);
            if (auto* b = box->template GetNthDescendant<CPrevTenBtn>(0, true))
                b->Enable(back);
            if (auto* b = box->template GetNthDescendant<CLastBtn>(0, true))
                b->Enable(on);
            if (auto* b = box->template GetNthDescendant<CNextTenBtn>(0, true))
                b->Enable(on);
        }
    }
    int OnInitialUpdate() override
    {
        const int lists = this->template CountDescendants<List>(false);
        for (int n = 0; n < lists; ++n) {
            auto* box = this->template GetNthDescendant<PPrevNextExpanded>(n, false);
            CPane* pager = box ? box->GetChildByIndex(4) : nullptr;
            if (CPane* text = pager ? pager->GetChildByIndex(2) : nullptr) {
                PANERECT r = text->GetRect();
                text->SetRect(0, kExpandedPageTextX, r.top, kExpandedPageTextX + (r.right - r.left), r.bottom);
            }
        }
        return Paged::OnInitialUpdate();
    }

private:
    void Turn(CPane* clicked)
    {
        PPrevNextExpanded* box = nullptr;
        for (CPane* p = clicked->GetParent(); p && p != this && !box; p = p->GetParent())
            box = dynamic_cast<PPrevNextExpanded*>(p);
        if (!box || !this->IsPagingAllowed(CPaneID::GetIndex(box->GetPaneID(), -1)))
            return;
        int n = 0;
        const int boxes = this->template CountDescendants<PPrevNextExpanded>(true);
        while (n < boxes && this->template GetNthDescendant<PPrevNextExpanded>(n, true) != box) ++n;
        List* list = n < boxes ? this->template GetNthDescendant<List>(n, true) : nullptr;
        if (!list)
            return;
        const int target = ExpandedPageTarget(clicked, list->GetPage(), list->GetPageCount());
        if (target < 0)
            return;
        list->SetPage(target);
        PlayCtrlEffect(SOUND_PAGE_TURN);
        this->UpdateAll();
    }
};

// The sort memory of all card views: the column last sorted (0: none) and
// its direction flag.
struct SCardSortMemory {
    int column = 0;
    int descending = 0;
};
SCardSortMemory& CardSortMemory();

class PCardView
    : public TAutoSortCtrl<PCardList, TAutoPrevNextExpandedCtrl<PCardList, CInrCtrl>, 1, 2, 3, 4, 5, 6, 7, 8> {
public:
    static constexpr std::uint16_t kItemUseAnswer = 89;
    enum : int { kFace = 0, kList = 9, kPager = 11, kExtend = 13 };

    PCardView();
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;

    int SortColumn() const { return m_sortColumn; }
    int SortDescending() const { return m_descending; }
    PCardPlayer* Face() { return GetChild<PCardPlayer>(kFace); }
    PCardList* List() { return GetChild<PCardList>(kList); }

protected:
    void ReplaySortClick(int column);

    int m_sortColumn = 0;
    int m_descending = 0;
};

// A card view with its kind of list at child 9; the face follows the row
// under the mouse, and shows the first row once after each initial update.
template <class L>
class TCardView : public PCardView {
public:
    TCardView()
    {
        RegisterChildCreator([]() -> CPane* { return new L(); }, SStaticID {kList});
    }
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override
    {
        if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kList)
            ShowRow(CPaneID::GetIndex(id, 1));
        return PCardView::OnChildMouseEnter(id, param);
    }
    int OnChildItemData(CPaneID* id, std::intptr_t param) override
    {
        if (!m_faceShown && CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kList &&
            CPaneID::GetIndex(id, 1) == 0 && ShowRow(0))
            m_faceShown = true;
        return PCardView::OnChildItemData(id, param);
    }
    int OnInitialUpdate() override
    {
        m_faceShown = false;
        return PCardView::OnInitialUpdate();
    }
    bool FaceShown() const { return m_faceShown; }

private:
    bool ShowRow(int row)
    {
        PCardList* list = List();
        CPane* pane = list ? list->GetChildByIndex(row) : nullptr;
        SCardData* d = pane ? PCardList::GetRowData(pane) : nullptr;
        PCardPlayer* face = Face();
        if (!d || !face || !d->playerId)
            return false;
        face->SetCard(d->playerId, static_cast<int>(d->grade), 1);
        return true;
    }
    bool m_faceShown = false;
};
