#pragma once
// ZXString<T>: the client's text, one pointer wide, over a reference-counted
// copy-on-write buffer from the string pools. ZXString<char16_t> (UTF-16) is
// the text of the whole client; ZXString<char> its 8-bit twin.
//
// The pointer is null for the empty string, otherwise it points at the first
// character, preceded by a 12-byte header {reference count (-1 while locked
// by GetBuffer), capacity in characters, length in bytes}. Characters always
// end with a zero.
#include "client/core/framework/zformat.h"

#include <cstddef>
#include <cstdint>
#include <string>

template <class T>
class ZXString
{
public:
    using CharType = T;
    // The longest string: its length in bytes must fit the 32-bit word.
    static constexpr int kMaxLength = (0x7FFFFFF0 - 16) / static_cast<int>(sizeof(T)) - 1;

    ZXString() noexcept = default;
    ZXString(const ZXString& o) { *this = o; }
    ZXString(ZXString&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ZXString(const T* s, int n = -1) { Assign(s, n); }
    ~ZXString() { ReleaseData(); }

    ZXString& operator=(const ZXString& o);
    ZXString& operator=(ZXString&& o) noexcept;
    ZXString& operator=(const T* s)
    {
        Assign(s, -1);
        return *this;
    }

    // --- buffer primitives --------------------------------------------
    // Makes the buffer writable with room for n characters and locks it.
    // keep: the old characters (and length) are kept when a new buffer is
    // needed.
    T* GetBuffer(int n, bool keep);
    // Unlocks and sets the length: n = -1 measures up to the first zero.
    void ReleaseBuffer(int n = -1);
    // Drops this string's reference; the string becomes empty (null).
    void ReleaseData() noexcept;
    void Empty() noexcept { ReleaseData(); }
    // n = -1 measures; a null source empties the string.
    void Assign(const T* s, int n = -1);

    // --- queries -------------------------------------------------------
    int GetLength() const noexcept { return m_p ? Hdr()->len / static_cast<int>(sizeof(T)) : 0; }
    // Null or length 0.
    bool IsEmpty() const noexcept { return !m_p || Hdr()->len == 0; }
    // Null or a zero first character.
    bool IsEmptyText() const noexcept { return !m_p || m_p[0] == 0; }
    // The characters; never null (an empty string gives "").
    const T* c_str() const noexcept { return m_p ? m_p : EmptyChars(); }
    // The buffer pointer itself: null for the empty string.
    const T* GetData() const noexcept { return m_p; }
    T operator[](int i) const noexcept { return m_p[i]; }
    int GetCapacity() const noexcept { return m_p ? Hdr()->cap : 0; }
    // Reference count of the buffer: 0 without one, -1 while locked.
    int GetRefCount() const noexcept;

    // Like the C library's string comparison; a null side counts as "".
    int Compare(const T* s) const noexcept;
    int Compare(const ZXString& o) const noexcept { return Compare(o.m_p); }
    // Same buffer (two nulls included), or both non-null with equal bytes.
    bool Equals(const ZXString& o) const noexcept;
    friend bool operator==(const ZXString& a, const ZXString& b) noexcept { return a.Equals(b); }
    friend bool operator==(const ZXString& a, const T* b) noexcept { return a.Compare(b) == 0; }

    // h := h * 32 + c + 1 over the units, modulo 2^32; 0 for the empty string.
    std::uint32_t Hash() const noexcept;

    // Index of s at or after start, -1 when absent. An empty s gives the
    // length (0 on an empty string).
    int Find(const T* s, int start = 0) const noexcept;
    int Find(const ZXString& s, int start = 0) const noexcept { return Find(s.m_p, start); }
    // Index of ch at or after start, -1 when absent; ch 0 finds the end.
    int Find(T ch, int start = 0) const noexcept;
    // Index of the last ch, -1 when absent; ch 0 gives the length.
    int ReverseFind(T ch) const noexcept;

    // --- new strings ----------------------------------------------------
    // Characters [from, to); to = -1 means to the end.
    ZXString Mid(int from, int to = -1) const;
    ZXString Substring(int from, int to = -1) const { return Mid(from, to); }
    ZXString Left(int n) const { return Mid(0, n); }
    ZXString Right(int n) const;
    static ZXString Concat(const T* a, int na, const T* b, int nb);
    friend ZXString operator+(const ZXString& a, const ZXString& b)
    {
        return Concat(a.m_p, a.GetLength(), b.m_p, b.GetLength());
    }
    friend ZXString operator+(const ZXString& a, const T* b) { return Concat(a.m_p, a.GetLength(), b, -1); }
    friend ZXString operator+(const T* a, const ZXString& b) { return Concat(a, -1, b.m_p, b.GetLength()); }

    // Appends n characters (-1 measures); the capacity doubles as needed.
    ZXString& Append(const T* s, int n = -1);
    ZXString& Append(const ZXString& s) { return Append(s.m_p, s.GetLength()); }
    ZXString& operator+=(const T* s) { return Append(s, -1); }
    ZXString& operator+=(const ZXString& s) { return Append(s); }
    ZXString& operator+=(T ch) { return Append(&ch, 1); }
    // Appends the text of a holder with GetString() (a localized text).
    template <class H>
    ZXString& AppendText(const H& holder)
    {
        return Append(holder.GetString());
    }

    // printf-style with the meanings of the Windows wide printf (see
    // zformat.h); the whole text, however long.
    template <class... A>
    ZXString& Format(const T* fmt, const A&... args)
    {
        const ZFormatArg a[sizeof...(A) + 1] = {ZFormatArg(args)..., ZFormatArg(0)};
        return FormatArgs(fmt, a, sizeof...(A));
    }
    ZXString& FormatArgs(const T* fmt, const ZFormatArg* args, std::size_t count);
    template <class... A>
    static ZXString Formatted(const T* fmt, const A&... args)
    {
        ZXString s;
        s.Format(fmt, args...);
        return s;
    }

    // --- in-place edits -----------------------------------------------
    // Blanks are space, tab, carriage return and line feed. A string with
    // nothing else left becomes empty (null).
    void TrimRight();
    void TrimLeft();
    // A to Z become a to z; nothing else changes.
    void MakeLower();
    // The character at index becomes a backslash.
    void PutBackslash(int index);
    // Replaces every occurrence of find, scanning on after each inserted
    // replacement; returns the count. An empty find replaces nothing.
    int ReplaceAll(const T* find, const T* replacement);

    // A leading '-' reads as signed, anything else as unsigned base 10
    // taken as 32 bits; the empty string gives 0.
    int ToInt() const noexcept;

    // --- code pages (ZXString<char16_t> only) --------------------------
    // From 8-bit text in the system code page; null empties the string.
    void AssignAnsi(const char* s);
    // Bytes of the text in the system code page.
    int MultiByteLength() const;
    // UTF-8 into dst of size bytes; the last byte is always 0.
    void ToUTF8(char* dst, int size) const;

private:
    struct Header
    {
        std::int32_t ref;
        std::int32_t cap;
        std::int32_t len;
    };
    Header* Hdr() const noexcept { return reinterpret_cast<Header*>(reinterpret_cast<char*>(m_p) - sizeof(Header)); }
    static const T* EmptyChars() noexcept;
    bool Aliases(const T* s) const noexcept;

    T* m_p = nullptr;
};

// The code-page operations are defined per character type.
template <> void ZXString<char16_t>::AssignAnsi(const char* s);
template <> int ZXString<char16_t>::MultiByteLength() const;
template <> void ZXString<char16_t>::ToUTF8(char* dst, int size) const;
template <> void ZXString<char>::AssignAnsi(const char* s);
template <> int ZXString<char>::MultiByteLength() const;
template <> void ZXString<char>::ToUTF8(char* dst, int size) const;

extern template class ZXString<char>;
extern template class ZXString<char16_t>;

using ZXStringW = ZXString<char16_t>;
using ZXStringA = ZXString<char>;

// The text as a standard string, its whole length (zeros inside included).
inline std::u16string ToU16String(ZXStringW const& s)
{
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

// The to-integer rule on a bare wide text (null gives 0).
int WStrToInt(const char16_t* s) noexcept;
// UTF-16 to UTF-8 into dst of size bytes; the last byte is always 0.
void WideToUtf8(const char16_t* s, char* dst, int size);
