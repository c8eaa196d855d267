#pragma once
// The matrix card challenge's panes: the number pad (digits shuffled after
// every press, disabled while its buttons fade out and in) and the card
// dialog with markers on the asked cells that sends the entered code.
#include "client/screens/login/matrixcard.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <vector>

class CLoginablePane;

constexpr char16_t kMatrixCardLayout[] = u"xml\\_moskmatrixcard.xml";
// The pad's children.
constexpr int kPadClear = 10;
constexpr int kPadEnter = 11;
constexpr int kPadEntry = 12;
// The card's children.
constexpr int kCardImage = 0;
constexpr int kCardFirstMarker = 1;
constexpr int kCardMarkers = 3;
constexpr int kCardPad = 4;
constexpr int kCardInstruction = 5;

class PMatrixPad : public CInrCtrl {
public:
    PMatrixPad();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    int ReleaseResources() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    void ShuffleDigits();
    int Value() const { return m_value; }
    void SetFocusPane(CPane* pane) { m_focusPane = pane; }
    // Tests: the random source of the shuffles (null: the system's).
    static void SetRandomForTesting(FRandomBelow random);

private:
    CNumBtnCtrl* Digit(int child);
    void ShowValue();
    void FadeDigits(int from, int to);

    int m_value = -1;
    CPane* m_focusPane = nullptr;
};

class PMatrixCardDlg : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
public:
    PMatrixCardDlg(std::vector<MatrixCell> cells, CLoginablePane* pane);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;

    PMatrixPad* Pad() { return GetChild<PMatrixPad>(kCardPad); }
    std::vector<MatrixCell> const& Cells() const { return m_cells; }

private:
    std::vector<MatrixCell> m_cells;
    ZRef<CPane> m_pane;
};

// Opens the card over the log-in screen; false when its layout cannot be
// loaded.
bool ShowMatrixCardDialog(std::vector<MatrixCell> const& cells, CLoginablePane* pane);

// Headless runs: "click digit <d>" presses the key now carrying the digit,
// of the matrix card's pad (once it takes presses again) or of the
// safety-lock keypad.
CPane* FindDigitKey(std::string const& argument);
