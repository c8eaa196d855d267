// The edit control: text and limits, caret and scrolling, drawing, keys,
// mouse, focus and the clipboard.
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imemanager.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/nation.h"
#include "client/core/framework/crypto/secure_wipe.h"
#include "client/ui/controls/ctrldraw.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/fontstyle.h"
#include "platform/base/codepage.h"
#include "platform/window/window.h"

#include <algorithm>
#include <vector>

namespace {

bool IsHigh(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

constexpr int kKeyC = 'C', kKeyV = 'V', kKeyX = 'X';
constexpr int kVkLButton = 0x01;

bool KeyDown(int vk)
{
    CPaneMan* pm = CPaneMan::Published();
    return pm && pm->IsKeyDown(vk);
}

} // namespace

size_t CharNextIndex(std::u16string_view text, size_t i)
{
    if (i >= text.size())
        return text.size();
    if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]))
        return i + 2;
    return i + 1;
}

size_t CharPrevIndex(std::u16string_view text, size_t i)
{
    i = std::min(i, text.size());
    if (i == 0)
        return 0;
    if (IsLow(text[i - 1]) && i >= 2 && IsHigh(text[i - 2]))
        return i - 2;
    return i - 1;
}

int AnsiByteLength(std::u16string_view text)
{
    if (text.empty())
        return 0;
    return WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()),
                               nullptr, 0, nullptr, nullptr);
}

// ------------------------------------------------------------------ caret

void CEditCaret::Create(IOBPaneLayer* parent, int height)
{
    m_height = height;
    m_layer = MakeLayerUnder(parent, 0, 0, 1, std::max(height, 1));
    if (!m_layer)
        return;
    if (ZRef<COBGraphCanvas> c = MakeClearCanvas(1, std::max(height, 1))) {
        FillRect(c, 0, 1, 0, std::max(height, 1), 0xFFFFFFFFu);
        m_layer->AddCanvas(c, 0, true);
    }
    Hide();
}

// The bar's alpha is an offset on the edit's own (the layer's vectors are
// chained to the pane's), so the caret fades with its pane: 0 shows it at
// the pane's strength, -255 hides it.
void CEditCaret::Place(int x, int y, int width, bool imeOpen)
{
    if (!m_layer)
        return;
    m_x = x;
    m_y = y;
    SetVecLocal(m_layer->GetPosVec(), x, y);
    SetVecLocal(m_layer->GetSizeVec(), std::max(width, 1), std::max(m_height, 1));
    COBGraphVector* alpha = m_layer->GetAlphaVec();
    alpha->SetMover(nullptr);
    SetVecLocal(alpha, 0, 0);
    SVecKeyFrame frames[2] = {{kBlinkMs, imeOpen ? -128 : 0, 0}, {kBlinkMs, -255, 0}};
    alpha->SetMover(new CVCDiscreteMove(frames, 2, 0, true, GraphClock()));
    m_shown = true;
}

void CEditCaret::Hide()
{
    m_shown = false;
    if (!m_layer)
        return;
    COBGraphVector* alpha = m_layer->GetAlphaVec();
    alpha->SetMover(nullptr);
    SetVecLocal(alpha, -255, 0);
}

// ------------------------------------------------------------------- text

CEditCtrl::CEditCtrl() = default;

CEditCtrl::~CEditCtrl()
{
    CImeManager* ime = CImeManager::Published();
    if (ime && ime->Edit() == this)
        ime->Detach();
    // A short text lives inside the string itself, so inside this object.
    SecureWipe(m_text);
}

namespace {

// The manager, when it serves this edit.
CImeManager* ServingIme(CEditCtrl const* edit)
{
    CImeManager* ime = CImeManager::Published();
    return ime && ime->Edit() == edit ? ime : nullptr;
}

} // namespace

bool CEditCtrl::HasSelection() const
{
    int a, b;
    GetSel(a, b);
    return a < b;
}

void CEditCtrl::GetSel(int& from, int& to) const
{
    int len = static_cast<int>(m_text.size());
    int caret = std::clamp(m_caret, 0, len);
    int anchor = m_anchor < 0 ? caret : std::min(m_anchor, len);
    from = std::min(anchor, caret);
    to = std::max(anchor, caret);
}

