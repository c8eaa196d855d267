// Data images: the check that runs before any byte is changed, the byte
// swap, pointer and string fix-ups, load and unload callbacks, exports and
// imports, and registration back to the file form.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/data/ebo/ebodefs.h"
#include "engine/data/ebo/eboimage.h"
#include "engine/data/ebo/ebolinks.h"
#include "engine/data/ebo/ebostrtables.h"
#include "engine/data/ebo/ebodiag.h"
#include "engine/data/ebo/ebovars.h"

using namespace ebo;

struct EboImageState {
  uint32_t size = 0;
  uint32_t link = 0;
  bool fixedFlagged = false;  // the swap pass fixed up flagged entries too
  std::vector<EboStructDefinition*> types;
};

namespace {

constexpr std::string_view kNotLoaded = "StringTableNotLoaded";

// Where the strings of an image are read from.
struct Strings {
  const uint8_t* base = nullptr;  // null: none readable
  uint64_t limit = 0;             // bytes readable from base
  bool namesMissing = false;      // external table not loaded

  bool Read(uint32_t v, std::string_view* out) const {
    if (!base || v >= limit) return false;
    const void* nul = std::memchr(base + v, 0, limit - v);
    if (!nul) return false;
    *out = std::string_view(reinterpret_cast<const char*>(base + v),
                            static_cast<const uint8_t*>(nul) - (base + v));
    return true;
  }
  bool Name(uint32_t v, std::string_view* out) const {
    if (namesMissing) {
      *out = kNotLoaded;
      return true;
    }
    return Read(v, out);
  }
};

Strings StringsOf(const uint8_t* img, uint32_t size) {
  Strings s;
  uint32_t at = Rd32(img + kHdrStrings);
  if (Rd16(img + kHdrStringsInside) == 0) {
    const uint8_t* data;
    uint32_t n;
    if (EboFindStringTable(at, &data, &n) == 1) {
      s.base = data;
      s.limit = n;
      return s;
    }
    s.namesMissing = true;
  }
  if (at <= size) {
    s.base = img + at;
    s.limit = size - at;
  }
  return s;
}

// Byte ranges of the image that registration writes, or whose values steer
// it after the check; each may be owned once.
class Claims {
 public:
  explicit Claims(uint32_t size) : bits_((size + 63) / 64) {}
  // Marks the range when none of it was marked before.
  bool Claim(uint64_t at, uint64_t n) {
    // Most claims are one record or one field: a single word or two.
    const uint64_t w = at / 64, b = at % 64;
    if (n && b + n <= 128 && w + (b + n > 64) < bits_.size()) {
      const uint64_t lo = LowMask(b, std::min<uint64_t>(n, 64 - b));
      const uint64_t hi = b + n > 64 ? LowMask(0, b + n - 64) : 0;
      if ((bits_[w] & lo) || (hi && (bits_[w + 1] & hi))) return false;
      bits_[w] |= lo;
      if (hi) bits_[w + 1] |= hi;
      return true;
    }
    if (!Free(at, n)) return false;
    Mark(at, n);
    return true;
  }
  bool Free(uint64_t at, uint64_t n) const {
    uint64_t taken = 0;
    Each(at, n, [&](uint64_t w, uint64_t mask) { taken |= bits_[w] & mask; },
         [&](uint64_t from, uint64_t to) {
           for (uint64_t w = from; w < to; w++) taken |= bits_[w];
         });
    return !taken;
  }
  void Mark(uint64_t at, uint64_t n) {
    const uint64_t w = at / 64, b = at % 64;
    if (n && b + n <= 64) {
      bits_[w] |= LowMask(b, n);
      return;
    }
    Each(at, n, [&](uint64_t w, uint64_t mask) { bits_[w] |= mask; },
         [&](uint64_t from, uint64_t to) { std::fill(bits_.begin() + from, bits_.begin() + to, ~0ull); });
  }

