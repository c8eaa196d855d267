#pragma once
// A constant source text and its translation through the string table,
// looked up on first use and kept. Screens declare arrays of these as
// globals: the source pointers are constants and the caches start empty,
// so only the release of the caches at exit is registered.
#include "client/core/framework/zxstring.h"

#include <cstddef>

struct SLocalizedText {
    constexpr SLocalizedText(char16_t const* text = nullptr) noexcept : source(text) {}

    char16_t const* source;
    ZXString<char16_t> cache;

    // The translation (the source itself when the table has none).
    ZXString<char16_t> const& Get();
    void Release() noexcept { cache.Empty(); }
};

// Registers an array's caches for release at exit. Defined as a static
// right after its array, it is destroyed first, so the release runs while
// the array still exists.
class CLocalizedTextRelease {
public:
    CLocalizedTextRelease(SLocalizedText* texts, std::size_t count);
    template <std::size_t N>
    explicit CLocalizedTextRelease(SLocalizedText (&texts)[N]) : CLocalizedTextRelease(texts, N)
    {
    }
    ~CLocalizedTextRelease();
    CLocalizedTextRelease(CLocalizedTextRelease const&) = delete;
    CLocalizedTextRelease& operator=(CLocalizedTextRelease const&) = delete;

private:
    SLocalizedText* m_texts;
    std::size_t m_count;
};

// Releases the caches of every array registered now.
void ReleaseLocalizedTextArrays();
