#pragma once
// Mapping tables from physical controls to pad actions or key slots, the
// controller configuration's sections that hold them (found by name or
// alias), and the built-in tables of the text keyboard and the mouse.
#include <cstddef>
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

// Limits of the configuration file's fields and lines.
constexpr std::size_t kConfigNameMax = 63;
constexpr std::size_t kConfigAliasesMax = 255;
constexpr std::size_t kConfigPlatformMax = 7;
constexpr std::size_t kConfigLineMax = 511;
constexpr unsigned kTableMappingsMax = 32;

struct ControlMappingTable {
  // Room for kTableMappingsMax is reserved at creation, so that appending
  // never moves the array the device pollers point at.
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

// The controller configuration: for every known controller a section of
// mapping tables (table 0 the menus', table 2 the match's), read from and
// written back to one text file.
class ControllerConfig {
 public:
  // Reads a configuration file through the data-file loader and keeps its
  // path for Save; null when the file cannot be read or fails Parse.
  static std::unique_ptr<ControllerConfig> Load(const char* path);
  // Replaces the sections by those of a configuration text (`length`
  // bytes; a zero byte ends it early). Lines end in CR LF (a lone CR or LF
  // is taken as well). False, with nothing changed, when the text as a
  // whole is unusable: no platform line, a platform word over 7
  // characters, no "ENDOFFILE" line, no section or no table line in the
  // first one. A section that breaks a limit (header without '|' or ']',
  // name or alias list too long, no dead-zone line, fewer table lines than
  // the first section, a malformed mapping, more than 32 on a line, a line
  // over 511 characters) is dropped with a print; a text left with no
  // section is refused.
  bool Parse(const char* text, std::size_t length);
  // The configuration as the file holds it; empty when a line would pass
  // 511 characters.
  std::string Format() const;
  // Writes Format() to the path as a whole file; false when the text is
  // empty or the write fails (the configuration in memory keeps its state).
  bool Save() const;

  // Appends a section with `tables` empty tables; its index, or kNoEntry
  // when the name or the alias list is longer than its field.
  unsigned AddEntry(const std::string& name, const std::string& aliases, unsigned tables);
  // Appends a mapping to a table of a section; false when the table is
  // absent or full, or the control is negative.
  bool AddMapping(unsigned entry, unsigned table, ControlMapping mapping);
  // Replaces mapping `index` of a table; false as for AddMapping, or when
  // the table has no such mapping.
  bool ReplaceMapping(unsigned entry, unsigned table, unsigned index, ControlMapping mapping);
  // Values outside 0 to 1 are ignored.
  void SetDeadZone(unsigned entry, unsigned table, float deadZone);

  unsigned FindEntry(const char* name) const;
  // The first section named or aliased "Default"; kNoEntry when none.
  unsigned GetDefaultEntry() const;
  unsigned EntryCount() const { return static_cast<unsigned>(entries_.size()); }
  const ControllerConfigEntry* Entry(unsigned entry) const;
  // The section's alias text; null for no such section.
  const char* GetAliases(unsigned entry) const;
  unsigned GetTableCount(unsigned entry, unsigned table) const;
  const ControlMapping* GetTableMappings(unsigned entry, unsigned table) const;
  float GetDeadZone(unsigned entry, unsigned table) const;

  const std::string& Platform() const { return platform_; }
  // False (and unchanged) for a word over 7 characters.
  bool SetPlatform(const std::string& word);
  const std::string& Path() const { return path_; }
  void SetPath(const std::string& path) { path_ = path; }
  // Frees every section.
  void Destroy() { entries_.clear(); }

  // The configuration the engine uses; null when none was loaded.
  static ControllerConfig* Current();
  static void SetCurrent(ControllerConfig* config);

 private:
  ControlMappingTable* Table(unsigned entry, unsigned table) const;
  std::vector<std::unique_ptr<ControllerConfigEntry>> entries_;
  std::string platform_;
  std::string path_;
};

// Decides which configuration file to use (the user's, made from the legacy
// file or the shipped one when it is missing; replaced by the shipped file
// when that is newer, the user's old file kept beside it as ".bak") and
// loads it; a user file that does not parse gives way to the shipped text,
// saved to the user's path. Null when no file could be loaded.
std::unique_ptr<ControllerConfig> ChooseControllerConfigFile();

// The text keyboard's 68 keys to key slots 0 to 65, and the mouse's three
// buttons; value kind 2 throughout.
const ControlMapping* KeyboardKeyTable(int& count);
const ControlMapping* MouseButtonTable(int& count);

}  // namespace OrbaInput