 private:
  // `n` bits (1 to 64) from bit `b`.
  static uint64_t LowMask(uint64_t b, uint64_t n) { return (n == 64 ? ~0ull : ((1ull << n) - 1)) << b; }
  // The range's partial words with their bits to `part`, its whole words
  // [from, to) to `whole` (a record entry's claim covers most of an image).
  template <typename Part, typename Whole>
  static void Each(uint64_t at, uint64_t n, Part part, Whole whole) {
    if (n == 0) return;
    const uint64_t end = at + n, first = at / 64, last = (end - 1) / 64;
    if (first == last) {
      part(first, LowMask(at % 64, n));
      return;
    }
    part(first, ~0ull << (at % 64));
    whole(first + 1, last);
    part(last, LowMask(0, end - last * 64));
  }
  std::vector<uint64_t> bits_;
};

inline bool Inside(uint64_t at, uint64_t n, uint32_t size) { return at <= size && n <= size - at; }

uint64_t WalkBudget(uint32_t size) { return uint64_t{size} * 4 + 4096; }

bool g_plainWalks = false;

// A type whose instances all take one size (no counted elements) is walked
// from the list of its reference fields, made once per image, instead of
// element by element: the same fields in the same order, the same bounds
// and the same walk budget, so both walks give one result on every image.
struct FlatRef {
  uint32_t offset;
  uint32_t kind;
};
struct FlatLayout {
  uint32_t size = 0;
  uint64_t units = 0;  // struct instances the element walk of one record visits
  std::vector<FlatRef> refs;
  // The same fields' offsets in the order of the fix-ups: the pointers,
  // then the strings and asset names.
  std::vector<uint32_t> fields;
  uint32_t pointers = 0;
};

// Past these a type is left to the element walk (a layout stays small).
constexpr size_t kMaxFlatRefs = size_t{1} << 16;
constexpr uint64_t kMaxFlatUnits = uint64_t{1} << 20;
constexpr int kMaxFlatDepth = 64;  // the element walk's nesting limit

bool Flatten(const EboStructDefinition* d, uint64_t base, uint64_t n, int depth, FlatLayout* out) {
  if (d->kind != EBO_KIND_STRUCT) {
    if (d->kind == EBO_KIND_PTR || d->kind == EBO_KIND_STRING || d->kind == EBO_KIND_ASSETNAME) {
      if (n > kMaxFlatRefs - out->refs.size()) return false;
      for (uint64_t i = 0; i < n; i++) {
        const uint32_t at = static_cast<uint32_t>(base + 4 * i);
        out->refs.push_back({at, d->kind});
        if (d->kind == EBO_KIND_PTR)
          out->fields.insert(out->fields.begin() + out->pointers++, at);
        else
          out->fields.push_back(at);
      }
    }
    return true;
  }
  if (d->size == 0 || depth >= kMaxFlatDepth) return false;
  out->units += n;
  if (out->units > kMaxFlatUnits) return false;
  for (uint64_t i = 0; i < n; i++) {
    uint64_t at = base + i * d->size;
    for (const EboElement& e : d->elements) {
      if (!Flatten(e.type, at, e.count, depth + 1, out)) return false;
      at += uint64_t{e.type->size} * e.count;
    }
  }
  return true;
}

// Open-addressed map of 32-bit keys (never 0) to a value and a count: a
// string field's value per offset, or a handle's offset, found once per
// distinct key instead of through the texts for every field.
class WordMap {
 public:
  struct Slot {
    uint32_t key = 0;
    uint32_t value = 0;
    uint32_t count = 0;
    uint32_t deferred = 0;
    bool logged = false;  // Fix: the handle does not lead back to this offset
  };
  Slot* Find(uint32_t key) {
    if (slots_.empty()) return nullptr;
    Slot* s = Probe(slots_.data(), slots_.size() - 1, key);
    return s->key ? s : nullptr;
  }
  // The slot of `key`, or the empty one where it would go, in a table of
  // mask + 1 slots (for loops that keep the table in registers until the
  // next Put).
  static Slot* Probe(Slot* slots, size_t mask, uint32_t key) {
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask)
      if (slots[i].key == key || slots[i].key == 0) return &slots[i];
  }
  Slot* Slots() { return slots_.data(); }
  size_t Mask() const { return slots_.size() - 1; }
  void Reserve() {
    if (slots_.empty()) Grow();
  }
  Slot* Put(uint32_t key, uint32_t value, uint32_t count) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    size_t i = Hash(key) & (slots_.size() - 1);
    while (slots_[i].key != 0 && slots_[i].key != key) i = (i + 1) & (slots_.size() - 1);
    if (slots_[i].key == 0) used_++;
    slots_[i] = Slot{key, value, count, 0, false};
    return &slots_[i];
  }
  template <typename Fn>
  void ForEach(Fn fn) const {
    for (const Slot& s : slots_)
      if (s.key) fn(s);
  }

 private:
  static size_t Hash(uint32_t k) { return static_cast<size_t>((k * 0x9E3779B1u) >> 7); }
  void Grow() {
    std::vector<Slot> old(std::max<size_t>(64, slots_.size() * 2));
    old.swap(slots_);
    used_ = 0;
    for (const Slot& s : old)
      if (s.key) *Put(s.key, s.value, s.count) = s;
  }
  std::vector<Slot> slots_;
  size_t used_ = 0;
};

// Where the fix-up loop over a flat entry's records stopped.
struct FlatStop {
  enum What { Done, String, BadPointer } what;
  uint32_t record;
  uint32_t field;  // index into FlatLayout::fields
  uint32_t linksLeft;
};

// The hot loop of registration: the fields of `count` records `stride`
// apart from record `r`'s field `i` on, pointers to links (each checked
// against the image size) and strings to the handles of their offsets.
// It stops at a bad pointer and at a string the table does not know yet
// (or whose fix-up is logged), which its caller takes and then resumes.
// It calls nothing and takes its state as values, which stay in registers
// where the image writes cannot alias them. P and S, where not -1, are the
// numbers of pointer and string fields, so that a small record's fields
// are unrolled (the loops' own work is most of the cost there).
template <int P, int S>
FlatStop FixFlatRecords(const uint32_t* fields, uint32_t pointersAny, uint32_t nAny, uint8_t* base, uint32_t limit,
                        uint8_t* first, uint32_t stride, uint32_t count, uint32_t r, uint32_t i,
                        EboLinkBatch::Room links, WordMap::Slot* slots, size_t mask) {
  const uint32_t pointers = P >= 0 ? P : pointersAny, n = P >= 0 && S >= 0 ? P + S : nAny;
  for (uint8_t* rec = first + uint64_t{r} * stride; r < count; r++, rec += stride, i = 0) {
    for (; i < pointers; i++) {
      uint8_t* p = rec + fields[i];
      const uint32_t v = Rd32(p);
      if (v == 0) continue;
      if (v >= limit) return {FlatStop::BadPointer, r, i, links.left};
      Wr32(p, links.Add(base + v));
    }
    for (; i < n; i++) {
      uint8_t* p = rec + fields[i];
      const uint32_t v = Rd32(p);
      if (v == 0 || (v & 1)) continue;
      WordMap::Slot* k = WordMap::Probe(slots, mask, v);
      if (!k->key || k->logged) return {FlatStop::String, r, i, links.left};
      k->count++;
      Wr32(p, k->value);
    }
  }
  return {FlatStop::Done, count, 0, links.left};
}

using FixLoop = decltype(&FixFlatRecords<-1, -1>);

FixLoop FixLoopFor(uint32_t pointers, uint32_t strings) {
  static constexpr FixLoop kUnrolled[4][4] = {
      {FixFlatRecords<0, 0>, FixFlatRecords<0, 1>, FixFlatRecords<0, 2>, FixFlatRecords<0, 3>},
      {FixFlatRecords<1, 0>, FixFlatRecords<1, 1>, FixFlatRecords<1, 2>, FixFlatRecords<1, 3>},
      {FixFlatRecords<2, 0>, FixFlatRecords<2, 1>, FixFlatRecords<2, 2>, FixFlatRecords<2, 3>},
      {FixFlatRecords<3, 0>, FixFlatRecords<3, 1>, FixFlatRecords<3, 2>, FixFlatRecords<3, 3>},
  };
  return pointers < 4 && strings < 4 ? kUnrolled[pointers][strings] : FixFlatRecords<-1, -1>;
}

