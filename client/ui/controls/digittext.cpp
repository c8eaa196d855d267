// The amount text of number-mode edits, from the framework's number helpers.
#include "client/ui/controls/digittext.h"

#include "client/core/framework/zutil.h"

std::u16string FormatGroupedNumber(int value)
{
    ZXString<char16_t> s = FormatNumberWithCommas(value);
    return std::u16string(s.c_str());
}

std::u16string FormatDigitText(std::u16string_view text)
{
    int value = ParseDigits(ZXString<char16_t>(std::u16string(text).c_str()));
    if (value == 0)
        return {};
    return FormatGroupedNumber(value);
}
