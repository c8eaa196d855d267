// The auto-complete edit.
#include "client/ui/controls/autocomplete.h"

#include "client/core/app/log.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/text/stylefont.h"
#include "platform/window/window.h"

// Searches the player names whenever the field's text changes and shows the matches in a drop
// list. A change sends the search message with 1, which copies the index's answer for the
// normalised text into the tree; the list is then rebuilt by looking the same text up in that
// tree. Enter and picks in the list both end in TakeRow, which writes the name with m_taking set
// so that no new search starts. The open list is looked up afresh before each use, since every
// rebuild replaces it.
int CEditCtrlAutoComplete::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CEditCtrl::LoadFromXml(element, parent))
        return 0;
    if (m_layer)
        m_layer->SetDepth(1);
    return 1;
}

// Trims blanks, tabs and line ends at both ends and lowers the rest; blanks inside stay, so "  PA
// 01" becomes "pa 01". Text of blanks alone gives an empty string. Search and lookup must both use
// this form, or the lookup misses the node the search has just stored.
std::u16string CEditCtrlAutoComplete::NormalisedText() const
{
    std::u16string t = GetText();
    size_t from = t.find_first_not_of(u" \t\r\n");
    if (from == std::u16string::npos)
        return {};
    size_t to = t.find_last_not_of(u" \t\r\n");
    return LowerKeyText(std::u16string_view(t).substr(from, to - from + 1));
}

// Does nothing for row -1, for the blank first row, whose text is empty, and for an id the index
// has no names for, so the typed text survives in those cases.
void CEditCtrlAutoComplete::TakeRow(CListCtrl* list, int row)
{
    if (row < 0 || row >= list->ItemCount() || list->GetItem(row).text.empty())
        return;
    std::u16string display, full;
    if (!m_index || !m_index->Names(list->GetItem(row).data, display, full))
        return;
    // The list stays as it is: taking a row is no new search.
    m_taking = true;
    SetText(display, 0);
    m_taking = false;
}

int CEditCtrlAutoComplete::OnChildTextChanged(CPaneID* id, std::intptr_t param)
{
    // Every change of the field's own text searches again.
    if (!id && !m_taking)
        OnCustomMessage(kSearchMessage, 1, 0);
    return CEditCtrl::OnChildTextChanged(id, param);
}

int CEditCtrlAutoComplete::OnCustomMessage(UINT message, WPARAM wParam, LPARAM)
{
    if (message != kSearchMessage)
        return 0;
    // Any other value skips the search and rebuilds the list from the tree already held.
    if (wParam == 1) {
        std::u16string text = NormalisedText();
        if (!m_tree)
            m_tree = new SKeyData();
        if (m_index)
            CopyKeyIndex(*m_index, text, *m_tree);
    }
    RefreshDropList();
    return 0;
}

void CEditCtrlAutoComplete::RefreshDropList()
{
    if (!m_tree)
        return;
    std::vector<std::int32_t> found;
    m_tree->Lookup(NormalisedText(), found);
    std::vector<std::int32_t> kept;
    // With more than 98 matches the last 98 are kept in tree order; otherwise all are listed in
    // reverse. So 99 matches with ids 1000 to 1098 show 1001 to 1098, while 98 matches show 1097
    // down to 1000.
    if (found.size() > kMaxRows)
        kept.assign(found.end() - kMaxRows, found.end());
    else
        kept.assign(found.rbegin(), found.rend());
    if (kept.empty() || kept.size() > kMaxRows + 1) {
        CloseDropLists(this);
        m_list = nullptr;
        return;
    }
    // Starts with one blank row, so the first player stands in row 1.
    std::vector<DropRow> rows(1);
    for (std::int32_t id : kept) {
        std::u16string display, full;
        if (m_index)
            m_index->Names(id, display, full);
        // A display name alone is shown as written, never as markup.
        std::u16string text = m_rowText ? m_rowText(id) : std::u16string();
        if (text.empty())
            text = EscapeMarkupText(display);
        rows.push_back({text, id, 0, 0, full});
    }
    SDropListFont font;
    CAutoFont* f = Font(0);
    font.rowHeight = font.fontSize = f ? f->Size() : 12;
    font.adjust = 0;
    font.face = f ? f->Name() : std::u16string();
    CloseDropLists(this);
    m_list = CreateMainList(this, Height(), kListMaxHeight, 0, rows, font, false, true);
    LogInfo("[CEditCtrlAutoComplete] %d players proposed", static_cast<int>(kept.size()));
}

// Grows the field's rectangle by the height of the open list, upwards when the list's top is
// negative, which means it lies above the field. A field at 500 with a list 60 high above it
// reports a top of 440.
PANERECT CEditCtrlAutoComplete::GetRect()
{
    PANERECT r = CEditCtrl::GetRect();
    if (CMainList* list = FindMainList(this, true)) {
        PANERECT l = list->GetRect();
        if (l.top < 0)
            r.top -= l.bottom - l.top;
        else
            r.bottom += l.bottom - l.top;
    }
    return r;
}

int CEditCtrlAutoComplete::OnKeyDown(SInputEvent& e)
{
    CMainList* list = FindMainList(this, true);
    m_list = list;
    if (!list)
        return CEditCtrl::OnKeyDown(e);
    int key = e.Key();
    if (key == VK_RETURN) {
        // The name is taken before the list closes, and the base class gets Enter last, when the
        // field already holds the chosen name.
        TakeRow(list, list->GetCurSel());
        CloseDropLists(this);
        m_list = nullptr;
        return CEditCtrl::OnKeyDown(e);
    }
    if (key == VK_UP || key == VK_DOWN) {
        // The hovered row comes before the selected one, so the arrows go on from the row under
        // the mouse. With neither, the row is -1 and both Up and Down lead to row 0.
        int row = list->GetHover() >= 0 ? list->GetHover() : list->GetCurSel();
        if (key == VK_UP && row > 0)
            --row;
        else if (key == VK_UP && row < 0)
            row = 0;
        if (key == VK_DOWN && row < list->ItemCount() - 1)
            ++row;
        // The 0 keeps the move from being reported as a pick, so walking the list does not change
        // the typed text.
        list->SetCurSel(row, 0);
        list->SetHover(row, 0);
        HideCursorTooltip();
        return 1;
    }
    return CEditCtrl::OnKeyDown(e);
}

int CEditCtrlAutoComplete::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    CMainList* list = FindMainList(this, true);
    // Only a change in the field's own open list takes a name; anything else goes to the base
    // class. The list stays open afterwards.
    if (id && list && FindPaneByID(id) == list) {
        TakeRow(list, list->GetCurSel());
        return 1;
    }
    return CEditCtrl::OnChildSelChanged(id, param);
}
