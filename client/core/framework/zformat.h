#pragma once
// printf-style formatting with the meanings of the Windows wide printf, on
// typed arguments. Each argument keeps its type, so a conversion never reads
// a value of the wrong size: "%s" takes a wide or a narrow text alike, "%d"
// an integer of any width, and a missing argument prints nothing.
//
// Conversions: d i u o x X c C s S f F e E g G a A p %; flags - + space # 0;
// width and precision, also as '*'; length modifiers hh h l ll L w j z t I
// I32 I64 (h and hh cut an integer to 16 and 8 bits). %n writes nothing.
#include <cstddef>
#include <cstdint>
#include <type_traits>

class ZFormatArg
{
public:
    enum Kind : std::uint8_t
    {
        kSigned,
        kUnsigned,
        kDouble,
        kPointer,
        kWideText,
        kNarrowText
    };

    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    ZFormatArg(I v) noexcept : m_size(sizeof(I))
    {
        if constexpr (std::is_signed_v<I>)
        {
            m_kind = kSigned;
            m_i = static_cast<std::int64_t>(v);
        }
        else
        {
            m_kind = kUnsigned;
            m_u = static_cast<std::uint64_t>(v);
        }
    }
    ZFormatArg(bool v) noexcept : m_kind(kSigned), m_size(4) { m_i = v ? 1 : 0; }
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    ZFormatArg(E v) noexcept : ZFormatArg(static_cast<std::underlying_type_t<E>>(v))
    {
    }
    ZFormatArg(double v) noexcept : m_kind(kDouble), m_size(8) { m_d = v; }
    ZFormatArg(float v) noexcept : ZFormatArg(static_cast<double>(v)) {}
    ZFormatArg(long double v) noexcept : ZFormatArg(static_cast<double>(v)) {}
    ZFormatArg(const char16_t* s) noexcept : m_kind(kWideText), m_size(8) { m_p = s; }
    ZFormatArg(char16_t* s) noexcept : ZFormatArg(static_cast<const char16_t*>(s)) {}
    ZFormatArg(const char* s) noexcept : m_kind(kNarrowText), m_size(8) { m_p = s; }
    ZFormatArg(char* s) noexcept : ZFormatArg(static_cast<const char*>(s)) {}
    ZFormatArg(std::nullptr_t) noexcept : m_kind(kPointer), m_size(8) { m_p = nullptr; }
    template <class P, std::enable_if_t<!std::is_same_v<std::remove_cv_t<P>, char> &&
                                            !std::is_same_v<std::remove_cv_t<P>, char16_t>,
                                        int> = 0>
    ZFormatArg(P* p) noexcept : m_kind(kPointer), m_size(8)
    {
        m_p = p;
    }
    // Strings of the client (and any type with c_str()) format as their text.
    template <class S, class = decltype(static_cast<const S*>(nullptr)->c_str())>
    ZFormatArg(const S& s) noexcept : ZFormatArg(s.c_str())
    {
    }

    Kind kind() const noexcept { return m_kind; }
    unsigned size() const noexcept { return m_size; }
    std::int64_t AsSigned() const noexcept;
    std::uint64_t AsUnsigned() const noexcept;
    double AsDouble() const noexcept;
    const void* AsPointer() const noexcept { return m_p; }

private:
    Kind m_kind;
    std::uint8_t m_size;
    union
    {
        std::int64_t m_i;
        std::uint64_t m_u;
        double m_d;
        const void* m_p;
    };
};

// Whether a format that came from outside (data, the server, a translation)
// asks for exactly the given argument kinds, in order: 'i' an integer or
// character (d i u o x X c C), 'f' a floating-point value (f F e E g G a A),
// 's' a text (s S). "%%" is text; '*' widths, %n and %p are refused.
bool ZFormatCheck(const char16_t* fmt, const char* expected) noexcept;
// The letter ZFormatCheck expects for an argument ('p' for a pointer, which
// no format accepts).
char ZFormatKindLetter(const ZFormatArg& a) noexcept;
bool ZFormatCheck(const char* fmt, const char* expected) noexcept;

// Formats into out, which holds cap units including the terminator (out may
// be null when cap is 0). Returns the length of the whole text, which may
// exceed cap - 1: the caller then formats again with a larger buffer.
std::size_t ZFormatTo(char16_t* out, std::size_t cap, const char16_t* fmt, const ZFormatArg* args,
                      std::size_t count) noexcept;
std::size_t ZFormatTo(char* out, std::size_t cap, const char* fmt, const ZFormatArg* args,
                      std::size_t count) noexcept;

// snprintf with typed arguments: ZSPrintf(buf, 64, u"%d/%s", n, text).
template <class T, class... A>
std::size_t ZSPrintf(T* out, std::size_t cap, const T* fmt, const A&... args) noexcept
{
    const ZFormatArg a[sizeof...(A) + 1] = {ZFormatArg(args)..., ZFormatArg(0)};
    return ZFormatTo(out, cap, fmt, a, sizeof...(A));
}
