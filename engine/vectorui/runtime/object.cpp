// Objects, prototypes, native functions and arrays; member lookup, the
// instance and MovieClip tests, and registerClass with its table.
#include "engine/vectorui/runtime/object.h"

#include <cstring>
#include <new>

#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/stringpool.h"

namespace {
KelBuiltins g_builtins;
// Hooks may be null; KelGetMember tests each one before calling it.
KelRuntimeHooks g_hooks;
// Null until the first successful registerClass call, and again after KelReleaseRegisteredClasses.
KelNativeHash* g_registered = nullptr;

// Names resolved before the property walk, matched exactly.
bool IsHookedSpecialName(const char* n) {
  if (!std::strcmp(n, "this") || !std::strcmp(n, "super") || !std::strcmp(n, "_root") ||
      !std::strcmp(n, "_parent"))
    return true;
  if (std::strncmp(n, "_level", 6) != 0) return false;
  // "_level" and a decimal number 0 to 24.
  const char* d = n + 6;
  // A bare "_level" is an ordinary name.
  if (!*d) return false;
  int v = 0;
  for (; *d; ++d) {
    // Testing v before it is multiplied keeps it from overflowing on long digit strings:
    // "_level250" fails at the 0, when v is 25, while "_level25" fails at the final return.
    // Leading zeros pass, so "_level07" counts as 7.
    if (*d < '0' || *d > '9' || v > 24) return false;
    v = v * 10 + (*d - '0');
  }
  return v <= 24;
}
}  // namespace

KelBuiltins& KelGetBuiltins() { return g_builtins; }
KelRuntimeHooks& KelGetHooks() { return g_hooks; }

// --- objects -------------------------------------------------------------------

KelObject* KelObject::Create(int capacity) { return new KelObject(KEL_TYPE_OBJECT, capacity); }

KelValue* KelObject::GetBuiltinMember(KelValue*, const GWStringC& name) {
  // The length first: this is asked on every variable read of an object.
  if (name.Size() == 13 && name == "registerClass") return g_builtins.registerClass;
  return nullptr;
}

// Adds the new reference before dropping the old one, so setting the same constructor again is
// harmless; null just clears it.
void KelPrototype::SetSuperConstructor(KelValue* v) {
  if (v) v->AddRef();
  KelValue* old = super_;
  super_ = v;
  if (old) old->Release();
}

KelValue* KelPrototype::GetBuiltinMember(KelValue*, const GWStringC& name) {
  return name == "__constructor__" ? super_ : nullptr;
}

// True means the value was taken into super_; for another name nothing is stored and the result is
// false.
bool KelPrototype::SetBuiltinMember(KelValue*, const GWStringC& name, KelValue* value) {
  if (name != "__constructor__") return false;
  SetSuperConstructor(value);
  return true;
}

// super_ lives outside hash_, so both this and Trace have to handle it separately.
void KelPrototype::ClearReferences() {
  SetSuperConstructor(nullptr);
  hash_.ClearReferences();
}

void KelPrototype::Trace() {
  hash_.Trace();
  KelTraceChild(super_);
}

// The arguments are still on the stack while fn_ runs, which is how KelRegisterClass reads them.
// Afterwards they are replaced by one result, undefined if the function returned null.
void KelNativeFunction::Call(KelValue* thisValue, int argc) {
  KelValue* r = fn_(thisValue, argc);
  if (!r) r = KelUndefined();
  KelActionInterpreter::Get()->stackPopAndPush(argc, r);
}

void KelArray::Reserve(int n) {
  if (capacity_ >= n) return;
  int grown = kMinCapacity;
  while (grown < n) grown *= 2;
  const std::size_t bytes = sizeof(KelValue*) * static_cast<std::size_t>(grown);
  auto** e = static_cast<KelValue**>(KelMemAlloc(static_cast<unsigned>(bytes)));
  std::memset(e, 0, bytes);
  // The pointers move with their references, so no counts change.
  for (int i = 0; i < length_; ++i) e[i] = elements_[i];
  KelMemFree(elements_);
  elements_ = e;
  capacity_ = grown;
}

// Null is a valid element. At the length limit the value is dropped with a trace and no reference
// is taken.
void KelArray::Push(KelValue* v) {
  if (length_ >= kMaxLength) {
    KelTrace("Array: longer than %d elements refused\n", kMaxLength);
    return;
  }
  Reserve(length_ + 1);
  if (v) v->AddRef();
  elements_[length_++] = v;
}

