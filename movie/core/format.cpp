#include "movie/core/format.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace jx::core {

namespace {

constexpr int kNotGiven = 0x7FFFFFFF;
constexpr int kLimit = 1025;         // widths and precisions from here on are refused
constexpr int kFloatPrecision = 1032;
constexpr std::size_t kWideTextBytes = 1032;

enum Length {
    kNone = 0,
    kChar = 1,   // hh
    kShort = 2,  // h
    kLong = 4,   // l
    kLongLong = 5,
    kIntMax = 6,     // j
    kSize = 7,       // z
    kPtrDiff = 8,    // t
    kLongDouble = 10,
    kWide = 11,
    kI8 = 12,
    kI16 = 13,
    kI32 = 14,
    kI64 = 15,
    kI128 = 16,
};

struct Spec {
    int justify = 1;  // 0 left, 1 right with spaces, 2 right with zeros
    int sign = 1;     // 1 minus only, 2 '+', 3 ' '
    bool alternate = false;
    int width = 0;
    int precision = kNotGiven;
    int length = kNone;
    char conversion = 0;
};

class Writer {
public:
    Writer(FormatSink sink, void* user) : sink_(sink), user_(user) {}
    bool Put(const char* text, std::size_t n)
    {
        if (failed_ || n == 0)
            return !failed_;
        if (sink_(text, n, user_) == -1) {
            failed_ = true;
            return false;
        }
        count_ += static_cast<int>(n);
        return true;
    }
    bool Repeat(char c, int n)
    {
        char buf[64];
        std::memset(buf, c, sizeof buf);
        while (n > 0) {
            const int piece = n < 64 ? n : 64;
            if (!Put(buf, static_cast<std::size_t>(piece)))
                return false;
            n -= piece;
        }
        return !failed_;
    }
    // body preceded by prefix (sign and base), padded to the width.
    bool Field(const Spec& s, const std::string& prefix, const std::string& body, bool zeroFillable)
    {
        const int len = static_cast<int>(prefix.size() + body.size());
        const int pad = s.width > len ? s.width - len : 0;
        if (s.justify == 0)
            return Put(prefix.data(), prefix.size()) && Put(body.data(), body.size()) && Repeat(' ', pad);
        if (s.justify == 2 && zeroFillable)
            return Put(prefix.data(), prefix.size()) && Repeat('0', pad) && Put(body.data(), body.size());
        return Repeat(' ', pad) && Put(prefix.data(), prefix.size()) && Put(body.data(), body.size());
    }
    int Count() const { return failed_ ? -1 : count_; }
    bool Failed() const { return failed_; }

private:
    FormatSink sink_;
    void* user_;
    int count_ = 0;
    bool failed_ = false;
};

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Code point of the UTF-16 unit(s) at text[i]; advances i.
char32_t NextCodePoint(const char16_t* text, std::size_t units, std::size_t& i)
{
    const char16_t u = text[i++];
    if (u >= 0xD800 && u < 0xDC00 && i < units && text[i] >= 0xDC00 && text[i] < 0xE000)
        return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i++] - 0xDC00);
    if (u >= 0xD800 && u < 0xE000)
        return 0xFFFD;
    return u;
}

std::string Digits(std::uint64_t v, unsigned base, bool upper)
{
    const char* d = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    do {
        s.insert(s.begin(), d[v % base]);
        v /= base;
    } while (v);
    return s;
}

}  // namespace

