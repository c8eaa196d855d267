#pragma once
// The pack file format, shared by the client's reader and the pack builder.
// Integers little-endian. A compact integer is one signed byte for -127 to
// 127, else the byte 0x80 and four bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace packformat {

constexpr std::int32_t kMagic = 0xF0F0;
constexpr std::uint16_t kMaxVersion = 1;

// The string hash of the client's maps: h = h * 32 + unit + 1, modulo 2^32.
inline std::uint32_t Hash(std::u16string_view s)
{
    std::uint32_t h = 0;
    for (char16_t c : s)
        h = h * 32u + static_cast<std::uint32_t>(c) + 1u;
    return h;
}

// A to Z only.
inline std::u16string LowerAscii(std::u16string_view s)
{
    std::u16string out(s);
    for (auto& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

// The pack that holds a path (already lower-cased): (hash(folder) mod
// 1000) * 100 + (hash(file name) mod 100), split at the last backslash.
inline unsigned PackNumber(std::u16string_view lowerPath)
{
    size_t cut = lowerPath.rfind(u'\\');
    std::u16string_view folder = cut == std::u16string_view::npos ? std::u16string_view() : lowerPath.substr(0, cut);
    std::u16string_view file = cut == std::u16string_view::npos ? lowerPath : lowerPath.substr(cut + 1);
    return (Hash(folder) % 1000u) * 100u + Hash(file) % 100u;
}

// "OBD" + five digits + ".pak": digits 1-3 * 100 + digits 4-5.
inline std::u16string PackFileName(unsigned number)
{
    char buf[16];
    unsigned hi = (number / 100) % 1000, lo = number % 100;
    std::string s = "OBD";
    s += char('0' + hi / 100);
    s += char('0' + hi / 10 % 10);
    s += char('0' + hi % 10);
    s += char('0' + lo / 10);
    s += char('0' + lo % 10);
    s += ".pak";
    (void)buf;
    return std::u16string(s.begin(), s.end());
}

// -1 when the name is not of that form.
inline int PackNumberOfFileName(std::u16string_view name)
{
    if (name.size() != 12 || LowerAscii(name.substr(0, 3)) != u"obd" || LowerAscii(name.substr(8)) != u".pak")
        return -1;
    int v[5];
    for (int i = 0; i < 5; ++i) {
        char16_t c = name[3 + static_cast<size_t>(i)];
        if (c < u'0' || c > u'9')
            return -1;
        v[i] = c - u'0';
    }
    return (v[0] * 100 + v[1] * 10 + v[2]) * 100 + v[3] * 10 + v[4];
}

inline void AppendCompact(std::string& out, std::int32_t v)
{
    if (v >= -127 && v <= 127) {
        out.push_back(static_cast<char>(static_cast<std::int8_t>(v)));
        return;
    }
    out.push_back(static_cast<char>(0x80));
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

} // namespace packformat