void KelArray::SetAt(int index, KelValue* v) {
  if (index < 0) return;
  if (index >= kMaxLength) {
    KelTrace("Array: element %d past the longest array refused\n", index);
    return;
  }
  // Reserving once up front spares the padding loop repeated reallocations. Writing index 5 of an
  // array of length 2 first pushes four nulls, making the length 6.
  Reserve(index + 1);
  while (length_ <= index) Push(nullptr);
  if (v) v->AddRef();
  KelValue* old = elements_[index];
  elements_[index] = v;
  if (old) old->Release();
}

void KelArray::ClearReferences() {
  hash_.ClearReferences();
  for (int i = 0; i < length_; ++i)
    if (KelValue* v = elements_[i]) {
      // The slot is emptied before the release, so code reached from it can't find the dying
      // element here. The length stays as it was.
      elements_[i] = nullptr;
      v->Release();
    }
}

void KelArray::Trace() {
  hash_.Trace();
  for (int i = 0; i < length_; ++i) KelTraceChild(elements_[i]);
}

// Frees the block alone; the elements' references must have been given up through ClearReferences
// beforehand.
KelArray::~KelArray() { KelMemFree(elements_); }

void KelArray::RemoveRange(int start, int count) {
  // The count isn't shortened when a negative start is raised to 0: start -2 with count 3 removes
  // elements 0 to 2.
  if (start < 0) start = 0;
  if (start >= length_ || count <= 0) return;
  // Comparing with the remaining length avoids computing start + count, which could overflow for a
  // huge count.
  if (count > length_ - start) count = length_ - start;
  for (int i = start; i < start + count; ++i)
    if (KelValue* v = elements_[i]) v->Release();
  // With length 5, start 1 and count 2, elements 3 and 4 move to 1 and 2, slots 3 and 4 become
  // null and the length is 3. Moved elements keep their references.
  for (int i = start + count; i < length_; ++i) elements_[i - count] = elements_[i];
  for (int i = length_ - count; i < length_; ++i) elements_[i] = nullptr;
  length_ -= count;
}

// The values must not point into this array's own block, because Reserve may free it before they
// are read.
void KelArray::InsertAt(int index, KelValue* const* values, int n) {
  if (n <= 0) return;
  if (n > kMaxLength - length_) {
    KelTrace("Array: inserting %d elements past the longest array refused\n", n);
    return;
  }
  if (index < 0) index = 0;
  if (index > length_) index = length_;
  int oldLength = length_;
  Reserve(length_ + n);
  for (int i = 0; i < n; ++i) Push(nullptr);
  // Runs from the end so that no element is overwritten before it has moved: with length 4, index
  // 1 and n 2, the moves are 3 to 5, 2 to 4 and 1 to 3.
  for (int i = oldLength - 1; i >= index; --i) elements_[i + n] = elements_[i];
  for (int i = 0; i < n; ++i) {
    if (values[i]) values[i]->AddRef();
    elements_[index + i] = values[i];
  }
}

// --- member lookup -------------------------------------------------------------------

KelValue* KelGetMember(KelValue* o, const GWStringC& name, KelValue* p) {
  // The property walk starts at p, while o is passed on to the special-name hook; without p, the
  // object itself is walked.
  if (!p) p = o;
  const char* n = name.c_str();
  // Every special name begins with one of these letters; most names don't,
  // and skip the comparisons.
  const char c = n[0];
  // A special name with a new first letter has to be added to this test too, or its comparison
  // below is never reached.
  if (c == '_' || c == 't' || c == 's' || c == 'K' || c == 'M' || c == 'S' || c == 'e') {
    if (IsHookedSpecialName(n))
      return g_hooks.specialName ? g_hooks.specialName(o, name, p) : nullptr;
    if (!std::strcmp(n, "_global")) return g_builtins.global;
    if (!std::strcmp(n, "Key")) return g_builtins.key;
    if (!std::strcmp(n, "Math")) return g_builtins.math;
    if (!std::strcmp(n, "Mouse")) return g_builtins.mouse;
    if (!std::strcmp(n, "Stage")) return g_builtins.stage;
    if (!std::strcmp(n, "String")) return g_builtins.stringPlaceholder;
    if (!std::strcmp(n, "extern")) return KelExternValue();
    // Display objects answer "_target" as a built-in member.
    if (!std::strcmp(n, "_target")) return nullptr;
  }
  // An undefined value has no members, and the globals aren't consulted for it either.
  if (!p || !p->IsDefined()) return nullptr;
  KelNativeHash* h = p->GetHash();
  if (!h && p->GetType() == KEL_TYPE_CIH_BUTTON && g_hooks.buttonTable) h = g_hooks.buttonTable(p);
  // The limit ends the walk on a circular __proto__ chain: the object's own table and at most
  // kKelMaxChainLinks prototypes are searched.
  for (int links = 0; h && links <= kKelMaxChainLinks; ++links) {
    if (KelValue* v = h->Get(name)) return v;
    KelValue* next = h->Get__Proto__();
    h = next ? next->GetHash() : nullptr;
  }
  // Names the chain doesn't have fall back to the global extension, then to the global object. A
  // defined value without a table comes straight here.
  if (g_builtins.globalExtension)
    if (KelValue* v = g_builtins.globalExtension->GetHash()->Get(name)) return v;
  if (g_builtins.global) return g_builtins.global->GetHash()->Get(name);
  return nullptr;
}

