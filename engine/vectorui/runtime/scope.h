#pragma once
// Local scopes of running script functions (KelFrameStack) and the host's
// object services (KelExtObject).
#include "engine/vectorui/runtime/gc.h"
#include "engine/vectorui/runtime/nativehash.h"
#include "engine/vectorui/runtime/object.h"

// One local scope: its names in a hash of its own, chained to the scope it
// was opened in. Lookup never looks at the parent; the walk along parents
// belongs to the script functions.
class KEL_API KelFrameStack : public KelValueWithHash {
 public:
  explicit KelFrameStack(KelFrameStack* parent, int capacity = 4);
  KelFrameStack* GetParent() const { return parent_; }
  KelValue* Lookup(const GWStringC& name) { return hash_.Get(name); }
  bool ExistsInLocalScope(const GWStringC& name) { return Lookup(name) != nullptr; }
  void SetInLocalScope(const GWStringC& name, KelValue* value) { hash_.Set(name, value); }
  void Set(const GWStringC& name, KelValue* value) { SetInLocalScope(name, value); }
  void ClearScope() { hash_.ClearScope(); }
  void GetHashSize() {}
  void ClearReferences() override;
  void Trace() override;

 private:
  KelFrameStack* parent_;
};

// The host's static services; host classes derive from it to use them.
class KEL_API KelExtObject {
 public:
  static KelValue* GetUndefinedValue();
  static KelObject* CreateNewKelObject(int capacity = 8);
  static KelNativeFunction* CreateNewKelFunction(KelHostFunction fn);
  // Argument index of the running native call; null when it is undefined or
  // lies at or beyond the values on the stack.
  static KelValue* GetParam(int index);
  // A variable of base (a dotted path allowed); null when undefined.
  static KelValue* GetVariable(KelValue* base, const char* name);
  // Assigns it; false when the target part names nothing or a shape.
  static bool SetVariable(KelValue* base, const char* name, KelValue* value);
};
