#pragma once
// The action interpreter: its value stack with the exported stack interface,
// the method-owner, spare and this stacks, the register file with its
// windows, the constant pool, the pending exception and the block runner.
// Opcode handlers live in actions.cpp.
#include <cstdint>

#include "engine/vectorui/runtime/gwstring.h"
#include "engine/vectorui/runtime/kelapi.h"
#include "engine/vectorui/runtime/value.h"

class KelScriptFunctionBase;
class KelFrameStack;
struct KelActionContext;

// What a running block needs of its movie: the image's base (16-aligned;
// every reference operand is a 32-bit offset from it, 0 meaning none), its
// size, and the movie's table of constant values, numbered 0, 1, 2 ... in
// the order the linker met the Push and ConstantPool indices.
struct KEL_API KelCodeImage {
  const std::uint8_t* base = nullptr;
  std::uint32_t size = 0;
  KelValue** constants = nullptr;
  std::int32_t constantCount = 0;
};

// A small stack of counted references (the method-owner, spare and this
// stacks); a full one refuses with a trace line.
struct KEL_API KelSmallStack {
  std::int32_t count = 0;
  std::int32_t capacity = 0;
  KelValue** items = nullptr;
  KelValue* Top() const { return count > 0 ? items[count - 1] : nullptr; }
  bool Push(KelValue* v, const char* what) {
    if (count >= capacity) return Refuse(what);
    v->AddRef();
    items[count++] = v;
    return true;
  }
  // Releases the top.
  void Pop() {
    if (count <= 0) return;
    KelValue* v = items[--count];
    items[count] = nullptr;
    v->Release();
  }

 private:
  bool Refuse(const char* what);
};

class KEL_API KelActionInterpreter {
 public:
  // Set up by runtime start with the sizes of the init record; null before.
  static KelActionInterpreter* Get() { return s_current; }
  static void Setup(const KelInitParameters& params);
  static void Teardown();

  // --- the value stack ---
  int stackSize() const { return count_; }
  int stackCapacity() const { return capacity_; }
  // The value depth entries below the top (0 is the top); null outside.
  KelValue* stackAt(int depth) const {
    if (depth < 0 || depth >= count_) return nullptr;
    return stack_[count_ - 1 - depth];
  }
  // Removes the top and hands its reference to the caller (null when empty).
  KelValue* stackGetPop() {
    if (count_ <= 0) return nullptr;
    KelValue* v = stack_[--count_];
    stack_[count_] = nullptr;
    return v;
  }
  // Pushes with one reference added. A full stack refuses with a trace line
  // and marks the running block to stop (see fault).
  bool stackPush(KelValue* v) {
    v->AddRef();
    return stackPushNoInc(v);
  }
  // Pushes, taking over the caller's reference.
  bool stackPushNoInc(KelValue* v) {
    if (count_ >= capacity_) return stackFull(v);
    stack_[count_++] = v;
    return true;
  }
  // Pushes a register's value for a register reference and the current
  // pool's entry for a constant-pool reference; a reference added.
  bool stackPushIndirect(KelValue* v) {
    const int type = v->GetType();
    if (v->IsDefined() && (type == KEL_TYPE_REGISTER || type == KEL_TYPE_LOOKUP)) return stackPushReferenced(v);
    return stackPush(v);
  }
  void stackPop() {
    if (count_ > 0) stackPop(1);
  }
  // Releases and removes n values when the stack holds that many; else nothing.
  void stackPop(int n) {
    if (n <= 0 || count_ < n) return;
    for (; n > 0; --n) {
      KelValue* v = stack_[--count_];
      stack_[count_] = nullptr;
      v->Release();
    }
  }
  void stackSafePop(int n) {
    if (n > 0) stackPop(n);
  }
  void stackPopNoDec();
  // With at least n values: adds a reference to v, pops n (each released)
  // and pushes v.
  void stackPopAndPush(int n, KelValue* v);

