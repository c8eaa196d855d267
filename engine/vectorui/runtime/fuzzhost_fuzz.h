#pragma once
// The fuzz targets' host for the runtime: the C heap, and trace lines on
// standard error when OB2_TRACE is set (for a crash's story).
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace kel_fuzz {
inline void* Alloc(unsigned n) { return std::malloc(n ? n : 1); }
inline void Free(void* p) { std::free(p); }
inline void Trace(const char* format, ...) {
  static const bool on = std::getenv("OB2_TRACE") != nullptr;
  if (!on) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}
}  // namespace kel_fuzz
