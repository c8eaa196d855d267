// Controller configuration texts of any bytes: parsing stays within its
// fields and lines, and a text that parses is written back as one that
// parses again to the same sections.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/input/controlmapping.h"
#include "platform/testing/fuzzreach.h"

// Parses the input and stops at once when the parser rejects it. An accepted configuration is
// checked against the limits for names, aliases, table sizes and dead zones, then formatted,
// parsed again and compared section by section. A broken rule ends in abort(), which the fuzzer
// records as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OrbaInput::ControllerConfig config;
  if (!config.Parse(reinterpret_cast<const char*>(data), size)) return 0;
  FuzzReached();
  for (unsigned e = 0; e < config.EntryCount(); ++e) {
    const OrbaInput::ControllerConfigEntry* entry = config.Entry(e);
    if (!entry || entry->name.size() > OrbaInput::kConfigNameMax ||
        entry->aliases.size() > OrbaInput::kConfigAliasesMax)
      std::abort();
    for (unsigned t = 0; t < entry->tables.size(); ++t) {
      if (config.GetTableCount(e, t) > OrbaInput::kTableMappingsMax) std::abort();
      const float dz = config.GetDeadZone(e, t);
      // Written as a negation so that a NaN, for which both comparisons are false, aborts as well.
      if (!(dz >= 0.0f && dz <= 1.0f)) std::abort();
    }
  }
  config.FindEntry("Default");
  config.GetDefaultEntry();
  const std::string text = config.Format();
  // An empty text is how Format refuses, so there is nothing to read back.
  if (text.empty()) return 0;
  OrbaInput::ControllerConfig again;
  if (!again.Parse(text.data(), text.size()) || again.EntryCount() != config.EntryCount()) std::abort();
  for (unsigned e = 0; e < config.EntryCount(); ++e) {
    const auto* a = config.Entry(e);
    const auto* b = again.Entry(e);
    if (a->name != b->name || a->aliases != b->aliases || a->tables.size() != b->tables.size()) std::abort();
    for (unsigned t = 0; t < a->tables.size(); ++t)
      if (config.GetTableCount(e, t) != again.GetTableCount(e, t)) std::abort();
  }
  return 0;
}