SecureU16String CEditCtrl::DisplayText() const
{
    if (m_password)
        return SecureU16String(m_text.size(), u'*');
    if (m_numberMode) {
        std::u16string amount = FormatDigitText(m_text);
        SecureU16String shown(amount);
        SecureWipe(amount);
        return shown;
    }
    return m_text;
}

void CEditCtrl::NotifyOwn(int kind, std::intptr_t param)
{
    if (CPaneMan* pm = CPaneMan::Published(); pm && GetPaneID())
        pm->RouteNotify(GetPaneID(), kind, nullptr, param);
}

void CEditCtrl::BuildFonts(std::uint32_t colour)
{
    // Keep face, size and style of the current font 0.
    std::u16string name = m_fonts[0] ? m_fonts[0]->Name() : std::u16string();
    int size = m_fonts[0] ? m_fonts[0]->Size() : 12;
    std::uint32_t style = m_fonts[0] ? m_fonts[0]->Style() : OBFONT_SMOOTH;
    std::uint32_t colours[5] = {colour, kDisabledColor, kSelectedTextColor, 0xFF000000u, 0xFFFFFFFFu};
    for (int i = 0; i < 5; ++i) {
        ZRef<CAutoFont> f = new CAutoFont();
        f->SetFont(name, size, colours[i], style);
        // Lines break at any character: the edit counts characters, not words.
        f->m_wordWrap = 0;
        m_fonts[i] = f;
    }
    m_fontHeight = m_fonts[0]->Size();
}

int CEditCtrl::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CCtrl::LoadFromXml(element, parent))
        return 0;
    std::u16string face = XmlGetAttribDef(element, u"font_name", DefaultFontName(GetNationCode()));
    int size = XmlGetAttribIntDef(element, u"font_size", 12);
    std::uint32_t colour = XmlGetColor(element, u"font_color");
    std::uint32_t style = ParseFontStyle(XmlGetAttribDef(element, u"font_style", u"f"));
    m_fonts[0] = new CAutoFont();
    m_fonts[0]->SetFont(face, size, colour, style);
    BuildFonts(colour);
    m_readOnly = m_readOnlyWanted = XmlGetAttribInt(element, u"read_only") != 0;
    m_password = XmlGetAttribInt(element, u"passwd") != 0;
    m_maxLines = std::max(1, XmlGetAttribInt(element, u"max_line"));
    m_maxText = XmlGetAttribInt(element, u"max_text");
    m_lineHeight = XmlGetAttribInt(element, u"line_height");
    m_valign = XmlGetVAlign(element);
    m_caretBar.Create(m_layer.get(), m_fontHeight);
    m_anchor = -1;
    InsertText(u"", 0, -1);
    m_anchor = 0;
    m_caret = static_cast<int>(m_text.size());
    m_numberMode = 0;
    m_pasteAllowed = 1;
    Redraw();
    return 1;
}

int CEditCtrl::MeasureTo(std::u16string_view s)
{
    CAutoFont* f = m_fonts[0].get();
    if (!f || s.empty())
        return 0;
    int trailing = s.back() == u' ' ? f->SpaceAdvance() : 0;
    if (m_maxLines <= 1)
        return f->GetTextWidth(s) + trailing;
    int width = Width();
    if (width <= 0)
        return f->GetTextWidth(s) + trailing;
    long long full = 0;
    std::u16string_view rest = s;
    for (;;) {
        int n = f->FitChars(rest, width, nullptr);
        if (n >= static_cast<int>(rest.size()))
            break;
        // A character wider than the line still takes a line of its own.
        n = std::max(n, static_cast<int>(CharNextIndex(rest, 0)));
        rest.remove_prefix(static_cast<size_t>(n));
        ++full;
    }
    long long total = full * width + f->GetTextWidth(rest) + trailing;
    return static_cast<int>(std::min<long long>(total, 0x3FFFFFFF));
}

bool CEditCtrl::RejectsText(std::u16string_view)
{
    return m_maxLines == 1;
}

int CEditCtrl::VisibleWidth() const
{
    // The Chinese mode sign sits inside the right end of the edit it serves.
    CImeManager* ime = ServingIme(this);
    CIndicatorPane* sign = ime ? ime->IndicatorPane() : nullptr;
    return Width() - (sign ? sign->m_width : 0);
}

