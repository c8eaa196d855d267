#pragma once
// A constant source text and its translation through the string table,
// looked up on first use and kept. Screens declare arrays of these as
// globals: the source pointers are constants and the caches start empty,
// so only the release of the caches at exit is registered.
#include "client/core/framework/zformat.h"
#include "client/core/framework/zxstring.h"

#include <cstddef>

struct SLocalizedText {
    constexpr SLocalizedText(char16_t const* text = nullptr) noexcept : source(text) {}

    char16_t const* source;
    // Empty until resolved; then the translation, or a copy of the source
    // when the table has none. Never cleared while the holder is in use:
    // a later transfer changes unresolved texts only.
    ZXString<char16_t> cached;

    bool IsResolved() const noexcept { return !cached.IsEmpty(); }
    // Fills `cached` (the literal itself in the Korean edition) and returns
    // a copy of it.
    ZXString<char16_t> Resolve();
    // The characters to show, valid while the holder lives: "" for a null
    // source, the source in the Korean edition or while the translation is
    // empty. Allocates only on the first call.
    char16_t const* GetText();
    ZXString<char16_t> GetString() { return IsResolved() ? cached : Resolve(); }
    // The resolved text as a framework string (resolving once).
    ZXString<char16_t> const& Get();
    void Release() noexcept { cached.Empty(); }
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

// A translated text used as a format: the translation of `source` when it
// asks for the argument kinds the arguments have, else the source literal
// when that does; else the translation shown as plain text. A translation
// comes from a file or the server and never decides what is read.
ZXString<char16_t> FormatTranslated(char16_t const* source, ZFormatArg const* args, std::size_t count);
template <class... A>
ZXString<char16_t> FormatLocalized(char16_t const* source, A const&... args)
{
    const ZFormatArg a[sizeof...(A) + 1] = {ZFormatArg(args)..., ZFormatArg(0)};
    return FormatTranslated(source, a, sizeof...(A));
}
