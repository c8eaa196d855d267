#pragma once
// The engine's database files (game, meta, language) and the two memory
// modes: the front end holds every database whole with the writable tables'
// overlays attached; a match closes the game database and pages the
// language database through 32 KB.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/data/db/dbfile.h"
#include "engine/data/db/overlay.h"

namespace Tabrin::Database {

class DatabaseFile {
 public:
  DatabaseFile(const char* path, bool columnCache) : path_(path), columnCache_(columnCache) {}
  ~DatabaseFile() { Close(); }
  DatabaseFile(const DatabaseFile&) = delete;
  DatabaseFile& operator=(const DatabaseFile&) = delete;

  // bufferSize -1: the whole file.
  void Open(std::uint32_t pageSize, std::int32_t bufferSize);
  void Close();
  void SwitchFile(const char* name);
  // Back to closed with another path.
  void Reset(const char* path);

  Database* Db() const { return ref_ ? ref_->Get() : nullptr; }
  const DatabaseRef& Ref() const;
  const InlineString& Path() const { return path_; }
  void SetPath(const char* path) { path_ = InlineString(path); }
  std::uint32_t BufferSize() const { return bufferSize_; }
  std::uint32_t PageSize() const { return pageSize_; }
  bool DiskOpen() const { return disk_.IsOpen(); }

 private:
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint32_t bufferSize_ = 0;
  std::uint32_t pageSize_ = 0;
  InlineString path_;
  std::unique_ptr<DatabaseRef> ref_;
  Detail::DatabaseDisk disk_;
  bool columnCache_;
};

DatabaseFile& GameDatabaseFile();
Database* GameDatabase();
// The game database's int in `column` of the table's record whose "id" is
// `id`; 0 when there is none.
std::int32_t DB_getIntById(const char* table, const char* column, std::int32_t id);
DatabaseFile& MetaDatabaseFile();
void MetaDatabaseFileReset();

std::int32_t CountAiGenericBanners(DatabaseFile& file);
std::int32_t GetNumSubs();

// 0 before the first switch, 1 front end, 2 match.
std::int32_t DatabaseMode();
void EnterFrontEndMode();
void EnterMatchMode();
void DatabaseStartUp();
void ReopenGameDatabase();

// The writable tables: one overlay each, created the first time the front
// end is entered and attached to their database every time.
enum DatabaseKind : std::int32_t { DB_GAME = 0, DB_LANGUAGE = 1, DB_META = 2 };
struct WritableTable {
  const char* name;
  std::int32_t kind;
  std::int32_t reserveRows;
  std::int32_t reserveBytes;
  bool fixedSize;
  bool startEmpty;
  OverlayPair pair;  // filled by the front end
};
// Replaces the list (before the first EnterFrontEndMode).
void SetWritableTables(const std::vector<WritableTable>& tables);
std::vector<WritableTable>& WritableTables();
void ReleaseAllOverlays();

// Back to the start state: files closed, mode 0, no writable tables (tests).
void ResetDatabasesForTesting();

}  // namespace Tabrin::Database