// The layouts of an image's types, made when first asked for.
class FlatLayouts {
 public:
  explicit FlatLayouts(const std::vector<EboStructDefinition*>& types)
      : types_(types), made_(types.size()), state_(types.size(), 0) {}
  // Null when the type is walked element by element.
  const FlatLayout* Of(uint32_t type) {
    if (g_plainWalks || type >= types_.size()) return nullptr;
    if (state_[type] == 0) {
      FlatLayout& l = made_[type];
      const EboStructDefinition* d = types_[type];
      l.size = d->size;
      const bool flat = d->size != 0 && Flatten(d, 0, 1, 0, &l);
      if (!flat) l.refs = {}, l.fields = {}, l.pointers = 0;
      state_[type] = flat ? 1 : 2;
    }
    return state_[type] == 1 ? &made_[type] : nullptr;
  }

 private:
  const std::vector<EboStructDefinition*>& types_;
  std::vector<FlatLayout> made_;
  std::vector<uint8_t> state_;  // 0 not yet made, 1 flat, 2 element walk
};

// Name and namespace key of an export or import; the key holds a reference
// on its symbol while the caller keeps `nsSym`.
void KeyOf(const Strings& s, uint32_t name, uint32_t ns, EboSymbol* nameSym, EboSymbol* nsSym, uint32_t* key) {
  std::string_view t;
  s.Name(name, &t);
  *nameSym = EboSymbol(t);
  if (ns & 1) {
    *key = ns;
    return;
  }
  s.Name(ns, &t);
  *nsSym = EboSymbol(t);
  *key = nsSym->Handle();
}

}  // namespace

// The record walks, one pass per operation over the records of one entry.
struct EboImageOps {
  // Restore takes a fix-up of this registration back to the file form.
  enum Op { Check, SwapFix, Fix, Restore, Load, Unload, Unfix };

  Op op;
  uint8_t* img;
  uint32_t size;
  Strings strings;
  EboWalk walk;
  const std::unordered_map<std::string_view, uint32_t>* offsets = nullptr;
  Claims* fixed = nullptr;  // Check: words that fix-ups or counts own
  WordMap known;            // Fix: offset -> handle; Unfix: handle -> offset
  WordMap checkedStrings;   // Check: string offsets read
  // Fix: the first offset each handle was made from, and the fields the
  // handle does not lead back to (a text at two offsets, the empty text
  // whose handle is 0) with their offsets: what Restore needs.
  WordMap firstOffsets;
  std::vector<std::pair<uint32_t, uint32_t>> restoreLog;

  EboImageOps(Op o, uint8_t* image, uint32_t sz) : op(o), img(image), size(sz), strings(StringsOf(image, sz)) {
    walk.end = image + sz;
    walk.budget = WalkBudget(sz);
  }

  bool Skip(const EboStructDefinition* d, uint8_t* at, uint64_t n, uint8_t** after) {
    uint64_t bytes = 0;
    if (!d->SizeOf(walk, at, n, &bytes) || bytes > static_cast<uint64_t>(walk.end - at)) return false;
    *after = at + bytes;
    return true;
  }

  bool CheckValue(uint32_t kind, uint32_t v) const {
    if (v == 0) return true;
    if (kind == EBO_KIND_PTR) return v < size;
    std::string_view s;
    return (v & 1) || strings.Read(v, &s);
  }

  // The handle of the string at offset v (even, not 0), made once per
  // offset: the symbol's first reference is taken here, the fields' others
  // are counted and taken at the end (TakeCountedRefs). Null when v reads
  // no string.
  WordMap::Slot* StringAt(uint32_t v) {
    if (WordMap::Slot* k = known.Find(v)) return k;
    return AddString(v);
  }
  WordMap::Slot* AddString(uint32_t v) {
    std::string_view s;
    if (!strings.Read(v, &s)) return nullptr;
    const uint32_t handle = EboSymbol(s).Retain();
    WordMap::Slot* k = known.Put(v, handle, 0);
    if (handle == 0 || firstOffsets.Find(handle))
      k->logged = true;
    else
      firstOffsets.Put(handle, v, 0);
    return k;
  }

  void UseString(WordMap::Slot* k, uint8_t* p, uint32_t v) {
    k->count++;
    if (k->logged) restoreLog.emplace_back(static_cast<uint32_t>(p - img), v);
    Wr32(p, k->value);
  }

  void FixValue(uint32_t kind, uint8_t* p) {
    uint32_t v = Rd32(p);
    if (v == 0) return;
    if (kind == EBO_KIND_PTR) {
      Wr32(p, EboLinkAdd(img + v));
    } else if (!(v & 1)) {
      if (WordMap::Slot* k = StringAt(v)) UseString(k, p, v);
    }
  }

  // A pointer field's link given back and its offset written again.
  void Unlink(uint8_t* p, uint32_t link) {
    auto* a = static_cast<uint8_t*>(EboLinkGet(link));
    EboLinkRelease(link);
    Wr32(p, static_cast<uint32_t>(a - img));
  }

  void RestoreValue(uint32_t kind, uint8_t* p) {
    const uint32_t v = Rd32(p);
    if (v == 0) return;
    if (kind == EBO_KIND_PTR) {
      Unlink(p, v);
    } else if (!(v & 1)) {
      if (const WordMap::Slot* k = firstOffsets.Find(v)) Wr32(p, k->value);
    }
  }

  void UnfixValue(uint32_t kind, uint8_t* p) {
    uint32_t v = Rd32(p);
    if (v == 0) return;
    if (kind == EBO_KIND_PTR) {
      Unlink(p, v);
    } else if (!(v & 1)) {
      EboSymbol s = EboSymbol::FromHandle(v);
      EboSymbol::ReleaseHandle(v);
      auto it = offsets->find(s.Text());
      Wr32(p, it == offsets->end() ? 0 : it->second);
    }
  }

