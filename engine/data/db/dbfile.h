#pragma once
// Database files: the 32-bit handle space (file bytes through a page cache,
// overlay rows and strings by slot), the disks behind the cache, name
// dictionaries, table descriptors and row readers.
//
// Every read checks its handle against the file or overlay size: a damaged
// file reads as absent tables, zero values and empty texts.
#include <cstdint>
#include <vector>

#include "engine/platform/sys/fhandle.h"
#include "engine/platform/util/strings.h"

namespace Tabrin::Database {

class TableOverlay;

constexpr std::uint32_t kNoRow = 0xFFFFFFFFu;    // a row handle that names no row
constexpr std::uint32_t kNoTable = 0xFFFFFFFFu;  // a table that the file does not hold
constexpr std::uint32_t kFileHandleLimit = 1u << 24;

inline bool IsFileHandle(std::uint32_t h) { return h < kFileHandleLimit; }
inline std::uint32_t OverlaySlotOf(std::uint32_t h) { return (h >> 24) & 0x7F; }

enum ColumnType : std::int32_t {
  COLUMN_INT = 0,
  COLUMN_FLOAT = 1,
  COLUMN_STRING = 2,
  COLUMN_PACKED = 3,
  COLUMN_ABSENT = 4,
};

struct ColumnInfo {
  std::int32_t byteOffset = -1;
  std::int32_t bitOffset = -1;
  std::int32_t bitWidth = -1;
  std::int32_t minimum = -1;
  std::int32_t maximum = -1;
  std::int32_t type = COLUMN_ABSENT;
};

// Bits a packed column of range [minimum, maximum] takes.
std::int32_t PackedWidth(std::int32_t minimum, std::int32_t maximum);

class InterfaceDisk {
 public:
  virtual std::int32_t GetSize() = 0;
  virtual std::int32_t Read(std::uint32_t offset, std::uint32_t length, void* destination) = 0;
  virtual ~InterfaceDisk() = default;
};

// A file's bytes held in memory (tests, fuzzing, tools).
class MemoryDisk : public InterfaceDisk {
 public:
  MemoryDisk() = default;
  explicit MemoryDisk(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::int32_t GetSize() override;
  std::int32_t Read(std::uint32_t offset, std::uint32_t length, void* destination) override;
  std::int32_t Reads() const { return reads_; }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::int32_t reads_ = 0;
};

namespace Detail {
// A data file read through the engine's file devices at priority 100.
class DatabaseDisk : public InterfaceDisk {
 public:
  ~DatabaseDisk() override { Close(); }
  void Open(const char* name);
  void Close();
  bool IsOpen() const { return handle_ != 0; }
  std::int32_t GetSize() override { return size_; }
  std::int32_t Read(std::uint32_t offset, std::uint32_t length, void* destination) override;

 private:
  FHANDLE handle_ = 0;
  std::int32_t size_ = 0;
};
}  // namespace Detail

class PageCache {
 public:
  struct PageEntry {
    std::uint8_t loaded = 0;
    std::uint8_t* slot = nullptr;
    std::uint32_t stamp = 0;
  };

  void Configure(std::uint32_t bufferSize, std::uint8_t* buffer, std::uint32_t pageSize);
  void SetDisk(InterfaceDisk* disk);
  InterfaceDisk* Disk() const { return disk_; }
  // The byte of a file offset, or null beyond the file (or without a disk).
  // Valid until the next translation.
  const std::uint8_t* Translate(std::uint32_t offset);
  std::uint32_t FileSize() const { return fileSize_; }
  std::uint32_t PageSize() const { return pageSize_; }
  std::uint32_t BufferSize() const { return bufferSize_; }
  std::uint8_t* Buffer() const { return buffer_; }
  bool WholeFile() const { return wholeFile_; }
  std::uint32_t LoadCount() const { return loadCount_; }
  std::uint32_t UseClock() const { return useClock_; }
  std::uint32_t SlotCount() const { return slotCount_; }
  // File offset of the page in a slot.
  std::uint32_t SlotPage(std::uint32_t slot) const { return slot < slots_.size() ? slots_[slot] : 0; }
  void TickClock() { ++useClock_; }

  // Handles of structures being read; at most 8 deep.
  void Push(std::uint32_t handle);
  void Pop();
  std::uint32_t Top() const { return pinDepth_ ? pins_[pinDepth_ - 1] : 0; }

 private:
  bool Load(std::uint32_t offset);

  InterfaceDisk* disk_ = nullptr;
  std::uint8_t* buffer_ = nullptr;
  std::uint32_t bufferSize_ = 0;
  std::uint32_t pageSize_ = 0;
  std::uint32_t shift_ = 0;
  std::uint32_t mask_ = 0;
  std::uint32_t slotCount_ = 0;
  std::uint32_t pageCount_ = 0;
  std::uint32_t fileSize_ = 0;
  std::vector<PageEntry> pages_;
  std::vector<std::uint32_t> slots_;
  std::uint32_t pins_[8] = {};
  std::uint32_t pinDepth_ = 0;
  std::uint32_t useClock_ = 0;
  std::uint32_t loadCount_ = 0;
  bool wholeFile_ = false;
};

class Database {
 public:
  static constexpr int kSlots = 128;
  Database(InterfaceDisk* disk, std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t pageSize,
           bool columnCache);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void AddRef() { ++refs_; }
  void Release();
  std::int32_t RefCount() const { return refs_; }

