// The collected-values list and the shutdown pass over it.
#include "engine/vectorui/runtime/gc.h"

#include "engine/vectorui/runtime/kelhost.h"

namespace {
KelValue* g_head = nullptr;
constexpr std::size_t kHeader = sizeof(KelGC::GCLinkedList);
static_assert(kHeader % 8 == 0,
              "values after the header stay aligned");

void Unlink(KelValue* v) {
  KelGC::GCLinkedList* link = KelGC::GetGCLinkedList(v);
  if (link->prev) KelGC::GetGCLinkedList(link->prev)->next = link->next;
  if (link->next) KelGC::GetGCLinkedList(link->next)->prev = link->prev;
  if (g_head == v) g_head = link->next;
  link->prev = link->next = nullptr;
}
}  // namespace

KelGC::GCLinkedList* KelGC::GetGCLinkedList(KelValue* value) {
  return reinterpret_cast<GCLinkedList*>(reinterpret_cast<char*>(value) - kHeader);
}
KelValue* KelGC::GetNextGCKelValue(KelValue* value) { return GetGCLinkedList(value)->next; }
KelValue* KelGC::GetPrevGCKelValue(KelValue* value) { return GetGCLinkedList(value)->prev; }
KelValue* KelGC::Head() { return g_head; }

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
