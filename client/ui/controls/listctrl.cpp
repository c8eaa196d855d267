// The list control: loading, items, selection and hover, hit tests, paging
// and drawing of both modes.
#include "client/ui/controls/listctrl.h"

#include "client/core/app/nation.h"
#include "client/ui/controls/ctrldraw.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/sbctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/fontstyle.h"

#include <algorithm>
#include <string>

namespace {

// The list reports hover changes under kind 20.
constexpr int kNotifyHoverChanged = NK_MENU_COMMAND;

// Packs both indexes into one notification value, the old one in the high byte. From 3 to 0 gives
// 0x0300, and -1 becomes 0xFF. Only the low bytes survive, so 300 arrives as 0x2C; a receiver that
// needs the full index has to ask the list for it.
int LowBytes(int oldIndex, int newIndex)
{
    return ((oldIndex & 0xFF) << 8) | (newIndex & 0xFF);
}


} // namespace

CListCtrl::CListCtrl() = default;

CListCtrl::~CListCtrl() = default;

// Null while the list has no scroll bar, since the cast of a null pointer gives null; callers test
// the result before using it.
CSbCtrlImpl* CListCtrl::ScrollBar() const
{
    return dynamic_cast<CSbCtrlImpl*>(m_scrollBar.get());
}

int CListCtrl::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CCtrl::LoadFromXml(element, parent))
        return 0;
    m_customDraw = XmlGetAttribInt(element, u"custom_draw") != 0;
    std::u16string face = XmlGetAttribDef(element, u"font_name", DefaultFontName(GetNationCode()));
    m_fontSize = XmlGetAttribIntDef(element, u"font_size", 12);
    std::uint32_t style = ParseFontStyle(XmlGetAttribDef(element, u"font_style", u"f"));
    m_align = XmlGetAlign(element, 1);
    static constexpr char16_t const* kColours[4] = {u"font_color", u"font_color_rollover", u"font_color_selected",
                                                    u"font_color_disabled"};
    // The colour names stand in the order of kFontNormal to kFontDisabled, because the loop index
    // serves both arrays. The four fonts differ in colour only.
    for (int i = 0; i < 4; ++i) {
        m_fonts[i] = new CStyleFont();
        m_fonts[i]->SetFont(face, m_fontSize, XmlGetColor(element, kColours[i]), style);
    }
    // Only the starting value: the member is public, so an owner can turn the separate hover mark
    // on for a plain list too.
    m_hoverHighlight = m_customDraw;
    if (m_customDraw) {
        m_rolloverBar = PaneImage(XmlGetAttrib(element, u"bar_rollover"), this);
        m_selectedBar = PaneImage(XmlGetAttrib(element, u"bar_selected"), this);
        m_dx = XmlGetAttribInt(element, u"dx");
        m_dy = XmlGetAttribInt(element, u"dy");
        // The rollover bar sets the row size, and the selected bar only when there is no rollover
        // bar. With neither, bh is 0 and the list gets no row layers, so it shows and hits
        // nothing.
        COBGraphCanvas* bar = m_rolloverBar ? m_rolloverBar.get() : m_selectedBar.get();
        int bw = bar ? bar->GetWidth() : 0, bh = bar ? bar->GetHeight() : 0;
        // Only whole bar rows: a partial row at the bottom is not made.
        for (int i = 0; bh > 0 && (i + 1) * bh <= m_rect.bottom - m_rect.top; ++i) {
            ZRef<IOBPaneLayer> row = MakeLayerUnder(m_layer.get(), 0, i * bh, bw, bh);
            if (!row)
                break;
            if (ZRef<COBGraphCanvas> c = MakeClearCanvas(bw, bh))
                row->AddCanvas(c, 0, true);
            m_rowLayers.push_back(row);
        }
    } else {
        m_rowColor = 0xFFD2D2D2u;
        m_borderColor = 0xFF9A9A9Au;
        m_hoverColor = m_selectedColor = 0xFF4D7CCEu;
    }
    UpdatePageControls();
    MeasureWidest();
    m_allDirty = true;
    Redraw();
    m_selection = m_hover = -1;
    return 1;
}