int Format(FormatSink sink, void* user, const char* format, std::va_list args)
{
    Writer w(sink, user);
    if (!format)
        return 0;
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            const char* start = p;
            while (*p && *p != '%')
                ++p;
            if (!w.Put(start, static_cast<std::size_t>(p - start)))
                return -1;
            continue;
        }
        const char* directive = p++;
        Spec s;
        bool zero = false;
        for (;; ++p) {
            if (*p == '-')
                s.justify = 0;
            else if (*p == '+')
                s.sign = 2;
            else if (*p == ' ') {
                if (s.sign != 2)
                    s.sign = 3;
            } else if (*p == '#')
                s.alternate = true;
            else if (*p == '0')
                zero = true;
            else
                break;
        }
        bool valid = true;
        if (*p == '*') {
            int v = va_arg(args, int);
            if (v < 0) {
                s.justify = 0;
                v = v == INT32_MIN ? kLimit : -v;
            }
            s.width = v;
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') {
                s.width = s.width < kLimit ? s.width * 10 + (*p - '0') : kLimit;
                ++p;
            }
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                const int v = va_arg(args, int);
                s.precision = v < 0 ? 0 : v;
                ++p;
            } else {
                s.precision = 0;
                while (*p >= '0' && *p <= '9') {
                    s.precision = s.precision < kLimit * 2 ? s.precision * 10 + (*p - '0') : kLimit * 2;
                    ++p;
                }
            }
        }
        if (zero && s.justify != 0)
            s.justify = 2;
        if (s.width >= kLimit || (s.precision != kNotGiven && s.precision >= kLimit && !std::strchr("eEfFgGaA", *p)))
            valid = false;
        // Length.
        if (p[0] == 'h' && p[1] == 'h') {
            s.length = kChar;
            p += 2;
        } else if (p[0] == 'h') {
            s.length = kShort;
            ++p;
        } else if (p[0] == 'l' && p[1] == 'l') {
            s.length = kLongLong;
            p += 2;
        } else if (p[0] == 'l') {
            s.length = kLong;
            ++p;
        } else if (p[0] == 'j') {
            s.length = kIntMax;
            ++p;
        } else if (p[0] == 'z') {
            s.length = kSize;
            ++p;
        } else if (p[0] == 't') {
            s.length = kPtrDiff;
            ++p;
        } else if (p[0] == 'L') {
            s.length = kLongDouble;
            ++p;
        } else if (p[0] == 'w') {
            s.length = kWide;
            ++p;
        } else if (p[0] == 'I') {
            if (p[1] == '8') {
                s.length = kI8;
                p += 2;
            } else if (p[1] == '1' && p[2] == '6') {
                s.length = kI16;
                p += 3;
            } else if (p[1] == '3' && p[2] == '2') {
                s.length = kI32;
                p += 3;
            } else if (p[1] == '6' && p[2] == '4') {
                s.length = kI64;
                p += 3;
            } else if (p[1] == '1' && p[2] == '2' && p[3] == '8') {
                s.length = kI128;
                p += 4;
            }
        }
        s.conversion = *p;
        if (!s.conversion) {
            // A directive cut short by the end of the format.
            if (!w.Put(directive, static_cast<std::size_t>(p - directive)))
                return -1;
            break;
        }
        ++p;
        const char c = s.conversion;
        const bool wide64 = s.length == kLongLong || s.length == kI64;
        if (std::strchr("diuoxXb", c) && s.length == kI128)
            valid = false;  // no 128-bit argument is supported
        if (!valid || !std::strchr("%diuoxXbcCsSeEfFgGaAn", c)) {
            if (!w.Put(directive, static_cast<std::size_t>(p - directive)))
                return -1;
            continue;
        }
        switch (c) {
        case '%':
            w.Put("%", 1);
            break;
        case 'd':
        case 'i': {
            std::int64_t v = wide64 ? va_arg(args, long long) : va_arg(args, int);
            if (s.length == kShort || s.length == kI16)
                v = static_cast<std::int16_t>(v);
            else if (s.length == kChar || s.length == kI8)
                v = static_cast<std::int8_t>(v);
            const std::uint64_t mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            std::string body = s.precision == 0 && mag == 0 ? "" : Digits(mag, 10, false);
            if (s.precision != kNotGiven && static_cast<int>(body.size()) < s.precision)
                body.insert(0, static_cast<std::size_t>(s.precision) - body.size(), '0');
            std::string prefix = v < 0 ? "-" : (s.sign == 2 ? "+" : (s.sign == 3 ? " " : ""));
            w.Field(s, prefix, body, true);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'b': {
            std::uint64_t v = wide64 ? va_arg(args, unsigned long long) : va_arg(args, unsigned);
            if (s.length == kShort || s.length == kI16)
                v = static_cast<std::uint16_t>(v);
            else if (s.length == kChar || s.length == kI8)
                v = static_cast<std::uint8_t>(v);
            const unsigned base = c == 'u' ? 10 : (c == 'o' ? 8 : (c == 'b' ? 2 : 16));
            std::string body = s.precision == 0 && v == 0 && !s.alternate ? "" : Digits(v, base, c == 'X');
            if (s.precision != kNotGiven && static_cast<int>(body.size()) < s.precision)
                body.insert(0, static_cast<std::size_t>(s.precision) - body.size(), '0');
            std::string prefix;
            if (s.alternate && v != 0) {
                if (c == 'x')
                    prefix = "0x";
                else if (c == 'X')
                    prefix = "0X";
                else if (c == 'b')
                    prefix = "0b";
                else if (c == 'o' && (body.empty() || body[0] != '0'))
                    body.insert(0, "0");
            }
            w.Field(s, prefix, body, true);
            break;
        }
        case 'c':
        case 'C': {
            std::string body;
            if (c == 'C' || s.length == kLong || s.length == kWide)
                AppendUtf8(body, static_cast<char16_t>(va_arg(args, int)));
            else
                body += static_cast<char>(va_arg(args, int));
            w.Field(s, "", body, false);
            break;
        }
        case 's':
        case 'S': {
            std::string body;
            if (c == 'S' || s.length == kLong || s.length == kWide) {
                const char16_t* t = va_arg(args, const char16_t*);
                if (!t) {
                    body = "(null)";
                } else {
                    std::size_t n = 0;
                    while (t[n])
                        ++n;
                    for (std::size_t i = 0; i < n;) {
                        std::string piece;
                        AppendUtf8(piece, NextCodePoint(t, n, i));
                        if (body.size() + piece.size() > kWideTextBytes)
                            break;
                        body += piece;
                    }
                }
            } else {
                const char* t = va_arg(args, const char*);
                if (!t)
                    t = "(null)";
                const std::size_t limit = s.precision == kNotGiven ? SIZE_MAX : static_cast<std::size_t>(s.precision);
                std::size_t n = 0;
                while (n < limit && t[n])
                    ++n;
                body.assign(t, n);
            }
            if (s.precision != kNotGiven && body.size() > static_cast<std::size_t>(s.precision))
                body.resize(static_cast<std::size_t>(s.precision));
            w.Field(s, "", body, false);
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            const double v = s.length == kLongDouble ? static_cast<double>(va_arg(args, long double)) : va_arg(args, double);
            if (s.precision != kNotGiven && s.precision > kFloatPrecision) {
                if (!w.Put(directive, static_cast<std::size_t>(p - directive)))
                    return -1;
                break;
            }
            const bool upper = c >= 'A' && c <= 'Z';
            const char conv = c == 'a' ? 'g' : (c == 'A' ? 'G' : c);
            std::string prefix = std::signbit(v) ? "-" : (s.sign == 2 ? "+" : (s.sign == 3 ? " " : ""));
            if (std::isnan(v) || std::isinf(v)) {
                const char* text = std::isnan(v) ? (upper ? "NaN" : "nan") : (upper ? "INF" : "inf");
                w.Field(s, prefix, text, false);
                break;
            }
            char fmt[8] = {'%'};
            int at = 1;
            if (s.alternate)
                fmt[at++] = '#';
            fmt[at++] = '.';
            fmt[at++] = '*';
            fmt[at++] = conv;
            const int precision = s.precision == kNotGiven ? 6 : s.precision;
            const int needed = std::snprintf(nullptr, 0, fmt, precision, std::fabs(v));
            std::string body(static_cast<std::size_t>(needed > 0 ? needed : 0), '\0');
            std::snprintf(body.data(), body.size() + 1, fmt, precision, std::fabs(v));
            w.Field(s, prefix, body, true);
            break;
        }
        case 'n': {
            const int count = w.Count();
            if (s.length == kChar)
                *va_arg(args, signed char*) = static_cast<signed char>(count);
            else if (s.length == kShort)
                *va_arg(args, short*) = static_cast<short>(count);
            else if (wide64)
                *va_arg(args, long long*) = count;
            else
                *va_arg(args, int*) = count;
            break;
        }
        default:
            break;
        }
        if (w.Failed())
            return -1;
    }
    return w.Count();
}