// p is compared by identity with the prototypes above x; x itself isn't compared.
bool KelIsInstanceOf(KelValue* x, KelValue* p) {
  KelNativeHash* h = x->GetHash();
  KelValue* r = h ? h->Get__Proto__() : nullptr;
  for (int links = 0; r && links < kKelMaxChainLinks; ++links) {
    if (r == p) return true;
    KelNativeHash* rh = r->GetHash();
    // Leaves only the loop, so the interface list is still checked.
    if (!rh) break;
    r = rh->Get__Proto__();
  }
  // Interfaces: the first n entries of the object's own "__INTERFACES__".
  auto* obj = dynamic_cast<KelObject*>(x);
  int n = obj ? obj->GetInterfaceCount() : 0;
  if (n > 0) {
    KelValue* list = obj->Lookup(GWStringC("__INTERFACES__"));
    if (list && list->GetType() == KEL_TYPE_ARRAY) {
      auto* array = static_cast<KelArray*>(list);
      // Both limits are needed, since the interface count and the length of the script-visible
      // list are separate values.
      for (int i = 0; i < n && i < array->length(); ++i)
        if (array->GetAt(i) == p) return true;
    }
  }
  return false;
}

KelValue* KelBuiltinPrototype(const GWStringC& className) {
  if (!g_builtins.global) return nullptr;
  KelValue* c = g_builtins.global->GetHash()->Get(className);
  return c && c->GetHash() ? c->GetHash()->GetPrototype() : nullptr;
}

bool KelInheritsFromMovieClip(KelValue* v) {
  if (!g_builtins.global || !v) return false;
  KelNativeHash* globals = g_builtins.global->GetHash();
  KelValue* mc = globals->Get(*StringPool::GetString(SC_movieclip));
  KelValue* ob = globals->Get(*StringPool::GetString(SC_object));
  KelValue* m = mc && mc->GetHash() ? mc->GetHash()->GetPrototype() : nullptr;
  KelValue* o = ob && ob->GetHash() ? ob->GetHash()->GetPrototype() : nullptr;
  if (!m || !o) return false;
  // The MovieClip prototype itself counts as inheriting.
  if (v == m) return true;
  KelValue* cur = v;
  for (int links = 0; links < kKelMaxChainLinks; ++links) {
    KelNativeHash* h = cur->GetHash();
    KelValue* next = h ? h->Get__Proto__() : nullptr;
    if (!next) return false;
    if (next == m) return true;
    // Reaching the Object prototype before MovieClip's settles the answer, so the rest of the
    // chain isn't walked.
    if (next == o) return false;
    cur = next;
  }
  return false;
}

// --- registerClass ---------------------------------------------------------------------

KelNativeHash* KelRegisteredClasses() { return g_registered; }

// The name is on top of the stack and the class below it. A wrong argument count or a name that
// isn't a string yields false and changes nothing.
KelValue* KelRegisterClass(KelValue*, int argc) {
  KelActionInterpreter* in = KelActionInterpreter::Get();
  KelValue* name = in ? in->stackAt(0) : nullptr;
  KelString* text = argc == 2 ? KelString::OfStringValue(name) : nullptr;
  if (!text || !name->IsDefined()) return KelBoolean::Create(false);
  if (!g_registered) g_registered = new (KelMemAlloc(sizeof(KelNativeHash))) KelNativeHash(8);
  KelValue* value = in->stackAt(1);
  // A null or KEL_TYPE_NONE class unregisters the name; the result is true even if it was never
  // registered.
  if (!value || value->GetType() == KEL_TYPE_NONE)
    g_registered->Remove(text->GetText());
  else
    g_registered->Set(text->GetText(), value);
  return KelBoolean::Create(true);
}

void KelReleaseRegisteredClasses() {
  if (!g_registered) return;
  // The table was built by placement new in KelMemAlloc memory, so it needs an explicit destructor
  // call, which releases the classes, and then KelMemFree.
  g_registered->~KelNativeHash();
  KelMemFree(g_registered);
  g_registered = nullptr;
}
