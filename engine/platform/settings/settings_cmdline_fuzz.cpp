// Command-line settings on arbitrary arguments (the input split at NUL
// bytes): every argument parses without overrun.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::vector<std::uint64_t> block(Settings::BlockSize(64, 8192) / 8 + 1);
  Settings& s = Settings::Instance();
  s.Shutdown();
  s.Init(64, block.data(), Settings::BlockSize(64, 8192), nullptr);
  std::vector<std::string> args{"program"};
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  args.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  if (SettingsFromCommandLine(static_cast<int>(argv.size()), argv.data()) != static_cast<int>(argv.size()) - 1)
    __builtin_trap();
  SettingsGetListInt("a", 0);
  // An argument became a setting.
  SettingsPatternIterator it;
  it.Begin("*");
  if (it.Next()) FuzzReached();
  return 0;
}
