// Fuzz target: GWStringC's UTF-8 operations and the conversions of string
// values on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/kelruntime.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "platform/testing/fuzzreach.h"

namespace {
// Feeds arbitrary bytes to the text class and the value conversions to find crashes, since no
// result is compared. The first two bytes become signed positions and counts, and the rest becomes
// the text.
void* Alloc(unsigned n) { return std::malloc(n ? n : 1); }
void Free(void* p) { std::free(p); }
void Trace(const char*, ...) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so the runtime starts once per process, with the host callbacks set before
  // KelInitialize.
  static bool started = [] {
    g_KelUserFunctions.memAlloc = Alloc;
    g_KelUserFunctions.memFree = Free;
    g_KelUserFunctions.trace = Trace;
    KelInitialize(nullptr);
    return true;
  }();
  (void)started;
  if (size < 2) return 0;
  // Signed on purpose: 0xFF asks for position -1.
  int a = static_cast<std::int8_t>(data[0]);
  int b = static_cast<std::int8_t>(data[1]);
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  // Ends at the first zero byte, while KelIsNumericText below gets the full length.
  GWStringC s(text.c_str());
  int n = s.UTF8_GetSize();
  // The UTF-8 reader counted a character.
  if (n > 0) FuzzReached();
  // Goes to n + 1 to try positions past the end.
  for (int i = 0; i <= n + 1; ++i) s.UTF8_GetBuffer(i);
  GWStringC mid = s.UTF8_Mid(a, b);
  GWStringC upper(s);
  upper.UTF8_MakeUpper();
  upper.UTF8_MakeLower();
  s.UTF8_Find(mid.c_str(), a);
  GWStringC appended;
  appended.UTF8_Append(s.c_str(), b);
  s.Erase(a, b);
  KelString* v = KelString::Create(GWStringC(text.c_str()));
  v->AddRef();
  GWStringC t;
  ToString(v, t);
  ToInteger(v);
  ToFloat(v);
  ToBoolean(v);
  _isNaN(v);
  KelIsNumericText(text.c_str(), static_cast<int>(text.size()));
  v->Release();
  KelFlushPending();
  return 0;
}
