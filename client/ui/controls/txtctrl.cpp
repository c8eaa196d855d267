// The text control: layout, shrink-to-fit, drawing and the number helpers.
#include "client/ui/controls/txtctrl.h"

#include "client/core/app/nation.h"
#include "client/core/app/services.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/text/fontstyle.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The longest value, a sign with 19 digits, takes 21 bytes with its terminator, so the buffer has
// room for it. The digits and the sign are ASCII, so widening char by char gives correct UTF-16.
std::u16string Decimal(long long n)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", n);
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

} // namespace

CTxtCtrl::CTxtCtrl() : TStateTrigger<long>(0)
{
    AddTrigger(this, false);
}

std::u16string CTxtCtrl::GetTooltipText()
{
    // Relayout fills m_tooltip when it cuts a text in nations 4 to 7; otherwise it is empty and
    // the base tooltip shows.
    return m_tooltip.empty() ? CFontCtrl::GetTooltipText() : m_tooltip;
}

int CTxtCtrl::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CFontCtrl::LoadFromXml(element, parent))
        return 0;
    m_align = XmlGetAlign(element, 0);
    m_valign = XmlGetVAlign(element);
    m_lineHeight = XmlGetAttribIntDef(element, u"lineheight", 12);
    m_bgColor = static_cast<std::uint32_t>(XmlGetAttribIntDef(element, u"bg_color", 0x00FFFFFF));
    std::u16string text = XmlGetAttrib(element, u"text");
    if (GetNationCode() != 0 && !text.empty())
        text = GetClientServices().Localize(text);
    // A control with no text attribute passes an empty string here, which equals a fresh m_plain,
    // so SetText returns without a layout. AppendText has to cope with that state.
    SetText(text, 1);
    return 1;
}

// At least 1, even when the control is lower than one line or the pitch is not positive, so
// callers can count on showing a line. A height of 80 with a pitch of 12 gives 6.
int CTxtCtrl::VisibleLines() const
{
    int pitch = Pitch();
    int height = m_rect.bottom - m_rect.top;
    return pitch > 0 ? std::max(1, height / pitch) : 1;
}

// Judges the lines of the latest WrapLines call, so m_lines and m_styleFont must belong to the
// same pass. The line count is tested first because it needs no measuring.
bool CTxtCtrl::NeedsCut()
{
    int visible = VisibleLines();
    if (static_cast<int>(m_lines.size()) > visible)
        return true;
    int width = m_rect.right - m_rect.left;
    for (STextLine const& l : m_lines)
        if (m_styleFont->MeasureRange(l.start, l.start + static_cast<int>(l.text.size())) > width)
            return true;
    return false;
}

// The markup must not be a view of m_plain: the loop assigns m_plain and then reads the markup
// again for the next size.
void CTxtCtrl::Layout(std::u16string_view markup, int relayout)
{
    int width = m_rect.right - m_rect.left;
    bool shrink = !m_scrollHosted && GetNationCode() != 0;
    // The size is chosen from the lines of this text at each size (not from
    // what an earlier draw reported), a pixel at a time down to 7.
    m_shrunkSize = m_fontSize + 1;
    // The loop starts one above m_fontSize, so the first pass tries the control's own size. A size
    // of 7 or less gets that one pass.
    do {
        --m_shrunkSize;
        // GetFontSize and Pitch read this flag, so it is set before NeedsCut counts visible lines.
        // At size 11 of 12 a line height of 12 becomes a pitch of 11, which may let one more line
        // in.
        m_shrunk = m_shrunkSize != m_fontSize;
        Render();
        m_plain = m_styleFont->SetText(markup);
        m_lines.clear();
        m_styleFont->WrapLines(width, m_lines);
    } while (shrink && m_shrunkSize > 7 && NeedsCut());
    if (relayout) {
        m_cut = 0;
        Relayout();
    }
}

void CTxtCtrl::SetText(std::u16string_view markup, int relayout)
{
    // Compares with the plain text, so a text with tags differs from its own result and is laid
    // out again. SetAlign calls Layout directly to get past this test.
    if (markup == m_plain)
        return;
    Layout(markup, relayout);
}

