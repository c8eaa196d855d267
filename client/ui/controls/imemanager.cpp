// The input-method manager and its four panes.
#include "client/ui/controls/imemanager.h"

#include "client/core/app/nation.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/codepage.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// A pane on the root at the input-method layer, filled with one colour;
// its canvas, or null without a device.
COBGraphCanvas* MakeFilled(CPane* pane, int x, int y, int w, int h, std::uint32_t fill)
{
    // Null can also come back after Create has succeeded, when the pane has no layer, so callers
    // close the pane on failure.
    CPane* root = CPaneMan::PublishedRoot();
    if (!root || w <= 0 || h <= 0 || !pane->Create(root, {x, y, x + w, y + h}, CImeManager::kPaneLayer, -1, 0))
        return nullptr;
    pane->SetColorFill(1, fill);
    return pane->GetLayer() ? pane->GetLayer()->GetCanvas() : nullptr;
}

ZRef<CAutoFont> PaneFont(std::uint32_t colour)
{
    ZRef<CAutoFont> f = new CAutoFont();
    f->SetFont(u"", 12, colour, 0);
    return f;
}

// Accepts an empty pointer and does not reset the one it is given; callers clear their member
// themselves.
template <class T>
void ClosePane(ZRef<T> const& pane)
{
    if (pane)
        pane->Close();
}

std::u16string Format(char const* format, int a, int b)
{
    // The longest result, "(%d/%d)" with two 11-character numbers, is 25 characters, so the buffer
    // is ample. Plain ASCII output can be widened byte by byte.
    char buf[48];
    std::snprintf(buf, sizeof buf, format, a, b);
    return std::u16string(buf, buf + std::strlen(buf));
}

} // namespace

HKL KeyboardLayoutForNation(int nation)
{
    switch (nation) {
    case 0: return 0x04120412u;
    case 1: return 0xE0080804u;
    case 3: return 0xE0010411u;
    case 5: return 0x041E041Eu;
    default: return 0x04090409u;
    }
}

std::u16string CandidateLine(int row, std::u16string const& text)
{
    // Rows count from 1, so row 11 shows 1 again. The trailing 0 only fills Format's second
    // argument.
    return Format("%d. ", row % 10, 0) + text;
}

// ----------------------------------------------------------------- panes

bool CCompPane::Build(std::u16string const& text, CAutoFont* font, std::vector<std::uint8_t> const& attributes,
                      std::vector<std::uint32_t> const& clauses, int cursor, int x, int y)
{
    int fh = font->Size();
    int textWidth = font->GetTextWidth(text);
    // The two rows below the text hold the clause underlines, and the two extra columns leave room
    // for the cursor bar after the last character.
    int h = fh + 2;
    COBGraphCanvas* c = MakeFilled(this, x, y, textWidth + 2, h, 0xFFFFFFFFu);
    if (!c)
        return false;
    font->DrawText(text, 0, 0, c);
    m_targetX = 0;
    m_targetHeight = h;
    // The array holds boundaries, not clauses: n clauses need n + 1 entries, so fewer than two
    // describe none.
    if (clauses.size() < 2) {
        FillRect(c, 0, textWidth + 2, 0, h, CImeManager::kPaneFill);
    } else {
        int cx = 0;
        for (size_t i = 0; i + 1 < clauses.size(); ++i) {
            // Boundaries come from the input method and are forced into the text and into rising
            // order. With 5 characters and boundaries 0, 2, 9 the second clause covers 2 to 5; a
            // boundary that steps backwards gives an empty clause.
            size_t from = std::min<size_t>(clauses[i], text.size());
            size_t to = std::clamp<size_t>(clauses[i + 1], from, text.size());
            int w = font->GetTextWidth(std::u16string_view(text).substr(from, to - from));
            // The attribute of a clause's first character decides the mark for the whole clause; a
            // missing attribute counts as 0.
            int attr = from < attributes.size() ? attributes[from] : 0;
            switch (attr) {
            case 0: FillRect(c, cx, textWidth - cx, fh, 1, CImeManager::kPaneFill); break;
            case 1:
                // One pixel less than the clause's width keeps neighbouring underlines apart.
                // Recording cx here makes the candidate list open under this clause; if several
                // qualify, the last one wins.
                FillRect(c, cx, w - 1, fh, 2, 0xFFFF0000u);
                m_targetX = cx;
                break;
            case 2: FillRect(c, cx, w - 1, fh, 1, 0xFFFF0000u); break;
            case 3:
                FillRect(c, cx, w - 1, 0, h, 0x300000FFu);
                m_targetX = cx;
                break;
            default: break;
            }
            // Advances for unknown attributes too, so later marks stay under their own text.
            cx += w;
        }
    }
    // -1 means no cursor. Other positions are cut to the text length, so the bar comes at the
    // latest right after the last character.
    if (cursor != -1) {
        int at = font->GetTextWidth(std::u16string_view(text).substr(0, std::min<size_t>(cursor, text.size())));
        FillRect(c, at, 2, 0, h, 0xFF000000u);
    }
    return true;
}

