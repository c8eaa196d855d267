#include "engine/platform/util/strings.h"

#include <cstdarg>
#include <cstdio>

#define OB2_STR_FORMAT(name, size)                         \
  int name(char* dest, const char* format, ...) {          \
    va_list args;                                          \
    va_start(args, format);                                \
    int n = std::vsnprintf(dest, size, format, args);      \
    va_end(args);                                          \
    return n;                                              \
  }

OB2_STR_FORMAT(STR_format256, 256)
OB2_STR_FORMAT(STR_format128, 128)
OB2_STR_FORMAT(STR_format64, 64)
OB2_STR_FORMAT(STR_format25, 25)

void STR_copy256(char* dest, const char* text) { std::snprintf(dest, 256, "%s", text ? text : ""); }