std::u16string CListCtrl::GetTooltipText()
{
    if (m_hover >= 0 && m_hover < ItemCount() && !m_items[static_cast<size_t>(m_hover)].tooltip.empty())
        return m_items[static_cast<size_t>(m_hover)].tooltip;
    return CCtrl::GetTooltipText();
}

// Sends the notification under the list's own pane id. Without a published pane manager or an id
// it is dropped silently.
void CListCtrl::NotifyOwn(int kind, std::intptr_t param)
{
    if (CPaneMan* pm = CPaneMan::Published(); pm && GetPaneID())
        pm->RouteNotify(GetPaneID(), kind, nullptr, param);
}

// Takes any index, also -1 or one already noted: Redraw only asks whether a shown index is in the
// list, so extra entries cost a comparison and draw nothing.
void CListCtrl::MarkDirty(int index)
{
    m_repaint.push_back(index);
}

bool CListCtrl::IsDirty(int index) const
{
    return m_allDirty || std::find(m_repaint.begin(), m_repaint.end(), index) != m_repaint.end();
}

int CListCtrl::VisibleRows() const
{
    // The 2 pixels are the top and bottom border lines. A height of 41 with font size 12 gives (41
    // - 2) / 13 = 3 rows; a list lower than its borders gives 0.
    return std::max(0, (m_rect.bottom - m_rect.top - 2) / Pitch());
}

int CListCtrl::ScrollBarWidth() const
{
    if (!m_scrollBar)
        return 0;
    PANERECT r = m_scrollBar->GetRect();
    return r.right - r.left;
}

// The scroll position is used directly as the index of the top item, so drawing and HitTest both
// start from here and must stay in step.
int CListCtrl::FirstShown() const
{
    CSbCtrlImpl* sb = ScrollBar();
    return sb ? sb->GetPosition() : 0;
}

int CListCtrl::AddItem(std::u16string text, std::int32_t data, int hasChildren, int disabled, std::u16string tooltip)
{
    m_items.push_back({std::move(text), data, hasChildren, disabled, std::move(tooltip)});
    int index = ItemCount() - 1;
    // The widest text is measured again on the next ask.
    m_widest = 3;
    if (!m_customDraw) {
        int rows = VisibleRows();
        // The bar is made once, by the first item that no longer fits. If loading it fails,
        // m_scrollBar stays null and the next added item tries again.
        if (ItemCount() > rows && !m_scrollBar) {
            int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
            std::u16string e = u"<sb x='" + DecimalText(w - 1) + u"' y='1' width='1' height='" + DecimalText(h - 1) +
                               u"' visible='1' vertical='1'/>";
            CMarkup m(e);
            ZRef<CPane> sb = new TGreedyCapturePane<CSbCtrlImpl>();
            if (m.FindElem() && static_cast<CSbCtrlImpl*>(sb.get())->LoadFromXml(m, this))
                m_scrollBar = sb;
            // The bar takes width from every row, which changes where texts are cut and aligned,
            // so marking the new item alone would not do.
            m_allDirty = true;
        }
        // Passes position 0, so adding an item asks for the top of the list again.
        if (CSbCtrlImpl* sb = ScrollBar())
            sb->SetScrollInfo(ItemCount(), 0, rows);
    }
    UpdatePageControls();
    MarkDirty(index);
    Redraw();
    return index;
}

void CListCtrl::ResetContent()
{
    m_items.clear();
    m_selection = m_hover = -1;
    m_topRow = 0;
    m_widest = 3;
    // An existing scroll bar is emptied, not removed, and its strip still counts in
    // ScrollBarWidth.
    if (CSbCtrlImpl* sb = ScrollBar())
        sb->SetScrollInfo(0, 0, VisibleRows());
    UpdatePageControls();
    m_allDirty = true;
    Redraw();
}