bool CCandListPane::Build(std::vector<std::u16string> const& rows, int highlighted, int current, int total, int x,
                          int y)
{
    ZRef<CAutoFont> font = PaneFont(0xFFFFFFFFu);
    int fh = font->Size();
    std::vector<std::u16string> lines;
    // All lines are measured before the pane is created, because its size is given at creation. An
    // empty list has height 0, which MakeFilled refuses.
    int width = font->GetTextWidth(Format("(%d/%d)", current, total));
    for (size_t i = 0; i < rows.size(); ++i) {
        lines.push_back(CandidateLine(static_cast<int>(i) + 1, rows[i]));
        width = std::max(width, font->GetTextWidth(lines.back()));
    }
    COBGraphCanvas* c = MakeFilled(this, x, y, width, static_cast<int>(rows.size()) * fh, CImeManager::kPaneFill);
    if (!c)
        return false;
    // An index outside the rows, such as the -1 passed for Korean, paints no bar. The bar goes
    // down before the text so that it does not cover it.
    if (highlighted >= 0 && highlighted < static_cast<int>(rows.size()))
        FillRect(c, 0, width, highlighted * fh, fh, CImeManager::kHighlightColor);
    for (size_t i = 0; i < lines.size(); ++i)
        font->DrawText(lines[i], 0, static_cast<int>(i) * fh, c);
    return true;
}

bool CReadingPane::Build(std::u16string const& text, int x, int y)
{
    ZRef<CAutoFont> font = PaneFont(0xFFFFFFFFu);
    COBGraphCanvas* c = MakeFilled(this, x, y, font->GetTextWidth(text), font->Size(), CImeManager::kPaneFill);
    if (!c)
        return false;
    font->DrawText(text, 0, 0, c);
    return true;
}

bool CIndicatorPane::Build(std::u16string const& text, int anchorX, int anchorY)
{
    ZRef<CAutoFont> font = PaneFont(0xFFFFFFFFu);
    int tw = font->GetTextWidth(text);
    int fh = font->Size();
    m_width = tw + 4;
    // The pane ends 4 pixels left of the anchor. Its height is rounded down to an even number so
    // that it centres exactly: font height 13 gives 12 rows starting 6 above anchorY.
    int left = anchorX - (tw + 4), top = anchorY - fh / 2;
    COBGraphCanvas* c = MakeFilled(this, left, top, tw, fh / 2 * 2, CImeManager::kPaneFill);
    if (!c)
        return false;
    font->DrawText(text, 0, 0, c);
    return true;
}

// --------------------------------------------------------------- manager

CImeManager::CImeManager()
{
    m_font = new CAutoFont();
    m_font->SetFont(u"", 12, 0xFF000000u, 0);
    m_ownContext = ImmCreateContext();
    // The window's earlier context is kept so that the destructor can put it back.
    m_previousContext = ImmAssociateContext(Window(), m_ownContext);
    SetNation(GetNationCode());
    m_open = static_cast<std::uint8_t>(ImmGetOpenStatus(m_ownContext));
}

// The layout is read back after the request, so m_layout holds what is really active, and the
// property bits are queried for that one. Language checks elsewhere use m_layout, while the nation
// governs the Thai and Chinese rules.
void CImeManager::SetNation(int nation)
{
    m_nation = nation;
    platform::ImeSetKeyboardLayout(KeyboardLayoutForNation(nation));
    m_layout = GetKeyboardLayout(0);
    m_property = ImmGetProperty(m_layout, IGP_PROPERTY);
}

