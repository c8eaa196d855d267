#pragma once
// The engine's configuration: logical names mapped to data paths and data
// set names, read once from "data2/config.xml". Keys outside any group form
// the path table (the global group); "group" elements make named groups.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GWLAB {

class SceneXmlElement;

// h = h * 65599 + c over the name's bytes taken as signed chars, then
// h ^ (h >> 16).
std::uint32_t ConfigHash(const char* name);

// Fills a path template of the configuration with up to three integers. The
// template comes from the data, so it may hold only "%d" conversions (with
// flags and a width, "%%" aside), at most as many as there are values;
// false (out empty) for any other template or a result that does not fit.
bool ConfigFormatInts(char* out, std::size_t size, const char* format, int count, int a = 0, int b = 0,
                      int c = 0);

struct ConfigEntry {
  std::uint32_t hash;
  std::string name;
  std::string value;
};

class ConfigPaths {
 public:
  explicit ConfigPaths(const char* name);
  // The value of the first entry of that exact name; null when none. The
  // text lives as long as the configuration.
  const char* Find(const char* key) const;
  // Appends unless the name is already present (the first entry wins).
  bool Add(const char* key, const char* value);
  const char* Name() const { return name_.c_str(); }
  std::uint32_t Hash() const { return hash_; }
  std::size_t Count() const { return entries_.size(); }
  const ConfigEntry& At(std::size_t i) const { return *entries_[i]; }
  void Clear() { entries_.clear(); }

 private:
  std::uint32_t hash_;
  std::string name_;
  std::vector<std::unique_ptr<ConfigEntry>> entries_;
};

class Config {
 public:
  static constexpr const char* kFile = "data2/config.xml";

  static Config& Instance();
  Config();

  // Reads "data2/config.xml". A missing or unparsable file leaves the
  // configuration empty and is logged once. Returns true.
  static bool Initialize(Config& config);
  // Reads the children of a document's root into the configuration.
  void Read(SceneXmlElement* root);

  // Never null: the empty dummy group answers a name no group has.
  ConfigPaths* GetGroup(const char* name);
  ConfigPaths* FindGroup(const char* name);
  ConfigPaths* GetGlobal() { return &global_; }
  // Appends a new, empty group (the reader's, for an id not seen before).
  ConfigPaths* AddGroup(const char* name);
  std::size_t GroupCount() const { return groups_.size(); }
  ConfigPaths* GroupAt(std::size_t i) { return groups_[i].get(); }
  // Deletes every group and the entries of the two built-in ones.
  void Clear();

 private:
  ConfigPaths dummy_;
  ConfigPaths global_;
  std::vector<std::unique_ptr<ConfigPaths>> groups_;
};

}  // namespace GWLAB