bool CEditCtrl::Overflows(std::u16string_view candidate)
{
    if (m_numberMode && m_maxText >= 10) {
        int digits = 0;
        long long value = 0;
        for (char16_t c : candidate) {
            if (c < u'0' || c > u'9')
                continue;
            ++digits;
            if (digits <= 10)
                value = value * 10 + (c - u'0');
        }
        if (digits > 10 || value > 2147483647LL)
            return true;
    }
    if (AnsiByteLength(candidate) > m_maxText)
        return true;
    if (m_maxLines > 1) {
        int width = Width();
        if (width > 0 && MeasureTo(candidate) / width >= m_maxLines)
            return true;
        if (RejectsText(candidate))
            return true;
    }
    return false;
}

int CEditCtrl::InsertText(std::u16string_view text, int composing, int cursor)
{
    if (m_readOnly)
        return 0;
    m_anchor = m_caret;
    int len = static_cast<int>(m_text.size());
    if (m_caret < 0 || m_caret > len)
        return 0;
    bool wasComposition = composing != 0;
    SecureU16String left = m_text.substr(0, static_cast<size_t>(m_caret));
    size_t rightFrom = std::min(static_cast<size_t>(m_caret) + static_cast<size_t>(std::max(m_compLen, 0)),
                                m_text.size());
    SecureU16String right = m_text.substr(rightFrom);
    SecureU16String add(text);
    if (composing) {
        SecureU16String probe = left + add.substr(0, CharNextIndex(add, 0)) + right;
        if (Overflows(probe)) {
            add.clear();
            cursor = 0;
            composing = 0;
            if (CImeManager* ime = ServingIme(this))
                ime->CancelComposition();
        }
    } else if (Overflows(left + add + right)) {
        // The longest whole-character prefix that still fits: a longer
        // prefix never fits when a shorter one does not.
        std::vector<size_t> ends {0};
        for (size_t i = 0; i < add.size();)
            ends.push_back(i = CharNextIndex(add, i));
        size_t lo = 0, hi = ends.size() - 1;
        while (lo < hi) {
            size_t mid = (lo + hi + 1) / 2;
            if (Overflows(left + add.substr(0, ends[mid]) + right))
                hi = mid - 1;
            else
                lo = mid;
        }
        add.resize(ends[lo]);
        cursor = std::min(cursor, static_cast<int>(add.size()));
    }
    m_text = left + add + right;
    int end = std::min(m_caret + static_cast<int>(add.size()), static_cast<int>(m_text.size()));
    if (composing) {
        m_compLen = end - m_caret;
    } else {
        m_compLen = 0;
        m_caret = end;
    }
    m_anchor = m_caret;
    UpdateCaret(cursor, 1);
    if (!add.empty() || cursor >= 1 || wasComposition)
        NotifyOwn(NK_TEXT_CHANGED, 0);
    return end - m_caret;
}

void CEditCtrl::CommitText(std::u16string_view text)
{
    if (text.empty() && m_compLen == 0)
        return;
    DeleteSelection(true);
    InsertText(text, 0, -1);
    Redraw();
}

void CEditCtrl::SetComposition(std::u16string_view text)
{
    if (text.empty() && m_compLen == 0)
        return;
    DeleteSelection(false);
    InsertText(text, 1, -1);
    Redraw();
}

void CEditCtrl::OnImeOpenChanged(int open)
{
    m_imeOpen = open;
    UpdateCaret(-1, 0);
}

int CEditCtrl::OnImeMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    CImeManager* ime = CImeManager::GetInstance();
    // The focused edit, once it takes input, is the one served: it may have
    // taken the focus while it could not (fading in, a reply awaited), from
    // an edit that lost it without being told and is still attached.
    if (HasFocus() && IsInputActive() && ime->Edit() != this)
        ime->Attach(this);
    return ime->OnMessage(message, lParam, wParam);
}

int CEditCtrl::OnCustomMessage(UINT, WPARAM, LPARAM)
{
    return 0;
}

void CEditCtrl::SetText(std::u16string_view text, int selectAll)
{
    if (text == m_text)
        return;
    m_text = text;
    m_caret = static_cast<int>(m_text.size());
    m_compLen = 0;
    UpdateCaret(-1, 0);
    Redraw();
    if (selectAll)
        SelectAll();
    NotifyOwn(NK_TEXT_CHANGED, 0);
}

void CEditCtrl::WipeText()
{
    SecureWipe(m_text);
    m_caret = 0;
    m_compLen = 0;
    m_anchor = -1;
    UpdateCaret(-1, 0);
    Redraw();
    NotifyOwn(NK_TEXT_CHANGED, 0);
}

