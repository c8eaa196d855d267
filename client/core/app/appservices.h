#pragma once
// Small services of the application core: 14-digit date texts, date order,
// the bounded copy of short names, string and key-value comparisons.
#include "platform/base/wintypes.h"

#include <cstdint>
#include <string_view>

// "YYYYMMDDhhmmss" and a terminating zero; the day of week and the
// milliseconds are not written.
constexpr int kDateDigits = 14;
void FormatDateDigits(char16_t (&out)[kDateDigits + 1], SYSTEMTIME const& time);
// The record is cleared, then filled from the digits. A text shorter than 14
// characters reads its missing digits as 0 and a character that is not a
// digit counts 0, so any text gives a defined record.
void ParseDateDigits(std::u16string_view text, SYSTEMTIME& time);
// True when a is earlier than b.
bool IsTimeBefore(SYSTEMTIME const& a, SYSTEMTIME const& b);

// A name field of 15 characters and its terminator.
constexpr int kShortNameLength = 15;
// Copies at most n characters (and never more than the field holds) and
// terminates the field; an over-long copy is cut, never overrun.
void CopyShortName(char16_t (&dest)[kShortNameLength + 1], std::u16string_view source, int n);

bool StringGreater(std::u16string_view a, std::u16string_view b);

struct SKeyValue {
    std::uint16_t key = 0;
    float value = 0;
};
bool EqualKeyValue(SKeyValue const& a, SKeyValue const& b);
