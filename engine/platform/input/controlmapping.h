#pragma once
// Mapping tables from physical controls to pad actions or key slots, the
// controller configuration's sections that hold them (found by name or
// alias), and the built-in tables of the text keyboard and the mouse.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace OrbaInput {

struct ControlMapping {
  std::int32_t control;  // key scan code, or button/axis/hat number
  std::int32_t action;   // pad action 0 to 33, or key slot 0 to 65
  std::int32_t value;    // value kind 1 to 24
};
static_assert(sizeof(ControlMapping) == 12);

struct ControlMappingTable {
  std::vector<ControlMapping> mappings;
  float deadZone = 0.0f;
};

struct ControllerConfigEntry {
  std::string name;
  std::string aliases;  // further names separated by '|'
  std::vector<std::unique_ptr<ControlMappingTable>> tables;

  // The name or one alias equals `name`, without regard to letter case.
  bool Matches(const char* name) const;
};

constexpr unsigned kNoEntry = 0xFFFF;

// The controller configuration held in memory.
class ControllerConfig {
 public:
  // Appends a section with `tables` empty tables; its index.
  unsigned AddEntry(const std::string& name, const std::string& aliases, unsigned tables);
  // Appends a mapping to a table of a section.
  void AddMapping(unsigned entry, unsigned table, ControlMapping mapping);
  // Values outside 0 to 1 are ignored.
  void SetDeadZone(unsigned entry, unsigned table, float deadZone);

  unsigned FindEntry(const char* name) const;
  // The first section named or aliased "Default"; kNoEntry when none.
  unsigned GetDefaultEntry() const;
  unsigned EntryCount() const { return static_cast<unsigned>(entries_.size()); }
  const ControllerConfigEntry* Entry(unsigned entry) const;
  unsigned GetTableCount(unsigned entry, unsigned table) const;
  const ControlMapping* GetTableMappings(unsigned entry, unsigned table) const;
  float GetDeadZone(unsigned entry, unsigned table) const;

  // The configuration the engine uses; null when none was loaded.
  static ControllerConfig* Current();
  static void SetCurrent(ControllerConfig* config);

 private:
  ControlMappingTable* Table(unsigned entry, unsigned table) const;
  std::vector<std::unique_ptr<ControllerConfigEntry>> entries_;
};

// The text keyboard's 68 keys to key slots 0 to 65, and the mouse's three
// buttons; value kind 2 throughout.
const ControlMapping* KeyboardKeyTable(int& count);
const ControlMapping* MouseButtonTable(int& count);

}  // namespace OrbaInput
