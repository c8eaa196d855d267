#pragma once
// The amount text of number-mode edits.
#include <string>
#include <string_view>

// The digits of the text read as one number, written with ',' before every
// group of three; empty for a value of 0.
std::u16string FormatDigitText(std::u16string_view text);
// The value written with ',' before every group of three digits.
std::u16string FormatGroupedNumber(int value);
