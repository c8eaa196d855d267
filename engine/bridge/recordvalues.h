#pragma once
// The set-up's readings and replacements of record values: a text of a
// fixed field (to its first zero, never past the field), a value outside
// its range clamped to the range, or replaced by a named value.
#include <cstdint>
#include <cstring>
#include <string>

namespace GWC {

inline std::string FieldText(char const* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

inline void ClampInt(std::int32_t& v, std::int32_t lo, std::int32_t hi)
{
    v = v < lo ? lo : v > hi ? hi : v;
}

inline void ReplaceOutside(std::int32_t& v, std::int32_t lo, std::int32_t hi, std::int32_t replacement)
{
    if (v < lo || v > hi)
        v = replacement;
}

} // namespace GWC
