#pragma once
// The interpreter's storage: its operand stack, the three small stacks, the
// register file and the shutting-down flag. Natives read their arguments
// from the operand stack. The byte-code dispatch comes with the interpreter
// core and works on this storage.
#include "engine/vectorui/runtime/kelapi.h"

class KelValue;

class KEL_API KelActionInterpreter {
 public:
  // Set up by runtime start with the sizes of the init record; null before.
  static KelActionInterpreter* Get();
  static void Setup(const KelInitParameters& params);
  static void Teardown();

  int stackSize() const { return count_; }
  // The value depth entries below the top (0 is the top); null outside.
  KelValue* stackAt(int depth) const;
  // Pushes with one reference added; a full stack refuses with a trace line.
  bool stackPush(KelValue* v);
  // Pops n values (each released) and pushes v (a reference added).
  void stackPopAndPush(int n, KelValue* v);
  // Pops n values, each released.
  void stackPop(int n);

  bool shuttingDown = false;
  KelValue** registers = nullptr;
  int registerCount = 0;

 private:
  KelValue** stack_ = nullptr;
  int capacity_ = 0;
  int count_ = 0;
  KelValue** smallStacks_[3] = {};
  int smallCapacity_ = 0;
};
