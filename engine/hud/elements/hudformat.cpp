// The HUD's bounded text formatting.
#include "engine/hud/elements/hudformat.h"

#include <cstdarg>
#include <cstdio>

// Both functions pass the array's own size to vsnprintf, so long text is cut and still terminated,
// while the result counts the uncut length.
int HUD_format(char (&dest)[257], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(dest, sizeof dest, format, args);
    va_end(args);
    return n;
}

int HUD_format4(char (&dest)[4], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(dest, sizeof dest, format, args);
    va_end(args);
    return n;
}