void CListCtrl::SetCurSel(int index, int notify)
{
    // With the separate hover mark, choosing the selected item again does nothing and sends
    // nothing. Other lists go on and notify even when the selection stays the same.
    if (m_hoverHighlight && index == m_selection)
        return;
    int old = m_selection;
    // The empty list needs its own branch because std::clamp requires low <= high, and here high
    // would be -1. With items, -1 selects item 0, so this method cannot clear a selection.
    m_selection = m_items.empty() ? -1 : std::clamp(index, 0, ItemCount() - 1);
    if (CSbCtrlImpl* sb = ScrollBar()) {
        int rows = VisibleRows();
        int first = sb->GetPosition();
        // Scrolls only when the selection is out of view, asking for it as the top row. With 10
        // items and 3 rows, 5 becomes the top, while 9 is held at 7 by the bar.
        if (m_selection >= 0 && (m_selection < first || m_selection >= first + rows))
            sb->SetScrollInfo(ItemCount(), m_selection, rows);
    }
    if (m_selection != old) {
        m_allDirty = true;
        Redraw();
    }
    if (notify && GetParent())
        NotifyOwn(NK_SEL_CHANGED, LowBytes(old, m_selection));
}

// Stores the index unchecked; -1 means no hover. The selected row is marked as well because in a
// plain list the hovered row takes the highlight from it, so it may have to be drawn in either
// direction.
void CListCtrl::SetHover(int index, int notify)
{
    int old = m_hover;
    m_hover = index;
    MarkDirty(old);
    MarkDirty(m_selection);
    MarkDirty(m_hover);
    Redraw();
    if (notify)
        NotifyOwn(kNotifyHoverChanged, LowBytes(old, index));
}

// Counts from item 0 whatever the scroll position and leaves out the 1-pixel border offset that
// HitTest adds: with a pitch of 13, item 2 spans 26 to 39.
PANERECT CListCtrl::GetItemRect(int index) const
{
    int top = index * Pitch();
    return {0, top, m_rect.right - m_rect.left, top + Pitch()};
}

int CListCtrl::HitTest(int x, int y)
{
    if (m_customDraw) {
        for (int b = 0; b < RowLayerCount(); ++b) {
            IOBPaneLayer* row = RowLayer(b);
            int bw = row->GetWidth(), bh = row->GetHeight();
            // The item check keeps bar rows past the last item from being hit, as on a last page
            // that is only partly filled.
            if (m_topRow + b < ItemCount() && x >= 0 && x < bw && y >= b * bh && y < (b + 1) * bh)
                return m_topRow + b;
        }
        return -1;
    }
    int first = FirstShown(), height = m_rect.bottom - m_rect.top, width = m_rect.right - m_rect.left;
    if (x < 0 || x >= width - ScrollBarWidth())
        return -1;
    for (int i = first; i < ItemCount(); ++i) {
        // Rows begin under the 1-pixel top border. With item 5 on top and a pitch of 13, item 7
        // starts at 1 + 2 * 13 = 27. A row cut off by the bottom edge can still be hit.
        int top = 1 + (i - first) * Pitch();
        if (top >= height)
            break;
        if (y >= top && y < top + Pitch())
            return i;
    }
    return -1;
}

int CListCtrl::MeasureWidest()
{
    // 3 is the mark for "not measured", set whenever the items change. A true width of 3 is just
    // measured again with the same result.
    if (m_widest != 3)
        return m_widest;
    m_widest = 0;
    CAutoFont* f = m_fonts[kFontNormal] ? m_fonts[kFontNormal]->MainFont() : nullptr;
    for (Item const& it : m_items)
        m_widest = std::max(m_widest, GetMarkupWidth(f, it.text));
    return m_widest;
}

// Next is enabled only if another page has an item: with 5 items and 2 rows it is on at top rows 0
// and 2 and off at 4. The owner sets both controls after loading, so either may be null.
void CListCtrl::UpdatePageControls()
{
    int rows = RowLayerCount();
    if (m_prevPage)
        m_prevPage->Enable(m_topRow - rows >= 0);
    if (m_nextPage)
        m_nextPage->Enable(m_topRow + rows < ItemCount());
}

int CListCtrl::OnMouseMove(SInputEvent& e)
{
    int i = HitTest(e.x, e.y);
    // Points off the rows leave the last hover in place, and moving within one row neither redraws
    // nor notifies.
    if (i >= 0 && i != m_hover)
        SetHover(i, 1);
    return CCtrl::OnMouseMove(e);
}

