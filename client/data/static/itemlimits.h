#pragma once
// Rules of daily item limits and of the edition's file suffixes: the PC-room
// limit of an item, the free allowance by premium grade, the promotional
// period, the overlay file suffix and the comma-grouped digits of a text.
#include "client/core/framework/zxstring.h"

// The daily limit of an item for users with PC-room benefits; 0 for items
// without one.
int GetPCRoomItemLimit(int itemCode);
bool IsPCRoomItem(int itemCode);
// The daily limit of an item by premium-membership grade (0, 1 or 2).
int GetItemFreeAllowance(int itemCode, int premiumGrade);
// The Korean edition's promotional period, by server time (both ends
// excluded).
bool IsSpecialPeriod();
// The text followed by the edition's overlay suffix (".fsh", ".en.fsh", ...).
ZXString<char16_t> AppendRegionFileSuffix(ZXString<char16_t> const& text);
// The digits of the text as one number, grouped by commas; "" for 0.
ZXString<char16_t> FormatDigitsWithCommas(ZXString<char16_t> const& text);