  // The reference fields of one record of a flat type at `rec`, checked
  // (the record's bounds and walk budget were checked for its entry).
  bool CheckFlat(const FlatLayout& l, uint8_t* rec) {
    for (const FlatRef& r : l.refs) {
      uint32_t v = Rd32(rec + r.offset);
      if (walk.swap) v = __builtin_bswap32(v);
      if (r.kind == EBO_KIND_PTR || v == 0 || (v & 1)) {
        if (!CheckValue(r.kind, v)) return false;
      } else if (!checkedStrings.Find(v)) {
        if (!CheckValue(r.kind, v)) return false;
        checkedStrings.Put(v, 1, 0);
      }
    }
    return true;
  }

  // The same check of `count` records `stride` apart, each field fixed up
  // as soon as it passes (the pointers, then the strings): the number of
  // records, or the index of the first bad one with `*bad` the number of
  // its fields fixed up before the bad one.
  uint32_t CheckFixFlat(const FlatLayout& l, uint8_t* rec, uint32_t stride, uint32_t count, EboLinkBatch& batch,
                        size_t* bad) {
    known.Reserve();
    EboLinkBatch::Room& links = batch.room();
    const uint32_t n = static_cast<uint32_t>(l.fields.size());
    const FixLoop loop = FixLoopFor(l.pointers, n - l.pointers);
    for (uint32_t r = 0, i = 0;;) {
      const FlatStop stop =
          loop(l.fields.data(), l.pointers, n, img, size, rec, stride, count, r, i, links, known.Slots(), known.Mask());
      links.left = stop.linksLeft;
      if (stop.what == FlatStop::Done) return count;
      uint8_t* p = rec + uint64_t{stop.record} * stride + l.fields[stop.field];
      const uint32_t v = Rd32(p);
      WordMap::Slot* k = stop.what == FlatStop::String ? StringAt(v) : nullptr;
      if (!k) {
        *bad = stop.field;
        return stop.record;
      }
      UseString(k, p, v);
      r = stop.record;
      i = stop.field + 1;
    }
  }

  // The first n reference fields of a fixed record, in the order they are
  // fixed up, back to the file form (the logged strings come back with the
  // log).
  void RestoreFlat(const FlatLayout& l, uint8_t* rec, size_t n) {
    for (size_t i = 0; i < n; i++) RestoreValue(i < l.pointers ? EBO_KIND_PTR : EBO_KIND_STRING, rec + l.fields[i]);
  }

  // The references the fix-ups counted.
  void TakeCountedRefs() {
    known.ForEach([](const WordMap::Slot& k) {
      if (k.count > 1) EboSymbol::RetainHandle(k.value, k.count - 1);
    });
  }

  // After Restore: the logged fields' offsets and the first references.
  void FinishRestore() {
    for (const auto& [at, v] : restoreLog) Wr32(img + at, v);
    known.ForEach([](const WordMap::Slot& k) { EboSymbol::ReleaseHandle(k.value); });
  }

  // A string field's handle goes back to its offset, and its reference at
  // the end of the walk, all at once. A handle counts as live for as many
  // fields as it held references when first met (as one release per field
  // would have it); past that it reads as the empty symbol.
  void UnfixFlat(const FlatLayout& l, uint8_t* rec) {
    for (const FlatRef& r : l.refs) {
      uint8_t* p = rec + r.offset;
      const uint32_t v = Rd32(p);
      if (r.kind == EBO_KIND_PTR || v == 0 || (v & 1)) {
        UnfixValue(r.kind, p);
        continue;
      }
      WordMap::Slot* k = known.Find(v);
      if (!k) {
        const uint32_t refs = EboSymbol::HandleRefs(v);
        UnfixValue(r.kind, p);
        if (refs) known.Put(v, Rd32(p), refs - 1);
      } else if (k->count == 0) {
        Wr32(p, EmptySymbolOffset());
      } else {
        k->count--;
        k->deferred++;
        Wr32(p, k->value);
      }
    }
  }

  void GiveCountedRefs() {
    known.ForEach([](const WordMap::Slot& k) { EboSymbol::ReleaseHandle(k.key, k.deferred); });
  }

  // Where a stale handle goes back to: the empty symbol's offset.
  uint32_t EmptySymbolOffset() const {
    auto it = offsets->find(std::string_view());
    return it == offsets->end() ? 0 : it->second;
  }

  bool Base(const EboStructDefinition* d, uint8_t* at, uint64_t n, uint8_t** after) {
    uint64_t bytes = n * d->size;
    if (d->size && n > UINT32_MAX) return false;
    if (bytes > static_cast<uint64_t>(walk.end - at)) return false;
    *after = at + bytes;
    bool refs = d->kind == EBO_KIND_PTR || d->kind == EBO_KIND_STRING || d->kind == EBO_KIND_ASSETNAME;
    switch (op) {
      case Check:
        if (refs && fixed) fixed->Mark(at - img, bytes);
        if (refs)
          for (uint64_t i = 0; i < n; i++) {
            uint32_t v = Rd32(at + 4 * i);
            if (!CheckValue(d->kind, walk.swap ? __builtin_bswap32(v) : v)) return false;
          }
        return true;
      case SwapFix:
        if (d->size == 2)
          for (uint64_t i = 0; i < n; i++) Wr16(at + 2 * i, __builtin_bswap16(Rd16(at + 2 * i)));
        else if (d->size == 4)
          for (uint64_t i = 0; i < n; i++) Wr32(at + 4 * i, __builtin_bswap32(Rd32(at + 4 * i)));
        [[fallthrough]];
      case Fix:
        if (refs)
          for (uint64_t i = 0; i < n; i++) FixValue(d->kind, at + 4 * i);
        return true;
      case Restore:
        if (refs)
          for (uint64_t i = 0; i < n; i++) RestoreValue(d->kind, at + 4 * i);
        return true;
      case Unfix:
        if (refs)
          for (uint64_t i = 0; i < n; i++) UnfixValue(d->kind, at + 4 * i);
        return true;
      default:
        return true;
    }
  }

