// Settings texts from files: any bytes must parse without overrun, and every
// stored key must read back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::vector<std::uint64_t> block(Settings::BlockSize(64, 8192) / 8 + 1);
  Settings& s = Settings::Instance();
  s.Shutdown();
  s.Init(64, block.data(), Settings::BlockSize(64, 8192), nullptr);
  // Exact-size copy so that a read past the end is caught.
  std::vector<char> text(data, data + size);
  s.ParseText(text.data(), text.size(), size % 2 ? "P" : nullptr);
  SettingsPatternIterator it;
  it.Begin("*");
  char out[300];
  while (const char* key = it.Next()) {
    FuzzReached();
    if (!s.Exists(key)) __builtin_trap();
    s.FormatValue(key, out, sizeof(out));
  }
  return 0;
}
