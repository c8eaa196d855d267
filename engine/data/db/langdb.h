#pragma once
// The language database: texts by id from one file per language, the list
// of installed languages, a cache of the texts a match shows, and the
// comparison of texts in the language's collation order.
#include <cstdint>

#include "engine/data/db/dbmodes.h"
#include "engine/data/text/textutil.h"

namespace Tabrin::Database {

class LangDB {
 public:
  static constexpr std::int32_t kCacheSize = 519;
  static constexpr std::int32_t kMaxAvailable = 16;

  static LangDB& Instance();
  void Init();

  InlineString BuildFileName(const char* code);
  void ReadAvailableLanguages();
  void SetLanguage(const char* code);
  InlineString GetString(std::int32_t id);
  InlineString QueryString(std::int32_t id);
  void FillCache();
  std::int32_t Compare(const char* a, const char* b) const;
  bool Equals(const char* a, const char* b) const { return Compare(a, b) == 0; }
  bool IsAvailable(const char* code) const;
  const char* FirstAvailable();
  const char* NextAvailable();
  std::int32_t AvailableCount() const { return availableCount_; }
  static InlineString GetCode();
  static const char* GetShortCode(const char* code);
  void Shutdown();

  DatabaseFile& File() { return file_; }
  const InlineString& Code() const { return code_; }
  void SetCacheMode(bool on) { cacheMode_ = on; }
  bool CacheMode() const { return cacheMode_; }
  std::uint32_t LargestFileSize() const { return largest_; }
  std::int32_t CacheMisses() const { return misses_; }
  const InlineWString& CollationCharacters() const { return collationChars_; }

  // The folder of the language files (what the configuration registers for
  // "langdb"); ends with a separator.
  static void SetFolder(const char* folder);
  static const std::int32_t* CachedIds();
  // Forgets the one-time region choice of BuildFileName (tests).
  static void ForgetRegionChoice();

 private:
  LangDB() : file_("", false) {}
  InlineString code_;
  DatabaseFile file_;
  char available_[kMaxAvailable][4] = {};
  std::int32_t availableCount_ = 0;
  std::int32_t cursor_ = 0;
  bool cacheMode_ = false;
  std::uint32_t largest_ = 0;
  InlineWString collationChars_;
  InlineWString collationWeights_;
  std::int32_t misses_ = 0;
  TinyString cache_[kCacheSize];
};

}  // namespace Tabrin::Database
