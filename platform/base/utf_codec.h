#pragma once
// The UTF-8 codec shared by utf.h and the code-page conversions.
#include <string>
#include <string_view>

namespace platform {

// Appends the conversion to out. Ill-formed input becomes U+FFFD; when
// invalid is not null it is set to true if any was met.
void EncodeUtf8(std::u16string_view text, std::string& out, bool* invalid);
void DecodeUtf8(std::string_view text, std::u16string& out, bool* invalid);

// The decoder for any output with push_back(char16_t): a fixed buffer
// decodes without allocating.
template <class Out>
void DecodeUtf8To(std::string_view text, Out& out, bool* invalid)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned b = p[i];
        if (b < 0x80) {
            out.push_back(static_cast<char16_t>(b));
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte, which rules out
        // overlong forms, surrogates and values above U+10FFFF.
        int length;
        unsigned lo = 0x80, hi = 0xBF;
        char32_t c;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            c = b & 0x0F;
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            c = b & 0x07;
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            length = 0;
            c = 0;
        }
        // Take continuation bytes while they are valid; a sequence cut short
        // counts as one bad subsequence.
        int taken = length ? 1 : 0;
        while (taken > 0 && taken < length && i + taken < n) {
            unsigned t = p[i + taken];
            if (taken == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF))
                break;
            c = (c << 6) | (t & 0x3F);
            ++taken;
        }
        if (length == 0 || taken < length) {
            out.push_back(static_cast<char16_t>(0xFFFD));
            if (invalid)
                *invalid = true;
            i += taken ? taken : 1;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += length;
    }
}

}  // namespace platform
