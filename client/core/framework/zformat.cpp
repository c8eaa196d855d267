#include "client/core/framework/zformat.h"

#include <cstdio>
#include <cstring>

std::int64_t ZFormatArg::AsSigned() const noexcept
{
    switch (m_kind)
    {
    case kSigned:
        return m_i;
    case kUnsigned:
        return static_cast<std::int64_t>(m_u);
    case kDouble:
        return static_cast<std::int64_t>(m_d);
    default:
        return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(m_p));
    }
}

std::uint64_t ZFormatArg::AsUnsigned() const noexcept
{
    if (m_kind == kSigned && m_size < 8)
        return static_cast<std::uint64_t>(m_i) & ((std::uint64_t(1) << (8 * m_size)) - 1);
    return static_cast<std::uint64_t>(AsSigned());
}

double ZFormatArg::AsDouble() const noexcept
{
    switch (m_kind)
    {
    case kDouble:
        return m_d;
    case kSigned:
        return static_cast<double>(m_i);
    case kUnsigned:
        return static_cast<double>(m_u);
    default:
        return 0.0;
    }
}

namespace {

template <class T>
class Sink
{
public:
    Sink(T* out, std::size_t cap) : m_out(out), m_cap(cap) {}
    void Put(T c)
    {
        if (m_len + 1 < m_cap)
            m_out[m_len] = c;
        ++m_len;
    }
    void Repeat(T c, std::size_t n)
    {
        while (n--)
            Put(c);
    }
    std::size_t Finish()
    {
        if (m_cap)
            m_out[m_len < m_cap ? m_len : m_cap - 1] = 0;
        return m_len;
    }

private:
    T* m_out;
    std::size_t m_cap;
    std::size_t m_len = 0;
};

struct Spec
{
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = -1;     // -1: none
    int precision = -1; // -1: none
    int cut = 0;        // 2 for h, 1 for hh: the integer is cut to that size
    char conv = 0;
};

// Decodes one code point of a narrow text: UTF-8 when well formed, else the
// byte itself.
char32_t NextNarrow(const unsigned char*& s)
{
    unsigned c = *s++;
    if (c < 0x80)
        return c;
    int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
    if (c >= 0xF5)
        extra = -1;
    if (extra < 0)
        return c;
    char32_t cp = c & (0x3F >> extra);
    for (int i = 0; i < extra; ++i)
    {
        if ((s[i] & 0xC0) != 0x80)
            return c;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
        return c;
    s += extra;
    return cp;
}

// A text argument converted to the output's units, counted or emitted.
template <class T>
class TextUnits
{
public:
    explicit TextUnits(const ZFormatArg& a) : m_arg(a) {}

    template <class F>
    void Each(std::size_t limit, F&& f) const
    {
        std::size_t n = 0;
        if (m_arg.kind() == ZFormatArg::kWideText)
        {
            const char16_t* s = static_cast<const char16_t*>(m_arg.AsPointer());
            if constexpr (sizeof(T) == 2)
            {
                for (; *s && n < limit; ++s, ++n)
                    f(static_cast<T>(*s));
            }
            else
            {
                // Wide text into narrow output: UTF-8, whole characters only.
                while (*s)
                {
                    char32_t cp = *s++;
                    if (cp >= 0xD800 && cp < 0xDC00 && *s >= 0xDC00 && *s < 0xE000)
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (*s++ - 0xDC00);
                    else if (cp >= 0xD800 && cp < 0xE000)
                        cp = 0xFFFD;
                    char b[4];
                    int k = Utf8(cp, b);
                    if (n + k > limit)
                        break;
                    for (int i = 0; i < k; ++i)
                        f(static_cast<T>(b[i]));
                    n += k;
                }
            }
        }
        else
        {
            const unsigned char* s = static_cast<const unsigned char*>(m_arg.AsPointer());
            if constexpr (sizeof(T) == 1)
            {
                for (; *s && n < limit; ++s, ++n)
                    f(static_cast<T>(*s));
            }
            else
            {
                while (*s)
                {
                    char32_t cp = NextNarrow(s);
                    if (cp >= 0x10000)
                    {
                        if (n + 2 > limit)
                            break;
                        f(static_cast<T>(0xD800 + ((cp - 0x10000) >> 10)));
                        f(static_cast<T>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
                        n += 2;
                    }
                    else
                    {
                        if (n + 1 > limit)
                            break;
                        f(static_cast<T>(cp));
                        ++n;
                    }
                }
            }
        }
    }

private:
    static int Utf8(char32_t cp, char* b)
    {
        if (cp < 0x80)
        {
            b[0] = static_cast<char>(cp);
            return 1;
        }
        if (cp < 0x800)
        {
            b[0] = static_cast<char>(0xC0 | (cp >> 6));
            b[1] = static_cast<char>(0x80 | (cp & 0x3F));
            return 2;
        }
        if (cp < 0x10000)
        {
            b[0] = static_cast<char>(0xE0 | (cp >> 12));
            b[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            b[2] = static_cast<char>(0x80 | (cp & 0x3F));
            return 3;
        }
        b[0] = static_cast<char>(0xF0 | (cp >> 18));
        b[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        b[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        b[3] = static_cast<char>(0x80 | (cp & 0x3F));
        return 4;
    }

    const ZFormatArg& m_arg;
};

template <class T>
void PutPadded(Sink<T>& out, const Spec& sp, std::size_t len, auto&& emit)
{
    std::size_t pad = sp.width > 0 && static_cast<std::size_t>(sp.width) > len ? sp.width - len : 0;
    if (!sp.left)
        out.Repeat(static_cast<T>(' '), pad);
    emit();
    if (sp.left)
        out.Repeat(static_cast<T>(' '), pad);
}

template <class T>
void PutText(Sink<T>& out, const Spec& sp, const ZFormatArg& a)
{
    if (!a.AsPointer())
    {
        static const ZFormatArg null("(null)");
        PutText(out, sp, null);
        return;
    }
    TextUnits<T> units(a);
    std::size_t limit = sp.precision >= 0 ? static_cast<std::size_t>(sp.precision) : SIZE_MAX;
    std::size_t len = 0;
    units.Each(limit, [&](T) { ++len; });
    PutPadded(out, sp, len, [&] { units.Each(limit, [&](T c) { out.Put(c); }); });
}

// Numbers go through the C library's narrow snprintf (ASCII output).
template <class T>
void PutNumber(Sink<T>& out, const Spec& sp, const ZFormatArg& a)
{
    char f[32];
    int k = 0;
    f[k++] = '%';
    if (sp.left) f[k++] = '-';
    if (sp.plus) f[k++] = '+';
    if (sp.space) f[k++] = ' ';
    if (sp.alt) f[k++] = '#';
    if (sp.zero) f[k++] = '0';
    f[k++] = '*';
    f[k++] = '.';
    f[k++] = '*';
    char buf[512];
    int n = 0;
    const int width = sp.width < 0 ? 0 : (sp.width > 400 ? 400 : sp.width);
    const int prec = sp.precision > 300 ? 300 : sp.precision;
    switch (sp.conv)
    {
    case 'd':
    case 'i':
    {
        std::int64_t v = a.AsSigned();
        if (a.kind() == ZFormatArg::kUnsigned && a.size() < 8)
            v = static_cast<std::int64_t>(a.AsUnsigned());
        if (sp.cut == 2)
            v = static_cast<std::int16_t>(v);
        else if (sp.cut == 1)
            v = static_cast<std::int8_t>(v);
        f[k++] = 'l';
        f[k++] = 'l';
        f[k++] = 'd';
        f[k] = 0;
        n = std::snprintf(buf, sizeof buf, f, width, prec, static_cast<long long>(v));
        break;
    }
    case 'u':
    case 'o':
    case 'x':
    case 'X':
    {
        std::uint64_t v = a.AsUnsigned();
        if (sp.cut == 2)
            v = static_cast<std::uint16_t>(v);
        else if (sp.cut == 1)
            v = static_cast<std::uint8_t>(v);
        f[k++] = 'l';
        f[k++] = 'l';
        f[k++] = sp.conv;
        f[k] = 0;
        n = std::snprintf(buf, sizeof buf, f, width, prec, static_cast<unsigned long long>(v));
        break;
    }
    case 'p':
        n = std::snprintf(buf, sizeof buf, "%0*llX", width > 16 ? width : 16,
                          static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(a.AsPointer())));
        break;
    default: // floating point
        f[k++] = sp.conv;
        f[k] = 0;
        n = std::snprintf(buf, sizeof buf, f, width, prec, a.AsDouble());
        break;
    }
    if (n < 0)
        return;
    if (n >= static_cast<int>(sizeof buf))
        n = sizeof buf - 1;
    for (int i = 0; i < n; ++i)
        out.Put(static_cast<T>(static_cast<unsigned char>(buf[i])));
}

template <class T>
void PutChar(Sink<T>& out, const Spec& sp, const ZFormatArg& a)
{
    const std::uint64_t v = a.AsUnsigned();
    if constexpr (sizeof(T) == 1)
    {
        // A wide character into narrow output: its UTF-8 bytes.
        char16_t w[2] = {static_cast<char16_t>(v), 0};
        if (v >= 0x80)
        {
            PutText(out, sp, ZFormatArg(static_cast<const char16_t*>(w)));
            return;
        }
    }
    PutPadded(out, sp, 1, [&] { out.Put(static_cast<T>(v)); });
}

template <class T>
bool IsDigit(T c)
{
    return c >= '0' && c <= '9';
}

// Parses one conversion after '%'. Returns false on a malformed one, which
// is then printed as it stands.
template <class T>
bool ParseSpec(const T*& p, Spec& sp, const ZFormatArg* args, std::size_t count, std::size_t& next)
{
    for (;; ++p)
    {
        if (*p == '-') sp.left = true;
        else if (*p == '+') sp.plus = true;
        else if (*p == ' ') sp.space = true;
        else if (*p == '#') sp.alt = true;
        else if (*p == '0') sp.zero = true;
        else break;
    }
    auto star = [&]() -> int {
        std::int64_t v = next < count ? args[next].AsSigned() : 0;
        ++next;
        return v > 100000 ? 100000 : v < -100000 ? -100000 : static_cast<int>(v);
    };
    if (*p == '*')
    {
        ++p;
        sp.width = star();
        if (sp.width < 0)
        {
            sp.left = true;
            sp.width = -sp.width;
        }
    }
    else if (IsDigit(*p))
    {
        sp.width = 0;
        while (IsDigit(*p))
        {
            if (sp.width < 100000)
                sp.width = sp.width * 10 + (*p - '0');
            ++p;
        }
    }
    if (*p == '.')
    {
        ++p;
        sp.precision = 0;
        if (*p == '*')
        {
            ++p;
            sp.precision = star();
            if (sp.precision < 0)
                sp.precision = -1;
        }
        else
            while (IsDigit(*p))
            {
                if (sp.precision < 100000)
                    sp.precision = sp.precision * 10 + (*p - '0');
                ++p;
            }
    }
    // Length modifiers: only h and hh change a value.
    if (*p == 'h')
    {
        ++p;
        sp.cut = 2;
        if (*p == 'h')
        {
            ++p;
            sp.cut = 1;
        }
    }
    else if (*p == 'l')
    {
        ++p;
        if (*p == 'l')
            ++p;
    }
    else if (*p == 'I')
    {
        if (p[1] == '6' && p[2] == '4')
            p += 3;
        else if (p[1] == '3' && p[2] == '2')
            p += 3;
        else
            ++p;
    }
    else if (*p == 'L' || *p == 'w' || *p == 'j' || *p == 'z' || *p == 't')
        ++p;
    switch (*p)
    {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'c': case 'C': case 's': case 'S':
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': case 'p': case 'n':
        sp.conv = static_cast<char>(*p);
        ++p;
        return true;
    default:
        return false;
    }
}

template <class T>
std::size_t Format(T* outBuf, std::size_t cap, const T* fmt, const ZFormatArg* args, std::size_t count)
{
    Sink<T> out(outBuf, cap);
    std::size_t next = 0;
    if (!fmt)
        return out.Finish();
    for (const T* p = fmt; *p;)
    {
        if (*p != '%')
        {
            out.Put(*p++);
            continue;
        }
        if (p[1] == '%')
        {
            out.Put('%');
            p += 2;
            continue;
        }
        const T* start = p++;
        Spec sp;
        if (!ParseSpec(p, sp, args, count, next))
        {
            // Not a conversion: the text stands as written.
            for (const T* q = start; q < p; ++q)
                out.Put(*q);
            continue;
        }
        if (sp.conv == 'n')
            continue; // writes through no pointer
        if (next >= count)
            continue; // a missing argument prints nothing
        const ZFormatArg& a = args[next++];
        const bool isText = a.kind() == ZFormatArg::kWideText || a.kind() == ZFormatArg::kNarrowText;
        switch (sp.conv)
        {
        case 's':
        case 'S':
            if (isText)
                PutText(out, sp, a);
            else
            {
                // A number where a text was asked for shows the number.
                sp.conv = a.kind() == ZFormatArg::kDouble ? 'g' : a.kind() == ZFormatArg::kUnsigned ? 'u' : 'd';
                sp.precision = -1;
                PutNumber(out, sp, a);
            }
            break;
        case 'c':
        case 'C':
            if (isText)
                PutText(out, sp, a);
            else
                PutChar(out, sp, a);
            break;
        default:
            if (isText)
                PutText(out, sp, a);
            else
                PutNumber(out, sp, a);
            break;
        }
    }
    return out.Finish();
}

template <class T>
bool Check(const T* fmt, const char* expected)
{
    if (!fmt || !expected)
        return false;
    const char* e = expected;
    for (const T* p = fmt; *p;)
    {
        if (*p++ != '%')
            continue;
        if (*p == '%')
        {
            ++p;
            continue;
        }
        Spec sp;
        std::size_t stars = 0;
        if (!ParseSpec(p, sp, static_cast<const ZFormatArg*>(nullptr), 0, stars))
            return false;
        if (stars)
            return false; // a '*' width or precision would take an argument
        char kind;
        switch (sp.conv)
        {
        case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'c': case 'C':
            kind = 'i';
            break;
        case 's': case 'S':
            kind = 's';
            break;
        case 'n': case 'p':
            return false;
        default:
            kind = 'f';
            break;
        }
        if (*e++ != kind)
            return false;
    }
    return *e == 0;
}

} // namespace

std::size_t ZFormatTo(char16_t* out, std::size_t cap, const char16_t* fmt, const ZFormatArg* args,
                      std::size_t count) noexcept
{
    return Format(out, cap, fmt, args, count);
}

std::size_t ZFormatTo(char* out, std::size_t cap, const char* fmt, const ZFormatArg* args,
                      std::size_t count) noexcept
{
    return Format(out, cap, fmt, args, count);
}

bool ZFormatCheck(const char16_t* fmt, const char* expected) noexcept { return Check(fmt, expected); }

char ZFormatKindLetter(const ZFormatArg& a) noexcept
{
    switch (a.kind()) {
    case ZFormatArg::kDouble: return 'f';
    case ZFormatArg::kWideText:
    case ZFormatArg::kNarrowText: return 's';
    case ZFormatArg::kPointer: return 'p';
    default: return 'i';
    }
}
bool ZFormatCheck(const char* fmt, const char* expected) noexcept { return Check(fmt, expected); }
