#pragma once
// Objects with a property hash: plain objects, prototypes, native functions
// and arrays; member lookup along "__proto__", the instance test, the
// MovieClip inheritance test and registerClass.
#include "engine/vectorui/runtime/gc.h"
#include "engine/vectorui/runtime/nativehash.h"

class KEL_API KelValueWithHash : public KelValueGC {
 public:
  KelNativeHash* GetHash() override { return &hash_; }
  bool HasHash() override { return true; }
  void Trace() override { hash_.Trace(); }

 protected:
  KelValueWithHash(int type, unsigned start, int capacity) : KelValueGC(type, start), hash_(capacity) {}
  ~KelValueWithHash() override { hash_.Destroy(); }
  KelNativeHash hash_;
};

class KEL_API KelObject : public KelValueWithHash {
 public:
  static constexpr std::uint32_t kInterfaceCountMask = 0xff;
  static constexpr std::uint32_t kInheritsFlag = 1u << 8;
  static constexpr std::uint32_t kOwnerMark = 1u << 9;

  // A plain object (type 27): count 0, deferred release, registered.
  static KelObject* Create(int capacity = 8);
  KelObject(int type, int capacity, unsigned start = kDeferredRelease | kRegistered)
      : KelValueWithHash(type, start, capacity) {}

  int GetInheritsFlag() override { return (flags_ & kInheritsFlag) ? 1 : 0; }
  void SetInheritsFlag(int on) override {
    flags_ = on ? (flags_ | kInheritsFlag) : (flags_ & ~kInheritsFlag);
  }
  KelValue* GetBuiltinMember(KelValue* owner, const GWStringC& name) override;
  void ClearReferences() override { hash_.ClearReferences(); }

  KelValue* Lookup(const GWStringC& name) { return hash_.Get(name); }
  void Set(const GWStringC& name, KelValue* value) { hash_.Set(name, value); }
  void Set__Proto__(KelValue* v) { hash_.Set__Proto__(v); }
  void SetPrototype(KelValue* v) { hash_.SetPrototype(v); }
  int GetInterfaceCount() const { return static_cast<int>(flags_ & kInterfaceCountMask); }
  void SetInterfaceCount(int n) {
    flags_ = (flags_ & ~kInterfaceCountMask) | (static_cast<std::uint32_t>(n) & kInterfaceCountMask);
  }
  std::uint32_t GetFlags() const { return flags_; }
  // Set while the object sits on the interpreter's method-owner stack.
  void SetOwnerMark(bool on) { flags_ = on ? (flags_ | kOwnerMark) : (flags_ & ~kOwnerMark); }

 protected:
  std::uint32_t flags_ = 0;
};

// The prototype object of a function, class or exported sprite (type 28).
// It is destroyed as soon as its count falls to 0: no deferred release.
class KEL_API KelPrototype : public KelValueWithHash {
 public:
  static KelPrototype* Create(int capacity = 8) { return new KelPrototype(capacity); }
  KelValue* GetSuperConstructor() const { return super_; }
  void SetSuperConstructor(KelValue* v);
  KelValue* GetBuiltinMember(KelValue* owner, const GWStringC& name) override;
  bool SetBuiltinMember(KelValue* owner, const GWStringC& name, KelValue* value) override;
  void ClearReferences() override;
  void Trace() override;

 private:
  explicit KelPrototype(int capacity) : KelValueWithHash(KEL_TYPE_PROTOTYPE, 0, capacity) {}
  KelValue* super_ = nullptr;
};

// A script-callable function backed by a host function. The host function
// reads argument i at depth i of the interpreter's value stack and answers a
// value (the undefined value when it has nothing), never null.
using KelHostFunction = KelValue* (*)(KelValue* thisValue, int argc);

class KEL_API KelNativeFunction : public KelObject {
 public:
  static KelNativeFunction* Create(KelHostFunction fn) { return new KelNativeFunction(fn); }
  KelHostFunction GetFunction() const { return fn_; }
  // Calls the host function with argc arguments on the value stack, then
  // replaces the arguments by the result (one reference added).
  void Call(KelValue* thisValue, int argc);

 private:
  explicit KelNativeFunction(KelHostFunction fn) : KelObject(KEL_TYPE_NATIVE_FUNCTION, 8), fn_(fn) {}
  KelHostFunction fn_;
};

// An array object (type 22): its elements, each one counted reference or an
// empty slot. The Array methods come with the built-in classes.
class KEL_API KelArray : public KelObject {
 public:
  static KelArray* Create() { return new KelArray(); }
  int length() const { return length_; }
  KelValue* GetAt(int index) const { return elements_[index]; }
  // Longest an array grows: a script's arr[1e9] = x is refused with a trace
  // rather than filling memory with empty slots.
  static constexpr int kMaxLength = 1 << 22;
  // The element block holds a power of two of slots, at least this many.
  static constexpr int kMinCapacity = 8;
  int capacity() const { return capacity_; }
  // Appends the value (a reference is added; null leaves an empty slot).
  void Push(KelValue* v);
  // Stores at index, growing the array with empty slots up to it.
  void SetAt(int index, KelValue* v);
  // Removes count elements from start (their references let go), the rest
  // moving down; inserts n values at an index, the rest moving up. Both
  // clamp to the array.
  void RemoveRange(int start, int count);
  void InsertAt(int index, KelValue* const* values, int n);
  // The element slots, for sorting and reversing in place.
  KelValue** Slots() { return elements_; }
  // length, the Array methods and numeric names.
  KelValue* GetBuiltinMember(KelValue* owner, const GWStringC& name) override;
  bool SetBuiltinMember(KelValue* owner, const GWStringC& name, KelValue* value) override;
  void ClearReferences() override;
  void Trace() override;
  ~KelArray() override;