  // Walks n records of a type at `at`; `after` receives the end.
  bool Visit(const EboStructDefinition* d, uint8_t* at, uint64_t n, uint8_t** after) {
    if ((op == Fix || op == Restore || op == Unfix) && d->plain) return Skip(d, at, n, after);
    if ((op == Load || op == Unload) && d->noCallbacks) return Skip(d, at, n, after);
    if (op == Load || op == Unload) {
      EboCallback cb = op == Load ? d->onLoad : d->onUnload;
      if (cb) {
        uint8_t* p = at;
        for (uint64_t i = 0; i < n; i++) {
          cb(p);
          if (!Skip(d, p, 1, &p)) return false;
        }
      }
      if (d->kind != EBO_KIND_STRUCT) return Skip(d, at, n, after);
    } else if (d->kind != EBO_KIND_STRUCT) {
      return Base(d, at, n, after);
    }
    if (walk.depth >= 64) return false;
    walk.depth++;
    uint8_t* p = at;
    bool ok = true;
    for (uint64_t i = 0; ok && i < n; i++) {
      if (walk.budget == 0) {
        ok = false;
        break;
      }
      walk.budget--;
      uint8_t* rec = p;
      for (const EboElement& e : d->elements) {
        uint32_t count = 0;
        if (!d->ElementCount(walk, rec, e, &count) || !Visit(e.type, p, count, &p)) {
          ok = false;
          break;
        }
      }
    }
    walk.depth--;
    *after = p;
    return ok;
  }

  // One record with another operation, on a budget of its own: a record
  // that passed its check is fixed up or restored whole.
  void VisitAgain(Op o, const EboStructDefinition* d, uint8_t* rec) {
    const Op was = op;
    const uint64_t budget = walk.budget;
    op = o;
    walk.budget = WalkBudget(size);
    uint8_t* after;
    Visit(d, rec, 1, &after);
    op = was;
    walk.budget = budget;
  }

  // Each entry of each block, in file order.
  template <typename Fn>
  static void ForEachEntry(uint8_t* img, Fn fn) {
    uint32_t end = Rd32(img + kHdrTypeNames);
    for (uint32_t b = Rd32(img + kHdrFirstBlock); b < end; b += Rd32(img + b + kBlkNext)) {
      uint8_t* blk = img + b;
      uint8_t* ents = blk + Rd32(blk + kBlkEntries);
      for (uint32_t i = 0, n = Rd16(blk + kBlkEntryCount); i < n; i++) fn(blk[kBlkFlags], ents + kEntrySize * i);
    }
  }

  // Each export (or import) of the image with its registry entry, found or
  // made.
  template <typename Fn>
  static void ForEachVariable(EboManager& m, uint8_t* img, const Strings& s, bool exports, Fn fn) {
    uint8_t* table = img + Rd32(img + (exports ? kHdrExports : kHdrImports));
    const uint32_t n = Rd16(img + (exports ? kHdrExportCount : kHdrImportCount));
    const uint32_t stride = exports ? kExportSize : kImportSize;
    const uint32_t name = exports ? uint32_t{kExpName} : uint32_t{kImpName};
    const uint32_t ns = exports ? uint32_t{kExpNamespace} : uint32_t{kImpNamespace};
    for (uint32_t i = 0; i < n; i++) {
      uint8_t* x = table + stride * i;
      EboSymbol nameSym, nsSym;
      uint32_t key;
      KeyOf(s, Rd32(x + name), Rd32(x + ns), &nameSym, &nsSym, &key);
      fn(x, m.FindOrAddVariable(nameSym, key));
    }
  }

  // Fix, SwapFix (the records of the check-only path), Load, Unload,
  // Unfix.
  void WalkEntries(const std::vector<EboStructDefinition*>& types, bool skipFlagged) {
    FlatLayouts layouts(types);
    ForEachEntry(img, [&](uint8_t blockFlags, uint8_t* ent) {
      if (skipFlagged && ((blockFlags & 1) || (ent[kEntFlags] & 1))) return;
      const uint32_t type = Rd16(ent + kEntType);
      const EboStructDefinition* d = types[type];
      if ((op == Load || op == Unload) && d->noCallbacks) return;
      uint8_t* rec = ent + Rel(ent + kEntRecords);
      uint32_t stride = Rd32(ent + kEntStride);
      const uint32_t n = Rd32(ent + kEntCount);
      const FlatLayout* l = op == Unfix ? layouts.Of(type) : nullptr;
      if (l && l->refs.empty()) return;
      if (l) {
        for (uint32_t i = 0; i < n; i++, rec += stride) UnfixFlat(*l, rec);
      } else {
        for (uint32_t i = 0; i < n; i++, rec += stride) {
          uint8_t* after;
          Visit(d, rec, 1, &after);
        }
      }
    });
    if (op == Fix || op == SwapFix) TakeCountedRefs();
    if (op == Unfix) GiveCountedRefs();
  }
};

