#include "platform/base/utf.h"

#include "platform/base/utf_codec.h"

#include <cstdint>

namespace platform {

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    EncodeUtf8(text, out, nullptr);
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    DecodeUtf8(text, out, nullptr);
    return out;
}

size_t FirstIllFormedUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int more = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
        if (!more || text.size() - i <= static_cast<size_t>(more))
            return i;
        const auto c1 = static_cast<std::uint8_t>(text[i + 1]);
        // The second byte's range narrows after E0, ED, F0 and F4.
        const std::uint8_t lo = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
        const std::uint8_t hi = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
        if (c1 < lo || c1 > hi)
            return i;
        for (int k = 2; k <= more; ++k)
            if ((static_cast<std::uint8_t>(text[i + static_cast<size_t>(k)]) & 0xC0) != 0x80)
                return i;
        i += static_cast<size_t>(more) + 1;
    }
    return std::string_view::npos;
}

}  // namespace platform