 private:
  KelArray() : KelObject(KEL_TYPE_ARRAY, 8) {}
  // Grows the element block to hold n slots: the next power of two, at
  // least kMinCapacity, zero-filled, the elements moved over.
  void Reserve(int n);
  KelValue** elements_ = nullptr;
  int length_ = 0;
  int capacity_ = 0;
};

// An error object (type 41): its message and name ("Error" unless set).
class KEL_API KelError : public KelObject {
 public:
  static KelError* Create(const GWStringC& message);
  const GWStringC& Message() const { return message_; }
  KelValue* GetBuiltinMember(KelValue* owner, const GWStringC& name) override;
  bool SetBuiltinMember(KelValue* owner, const GWStringC& name, KelValue* value) override;

 private:
  explicit KelError(const GWStringC& message) : KelObject(KEL_TYPE_ERROR, 8), message_(message), name_("Error") {}
  GWStringC message_;
  GWStringC name_;
};

class KelCIH;
// A Color object (type 26): the sprite, text field or movie whose colour
// transform it reads and writes (one reference), or none.
class KEL_API KelScriptColour : public KelObject {
 public:
  static KelScriptColour* Create(KelValue* target);
  KelCIH* Target() const { return target_; }
  KelValue* GetBuiltinMember(KelValue* owner, const GWStringC& name) override;
  void ClearReferences() override;
  void Trace() override;
  ~KelScriptColour() override;

 private:
  KelScriptColour() : KelObject(KEL_TYPE_SCRIPT_COLOUR, 8) {}
  KelCIH* target_ = nullptr;
};

// A LoadVars object (type 35): its variables are its own properties.
class KEL_API KelLoadVars : public KelObject {
 public:
  static KelLoadVars* Create() { return new KelLoadVars(); }
  bool loaded = false;
  KelValue* GetBuiltinMember(KelValue* owner, const GWStringC& name) override;

 private:
  KelLoadVars() : KelObject(KEL_TYPE_LOADVARS, 8) {}
};

// A Sound object (type 21): the timeline that made it (one reference; its
// movie's exports name the sounds) and the attached sound, if any.
class KEL_API KelSound : public KelObject {
 public:
  static KelSound* Create(KelValue* timeline);
  KelValue* GetBuiltinMember(KelValue* owner, const GWStringC& name) override;
  void ClearReferences() override;
  void Trace() override;
  ~KelSound() override;

  KelValue* timeline = nullptr;
  void* handle = nullptr;
  GWStringC exportName;

 private:
  KelSound() : KelObject(KEL_TYPE_SOUND, 8) {}
};

// The class natives' cache, released at shutdown; the text of an error.
void KelReleaseSharedClassNatives();
void KelErrorText(KelValue* error, GWStringC& out);

// The built-in values other parts of the runtime make and own; member lookup
// and the conversions consult them when present.
struct KelBuiltins {
  KelValue* global = nullptr;
  KelValue* globalExtension = nullptr;
  KelValue* math = nullptr;
  KelValue* key = nullptr;
  KelValue* mouse = nullptr;
  KelValue* stage = nullptr;
  KelValue* stringPlaceholder = nullptr;
  KelNativeFunction* registerClass = nullptr;
};
KEL_API KelBuiltins& KelGetBuiltins();

// Hooks for what display objects, script calls and errors answer; the parts
// that build those install them. Unset, the names are not found and the
// texts fall back to "[Type=0x%X]".
struct KelRuntimeHooks {
  // "this", "super", "_root", "_parent" and "_level0".."_level24" resolved
  // from the object and place; *handled false when the hook does not know.
  KelValue* (*specialName)(KelValue* object, const GWStringC& name, KelValue* place) = nullptr;
  // The variable table a button without one of its own uses.
  KelNativeHash* (*buttonTable)(KelValue* button) = nullptr;
  // Texts of display objects (their dot path) and of error objects.
  void (*displayText)(KelValue* cih, GWStringC& out) = nullptr;
  void (*errorText)(KelValue* error, GWStringC& out) = nullptr;
};
KEL_API KelRuntimeHooks& KelGetHooks();

// Chain walks stop after this many links: a "__proto__" cycle answers not
// found (or false) instead of hanging.
constexpr int kKelMaxChainLinks = 256;

KEL_API KelValue* KelGetMember(KelValue* object, const GWStringC& name, KelValue* place = nullptr);
KEL_API bool KelIsInstanceOf(KelValue* object, KelValue* prototype);
KEL_API bool KelInheritsFromMovieClip(KelValue* value);
// The prototype of a global class object ("movieclip", "object" ...), or null.
KEL_API KelValue* KelBuiltinPrototype(const GWStringC& className);

// registerClass and its table.
KEL_API KelValue* KelRegisterClass(KelValue* thisValue, int argc);
KEL_API KelNativeHash* KelRegisteredClasses();
KEL_API void KelReleaseRegisteredClasses();
