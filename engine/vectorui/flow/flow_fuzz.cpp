// Fuzz target: outside texts of the front-end flow. An options text as a
// peer sends it, applied to the settings store; a script-function request
// dispatched through the registry; the bytes as a highlights file's header.
// Input: one selector byte, then the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/platform/settings/settings_testing.h"
#include "engine/vectorui/flow/guicall.h"
#include "engine/vectorui/flow/guiflow.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TestSettingsStore* settings = new TestSettingsStore();
  (void)settings;
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string cut = text.substr(0, text.find('\0'));
  switch (data[0] % 3) {
    case 0: {
      ApplyOptionsText(cut.c_str());
      char snapshot[kGuiOptionsTextBytes];
      OptionsSnapshotText(snapshot);
      break;
    }
    case 1:
      if (!GuiDispatch(cut.c_str()).empty()) FuzzReached();
      break;
    default: {
      const GuiRequest r = GuiParseRequest(cut.c_str());
      if (!r.arguments.empty()) FuzzReached();
      for (std::size_t i = 0; i < r.arguments.size(); ++i) {
        (void)GuiParseDecimal(r.Value(i));
        (void)GuiParseFloat(r.Value(i));
        (void)GuiParseIntList(r.Value(i));
      }
      break;
    }
  }
  return 0;
}