CImeManager::~CImeManager()
{
    m_edit = nullptr;
    m_attached = false;
    CloseAll();
    ClosePane(m_indicator);
    m_indicator = nullptr;
    // The old context goes back to the window before ours is destroyed, so the window is not left
    // holding a dead one. m_ownContext may be a replacement made by ResetContext.
    ImmAssociateContext(Window(), m_previousContext);
    ImmDestroyContext(m_ownContext);
}

HWND CImeManager::Window() const
{
    return nullptr;
}

bool CImeManager::IsKorean() const
{
    // The low byte identifies the language: 0x04120412 gives 0x12, while 0x04090409 gives 0x09.
    return (m_layout & 0xFF) == 0x12;
}

void CImeManager::EditAnchor(int& x, int& y) const
{
    // The anchor is the middle of the edit's right side: top 100 and bottom 121 give y = 110.
    PANERECT r = m_edit->GetRectOnRoot();
    x = r.right;
    y = r.top + (r.bottom - r.top) / 2;
}

void CImeManager::GetEditCaretPos(int& x, int& y) const
{
    // Relative to the edit; Refresh adds the edit's position on the root.
    x = m_edit->CaretBar().X();
    y = m_edit->CaretBar().Y();
}

// The anchor must be stored before UpdateIndicator, which may build the mode sign there. Passing
// null merely forgets the edit; closing the panes and switching text input off is Detach's work.
void CImeManager::Attach(CEditCtrl* edit)
{
    m_edit = edit;
    m_attached = edit != nullptr;
    if (!edit)
        return;
    EditAnchor(m_anchorX, m_anchorY);
    platform::ImeEnableTextInput(true);
    UpdateIndicator();
}

void CImeManager::Detach()
{
    // The edit is forgotten first, so a message arriving while the composition is cancelled finds
    // no edit and is ignored. Clearing the sign text also lets the next Attach build the sign
    // afresh, since an unchanged text would be skipped.
    m_edit = nullptr;
    m_attached = false;
    SetIndicatorText(u"");
    CloseAll();
    CancelComposition();
    platform::ImeEnableTextInput(false);
}

void CImeManager::OnEditMoved()
{
    if (!m_edit)
        return;
    int x = 0, y = 0;
    EditAnchor(x, y);
    // An unmoved anchor must return here, otherwise each call would cancel what the user is
    // typing.
    if (x == m_anchorX && y == m_anchorY)
        return;
    CloseAll();
    CancelComposition();
    m_anchorX = x;
    m_anchorY = y;
    if (m_indicator) {
        PANERECT r = m_indicator->GetRectOnRoot();
        int h = r.bottom - r.top;
        int nx = x - m_indicator->m_width - 4, ny = y - h / 2;
        m_indicator->SetRect(0, nx, ny, nx + (r.right - r.left), ny + h);
    }
}

void CImeManager::CancelComposition()
{
    ImmNotifyIME(ImmGetContext(Window()), NI_COMPOSITIONSTR, CPS_CANCEL, 0);
}

void CImeManager::ResetContext()
{
    // The composition ends with its context: nothing of it stays on screen.
    CloseAll();
    HIMC old = ImmGetContext(Window());
    ImmDestroyContext(old);
    HIMC fresh = ImmCreateContext();
    ImmAssociateContext(Window(), fresh);
    // Keeps the member on the live context, so the destructor does not destroy the old handle a
    // second time.
    if (old == m_ownContext)
        m_ownContext = fresh;
}

