#pragma once
// Lists: a layout pane whose children are the visible rows, filled page by
// page from an array of records (TSelCtrl), or row by row (its scrolling
// variant); the containers that page lists with pager panes
// (TAutoPrevNextCtrl) and sort them by clicked column buttons
// (TAutoSortCtrl) on the records' sort keys (client/data/static/sortkey.h).
#include "client/core/framework/zarray.h"
#include "client/core/framework/zxstring.h"
#include "client/data/static/sortkey.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Returns pos and moves it to the next element, or to null after the last.
template <class T>
T* NextArrayPosition(ZArray<T>& array, T*& pos)
{
    T* here = pos;
    if (pos)
        pos = pos + 1 < array.end() ? pos + 1 : nullptr;
    return here;
}

// A row's own record, created empty (as R) on first use; a record of
// another type is replaced by an empty R.
template <class R = CTRLDATA>
R* GetItemData(CPane* row)
{
    auto* ctrl = dynamic_cast<CCtrl*>(row);
    if (!ctrl)
        return nullptr;
    auto* r = dynamic_cast<R*>(ctrl->m_itemData.get());
    if (!r) {
        r = new R();
        ctrl->m_itemData = r;
    }
    return r;
}

// The first button of the subtree (not the pane itself), depth first.
CRawBtnCtrl* FindFirstButton(CPane* pane, bool visibleOnly);
// A row's first visible button, else its first button at all.
CRawBtnCtrl* RowButton(CPane* row);
// The child of ancestor on the way down to pane; null when pane is not
// below it.
CPane* ChildOnPath(CPane* ancestor, CPane* pane);
// The cursor's tooltip, hidden while the wheel turns a list.
void HideCursorTooltip();
void ShowCursorTooltip();

// Buttons and the pager pane that pages a list: previous at child 0, next
// at child 1 (created by the pager), the page text at child 2.
class CPrevBtn : public CBtnCtrl {
};
class CNextBtn : public CBtnCtrl {
};
class PPrevNext : public CInrCtrl {
public:
    PPrevNext();
};
// The nearest pager among the pane's ancestors (parent first).
PPrevNext* FindParentPrevNext(CPane* pane);
// The depth-first position of pager among the visible pagers of root's
// subtree (root counted first); -1 when absent.
int IndexOfPrevNext(CPane* root, PPrevNext* pager);

// The paging, selection and binding core shared by every list.
class CSelCtrlBase : public CInrCtrl {
public:
    enum : std::uint32_t { SEL_FIRST_BUTTON = 0x1, SEL_NO_CHECK_SELECT = 0x2, SEL_NO_CHECK_SELECT2 = 0x4 };

    int LoadFromXml(CMarkup& element, CPane* parent) override;
    int OnMouseWheel(SInputEvent& e) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t state) override;

    virtual void RefreshItems(int notify);
    virtual void NextPage();
    virtual void PrevPage();
    virtual void SetPage(int page);
    virtual bool HasPrevPage() { return m_page > 0; }
    virtual int GetFirstIndex() { return m_page * Rows(); }
    // Sorts the items by a column's key through the list's comparators:
    // the first request for a column sorts it largest first (comparator A,
    // which reverses the order of equal keys), the next smallest first (B,
    // which keeps it), and so on. Every comparator in force is applied,
    // oldest first, so the column clicked last decides and the earlier
    // ones order what it leaves equal.
    virtual void SortByColumn(int column) { SortByColumn(column, false); }
    // The same; with `smallestFirst`, a column that has neither comparator
    // in force yet starts smallest first (B) instead.
    void SortByColumn(int column, bool smallestFirst);
    static constexpr int kSortColumns = 20;
    // A comparator of the list: a column's A (largest first) or B.
    struct SComparator {
        int column = 0;
        bool largestFirst = false;
        bool operator==(SComparator const& o) const { return column == o.column && largestFirst == o.largestFirst; }
    };
    std::vector<SComparator> const& Comparators() const { return m_comparators; }
    // One insertion pass with the comparator: each record, in the order
    // before the pass, goes before the first record it compares below.
    virtual void Sort(SComparator comparator) = 0;

    int Rows() const { return static_cast<int>(m_children.size()); }
    virtual int ItemCount() const = 0;
    int GetPageCount();
    bool HasNextPage();
    int GetPage() const { return m_page; }
    int GetCurSel();
    int SelectItem(int index, int notify, int sound);
    void SetSelection(CPane* row, int notify, int sound);
    CPane* GetSelectedRow() const { return m_selected; }
    std::uint32_t SelFlags() const { return m_selFlags; }
    // A locked list takes no selecting clicks: the flags of "sel" 4 with
    // bit 0x20 set, or both cleared.
    static constexpr std::uint32_t kSelLockFlags = 0x24;
    void SetLocked(bool locked) { m_selFlags = locked ? m_selFlags | kSelLockFlags : m_selFlags & ~kSelLockFlags; }
    int FirstShown() const { return m_firstIndex; }