void CEditCtrl::SelectAll()
{
    KeepComposition();
    if (m_text.empty())
        return;
    m_anchor = 0;
    m_caret = static_cast<int>(m_text.size());
}

void CEditCtrl::SetNumberMode()
{
    m_numberMode = 1;
    m_caretBar.Hide();
    Redraw();
}

void CEditCtrl::SetReadOnly(bool on)
{
    m_readOnlyWanted = on;
    ApplyReadOnly(on || !IsInputActive());
}

void CEditCtrl::ApplyReadOnly(bool on)
{
    if ((m_readOnly != 0) == on)
        return;
    m_readOnly = on;
    if (on)
        m_caretBar.Hide();
    else if (HasFocus())
        UpdateCaret(-1, 1);
    Redraw();
}

void CEditCtrl::SetTextColor(std::uint32_t argb)
{
    if (!m_fonts[0])
        return;
    BuildFonts(argb);
    Redraw();
}

// --------------------------------------------------------------- deleting

void CEditCtrl::KeepComposition()
{
    if (m_compLen == 0)
        return;
    m_compLen = 0;
    // The text stays; the input method must not go on composing over it.
    if (CImeManager* ime = ServingIme(this))
        ime->CancelComposition();
}

void CEditCtrl::Copy()
{
    if (m_password)
        return;
    SecureU16String t;
    if (m_numberMode) {
        t = m_text;
    } else {
        int a, b;
        GetSel(a, b);
        t = m_text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
    }
    // Nothing selected leaves the clipboard as it was.
    if (!t.empty())
        CClientApp::CopyTextToClipboard(t);
}

void CEditCtrl::DeleteSelection(bool copy)
{
    if (!HasSelection() || m_readOnly)
        return;
    KeepComposition();
    if (copy)
        Copy();
    int a, b;
    GetSel(a, b);
    m_text.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
    m_caret = a;
    m_anchor = m_caret;
}

int CEditCtrl::DeleteChar(bool forward)
{
    if (m_readOnly)
        return 0;
    KeepComposition();
    if (HasSelection()) {
        DeleteSelection(false);
        UpdateCaret(-1, 1);
        NotifyOwn(NK_TEXT_CHANGED, 0);
        Redraw();
        return 0;
    }
    size_t caret = std::min(static_cast<size_t>(std::max(m_caret, 0)), m_text.size());
    size_t from = forward ? caret : CharPrevIndex(m_text, caret);
    size_t to = forward ? CharNextIndex(m_text, caret) : caret;
    m_text.erase(from, to - from);
    m_caret = static_cast<int>(from);
    UpdateCaret(-1, 1);
    NotifyOwn(NK_TEXT_CHANGED, 0);
    Redraw();
    return static_cast<int>(to - from);
}

// ------------------------------------------------------ caret and scroll

void CEditCtrl::UpdateCaret(int cursor, int forced)
{
    if (forced || !(KeyDown(VK_SHIFT) || KeyDown(kVkLButton)))
        m_anchor = m_caret;
    SecureU16String display = DisplayText();
    size_t caret = std::min(static_cast<size_t>(std::max(m_caret, 0)), display.size());
    size_t compEnd = std::min(caret + static_cast<size_t>(std::max(m_compLen, 0)), display.size());
    int barWidth, rightEnd, start;
    if (cursor < 0) {
        m_caretX = MeasureTo(std::u16string_view(display).substr(0, caret));
        barWidth = m_compLen > 0 ? MeasureTo(std::u16string_view(display).substr(caret, compEnd - caret)) : 1;
        rightEnd = m_caretX + barWidth;
        start = m_caretX;
    } else {
        size_t at = std::min(caret + static_cast<size_t>(cursor), display.size());
        m_caretX = MeasureTo(std::u16string_view(display).substr(0, at));
        start = MeasureTo(std::u16string_view(display).substr(0, caret));
        barWidth = 1;
        rightEnd = std::max(MeasureTo(std::u16string_view(display).substr(0, compEnd)), m_caretX + 1);
    }
    int visible = VisibleWidth();
    bool place = HasFocus() && !m_readOnly;
    if (m_maxLines <= 1) {
        if (rightEnd > visible + m_scroll) {
            m_scroll = rightEnd - visible;
            if (compEnd < display.size())
                m_scroll += kScrollSlackHeights * m_fontHeight;
        }
        if (start < m_scroll)
            m_scroll = std::max(0, start - kScrollSlackHeights * m_fontHeight);
        if (m_caretX + barWidth > m_scroll + visible)
            m_scroll = m_caretX + barWidth - visible;
        if (m_caretX < m_scroll)
            m_scroll = std::max(0, m_caretX);
        int y = m_valign == 1 ? (Height() - m_fontHeight) / 2 : m_valign == 2 ? Height() - m_fontHeight : 0;
        if (place) {
            if (m_numberMode)
                m_caretBar.Place(Width() - 4, y, barWidth, m_imeOpen);
            else
                m_caretBar.Place(m_caretX - m_scroll, y, barWidth, m_imeOpen);
        }
    } else if (place && visible > 0) {
        m_caretBar.Place((start + 1) % visible - 1, (start + 1) / visible * m_lineHeight, barWidth, m_imeOpen);
    }
}