// Draws the lines as they were last wrapped; it neither wraps nor picks a size. That is enough for
// scrolling, while a new text or alignment goes through Layout.
void CTxtCtrl::Relayout()
{
    if (!m_layer || !m_styleFont)
        return;
    int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
    COBGraphCanvas* canvas = m_layer->GetCanvas();
    if (canvas && canvas->GetWidth() == width && canvas->GetHeight() == height) {
        // FillRect blends a colour over what is there, so the old text would show through a
        // translucent background without this clearing first.
        FillRect(canvas, 0, width, 0, height, OBCOLOR_CLEAR);
        if (m_bgColor != OBCOLOR_CLEAR)
            FillRect(canvas, 0, width, 0, height, m_bgColor);
    } else {
        SetColorFill(1, m_bgColor);
        // The earlier pointer was null or had the wrong size, so it is fetched anew after
        // SetColorFill.
        canvas = m_layer->GetCanvas();
    }
    // Emptied before the early return, so that a control without lines keeps no links of its
    // former text.
    m_links.clear();
    if (m_lines.empty() || !canvas)
        return;
    int pitch = Pitch();
    int g = m_styleFont->MainFont()->Size();
    int count = static_cast<int>(m_lines.size());
    int visible = std::min(VisibleLines(), count);
    // The y of the first line drawn; (pitch - g) / 2 centres the font size within its pitch. With
    // height 60, two lines of pitch 16 and size 12, the middle case gives (60 - 32) / 2 + 2 = 16.
    int y = m_valign == 0 ? (pitch - g) / 2
            : m_valign == 1 ? (height - visible * pitch) / 2 + (pitch - g) / 2
                            : height - pitch + (pitch - g) / 2;
    int baseline = y;
    // The second number of the scroll pair is the first line shown. Clamping keeps the index
    // valid; a value past the end draws no lines.
    int first = std::clamp(m_scroll.second, 0, count);
    int last = std::min(first + visible, count);
    int nation = GetNationCode();
    int lineX = 0, drawnWidth = 0;
    m_tooltip.clear();
    for (int i = first; i < last; ++i) {
        STextLine const& line = m_lines[static_cast<size_t>(i)];
        int from = line.start, to = line.start + static_cast<int>(line.text.size());
        int w = m_styleFont->MeasureRange(from, to);
        int forceCut = i == last - 1 && last < count;
        if (m_align == 3) {
            CAutoFont* font = m_styleFont->MainFont();
            int n = static_cast<int>(line.text.size());
            if (n == 1) {
                lineX = (width - w) / 2;
                font->DrawText(line.text, lineX, y, canvas);
            } else {
                // Spreads the spare width between the characters: width 100, text 40 and 4
                // characters give gaps of 20, plus m_adjust. A single character has no gap and
                // would divide by zero, hence its own branch.
                int gap = (width - w) / (n - 1) + m_adjust;
                int x = lineX = 0;
                for (int k = 0; k < n; ++k) {
                    std::u16string_view ch(line.text.data() + k, 1);
                    font->DrawText(ch, x, y, canvas);
                    x += font->GetTextWidth(ch) + gap;
                }
            }
        } else {
            lineX = m_align == 1 ? (width - w) / 2 : m_align == 2 ? width - w : 0;
            m_styleFont->DrawLine(from, to, canvas, lineX, y, &m_links, this, &m_cut, forceCut);
        }
        if (forceCut && nation >= 4 && nation <= 7)
            m_tooltip = m_plain;
        drawnWidth += w;
        y += pitch;
    }
    if (m_strike) {
        int sy = g / 2 + baseline;
        DrawLine(canvas, lineX - m_strikeOverhang, sy, lineX + drawnWidth + m_strikeOverhang, sy, m_strikeColor);
    }
}

void CTxtCtrl::OnStateChanged(TStateTrigger<long>*, long state)
{
    if (TXTSTATEDATA* d = GetStateData<TXTSTATEDATA>(state))
        SetText(d->text, 1);
}

void CTxtCtrl::SetTextInt(int n)
{
    SetText(Decimal(n), 1);
}

