// Decodes arbitrary bytes in every supported code page, encodes arbitrary
// UTF-16 back, and checks the length protocol and the UTF-8 round trip.
#include "platform/base/codepage.h"
#include "platform/base/paths.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const UINT pages[] = {CP_UTF8, 949, 936, 932, 54936, 874, 1258, 1252};
    if (size == 0 || size > 4096)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    const int n = static_cast<int>(size);
    for (UINT cp : pages) {
        for (DWORD flags : {DWORD{0}, MB_ERR_INVALID_CHARS}) {
            int needed = MultiByteToWideChar(cp, flags, bytes, n, nullptr, 0);
            if (needed == 0)
                continue;
            // Valid text of the page.
            if (flags == MB_ERR_INVALID_CHARS)
                FuzzReached();
            std::vector<char16_t> wide(static_cast<std::size_t>(needed));
            if (MultiByteToWideChar(cp, flags, bytes, n, wide.data(), needed) != needed)
                std::abort();
            if (needed > 1 && MultiByteToWideChar(cp, flags, bytes, n, wide.data(), needed - 1) != 0)
                std::abort();  // one unit short must fail
            int back = WideCharToMultiByte(cp, 0, wide.data(), needed, nullptr, 0, nullptr, nullptr);
            std::string out(static_cast<std::size_t>(back), '\0');
            if (back > 0 && WideCharToMultiByte(cp, 0, wide.data(), needed, out.data(), back, nullptr, nullptr) != back)
                std::abort();
            // Valid UTF-8 comes back byte for byte.
            if (cp == CP_UTF8 && flags == MB_ERR_INVALID_CHARS && out != std::string(bytes, size))
                std::abort();
        }
    }
    // The same bytes as UTF-16 text, lone surrogates and all.
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    if (!text.empty()) {
        for (UINT cp : pages) {
            int needed = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                             nullptr);
            std::string out(static_cast<std::size_t>(needed), '\0');
            if (needed > 0 && WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                                  needed, nullptr, nullptr) != needed)
                std::abort();
        }
        // Names and patterns from data go through the wildcard matcher.
        std::size_t half = text.size() / 2;
        platform::MatchesWildcard(std::u16string_view(text).substr(0, half), std::u16string_view(text).substr(half));
    }
    return 0;
}