  // --- names ---
  // A variable of base: "$" names are texts, dotted and ":" paths walk
  // members, the running call's scope chain comes first when asked. The
  // result has no reference of the caller's: undefined when nothing is
  // found, a fresh (pending) string for a "$" name.
  KelValue* getVariable(KelValue* base, KelValue* withTarget, const GWStringC& name, bool scopeChain,
                        bool plainName);
  // Assigns (or with a null value removes) a variable; false when the
  // target part names nothing or a shape.
  bool setVariable(KelValue* base, KelValue* withTarget, const GWStringC& name, KelValue* value,
                   bool scopeChain, bool assignWhereExists, bool plainName);
  // The object a path text names, or null: the base for an empty path.
  KelValue* resolveTargetPath(KelValue* base, KelValue* withTarget, const GWStringC& path);
  // A value with a property hash is itself; a string is a path.
  KelValue* resolveTarget(KelValue* base, KelValue* withTarget, KelValue* value);

  // --- registers ---
  // Opening answers the base to hand back to closeRegisterWindow.
  int openRegisterWindow() {
    int saved = windowBase_;
    windowBase_ += windowCount_;
    windowCount_ = 0;
    return saved;
  }
  void closeRegisterWindow(int savedBase) {
    for (int i = 0; i < windowCount_; ++i) {
      KelValue*& slot = registers[windowBase_ + i];
      KelValue* old = slot;
      slot = KelUndefined();
      old->Release();
    }
    windowCount_ = windowBase_ - savedBase;
    windowBase_ = savedBase;
  }
  // Register i of the current window; null beyond the register file.
  KelValue* getRegister(int index) const;
  // StoreRegister: the window's count becomes at least index + 1; a register
  // beyond the file refuses with a trace line and marks a fault.
  bool setRegister(int index, KelValue* v);
  int registerWindowBase() const { return windowBase_; }
  int registerWindowCount() const { return windowCount_; }

  // --- the block runner ---
  // Runs one block: limit -1 for a top-level block (ends at opcode 0), or
  // the block's length. Answers the address just past the last opcode byte
  // it read. A sized run leaves one value above the block base.
  const std::uint8_t* runActions(const KelCodeImage* image, const std::uint8_t* code, KelValue* target,
                                 int limit);
  // The protocol of every caller outside the interpreter: a register window
  // around a top-level run, then the report of an uncaught exception.
  void runTopLevel(const KelCodeImage* image, const std::uint8_t* code, KelValue* target);
  // Reports a pending exception through the host's trace and clears it.
  void reportUncaughtException();

  void setConstantPool(int count, KelValue** pool) {
    poolCount = count;
    pool_ = pool;
  }
  KelValue** constantPool() const { return pool_; }

  // Opcodes left before every running block stops with a trace line; -1
  // (the default) for no limit. Fuzzing uses it: a movie may loop forever.
  long opBudget = -1;

  // Set by a handler (or a full stack) to stop the running block; the loop
  // clears it when it stops.
  void fault() { fault_ = true; }
  bool hasFault() const { return fault_; }

  KelSmallStack ownerStack;
  KelSmallStack spareStack;
  KelSmallStack thisStack;
  KelScriptFunctionBase* currentFunction = nullptr;
  // The running call's local scope (none at top level or before its first
  // local); one reference.
  KelFrameStack* localScope = nullptr;
  int poolCount = 0;
  std::uint32_t inputEvent = 0;
  // The argument count of the running native call (-1 outside one).
  int nativeArgc = -1;
  KelValue* pendingException = nullptr;
  int blockBase = 0;
  bool shuttingDown = false;
  KelValue** registers = nullptr;
  int registerCount = 0;

  // Releases every value the stacks and registers hold (runtime shutdown).
  void releaseAll();

 private:
  // A push onto a full stack: the trace line, the fault, and the reference
  // handed over released.
  bool stackFull(KelValue* v);
  // stackPushIndirect of a register or constant-pool reference.
  bool stackPushReferenced(KelValue* v);

  static inline KelActionInterpreter* s_current = nullptr;
  KelValue** stack_ = nullptr;
  int capacity_ = 0;
  int count_ = 0;
  KelValue** pool_ = nullptr;
  int windowBase_ = 0;
  int windowCount_ = 0;
  bool fault_ = false;
};
