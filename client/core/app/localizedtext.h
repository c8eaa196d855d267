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

// Registers an array's caches for release at exit (with the other globals'
// exit handlers); returns true so that it can initialise a static flag.
bool RegisterLocalizedTextArray(SLocalizedText* texts, std::size_t count);
// Releases every registered array's caches.
void ReleaseLocalizedTextArrays();
