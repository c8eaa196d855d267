#pragma once
// KelNativeHash: the property table of every object and scope. Open
// addressing inside a window of at most 17 items around the name's home
// slot; names match without regard to ASCII case; "prototype" and
// "__proto__" live in two extra slots outside the items.
#include "engine/vectorui/runtime/gwstring.h"
#include "engine/vectorui/runtime/kelapi.h"

class KelValue;

struct KelHashItem {
  // Invalid: never used; the shared empty text: a deleted entry; else a name.
  GWStringC key;
  KelValue* value;
};

class KEL_API KelNativeHash {
 public:
  // A capacity below 1 is taken as 1 (a hash of 0 items has no home slot).
  explicit KelNativeHash(int capacity);
  ~KelNativeHash();
  KelNativeHash(const KelNativeHash&) = delete;
  KelNativeHash& operator=(const KelNativeHash&) = delete;

  int GetCapacity() const { return capacity_; }
  bool IsEmpty() const { return items_ == nullptr; }

  KelValue* Get(const GWStringC& name);
  // A null value removes the name.
  void Set(const GWStringC& name, KelValue* value);
  void Remove(const GWStringC& name);
  // The item of the name in the item array, or null; the array must exist.
  KelHashItem* Find(const GWStringC& name);

  KelValue* Get__Proto__() const { return proto_; }
  KelValue* GetPrototype() const { return prototype_; }
  void Set__Proto__(KelValue* v) { Store(proto_, v); }
  void SetPrototype(KelValue* v) { Store(prototype_, v); }
  void Unset__Proto__() { Store(proto_, nullptr); }
  void UnsetPrototype() { Store(prototype_, nullptr); }

  KelValue* GetAt(int index) const { return items_[index].value; }
  void SetAt(int index, KelValue* v) { Store(items_[index].value, v); }
  void OverwriteAt(int index, KelValue* v);
  void UnsetAt(int index) { Store(items_[index].value, nullptr); }
  const KelHashItem& ItemAt(int index) const { return items_[index]; }

  void FirstAllocation();
  // Items whose key is a name, in array order; -1 when there is none.
  int FirstUsed() const { return NextUsed(-1); }
  int NextUsed(int index) const;

  void ClearReferences();
  void ClearScope();
  // Frees the items (values were released by ClearReferences before).
  void Destroy();
  // Releases everything and frees the items: no item array afterwards.
  void Empty();
  void Trace();

 private:
  enum class Probe { kNew, kUpdate, kGrow };
  static void Store(KelValue*& slot, KelValue* v);
  static bool Matches(const GWStringC& key, const GWStringC& name);
  // Which extra slot the name stands for, or null for an item name.
  KelValue** ExtraSlot(const GWStringC& name);
  void Window(int home, int* lower, int* upper) const;
  // The slot where the name goes (new or existing entry), or kGrow.
  Probe Locate(const GWStringC& name, int* slot);
  void InsertOrUpdate(const GWStringC& name, KelValue* value);
  void Grow();
  // Puts a name known to be absent, adopting the value's reference.
  void Place(const GWStringC& key, KelValue* value);
  static KelHashItem* NewItems(int capacity);
  static void FreeItems(KelHashItem* items, int capacity);

  std::int32_t capacity_;
  KelHashItem* items_ = nullptr;
  KelValue* proto_ = nullptr;
  KelValue* prototype_ = nullptr;
};
