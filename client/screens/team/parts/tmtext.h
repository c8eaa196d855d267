#pragma once
// Texts of the team management rules: a translated format filled with its
// arguments (the translation checked against them), and the little-endian
// writers of the request bodies the rules build.
#include "client/core/app/translatedformat.h"

#include <cstdint>
#include <string>
#include <vector>

template <class... A>
std::u16string TmText(char16_t const* source, char const* kinds, A const&... args)
{
    std::u16string out;
    FormatTranslated(out, source, kinds, args...);
    return out;
}

inline void TmPutU8(std::vector<std::uint8_t>& out, std::uint8_t v) { out.push_back(v); }
inline void TmPutU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void TmPutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