int CImeManager::OnMessage(UINT message, LPARAM lParam, WPARAM wParam)
{
    if (!m_edit)
        return 0;
    // True only when both property bits are set. It reflects the layout before this message, as a
    // language change updates m_property further down.
    bool special = (m_property & IME_PROP_AT_CARET) && (m_property & IME_PROP_SPECIAL_UI);
    switch (message) {
    case WM_INPUTLANGCHANGE: {
        // The order matters: the old context goes first, then the new layout is read, because
        // UpdateIndicator judges by m_layout and the property query needs it as well.
        ResetContext();
        m_layout = GetKeyboardLayout(0);
        UpdateIndicator();
        m_property = ImmGetProperty(m_layout, IGP_PROPERTY);
        HIMC ctx = ImmGetContext(Window());
        if (m_property & IME_PROP_AT_CARET) {
            // Negative screen coordinates push the input method's own candidate window out of
            // view.
            CANDIDATEFORM f {0, CFS_CANDIDATEPOS, {-kScreenWidth, -kScreenHeight}};
            ImmSetCandidateWindow(ctx, &f);
        } else {
            // For other layouts, each of the four candidate windows that was given a position goes
            // back to the default style.
            for (DWORD i = 0; i < 4; ++i) {
                CANDIDATEFORM f {};
                if (ImmGetCandidateWindow(ctx, i, &f) && f.dwStyle != 0) {
                    f.dwStyle = 0;
                    ImmSetCandidateWindow(ctx, &f);
                }
            }
        }
        return 0;
    }
    case WM_CHAR: {
        // Control codes such as backspace leave c at 0 and commit nothing. For nation 5, bytes
        // 0xA0 to 0xFA are Thai in code page 874, so 0xA1 becomes U+0E01; other nations drop codes
        // above 0x7E.
        unsigned code = static_cast<unsigned>(wParam & 0xFFFF);
        char16_t c = 0;
        if (m_nation == 5 && code >= 0xA0 && code <= 0xFA) {
            char byte = static_cast<char>(code);
            WCHAR out[2] = {};
            if (MultiByteToWideChar(874, 0, &byte, 1, out, 2) == 1)
                c = out[0];
        } else if (code >= 0x20 && code <= 0x7E) {
            c = static_cast<char16_t>(code);
        }
        if (c)
            CommitText(std::u16string(1, c));
        return 1;
    }
    case WM_IME_STARTCOMPOSITION:
        if (special) {
            COMPOSITIONFORM f {CFS_POINT, {-kScreenWidth, -kScreenHeight}};
            ImmSetCompositionWindow(ImmGetContext(Window()), &f);
            return 0;
        }
        return 1;
    case WM_IME_ENDCOMPOSITION:
        CloseAll();
        return special ? 0 : 1;
    case WM_IME_COMPOSITION: OnComposition(lParam); return 1;
    case WM_IME_SETCONTEXT: m_setContext = static_cast<std::int32_t>(wParam); return 0;
    // OnNotify runs first in every case; the result is 1 if either it or special is true.
    case WM_IME_NOTIFY: return OnNotify(wParam) || special ? 1 : 0;
    default: return 0;
    }
}

// Shared by typed characters and finished compositions. The panes close before the edit receives
// the text.
void CImeManager::CommitText(std::u16string const& text)
{
    CloseCandidates();
    CloseAll();
    if (m_edit)
        m_edit->CommitText(text);
}

