#include "engine/data/db/dbmodes.h"

#include "engine/data/db/langdb.h"
#include "engine/data/db/query.h"
#include "engine/platform/settings/settings.h"

namespace Tabrin::Database {
namespace {

std::int32_t g_mode = 0;

std::vector<WritableTable>& TableList() {
  static std::vector<WritableTable> list;
  return list;
}

const DatabaseRef& NoRef() {
  static const DatabaseRef none;
  return none;
}

DatabaseFile* FileOfKind(std::int32_t kind) {
  switch (kind) {
    case DB_GAME:
      return &GameDatabaseFile();
    case DB_LANGUAGE:
      return &LangDB::Instance().File();
    case DB_META:
      return &MetaDatabaseFile();
  }
  return nullptr;
}

}  // namespace

const DatabaseRef& DatabaseFile::Ref() const { return ref_ ? *ref_ : NoRef(); }

void DatabaseFile::Open(std::uint32_t pageSize, std::int32_t bufferSize) {
  disk_.Open(path_.c_str());
  buffer_.reset();
  // A missing file is no database: its readers take their fallbacks rather
  // than an empty database.
  if (!disk_.IsOpen()) {
    Close();
    return;
  }
  std::uint32_t size = bufferSize < 0 ? std::uint32_t(disk_.GetSize()) : std::uint32_t(bufferSize);
  std::uint32_t page = pageSize;
  while (page > size && page > 1) page /= 2;
  bufferSize_ = size;
  pageSize_ = page;
  buffer_.reset(new std::uint8_t[size ? size : 1]);
  if (ref_) {
    ref_->ConfigureCache(buffer_.get(), bufferSize_, pageSize_);
  } else {
    ref_ = std::make_unique<DatabaseRef>(CreateDatabase(&disk_, buffer_.get(), bufferSize_, pageSize_, columnCache_));
  }
}

void DatabaseFile::Close() {
  disk_.Close();
  ref_.reset();
  buffer_.reset();
  bufferSize_ = 0;
}

void DatabaseFile::Reset(const char* path) {
  Close();
  pageSize_ = 0;
  path_ = InlineString(path);
}

void DatabaseFile::SwitchFile(const char* name) {
  if (LangDB::Instance().Equals(name, path_.c_str())) return;
  path_ = InlineString(name);
  disk_.Open(path_.c_str());
  if (ref_) {
    MakeCurrent(ref_->Get());
    (*ref_)->Cache().SetDisk(&disk_);
  }
}

DatabaseFile& GameDatabaseFile() {
  static DatabaseFile f("data2/cmn/orba.db", true);
  return f;
}

Database* GameDatabase() { return GameDatabaseFile().Db(); }

std::int32_t DB_getIntById(const char* table, const char* column, std::int32_t id) {
  return DB_getIntById(GameDatabase(), table, column, id);
}

DatabaseFile& MetaDatabaseFile() {
  static DatabaseFile f("data2/cmn/meta.db", false);
  return f;
}

void MetaDatabaseFileReset() { MetaDatabaseFile().Reset("data2/cmn/meta.db"); }

std::int32_t CountAiGenericBanners(DatabaseFile& file) {
  if (!file.Db()) return 0;
  QueryRef q = CreateQuery(file.Ref(), "aigenericbannerids");
  return q->Count();
}

std::int32_t GetNumSubs() { return Settings::Instance().GetInt("OPTIONS/NUM_SUBS"); }

std::int32_t DatabaseMode() { return g_mode; }

void EnterFrontEndMode() {
  if (g_mode == 1) return;
  MetaDatabaseFile().Open(524288, -1);
  LangDB& lang = LangDB::Instance();
  lang.File().Open(524288, std::int32_t(lang.LargestFileSize()));
  lang.SetCacheMode(false);
  GameDatabaseFile().Open(524288, -1);
  if (g_mode == 0) {
    for (WritableTable& t : TableList()) {
      DatabaseFile* f = FileOfKind(t.kind);
      if (!f || !f->Db()) continue;
      t.pair = CreateOverlay(f->Ref(), t.name, t.reserveRows, t.reserveBytes, t.startEmpty);
      if (t.pair.overlay && !t.fixedSize) t.pair.overlay->SetGrowable(true);
      t.pair.db.Reset();
    }
  }
  for (WritableTable& t : TableList()) {
    DatabaseFile* f = FileOfKind(t.kind);
    if (!f || !f->Db() || !t.pair.overlay) continue;
    // The database may be a new one since the overlay was made.
    t.pair.db = f->Ref();
    InstallOverlay(t.pair);
    // The list keeps the overlay only: a closed database must not live on.
    t.pair.db.Reset();
  }
  g_mode = 1;
}

void EnterMatchMode() {
  if (g_mode == 2) return;
  MetaDatabaseFile().Open(524288, -1);
  LangDB& lang = LangDB::Instance();
  lang.File().Open(256, 32768);
  lang.SetCacheMode(true);
  GameDatabaseFile().Close();
  g_mode = 2;
}

void DatabaseStartUp() {
  LangDB& lang = LangDB::Instance();
  lang.ReadAvailableLanguages();
  EnterFrontEndMode();
  lang.FillCache();
}

void ReopenGameDatabase() { GameDatabaseFile().Open(524288, -1); }

void SetWritableTables(const std::vector<WritableTable>& tables) { TableList() = tables; }

std::vector<WritableTable>& WritableTables() { return TableList(); }

void ReleaseAllOverlays() {
  for (WritableTable& t : TableList()) t.pair.Reset();
}

void ResetDatabasesForTesting() {
  ReleaseAllOverlays();
  TableList().clear();
  GameDatabaseFile().Reset("data2/cmn/orba.db");
  MetaDatabaseFileReset();
  LangDB::Instance().Shutdown();
  MakeCurrent(nullptr);
  g_mode = 0;
}

}  // namespace Tabrin::Database