void CEditCtrl::MoveCaret(int kind)
{
    KeepComposition();
    if (m_numberMode) {
        m_anchor = m_caret;
        Redraw();
        return;
    }
    int len = static_cast<int>(m_text.size());
    m_caret = std::clamp(m_caret, 0, len);
    bool single = m_maxLines <= 1;
    if (single && kind == kCaretUp)
        kind = kCaretLeft;
    if (single && kind == kCaretDown)
        kind = kCaretRight;
    switch (kind) {
    case kCaretLeft: m_caret = static_cast<int>(CharPrevIndex(m_text, static_cast<size_t>(m_caret))); break;
    case kCaretRight: m_caret = static_cast<int>(CharNextIndex(m_text, static_cast<size_t>(m_caret))); break;
    case kCaretUp:
    case kCaretDown: {
        int visible = VisibleWidth();
        if (visible <= 0)
            break;
        int start = MeasureTo(std::u16string_view(DisplayText()).substr(0, static_cast<size_t>(m_caret)));
        int x = (start + 1) % visible - 1;
        int y = (start + 1) / visible * m_lineHeight;
        m_caret = HitTest(std::max(x, 0), y + (kind == kCaretUp ? -m_lineHeight : m_lineHeight));
        break;
    }
    case kCaretHome: m_caret = 0; break;
    case kCaretEnd: m_caret = len; break;
    default: return;
    }
    UpdateCaret(-1, 0);
    Redraw();
}

int CEditCtrl::HitTest(int x, int y)
{
    SecureU16String display = DisplayText();
    int pitch = m_maxLines <= 1 ? m_fontHeight : m_lineHeight;
    int line = pitch > 0 ? std::max(0, y) / pitch : 0;
    line = std::min(line, m_maxLines - 1);
    long long target = static_cast<long long>(line) * Width() + x + (m_maxLines <= 1 ? m_scroll : 0);
    int before = 0;
    for (size_t i = 0; i < display.size();) {
        size_t end = CharNextIndex(display, i);
        int at = MeasureTo(std::u16string_view(display).substr(0, end));
        if (at > target)
            return static_cast<int>(target > (before + at) / 2 ? end : i);
        before = at;
        i = end;
    }
    return static_cast<int>(display.size());
}

void CEditCtrl::SelectWord()
{
    KeepComposition();
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    size_t caret = std::min(static_cast<size_t>(std::max(m_caret, 0)), m_text.size());
    if (caret >= m_text.size() || blank(m_text[caret]))
        return;
    size_t from = caret;
    while (from > 0 && !blank(m_text[from - 1]))
        --from;
    size_t to = caret;
    while (to < m_text.size() && !blank(m_text[to]))
        ++to;
    m_anchor = static_cast<int>(from);
    m_caret = static_cast<int>(to);
}

// ---------------------------------------------------------------- drawing