  PageCache& Cache() { return cache_; }
  bool ColumnCacheFlag() const { return columnCache_; }
  TableOverlay* Slot(std::uint32_t s) const { return s > 0 && s < kSlots ? slots_[s] : nullptr; }
  // Takes a reference to the overlay (null empties the slot).
  void SetSlot(std::uint32_t s, TableOverlay* overlay);
  // Number of slots holding an overlay (lets file-row readers skip the
  // hidden-row test while there are none).
  std::int32_t OverlayCount() const { return overlayCount_; }

 private:
  std::int32_t refs_ = 1;
  PageCache cache_;
  TableOverlay* slots_[kSlots] = {};
  std::int32_t overlayCount_ = 0;
  bool columnCache_;
};

// A counted reference to a Database.
class DatabaseRef {
 public:
  DatabaseRef() = default;
  explicit DatabaseRef(Database* adopted) : db_(adopted) {}
  DatabaseRef(const DatabaseRef& o) : db_(o.db_) {
    if (db_) db_->AddRef();
  }
  DatabaseRef& operator=(const DatabaseRef& o);
  ~DatabaseRef() { Reset(); }
  void Reset();
  Database* Get() const { return db_; }
  Database* operator->() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }

  void ConfigureCache(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t pageSize);
  void SetDisk(InterfaceDisk* disk);

 private:
  Database* db_ = nullptr;
};

DatabaseRef CreateDatabase(InterfaceDisk* disk, std::uint8_t* buffer, std::uint32_t bufferSize,
                           std::uint32_t pageSize, bool columnCache);
PageCache* MakeCurrent(Database* db);
Database* CurrentDatabase();

// Makes a database current for a scope and restores the previous one.
class CurrentDatabaseScope {
 public:
  explicit CurrentDatabaseScope(Database* db);
  ~CurrentDatabaseScope();
  CurrentDatabaseScope(const CurrentDatabaseScope&) = delete;
  CurrentDatabaseScope& operator=(const CurrentDatabaseScope&) = delete;

 private:
  Database* previous_;
};

// Reads through the current database. A handle (with its length) outside the
// file or the overlay area reads as zero bytes and the call answers false.
bool ReadBytes(std::uint32_t handle, void* destination, std::uint32_t length);
std::uint32_t ReadWord(std::uint32_t handle);
inline std::int32_t ReadSigned(std::uint32_t handle) { return std::int32_t(ReadWord(handle)); }
// Writable bytes of an overlay row area or string area, or null.
std::uint8_t* OverlayBytes(std::uint32_t handle, std::uint32_t length);

// The text of a string record.
InlineString ReadString(std::uint32_t recordHandle);
// True when the record holds exactly the bytes of the text: an empty record
// equals the empty text alone; a missing record equals nothing.
bool StringRecordEquals(std::uint32_t recordHandle, const char* text, std::uint32_t length);

std::int32_t ReadInt(std::uint32_t rowHandle, const ColumnInfo& ci);
float ReadFloat(std::uint32_t rowHandle, const ColumnInfo& ci);

// Number of a name in a dictionary: g[p1] + g[p2]; every name yields one.
std::int32_t DictionaryLookup(std::uint32_t dictionary, const char* name, std::uint32_t length);

// Tables of the current database. A table whose name the file does not
// hold is absent: index -1, entry and descriptor kNoTable.
std::int32_t FindTableIndex(Database* db, const char* name);
std::uint32_t FindTableEntry(Database* db, const char* name);
std::uint32_t FindTable(Database* db, const char* name);
// Entry handle of a table index (kNoTable when the header has none).
std::uint32_t TableEntryOfIndex(std::int32_t index);

// A table descriptor read from the current database; an absent or damaged
// descriptor has no columns and no rows.
class TableDescriptor {
 public:
  explicit TableDescriptor(std::uint32_t handle);
  bool Valid() const { return valid_; }
  std::uint32_t Handle() const { return handle_; }
  std::int32_t NumInt() const { return nI_; }
  std::int32_t NumFloat() const { return nF_; }
  std::int32_t NumString() const { return nS_; }
  std::int32_t NumPacked() const { return nP_; }
  std::int32_t NumColumns() const { return nI_ + nF_ + nS_ + nP_; }
  std::int32_t RowSize() const { return rowSize_; }
  std::uint32_t NameHandle() const;
  std::uint32_t ColumnNameHandle(std::int32_t c) const;
  InlineString ColumnName(std::int32_t c) const { return ReadString(ColumnNameHandle(c)); }
  std::int32_t FindColumn(const char* name) const;
  ColumnInfo GetColumnInfo(std::int32_t c) const;
  ColumnInfo GetColumnInfoByName(const char* name) const;
  std::int32_t GetColumnType(const char* name) const;
  std::int32_t TypeOfIndex(std::int32_t c) const;
  // Rows of an area (table entry or overlay row area) that fit in it.
  std::int32_t AreaRowCount(std::uint32_t area) const;

 private:
  std::uint32_t handle_;
  bool valid_ = false;
  std::int32_t rowSize_ = 0, nI_ = 0, nF_ = 0, nS_ = 0, nP_ = 0;
};

inline std::uint32_t RowHandle(std::uint32_t area, std::int32_t r, std::int32_t rowSize) {
  return area + 8 + std::uint32_t(r) * std::uint32_t(rowSize);
}
inline std::int32_t RowIndex(std::uint32_t area, std::uint32_t row, std::int32_t rowSize) {
  return rowSize > 0 ? std::int32_t((row - area - 8) / std::uint32_t(rowSize)) : 0;
}
// Descriptor handle of an area (word 1), kNoTable for kNoTable.
std::uint32_t AreaDescriptor(std::uint32_t area);

}  // namespace Tabrin::Database
