#pragma once
// Collected values: the collector header in front of each, the runtime-wide
// list they sit on, the trace protocol and the shutdown pass over the list.
// The collection itself (marking from the stage roots, sweeping) comes with
// the display list it traces.
#include "engine/vectorui/runtime/value.h"

class KEL_API KelValueGC : public KelValue {
 public:
  bool IsCollected() const override { return true; }
  // Allocation links the block at the head of the collected-values list;
  // release unlinks it and hands it back with its size.
  static void* operator new(std::size_t size);
  static void operator delete(void* value, std::size_t size);

 protected:
  using KelValue::KelValue;
};

namespace KelGC {
struct GCLinkedList {
  KelValue* prev;
  KelValue* next;
};
GCLinkedList* GetGCLinkedList(KelValue* value);
KelValue* GetNextGCKelValue(KelValue* value);
KelValue* GetPrevGCKelValue(KelValue* value);
// The most recently linked value, or null.
KEL_API KelValue* Head();
}  // namespace KelGC

// The trace protocol: a child whose mark is clear gets it and is traced.
// The trace runs from an explicit mark stack, not the native one, so a
// script-built chain of any length is marked without deep recursion.
void KelMarkStackPush(KelValue* child);
inline void KelTraceChild(KelValue* child) {
  if (child && !child->IsMarked()) {
    child->SetMark(true);
    KelMarkStackPush(child);
  }
}
// Traces everything pushed so far.
KEL_API void KelDrainMarkStack();

// One collection: marks from the pinned values, the stage and the
// registered classes, releases and frees the rest.
KEL_API void KelCollect();

// Shutdown: every collected value drops its references and is deleted, then
// the free lists are emptied.
KEL_API void KelDestroyAllCollected();
