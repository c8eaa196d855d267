// KelNativeHash: probing windows, insertion with reuse of deleted entries,
// growth, removal, enumeration and the release paths.
#include "engine/vectorui/runtime/nativehash.h"

#include <new>

#include "engine/vectorui/runtime/gc.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/value.h"

namespace {
// Hashes of the two names that never enter the item array.
constexpr unsigned short kPrototypeHash = 1689;
constexpr unsigned short kProtoHash = 27581;

// An invalid key (never used) and an empty key (deleted) both fail here, so a match or an
// enumeration can't land on a free entry.
bool IsName(const GWStringC& key) { return key.IsValid() && !key.IsEmpty(); }
}  // namespace

// The home slot is the hash masked with capacity - 1. Any positive capacity keeps it in range, but
// only a power of two lets every slot be a home.
KelNativeHash::KelNativeHash(int capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

KelNativeHash::~KelNativeHash() { Empty(); }

// The new value gains its reference before the old one loses its own, so storing the value already
// held can't destroy it. The slot is updated before the release runs.
void KelNativeHash::Store(KelValue*& slot, KelValue* v) {
  if (v) v->AddRef();
  KelValue* old = slot;
  slot = v;
  if (old) old->Release();
}

// Unlike SetAt, the previous pointer isn't released; the caller must already have accounted for
// that reference.
void KelNativeHash::OverwriteAt(int index, KelValue* v) {
  if (v) v->AddRef();
  items_[index].value = v;
}

// Relies on names that differ only in case having equal hashes; otherwise the hash test would
// reject them before EqualNoCase is asked.
bool KelNativeHash::Matches(const GWStringC& key, const GWStringC& name) {
  if (key.GetData() == name.GetData()) return true;
  return key.GetHashValue() == name.GetHashValue() && key.EqualNoCase(name);
}

KelValue** KelNativeHash::ExtraSlot(const GWStringC& name) {
  unsigned short h = name.UpdateHashValue();
  if (h == kPrototypeHash && name.EqualNoCase("prototype")) return &prototype_;
  if (h == kProtoHash && name.EqualNoCase("__proto__")) return &proto_;
  return nullptr;
}

KelHashItem* KelNativeHash::NewItems(int capacity) {
  auto* items = static_cast<KelHashItem*>(
      KelMemAlloc(static_cast<unsigned>(sizeof(KelHashItem) * static_cast<unsigned>(capacity))));
  for (int i = 0; i < capacity; ++i) new (&items[i]) KelHashItem{GWStringC(GWStringC::kInvalidString), nullptr};
  return items;
}

// Destroys the keys but leaves the values' references alone: they must have been released, or
// moved to another array, before this.
void KelNativeHash::FreeItems(KelHashItem* items, int capacity) {
  for (int i = 0; i < capacity; ++i) items[i].~KelHashItem();
  KelMemFree(items);
}

void KelNativeHash::FirstAllocation() { items_ = NewItems(capacity_); }

// The window always contains home and never leaves the array. With 32 items, home 5 gives 0 to 16,
// home 20 gives 12 to 28 and home 28 gives 15 to 31; with 16 or fewer it is the whole array.
void KelNativeHash::Window(int home, int* lower, int* upper) const {
  int c = capacity_;
  if (home < 8) {
    *lower = 0;
    *upper = c > 16 ? 16 : c - 1;
  } else if (home + 8 <= c - 1) {
    *lower = home - 8;
    *upper = home + 8;
  } else {
    *upper = c - 1;
    *lower = c - 17 < 0 ? 0 : c - 17;
  }
}

KelHashItem* KelNativeHash::Find(const GWStringC& name) {
  int home = (capacity_ - 1) & name.UpdateHashValue();
  int lower, upper;
  Window(home, &lower, &upper);
  KelHashItem* at = &items_[home];
  // A never-used entry ends the whole search, here and in both loops: Locate probes in the same
  // order and would have put the name there. This holds because Remove leaves an empty key, not an
  // invalid one.
  if (!at->key.IsValid()) return nullptr;
  if (IsName(at->key) && Matches(at->key, name)) return at;
  for (int i = home + 1; i <= upper; ++i) {
    KelHashItem& it = items_[i];
    if (!it.key.IsValid()) return nullptr;
    if (IsName(it.key) && Matches(it.key, name)) return &it;
  }
  for (int i = home - 1; i >= lower; --i) {
    KelHashItem& it = items_[i];
    if (!it.key.IsValid()) return nullptr;
    if (IsName(it.key) && Matches(it.key, name)) return &it;
  }
  return nullptr;
}

KelNativeHash::Probe KelNativeHash::Locate(const GWStringC& name, int* slot) {
  int home = (capacity_ - 1) & name.UpdateHashValue();
  int lower, upper;
  Window(home, &lower, &upper);
  // A deleted entry is reused only when the home entry itself was one and
  // the window holds no never-used entry.
  int reuse = -1;
  const KelHashItem& h = items_[home];
  if (!h.key.IsValid()) {
    *slot = home;
    return Probe::kNew;
  }
  if (h.key.IsEmpty())
    reuse = home;
  else if (Matches(h.key, name)) {
    *slot = home;
    return Probe::kUpdate;
  }
  // Returns 1 for a never-used entry, 2 for the name itself and 0 to go on. When the home entry
  // was deleted, reuse moves to the last deleted entry visited.
  auto visit = [&](int i) -> int {
    const KelHashItem& it = items_[i];
    if (!it.key.IsValid()) return 1;
    if (it.key.IsEmpty()) {
      if (reuse >= 0) reuse = i;
      return 0;
    }
    return Matches(it.key, name) ? 2 : 0;
  };
  // Upward first, then downward, exactly as Find probes; changing one order without the other
  // would make stored names unreachable.
  for (int pass = 0; pass < 2; ++pass) {
    int step = pass == 0 ? 1 : -1;
    for (int i = home + step; pass == 0 ? i <= upper : i >= lower; i += step) {
      int r = visit(i);
      if (r) {
        *slot = i;
        return r == 1 ? Probe::kNew : Probe::kUpdate;
      }
    }
  }
  if (reuse >= 0) {
    *slot = reuse;
    return Probe::kNew;
  }
  // Reached when the window is full around a home that isn't deleted, even if the array has room
  // elsewhere.
  return Probe::kGrow;
}

void KelNativeHash::InsertOrUpdate(const GWStringC& name, KelValue* value) {
  for (;;) {
    int slot;
    Probe p = Locate(name, &slot);
    if (p == Probe::kGrow) {
      Grow();
      continue;
    }
    KelHashItem& it = items_[slot];
    if (p == Probe::kUpdate) {
      Store(it.value, value);
    } else {
      it.key = name;  // a deleted entry's reference to the empty text goes here
      // Remove nulls the value of an entry it deletes, so there is no old value to release.
      value->AddRef();
      it.value = value;
    }
    return;
  }
}

void KelNativeHash::Place(const GWStringC& key, KelValue* value) {
  for (;;) {
    int slot;
    if (Locate(key, &slot) == Probe::kGrow) {
      Grow();  // a window full of one home: the larger array goes on
      continue;
    }
    items_[slot].key = key;
    items_[slot].value = value;
    return;
  }
}

void KelNativeHash::Grow() {
  // Values move with their references (no AddRef or Release on the way);
  // each key's count is taken by the new item and dropped with the old one.
  KelHashItem* old = items_;
  // Place can call Grow again, which replaces items_ and capacity_; the locals keep this loop on
  // its own old array.
  int oldCapacity = capacity_;
  // The wider mask changes homes: hash 27 has home 3 among 8 items and home 11 among 16. Each name
  // is therefore located anew, and deleted entries are left behind.
  capacity_ = oldCapacity * 2;
  items_ = NewItems(capacity_);
  for (int i = 0; i < oldCapacity; ++i)
    if (IsName(old[i].key)) Place(old[i].key, old[i].value);
  FreeItems(old, oldCapacity);
}

// The result is borrowed: no reference is added for the caller.
KelValue* KelNativeHash::Get(const GWStringC& name) {
  if (items_)
    if (KelHashItem* it = Find(name)) return it->value;
  if (KelValue** extra = ExtraSlot(name)) return *extra;
  return nullptr;
}

void KelNativeHash::Set(const GWStringC& name, KelValue* value) {
  if (!value) {
    Remove(name);
    return;
  }
  // An empty key is the mark of a deleted entry, so an empty name can't be stored.
  if (name.IsEmpty()) return;
  if (KelValue** extra = ExtraSlot(name)) {
    Store(*extra, value);
    return;
  }
  if (!items_) FirstAllocation();
  InsertOrUpdate(name, value);
}

void KelNativeHash::Remove(const GWStringC& name) {
  if (name.IsEmpty()) return;
  name.UpdateHashValue();
  if (items_)
    if (KelHashItem* it = Find(name)) {
      // Clearing the key before the value is released means the name is already gone if the
      // release leads back to this table.
      it->key.Clear();  // the deleted mark
      Store(it->value, nullptr);
      return;
    }
  if (KelValue** extra = ExtraSlot(name)) Store(*extra, nullptr);
}

// An index survives Remove, which moves nothing, but not Grow, which rearranges the items.
int KelNativeHash::NextUsed(int index) const {
  if (!items_) return -1;
  for (int i = index + 1; i < capacity_; ++i)
    if (IsName(items_[i].key)) return i;
  return -1;
}

// The keys stay, so the names are still enumerated, now with null values.
void KelNativeHash::ClearReferences() {
  Store(prototype_, nullptr);
  Store(proto_, nullptr);
  if (items_)
    for (int i = 0; i < capacity_; ++i) Store(items_[i].value, nullptr);
}

// Keeps the array for reuse. All keys become invalid together, since a single invalid one among
// live names would cut Find short.
void KelNativeHash::ClearScope() {
  ClearReferences();
  if (items_)
    for (int i = 0; i < capacity_; ++i) items_[i].key.Invalidate();
}

void KelNativeHash::Destroy() {
  if (!items_) return;
  for (int i = 0; i < capacity_; ++i) items_[i].value = nullptr;
  FreeItems(items_, capacity_);
  items_ = nullptr;
}

void KelNativeHash::Empty() {
  ClearReferences();
  if (items_) FreeItems(items_, capacity_);
  items_ = nullptr;
}

// Must cover the same references that ClearReferences drops, the two extra slots included.
void KelNativeHash::Trace() {
  KelTraceChild(proto_);
  KelTraceChild(prototype_);
  if (items_)
    for (int i = 0; i < capacity_; ++i) KelTraceChild(items_[i].value);
}
