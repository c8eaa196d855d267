#pragma once
// Name patterns from the scene files: printf-style patterns filled with up
// to six int values. The patterns are data, so they are checked before use:
// only int conversions (d i u o x X c, with flags, width and precision) and
// "%%" are taken, and never more conversions than values.
#include <cstddef>
#include <cstdint>

namespace GWLAB {

constexpr int kMaxPatternValues = 6;

// Writes the pattern with the values into out (always terminated). False,
// with out empty and a log line, when the pattern has another conversion,
// more conversions than values, or more than six values are given.
bool FormatIntPattern(char* out, std::size_t size, char const* pattern, std::int32_t const* values, int count);

}  // namespace GWLAB
