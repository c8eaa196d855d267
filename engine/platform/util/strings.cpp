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

void STR_copy(char* dest, std::size_t size, const char* text) {
  if (!dest || !size) return;
  std::size_t n = text ? std::strlen(text) : 0;
  if (n >= size) n = size - 1;
  if (n) std::memcpy(dest, text, n);
  dest[n] = 0;
}

void STR_copy256(char* dest, const char* text) { STR_copy(dest, 256, text); }
