#include "engine/data/db/overlay.h"

#include <cstring>

#include "engine/data/db/update.h"
#include "engine/platform/sys/print.h"

namespace Tabrin::Database {
namespace {

constexpr std::int64_t kAreaLimit = std::int64_t(1) << 24;  // offsets are 24 bits

std::int32_t Round4(std::int32_t n) { return (n + 3) & ~3; }

std::int32_t Word(const std::uint8_t* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void PutWord(std::uint8_t* p, std::int32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

// ---- byte arrays ----

void ByteArray::Reserve(std::int32_t n) {
  if (n <= capacity_) return;
  std::vector<std::uint8_t> b(std::size_t(n) + 1, 0);
  std::memcpy(b.data(), buf_.data(), std::size_t(length_));
  buf_.swap(b);
  capacity_ = n;
}

void ByteArray::Insert(std::int32_t pos, const std::uint8_t* src, std::int32_t n) {
  if (n <= 0) return;
  if (pos < 0) pos = 0;
  if (pos > length_) pos = length_;
  std::vector<std::uint8_t> copy;
  if (src && src >= buf_.data() && src < buf_.data() + buf_.size()) {
    copy.assign(src, src + n);
    src = copy.data();
  }
  std::int64_t need = std::int64_t(length_) + n;
  if (need > capacity_) {
    std::int64_t grown = std::int64_t(capacity_) * 5 / 2 + 1;
    Reserve(std::int32_t(need > grown ? need : std::min<std::int64_t>(grown, 0x7FFFFFF0)));
  }
  std::uint8_t* d = buf_.data();
  std::memmove(d + pos + n, d + pos, std::size_t(length_ - pos));
  if (src)
    std::memcpy(d + pos, src, std::size_t(n));
  else
    std::memset(d + pos, 0, std::size_t(n));
  length_ += n;
  d[length_] = 0;
}

void ByteArray::Erase(std::int32_t pos, std::int32_t n) {
  if (pos < 0 || n <= 0 || pos >= length_) return;
  if (n > length_ - pos) n = length_ - pos;
  std::uint8_t* d = buf_.data();
  std::memmove(d + pos, d + pos + n, std::size_t(length_ - pos - n));
  std::memset(d + length_ - n, 0, std::size_t(n));
  length_ -= n;
}

void ByteArray::Clear() {
  std::vector<std::uint8_t>(1, 0).swap(buf_);
  length_ = capacity_ = 0;
}

// ---- keys ----

NewRowKey::NewRowKey(const char* column, std::int32_t v) {
  given[0] = 1;
  value[0] = v;
  name[0] = ShortString(column);
}

void NewRowKey::Clear() {
  for (int k = 0; k < 3; ++k) {
    given[k] = 0;
    value[k] = 0;
    name[k] = ShortString();
  }
}

void KeyFromRow(const TableDescriptor& desc, NewRowKey& key, std::uint32_t row) {
  key.Clear();
  // A key has three slots: a table with more leading int columns keys on
  // its first three.
  if (desc.NumInt() > 3) {
    static std::uint32_t reported = kNoTable;
    if (reported != desc.Handle()) {
      reported = desc.Handle();
      PRINT_printf(PRINT_GENERAL, "KeyFromRow: %d key columns, the first 3 read\n", int(desc.NumInt()));
    }
  }
  for (std::int32_t k = 0; k < desc.NumInt() && k < 3; ++k) {
    key.given[k] = 1;
    key.value[k] = ReadSigned(row + 4 * std::uint32_t(k));
  }
}

// ---- overlays ----

TableOverlay::TableOverlay(std::int32_t tableIndex, std::uint32_t fileEntry, const TableDescriptor& desc,
                           bool startEmpty)
    : slot_(std::uint32_t(tableIndex + 1)),
      fileEntry_(fileEntry),
      descriptor_(desc.Handle()),
      fileRows_(desc.AreaRowCount(fileEntry)),
      startEmpty_(startEmpty),
      rowSize_(desc.RowSize()),
      nI_(desc.NumInt()),
      nF_(desc.NumFloat()),
      nS_(desc.NumString()) {
  hidden_.Insert(0, nullptr, (fileRows_ + 7) / 8);
  std::uint8_t header[8];
  PutWord(header, 0);
  PutWord(header + 4, std::int32_t(descriptor_));
  rows_.Insert(0, header, 8);
}

std::int32_t TableOverlay::RowCount() const { return Word(rows_.Data()); }

void TableOverlay::SetRowCount(std::int32_t n) { PutWord(rows_.Data(), n); }

bool TableOverlay::HasRoom() const { return rowSize_ > 0 && rows_.Capacity() - rows_.Length() >= rowSize_; }

void TableOverlay::Reserve(std::int64_t rowBytes, std::int64_t stringBytes) {
  if (rowBytes > kAreaLimit) rowBytes = kAreaLimit;
  if (stringBytes > kAreaLimit) stringBytes = kAreaLimit;
  if (rowBytes > 0) rows_.Reserve(std::int32_t(rowBytes));
  if (stringBytes > 0) strings_.Reserve(std::int32_t(stringBytes));
}

bool TableOverlay::IsFileRowHidden(std::int32_t i) const {
  if (i < 0 || i >= fileRows_) return false;
  return (hidden_.Data()[i / 8] >> (i % 8)) & 1;
}

void TableOverlay::HideFileRow(std::int32_t i) {
  if (i < 0 || i >= fileRows_) return;
  hidden_.Data()[i / 8] |= std::uint8_t(1u << (i % 8));
}

std::int32_t TableOverlay::KeyLevelOfRow(std::int32_t p, std::int32_t level) const {
  return Word(rows_.Data() + 8 + std::int64_t(p) * rowSize_ + 4 * level);
}

std::int32_t TableOverlay::LowerBound(const std::int32_t* key, std::int32_t levels) const {
  std::int32_t lo = 0, hi = RowCount();
  while (lo < hi) {
    std::int32_t mid = lo + (hi - lo) / 2;
    int cmp = 0;
    for (std::int32_t k = 0; k < levels && !cmp; ++k) {
      std::int32_t v = KeyLevelOfRow(mid, k);
      cmp = v < key[k] ? -1 : v > key[k] ? 1 : 0;
    }
    if (cmp < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

std::int32_t TableOverlay::InsertAt(std::int32_t p) {
  if (rowSize_ <= 0) return -1;
  if (std::int64_t(rows_.Length()) + rowSize_ > kAreaLimit) return -1;
  rows_.Insert(8 + p * rowSize_, nullptr, rowSize_);
  SetRowCount(RowCount() + 1);
  return p;
}

// Completes an unset key level: one past the larger of the last file row's
// and the last overlay row's key, among the rows that share the levels set
// before it, with 0 for the levels after it.
void TableOverlay::CompleteKey(NewRowKey& key, std::int32_t level) const {
  std::int32_t n = nI_ < 3 ? nI_ : 3;
  // Last row, of count rows read through keyOf, whose levels before this one
  // equal the key's; -1 when none.
  auto lastWithPrefix = [&](std::int32_t count, auto keyOf) {
    std::int32_t lo = 0, hi = count;
    auto cmpPrefix = [&](std::int32_t r) {
      for (std::int32_t k = 0; k < level; ++k) {
        std::int32_t v = keyOf(r, k);
        if (v != key.value[k]) return v < key.value[k] ? -1 : 1;
      }
      return 0;
    };
    while (lo < hi) {
      std::int32_t mid = lo + (hi - lo) / 2;
      if (cmpPrefix(mid) <= 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo > 0 && cmpPrefix(lo - 1) == 0 ? lo - 1 : -1;
  };
  auto overlayKey = [&](std::int32_t r, std::int32_t k) { return KeyLevelOfRow(r, k); };
  auto fileKey = [&](std::int32_t r, std::int32_t k) {
    return ReadSigned(RowHandle(fileEntry_, r, rowSize_) + 4 * std::uint32_t(k));
  };
  std::int32_t oRow = lastWithPrefix(RowCount(), overlayKey);
  std::int32_t fRow = lastWithPrefix(TableDescriptor(descriptor_).AreaRowCount(fileEntry_), fileKey);
  if (oRow < 0 && fRow < 0) {
    for (std::int32_t j = level; j < n; ++j) {
      key.value[j] = 0;
      key.given[j] = 1;
    }
    return;
  }
  for (std::int32_t j = level; j < n; ++j) {
    std::int32_t f = fRow < 0 ? -1 : fileKey(fRow, j);
    std::int32_t o = oRow < 0 ? -1 : overlayKey(oRow, j);
    if (f == o) continue;
    key.value[j] = (f > o ? f : o) + 1;
    key.given[j] = 1;
    for (std::int32_t l = j + 1; l < n; ++l) {
      key.value[l] = 0;
      key.given[l] = 1;
    }
    return;
  }
}

std::int32_t TableOverlay::InsertRow(NewRowKey& key) {
  if (!growable_ && !HasRoom()) return -1;
  std::int32_t n = nI_ < 3 ? nI_ : 3;
  for (std::int32_t k = 0; k < n; ++k)
    if (!key.given[k]) CompleteKey(key, k);
  std::int32_t p = LowerBound(key.value, n);
  std::int32_t r = InsertAt(p);
  if (r >= 0 && marking_) {
    std::uint8_t zero = 0;
    marks_.Insert(p, &zero, 1);
  }
  return r;
}

std::uint32_t TableOverlay::CopyFileRow(std::uint32_t h) {
  if (!growable_ && !HasRoom()) return kNoRow;
  if (rowSize_ <= 0 || !IsFileHandle(h) || h < fileEntry_ + 8) return kNoRow;
  std::uint32_t rel = h - fileEntry_ - 8;
  if (rel % std::uint32_t(rowSize_)) return kNoRow;
  std::int32_t index = std::int32_t(rel / std::uint32_t(rowSize_));
  if (index >= fileRows_) return kNoRow;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(rowSize_), 0);
  if (!ReadBytes(h, bytes.data(), std::uint32_t(rowSize_))) return kNoRow;
  // The copy goes where the file row's whole key puts it.
  std::vector<std::int32_t> key(std::size_t(nI_) + 1);
  for (std::int32_t k = 0; k < nI_; ++k) key[std::size_t(k)] = Word(bytes.data() + 4 * k);
  std::int32_t p = LowerBound(key.data(), nI_);
  if (InsertAt(p) < 0) return kNoRow;
  // Hidden only once the copy exists, so a refused copy loses nothing.
  HideFileRow(index);
  if (marking_) {
    std::uint8_t one = 1;
    marks_.Insert(p, &one, 1);
  }
  std::memcpy(rows_.Data() + 8 + std::int64_t(p) * rowSize_, bytes.data(), std::size_t(rowSize_));
  return RowHandleAt(p);
}

void TableOverlay::AppendRowBytes(const std::uint8_t* bytes) {
  if (InsertAt(RowCount()) < 0) return;
  std::memcpy(rows_.Data() + 8 + std::int64_t(RowCount() - 1) * rowSize_, bytes, std::size_t(rowSize_));
}

void TableOverlay::RemoveString(std::uint32_t s) {
  std::int32_t o = std::int32_t(s & 0xFFFFFFu);
  if (o + 2 > strings_.Length()) return;
  std::int32_t len = strings_.Data()[o] | strings_.Data()[o + 1] << 8;
  std::int32_t size = Round4(2 + len);
  if (o + size > strings_.Length()) size = strings_.Length() - o;
  strings_.Erase(o, size);
  std::int32_t count = RowCount();
  for (std::int32_t r = 0; r < count; ++r)
    for (std::int32_t c = 0; c < nS_; ++c) {
      std::uint8_t* w = rows_.Data() + 8 + std::int64_t(r) * rowSize_ + 4 * (nI_ + nF_ + c);
      std::uint32_t v = std::uint32_t(Word(w));
      if ((v & 0xFF000000u) == (s & 0xFF000000u) && std::int32_t(v) > std::int32_t(s))
        PutWord(w, std::int32_t(v - std::uint32_t(size)));
    }
}

void TableOverlay::RemoveRow(std::int32_t p) {
  if (p < 0 || p >= RowCount()) return;
  for (std::int32_t c = 0; c < nS_; ++c) {
    std::uint32_t v = std::uint32_t(Word(rows_.Data() + 8 + std::int64_t(p) * rowSize_ + 4 * (nI_ + nF_ + c)));
    if ((v & 0x80000000u) && OverlaySlotOf(v) == slot_) RemoveString(v);
  }
  rows_.Erase(8 + p * rowSize_, rowSize_);
  SetRowCount(RowCount() - 1);
  if (marking_) marks_.Erase(p, 1);
}

std::int32_t TableOverlay::AppendString(std::int32_t n) {
  if (n < 0) return -1;
  std::int32_t size = Round4(n);
  if (std::int64_t(strings_.Length()) + size > kAreaLimit) return -1;
  std::int32_t at = strings_.Length();
  strings_.Insert(at, nullptr, size);
  return at;
}

void TableOverlay::ApplyUpdate(AttribUpdate& update, std::uint32_t row) {
  if (row == kNoRow || IsFileHandle(row) || OverlaySlotOf(row) != slot_ || (row & 0x80000000u)) return;
  std::uint32_t off = row & 0xFFFFFFu;
  if (off < 8 || (off - 8) % std::uint32_t(rowSize_) || std::int64_t(off) + rowSize_ > rows_.Length()) return;
  update.Prepare(descriptor_, row);
  std::int32_t n = update.ExtraSize();
  if (n <= 0) {
    update.Write(rows_.Data() + off, nullptr, kNoRow);
    return;
  }
  if (!growable_ && strings_.Capacity() - strings_.Length() < n) return;
  std::int32_t at = AppendString(n);
  if (at < 0) return;
  update.Write(rows_.Data() + off, strings_.Data() + at, 0x80000000u | (slot_ << 24) | std::uint32_t(at));
}

void TableOverlay::BeginUpdate() {
  marks_.Clear();
  marks_.Reserve(std::int32_t(std::int64_t(fileRows_) * 3 / 2));
  marks_.Insert(0, nullptr, RowCount());
  marking_ = true;
}

void TableOverlay::EndUpdate() {
  marks_.Clear();
  marking_ = false;
}

bool TableOverlay::IsMarked(std::uint32_t row) const {
  if (!marking_ || IsFileHandle(row) || OverlaySlotOf(row) != slot_) return false;
  std::uint32_t off = row & 0xFFFFFFu;
  if (off < 8 || rowSize_ <= 0) return false;
  std::int32_t p = std::int32_t((off - 8) / std::uint32_t(rowSize_));
  return p < marks_.Length() && marks_.Data()[p] == 1;
}

// ---- pairs and lookups ----

OverlayPair& OverlayPair::operator=(const OverlayPair& o) {
  if (o.overlay) o.overlay->AddRef();
  TableOverlay* old = overlay;
  db = o.db;
  overlay = o.overlay;
  if (old) old->Release();
  return *this;
}

void OverlayPair::Reset() {
  if (overlay) overlay->Release();
  overlay = nullptr;
  db.Reset();
}

OverlayPair CreateOverlay(const DatabaseRef& db, const char* table, std::int32_t reserveRows,
                          std::int32_t reserveBytes, bool startEmpty) {
  OverlayPair pair;
  if (!db) return pair;
  MakeCurrent(db.Get());
  std::int32_t index = FindTableIndex(db.Get(), table);
  if (index < 0 || index + 1 >= Database::kSlots) return pair;
  std::uint32_t entry = TableEntryOfIndex(index);
  TableDescriptor desc(ReadWord(entry + 4));
  if (!desc.Valid()) return pair;
  auto* ov = new TableOverlay(index, entry, desc, startEmpty);
  std::int64_t rows = std::int64_t(reserveRows < 0 ? 0 : reserveRows) + (startEmpty ? 0 : ov->FileRowCount());
  ov->Reserve(8 + rows * desc.RowSize(), reserveBytes);
  if (!startEmpty) {
    TableOverlay* current = db->Slot(std::uint32_t(index + 1));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(desc.RowSize()), 0);
    for (std::int32_t i = 0; i < ov->FileRowCount(); ++i) {
      if (current && current->IsFileRowHidden(i)) continue;
      ReadBytes(RowHandle(entry, i, desc.RowSize()), bytes.data(), std::uint32_t(desc.RowSize()));
      std::int32_t before = ov->RowCount();
      ov->AppendRowBytes(bytes.data());
      if (ov->RowCount() != before) ov->HideFileRow(i);
    }
  }
  pair.db = db;
  pair.overlay = ov;
  return pair;
}

void InstallOverlay(const OverlayPair& pair) {
  if (!pair.db || !pair.overlay) return;
  MakeCurrent(pair.db.Get());
  pair.db->SetSlot(pair.overlay->Slot(), pair.overlay);
}

TableOverlay* FindOverlay(Database* db, std::uint32_t descriptor) {
  if (!db || descriptor == kNoTable || db->OverlayCount() == 0) return nullptr;
  for (std::uint32_t s = 1; s < Database::kSlots; ++s) {
    TableOverlay* ov = db->Slot(s);
    if (ov && ov->Descriptor() == descriptor) return ov;
  }
  return nullptr;
}

std::uint32_t OverlaySlotForEntry(Database* db, std::uint32_t entry) {
  if (!db || entry == kNoTable || db->OverlayCount() == 0) return 0;
  for (std::uint32_t s = 1; s < Database::kSlots; ++s) {
    TableOverlay* ov = db->Slot(s);
    if (ov && ov->FileEntry() == entry) return s;
  }
  return 0;
}

bool IsFileRowHidden(std::int32_t i, Database* db, std::uint32_t entry) {
  std::uint32_t s = OverlaySlotForEntry(db, entry);
  return s && db->Slot(s)->IsFileRowHidden(i);
}

// ---- team player links ----

TeamPlayerLinkInserter::TeamPlayerLinkInserter(const NewRowKey& key, Database* db)
    : key_(key), descriptor_(FindTable(db, "teamplayerlinks")), overlay_(nullptr), db_(db) {
  overlay_ = FindOverlay(db, descriptor_);
}

TeamPlayerLinkInserter::~TeamPlayerLinkInserter() {
  if (!done_) Insert(NoInsertUpdate(), NoInsertUpdate());
}

bool TeamPlayerLinkInserter::Insert(AttribUpdate& u1, AttribUpdate& u2) {
  done_ = true;
  if (!overlay_) return false;
  CurrentDatabaseScope scope(db_);
  NewRowKey key;
  for (int k = 0; k < 3; ++k) {
    key.given[k] = key_.given[k];
    key.value[k] = key_.value[k];
  }
  std::int32_t p = overlay_->InsertRow(key);
  if (p < 0) return false;
  std::uint8_t* row = overlay_->RowArea().Data() + 8 + std::int64_t(p) * overlay_->RowSize();
  TableDescriptor d(descriptor_);
  for (int k = 0; k < 3 && k < d.NumInt() && key.given[k]; ++k) PutWord(row + 4 * k, key.value[k]);
  std::uint32_t handle = overlay_->RowHandleAt(p);
  if (!IsPlaceholder(&u1)) overlay_->ApplyUpdate(u1, handle);
  if (!IsPlaceholder(&u2)) overlay_->ApplyUpdate(u2, handle);
  return true;
}

}  // namespace Tabrin::Database
