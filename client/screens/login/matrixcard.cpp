/*
 * Deals the pad's digits, builds the entered number and turns card cells into text and marker
 * positions. The free functions keep no state of their own: the random source and the current
 * entry come from the caller. CNumBtnCtrl keeps its pictures in step with its number by swapping a
 * token in their names, while CMouseOnlyEditCtrl swallows typed input and leaves SetText as the
 * way to change what it shows.
 */
#include "client/screens/login/matrixcard.h"

#include <cstdio>
#include <stdexcept>

std::array<int, 10> ShuffleMatrixDigits(FRandomBelow const& random)
{
    std::array<int, 10> digits {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Works from the last place down. Place i swaps with one of 0 to i, so a place already dealt
    // is not touched again.
    for (std::uint32_t i = digits.size() - 1; i > 0; --i) {
        const std::uint32_t j = random(i + 1);
        // An answer out of range leaves the digit where it is instead of indexing past the array.
        std::swap(digits[i], digits[j < i + 1 ? j : i]);
    }
    return digits;
}

int AppendMatrixDigit(int value, int digit)
{
    if (digit < 0 || digit > 9)
        return value;
    // A negative value means empty, which keeps an entered 0 apart from no entry.
    if (value < 0)
        return digit;
    int digits = 0;
    for (int v = value; v > 0; v /= 10)
        ++digits;
    if (digits >= kMatrixMaxDigits)
        return value;
    return value * 10 + digit;
}

std::u16string NumberImageToken(int number)
{
    if (number >= 0 && number <= 9)
        return std::u16string(u"n") + static_cast<char16_t>(u'0' + number);
    return u"nn";
}

std::u16string ReplaceNumberToken(std::u16string const& path, int oldNumber, int newNumber)
{
    const std::u16string from = NumberImageToken(oldNumber);
    const auto at = path.rfind(from);
    if (at == std::u16string::npos)
        return path;
    std::u16string out = path;
    out.replace(at, from.size(), NumberImageToken(newNumber));
    return out;
}

std::u16string MatrixCellList(std::vector<MatrixCell> const& cells)
{
    std::u16string out;
    for (std::size_t i = 0; i < cells.size() && i < 3; ++i) {
        if (i)
            out += u" : ";
        // Columns past 'Z' cannot be on a card; they show as '?'.
        const auto column = cells[i].first;
        out += column < 26 ? static_cast<char16_t>(u'A' + column) : u'?';
        char row[16];
        std::snprintf(row, sizeof row, "%lu", static_cast<unsigned long>(cells[i].second) + 1);
        for (const char* p = row; *p; ++p)
            out += static_cast<char16_t>(*p);
    }
    return out;
}

std::pair<int, int> MatrixMarkerPlace(int x, int y, int right, int bottom, MatrixCell cell)
{
    // Computed in 64 bits and clamped below, so a far-off cell cannot wrap an int.
    const long long px = x + (static_cast<long long>(cell.first) + 1) * (right - x);
    const long long py = y + (static_cast<long long>(cell.second) + 1) * (bottom - y + 1);
    auto clamp = [](long long v) { return static_cast<int>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v); };
    return {clamp(px), clamp(py)};
}

void CNumBtnCtrl::SetNumber(int number)
{
    const bool oldDigit = m_number >= 0 && m_number <= 9, newDigit = number >= 0 && number <= 9;
    // All non-digits share the token "nn", so only the number changes here.
    if (number == m_number || (!oldDigit && !newDigit)) {
        m_number = number;
        return;
    }
    for (int s = BTN_STATE_NORMAL; s <= BTN_STATE_DISABLED; ++s) {
        const auto state = static_cast<BTN_STATE>(s);
        if (BTNSTATEDATA* d = BtnData(state))
            TStateMachine<BTN_STATE>::SetStateData(state, new BTNSTATEDATA(ReplaceNumberToken(d->path, m_number, number), d->color));
    }
    // Stored last, because the loop needs the old number to find its token.
    m_number = number;
}

int CMouseOnlyEditCtrl::OnKeyDown(SInputEvent&) { return 1; }
int CMouseOnlyEditCtrl::InsertText(std::u16string_view, int, int) { return 0; }
void CMouseOnlyEditCtrl::CommitText(std::u16string_view) {}
void CMouseOnlyEditCtrl::SetComposition(std::u16string_view) {}
int CMouseOnlyEditCtrl::OnImeMessage(UINT, WPARAM, LPARAM) { return 1; }
