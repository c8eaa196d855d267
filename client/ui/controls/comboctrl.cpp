// The combo box.
#include "client/ui/controls/comboctrl.h"

#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/sbctrl.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>

// Runs a combo box as a button that opens a main drop list and, for rows that have child rows, a
// second list beside it. Clicks on the combo toggle the lists, and the lists report back through
// OnChildMenuCommand, which opens the child list, and OnChildSelChanged, which commits a choice.
// Both kinds of choice end in SetCurSel, which updates the shown text, the open list and the
// parent. The rows live in the combo and are handed to a list each time one is created.
CComboCtrl::CComboCtrl(int widthOption) : m_widthOption(widthOption) {}

int CComboCtrl::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CBtnCtrl::LoadFromXml(element, parent))
        return 0;
    m_rolldownHeight = XmlGetAttribIntDef(element, u"rolldown_height", kDefaultRolldownHeight);
    m_selection = -1;
    m_childSelection = -1;
    // Must follow the base load and the reading of the attributes, because the measuring font is
    // taken from the panes under the combo.
    MeasureWidest();
    return 1;
}

// Takes the font of the first text control found under the combo, so the drop lists match the
// shown text. Lists are passed over as candidates; with no text control, only the face is set here
// and the other fields keep their defaults.
SDropListFont CComboCtrl::DisplayFont()
{
    SDropListFont f;
    f.face = DefaultFontName(0);
    CFontCtrl* text = nullptr;
    WalkDepthFirst(false, [&](CPane* p) {
        if (p != this && !dynamic_cast<CListCtrl*>(p))
            text = dynamic_cast<CFontCtrl*>(p);
        return text != nullptr;
    });
    if (text) {
        f.rowHeight = f.fontSize = text->m_fontSize;
        f.adjust = text->m_adjust;
        f.face = text->m_fontName;
    }
    return f;
}

// While a main list is open the rectangle grows by its height: a combo from 10 to 30 with a list
// 100 high reports a bottom of 130. Code that needs the button alone reads m_rect instead.
PANERECT CComboCtrl::GetRect()
{
    PANERECT r = CBtnCtrl::GetRect();
    if (CMainList* list = FindMainList(this, true)) {
        PANERECT l = list->GetRect();
        r.bottom += l.bottom - l.top;
    }
    return r;
}

int CComboCtrl::AfterRelease(SInputEvent const& e)
{
    PANERECT r = GetRect();
    // The event's point is the combo's own; the rectangle its parent's.
    int x = e.x + m_rect.left, y = e.y + m_rect.top;
    // GetRect includes the open main list, so a release over that list does not count as outside
    // and leaves it open.
    if (!r.Contains(x, y))
        CloseDropLists(this);
    return 0;
}

int CComboCtrl::OnLButtonUp(SInputEvent& e)
{
    int result = CBtnCtrl::OnLButtonUp(e);
    // Runs after the base handler so that the rectangle reflects whatever list state that handler
    // leaves behind.
    AfterRelease(e);
    return result;
}

int CComboCtrl::OnRButtonUp(SInputEvent& e)
{
    int result = CBtnCtrl::OnRButtonUp(e);
    AfterRelease(e);
    return result;
}

int CComboCtrl::OnMouseWheel(SInputEvent& e)
{
    // A notch steps an open list's scroll bar as its arrow buttons do:
    // down (button 1) for a negative delta, up (button 0) otherwise.
    CListCtrl* lists[] = {FindChildList(this, true), FindMainList(this, true)};
    CPaneMan* pm = CPaneMan::Published();
    for (CListCtrl* list : lists) {
        CPane* sb = list ? static_cast<CPane*>(list->ScrollBar()) : nullptr;
        CPane* button = sb ? sb->GetChildByIndex(e.wheelNotches < 0 ? 1 : 0) : nullptr;
        if (pm && button && button->GetPaneID())
            pm->RouteNotify(button->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
    }
    return CPane::OnMouseWheel(e);
}

int CComboCtrl::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // A null id means the click came from the combo itself and not from a pane below it.
    if (!id && GetPaneID())
        ToggleDropList();
    return CBtnCtrl::OnChildBtnClicked(id, param);
}

void CComboCtrl::ToggleDropList()
{
    if (FindChildList(this, false))
        CloseChildList(this);
    if (FindMainList(this, false)) {
        CloseMainList(this);
    } else {
        // The plain button rectangle gives the list its offset, without the list height that
        // GetRect may add.
        PANERECT r = m_rect;
        CreateMainList(this, r.bottom - r.top, m_rolldownHeight, m_selection, m_items, DisplayFont(), m_openDownward,
                       m_capture);
    }
    PlayCtrlEffect(SOUND_ROW_SELECT);
}

int CComboCtrl::AddItem(std::u16string text, std::int32_t data, std::int32_t value2, std::int32_t value3,
                        std::u16string subText)
{
    m_items.push_back({std::move(text), data, value2, value3, std::move(subText)});
    MeasureWidest();
    return static_cast<int>(m_items.size()) - 1;
}

