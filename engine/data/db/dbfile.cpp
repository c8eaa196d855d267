#include "engine/data/db/dbfile.h"

#include <cstring>

#include "engine/data/db/overlay.h"
#include "engine/data/db/recordview.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/util/strings.h"

namespace Tabrin::Database {
namespace {

Database* g_current = nullptr;

constexpr std::int32_t kMaxColumns = 16384;  // far above any real table

std::uint32_t SignificantBits(std::uint32_t v) {
  std::uint32_t n = 0;
  while (v) {
    ++n;
    v >>= 1;
  }
  return n;
}

}  // namespace

std::int32_t PackedWidth(std::int32_t minimum, std::int32_t maximum) {
  std::uint32_t d = std::uint32_t(maximum) - std::uint32_t(minimum);
  if (d == 0xFFFFFFFFu) return 32;
  if (d == 0) return 1;
  return std::int32_t(SignificantBits(d));
}

// ---- disks ----

std::int32_t MemoryDisk::GetSize() {
  return bytes_.size() > 0x7FFFFFFFu ? 0x7FFFFFFF : std::int32_t(bytes_.size());
}

std::int32_t MemoryDisk::Read(std::uint32_t offset, std::uint32_t length, void* destination) {
  ++reads_;
  if (offset >= bytes_.size()) return 0;
  std::size_t n = std::min<std::size_t>(length, bytes_.size() - offset);
  std::memcpy(destination, bytes_.data() + offset, n);
  return std::int32_t(n);
}

namespace Detail {

void DatabaseDisk::Open(const char* name) {
  Close();
  const char* resolved = DATAFILE_resolvePath(&DATAFILE_manager(), name);
  if (!resolved) return;
  // Found where the lookup found it (the current folder, else the install,
  // disc or save directory), as archives are: not only in the current folder.
  char full[521];
  STR_copy(full, sizeof(full), resolved);
  SHELL_resolvePath(full, sizeof(full));
  FHANDLE h = 0;
  if (!FILE_openWait(full, FOPEN_READONLY, 100, &h) || !h) return;
  handle_ = h;
  std::uint64_t size = FILE_sizeWait(h, 100);
  size_ = size > 0x7FFFFFFFu ? 0x7FFFFFFF : std::int32_t(size);
}

void DatabaseDisk::Close() {
  if (handle_) FILE_closeWait(handle_, 100);
  handle_ = 0;
  size_ = 0;
}

std::int32_t DatabaseDisk::Read(std::uint32_t offset, std::uint32_t length, void* destination) {
  if (!handle_ || offset >= std::uint32_t(size_)) return 0;
  std::uint32_t n = std::min<std::uint32_t>(length, std::uint32_t(size_) - offset);
  return std::int32_t(FILE_readWait(handle_, offset, destination, n, 100));
}

}  // namespace Detail

// ---- page cache ----

void PageCache::Configure(std::uint32_t bufferSize, std::uint8_t* buffer, std::uint32_t pageSize) {
  buffer_ = buffer;
  bufferSize_ = buffer ? bufferSize : 0;
  // A page size that is not a power of two of at least 2 is taken down to one.
  std::uint32_t p = 2;
  while (p * 2 != 0 && p * 2 <= pageSize) p *= 2;
  pageSize_ = pageSize < 2 ? 0 : p;
  shift_ = pageSize_ ? SignificantBits(pageSize_ - 1) : 0;
  mask_ = pageSize_ ? pageSize_ - 1 : 0;
  slotCount_ = pageSize_ ? bufferSize_ / pageSize_ : 0;
  std::int32_t size = disk_ ? disk_->GetSize() : 0;
  fileSize_ = size > 0 ? std::uint32_t(size) : 0;
  pageCount_ = pageSize_ ? std::uint32_t((std::uint64_t(fileSize_) + pageSize_ - 1) / pageSize_) : 0;
  pages_.assign(pageCount_, PageEntry{});
  slots_.assign(slotCount_, 0);
  pinDepth_ = 0;
  useClock_ = 0;
  loadCount_ = 0;
  wholeFile_ = false;
}

void PageCache::SetDisk(InterfaceDisk* disk) {
  disk_ = disk;
  Configure(bufferSize_, buffer_, pageSize_);
}

bool PageCache::Load(std::uint32_t a) {
  if (!disk_ || !buffer_ || bufferSize_ == 0) return false;
  ++loadCount_;
  if (loadCount_ == 1) {
    disk_->Read(0, bufferSize_, buffer_);
    std::uint32_t n = std::min(slotCount_, pageCount_);
    for (std::uint32_t p = 0; p < n; ++p) {
      slots_[p] = p * pageSize_;
      pages_[p].loaded = 1;
      pages_[p].slot = buffer_ + std::size_t(p) * pageSize_;
    }
    if (fileSize_ <= bufferSize_) wholeFile_ = true;
    return true;
  }
  if (slotCount_ == 0) return false;
  std::uint32_t victim = 0, oldest = 0;
  for (std::uint32_t s = 0; s < slotCount_; ++s) {
    std::uint32_t page = slots_[s] >> shift_;
    std::uint32_t age = page < pages_.size() ? useClock_ - pages_[page].stamp : 0;
    if (s == 0 || age > oldest) {
      oldest = age;
      victim = s;
    }
  }
  std::uint32_t old = slots_[victim] >> shift_;
  if (old < pages_.size()) {
    pages_[old].loaded = 0;
    pages_[old].slot = nullptr;
  }
  std::uint8_t* dest = buffer_ + std::size_t(victim) * pageSize_;
  std::uint32_t start = a & ~mask_;
  disk_->Read(start, pageSize_, dest);
  std::uint32_t page = a >> shift_;
  pages_[page].loaded = 1;
  pages_[page].slot = dest;
  slots_[victim] = start;
  return true;
}

const std::uint8_t* PageCache::Translate(std::uint32_t a) {
  if (a >= fileSize_) return nullptr;
  if (wholeFile_) return buffer_ + a;
  if (pageSize_ == 0) return nullptr;
  // A miss loads and translates again: the first load reads the buffer's
  // worth in bulk, which may not reach a; the next one loads a's page.
  for (int tries = 0; tries < 3; ++tries) {
    ++useClock_;
    PageEntry& e = pages_[a >> shift_];
    if (e.slot) {
      e.stamp = useClock_;
      return e.slot + (a & mask_);
    }
    if (!Load(a)) return nullptr;
    if (wholeFile_) return buffer_ + a;
  }
  return nullptr;
}

void PageCache::Push(std::uint32_t handle) {
  if (pinDepth_ < 8) pins_[pinDepth_++] = handle;
}

void PageCache::Pop() {
  if (pinDepth_) --pinDepth_;
}

// ---- databases ----

Database::Database(InterfaceDisk* disk, std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t pageSize,
                   bool columnCache)
    : columnCache_(columnCache) {
  cache_.Configure(bufferSize, buffer, pageSize);
  cache_.SetDisk(disk);
}

Database::~Database() {
  for (int s = kSlots - 1; s >= 1; --s) SetSlot(std::uint32_t(s), nullptr);
  if (g_current == this) g_current = nullptr;
}

void Database::Release() {
  if (--refs_ == 0) delete this;
}

void Database::SetSlot(std::uint32_t s, TableOverlay* overlay) {
  if (s == 0 || s >= kSlots) return;
  if (overlay) overlay->AddRef();
  TableOverlay* old = slots_[s];
  slots_[s] = overlay;
  overlayCount_ += (overlay ? 1 : 0) - (old ? 1 : 0);
  if (old) old->Release();
}

DatabaseRef& DatabaseRef::operator=(const DatabaseRef& o) {
  if (o.db_) o.db_->AddRef();
  Reset();
  db_ = o.db_;
  return *this;
}

void DatabaseRef::Reset() {
  if (db_) db_->Release();
  db_ = nullptr;
}

void DatabaseRef::ConfigureCache(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t pageSize) {
  if (!db_) return;
  MakeCurrent(db_);
  db_->Cache().Configure(bufferSize, buffer, pageSize);
}

void DatabaseRef::SetDisk(InterfaceDisk* disk) {
  if (!db_) return;
  MakeCurrent(db_);
  db_->Cache().SetDisk(disk);
}

DatabaseRef CreateDatabase(InterfaceDisk* disk, std::uint8_t* buffer, std::uint32_t bufferSize,
                           std::uint32_t pageSize, bool columnCache) {
  Database* db = new Database(disk, buffer, bufferSize, pageSize, columnCache);
  MakeCurrent(db);
  return DatabaseRef(db);
}

PageCache* MakeCurrent(Database* db) {
  g_current = db;
  return db ? &db->Cache() : nullptr;
}

Database* CurrentDatabase() { return g_current; }

CurrentDatabaseScope::CurrentDatabaseScope(Database* db) : previous_(g_current) { g_current = db; }
CurrentDatabaseScope::~CurrentDatabaseScope() { g_current = previous_; }

// ---- reading ----

namespace {

ByteArray* OverlayArea(std::uint32_t handle) {
  if (!g_current) return nullptr;
  TableOverlay* ov = g_current->Slot(OverlaySlotOf(handle));
  if (!ov) return nullptr;
  return (handle & 0x80000000u) ? &ov->StringArea() : &ov->RowArea();
}

}  // namespace

std::uint8_t* OverlayBytes(std::uint32_t handle, std::uint32_t length) {
  if (IsFileHandle(handle)) return nullptr;
  ByteArray* area = OverlayArea(handle);
  if (!area) return nullptr;
  std::uint64_t off = handle & 0xFFFFFFu;
  if (off + length > std::uint64_t(area->Length())) return nullptr;
  g_current->Cache().TickClock();
  return area->Data() + off;
}

bool ReadBytes(std::uint32_t handle, void* destination, std::uint32_t length) {
  auto* out = static_cast<std::uint8_t*>(destination);
  if (!g_current) {
    std::memset(out, 0, length);
    return false;
  }
  if (!IsFileHandle(handle)) {
    const std::uint8_t* p = OverlayBytes(handle, length);
    if (!p) {
      std::memset(out, 0, length);
      return false;
    }
    std::memcpy(out, p, length);
    return true;
  }
  PageCache& c = g_current->Cache();
  if (std::uint64_t(handle) + length > c.FileSize()) {
    std::memset(out, 0, length);
    return false;
  }
  std::uint32_t off = handle;
  std::uint32_t left = length;
  while (left) {
    const std::uint8_t* p = c.Translate(off);
    if (!p) {
      std::memset(out, 0, left);
      return false;
    }
    std::uint32_t chunk = left;
    if (!c.WholeFile()) chunk = std::min(left, c.PageSize() - (off & (c.PageSize() - 1)));
    std::memcpy(out, p, chunk);
    out += chunk;
    off += chunk;
    left -= chunk;
  }
  return true;
}

std::uint32_t ReadWord(std::uint32_t handle) {
  std::uint8_t b[4];
  if (!ReadBytes(handle, b, 4)) return 0;
  return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

namespace {

// The bytes of a string record (false for a record outside the file).
bool ReadRecord(std::uint32_t record, std::vector<char>* text) {
  std::uint8_t lb[2];
  if (record == kNoRow || !ReadBytes(record, lb, 2)) return false;
  std::uint32_t n = std::uint32_t(lb[0]) | std::uint32_t(lb[1]) << 8;
  // A length the file cannot hold sizes nothing: its last byte is looked
  // for first.
  std::uint8_t last;
  if (n != 0 && !ReadBytes(record + 1 + n, &last, 1)) return false;
  text->resize(n);
  return n == 0 || ReadBytes(record + 2, text->data(), n);
}

}  // namespace

InlineString ReadString(std::uint32_t record) {
  std::vector<char> text;
  if (!ReadRecord(record, &text) || text.empty()) return InlineString();
  return InlineString(text.data(), std::int32_t(text.size()));
}

bool StringRecordEquals(std::uint32_t record, const char* s, std::uint32_t length) {
  std::vector<char> text;
  if (!ReadRecord(record, &text) || text.size() != length) return false;
  return length == 0 || std::memcmp(text.data(), s, length) == 0;
}

std::int32_t ReadInt(std::uint32_t row, const ColumnInfo& ci) {
  if (row == kNoRow || ci.type == COLUMN_ABSENT || ci.byteOffset < 0) return 0;
  std::uint32_t at = row + std::uint32_t(ci.byteOffset);
  if (ci.bitOffset == 0 && ci.bitWidth == 32) return ReadSigned(at);
  std::int32_t b = ci.bitOffset, w = ci.bitWidth;
  if (b < 0 || b > 7 || w < 1 || w > 32) return 0;
  std::uint32_t n = std::uint32_t(b + w + 7) / 8;
  std::uint8_t bytes[5];
  if (!ReadBytes(at, bytes, n)) return 0;
  std::uint64_t acc = 0;
  for (std::uint32_t i = 0; i < n; ++i) acc = (acc << 8) | bytes[i];
  std::int32_t rem = (b + w) % 8;
  acc >>= rem ? 8 - rem : 0;
  std::uint32_t bits = std::uint32_t(acc & ((std::uint64_t(1) << w) - 1));
  return std::int32_t(bits + std::uint32_t(ci.minimum));
}

float ReadFloat(std::uint32_t row, const ColumnInfo& ci) {
  if (row == kNoRow || ci.type == COLUMN_ABSENT || ci.byteOffset < 0) return 0.0f;
  std::uint32_t w = ReadWord(row + std::uint32_t(ci.byteOffset));
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}

std::int32_t DictionaryLookup(std::uint32_t dict, const char* name, std::uint32_t length) {
  std::uint32_t seeds[2] = {ReadWord(dict), ReadWord(dict + 4)};
  std::uint32_t n = ReadWord(dict + 8);
  if (n == 0) return -1;
  std::uint32_t p[2];
  for (int k = 0; k < 2; ++k) {
    std::int32_t c0 = length ? std::int32_t(std::int8_t(name[0])) : 0;
    std::uint32_t h = seeds[k] + 128u * std::uint32_t(c0);
    for (std::uint32_t i = 0; i < length; ++i) h = (h * 1000003u) ^ std::uint32_t(std::int32_t(std::int8_t(name[i])));
    p[k] = (h ^ length) % n;
  }
  return std::int32_t(ReadWord(dict + 12 + 4 * p[0]) + ReadWord(dict + 12 + 4 * p[1]));
}

std::uint32_t TableEntryOfIndex(std::int32_t index) {
  if (index < 0 || index > (1 << 22)) return kNoTable;
  std::uint32_t at = 16 + 4 * std::uint32_t(index);
  std::uint8_t b[4];
  if (!ReadBytes(at, b, 4)) return kNoTable;
  std::uint32_t entry = ReadWord(at);
  return IsFileHandle(entry) ? entry : kNoTable;
}

namespace {
// The paged view's translation over the current database: the word at the
// offset, read into a slot of the calling thread's own.
const std::uint32_t* CurrentDatabaseWord(std::uint32_t offset) {
  thread_local std::uint32_t word;
  word = ReadWord(offset);
  return &word;
}
}  // namespace

std::int32_t FindTableIndex(Database* db, const char* name) {
  if (!db || !name) return -1;
  CurrentDatabaseScope scope(db);
  std::uint32_t len = std::uint32_t(std::strlen(name));
  // The database's head is a record at offset 0 whose name table is the
  // dictionary of the tables.
  RecordView head(&CurrentDatabaseWord, 0);
  std::int32_t index = head.FindName(nullptr, name);
  std::uint32_t entry = TableEntryOfIndex(index);
  if (entry == kNoTable) return -1;
  // The dictionary answers every name: the table's own name decides.
  std::uint32_t desc = ReadWord(entry + 4);
  if (!IsFileHandle(desc)) return -1;
  if (!StringRecordEquals(ReadWord(desc), name, len)) return -1;
  return index;
}

std::uint32_t FindTableEntry(Database* db, const char* name) {
  std::int32_t index = FindTableIndex(db, name);
  if (index < 0) return kNoTable;
  CurrentDatabaseScope scope(db);
  return TableEntryOfIndex(index);
}

std::uint32_t FindTable(Database* db, const char* name) {
  std::uint32_t entry = FindTableEntry(db, name);
  if (entry == kNoTable) return kNoTable;
  CurrentDatabaseScope scope(db);
  return ReadWord(entry + 4);
}

std::uint32_t AreaDescriptor(std::uint32_t area) {
  if (area == kNoTable) return kNoTable;
  return ReadWord(area + 4);
}

TableDescriptor::TableDescriptor(std::uint32_t handle) : handle_(handle) {
  if (handle == kNoTable || !IsFileHandle(handle)) return;
  std::uint8_t raw[28];
  if (!ReadBytes(handle, raw, sizeof(raw))) return;
  auto word = [&](int i) {
    std::int32_t v;
    std::memcpy(&v, raw + i, 4);
    return v;
  };
  std::int32_t rowSize = word(8), nI = word(12), nF = word(16), nS = word(20), nP = word(24);
  if (nI < 0 || nF < 0 || nS < 0 || nP < 0) return;
  if (nI > kMaxColumns || nF > kMaxColumns || nS > kMaxColumns || nP > kMaxColumns) return;
  std::int64_t total = std::int64_t(nI) + nF + nS + nP;
  if (total > kMaxColumns) return;
  if (rowSize <= 0 || std::int64_t(rowSize) < 4 * (std::int64_t(nI) + nF + nS)) return;
  if (std::uint32_t(rowSize) > kFileHandleLimit) return;  // a row must fit the handle space
  // The whole descriptor must lie in the file.
  std::uint64_t bytes = 28 + 8 * std::uint64_t(nP) + 4 * std::uint64_t(total);
  std::uint8_t last;
  if (!ReadBytes(std::uint32_t(handle + bytes - 1), &last, 1)) return;
  rowSize_ = rowSize;
  nI_ = nI;
  nF_ = nF;
  nS_ = nS;
  nP_ = nP;
  valid_ = true;
}

std::uint32_t TableDescriptor::NameHandle() const { return valid_ ? ReadWord(handle_) : kNoRow; }

std::uint32_t TableDescriptor::ColumnNameHandle(std::int32_t c) const {
  if (!valid_ || c < 0 || c >= NumColumns()) return kNoRow;
  return ReadWord(handle_ + 28 + 8 * std::uint32_t(nP_) + 4 * std::uint32_t(c));
}

std::int32_t TableDescriptor::FindColumn(const char* name) const {
  if (!valid_ || !name) return -1;
  std::uint32_t len = std::uint32_t(std::strlen(name));
  std::int32_t c = DictionaryLookup(ReadWord(handle_ + 4), name, len);
  if (c < 0 || c >= NumColumns()) return -1;
  if (!StringRecordEquals(ColumnNameHandle(c), name, len)) return -1;
  return c;
}

std::int32_t TableDescriptor::TypeOfIndex(std::int32_t c) const {
  if (!valid_ || c < 0) return COLUMN_ABSENT;
  if (c < nI_) return COLUMN_INT;
  if (c < nI_ + nF_) return COLUMN_FLOAT;
  if (c < nI_ + nF_ + nS_) return COLUMN_STRING;
  if (c < NumColumns()) return COLUMN_PACKED;
  return COLUMN_ABSENT;
}

ColumnInfo TableDescriptor::GetColumnInfo(std::int32_t c) const {
  ColumnInfo ci;
  std::int32_t type = TypeOfIndex(c);
  if (type == COLUMN_ABSENT) return ci;
  if (type != COLUMN_PACKED) {
    ci.byteOffset = 4 * c;
    ci.bitOffset = 0;
    ci.bitWidth = 32;
    ci.minimum = 0;
    ci.maximum = 0;
    ci.type = type;
    return ci;
  }
  std::int32_t j = c - (nI_ + nF_ + nS_);
  std::uint64_t s = 0;
  for (std::int32_t k = 0; k < j; ++k)
    s += std::uint64_t(PackedWidth(ReadSigned(handle_ + 28 + 8 * k), ReadSigned(handle_ + 32 + 8 * k)));
  std::int32_t mn = ReadSigned(handle_ + 28 + 8 * std::uint32_t(j));
  std::int32_t mx = ReadSigned(handle_ + 32 + 8 * std::uint32_t(j));
  ci.byteOffset = 4 * (nI_ + nF_ + nS_) + std::int32_t(s / 8);
  ci.bitOffset = std::int32_t(s % 8);
  ci.bitWidth = PackedWidth(mn, mx);
  ci.minimum = mn;
  ci.maximum = mx;
  ci.type = COLUMN_PACKED;
  return ci;
}

ColumnInfo TableDescriptor::GetColumnInfoByName(const char* name) const {
  std::int32_t c = FindColumn(name);
  return c < 0 ? ColumnInfo{} : GetColumnInfo(c);
}

std::int32_t TableDescriptor::GetColumnType(const char* name) const { return TypeOfIndex(FindColumn(name)); }

std::int32_t TableDescriptor::AreaRowCount(std::uint32_t area) const {
  if (!valid_ || area == kNoTable) return 0;
  std::int32_t n = ReadSigned(area);
  if (n <= 0) return 0;
  // The rows must lie within the file or the overlay area, without the
  // offset running into the slot bits of the handle.
  std::uint64_t endOff = std::uint64_t(area & 0xFFFFFFu) + 8 + std::uint64_t(n) * std::uint64_t(rowSize_);
  if (endOff > kFileHandleLimit) return 0;
  std::uint8_t last;
  if (!ReadBytes((area & 0xFF000000u) | std::uint32_t(endOff - 1), &last, 1)) return 0;
  return n;
}

}  // namespace Tabrin::Database
