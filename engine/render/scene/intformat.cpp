// The checked int-only pattern formatter.
#include "engine/render/scene/intformat.h"

#include "engine/platform/sys/print.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace GWLAB {

namespace {

// Copies literal text and formats one checked conversion at a time into a local string, which goes
// to the caller's buffer only at the end. A rejected pattern goes through Refuse, which empties
// out and logs the reason, so no half-built text gets out.
bool Refuse(char* out, char const* pattern, char const* why)
{
    out[0] = 0;
    PRINT_printf(PRINT_GRAPHICS, "GWLAB: name pattern \"%.80s\" not formatted: %s\n", pattern ? pattern : "", why);
    return false;
}

}  // namespace

bool FormatIntPattern(char* out, std::size_t size, char const* pattern, std::int32_t const* values, int count)
{
    if (!out || size == 0)
        return false;
    if (!pattern)
        return Refuse(out, pattern, "no pattern");
    if (count < 0 || count > kMaxPatternValues)
        return Refuse(out, pattern, "more than six values");
    std::string result;
    int used = 0;
    for (char const* p = pattern; *p;) {
        if (*p != '%') {
            result += *p++;
            continue;
        }
        char const* start = p++;
        if (*p == '%') {
            result += '%';
            ++p;
            continue;
        }
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        for (int digits = 0; *p >= '0' && *p <= '9'; ++p)
            if (++digits > 3)
                return Refuse(out, pattern, "width too long");
        if (*p == '.') {
            ++p;
            for (int digits = 0; *p >= '0' && *p <= '9'; ++p)
                if (++digits > 3)
                    return Refuse(out, pattern, "precision too long");
        }
        // strchr also finds the terminating zero, so the end of the pattern is tested first. A '*'
        // width or an 'l' length stops here too, as either would make snprintf expect other
        // arguments than the single int it gets.
        if (!*p || !std::strchr("diuoxXc", *p))
            return Refuse(out, pattern, "a conversion other than an int one");
        if (used >= count)
            return Refuse(out, pattern, "more conversions than values");
        std::string const spec(start, std::size_t(p - start + 1));
        ++p;
        char piece[64];
        // The spec holds exactly one conversion, so one value fits it. A piece is cut at 63
        // characters: "%100d" gives 63, not 100.
        std::snprintf(piece, sizeof piece, spec.c_str(), values[used++]);
        result += piece;
    }
    std::snprintf(out, size, "%s", result.c_str());
    return true;
}

}  // namespace GWLAB
