#pragma once
// The text input of the client ("edt"): one or more lines drawn on the
// control's own canvas, a blinking caret bar, a selection, a pending
// input-method composition, password, read-only and amount (number) modes,
// limits counted in bytes of the system code page, the clipboard, and the
// notifications text changed (5), Enter (6) and paste (7). CChatEditCtrl is
// the chat line that refuses text wider than its line.
#include "client/core/framework/crypto/secure_wipe.h"
#include "client/ui/controls/ctrl.h"
#include "client/ui/controls/digittext.h"
#include "client/ui/text/autofont.h"
#include "platform/window/winmsg.h"

#include <cstdint>
#include <string>
#include <string_view>

// Character steps that keep a surrogate pair whole; an unpaired surrogate
// is one step. Both stay inside [0, text.size()].
size_t CharNextIndex(std::u16string_view text, size_t i);
size_t CharPrevIndex(std::u16string_view text, size_t i);
// Bytes of the text in the system code page (a double-byte character 2).
int AnsiByteLength(std::u16string_view text);

// The caret: a one-pixel-wide bar layer that blinks (300 ms shown, 300 ms
// hidden) while placed and is invisible after Hide.
class CEditCaret {
public:
    static constexpr int kBlinkMs = 300;
    void Create(IOBPaneLayer* parent, int height);
    // imeOpen: half strength while the input method is open.
    void Place(int x, int y, int width, bool imeOpen);
    void Hide();
    bool IsShown() const { return m_shown; }
    // Where the bar was last placed on the edit.
    int X() const { return m_x; }
    int Y() const { return m_y; }
    IOBPaneLayer* Layer() const { return m_layer.get(); }

    std::int32_t m_height = 0;

private:
    ZRef<IOBPaneLayer> m_layer;
    bool m_shown = false;
    int m_x = 0, m_y = 0;
};

class CEditCtrl : public CCtrl {
public:
    // Colours of the fonts the edit draws with (font 0 takes font_color).
    static constexpr std::uint32_t kDisabledColor = 0xFF404040u;
    static constexpr std::uint32_t kSelectedTextColor = 0xFFFFFFFFu;
    static constexpr std::uint32_t kSelectionColor = 0xFF00007Fu;
    // Single-line scrolling keeps this many font heights of slack.
    static constexpr int kScrollSlackHeights = 4;
    // Caret kinds of MoveCaret, in the order of the caret keys.
    enum : int { kCaretLeft = 0, kCaretRight, kCaretUp, kCaretDown, kCaretHome, kCaretEnd };

    CEditCtrl();
    ~CEditCtrl() override;

    int LoadFromXml(CMarkup& element, CPane* parent) override;
    // Inserts at the caret, replacing the pending composition; the number of
    // units inserted past the caret.
    virtual int InsertText(std::u16string_view text, int composing, int cursor);
    virtual void CommitText(std::u16string_view text);
    virtual void SetComposition(std::u16string_view text);
    virtual void OnImeOpenChanged(int open);
    // The window's characters and input-method messages, for the
    // input-method manager (attached first when the edit takes input).
    int OnImeMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCustomMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    CEditCtrl* AsEditCtrl() override { return this; }
    // A further limit of a multi-line edit's subclasses; the edit itself
    // answers whether it is single-line, so it never rejects a multi-line text.
    virtual bool RejectsText(std::u16string_view text);

    int OnMouseMove(SInputEvent& e) override;
    int OnLButtonDown(SInputEvent& e) override;
    int OnLButtonDblClk(SInputEvent& e) override;
    int OnKeyDown(SInputEvent& e) override;
    int OnChildSetFocus(CPaneID* id, std::intptr_t param) override;
    int OnChildKillFocus(CPaneID* id, std::intptr_t param) override;
    int OnChildEnabled(CPaneID* id, std::intptr_t param) override;
    int OnChildShown(CPaneID* id, std::intptr_t param) override;
    int OnChildMoved(CPaneID* id, std::intptr_t param) override;
    void SetActive(int active) override;

    std::u16string GetText() const { return std::u16string(std::u16string_view(m_text)); }
    void SetText(std::u16string_view text, int selectAll);
    // Empties the edit after zeroing the characters it held, for fields that
    // take passwords, codes or phone numbers.
    void WipeText();
    void MoveCaret(int kind);
    void SetTextColor(std::uint32_t argb);
    void SelectAll();
    void SetNumberMode();
    // Screens' read-only wish; the edit is also read-only while it cannot
    // take input (hidden or disabled).
    void SetReadOnly(bool on);