namespace {

// Header and type names: the checks that leave the image as it is.
int32_t CheckHeader(const uint8_t* img, size_t buffer, const EboManager& m,
                    std::vector<EboStructDefinition*>* types) {
  if (buffer < 4 || Rd32(img + kHdrMagic) != kMagic) return EBO_ERR_MAGIC;
  if (buffer < 8 || Rd32(img + kHdrVersion) != kVersion) return EBO_ERR_VERSION;
  if (reinterpret_cast<uintptr_t>(img) % kImageAlignment) return EBO_ERR_NOT_ALIGNED;
  if (buffer < kHeaderSize) return EBO_ERR_BAD_IMAGE;
  uint32_t size = Rd32(img + kHdrSize);
  if (size < kHeaderSize || size > buffer || size > kMaxImageSize) return EBO_ERR_BAD_IMAGE;
  uint32_t at = Rd32(img + kHdrTypeNames), n = Rd16(img + kHdrTypeNameCount);
  if (!Inside(at, uint64_t{n} * 4, size)) return EBO_ERR_BAD_IMAGE;
  Strings strings = StringsOf(const_cast<uint8_t*>(img), size);
  for (uint32_t i = 0; i < n; i++) {
    std::string_view name;
    if (!strings.Name(Rd32(img + at + 4 * i), &name)) return EBO_ERR_BAD_IMAGE;
    EboStructDefinition* d = m.FindStructDefinition(name);
    if (!d) {
      std::string s(name);
      EboDiag(EBO_DIAG_ERROR, "EboManager::CreateStructDefinitionTable(): - %s - Unknown StructDefinition\n",
              s.c_str());
      return EBO_ERR_UNKNOWN_STRUCT;
    }
    if (types) types->push_back(d);
  }
  return EBO_OK;
}

bool CheckKey(const Strings& s, uint32_t name, uint32_t ns) {
  std::string_view t;
  return s.Name(name, &t) && ((ns & 1) || s.Name(ns, &t));
}

// The check of everything Register will read or write: each offset against
// the image size, each byte of the tables and records claimed once. With
// `fix` (an image in the host's order) each record is fixed up as soon as
// it has passed, so the image is walked once; a failure further on takes
// every fix-up back, and a refused image is left byte for byte as it was.
//
// Tables are claimed before they are read. A record is read before it is
// fixed up only by its own check: a flat entry's records are claimed
// before they are read, and every byte an element walk reads lies in the
// record it then claims, so a byte that an earlier fix-up changed is read
// only by a record that overlaps another, which is refused.
class ImageCheck {
 public:
  ImageCheck(uint8_t* img, uint32_t size, const std::vector<EboStructDefinition*>& types, bool fix)
      : img_(img), size_(size), types_(types), fix_(fix), claims_(size), ops_(EboImageOps::Check, img, size),
        layouts_(types) {
    ops_.walk.swap = Rd16(img + kHdrSwapRequest) == 1 && Rd16(img + kHdrSwapPending) == 1;
  }

  int32_t Run() {
    if (Tables() && Blocks() && Patches()) {
      if (fix_) ops_.TakeCountedRefs();
      return EBO_OK;
    }
    if (fix_) RollBack();
    return EBO_ERR_BAD_IMAGE;
  }

 private:
  // Records of one entry (those this check fixed up, once in fixedRuns_).
  struct Records {
    uint8_t* first;
    uint32_t stride;
    uint32_t count;
    uint32_t type;
    const FlatLayout* layout;
  };

  bool Table(uint64_t at, uint64_t n) {
    if (!claims_.Claim(at, n)) return false;
    if (tables_) tables_->Mark(at, n);
    return true;
  }

  bool Tables() {
    const uint8_t* img = img_;
    const uint32_t size = size_;
    if (Rd32(img + kHdrManager) || Rd32(img + kHdrNext) || Rd32(img + kHdrPrev) || Rd32(img + kHdrSecondary))
      return false;
    // Patch words may lie in records (two imports may share one) but on no
    // table and on no word that fix-ups write or counts steer; without
    // patch words neither needs marking.
    const uint32_t im = Rd32(img + kHdrImports), ni = Rd16(img + kHdrImportCount);
    if (!Inside(im, uint64_t{ni} * kImportSize, size)) return false;
    for (uint32_t i = 0; i < ni; i++) patchWords_ += Rd32(img + im + kImportSize * i + kImpPatchCount);
    if (patchWords_) {
      tables_.emplace(size);
      fixed_.emplace(size);
      ops_.fixed = &*fixed_;
      ops_.walk.countCtx = this;
      ops_.walk.onCountRead = [](void* ctx, const uint8_t* at, uint32_t n) {
        auto* c = static_cast<ImageCheck*>(ctx);
        c->fixed_->Mark(static_cast<uint64_t>(at - c->img_), n);
      };
    }

    Table(0, kHeaderSize);
    const Strings& strings = ops_.strings;
    if (Rd16(img + kHdrStringsInside)) {
      uint32_t st = Rd32(img + kHdrStrings);
      if (!Inside(st, 4, size) || !Table(st, size - st)) return false;
    }
    if (!Table(Rd32(img + kHdrTypeNames), uint64_t{Rd16(img + kHdrTypeNameCount)} * 4)) return false;

    uint32_t ex = Rd32(img + kHdrExports), nx = Rd16(img + kHdrExportCount);
    if (!Inside(ex, uint64_t{nx} * kExportSize, size) || !Table(ex, uint64_t{nx} * kExportSize)) return false;
    for (uint32_t i = 0; i < nx; i++) {
      const uint8_t* x = img + ex + kExportSize * i;
      if (!CheckKey(strings, Rd32(x + kExpName), Rd32(x + kExpNamespace))) return false;
      int64_t data = int64_t{ex} + kExportSize * i + Rel(x + kExpData);
      if (data < 0 || data >= size) return false;
    }
    if (!Table(im, uint64_t{ni} * kImportSize)) return false;
    for (uint32_t i = 0; i < ni; i++) {
      uint64_t e = uint64_t{im} + kImportSize * i;
      const uint8_t* x = img + e;
      if (Rd32(x + kImpPrev) || Rd32(x + kImpNext)) return false;
      if (!CheckKey(strings, Rd32(x + kImpName), Rd32(x + kImpNamespace))) return false;
      int64_t list = static_cast<int64_t>(e) + Rel(x + kImpPatches);
      uint64_t np = Rd32(x + kImpPatchCount);
      if (list < 0 || !Inside(static_cast<uint64_t>(list), np * 4, size) || !Table(list, np * 4)) return false;
    }
    return true;
  }

