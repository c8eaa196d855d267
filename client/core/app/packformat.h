#pragma once
// The pack file format, shared by the client's reader and the pack builder.
// Integers little-endian; compact integers and strings are those of
// ZDataFilter. A file: magic (compact 0xF0F0), version (u16, 0 or 1), then
// entry records up to the end: name (version 0: a ZDataFilter string;
// version 1: a compact byte count and the scrambled UTF-16LE units), size
// (compact), the scrambled data, a 4-byte trailer.
#include "client/core/framework/zxstring.h"

#include <cstdint>

class ZDataFilter;

namespace packformat {

constexpr std::int32_t kMagic = 0xF0F0;
constexpr std::uint16_t kMaxVersion = 1;
constexpr std::uint32_t kTrailerSize = 4;

// Entry paths are looked up lower-cased, A to Z only.
inline ZXStringW LowerAscii(const ZXStringW& s)
{
    ZXStringW out = s;
    out.MakeLower();
    return out;
}

// The pack that holds a path (already lower-cased): (hash(folder) mod
// 1000) * 100 + (hash(file name) mod 100), split at the last backslash; a
// path without one has an empty folder (hash 0).
inline unsigned PackNumber(const ZXStringW& lowerPath)
{
    const int cut = lowerPath.ReverseFind(u'\\');
    const ZXStringW folder = cut < 0 ? ZXStringW() : lowerPath.Left(cut);
    const ZXStringW file = cut < 0 ? lowerPath : lowerPath.Mid(cut + 1);
    return (folder.Hash() % 1000u) * 100u + file.Hash() % 100u;
}

// "OBD" + five digits + ".pak": digits 1-3 * 100 + digits 4-5.
inline ZXStringW PackFileName(unsigned number)
{
    return ZXStringW::Formatted(u"OBD%03u%02u.pak", (number / 100) % 1000, number % 100);
}

// The pack number of a file name of that form, -1 for any other name.
inline int PackNumberOfFileName(const ZXStringW& name)
{
    if (name.GetLength() != 12 || LowerAscii(name.Left(3)).Compare(u"obd") != 0 ||
        LowerAscii(name.Mid(8)).Compare(u".pak") != 0)
        return -1;
    for (int i = 3; i < 8; ++i)
        if (name[i] < u'0' || name[i] > u'9')
            return -1;
    return name.Mid(3, 6).ToInt() * 100 + name.Mid(6, 8).ToInt();
}

// The pack builder's half: the header, and one entry record with its name
// and data scrambled as the reader expects.
void WriteHeader(ZDataFilter& out, std::uint16_t version);
void WriteEntry(ZDataFilter& out, std::uint16_t version, const ZXStringW& name, const void* data,
                std::uint32_t size);

} // namespace packformat