void CTxtCtrl::SetNumberGrouped(int n)
{
    // Taken as long long because the absolute value of the smallest int does not fit an int.
    long long a = std::llabs(static_cast<long long>(n));
    if (a < 1000) {
        SetTextInt(n);
        return;
    }
    std::u16string digits = Decimal(a), grouped;
    for (size_t k = 0; k < digits.size(); ++k) {
        // A comma goes in where the digits still to come are a multiple of three; k > 0 prevents a
        // leading one. For 1234567 that is before k = 1 and k = 4.
        if (k > 0 && (digits.size() - k) % 3 == 0)
            grouped.push_back(u',');
        grouped.push_back(digits[k]);
    }
    SetText(n < 0 ? u"-" + grouped : grouped, 1);
}

void CTxtCtrl::CountTo(int target)
{
    // Stops a count still running, so the new one starts from the number now shown.
    KillTimer(kTimerCountTo);
    int shown = ParseDecimal(m_plain);
    if (shown == target) {
        SetTextInt(target);
        return;
    }
    m_countFrom = shown;
    m_countTo = target;
    SetTimer(kTimerCountTo, 50, 0);
}

void CTxtCtrl::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kTimerCountTo) {
        CFontCtrl::OnTimer(id, value);
        return;
    }
    // The step is a tenth of the whole distance and stays the same, because m_countFrom is fixed.
    // From 0 to 95 it is 9, and the last tick stops at 95 instead of 99. Distances below 10 give 0
    // and jump to the target.
    long long step = std::llabs(static_cast<long long>(m_countTo) - m_countFrom) / 10;
    long long shown = ParseDecimal(m_plain);
    long long next = m_countTo;
    if (step != 0)
        next = m_countTo > shown ? std::min<long long>(shown + step, m_countTo)
                                 : std::max<long long>(shown - step, m_countTo);
    SetTextInt(static_cast<int>(next));
    if (next == m_countTo)
        KillTimer(kTimerCountTo);
}

void CTxtCtrl::SetTextFade(std::u16string_view markup)
{
    if (markup == m_plain)
        return;
    ZRef<COBGraphCanvas> before;
    if (COBGraphCanvas* c = m_layer ? m_layer->GetCanvas() : nullptr) {
        // The old picture is copied before SetText, which may draw the new text on the same
        // canvas. If the copy cannot be created, the text changes without a fade.
        before = new COBGraphCanvas();
        if (before->Create(c->GetWidth(), c->GetHeight(), 0, OBKIND_A8R8G8B8))
            Blt(before, 0, 0, c, OBBLT_COPY);
        else
            before = nullptr;
    }
    SetText(markup, 1);
    if (before)
        FadeFrom(before);
}

void CTxtCtrl::SetAlign(int alignment)
{
    m_align = alignment;
    // A copy, because Layout overwrites m_plain while it still reads its argument.
    std::u16string plain = m_plain;
    Layout(plain, 1);
}

void CTxtCtrl::AppendText(std::u16string_view markup, int relayout)
{
    if (!m_styleFont)
        Render();
    m_plain = m_styleFont->AppendText(markup);
    m_lines.clear();
    m_styleFont->WrapLines(m_rect.right - m_rect.left, m_lines);
    while (m_maxLines > 0 && static_cast<int>(m_lines.size()) > m_maxLines) {
        // More lines than a positive limit means at least two, so m_lines[1] exists. Its start is
        // the length of the first line with its break; the remaining starts move down by it.
        // Starts 0, 4, 8 with a limit of 2 become 0, 4.
        int n = m_lines[1].start;
        m_plain = m_styleFont->DropFront(n);
        m_lines.erase(m_lines.begin());
        for (STextLine& l : m_lines)
            l.start -= n;
    }
    if (relayout)
        Relayout();
}

void CTxtCtrl::SetLineRange(std::pair<int, int> range)
{
    m_scroll = range;
    Relayout();
}

std::pair<int, int> CTxtCtrl::GetScrollRange()
{
    // The largest first line that still fills the view: 4 lines with 2 visible give 2, and a text
    // that fits gives 0.
    return {0, std::max(0, static_cast<int>(m_lines.size()) - VisibleLines())};
}