  bool Blocks() {
    const uint32_t size = size_, tn = Rd32(img_ + kHdrTypeNames);
    uint64_t blocks = 0;
    for (uint32_t b = Rd32(img_ + kHdrFirstBlock); b < tn;) {
      if (!Inside(b, kBlkSize, size) || !Table(b, kBlkSize) || ++blocks > size / kBlkSize) return false;
      const uint8_t* blk = img_ + b;
      uint64_t ents = uint64_t{b} + Rd32(blk + kBlkEntries), ne = Rd16(blk + kBlkEntryCount);
      if (!Inside(ents, ne * kEntrySize, size) || !Table(ents, ne * kEntrySize)) return false;
      for (uint64_t i = 0; i < ne; i++) {
        uint64_t e = ents + kEntrySize * i;
        const uint8_t* ent = img_ + e;
        uint32_t type = Rd16(ent + kEntType), count = Rd32(ent + kEntCount), stride = Rd32(ent + kEntStride);
        if (type >= types_.size()) return false;
        if (count == 0) continue;
        int64_t first = static_cast<int64_t>(e) + Rel(ent + kEntRecords);
        if (first < 0 || !Inside(static_cast<uint64_t>(first), uint64_t{count - 1} * stride, size)) return false;
        const bool fix = fix_ && !(blk[kBlkFlags] & 1) && !(ent[kEntFlags] & 1);
        Records run{img_ + first, stride, count, type, layouts_.Of(type)};
        if (!(run.layout ? FlatEntry(run, fix) : ElementEntry(run, fix))) return false;
      }
      uint32_t next = Rd32(blk + kBlkNext);
      // A block that does not move on would be walked for ever.
      if (next == 0 || next > size - b) return false;
      b += next;
    }
    return true;
  }

  // The records of a flat type: bounds, budget and claims for the whole
  // entry, then the fields record by record.
  bool FlatEntry(Records run, bool fix) {
    const FlatLayout& l = *run.layout;
    const uint64_t first = static_cast<uint64_t>(run.first - img_), last = first + uint64_t{run.count - 1} * run.stride;
    const uint64_t cost = uint64_t{run.count} * (1 + l.units);
    if (l.size > size_ - last || cost > ops_.walk.budget) return false;
    ops_.walk.budget -= cost;
    if (run.stride == l.size) {
      if (!claims_.Claim(first, uint64_t{run.count} * l.size)) return false;
    } else {
      for (uint64_t r = 0; r < run.count; r++)
        if (!claims_.Claim(first + r * run.stride, l.size)) return false;
    }
    if (l.refs.empty()) return true;
    if (ops_.fixed)
      for (uint64_t r = 0; r < run.count; r++)
        for (const FlatRef& f : l.refs) ops_.fixed->Mark(first + r * run.stride + f.offset, 4);
    uint8_t* rec = run.first;
    if (!fix) {
      for (uint32_t r = 0; r < run.count; r++, rec += run.stride)
        if (!ops_.CheckFlat(l, rec)) return false;
      return true;
    }
    size_t bad = 0;
    uint32_t done;
    {
      // Records do not overlap here, so there is a pointer field for each
      // link, and the links' room is bounded by the image's size.
      EboLinkBatch links(uint64_t{run.count} * l.pointers);
      done = ops_.CheckFixFlat(l, rec, run.stride, run.count, links, &bad);
    }
    // The bad record's fields before the bad one, once the batch is shut.
    if (done < run.count) ops_.RestoreFlat(l, rec + uint64_t{done} * run.stride, bad);
    const bool ok = done == run.count;
    run.count = done;
    fixedRuns_.push_back(run);
    return ok;
  }

  // Records walked element by element: each checked and claimed, then
  // fixed up.
  bool ElementEntry(Records run, bool fix) {
    uint8_t* rec = run.first;
    const EboStructDefinition* d = types_[run.type];
    bool ok = true;
    uint32_t r = 0;
    for (; r < run.count; r++, rec += run.stride) {
      if (ops_.walk.budget == 0) {
        ok = false;
        break;
      }
      ops_.walk.budget--;
      uint8_t* after = rec;
      if (!ops_.Visit(d, rec, 1, &after) || !claims_.Claim(rec - img_, after - rec)) {
        ok = false;
        break;
      }
      if (fix && !d->plain) ops_.VisitAgain(EboImageOps::Fix, d, rec);
    }
    if (fix && !d->plain) {
      run.count = r;
      fixedRuns_.push_back(run);
    }
    return ok;
  }

  bool Patches() {
    if (!patchWords_) return true;
    const uint32_t im = Rd32(img_ + kHdrImports), ni = Rd16(img_ + kHdrImportCount);
    for (uint32_t i = 0; i < ni; i++) {
      uint64_t e = uint64_t{im} + kImportSize * i;
      int64_t list = static_cast<int64_t>(e) + Rel(img_ + e + kImpPatches);
      uint64_t np = Rd32(img_ + e + kImpPatchCount);
      for (uint64_t p = 0; p < np; p++) {
        int64_t at = static_cast<int64_t>(e) + Rel(img_ + list + 4 * p);
        uint64_t word = static_cast<uint64_t>(at);
        if (at < 0 || !Inside(word, 4, size_) || !tables_->Free(word, 4) || !fixed_->Free(word, 4)) return false;
      }
    }
    return true;
  }

  void RollBack() {
    for (const Records& run : fixedRuns_) {
      uint8_t* rec = run.first;
      for (uint32_t r = 0; r < run.count; r++, rec += run.stride) {
        if (run.layout)
          ops_.RestoreFlat(*run.layout, rec, run.layout->refs.size());
        else
          ops_.VisitAgain(EboImageOps::Restore, types_[run.type], rec);
      }
    }
    ops_.FinishRestore();
  }

  uint8_t* img_;
  uint32_t size_;
  const std::vector<EboStructDefinition*>& types_;
  bool fix_;
  // `claims_`: tables and records, each byte owned once; `tables_`: the
  // tables alone; `fixed_`: record words that fix-ups write or counts steer.
  Claims claims_;
  std::optional<Claims> tables_, fixed_;
  uint64_t patchWords_ = 0;
  EboImageOps ops_;
  FlatLayouts layouts_;
  std::vector<Records> fixedRuns_;
};

}  // namespace

void EboSetPlainWalks(bool plain) { g_plainWalks = plain; }

EboManager::EboManager() : selfLink_(EboLinkAdd(this)) {}