void CEditCtrl::Redraw()
{
    if (!m_layer)
        return;
    int width = Width(), height = Height();
    COBGraphCanvas* canvas = m_layer->GetCanvas();
    if (canvas && canvas->GetWidth() == width && canvas->GetHeight() == height) {
        FillRect(canvas, 0, width, 0, height, 0x00FFFFFFu);
    } else {
        SetColorFill(1, 0x00FFFFFFu);
        canvas = m_layer->GetCanvas();
    }
    if (!canvas || !m_fonts[0])
        return;
    if (m_bgColor != 0x00FFFFFFu)
        FillRect(canvas, 0, width, 0, height, m_bgColor);
    SecureU16String display = DisplayText();
    if (m_maxLines <= 1) {
        int y = m_valign == 1 ? (height - m_fontHeight) / 2 : m_valign == 2 ? height - m_fontHeight : 0;
        DrawLine(canvas, display, 0, static_cast<int>(display.size()), 0, y, false);
        return;
    }
    int from = 0;
    for (int i = 0; i < m_maxLines && from < static_cast<int>(display.size()); ++i) {
        std::u16string_view rest = std::u16string_view(display).substr(static_cast<size_t>(from));
        int n = width > 0 ? m_fonts[0]->FitChars(rest, width, nullptr) : static_cast<int>(rest.size());
        n = std::max(n, static_cast<int>(CharNextIndex(rest, 0)));
        int to = from + n;
        int y = i * m_lineHeight + (m_lineHeight - m_fontHeight) / 2;
        DrawLine(canvas, display, from, to, 0, y, i == m_maxLines - 1 && to < static_cast<int>(display.size()));
        from = to;
    }
}

void CEditCtrl::DrawLine(COBGraphCanvas* canvas, SecureU16String const& display, int from, int to, int x, int y,
                         bool cut)
{
    CAutoFont* normal = m_fonts[0].get();
    SecureU16String line = display.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    if (cut) {
        int room = Width() - normal->GetTextWidth(u"...");
        line.resize(static_cast<size_t>(normal->FitChars(line, std::max(room, 0), nullptr)));
        line += u"...";
    }
    if (m_maxLines <= 1)
        x = m_numberMode ? Width() - MeasureTo(line) - 3 - m_scroll : x - m_scroll;
    int a, b;
    GetSel(a, b);
    if (m_numberMode && a < b) {
        // The amount is shown reformatted; a selection covers all of it.
        a = from;
        b = from + static_cast<int>(line.size());
    }
    int s0 = std::clamp(a - from, 0, static_cast<int>(line.size()));
    int s1 = std::clamp(b - from, 0, static_cast<int>(line.size()));
    if (!HasFocus() || s0 >= s1) {
        CAutoFont* f = IsInputActive() ? normal : m_fonts[1].get();
        f->DrawText(line, x, y, canvas);
        return;
    }
    std::u16string_view v(line);
    auto width = [&](std::u16string_view s) {
        return s.empty() ? 0 : normal->GetTextWidth(s) + (s.back() == u' ' ? normal->SpaceAdvance() : 0);
    };
    normal->DrawText(v.substr(0, static_cast<size_t>(s0)), x, y, canvas);
    int sx = x + width(v.substr(0, static_cast<size_t>(s0)));
    std::u16string_view sel = v.substr(static_cast<size_t>(s0), static_cast<size_t>(s1 - s0));
    int sw = width(sel);
    FillRect(canvas, sx, sw, y, m_fontHeight, kSelectionColor);
    m_fonts[2]->DrawText(sel, sx, y, canvas);
    normal->DrawText(v.substr(static_cast<size_t>(s1)), sx + sw, y, canvas);
}

// ------------------------------------------------------------------ input

void CEditCtrl::Paste(bool checkAllowed)
{
    std::int32_t allow = 1;
    NotifyOwn(NK_PASTE, reinterpret_cast<std::intptr_t>(&allow));
    if (allow != 1 || (checkAllowed && !m_pasteAllowed))
        return;
    DeleteSelection(false);
    InsertText(CClientApp::GetClipboardText(), 0, -1);
    Redraw();
}

