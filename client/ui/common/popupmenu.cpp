// Popup menus and the self-closing dialogs they are.
#include "client/ui/common/popupmenu.h"

#include "client/core/app/nation.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/cursor.h"
#include "client/ui/text/autofont.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>

namespace {

std::u16string Num(int v)
{
    return DecimalText(v);
}

ZRef<CAutoFont> MenuFont()
{
    ZRef<CAutoFont> f = new CAutoFont();
    f->SetFont(DefaultFontName(GetNationCode()), kMenuFontSize, 0xFF000000u, OBFONT_SMOOTH);
    return f;
}

// Loads a control from an element text under parent; the control when it
// loaded.
template <class T>
T* LoadChild(CPane* parent, std::u16string const& element)
{
    ZRef<T> c = new T();
    CMarkup m(element);
    if (!m.FindElem() || !c->LoadFromXml(m, parent))
        return nullptr;
    return c.get();
}

std::u16string ListElement(int y, int width, int height, bool disabledColour)
{
    std::u16string face = DefaultFontName(GetNationCode());
    std::u16string e = u"<list x='0' y='" + Num(y) + u"' width='" + Num(width) + u"' height='" + Num(height) +
                       u"' visible='1' font_name='" + EscapeMarkupText(face) + u"' font_size='" + Num(kMenuFontSize) +
                       u"' adjust='0' align='c' font_color='4278190080' font_color_rollover='white'"
                       u" font_color_selected='white' font_color_pressed='white'";
    if (disabledColour)
        e += u" font_color_disabled='2661195422'";
    return e + u"/>";
}

// Whether a leave notification's source is the list itself or lies outside
// it (not one of the list's own children).
bool LeavesList(CPaneID* id, int listIndex)
{
    return !id || CPaneID::GetIndex(id, 0) != listIndex || CPaneID::Length(id) == 1;
}

} // namespace

int MenuLineHeight()
{
    return MenuFont()->Size();
}

int MenuTextWidth(std::u16string const& text)
{
    return MenuFont()->GetTextWidth(text);
}

// ------------------------------------------------------- self-closing panes

bool CSuicidePane::Outside(SInputEvent const& e) const
{
    PANERECT own {0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top};
    return !own.Contains(e.x, e.y);
}

int CSuicidePane::OnKeyDown(SInputEvent& e)
{
    if (e.Key() == 0x1B) {
        EndDialog(-1);
        return 1;
    }
    return CPane::OnKeyDown(e);
}

int CSuicidePane::OnLButtonDown(SInputEvent& e)
{
    if (Outside(e)) {
        EndDialog(-1);
        return 1;
    }
    return CPane::OnLButtonDown(e);
}

int CSuicidePane::OnRButtonDown(SInputEvent& e)
{
    if (Outside(e)) {
        EndDialog(-1);
        return 1;
    }
    return CPane::OnRButtonDown(e);
}

int CRolloutSuicidePane::OnMouseMove(SInputEvent& e)
{
    if (!Outside(e) && !m_passInside)
        return 1;
    int rx, ry;
    GetPosOnRoot(rx, ry);
    if (m_openerArea.Contains(rx + e.x, ry + e.y))
        return CPane::OnMouseMove(e);
    if (Outside(e)) {
        EndDialog(-1);
        return 1;
    }
    return CPane::OnMouseMove(e);
}

// ---------------------------------------------------------------- rows

int CPopUpListCtrl::OnMouseMove(SInputEvent& e)
{
    int i = HitTest(e.x, e.y);
    if (i >= 0 && !GetItem(i).disabled && i != GetHover())
        SetHover(i, 1);
    return CCtrl::OnMouseMove(e);
}

int CPopUpListCtrl::OnLButtonUp(SInputEvent& e)
{
    int i = HitTest(e.x, e.y);
    if (i >= 0 && !GetItem(i).disabled)
        SetCurSel(i, 1);
    return CCtrl::OnLButtonUp(e);
}

// ------------------------------------------------------------ CPopupMenu

CPopupMenu::CPopupMenu(std::u16string title, std::vector<std::u16string> items)
    : CSuicidePane(u"", 6), m_items(std::move(items)), m_title(std::move(title))
{
}

PANERECT CPopupMenu::Layout(int x, int y, int width, int titleWidth, int widestItem, bool hasTitle, int items,
                            int lineHeight)
{
    if (width == 0)
        width = std::max(titleWidth * 3 / 2, widestItem * 2);
    if (x + width >= kScreenWidth + 1)
        x = kScreenWidth - 1 - width;
    int listHeight = items * (lineHeight + 1) + 2;
    int titleHeight = hasTitle ? lineHeight + 2 : 0;
    if (y + listHeight + titleHeight >= kScreenHeight + 1)
        y = kScreenHeight - 1 - (listHeight + titleHeight);
    PANERECT r {x, y, x + width, y + titleHeight + listHeight};
    if (r.bottom >= kScreenHeight + 1) {
        r.top = r.top - r.bottom + kScreenHeight;
        r.bottom = kScreenHeight;
    }
    return r;
}

