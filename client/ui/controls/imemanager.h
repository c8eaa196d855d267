#pragma once
// CImeManager: the one input-method manager of the client. Attached to the
// focused edit, it turns the window's input-method messages into the edit's
// calls (committed text, the Korean composition inline) and shows the rest
// of the input method's state in small panes of its own over the screens:
// the composition with its clause marks and cursor, the numbered
// candidates, the reading and the Chinese mode sign.
#include "client/core/framework/zsingleton.h"
#include "client/ui/panes/pane.h"
#include "client/ui/text/autofont.h"
#include "platform/imm/imm.h"

#include <cstdint>
#include <string>
#include <vector>

class CEditCtrl;

// The composition being typed (languages other than Korean).
class CCompPane : public CPane {
public:
    // Builds the pane's picture; target x and height locate the clause the
    // input method converts, for the candidates below it.
    bool Build(std::u16string const& text, CAutoFont* font, std::vector<std::uint8_t> const& attributes,
               std::vector<std::uint32_t> const& clauses, int cursor, int x, int y);
    int m_targetX = 0;
    int m_targetHeight = 0;
};

class CCandListPane : public CPane {
public:
    bool Build(std::vector<std::u16string> const& rows, int highlighted, int current, int total, int x, int y);
};

class CReadingPane : public CPane {
public:
    bool Build(std::u16string const& text, int x, int y);
};

class CIndicatorPane : public CPane {
public:
    bool Build(std::u16string const& text, int anchorX, int anchorY);
    int m_width = 0;
};

class CImeManager : public TAutoSingleton<CImeManager> {
public:
    // A composition of a Chinese input method longer than this is abandoned.
    static constexpr size_t kMaxChineseAttributes = 10;
    static constexpr std::uint32_t kPaneFill = 0x80000000u;
    static constexpr std::uint32_t kHighlightColor = 0xFF0000FFu;
    static constexpr int kPaneLayer = 7;

    CImeManager();
    ~CImeManager();

    void Attach(CEditCtrl* edit);
    void Detach();
    void OnEditMoved();
    int OnMessage(UINT message, LPARAM lParam, WPARAM wParam);
    void CancelComposition();
    void CommitText(std::u16string const& text);
    // The nation decides the keyboard layout's language, Thai characters
    // and the Chinese rules; read from the installation at construction.
    void SetNation(int nation);
    int Nation() const { return m_nation; }

    // State, for the edit and tests.
    CEditCtrl* Edit() const { return m_edit; }
    bool IsAttached() const { return m_attached; }
    CCompPane* CompPane() const { return m_comp.get(); }
    CCandListPane* CandPane() const { return m_cand.get(); }
    CReadingPane* ReadingPane() const { return m_readingPane.get(); }
    CIndicatorPane* IndicatorPane() const { return m_indicator.get(); }
    std::u16string const& IndicatorText() const { return m_indicatorText; }
    std::vector<std::u16string> const& CandidateRows() const { return m_rows; }
    int Highlighted() const { return m_highlighted; }
    int CandPosX() const { return m_candX; }
    int CandPosY() const { return m_candY; }
    int CompPosX() const { return m_compX; }
    int CompPosY() const { return m_compY; }

private:
    void OnComposition(LPARAM flags);
    int OnNotify(WPARAM code);
    void Refresh();
    void ReadCandidates();
    void ReadReadingString();
    void ResetContext();
    void UpdateIndicator();
    void SetIndicatorText(std::u16string const& text);
    void ShowComposition();
    void ShowCandidates(int highlighted, int current, int total);
    void CloseCandidates();
    void CloseAll();
    void GetEditCaretPos(int& x, int& y) const;
    void EditAnchor(int& x, int& y) const;
    bool IsKorean() const;
    HWND Window() const;

    CEditCtrl* m_edit = nullptr;
    bool m_attached = false;
    HIMC m_ownContext = -1;
    HIMC m_previousContext = -1;
    DWORD m_property = 0;
    std::int32_t m_setContext = 0;
    std::vector<std::uint8_t> m_attributes;
    std::vector<std::uint32_t> m_clauses;
    std::vector<std::uint8_t> m_candidates;
    std::u16string m_result;
    std::u16string m_composition;
    std::int32_t m_cursor = -1;
    std::u16string m_reading;
    bool m_horizontalReading = true;
    HKL m_layout = 0;
    int m_nation = 0;

    // The display record.
    ZRef<CCandListPane> m_cand;
    ZRef<CCompPane> m_comp;
    ZRef<CReadingPane> m_readingPane;
    ZRef<CIndicatorPane> m_indicator;
    ZRef<CAutoFont> m_font;
    int m_compX = 0, m_compY = 0;
    int m_candX = 0, m_candY = 15;
    int m_anchorX = 0, m_anchorY = 0;
    std::uint8_t m_open = 0;
    std::u16string m_indicatorText;
    std::vector<std::u16string> m_rows;
    int m_highlighted = -1;
};

// The keyboard layout of a nation: its language in both halves (0 Korean,
// 1 Chinese, 3 Japanese, 5 Thai, others English).
HKL KeyboardLayoutForNation(int nation);
// A candidate row as shown: "n. text", the tenth row numbered 0.
std::u16string CandidateLine(int row, std::u16string const& text);
