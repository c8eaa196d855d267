// Message bodies built by hand in the shop's tests, in the byte order the
// client reads them: little-endian integers and length-prefixed UTF-16.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shoptest {

using Bytes = std::vector<std::uint8_t>;

inline void U8(Bytes& b, std::uint8_t v) { b.push_back(v); }

inline void U32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void Str(Bytes& b, const std::u16string& s)
{
    b.push_back(static_cast<std::uint8_t>(s.size()));
    b.push_back(static_cast<std::uint8_t>(s.size() >> 8));
    for (char16_t c : s) {
        b.push_back(static_cast<std::uint8_t>(c));
        b.push_back(static_cast<std::uint8_t>(c >> 8));
    }
}

}  // namespace shoptest