bool CPopupMenu::Build(int width, int lineHeight, int selected)
{
    m_titleHeight = m_title.empty() ? 0 : lineHeight + 2;
    int listHeight = static_cast<int>(m_items.size()) * (lineHeight + 1) + 2;
    std::u16string face = DefaultFontName(GetNationCode());
    // The title strip is child 0 even when empty, so the list stays child 1.
    std::u16string title = u"<txt x='0' y='0' width='" + Num(width) + u"' height='" + Num(m_titleHeight) +
                           u"' visible='1' font_name='" + EscapeMarkupText(face) + u"' font_size='" +
                           Num(kMenuFontSize) +
                           u"' adjust='0' align='c' valign='m' bg_color='4283453520' font_color='yellow'"
                           u" pass_mouse='1' pass_focus='1'/>";
    CTxtCtrl* t = LoadChild<CTxtCtrl>(this, title);
    if (!t)
        return false;
    t->SetText(m_title, 1);
    m_list = LoadChild<CListCtrl>(this, ListElement(m_titleHeight, width, listHeight, false));
    if (!m_list)
        return false;
    for (std::u16string const& item : m_items)
        m_list->AddItem(item, 0, 0, 0, {});
    m_list->SetFocus();
    if (selected != -1)
        m_list->SetCurSel(selected, 0);
    return true;
}

int CPopupMenu::AutoWidth(std::u16string const& title, std::vector<std::u16string> const& items)
{
    int widest = 0;
    for (std::u16string const& item : items)
        widest = std::max(widest, MenuTextWidth(item));
    const PANERECT r = Layout(0, 0, 0, title.empty() ? 0 : MenuTextWidth(title), widest, !title.empty(),
                              static_cast<int>(items.size()), MenuLineHeight());
    return r.right - r.left;
}

int CPopupMenu::Popup(CPane* anchor, int x, int y, int width, std::u16string const& title,
                      std::vector<std::u16string> const& items, int selected)
{
    CPaneMan* pm = CPaneMan::Published();
    if (!pm || !pm->GetRoot())
        return -1;
    int ax = 0, ay = 0;
    if (anchor)
        anchor->GetPosOnRoot(ax, ay);
    int widest = 0;
    for (std::u16string const& item : items)
        widest = std::max(widest, MenuTextWidth(item));
    int h = MenuLineHeight();
    PANERECT r = Layout(ax + x, ay + y, width, title.empty() ? 0 : MenuTextWidth(title), widest, !title.empty(),
                        static_cast<int>(items.size()), h);
    // The tooltip of what was under the pointer would stand over the menu.
    if (CCursor* cursor = CCursor::Instance())
        cursor->HideTooltip();
    ZRef<CPopupMenu> menu = new CPopupMenu(title, items);
    if (!menu->CPane::Create(pm->GetRoot(), r, 6, -1, 0) || !menu->Build(r.right - r.left, h, selected)) {
        menu->Close();
        return -1;
    }
    return menu->DoModal();
}

int CPopupMenu::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != kList)
        return 0;
    EndDialog(static_cast<int>(param & 0xFF));
    return 1;
}

int CPopupMenu::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (m_list && LeavesList(id, kList))
        m_list->SetHover(-1, 0);
    return CSuicidePane::OnChildMouseLeave(id, param);
}

// --------------------------------------------------- CFixedSizePopupMenu

CFixedSizePopupMenu::CFixedSizePopupMenu(std::vector<std::u16string> items, std::vector<std::uint32_t> flags)
    : CSuicidePane(u"", 6), m_items(std::move(items)), m_flags(std::move(flags))
{
    m_flags.resize(m_items.size(), 0);
}

bool CFixedSizePopupMenu::Build(int width, int lineHeight)
{
    int listHeight = static_cast<int>(m_items.size()) * (lineHeight + 1) + 2;
    m_list = LoadChild<CPopUpListCtrl>(this, ListElement(0, width, listHeight, true));
    if (!m_list)
        return false;
    for (size_t i = 0; i < m_items.size(); ++i)
        m_list->AddItem(m_items[i], 0, 0, m_flags[i] != 0, {});
    m_list->SetFocus();
    return true;
}

int CFixedSizePopupMenu::Popup(CPane* anchor, int width, std::vector<std::u16string> const& items,
                               std::vector<std::uint32_t> const& flags)
{
    CPaneMan* pm = CPaneMan::Published();
    if (!pm || !pm->GetRoot())
        return -1;
    int px = 0, py = 0;
    if (anchor)
        anchor->GetPosOnRoot(px, py);
    int h = MenuLineHeight();
    int n = static_cast<int>(items.size());
    PANERECT r {px, py - n * (h + 1) - 2, px + width, py};
    ZRef<CFixedSizePopupMenu> menu = new CFixedSizePopupMenu(items, flags);
    if (!menu->CPane::Create(pm->GetRoot(), r, 6, -1, 0) || !menu->Build(width, h)) {
        menu->Close();
        return -1;
    }
    return menu->DoModal();
}

int CFixedSizePopupMenu::OnChildSelChanged(CPaneID* id, std::intptr_t)
{
    if (DirectChildIndex(id) != 0 || !m_list)
        return 0;
    int sel = m_list->GetCurSel();
    if (sel < 0 || sel >= m_list->ItemCount() || m_list->GetItem(sel).disabled)
        return 0;
    EndDialog(sel);
    return 1;
}

int CFixedSizePopupMenu::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (m_list && LeavesList(id, 0))
        m_list->SetHover(-1, 0);
    return CSuicidePane::OnChildMouseLeave(id, param);
}

void PlaceCentredAbove(CPane& menu, CPane& opener)
{
    const PANERECT b = opener.GetRectOnRoot();
    const PANERECT m = menu.GetRect();
    const int x = b.left + ((b.right - b.left) / 2 - (m.right - m.left) / 2);
    const int y = b.top - 5 - (m.bottom - m.top);
    menu.SetPosition(x, y, 0);
}

void CRolloutSuicidePane::PlaceAbove(CPane& opener)
{
    PlaceCentredAbove(*this, opener);
    const PANERECT b = opener.GetRectOnRoot();
    m_openerArea = {b.left, b.top - 5, b.right, b.bottom};
}
