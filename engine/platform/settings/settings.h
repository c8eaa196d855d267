#pragma once
// The engine's single table of named values. Keys are upper-case texts such
// as "OPTIONS/RESOLUTION"; every key is upper-cased before it is looked up.
// The store lives in one caller-owned block: a hash table at its front and a
// bump arena behind it for entries, key copies, strings and binding nodes.
#include <cstddef>
#include <cstdint>

#include "engine/platform/settings/hashtable.h"

namespace Zorvak {
class FileLoader;
}

class Settings {
 public:
  enum Type : std::int32_t { STRING = 0, INT = 1, FLOAT = 2, MISSING = 3 };

  struct Binding {
    void* address;
    std::int32_t kind;  // 0: a 32-bit variable, 1: a string pointer variable
    Binding* next;
  };
  struct Entry {
    std::int32_t type;
    // Integer, float bits, or for a string the offset of its text from the
    // start of the store's block.
    std::uint32_t word;
    Binding* bindings;
  };

  // The engine's sizing: 1023 requested entries (2048 table slots) and an
  // arena of 102,376 bytes.
  static constexpr std::uint32_t kEngineEntries = 1023;
  static constexpr std::size_t kEngineArena = 102376;
  static std::size_t BlockSize(std::uint32_t requestedEntries, std::size_t arenaBytes);

  static Settings& Instance();

  void Init(std::uint32_t requestedEntries, void* memory, std::size_t byteSize,
            Zorvak::FileLoader* loader);
  void Shutdown();
  bool IsInitialised() const { return initialised_; }
  HASHTABLE* Table() const { return table_; }
  Zorvak::FileLoader* Loader() const { return loader_; }
  std::size_t ArenaFree() const;

  bool Exists(const char* key) const;
  std::int32_t GetType(const char* key) const;
  // Null when missing or when the entry does not hold a string.
  const char* GetString(const char* key) const;
  const char* GetStringOr(const char* key, const char* def) const;
  std::int32_t GetInt(const char* key) const;
  std::int32_t GetIntOr(const char* key, std::int32_t def) const;
  std::int32_t GetIntTo(const char* key, std::int32_t* out) const;
  float GetFloat(const char* key) const;
  float GetFloatOr(const char* key, float def) const;
  bool GetFloatTo(const char* key, float* out) const;
  void FormatValue(const char* key, char* out, std::size_t outSize) const;

  // Types 1 and 2 (and others without bound copies); strings go through SetString.
  void SetValue(const char* key, std::int32_t type, std::uint32_t word);
  void SetInt(const char* key, std::int32_t value);
  void SetFloat(const char* key, float value);
  void SetString(const char* key, const char* text);
  char* AllocString(const char* text);

  void ParseValue(const char* key, const char* valueText);
  int ParseText(const char* text, std::size_t length, const char* prefix);
  int LoadFile(const char* fileName, const char* prefix);

  Entry* AddBinding(const char* key, std::int32_t* address);
  Entry* AddBinding(const char* key, float* address);
  Entry* AddBinding(const char* key, const char** address);
  Entry* BindInt(const char* key, std::int32_t* address);
  Entry* BindFloat(const char* key, float* address);

 private:
  class Key;
  Entry* Find(const Key& key) const;
  void* Alloc(std::size_t bytes);
  Entry* Bind(const char* key, void* address, std::int32_t kind);
  void Store(const Key& key, std::int32_t type, std::uint32_t word);
  bool StoreParsed(const char* upperKey, const char* value, std::size_t length, bool trimLeading);
  const char* StringOf(const Entry* e) const;

  bool initialised_ = false;
  HASHTABLE* table_ = nullptr;
  char* block_ = nullptr;
  char* arenaStart_ = nullptr;
  char* arenaEnd_ = nullptr;
  char* cursor_ = nullptr;
  Zorvak::FileLoader* loader_ = nullptr;
};

// Walks the keys that match a pattern in which '*' skips any run of
// characters; key characters beyond the pattern are not examined.
class SettingsPatternIterator {
 public:
  void Begin(const char* pattern, HASHTABLE* table);
  void Begin(const char* pattern) { Begin(pattern, Settings::Instance().Table()); }
  const char* Next();
  static bool Matches(const char* pattern, std::size_t patternLength, const char* key);

 private:
  char pattern_[256] = {};
  std::size_t length_ = 0;
  HASHTABLE_ITER iter_{};
};

// Command-line arguments after the program name become settings: "-name=v"
// parses v, a bare "name" sets the integer 1. Returns the argument count.
int SettingsFromCommandLine(int argc, const char* const* argv);
// The integer at a 0-based position of a list value ("10, 20 30"), -1 when
// the list is shorter.
std::int32_t SettingsGetListInt(const char* key, int position);

// Shortcuts on the engine-wide store.
std::int32_t SETTINGS_getInt(const char* key);
void SETTINGS_setInt(const char* key, std::int32_t value);
void SETTINGS_setFloat(const char* key, float value);
float SETTINGS_getFloatOr(const char* key, float def);
