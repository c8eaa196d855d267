// Formats a diagnostic and hands it to the installed sink.
#include "engine/data/ebo/ebodiag.h"

#include <cstdarg>
#include <cstdio>

namespace {
EboDiagSink g_sink = nullptr;
}

EboDiagSink EboSetDiagSink(EboDiagSink sink) {
  EboDiagSink old = g_sink;
  g_sink = sink;
  return old;
}

void EboDiag(int level, const char* format, ...) {
  if (!g_sink) return;
  char buf[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  g_sink(level, buf);
}
