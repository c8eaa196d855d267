#include "engine/data/db/langdb.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/data/db/condition.h"
#include "engine/data/db/query.h"
#include "engine/data/text/strops.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/print.h"

namespace Tabrin::Database {
namespace {

InlineString& Folder() {
  static InlineString folder("data2/lang/");
  return folder;
}

bool g_regionChosen = false;
bool g_thai = false;

// The texts a match shows most, by id, ascending.
struct CachedIdTable {
  std::int32_t ids[LangDB::kCacheSize];
  CachedIdTable() {
    static const std::int32_t first[] = {92,  93,  104, 105, 106, 107, 108, 109, 110, 111, 112, 118, 123, 127, 128,
                                         188, 189, 420, 436, 450, 500, 501, 502, 503, 504, 505, 600, 601, 602, 603};
    static const std::int32_t last[] = {23026, 23029, 23030, 23031, 23032, 23037, 23128, 23129, 5000011, 200000000};
    std::int32_t n = 0;
    for (std::int32_t id : first) ids[n++] = id;
    for (std::int32_t id = 700; id < 900; ++id) ids[n++] = id;    // match captions
    for (std::int32_t id = 1000; id < 1279; ++id) ids[n++] = id;  // HUD and menu texts
    for (std::int32_t id : last) ids[n++] = id;
  }
};

const CachedIdTable& CachedTable() {
  static const CachedIdTable t;
  return t;
}

std::uint64_t FileSizeOf(const char* name) {
  // The database disk opens names the same way.
  Detail::DatabaseDisk d;
  d.Open(name);
  return std::uint64_t(d.GetSize());
}

}  // namespace

const std::int32_t* LangDB::CachedIds() { return CachedTable().ids; }

void LangDB::SetFolder(const char* folder) { Folder() = InlineString(folder ? folder : ""); }

void LangDB::ForgetRegionChoice() {
  g_regionChosen = false;
  g_thai = false;
}

LangDB& LangDB::Instance() {
  static LangDB* db = [] {
    static LangDB instance;
    instance.Init();
    return &instance;
  }();
  return *db;
}

InlineString LangDB::GetCode() {
  return InlineString(Settings::Instance().GetStringOr("OPTIONS/DEFAULT_TEXT_LANGUAGE", "eng"));
}

void LangDB::Init() {
  code_ = GetCode();
  file_.Reset(BuildFileName(code_.c_str()).c_str());
  availableCount_ = 0;
  cursor_ = 0;
  cacheMode_ = false;
  largest_ = 0;
  collationChars_ = InlineWString();
  collationWeights_ = InlineWString();
  // The shell's system texts come from this database once it exists.
  static const SHELL_LanguageDatabase shellView = {
      [] { return LangDB::Instance().Code().c_str(); },
      [](const char* code) { LangDB::Instance().SetLanguage(code); },
      [](std::int32_t id, char* out, std::size_t size) {
        InlineString text = LangDB::Instance().GetString(id);
        if (text.size() == 0) return false;
        std::snprintf(out, size, "%s", text.c_str());
        return true;
      }};
  SHELL_setLanguageDatabase(&shellView);
}

InlineString LangDB::BuildFileName(const char* code) {
  const char* c = code ? code : "";
  if (Compare(c, "eng") == 0) {
    Settings& s = Settings::Instance();
    const char* iso = s.GetString("ISO_TYPE");
    bool english = iso && std::strcmp(iso, "na") == 0;
    std::int32_t ui = s.GetInt("LANG_UI");
    if (!g_regionChosen) {
      g_regionChosen = true;
      g_thai = english && ui == 1;
    }
    if (g_thai)
      c = "tha";
    else if (english && ui == 2)
      c = "vie";
  }
  InlineString name(Folder());
  EngineText::AppendCString(name, c);
  EngineText::AppendCString(name, ".db");
  return name;
}

void LangDB::ReadAvailableLanguages() {
  availableCount_ = 0;
  cursor_ = 0;
  largest_ = 0;
  const char* list = Settings::Instance().GetString("AVAILABLE_LANGS");
  // Without the setting the current language is the one installed.
  InlineString fallback = code_;
  Tokenizer t(list ? list : fallback.c_str(), " \t\n,");
  while (!t.AtEnd() && availableCount_ < kMaxAvailable) {
    InlineString tok = t.Current();
    std::int32_t n = tok.size() < 3 ? tok.size() : 3;
    std::memcpy(available_[availableCount_], tok.c_str(), std::size_t(n));
    available_[availableCount_][n] = 0;
    std::uint64_t size = FileSizeOf(BuildFileName(available_[availableCount_]).c_str());
    if (size > largest_) largest_ = std::uint32_t(size);
    ++availableCount_;
    t.Advance();
  }
}

void LangDB::SetLanguage(const char* code) {
  code_ = InlineString(code ? code : "");
  InlineString file = BuildFileName(code_.c_str());
  if (Compare(file.c_str(), file_.Path().c_str()) != 0) {
    if (file_.Db()) {
      file_.SwitchFile(file.c_str());
    } else {
      file_.SetPath(file.c_str());
    }
  }
  FillCache();
  InlineString chars = GetString(5559);
  InlineString weights = GetString(5560);
  collationChars_ = EngineText::ToWide(chars);
  collationWeights_ = EngineText::ToWide(weights);
}

InlineString LangDB::QueryString(std::int32_t id) {
  Database* db = file_.Db();
  if (!db) return InlineString();
  CurrentDatabaseScope scope(db);
  QueryRef q = CreateQuery(db, "language");
  q->SetCondition(AttribEquals<int>("textid", id));
  RecordSetRef set(q->Run());
  if (set->GetNumRecords() != 1) return InlineString();
  return set->GetRecord(0).GetString("string");
}

InlineString LangDB::GetString(std::int32_t id) {
  if (cacheMode_) {
    const std::int32_t* ids = CachedIds();
    std::int32_t lo = 0, hi = kCacheSize - 1;
    while (lo <= hi) {
      std::int32_t mid = lo + (hi - lo) / 2;
      if (ids[mid] == id) return cache_[mid].ToInlineString();
      if (ids[mid] < id)
        lo = mid + 1;
      else
        hi = mid - 1;
    }
    ++misses_;
    PRINT_printf(PRINT_ALERT,
                 ">>>>>> Land DB Cache Miss: %i.  Add this to the ids in database/lang_string_cache_ids\n", id);
  }
  return QueryString(id);
}

void LangDB::FillCache() {
  const std::int32_t* ids = CachedIds();
  for (std::int32_t i = 0; i < kCacheSize; ++i) cache_[i] = TinyString(QueryString(ids[i]));
  PRINT_printf(PRINT_ALERT, "Lang DB Cache size: %i. Num Strings: %i\n", 32768, kCacheSize);
}

std::int32_t LangDB::Compare(const char* a, const char* b) const {
  const unsigned char* pa = reinterpret_cast<const unsigned char*>(a ? a : "");
  const unsigned char* pb = reinterpret_cast<const unsigned char*>(b ? b : "");
  const std::int32_t nc = collationChars_.size();
  const std::int32_t nw = collationWeights_.size();
  for (;;) {
    if (!*pa) return *pb ? -1 : 0;
    if (!*pb) return 1;
    std::uint32_t x = EngineText::Utf8Decode(&pa);
    std::uint32_t y = EngineText::Utf8Decode(&pb);
    if (x < 128 && y < 128) {
      int ux = std::toupper(int(x)), uy = std::toupper(int(y));
      if (ux < uy) return -1;
      if (ux > uy) return 1;
      continue;
    }
    std::int32_t px = -1, py = -1;
    for (std::int32_t i = 0; i < nc && (px < 0 || py < 0); ++i) {
      char16_t c = collationChars_.c_str()[i];
      if (c == char16_t(x)) px = i;
      if (c == char16_t(y)) py = i;
    }
    if (px >= 0 && py >= 0 && px < nw && py < nw &&
        collationWeights_.c_str()[px] != collationWeights_.c_str()[py]) {
      return px < py ? -1 : 1;
    }
  }
}

bool LangDB::IsAvailable(const char* code) const {
  if (!code) return false;
  for (std::int32_t i = 0; i < availableCount_; ++i)
    if (std::strcmp(available_[i], code) == 0) return true;
  return false;
}

const char* LangDB::FirstAvailable() {
  cursor_ = 0;
  return availableCount_ ? available_[0] : "";
}

const char* LangDB::NextAvailable() {
  ++cursor_;
  return cursor_ < availableCount_ ? available_[cursor_] : "";
}

const char* LangDB::GetShortCode(const char* code) {
  static const char* const kCodes[][2] = {
      {"kor", "ko"}, {"eng", "en"}, {"jpn", "ja"}, {"tha", "th"}, {"ind", "in"}, {"brp", "bp"}, {"rus", "ru"},
      {"dan", "da"}, {"dut", "nl"}, {"fre", "fr"}, {"ger", "de"}, {"gre", "el"}, {"hun", "hu"}, {"ita", "it"},
      {"mex", "es"}, {"nor", "no"}, {"pol", "pl"}, {"por", "pt"}, {"spa", "es"}, {"swe", "sv"}, {"cze", "cs"}};
  if (code)
    for (const auto& c : kCodes)
      if (std::strcmp(c[0], code) == 0) return c[1];
  return "en";
}

void LangDB::Shutdown() {
  file_.Close();
  for (TinyString& t : cache_) t.AssignEmpty();
}

}  // namespace Tabrin::Database