    int DeleteChar(bool forward);
    void DeleteSelection(bool copy);
    void Copy();
    void UpdateCaret(int cursor, int forced);
    void Redraw();
    int HitTest(int x, int y);
    void SelectWord();
    int MeasureTo(std::u16string_view s);
    bool Overflows(std::u16string_view candidate);

    // State, for the owners and tests.
    int Caret() const { return m_caret; }
    int Anchor() const { return m_anchor; }
    int Scroll() const { return m_scroll; }
    int CaretX() const { return m_caretX; }
    int CompositionLength() const { return m_compLen; }
    int FontHeight() const { return m_fontHeight; }
    int MaxLines() const { return m_maxLines; }
    int MaxText() const { return m_maxText; }
    bool IsPassword() const { return m_password != 0; }
    bool IsReadOnly() const { return m_readOnly != 0; }
    bool IsNumberMode() const { return m_numberMode != 0; }
    bool IsHalfWidth() const { return m_halfWidth != 0; }
    bool HasSelection() const;
    // The selection [from, to), held inside the text.
    void GetSel(int& from, int& to) const;
    // What is drawn: asterisks in password mode, the amount in number mode.
    SecureU16String DisplayText() const;
    CEditCaret const& CaretBar() const { return m_caretBar; }
    CAutoFont* Font(int i) const { return m_fonts[i].get(); }
    void SetPasteAllowed(int allowed) { m_pasteAllowed = allowed; }
    void SetBackgroundColor(std::uint32_t argb) { m_bgColor = argb; }
    void SetMaxText(int bytes) { m_maxText = bytes; }
    // Draws asterisks in place of the text (a secret being typed).
    void SetPassword(int on) { m_password = on ? 1 : 0; }
    // Holds the Chinese input method in half-width mode while the edit is
    // served.
    void SetHalfWidth(int on) { m_halfWidth = on; }

protected:
    int Width() const { return m_rect.right - m_rect.left; }
    int Height() const { return m_rect.bottom - m_rect.top; }
    // The width the text may use: less the input method's mode sign while
    // one is shown for this edit.
    int VisibleWidth() const;
    void NotifyOwn(int kind, std::intptr_t param);
    void BuildFonts(std::uint32_t colour);
    // Paste: kind 7 to the handlers, then the clipboard's text replaces the
    // selection when they and the edit allow it.
    void Paste(bool checkAllowed);
    void ApplyReadOnly(bool on);
    // A pending composition starts at the caret; whatever moves the caret
    // or cuts the text first turns the composition into plain text (the
    // input method's own composition ends with it once the input-method
    // manager serves the edit).
    void KeepComposition();
    void DrawLine(COBGraphCanvas* canvas, SecureU16String const& display, int from, int to, int x, int y, bool cut);

    ZRef<CAutoFont> m_fonts[5];
    // Every buffer that holds the typed text, this one and the temporaries
    // of editing, is zeroed before it is freed: a field may hold a password.
    SecureU16String m_text;
    std::int32_t m_maxLines = 1;
    std::int32_t m_maxText = 0;
    std::int32_t m_scroll = 0;
    std::int32_t m_caret = 0;
    std::int32_t m_compLen = 0;
    std::int32_t m_caretX = 0;
    std::int32_t m_anchor = -1;
    std::int32_t m_valign = 1;
    std::int32_t m_fontHeight = 0;
    std::int32_t m_lineHeight = 0;
    std::int32_t m_password = 0;
    std::int32_t m_readOnly = 0;
    CEditCaret m_caretBar;
    std::uint32_t m_bgColor = 0x00FFFFFFu;
    std::int32_t m_numberMode = 0;
    std::int32_t m_halfWidth = 0;
    std::int32_t m_pasteAllowed = 0;

private:
    std::int32_t m_readOnlyWanted = 0;
    std::int32_t m_imeOpen = 0;
};

// The chat line: refuses an insertion that would make the line wider than
// its width less 33 pixels, or that holds a line feed, as a whole.
class CChatEditCtrl : public CEditCtrl {
public:
    static constexpr std::int32_t kTimerRefused = 0x746d7370;
    static constexpr int kRefusedMs = 1000;
    static constexpr int kLineMargin = 33;

    int InsertText(std::u16string_view text, int composing, int cursor) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    // Held while a refusal is shown; nothing fills it yet.
    ZRef<ZRefCounted> m_held;
};
