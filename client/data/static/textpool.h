#pragma once
// Equal texts made once: a loader that stores the same name in many records
// hands each record a copy of one pooled string, so they share its buffer
// (strings are reference counted) instead of each allocating its own.
#include "client/core/framework/zxstring.h"

#include <cstdint>
#include <string_view>
#include <vector>

// A fast hash of a wide text for the loaders' own look-up tables.
inline std::uint64_t HashText(std::u16string_view v)
{
    std::uint64_t h = 1469598103934665603ull;
    for (char16_t c : v)
        h = (h ^ c) * 1099511628211ull;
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
    std::vector<std::uint32_t> m_slots; // text number + 1; 0 is free
};
