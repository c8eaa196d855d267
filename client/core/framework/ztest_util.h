#pragma once
// Test helper: the code of the ZException a call throws, 0 when it throws none.
#include "client/core/framework/zexception.h"

#include <cstdint>
#include <string>

template <class F>
std::uint32_t CodeOf(F&& f)
{
    try
    {
        f();
    }
    catch (const ZException& e)
    {
        return e.GetCode();
    }
    return 0;
}

// Test helper: bytes in the client's file encodings, written by hand (a
// compact integer is one byte for -127..127, else 0x80 and four bytes; a
// string is a compact count of UTF-16 units, then the units).
struct ZFileBytes
{
    std::string b;
    ZFileBytes& Compact(std::int32_t v)
    {
        if (v >= -127 && v <= 127)
        {
            b += static_cast<char>(static_cast<std::int8_t>(v));
            return *this;
        }
        b += static_cast<char>(0x80);
        for (int i = 0; i < 4; ++i)
            b += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    ZFileBytes& Str(const std::u16string& s)
    {
        Compact(static_cast<std::int32_t>(s.size()));
        for (char16_t c : s)
        {
            b += static_cast<char>(c & 0xFF);
            b += static_cast<char>(c >> 8);
        }
        return *this;
    }
};