protected:
    // The record-type specific steps.
    virtual void BindRow(int item, CPane* row) = 0;
    virtual void BindEmpty(CPane* row) = 0;
    virtual bool RowHoldsPrevious(CPane* row) = 0;
    virtual void TakeCurrentFrom(CPane* row) = 0;
    virtual void CurrentToPrevious() = 0;
    virtual void ClearCurrent() = 0;
    virtual void StableSort(int column, bool descending) = 0;
    // Routes kind 15 from the row with its record.
    static void NotifyItemData(CPane* row, CTRLDATA* record);

    std::int32_t m_page = 0;
    std::uint32_t m_selFlags = 0;
    CPane* m_selected = nullptr;
    std::int32_t m_firstIndex = 0;
    int m_sortColumn = -1;
    bool m_sortDescending = false;
    std::vector<SComparator> m_comparators;
};

template <class T = CTRLDATA>
class TSelCtrl : public CSelCtrlBase {
public:
    ZArray<ZRef<T>>& Items() { return m_items; }
    int ItemCount() const override { return m_items.GetCount(); }
    T const& Current() const { return m_current; }
    T const& Previous() const { return m_previous; }

    // Binds a record to a row: its contents are copied into the row's own
    // record and the screen is told (kind 15) to fill the row.
    void SetRowData(T const* record, CPane* row)
    {
        T* own = GetItemData<T>(row);
        if (!own || own == record)
            return;
        if (record)
            *own = *record;
        else
            *own = T();
        NotifyItemData(row, own);
    }

protected:
    void BindRow(int item, CPane* row) override { SetRowData(m_items[item].get(), row); }
    void BindEmpty(CPane* row) override { SetRowData(nullptr, row); }
    bool RowHoldsPrevious(CPane* row) override
    {
        T* own = GetItemData<T>(row);
        return own && SameRecord(*own, m_previous);
    }
    void TakeCurrentFrom(CPane* row) override
    {
        if (T* own = GetItemData<T>(row))
            m_current = *own;
    }
    void CurrentToPrevious() override { m_previous = m_current; }
    void ClearCurrent() override { m_current = T(); }
    void Sort(SComparator c) override
    {
        std::vector<ZRef<T>> out;
        out.reserve(static_cast<std::size_t>(m_items.GetCount()));
        for (ZRef<T> const& r : m_items) {
            const SSortKey key = GetSortKey(*r, c.column);
            auto at = out.begin();
            // A(c) is negative when the record's key is not below the
            // other's, B(c) when it is.
            for (; at != out.end(); ++at)
                if ((key < GetSortKey(**at, c.column)) != c.largestFirst)
                    break;
            out.insert(at, r);
        }
        for (int i = 0; i < static_cast<int>(out.size()); ++i)
            m_items[i] = out[static_cast<size_t>(i)];
    }
    void StableSort(int column, bool descending) override
    {
        std::vector<ZRef<T>> v(m_items.begin(), m_items.end());
        std::stable_sort(v.begin(), v.end(), [&](ZRef<T> const& a, ZRef<T> const& b) {
            SSortKey ka = GetSortKey(*a, column), kb = GetSortKey(*b, column);
            return descending ? kb < ka : ka < kb;
        });
        for (int i = 0; i < static_cast<int>(v.size()); ++i)
            m_items[i] = v[static_cast<size_t>(i)];
    }

    T m_current;
    T m_previous;
    ZArray<ZRef<T>> m_items;
};

// The plain list of the layouts ("inr" without sel="0").
class CSelCtrl : public TSelCtrl<CTRLDATA> {
};

// A list that scrolls by rows: its first shown item is the scroll offset.
template <class T = CTRLDATA>
class TScrollableSelCtrl : public TSelCtrl<T> {
public:
    int GetFirstIndex() override { return m_scroll; }
    void SetScrollOffset(int offset) { m_scroll = offset; }
    int OnChildListUpdated(CPaneID* id, std::intptr_t param) override
    {
        int items = this->ItemCount(), rows = this->Rows();
        std::pair<int, int> range {0, items - std::min(items, rows)};
        if (range != m_announced) {
            m_announced = range;
            CPaneMan::GetInstance()->RouteNotify(this->GetPaneID(), NK_SCROLLED, nullptr, 0);
        }
        return TSelCtrl<T>::OnChildListUpdated(id, param);
    }
    int OnInitialUpdate() override
    {
        m_scroll = 0;
        m_second = 0;
        return CPane::OnInitialUpdate();
    }
    std::pair<int, int> AnnouncedRange() const { return m_announced; }

private:
    std::int32_t m_scroll = 0;
    std::int32_t m_second = 0;
    std::pair<int, int> m_announced {-1, -1};
};