void CImeManager::OnComposition(LPARAM flags)
{
    HIMC ctx = ImmGetContext(Window());
    if (!ctx)
        return;
    // The stored state is rebuilt with each message: a part whose flag is absent ends up empty
    // instead of keeping old data.
    m_attributes.clear();
    if (flags & GCS_COMPATTR) {
        // Asking with a null buffer returns the size in bytes; the second call fetches the data,
        // and a different length discards it.
        LONG n = ImmGetCompositionStringW(ctx, GCS_COMPATTR, nullptr, 0);
        if (n > 0) {
            m_attributes.resize(n);
            if (ImmGetCompositionStringW(ctx, GCS_COMPATTR, m_attributes.data(), n) != n)
                m_attributes.clear();
        }
        // Eleven attributes in the Chinese case drop the composition with its context, and the
        // rest of this message is ignored.
        if (m_nation == 1 && m_attributes.size() > kMaxChineseAttributes) {
            m_attributes.clear();
            ResetContext();
            return;
        }
    }
    m_clauses.clear();
    if (flags & GCS_COMPCLAUSE) {
        LONG n = ImmGetCompositionStringW(ctx, GCS_COMPCLAUSE, nullptr, 0);
        if (n >= 4) {
            // Boundaries are 4 bytes each, so 12 bytes give three boundaries and thus two clauses.
            m_clauses.resize(n / 4);
            if (ImmGetCompositionStringW(ctx, GCS_COMPCLAUSE, m_clauses.data(), n / 4 * 4) != n / 4 * 4)
                m_clauses.clear();
        }
    }
    bool gotResult = false;
    m_result.clear();
    if (flags & GCS_RESULTSTR) {
        // Lengths are in bytes and a character takes two, so 6 bytes make 3 characters. A negative
        // error code counts as 0 below.
        LONG n = ImmGetCompositionStringW(ctx, GCS_RESULTSTR, nullptr, 0);
        if (n > 0) {
            std::u16string r(n / 2, u'\0');
            LONG got = ImmGetCompositionStringW(ctx, GCS_RESULTSTR, r.data(), n / 2 * 2);
            r.resize(std::max<LONG>(got, 0) / 2);
            // The result ends at its first zero.
            r.resize(std::min(r.size(), r.find(u'\0')));
            m_result = r;
            gotResult = true;
            // The old candidates belong to the text now being committed, so a later Refresh must
            // not show them again.
            m_candidates.clear();
            CommitText(m_result);
        }
    }
    // A result takes precedence: when both strings arrive, the composition is cleared below and
    // not shown.
    if (!gotResult && (flags & GCS_COMPSTR)) {
        LONG n = ImmGetCompositionStringW(ctx, GCS_COMPSTR, nullptr, 0);
        m_composition.assign(std::max<LONG>(n, 0) / 2, u'\0');
        if (n > 0) {
            LONG got = ImmGetCompositionStringW(ctx, GCS_COMPSTR, m_composition.data(), n / 2 * 2);
            m_composition.resize(std::max<LONG>(got, 0) / 2);
        }
        m_cursor = -1;
        // An error code is negative and becomes position 0; larger positions stop at the end of
        // the text.
        if (flags & GCS_CURSORPOS)
            m_cursor = std::clamp<int>(ImmGetCompositionStringW(ctx, GCS_CURSORPOS, nullptr, 0), 0,
                                       static_cast<int>(m_composition.size()));
        Refresh();
    } else {
        m_composition.clear();
        m_cursor = -1;
    }
    // A message without flags has emptied everything above, so this refresh takes the remaining
    // display down.
    if (flags == 0)
        Refresh();
}

// Keeps the list as raw bytes; OnNotify and Refresh copy the header out when they need it. A
// failed or changed read leaves it empty.
void CImeManager::ReadCandidates()
{
    HIMC ctx = ImmGetContext(Window());
    DWORD n = ImmGetCandidateListW(ctx, 0, nullptr, 0);
    m_candidates.assign(n, 0);
    if (n && ImmGetCandidateListW(ctx, 0, m_candidates.data(), n) != n)
        m_candidates.clear();
}

int CImeManager::OnNotify(WPARAM code)
{
    HIMC ctx = ImmGetContext(Window());
    if (!ctx)
        return 0;
    switch (code) {
    case IMN_CHANGECANDIDATE:
    case IMN_OPENCANDIDATE: {
        ReadCandidates();
        CANDIDATELIST h {};
        if (m_candidates.size() >= sizeof h) {
            std::memcpy(&h, m_candidates.data(), sizeof h);
            // The page size is tested first because the correction divides by it, and the lower
            // bound is tested before the unsigned subtraction, which would otherwise wrap.
            if (h.dwPageSize != 0 &&
                (h.dwSelection < h.dwPageStart || h.dwSelection - h.dwPageStart >= h.dwPageSize)) {
                // Moves the page to the one containing the selection: size 9 and selection 20 give
                // start 18. The saved bytes are changed as well as the input method told, so the
                // Refresh below already shows the right page.
                DWORD start = h.dwPageSize * (h.dwSelection / h.dwPageSize);
                std::memcpy(m_candidates.data() + offsetof(CANDIDATELIST, dwPageStart), &start, 4);
                ImmNotifyIME(ctx, NI_SETCANDIDATE_PAGESTART, 0, start);
            }
        }
        Refresh();
        UpdateIndicator();
        return 1;
    }
    case IMN_CLOSECANDIDATE:
        m_candidates.clear();
        Refresh();
        UpdateIndicator();
        return 1;
    case IMN_SETCONVERSIONMODE: UpdateIndicator(); return 0;
    case IMN_SETOPENSTATUS:
        if (m_edit) {
            m_open = static_cast<std::uint8_t>(ImmGetOpenStatus(ctx));
            m_edit->OnImeOpenChanged(m_open);
            UpdateIndicator();
        }
        return 0;
    case IMN_PRIVATE:
        // The reading is stored before Refresh, which may show it beneath the composition.
        ReadReadingString();
        Refresh();
        return 0;
    default: UpdateIndicator(); return 1;
    }
}