int CListCtrl::OnLButtonUp(SInputEvent& e)
{
    int i = HitTest(e.x, e.y);
    if (i >= 0)
        SetCurSel(i, 1);
    return CCtrl::OnLButtonUp(e);
}

int CListCtrl::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (!id) {
        // A null id is the list itself being left. With the separate hover mark only the hover
        // goes and the selection stays; otherwise the selection is cleared and m_hover is kept. No
        // notification is sent.
        int& mark = m_hoverHighlight ? m_hover : m_selection;
        if (mark >= 0) {
            MarkDirty(mark);
            MarkDirty(-1);
            mark = -1;
            Redraw();
        }
    }
    return CCtrl::OnChildMouseLeave(id, param);
}

int CListCtrl::OnChildBtnClicked(CPaneID* id, std::intptr_t)
{
    // Only the list's own page buttons: direct children 0 and 1.
    if (!m_customDraw || !id || id->Next())
        return 0;
    int rows = RowLayerCount();
    // A step past either end changes nothing. With 5 items and 2 rows, next goes 0, 2, 4 and then
    // stays at 4, where one item is shown.
    if (id->Index() == 0 && m_topRow - rows >= 0)
        m_topRow -= rows;
    else if (id->Index() == 1 && m_topRow + rows < ItemCount())
        m_topRow += rows;
    else if (id->Index() != 0 && id->Index() != 1)
        return 0;
    UpdatePageControls();
    m_allDirty = true;
    Redraw();
    return 0;
}

int CListCtrl::OnChildSelChanged(CPaneID* id, std::intptr_t)
{
    if (!id)
        return 0;
    // The scroll bar moved: the rows show from its new position. Its
    // notification ends here, so owners see only the list's own selection.
    m_allDirty = true;
    Redraw();
    return 1;
}

void CListCtrl::SetActive(int active)
{
    // Bar rows are layers of their own, so they have to be suppressed and shown along with the
    // control.
    CCtrl::SetActive(active);
    for (auto& row : m_rowLayers)
        row->SetSuppressed(!active);
}

// ---------------------------------------------------------------- drawing

void CListCtrl::Redraw()
{
    // Marks hold item indexes, not row numbers, so the row's item is worked out from m_topRow
    // before asking.
    if (m_customDraw) {
        for (int b = 0; b < RowLayerCount(); ++b)
            if (IsDirty(m_topRow + b))
                DrawCustomRow(b);
    } else if (m_layer) {
        int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
        COBGraphCanvas* canvas = m_layer->GetCanvas();
        // A canvas of the wrong size is replaced through SetColorFill, and all rows must then be
        // drawn because the new one holds none of them.
        if (!canvas || canvas->GetWidth() != width || canvas->GetHeight() != height) {
            SetColorFill(1, 0x00FFFFFFu);
            canvas = m_layer->GetCanvas();
            m_allDirty = true;
        }
        if (canvas && m_fonts[kFontNormal]) {
            int first = FirstShown();
            // Runs on to the visible rows when there are fewer items, so the empty rows below the
            // last item get the row colour too.
            int last = std::max(ItemCount(), VisibleRows());
            for (int i = first, y = 1; i < last && y < canvas->GetHeight(); ++i, y += Pitch())
                if (IsDirty(i))
                    DrawPlainRow(canvas, i, y);
            // The border comes after the rows because the last row's fill may run over the bottom
            // line.
            DrawLine(canvas, 0, 0, width - 1, 0, m_borderColor);
            DrawLine(canvas, 0, height - 1, width - 1, height - 1, m_borderColor);
            DrawLine(canvas, 0, 0, 0, height - 1, m_borderColor);
            DrawLine(canvas, width - 1, 0, width - 1, height - 1, m_borderColor);
        }
    }
    m_repaint.clear();
    m_allDirty = false;
}

