#pragma once
// The small readers that layouts and rich text share: style letters, the 31
// colour names and signed decimal numbers.
#include <cstdint>
#include <string_view>

// Style letters (either case): b bold, i italic, u underline, n without
// and a with anti-aliasing, f smooth; other characters are ignored.
std::uint32_t ParseFontStyle(std::u16string_view letters);
// The ARGB of a colour name (exact, lower case); false for other words.
bool ColorFromName(std::u16string_view name, std::uint32_t* argb);
// '-' first: signed; otherwise unsigned (all 32 bits); stops at the first
// non-digit; empty: 0.
std::int32_t ParseDecimal(std::u16string_view text);