void CImeManager::ReadReadingString()
{
    HIMC ctx = ImmGetContext(Window());
    BOOL vertical = 0;
    UINT n = ImmGetReadingString(ctx, nullptr, 0, &vertical);
    // Here n counts characters, not bytes as in the composition calls. A second call that returns
    // another length leaves the reading empty.
    std::u16string text(n, u'\0');
    if (n && ImmGetReadingString(ctx, text.data(), n, &vertical) != n)
        text.clear();
    m_reading = text;
    m_horizontalReading = !vertical;
}

// Turns the stored state into panes: checks the clauses, unpacks the visible candidate page into
// m_rows, then shows it in the way the language needs. Without an edit there is no position to
// work from, so nothing happens.
void CImeManager::Refresh()
{
    if (!m_edit)
        return;
    // A boundary equal to the attribute count is the normal end; one beyond it means the two
    // arrays disagree, and the context is replaced instead of drawing from them.
    for (auto it = m_clauses.rbegin(); it != m_clauses.rend(); ++it)
        if (*it > m_attributes.size()) {
            ResetContext();
            return;
        }
    m_rows.clear();
    int highlighted = -1, current = 0, total = 0;
    // The list as the input method handed it: every count and offset is
    // checked against its size before use.
    CANDIDATELIST h {};
    size_t size = m_candidates.size();
    if (size >= sizeof h) {
        std::memcpy(&h, m_candidates.data(), sizeof h);
        // Limits the count to the 4-byte offsets that fit after the header: 40 bytes there allow
        // at most 10 candidates.
        DWORD count = std::min<DWORD>(h.dwCount, static_cast<DWORD>((size - sizeof h) / 4));
        DWORD end = h.dwPageStart + std::min<DWORD>(h.dwPageSize, count);
        // Example: page start 18, page size 9 and 25 candidates give end 25, so seven rows are
        // read, 18 to 24.
        end = std::min(end, count);
        for (DWORD i = h.dwPageStart; i < end; ++i) {
            DWORD offset = 0;
            std::memcpy(&offset, m_candidates.data() + sizeof h + i * 4, 4);
            std::u16string row;
            // Text is read as low byte then high byte, up to a zero or the end of the buffer. An
            // offset beyond the buffer gives an empty row, which is still added so that the
            // numbering and highlight stay aligned.
            for (size_t at = offset; at + 1 < size; at += 2) {
                char16_t c = static_cast<char16_t>(m_candidates[at] | (m_candidates[at + 1] << 8));
                if (!c)
                    break;
                row += c;
            }
            m_rows.push_back(row);
        }
        // The counts are the input method's own 32-bit fields: worked out
        // wide and held to int, so that no value overflows on the way.
        auto toInt = [](std::int64_t v) {
            return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
        };
        // Shown counting from 1, while the highlight is relative to the page: selection 20 with
        // page start 18 gives current 21 and highlighted 2.
        current = toInt(std::int64_t {static_cast<std::int32_t>(h.dwSelection)} + 1);
        total = static_cast<int>(h.dwCount);
        highlighted = toInt(std::int64_t {static_cast<std::int32_t>(h.dwSelection)} -
                            static_cast<std::int32_t>(h.dwPageStart));
    }
    PANERECT er = m_edit->GetRectOnRoot();
    int cx = 0, cy = 0;
    GetEditCaretPos(cx, cy);
    // Korean text is composed inside the edit, so no composition pane is made and the candidates
    // open directly below the caret.
    if (IsKorean()) {
        m_edit->SetComposition(m_composition);
        if (!m_rows.empty()) {
            m_candX = er.left + cx;
            m_candY = er.top + cy + m_edit->CaretBar().m_height;
            ShowCandidates(-1, current, total);
        } else {
            CloseCandidates();
        }
        platform::ImeSetCaretRect(er.left + cx, er.top + cy, 1, m_edit->CaretBar().m_height);
        return;
    }
    if (!m_composition.empty()) {
        m_compX = er.left + cx;
        m_compY = er.top + cy;
        platform::ImeSetCaretRect(m_compX, m_compY, 1, m_edit->CaretBar().m_height);
        // Must precede the candidates: it closes all three typing panes and sets m_candX and
        // m_candY, where the list will open.
        ShowComposition();
        if (!m_rows.empty())
            ShowCandidates(highlighted, current, total);
        else
            CloseCandidates();
        return;
    }
    // Outside Korean, no composition means no panes, even if candidates are still stored.
    CloseAll();
}

