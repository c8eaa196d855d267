#pragma once
// Shared by the edit-control fuzz targets: the input read as a stream of
// choices, and the headless pane root with a font set covering Latin and
// Hangul.
#include "client/ui/panes/fuzz_support.h"
#include "client/ui/text/autofont.h"

#include <cstdint>
#include <string>
#include <vector>

// fontconfig keeps a little of its configuration unreachable until exit.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so";
}

inline bool OpenHeadlessEditRoot(char const* folderPrefix)
{
    if (!OpenHeadlessPaneRoot(folderPrefix))
        return false;
    CFontConfig::InstallForTesting(u"<c><s name='default'><r begin='32' end='591' name='DejaVu Sans'/>"
                                   u"<r begin='44032' end='55203' name='NanumGothic'/></s></c>");
    return true;
}

// Bytes past the end read as 0.
class FuzzReader {
public:
    FuzzReader(std::uint8_t const* d, size_t n) : m_d(d), m_n(n) {}
    bool More() const { return m_i < m_n; }
    std::uint8_t Byte() { return m_i < m_n ? m_d[m_i++] : 0; }
    char16_t Unit()
    {
        int low = Byte();
        return static_cast<char16_t>(low | Byte() << 8);
    }
    std::uint32_t Word()
    {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v |= static_cast<std::uint32_t>(Byte()) << (8 * k);
        return v;
    }
    // Up to `most` UTF-16 units, unpaired surrogates included.
    std::u16string Text(int most)
    {
        int n = Byte() % (most + 1);
        std::u16string s;
        for (int i = 0; i < n && More(); ++i)
            s += Unit();
        return s;
    }
    std::vector<std::uint8_t> Bytes(int most)
    {
        int n = Byte() % (most + 1);
        std::vector<std::uint8_t> b;
        for (int i = 0; i < n && More(); ++i)
            b.push_back(Byte());
        return b;
    }

private:
    std::uint8_t const* m_d;
    size_t m_n;
    size_t m_i = 0;
};
