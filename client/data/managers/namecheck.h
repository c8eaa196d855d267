#pragma once
// Client-side checks of the names a user types (manager, club, nickname,
// player renames) and the small character tests behind them. Each check
// returns the message to show, or an empty text when the name is accepted;
// the server repeats its own checks.
#include "client/core/framework/zxstring.h"

// "" when the name is acceptable, else the message with label in its "%s".
// The length rule depends on the nation (the client's when none is given).
ZXStringW ValidateNameText(const ZXStringW& name, const ZXStringW& label);
ZXStringW ValidateNameText(const ZXStringW& name, const ZXStringW& label, int nation);
// "" when the nickname is acceptable, else the message to show; the same
// for every nation.
ZXStringW CheckNickname(const ZXStringW& nickname);

// Hangul syllables are U+AC00 to U+D7A3.
bool IsAllHangul(const ZXStringW& text); // false for an empty text
bool ContainsHangul(const ZXStringW& text);
bool ContainsDigit(const ZXStringW& text);

// Length of the text in the ANSI code page, without a terminator (a
// character the page lacks counts as its one-byte replacement).
int GetAnsiByteLength(const ZXStringW& text);
// Length of the text in UTF-8 including the terminating zero.
int GetUtf8ByteLengthWithZero(const ZXStringW& text);