void CImeManager::ShowComposition()
{
    CloseAll();
    if (m_composition.empty())
        return;
    ZRef<CCompPane> pane = new CCompPane();
    if (!pane->Build(m_composition, m_font.get(), m_attributes, m_clauses, m_cursor, m_compX, m_compY)) {
        pane->Close();
        return;
    }
    m_comp = pane;
    // Places the list under the target clause: composition at 200, 300 with target x 24 and height
    // 14 gives 224, 314.
    m_candX = m_compX + pane->m_targetX;
    m_candY = m_compY + pane->m_targetHeight;
    if (!m_reading.empty()) {
        ZRef<CReadingPane> reading = new CReadingPane();
        if (reading->Build(m_reading + u"_", m_candX, m_candY))
            m_readingPane = reading;
        else
            reading->Close();
    }
}

void CImeManager::ShowCandidates(int highlighted, int current, int total)
{
    // The reading pane sits at the same position as the list, so it has to go first.
    ClosePane(m_readingPane);
    m_readingPane = nullptr;
    CloseCandidates();
    m_highlighted = highlighted;
    if (m_rows.empty())
        return;
    ZRef<CCandListPane> pane = new CCandListPane();
    if (pane->Build(m_rows, highlighted, current, total, m_candX, m_candY))
        m_cand = pane;
    else
        pane->Close();
}

void CImeManager::CloseCandidates()
{
    ClosePane(m_cand);
    m_cand = nullptr;
}

void CImeManager::CloseAll()
{
    ClosePane(m_comp);
    ClosePane(m_readingPane);
    ClosePane(m_cand);
    m_comp = nullptr;
    m_readingPane = nullptr;
    m_cand = nullptr;
}

void CImeManager::UpdateIndicator()
{
    std::u16string text;
    HIMC ctx = ImmGetContext(Window());
    // The low ten bits hold the primary language: 0xE0080804 gives 0x04, Chinese in any region.
    // Other layouts leave the text empty, which removes the sign.
    if ((m_layout & 0x3FF) == 0x04 && ImmIsIME(m_layout)) {
        DWORD conversion = 0, sentence = 0;
        if (ImmGetConversionStatus(ctx, &conversion, &sentence)) {
            // The second sign appears only when native mode is off and sentence bit 0 is set; all
            // other combinations show the first.
            text = (conversion & IME_CMODE_NATIVE) || !(sentence & 1) ? u"\u4E2D" : u"\u82F1";
            // A half-width edit switches full-shape input off and leaves the other mode bits
            // alone.
            if ((conversion & IME_CMODE_FULLSHAPE) && m_edit && m_edit->IsHalfWidth())
                ImmSetConversionStatus(ctx, conversion & ~IME_CMODE_FULLSHAPE, sentence);
        }
    } else {
        ImmGetOpenStatus(ctx);
    }
    SetIndicatorText(text);
}

void CImeManager::SetIndicatorText(std::u16string const& text)
{
    // Notifications often leave the sign unchanged; returning here avoids rebuilding its pane.
    if (text == m_indicatorText)
        return;
    m_indicatorText = text;
    ClosePane(m_indicator);
    m_indicator = nullptr;
    // The text is remembered for all nations, but only nation 1 gets a pane.
    if (m_nation != 1 || text.empty())
        return;
    ZRef<CIndicatorPane> pane = new CIndicatorPane();
    if (pane->Build(text, m_anchorX, m_anchorY))
        m_indicator = pane;
    else
        pane->Close();
}