void CListCtrl::DrawPlainRow(COBGraphCanvas* canvas, int index, int y)
{
    int width = canvas->GetWidth();
    CStyleFont* font = m_fonts[kFontNormal].get();
    std::uint32_t fill = m_rowColor;
    // Here hover and selection can show on two rows at once, hover winning where they meet. In the
    // other branch one row is highlighted: the hovered one, or the selected one while nothing is
    // hovered.
    if (m_hoverHighlight) {
        if (index == m_hover) {
            font = m_fonts[kFontRollover].get();
            fill = m_hoverColor;
        } else if (index == m_selection) {
            font = m_fonts[kFontSelected].get();
            fill = m_selectedColor;
        }
    } else if (index == m_hover || (m_hover < 0 && index == m_selection)) {
        font = m_fonts[kFontSelected].get();
        fill = m_selectedColor;
    }
    FillRect(canvas, 1, width - 2, y, Pitch(), fill);
    if (index < 0 || index >= ItemCount())
        return;
    Item const& it = m_items[static_cast<size_t>(index)];
    if (it.disabled)
        font = m_fonts[kFontDisabled].get();
    int sbw = ScrollBarWidth();
    // Lengths are taken from the string SetText returns, not from it.text, which may hold markup
    // that is never shown.
    std::u16string const& plain = font->SetText(it.text);
    int len = static_cast<int>(plain.size());
    int textWidth = font->MeasureRange(0, len);
    int room = width - sbw;
    int shown = len;
    bool cut = textWidth > room;
    if (cut) {
        // The characters that fit beside "...".
        int dots = font->MainFont() ? font->MainFont()->GetTextWidth(u"...") : 0;
        shown = 0;
        while (shown < len && font->MeasureRange(0, shown + 1) <= room - dots)
            ++shown;
        textWidth = font->MeasureRange(0, shown) + dots;
    }
    // 0 aligns left, 1 centres, other values align right. For a width of 120, no scroll bar and a
    // text of 40, x is 1, 78 / 2 + 1 = 40, or 79.
    int x = m_align == 0 ? 1 : m_align == 1 ? (width - sbw - textWidth - 2) / 2 + 1 : width - sbw - textWidth - 1;
    font->DrawLine(0, shown, canvas, x, y, nullptr, this, nullptr, 0);
    if (cut && font->MainFont())
        font->MainFont()->DrawText(u"...", x + font->MeasureRange(0, shown), y, canvas);
    if (it.hasChildren && font->MainFont()) {
        int plus = font->MainFont()->GetTextWidth(u"+");
        font->MainFont()->DrawText(u"+", (m_rect.right - m_rect.left) - plus - 4, y, canvas);
    }
}

void CListCtrl::DrawCustomRow(int row)
{
    IOBPaneLayer* layer = RowLayer(row);
    COBGraphCanvas* canvas = layer->GetCanvas();
    if (!canvas)
        return;
    int item = m_topRow + row;
    int w = canvas->GetWidth(), h = canvas->GetHeight();
    // Clears to transparent first: the bars are laid over the canvas, and a row that lost its mark
    // would otherwise keep the old bar and text.
    FillRect(canvas, 0, w, 0, h, 0x00FFFFFFu);
    bool selected = item == m_selection, hovered = item == m_hover;
    // The order matters: a row both selected and hovered shows the selected bar if there is one,
    // then the rollover bar, and the plain fill only when neither applies.
    if (selected && m_selectedBar)
        Blt(canvas, 0, 0, m_selectedBar, OBBLT_OVER);
    else if (hovered && m_rolloverBar)
        Blt(canvas, 0, 0, m_rolloverBar, OBBLT_OVER);
    else if (selected)
        FillRect(canvas, 0, w, 0, h, kSelectedFill);
    if (item < 0 || item >= ItemCount())
        return;
    Item const& it = m_items[static_cast<size_t>(item)];
    int state = selected ? 2 : hovered ? 1 : 0;
    // Disabled decides the font before selection and hover, but state still tells the callback
    // which of those holds.
    int font = it.disabled ? kFontDisabled : selected ? kFontSelected : hovered ? kFontRollover : kFontNormal;
    if (m_fonts[font])
        m_fonts[font]->DrawText(it.text, canvas, m_dx, m_dy);
    // Runs last, so the hook draws over the bar and text. It is not called for rows without an
    // item.
    if (m_rowCallback)
        m_rowCallback(canvas, state, it);
}
