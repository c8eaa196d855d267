#pragma once
// Equal texts made once: a loader that stores the same name in many records
// hands each record a copy of one pooled string, so they share its buffer
// (strings are reference counted) instead of each allocating its own.
#include "client/core/framework/zxstring.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// A fast hash of a wide text for the loaders' own look-up tables: four
// units at a time.
inline std::uint64_t HashText(std::u16string_view v)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ v.size();
    const char16_t* p = v.data();
    std::size_t n = v.size();
    for (; n >= 4; p += 4, n -= 4) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    std::uint64_t w = 0;
    std::memcpy(&w, p, 2 * n);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
}

class CTextPool
{
public:
    // The pooled string equal to text (made on first use); the reference
    // holds until the next call.
    const ZXStringW& Get(std::u16string_view text);

private:
    void Rehash(std::size_t slots);

    std::vector<ZXStringW> m_texts;
    struct SSlot
    {
        std::uint32_t text = 0; // text number + 1; 0 is free
        std::uint32_t tag = 0;  // high half of the text's hash
    };
    std::vector<SSlot> m_slots;
};
