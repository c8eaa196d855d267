// Lists: paging, selection and binding of the list core, the pager look-ups
// and texts.
#include "client/ui/controls/selctrl.h"

#include <algorithm>

#include "client/ui/graphics/cursor.h"
#include "client/ui/text/stylefont.h"

#include <string>

// -------------------------------------------------------------- look-ups

CRawBtnCtrl* FindFirstButton(CPane* pane, bool visibleOnly)
{
    CRawBtnCtrl* found = nullptr;
    pane->WalkDepthFirst(visibleOnly, [&](CPane* p) {
        if (p != pane)
            found = dynamic_cast<CRawBtnCtrl*>(p);
        return found != nullptr;
    });
    return found;
}

CRawBtnCtrl* RowButton(CPane* row)
{
    if (!row)
        return nullptr;
    CRawBtnCtrl* b = FindFirstButton(row, true);
    return b ? b : FindFirstButton(row, false);
}

CPane* ChildOnPath(CPane* ancestor, CPane* pane)
{
    for (CPane* p = pane; p; p = p->GetParent())
        if (p->GetParent() == ancestor)
            return p;
    return nullptr;
}

void HideCursorTooltip()
{
    if (CCursor* c = CCursor::Instance())
        c->HideTooltip();
}

void ShowCursorTooltip()
{
    if (CCursor* c = CCursor::Instance())
        c->ShowTooltip();
}

namespace {
template <class B>
CPane* MakeButton()
{
    return new B();
}
} // namespace

PPrevNext::PPrevNext()
{
    RegisterChildCreator(&MakeButton<CPrevBtn>, SStaticID {0});
    RegisterChildCreator(&MakeButton<CNextBtn>, SStaticID {1});
}

PPrevNext* FindParentPrevNext(CPane* pane)
{
    for (CPane* p = pane ? pane->GetParent() : nullptr; p; p = p->GetParent())
        if (auto* pager = dynamic_cast<PPrevNext*>(p))
            return pager;
    return nullptr;
}

int IndexOfPrevNext(CPane* root, PPrevNext* pager)
{
    int n = 0, found = -1;
    root->WalkDepthFirst(true, [&](CPane* p) {
        if (p == pager)
            found = n;
        n += dynamic_cast<PPrevNext*>(p) ? 1 : 0;
        return found >= 0;
    });
    return found;
}

void EnablePagerButtons(CSelCtrlBase& list, CPane* pager)
{
    if (!pager)
        return;
    if (CPane* prev = pager->GetChildByIndex(0))
        prev->Enable(list.HasPrevPage() ? 1 : 0);
    if (CPane* next = pager->GetChildByIndex(1))
        next->Enable(list.HasNextPage() ? 1 : 0);
}

std::u16string PagerMarkup(int page, int pages)
{
    if (pages <= 1 && page == 0)
        return {};
    std::string s = "<font color='red'>" + std::to_string(page + 1) + "</font>/" + std::to_string(pages);
    return std::u16string(s.begin(), s.end());
}

int MeasureInFont(CTxtCtrl& ctrl, std::u16string const& text)
{
    ZRef<CStyleFont> font = new CStyleFont();
    font->SetFont(ctrl.m_fontName, ctrl.GetFontSize(), ctrl.m_fontColor, ctrl.m_style);
    std::u16string const& plain = font->SetText(text);
    return font->MeasureRange(0, static_cast<int>(plain.size()));
}

// ------------------------------------------------------------- list core

int CSelCtrlBase::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CInrCtrl::LoadFromXml(element, parent))
        return 0;
    switch (XmlGetAttribInt(element, u"sel")) {
    case 2: m_selFlags |= SEL_FIRST_BUTTON; break;
    case 3: m_selFlags |= SEL_NO_CHECK_SELECT; break;
    case 4: m_selFlags |= SEL_NO_CHECK_SELECT2; break;
    default: break;
    }
    if (!(m_selFlags & SEL_FIRST_BUTTON)) {
        RefreshItems(1);
        return 1;
    }
    CRawBtnCtrl* button = FindFirstButton(this, true);
    if (!button)
        button = FindFirstButton(this, false);
    if (button && (button->m_checkMode & BTN_CHECK_BOX))
        SetSelection(ChildOnPath(this, button), 1, 0);
    return 1;
}

int CSelCtrlBase::GetPageCount()
{
    int items = ItemCount(), rows = Rows();
    return items && rows ? (items - 1) / rows + 1 : 1;
}

bool CSelCtrlBase::HasNextPage()
{
    int items = ItemCount(), rows = Rows();
    return items && rows ? m_page < (items - 1) / rows : m_page < 0;
}

int CSelCtrlBase::GetCurSel()
{
    return m_selected ? CPaneID::GetIndex(m_selected->GetPaneID(), -1) : -1;
}

void CSelCtrlBase::NotifyItemData(CPane* row, CTRLDATA* record)
{
    CPaneMan::GetInstance()->RouteNotify(row->GetPaneID(), NK_ITEM_DATA, nullptr,
                                         reinterpret_cast<std::intptr_t>(record));
}