// "" for a single first page, else the page (red) over the page count.
std::u16string PagerMarkup(int page, int pages);
// A pager's previous (0) and next (1) buttons enabled by the list's pages.
void EnablePagerButtons(CSelCtrlBase& list, CPane* pager);
// The width of a plain text in the control's font.
int MeasureInFont(CTxtCtrl& ctrl, std::u16string const& text);

// Drives the n-th visible list of class List with the n-th visible pager.
template <class List, class Base>
class TAutoPrevNextCtrl : public Base {
public:
    virtual int IsPagingAllowed(int /*pagerIndex*/) { return 1; }

    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override
    {
        if (this->GetPaneID() && id) {
            if (auto* prev = this->template FindByID<CPrevBtn>(id))
                Turn(prev, false);
            if (auto* next = this->template FindByID<CNextBtn>(id))
                Turn(next, true);
        }
        return Base::OnChildBtnClicked(id, param);
    }
    void OnUpdate() override
    {
        int lists = this->template CountDescendants<List>(true);
        for (int n = 0; n < lists; ++n) {
            List* list = this->template GetNthDescendant<List>(n, true);
            PPrevNext* pager = this->template GetNthDescendant<PPrevNext>(n, true);
            if (list && pager)
                UpdatePager(*list, *pager);
        }
        Base::OnUpdate();
    }
    int OnChildListUpdated(CPaneID* id, std::intptr_t param) override
    {
        this->UpdateAll();
        return Base::OnChildListUpdated(id, param);
    }
    int OnInitialUpdate() override
    {
        this->UpdateAll();
        return Base::OnInitialUpdate();
    }

private:
    static int LastIndex(CPane* p) { return CPaneID::GetIndex(p->GetPaneID(), -1); }

    void Turn(CBtnCtrl* button, bool next)
    {
        PPrevNext* pager = FindParentPrevNext(button);
        if (!pager || !IsPagingAllowed(LastIndex(pager)))
            return;
        int n = IndexOfPrevNext(this, pager);
        if (List* list = n < 0 ? nullptr : this->template GetNthDescendant<List>(n, true)) {
            next ? list->NextPage() : list->PrevPage();
            this->UpdateAll();
        }
    }
    void UpdatePager(List& list, PPrevNext& pager)
    {
        int pages = list.GetPageCount();
        auto* text = pager.template GetChild<CTxtCtrl>(2);
        if (text) {
            std::string count = std::to_string(pages);
            int w = MeasureInFont(*text, std::u16string(count.begin(), count.end()));
            PANERECT r = text->GetRect();
            if (r.right - r.left < 2 * w + 5)
                text->SetRect(0, r.left, r.top, r.left + 2 * w + 5, r.bottom);
        }
        bool allowed = IsPagingAllowed(LastIndex(&pager)) != 0;
        if (allowed) {
            if (CPrevBtn* prev = pager.template GetNthDescendant<CPrevBtn>(0, true))
                prev->Enable(list.HasPrevPage() ? 1 : 0);
            if (CNextBtn* next = pager.template GetNthDescendant<CNextBtn>(0, true))
                next->Enable(list.HasNextPage() ? 1 : 0);
        }
        if (text)
            text->SetText(PagerMarkup(list.GetPage(), pages), 1);
    }

};

// Sorts the first visible list by the column of a clicked sort button;
// the child indexes of the buttons are the template arguments (254 unused).
constexpr int kNoSortButton = 254;
template <class List, class Base, int k0 = kNoSortButton, int k1 = kNoSortButton, int k2 = kNoSortButton,
          int k3 = kNoSortButton, int k4 = kNoSortButton, int k5 = kNoSortButton, int k6 = kNoSortButton,
          int k7 = kNoSortButton, int k8 = kNoSortButton, int k9 = kNoSortButton, int k10 = kNoSortButton>
class TAutoSortCtrl : public Base {
public:
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override
    {
        if (this->GetPaneID() && id) {
            for (int k : {k0, k1, k2, k3, k4, k5, k6, k7, k8, k9, k10}) {
                if (k == kNoSortButton || !CPaneID::MatchesStaticID(id, SStaticID {k}))
                    continue;
                if (List* list = this->template GetNthDescendant<List>(0, true))
                    list->SortByColumn(k);
                // The pane's texts follow the click also when no list shows.
                this->UpdateAll();
            }
        }
        return Base::OnChildBtnClicked(id, param);
    }
};

// Sorting and paging over one list class.
template <class List, class Base, int... Keys>
class TSelCtrlAutomatable : public TAutoSortCtrl<List, TAutoPrevNextCtrl<List, Base>, Keys...> {
};
