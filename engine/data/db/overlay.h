#pragma once
// Table overlays: the in-memory rows and strings of a writable table, and
// the marks of the file rows they hide.
#include <cstdint>
#include <vector>

#include "engine/data/db/dbfile.h"

namespace Tabrin::Database {

class AttribUpdate;

// A growable byte array; data[length] always reads 0.
class ByteArray {
 public:
  ByteArray() : buf_(1, 0) {}
  std::int32_t Length() const { return length_; }
  std::int32_t Capacity() const { return capacity_; }
  std::uint8_t* Data() { return buf_.data(); }
  const std::uint8_t* Data() const { return buf_.data(); }
  // Exactly n bytes of room (nothing when the capacity suffices).
  void Reserve(std::int32_t n);
  // Inserts n bytes (zeros when src is null) before pos; grows to the larger
  // of the need and 2.5 times the capacity plus one.
  void Insert(std::int32_t pos, const std::uint8_t* src, std::int32_t n);
  void Erase(std::int32_t pos, std::int32_t n);
  void Clear();

 private:
  std::vector<std::uint8_t> buf_;
  std::int32_t length_ = 0;
  std::int32_t capacity_ = 0;
};

struct NewRowKey {
  NewRowKey() = default;
  NewRowKey(const char* column, std::int32_t value);
  void Clear();
  std::uint8_t given[3] = {0, 0, 0};
  std::int32_t value[3] = {0, 0, 0};
  ShortString name[3];
};

class TableOverlay {
 public:
  TableOverlay(std::int32_t tableIndex, std::uint32_t fileEntry, const TableDescriptor& desc, bool startEmpty);
  TableOverlay(const TableOverlay&) = delete;
  TableOverlay& operator=(const TableOverlay&) = delete;

  void AddRef() { ++refs_; }
  void Release() {
    if (--refs_ == 0) delete this;
  }
  std::int32_t RefCount() const { return refs_; }

  ByteArray& RowArea() { return rows_; }
  ByteArray& StringArea() { return strings_; }
  std::uint32_t Slot() const { return slot_; }
  std::uint32_t BaseHandle() const { return slot_ << 24; }
  std::uint32_t FileEntry() const { return fileEntry_; }
  std::uint32_t Descriptor() const { return descriptor_; }
  std::int32_t FileRowCount() const { return fileRows_; }
  std::int32_t RowCount() const;
  std::int32_t RowSize() const { return rowSize_; }
  bool HasRoom() const;
  void SetGrowable(bool on) { growable_ = on; }
  bool Growable() const { return growable_; }
  bool StartEmpty() const { return startEmpty_; }
  std::uint32_t RowHandleAt(std::int32_t p) const { return RowHandle(BaseHandle(), p, rowSize_); }

  bool IsFileRowHidden(std::int32_t i) const;
  void HideFileRow(std::int32_t i);

  // Position of a new zeroed row for the key (completed in place), or -1.
  std::int32_t InsertRow(NewRowKey& key);
  std::uint32_t CopyFileRow(std::uint32_t fileRow);
  void RemoveRow(std::int32_t p);
  // Offset of n new zero bytes (rounded up to 4) in the string area, or -1.
  std::int32_t AppendString(std::int32_t n);
  void ApplyUpdate(AttribUpdate& update, std::uint32_t row);

  void BeginUpdate();
  void EndUpdate();
  bool IsMarked(std::uint32_t row) const;

  // Appends a copy of a file row at the end (building a full overlay).
  void AppendRowBytes(const std::uint8_t* bytes);
  void Reserve(std::int64_t rowBytes, std::int64_t stringBytes);

 private:
  friend class TableOverlayTestAccess;
  std::int32_t KeyLevelOfRow(std::int32_t p, std::int32_t level) const;
  std::int32_t LowerBound(const std::int32_t* key, std::int32_t levels) const;
  std::int32_t InsertAt(std::int32_t p);
  void SetRowCount(std::int32_t n);
  void RemoveString(std::uint32_t s);
  void CompleteKey(NewRowKey& key, std::int32_t level) const;

  std::int32_t refs_ = 1;
  ByteArray rows_;
  ByteArray strings_;
  std::uint32_t slot_;
  std::uint32_t fileEntry_;
  std::uint32_t descriptor_;
  std::int32_t fileRows_;
  ByteArray hidden_;
  bool growable_ = false;
  bool startEmpty_;
  bool marking_ = false;
  ByteArray marks_;
  std::int32_t rowSize_;
  std::int32_t nI_, nF_, nS_;
};

// A database and an overlay made for one of its tables.
struct OverlayPair {
  DatabaseRef db;
  TableOverlay* overlay = nullptr;  // one reference held
  OverlayPair() = default;
  OverlayPair(const OverlayPair& o) : db(o.db), overlay(o.overlay) {
    if (overlay) overlay->AddRef();
  }
  OverlayPair& operator=(const OverlayPair& o);
  ~OverlayPair() { Reset(); }
  void Reset();
};

OverlayPair CreateOverlay(const DatabaseRef& db, const char* table, std::int32_t reserveRows,
                          std::int32_t reserveBytes, bool startEmpty);
void InstallOverlay(const OverlayPair& pair);
TableOverlay* FindOverlay(Database* db, std::uint32_t descriptor);
// The slot of the overlay of a table given by its file entry (0 when none).
std::uint32_t OverlaySlotForEntry(Database* db, std::uint32_t fileEntry);
bool IsFileRowHidden(std::int32_t i, Database* db, std::uint32_t fileEntry);
void KeyFromRow(const TableDescriptor& desc, NewRowKey& key, std::uint32_t row);

// Inserts one row into the overlay of "teamplayerlinks".
class TeamPlayerLinkInserter {
 public:
  TeamPlayerLinkInserter(const NewRowKey& key, Database* db);
  ~TeamPlayerLinkInserter();
  bool Insert(AttribUpdate& u1, AttribUpdate& u2);

 private:
  const NewRowKey& key_;
  std::uint32_t descriptor_;
  TableOverlay* overlay_;
  Database* db_;
  bool done_ = false;
};

}  // namespace Tabrin::Database