void CSelCtrlBase::RefreshItems(int notify)
{
    ZRef<CPane> keep(this);
    m_page = std::max(0, std::min(m_page, GetPageCount() - 1));
    m_firstIndex = GetFirstIndex();
    SetSelection(nullptr, 1, 0);
    int items = ItemCount();
    for (int i = 0; i < Rows(); ++i) {
        CPane* row = GetChildByIndex(i);
        if (!row)
            continue;
        if (m_firstIndex + i < items && m_firstIndex + i >= 0) {
            row->Show(1, 0);
            BindRow(m_firstIndex + i, row);
            if (CRawBtnCtrl* b = FindFirstButton(row, true))
                b->TStateTrigger<BTN_STATE>::Fire();
            if (!(m_selFlags & (SEL_NO_CHECK_SELECT | SEL_NO_CHECK_SELECT2)) && RowHoldsPrevious(row))
                SelectItem(i, 1, 0);
        } else {
            BindEmpty(row);
            row->Show(0, 0);
        }
    }
    if (notify)
        CPaneMan::GetInstance()->RouteNotify(m_id, NK_LIST_UPDATED, nullptr, m_page);
}

void CSelCtrlBase::NextPage()
{
    ++m_page;
    RefreshItems(1);
    PlayCtrlEffect(SOUND_PAGE_TURN);
}

void CSelCtrlBase::PrevPage()
{
    --m_page;
    RefreshItems(1);
    PlayCtrlEffect(SOUND_PAGE_TURN);
}

void CSelCtrlBase::SetPage(int page)
{
    m_page = page;
    RefreshItems(1);
}

void CSelCtrlBase::SortByColumn(int column, bool smallestFirst)
{
    // Only columns 0 to 19 have comparators: another column re-applies
    // the ones in force.
    if (column >= 0 && column < kSortColumns) {
        const SComparator a {column, true}, b {column, false};
        const auto has = [&](SComparator c) {
            return std::find(m_comparators.begin(), m_comparators.end(), c) != m_comparators.end();
        };
        // A in force turns into B; B into A; neither gives A, or B when
        // asked to start smallest first.
        const bool toB = has(a) || (!has(b) && smallestFirst);
        m_comparators.erase(std::remove(m_comparators.begin(), m_comparators.end(), toB ? a : b), m_comparators.end());
        m_comparators.push_back(toB ? b : a);
        m_sortColumn = column;
        m_sortDescending = !toB;
    }
    for (SComparator c : m_comparators)
        Sort(c);
    RefreshItems(1);
}

int CSelCtrlBase::SelectItem(int index, int notify, int sound)
{
    if (index == -1) {
        SetSelection(nullptr, notify, sound);
        return 1;
    }
    CPane* row = GetChildByIndex(index);
    if (!row)
        return 0;
    SetSelection(row, notify, sound);
    return 1;
}

void CSelCtrlBase::SetSelection(CPane* row, int notify, int sound)
{
    if (row == m_selected)
        return;
    ZRef<CPane> keep(this);
    if (sound)
        PlayCtrlEffect(SOUND_ROW_SELECT);
    int oldIndex = 0;
    if (m_selected) {
        oldIndex = GetCurSel();
        CurrentToPrevious();
        if (CRawBtnCtrl* b = RowButton(m_selected))
            b->SetCheck(0, 0);
    }
    m_selected = row;
    if (row) {
        if (CRawBtnCtrl* b = RowButton(row))
            b->SetCheck(1, 0);
        if (dynamic_cast<CCtrl*>(row))
            TakeCurrentFrom(row);
        // A row without a button (a plain text row) is selected and
        // announced all the same. Each index keeps its low byte only:
        // screens decode it so.
        if (notify) {
            int param = (GetCurSel() & 0xFF) | ((oldIndex & 0xFF) << 8);
            CPaneMan::GetInstance()->RouteNotify(m_id, NK_SEL_CHANGED, nullptr, param);
        }
    }
    int sel = GetCurSel(), rows = Rows();
    for (int i = 0; i < rows; ++i)
        if (CPane* r = GetChildByIndex(i); r && r->GetLayer())
            r->GetLayer()->SetDepth(rows - std::abs(sel - i));
    if (!m_selected)
        ClearCurrent();
}

int CSelCtrlBase::OnChildCheckChanged(CPaneID* id, std::intptr_t state)
{
    if (!id || (m_selFlags & (SEL_NO_CHECK_SELECT | SEL_NO_CHECK_SELECT2)))
        return 0;
    auto* button = FindByID<CRawBtnCtrl>(id);
    if (!button || !(button->m_checkMode & BTN_CHECK_BOX))
        return 0;
    CPane* row = ChildOnPath(this, button);
    if (!row)
        return 0;
    if (row == m_selected) {
        // The selected row cannot be unselected by its own button.
        if (!state)
            button->SetCheck(1, 0);
    } else if (state) {
        SetSelection(row, 1, 1);
    }
    return 0;
}

int CSelCtrlBase::OnMouseWheel(SInputEvent& e)
{
    HideCursorTooltip();
    // One page per event, however many notches it carries.
    if (e.wheelNotches < 0 && HasNextPage())
        NextPage();
    else if (e.wheelNotches > 0 && HasPrevPage())
        PrevPage();
    ShowCursorTooltip();
    return CPane::OnMouseWheel(e);
}
