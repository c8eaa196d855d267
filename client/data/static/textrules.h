#pragma once
// Small text rules that the table loaders share: truth words, slash dates,
// region words, initials and the position names.
#include "client/core/framework/zxstring.h"
#include "platform/base/wintypes.h"

#include <string_view>
#include <vector>

// 1 for "true"/"yes", 0 for "false"/"no" (any letter case); anything else
// gives 0 and an error line.
int CheckBool(std::u16string_view text);
// CheckBool without its error line: invalid tells whether it is owed (for
// loaders that log a row's lines later, in table order).
int ReadTruthWord(std::u16string_view text, bool& invalid);
void LogInvalidTruthWord();
// "month/day/year hh:mm" into out (cleared first): each '/' ends a number
// that fills the month, then the day (further ones are dropped); the first
// blank or the end ends the year. A number keeps at most 15 characters.
void ParseDate(std::u16string_view text, SYSTEMTIME& out);
// The words of a chat command line: split at blanks, a double-quoted group
// as one word (an unclosed quote takes the rest); no empty words.
std::vector<ZXStringW> SplitWords(std::u16string_view text);
// 1 when a row marked with these region words is meant for the nation:
// "all" anywhere, or the nation's own word; matching by substring.
int IsForCurrentNation(std::u16string_view words, int nation);
// True when the words, lower-cased, contain "thailand".
bool NamesThailand(std::u16string_view words);
// Every two-character backslash-n pair becomes a line feed.
ZXStringW ReplaceBackslashN(std::u16string_view text);
// ASCII lower case.
ZXStringW LowerText(std::u16string_view text);
// "family given1 given2..." -> "G. family" or "G. H. family"; a single
// blank for an empty text. A text without a given name gives the family
// name alone.
ZXStringW MakeInitialsName(std::u16string_view text);
// The text up to its first blank, at most 255 characters.
ZXStringW FirstWord(std::u16string_view text);
// The translated name of a position code's low byte ("GK" ... "LS", "SUB",
// "RES", "LOCK", "TRA"); empty from 38 on. Abbreviated, a name of exactly
// four characters keeps its last three ("RCDM" gives "CDM").
ZXStringW GetPositionName(int code, bool abbreviate);
// The translated name of a position code's line, "선수" outside every line.
ZXStringW GetPositidaZuriName(int code);
// A wide "%d" scan: leading blanks, an optional sign, decimal digits; 0
// when there are none.
std::int32_t ScanInt(std::u16string_view s);
// A decimal fraction ("0.25", "-1.5e2") in single precision; 0 when the
// text does not start with one.
float ReadFraction(std::u16string_view text);
// The same in double precision, as the C library's wide-text-to-double
// conversion reads it.
double ReadDecimal(std::u16string_view text);
// Blanks trimmed from both sides.
std::u16string_view TrimBlanks(std::u16string_view text);
// Conversions between a text view and a framework string.
inline ZXStringW ToZ(std::u16string_view v) { return ZXStringW(v.data(), static_cast<int>(v.size())); }
inline std::u16string_view View(const ZXStringW& s)
{
    return std::u16string_view(s.c_str(), static_cast<size_t>(s.GetLength()));
}
// UTF-8 copy of a wide text for log lines.
std::string LogText(std::u16string_view text);