EboManager::~EboManager() {
  while (headLink_) Unregister(EboLinkGet(headLink_));
  for (auto& bucket : buckets_)
    for (auto& v : bucket) EboLinkRelease(v->dataLink);
  EboLinkRelease(selfLink_);
}

bool EboManager::IsRegistered(const void* image) const { return images_.count(static_cast<const uint8_t*>(image)); }

int32_t EboManager::CreateStructDefinitionTable(const void* image, size_t size) {
  return CheckHeader(static_cast<const uint8_t*>(image), size, *this, nullptr);
}

int32_t EboManager::Register(void* image, size_t buffer) {
  auto* img = static_cast<uint8_t*>(image);
  auto state = std::make_unique<EboImageState>();
  int32_t rc = CheckHeader(img, buffer, *this, &state->types);
  if (rc != EBO_OK) return rc;
  if (IsRegistered(img)) return EBO_OK;
  const uint32_t size = Rd32(img + kHdrSize);
  // An image in the host's order is fixed up by its check; a swapped one,
  // and every image with the plain walks, is checked whole first.
  const bool swap = Rd16(img + kHdrSwapRequest) == 1 && Rd16(img + kHdrSwapPending) == 1;
  const bool fixedByCheck = !swap && !g_plainWalks;
  rc = ImageCheck(img, size, state->types, fixedByCheck).Run();
  if (rc != EBO_OK) return rc;

  // From here on every offset has been checked.
  if (!fixedByCheck) {
    if (swap) Wr16(img + kHdrSwapPending, 0);
    EboImageOps fix(swap ? EboImageOps::SwapFix : EboImageOps::Fix, img, size);
    fix.WalkEntries(state->types, !swap);
  }
  state->fixedFlagged = swap;

  const Strings strings = StringsOf(img, size);
  EboImageOps::ForEachVariable(*this, img, strings, true, [&](uint8_t* x, EboVariable* v) {
    EboLinkRelease(v->dataLink);
    v->data = x + Rel(x + kExpData);
    v->dataLink = EboLinkAdd(v->data);
    WritePatches(v, v->dataLink);
  });
  EboImageOps::ForEachVariable(*this, img, strings, false, [&](uint8_t* x, EboVariable* v) {
    if (v->data) ForEachPatch(x, [&](uint8_t* w) { Wr32(w, v->dataLink); });
    uint32_t link = EboLinkAdd(x);
    Wr32(x + kImpPrev, v->tailLink);
    Wr32(x + kImpNext, 0);
    if (v->tailLink) Wr32(static_cast<uint8_t*>(EboLinkGet(v->tailLink)) + kImpNext, link);
    v->tailLink = link;
  });

  EboImageOps load(EboImageOps::Load, img, size);
  load.WalkEntries(state->types, false);

  state->size = size;
  state->link = EboLinkAdd(img);
  Wr32(img + kHdrManager, selfLink_);
  Wr32(img + kHdrNext, headLink_);
  Wr32(img + kHdrPrev, 0);
  if (headLink_) Wr32(static_cast<uint8_t*>(EboLinkGet(headLink_)) + kHdrPrev, state->link);
  headLink_ = state->link;
  images_.emplace(img, std::move(state));
  return EBO_OK;
}

int32_t EboManager::Unregister(void* image) {
  auto* img = static_cast<uint8_t*>(image);
  auto it = images_.find(img);
  if (!img || it == images_.end()) return EBO_OK;
  EboImageState& st = *it->second;

  EboImageOps unload(EboImageOps::Unload, img, st.size);
  unload.WalkEntries(st.types, false);

  const Strings strings = StringsOf(img, st.size);
  EboImageOps::ForEachVariable(*this, img, strings, true, [&](uint8_t*, EboVariable* v) {
    WritePatches(v, 0);
    EboLinkRelease(v->dataLink);
    v->dataLink = 0;
    v->data = nullptr;
    if (!v->tailLink) RemoveVariable(v);
  });
  EboImageOps::ForEachVariable(*this, img, strings, false, [&](uint8_t* x, EboVariable* v) {
    ForEachPatch(x, [](uint8_t* w) { Wr32(w, 0); });
    uint32_t prev = Rd32(x + kImpPrev), next = Rd32(x + kImpNext);
    auto* prevImp = static_cast<uint8_t*>(EboLinkGet(prev));
    auto* nextImp = static_cast<uint8_t*>(EboLinkGet(next));
    uint32_t self = nextImp ? Rd32(nextImp + kImpPrev) : v->tailLink;
    if (!nextImp) v->tailLink = prev;
    if (prevImp) Wr32(prevImp + kImpNext, next);
    if (nextImp) Wr32(nextImp + kImpPrev, prev);
    Wr32(x + kImpPrev, 0);
    Wr32(x + kImpNext, 0);
    EboLinkRelease(self);
    if (!v->tailLink && !v->data) RemoveVariable(v);
  });

  // Strings go back to the offset of their first copy in the table they
  // came from (the external one too).
  std::unordered_map<std::string_view, uint32_t> offsets;
  if (strings.base) {
    for (uint64_t at = 4; at < strings.limit;) {
      std::string_view s;
      if (!strings.Read(static_cast<uint32_t>(at), &s)) break;
      offsets.emplace(s, static_cast<uint32_t>(at));
      at += s.size() + 1;
      at += at & 1;
    }
  }
  EboImageOps unfix(EboImageOps::Unfix, img, st.size);
  unfix.offsets = &offsets;
  unfix.WalkEntries(st.types, !st.fixedFlagged);

  uint32_t prev = Rd32(img + kHdrPrev), next = Rd32(img + kHdrNext);
  if (prev)
    Wr32(static_cast<uint8_t*>(EboLinkGet(prev)) + kHdrNext, next);
  else
    headLink_ = next;
  if (next) Wr32(static_cast<uint8_t*>(EboLinkGet(next)) + kHdrPrev, prev);
  Wr32(img + kHdrManager, 0);
  Wr32(img + kHdrNext, 0);
  Wr32(img + kHdrPrev, 0);
  EboLinkRelease(st.link);
  images_.erase(it);
  return EBO_OK;
}