int CComboCtrl::AddChildItem(std::u16string text, std::int32_t value)
{
    // Every row added here goes under the single main row kChildItem; the returned index counts
    // within that group, not within m_items.
    auto& rows = m_childRows[kChildItem];
    rows.push_back({std::move(text), value, 0, 0, {}});
    return static_cast<int>(rows.size()) - 1;
}

void CComboCtrl::ResetContent()
{
    m_items.clear();
    MeasureWidest();
}

void CComboCtrl::SetDisplayText(std::u16string_view text)
{
    SetText(text, 0);
}

void CComboCtrl::SetCurSel(int n, int notify)
{
    // An index out of range, including -1, clears the selection and the text and returns without
    // notifying, even when notify is set.
    if (n < 0 || n >= static_cast<int>(m_items.size())) {
        m_selection = -1;
        SetDisplayText(u"");
        return;
    }
    std::u16string text = m_items[static_cast<size_t>(n)].text;
    // With a valid child selection the shown text joins both rows, so "Main" and "Sub" become
    // "Main - Sub".
    auto child = m_childRows.find(n);
    if (child != m_childRows.end() && m_childSelection >= 0 &&
        m_childSelection < static_cast<int>(child->second.size()))
        text += u" - " + child->second[static_cast<size_t>(m_childSelection)].text;
    // The text is compared as well as the index, because a new child choice under the same main
    // row changes only the text.
    if (n == m_selection && GetText() == text)
        return;
    int old = m_selection;
    m_selection = n;
    SetDisplayText(text);
    // Passes 0 for notify so that the list does not report this change back to the combo.
    if (CMainList* list = FindMainList(this, false))
        list->SetCurSel(n, 0);
    if (notify && GetParent()) {
        CPaneMan* pm = CPaneMan::Published();
        // The parameter packs the old index in the high byte and the new one in the low byte:
        // going from 1 to 3 sends 0x0103, and an old index of -1 appears as 0xFF.
        if (pm && GetPaneID())
            pm->RouteNotify(GetPaneID(), NK_SEL_CHANGED, nullptr, ((old & 0xFF) << 8) | (n & 0xFF));
    }
}

// The first row with equal text wins; without a match the current selection stays as it is.
void CComboCtrl::SelectByText(std::u16string_view text, int notify)
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].text == text) {
            SetCurSel(static_cast<int>(i), notify);
            return;
        }
}

void CComboCtrl::SelectByData(std::int32_t value, int notify)
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].data == value) {
            SetCurSel(static_cast<int>(i), notify);
            return;
        }
}

int CComboCtrl::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!id)
        return CBtnCtrl::OnChildSelChanged(id, param);
    CPane* source = FindPaneByID(id);
    int index = static_cast<int>(param & 0xFF);
    CMainList* main = FindMainList(this, false);
    if (source && source == FindChildList(this, false)) {
        // Must be set before SetCurSel, which reads it to build the joined text. The main row is
        // the one the main list has under hover, or -1 if that list is gone.
        m_childSelection = index;
        SetCurSel(main ? main->GetHover() : -1, 1);
        CloseChildList(this);
        return 1;
    }
    if (source && source == main) {
        // The count test comes first because operator[] would insert an empty entry for a row
        // without children. A row that has children is not committed here; the main list stays
        // open for a choice in the child list.
        bool hasChildren = m_childRows.count(index) && !m_childRows[index].empty();
        if (!hasChildren) {
            SetCurSel(index, 1);
            CloseMainList(this);
        }
        return 1;
    }
    return 0;
}

int CComboCtrl::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    CMainList* main = FindMainList(this, false);
    if (!id || !main || FindPaneByID(id) != main)
        return CBtnCtrl::OnChildMenuCommand(id, param);
    int index = static_cast<int>(param & 0xFF);
    if (index >= static_cast<int>(m_items.size()))
        return 1;
    // Closes the child list of the previous row first, so a row without children ends up with none
    // open.
    CloseChildList(this);
    auto child = m_childRows.find(index);
    if (child != m_childRows.end() && !child->second.empty()) {
        // The row's top is relative to the list, so the list's top is added: a list at 20 with the
        // row at 32 opens the child list at 52. The 4 makes it overlap the row's right edge.
        PANERECT row = main->GetItemRect(index);
        PANERECT l = main->GetRect();
        CreateChildList(this, row.right - 4, l.top + row.top, m_rolldownHeight, m_childSelection, child->second,
                        DisplayFont(), m_capture);
    }
    return 1;
}

void CComboCtrl::MeasureWidest()
{
    // A fixed width option is used as it stands; only kWidthOfWidest goes on to measure the rows,
    // where widths of 40, 75 and 60 give 75 and no rows give 0.
    m_listWidth = m_widthOption;
    if (m_widthOption != kWidthOfWidest)
        return;
    m_listWidth = 0;
    SDropListFont f = DisplayFont();
    ZRef<CStyleFont> font = new CStyleFont();
    font->SetFont(f.face, f.fontSize, 0xFF000000u, 0);
    for (DropRow const& item : m_items) {
        font->SetText(item.text);
        // The range ends at the length of PlainText, the font's own view of the text, and not at
        // the length of item.text.
        m_listWidth = std::max(m_listWidth, font->MeasureRange(0, static_cast<int>(font->PlainText().size())));
    }
}
