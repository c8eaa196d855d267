// Mapping tables, configuration sections and the built-in key tables.
#include "engine/platform/input/controlmapping.h"

#include <cctype>

namespace OrbaInput {

namespace {

// Only a borrowed pointer: SetCurrent stores it and nothing here deletes it. It is null until the
// first SetCurrent, and whoever destroys the configuration must set another one or null first.
ControllerConfig* g_config = nullptr;

// The first text is given by length, because an alias is a slice of a longer string; the second
// ends in a zero byte. Both must end together: "Gamepad" against "Gamepad F310" stops at 7 of 12
// and fails. The casts are needed because tolower is undefined for negative char values.
bool SameNoCase(const char* a, std::size_t na, const char* b) {
  std::size_t i = 0;
  for (; i < na && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return i == na && b[i] == 0;
}

// DirectInput scan codes of the text keyboard, in key-slot order.
constexpr std::int32_t kKeyScanCodes[] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A .. M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N .. Z
    0x0B,                                                                          // 0
    0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,                          // 1 .. 9
    0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44,                    // F1 .. F10
    0x57, 0x58,                                                                    // F11, F12
    0x01, 0x39, 0x0F, 0x33, 0x0E, 0x1C,  // Escape, Space, Tab, comma, Backspace, Return
};

// 54 codes from the list above, 3 for semicolon and Shift, 9 single keys and 2 for Ctrl. A further
// key means raising 68 here, in the check below and in KeyboardKeyTable.
ControlMapping g_keys[68];
ControlMapping g_mouse[3] = {{0, 0, 2}, {1, 1, 2}, {2, 2, 2}};

const bool g_keysFilled = [] {
  int n = 0;
  int slot = 0;
  // Up to here position and slot run together, 0 to 53. They part afterwards, because two keys can
  // share a slot.
  for (std::int32_t code : kKeyScanCodes) g_keys[n++] = {code, slot++, 2};
  // Slot 55 (semicolon) comes before the two Shift keys of slot 54; 56 to
  // 64 one key each; 65: both Ctrl keys.
  g_keys[n++] = {0x27, 55, 2};
  g_keys[n++] = {0x2A, 54, 2};
  g_keys[n++] = {0x36, 54, 2};
  const std::int32_t rest[] = {0x3A, 0x0C, 0x28, 0x2B, 0x0D, 0x1A, 0x1B, 0x29, 0x35};
  slot = 56;
  for (std::int32_t code : rest) g_keys[n++] = {code, slot++, 2};
  g_keys[n++] = {0x1D, 65, 2};
  g_keys[n++] = {0x9D, 65, 2};
  return n == 68;
}();

}  // namespace

bool ControllerConfigEntry::Matches(const char* wanted) const {
  if (!wanted) return false;
  if (SameNoCase(name.data(), name.size(), wanted)) return true;
  std::size_t start = 0;
  // For "Joystick|default" the pieces are 0 to 8 and 9 to 16; start then becomes 17, past the size
  // of 16, and the loop ends.
  while (start <= aliases.size()) {
    std::size_t bar = aliases.find('|', start);
    if (bar == std::string::npos) bar = aliases.size();
    // Empty pieces are skipped, so an empty search text can match only an empty name, never a gap
    // between bars.
    if (bar > start && SameNoCase(aliases.data() + start, bar - start, wanted)) return true;
    start = bar + 1;
  }
  return false;
}

unsigned ControllerConfig::AddEntry(const std::string& name, const std::string& aliases, unsigned tables) {
  if (name.size() > kConfigNameMax || aliases.size() > kConfigAliasesMax) return kNoEntry;
  auto e = std::make_unique<ControllerConfigEntry>();
  e->name = name;
  e->aliases = aliases;
  for (unsigned t = 0; t < tables; ++t) {
    e->tables.push_back(std::make_unique<ControlMappingTable>());
    // Room for the full limit at once. AddMapping refuses anything beyond it, so the vector never
    // reallocates and pointers from GetTableMappings stay valid while mappings are added.
    e->tables.back()->mappings.reserve(kTableMappingsMax);
  }
  entries_.push_back(std::move(e));
  return static_cast<unsigned>(entries_.size() - 1);
}

// The one range check behind the table accessors: a bad index gives null, which they turn into
// false, 0 or null.
ControlMappingTable* ControllerConfig::Table(unsigned entry, unsigned table) const {
  if (entry >= entries_.size() || table >= entries_[entry]->tables.size()) return nullptr;
  return entries_[entry]->tables[table].get();
}

bool ControllerConfig::AddMapping(unsigned entry, unsigned table, ControlMapping mapping) {
  ControlMappingTable* t = Table(entry, table);
  if (!t || t->mappings.size() >= kTableMappingsMax || mapping.control < 0) return false;
  t->mappings.push_back(mapping);
  return true;
}

bool ControllerConfig::ReplaceMapping(unsigned entry, unsigned table, unsigned index, ControlMapping mapping) {
  ControlMappingTable* t = Table(entry, table);
  if (!t || index >= t->mappings.size() || mapping.control < 0) return false;
  t->mappings[index] = mapping;
  return true;
}

const char* ControllerConfig::GetAliases(unsigned entry) const {
  return entry < entries_.size() ? entries_[entry]->aliases.c_str() : nullptr;
}

bool ControllerConfig::SetPlatform(const std::string& word) {
  if (word.size() > kConfigPlatformMax) return false;
  platform_ = word;
  return true;
}

// A refused value leaves the earlier one in place, and an unknown entry or table is ignored
// silently.
void ControllerConfig::SetDeadZone(unsigned entry, unsigned table, float deadZone) {
  if (!(deadZone >= 0.0f && deadZone <= 1.0f)) return;  // NaN too
  if (ControlMappingTable* t = Table(entry, table)) t->deadZone = deadZone;
}

// The lowest index wins when several sections match, since AddEntry does not look for duplicates.
// A null name matches nothing and gives kNoEntry.
unsigned ControllerConfig::FindEntry(const char* name) const {
  for (unsigned i = 0; i < entries_.size(); ++i)
    if (entries_[i]->Matches(name)) return i;
  return kNoEntry;
}

unsigned ControllerConfig::GetDefaultEntry() const { return FindEntry("Default"); }

const ControllerConfigEntry* ControllerConfig::Entry(unsigned entry) const {
  return entry < entries_.size() ? entries_[entry].get() : nullptr;
}

unsigned ControllerConfig::GetTableCount(unsigned entry, unsigned table) const {
  const ControlMappingTable* t = Table(entry, table);
  return t ? static_cast<unsigned>(t->mappings.size()) : 0;
}

const ControlMapping* ControllerConfig::GetTableMappings(unsigned entry, unsigned table) const {
  const ControlMappingTable* t = Table(entry, table);
  // An empty table gives null just like a missing one, which goes with the count of 0 from
  // GetTableCount.
  return t && !t->mappings.empty() ? t->mappings.data() : nullptr;
}

float ControllerConfig::GetDeadZone(unsigned entry, unsigned table) const {
  const ControlMappingTable* t = Table(entry, table);
  return t ? t->deadZone : 0.0f;
}

ControllerConfig* ControllerConfig::Current() { return g_config; }
void ControllerConfig::SetCurrent(ControllerConfig* config) { g_config = config; }

const ControlMapping* KeyboardKeyTable(int& count) {
  // The count is 0 unless the filling ended at exactly 68, so callers should go by the count and
  // not by the pointer, which is never null.
  count = g_keysFilled ? 68 : 0;
  return g_keys;
}

const ControlMapping* MouseButtonTable(int& count) {
  count = 3;
  return g_mouse;
}

}  // namespace OrbaInput
