// The collected-values list and the shutdown pass over it.
#include "engine/vectorui/runtime/gc.h"

#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/nativehash.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/stage.h"

namespace {
// Newest value first, null when there is none. The links sit in the header before each value, so
// the list needs no memory of its own.
KelValue* g_head = nullptr;
constexpr std::size_t kHeader = sizeof(KelGC::GCLinkedList);
static_assert(kHeader % 8 == 0,
              "values after the header stay aligned");

// Touches only the headers, so it still works after v's destructor has run, which is when operator
// delete calls it.
void Unlink(KelValue* v) {
  KelGC::GCLinkedList* link = KelGC::GetGCLinkedList(v);
  if (link->prev) KelGC::GetGCLinkedList(link->prev)->next = link->next;
  if (link->next) KelGC::GetGCLinkedList(link->next)->prev = link->prev;
  if (g_head == v) g_head = link->next;
  link->prev = link->next = nullptr;
}
}  // namespace

// Valid only for a pointer that came from KelValueGC::operator new; in front of any other value
// lies unrelated memory.
KelGC::GCLinkedList* KelGC::GetGCLinkedList(KelValue* value) {
  return reinterpret_cast<GCLinkedList*>(reinterpret_cast<char*>(value) - kHeader);
}
KelValue* KelGC::GetNextGCKelValue(KelValue* value) { return GetGCLinkedList(value)->next; }
KelValue* KelGC::GetPrevGCKelValue(KelValue* value) { return GetGCLinkedList(value)->prev; }
KelValue* KelGC::Head() { return g_head; }

// With 8-byte pointers, a 40-byte object gets a 56-byte block and starts at offset 16. The value
// is on the list before its constructor runs.
void* KelValueGC::operator new(std::size_t size) {
  char* block = static_cast<char*>(KelMemAlloc(static_cast<unsigned>(size + kHeader)));
  auto* link = reinterpret_cast<KelGC::GCLinkedList*>(block);
  auto* value = reinterpret_cast<KelValue*>(block + kHeader);
  link->prev = nullptr;
  link->next = g_head;
  if (g_head) KelGC::GetGCLinkedList(g_head)->prev = value;
  g_head = value;
  return value;
}

void KelValueGC::operator delete(void* value, std::size_t size) {
  auto* v = static_cast<KelValue*>(value);
  Unlink(v);
  KelMemFreeSized(reinterpret_cast<char*>(value) - kHeader, static_cast<unsigned>(size + kHeader));
}

namespace {
KelValue** g_marks = nullptr;
int g_markCount = 0;
int g_markCapacity = 0;
bool g_draining = false;
}  // namespace

void KelMarkStackPush(KelValue* v) {
  if (g_markCount == g_markCapacity) {
    // Capacity runs 256, 512, 1024 and so on, starting over after each drain because the drain
    // frees the stack.
    int grown = g_markCapacity ? g_markCapacity * 2 : 256;
    auto** fresh = static_cast<KelValue**>(KelMemAlloc(static_cast<unsigned>(sizeof(KelValue*)) *
                                                      static_cast<unsigned>(grown)));
    for (int i = 0; i < g_markCount; ++i) fresh[i] = g_marks[i];
    if (g_marks) KelMemFreeSized(g_marks, static_cast<unsigned>(sizeof(KelValue*)) * static_cast<unsigned>(g_markCapacity));
    g_marks = fresh;
    g_markCapacity = grown;
  }
  g_marks[g_markCount++] = v;
  // A trace outside a collection (nobody drains) finishes at once.
  if (!g_draining) KelDrainMarkStack();
}

void KelDrainMarkStack() {
  // A nested call returns at once; the outer loop picks up whatever a Trace pushed in the
  // meantime.
  if (g_draining) return;
  g_draining = true;
  while (g_markCount > 0) g_marks[--g_markCount]->Trace();
  g_draining = false;
  if (g_marks) KelMemFreeSized(g_marks, static_cast<unsigned>(sizeof(KelValue*)) * static_cast<unsigned>(g_markCapacity));
  g_marks = nullptr;
  g_markCapacity = 0;
}

void KelCollect() {
  KelFlushPending();
  for (KelValue* v = g_head; v; v = KelGC::GetNextGCKelValue(v))
    if (v->GetPinCount() != 0 && !v->IsMarked()) {
      // Marked before the push, so a cycle leading back to v does not push it again.
      v->SetMark(true);
      KelMarkStackPush(v);
    }
  KelTraceStage();
  if (KelNativeHash* classes = KelRegisteredClasses()) classes->Trace();
  KelDrainMarkStack();
  // Unmarked values may refer to each other, so they all let go of their references before the
  // sweep deletes the first one. The flag's old value is put back afterwards, not simply cleared.
  bool saved = KelCollectorRunning();
  KelCollectorRunning() = true;
  for (KelValue* v = g_head; v; v = KelGC::GetNextGCKelValue(v))
    if (!v->IsMarked()) {
      v->ReleaseChildren();
      v->ClearReferences();
    }
  KelCollectorRunning() = saved;
  for (KelValue* v = g_head; v;) {
    if (v->IsMarked()) {
      // Survivors must start the next collection with a clear mark, or they would be skipped by
      // its trace.
      v->SetMark(false);
      v = KelGC::GetNextGCKelValue(v);
      continue;
    }
    // Read before Delete frees v's header. With A marked and B and C not, deleting B resumes at
    // A's new next, C.
    KelValue* prev = KelGC::GetPrevGCKelValue(v);
    if (v->IsPending()) {
      KelValueVector* pending = KelPendingValues();
      // Backwards, so a removal does not shift entries still to be checked; a null vector starts
      // at -1 and skips the loop.
      for (int i = pending ? pending->count - 1 : -1; i >= 0; --i)
        if (pending->items[i] == v) pending->RemoveAt(i);
    }
    v->Delete();
    v = prev ? KelGC::GetNextGCKelValue(prev) : g_head;
  }
  KelFlushPending();
  KelTrimFreeLists();
}

void KelDestroyAllCollected() {
  KelFlushPending();
  bool saved = KelCollectorRunning();
  KelCollectorRunning() = true;
  for (KelValue* v = g_head; v; v = KelGC::GetNextGCKelValue(v)) {
    v->ReleaseChildren();
    v->ClearReferences();
  }
  KelCollectorRunning() = saved;
  KelFlushPending();
  // The head is read afresh each round, so no pointer is carried across a Delete. The loop ends
  // because Delete takes the value off the list.
  while (g_head) {
    KelValue* v = g_head;
    // Off the pending stack first: the stack must not keep a freed value.
    if (v->IsPending()) {
      KelValueVector* pending = KelPendingValues();
      for (int i = pending ? pending->count - 1 : -1; i >= 0; --i)
        if (pending->items[i] == v) pending->RemoveAt(i);
    }
    v->Delete();
  }
  KelFlushPending();
  KelTrimFreeLists();
}
