#pragma once
// The matrix card challenge's pieces: the digit button whose pictures follow
// its number, the pad's shuffle and entry rules, and the card's marker
// places and cell list.
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

constexpr int kMatrixNoDigit = 10;
// The entry is a signed 32-bit number built by decimal appending: digits
// past this many are ignored instead of overflowing it.
constexpr int kMatrixMaxDigits = 9;
// The pad's fade out and fade in after a digit ("ofcm", "ifcm" in memory).
constexpr std::int32_t kTimerPadFadeOut = 0x6D63666F;
constexpr std::int32_t kTimerPadFadeIn = 0x6D636669;
constexpr int kPadFadeMs = 100;

// A number below `bound` (bound > 0), evenly spread.
using FRandomBelow = std::function<std::uint32_t(std::uint32_t bound)>;

// The digits 0-9 in a random order, for buttons 0-9 in child order.
std::array<int, 10> ShuffleMatrixDigits(FRandomBelow const& random);

// The entry after pressing `digit`: the digit itself when nothing is
// entered (-1), else value × 10 + digit; unchanged once it has
// kMatrixMaxDigits digits.
int AppendMatrixDigit(int value, int digit);

// "n0".."n9" for a digit, "nn" otherwise.
std::u16string NumberImageToken(int number);
// The picture name with the old number's token (its last occurrence)
// replaced by the new number's; unchanged when the token is absent.
std::u16string ReplaceNumberToken(std::u16string const& path, int oldNumber, int newNumber);

using MatrixCell = std::pair<std::uint32_t, std::uint32_t>; // column, row
// "A1 : D8 : J2": the first three cells (fewer when fewer are asked), the
// column as a capital letter and the row counted from 1.
std::u16string MatrixCellList(std::vector<MatrixCell> const& cells);

// Where a marker whose layout rectangle is (x, y, right, bottom) goes to
// cover the cell: one grid step per column and row, starting one step in.
std::pair<int, int> MatrixMarkerPlace(int x, int y, int right, int bottom, MatrixCell cell);

// A pad button carrying a digit (0-9) or none (10 and more); the pictures
// of its seven looks are named with the number's token.
class CNumBtnCtrl : public CBtnCtrl {
public:
    int GetNumber() const { return m_number; }
    void SetNumber(int number);

private:
    int m_number = kMatrixNoDigit;
};

// The pad's display: takes no keyboard or input-method text (the code is
// entered with the mouse only); the pad sets its text with SetText.
class CMouseOnlyEditCtrl : public CEditCtrl {
public:
    int OnKeyDown(SInputEvent& e) override;
    int InsertText(std::u16string_view text, int composing, int cursor) override;
    void CommitText(std::u16string_view text) override;
    void SetComposition(std::u16string_view text) override;
    int OnImeMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};