namespace {

struct StringSink {
    char* buffer;
    std::size_t room;  // bytes left before the terminator
    std::size_t used;
    bool stopped;
};

int CopyToString(const char* text, std::size_t length, void* user)
{
    auto* s = static_cast<StringSink*>(user);
    if (!s->buffer || s->stopped)
        return 0;
    if (length <= s->room) {
        std::memcpy(s->buffer + s->used, text, length);
        s->used += length;
        s->room -= length;
        return 0;
    }
    // Out of room: whole UTF-8 sequences that fit, then nothing more.
    std::size_t i = 0;
    while (i < length) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t n;
        if (lead < 0xC2)
            n = 1;
        else if (lead < 0xE0)
            n = 2;
        else if (lead < 0xF0)
            n = 3;
        else
            break;
        if (n > s->room || i + n > length)
            break;
        std::memcpy(s->buffer + s->used, text + i, n);
        s->used += n;
        s->room -= n;
        i += n;
    }
    s->stopped = true;
    return 0;
}

}  // namespace

int FormatStringV(char* buffer, std::size_t size, const char* format, std::va_list args)
{
    StringSink sink{buffer, buffer && size ? size - 1 : 0, 0, false};
    const int n = Format(&CopyToString, &sink, format, args);
    if (buffer && size)
        buffer[sink.used] = '\0';
    return n;
}

int FormatString(char* buffer, std::size_t size, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const int n = FormatStringV(buffer, size, format, args);
    va_end(args);
    return n;
}

std::size_t Utf16ToUtf8(const char16_t* text, std::size_t units, char* out, std::size_t outSize)
{
    if (!out || outSize == 0)
        return 0;
    std::size_t used = 0;
    std::size_t i = 0;
    while (text && i < units && text[i]) {
        std::string piece;
        AppendUtf8(piece, NextCodePoint(text, units, i));
        if (used + piece.size() + 1 > outSize)
            break;
        std::memcpy(out + used, piece.data(), piece.size());
        used += piece.size();
    }
    out[used] = '\0';
    return used;
}

namespace {

struct FoldTable {
    std::uint8_t map[256];
    FoldTable()
    {
        for (int i = 0; i < 256; ++i)
            map[i] = static_cast<std::uint8_t>(i >= 'A' && i <= 'Z' ? i + ('a' - 'A') : i);
    }
};

}  // namespace

int CompareNoCase(const char* a, const char* b)
{
    static const FoldTable fold;
    const auto* x = reinterpret_cast<const std::uint8_t*>(a);
    const auto* y = reinterpret_cast<const std::uint8_t*>(b);
    for (;; ++x, ++y) {
        const int d = fold.map[*x] - fold.map[*y];
        if (d != 0 || *x == 0)
            return d;
    }
}

}  // namespace jx::core