int CEditCtrl::OnKeyDown(SInputEvent& e)
{
    if (!HasFocus())
        return CCtrl::OnKeyDown(e);
    bool ctrl = (e.modifiers & IEM_CTRL) != 0, shift = (e.modifiers & IEM_SHIFT) != 0;
    int key = e.Key();
    switch (key) {
    case VK_LEFT: MoveCaret(kCaretLeft); return 1;
    case VK_RIGHT: MoveCaret(kCaretRight); return 1;
    case VK_UP: MoveCaret(kCaretUp); return 1;
    case VK_DOWN: MoveCaret(kCaretDown); return 1;
    case VK_HOME:
    case VK_END:
        if (ctrl)
            Redraw();
        else
            MoveCaret(key == VK_HOME ? kCaretHome : kCaretEnd);
        return 1;
    case VK_BACK: DeleteChar(false); return 1;
    case VK_DELETE:
        if (shift && !m_numberMode) {
            DeleteSelection(true);
            UpdateCaret(-1, 1);
            Redraw();
        } else {
            DeleteChar(true);
        }
        return 1;
    case VK_INSERT:
        if (m_numberMode) {
            m_anchor = m_caret;
            Redraw();
        } else if (shift && m_pasteAllowed) {
            Paste(false);
        }
        return 1;
    case kKeyC:
        if (!ctrl)
            break;
        Copy();
        return 1;
    case kKeyX:
        if (!ctrl)
            break;
        DeleteSelection(true);
        UpdateCaret(-1, 1);
        Redraw();
        return 1;
    case kKeyV:
        if (!ctrl)
            break;
        Paste(true);
        return 1;
    case VK_RETURN:
    case VK_SEPARATOR:
        NotifyOwn(NK_EDIT_ENTER, 0);
        return CCtrl::OnKeyDown(e);
    default: break;
    }
    return CCtrl::OnKeyDown(e);
}

int CEditCtrl::OnLButtonDown(SInputEvent& e)
{
    KeepComposition();
    if (!m_numberMode)
        m_caret = HitTest(e.x, e.y);
    m_anchor = m_caret;
    SetFocus();
    UpdateCaret(-1, 0);
    Redraw();
    return CCtrl::OnLButtonDown(e);
}

int CEditCtrl::OnMouseMove(SInputEvent& e)
{
    if ((e.modifiers & IEM_LBUTTON) && HasFocus() && !m_numberMode) {
        KeepComposition();
        m_caret = HitTest(e.x, e.y);
        UpdateCaret(-1, 0);
        Redraw();
    }
    return CCtrl::OnMouseMove(e);
}

int CEditCtrl::OnLButtonDblClk(SInputEvent& e)
{
    if (!m_numberMode) {
        KeepComposition();
        m_caret = HitTest(e.x, e.y);
        SelectWord();
        Redraw();
    }
    return CCtrl::OnLButtonDblClk(e);
}

int CEditCtrl::OnChildSetFocus(CPaneID* id, std::intptr_t)
{
    if (id)
        return 0;
    UpdateCaret(-1, 0);
    SelectAll();
    Redraw();
    if (IsInputActive())
        CImeManager::GetInstance()->Attach(this);
    return 0;
}

int CEditCtrl::OnChildKillFocus(CPaneID* id, std::intptr_t)
{
    if (id)
        return 0;
    m_anchor = m_caret;
    Redraw();
    m_caretBar.Hide();
    if (CImeManager* ime = ServingIme(this))
        ime->Detach();
    return 0;
}

int CEditCtrl::OnChildEnabled(CPaneID* id, std::intptr_t)
{
    if (!id)
        ApplyReadOnly(m_readOnlyWanted || !IsInputActive());
    return 0;
}

int CEditCtrl::OnChildShown(CPaneID* id, std::intptr_t)
{
    if (!id)
        ApplyReadOnly(m_readOnlyWanted || !IsInputActive());
    return 0;
}

int CEditCtrl::OnChildMoved(CPaneID* id, std::intptr_t)
{
    if (CImeManager* ime = id ? nullptr : ServingIme(this))
        ime->OnEditMoved();
    return 0;
}

void CEditCtrl::SetActive(int active)
{
    CCtrl::SetActive(active);
    if (active) {
        if (HasFocus() && !m_readOnly)
            UpdateCaret(-1, 1);
        return;
    }
    m_caretBar.Hide();
    if (CPaneMan* pm = CPaneMan::Published(); pm && pm->GetFocus() == this)
        pm->SetFocusPane(nullptr);
}

// -------------------------------------------------------------- chat line

int CChatEditCtrl::InsertText(std::u16string_view text, int composing, int cursor)
{
    SecureU16String candidate = m_text + SecureU16String(text);
    if (MeasureTo(candidate) > Width() - kLineMargin || candidate.find(u'\n') != SecureU16String::npos) {
        if (!m_held)
            SetTimer(kTimerRefused, kRefusedMs, 0);
        return 0;
    }
    return CEditCtrl::InsertText(text, composing, cursor);
}

void CChatEditCtrl::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kTimerRefused) {
        CEditCtrl::OnTimer(id, value);
        return;
    }
    m_held = nullptr;
    KillTimer(kTimerRefused);
}
