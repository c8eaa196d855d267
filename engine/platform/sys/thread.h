#pragma once
// Threads with numbered priorities, the main-thread record, locks, events
// and the locked intrusive list.
#include <cstddef>
#include <cstdint>

#include "platform/base/sync.h"
#include "platform/base/wintypes.h"

struct THR_THREAD {
  HANDLE handle;
  DWORD id;
};
// Stands for the calling thread in THR_isCurrent and THR_setPriority.
inline THR_THREAD* const THR_SELF = reinterpret_cast<THR_THREAD*>(static_cast<std::intptr_t>(-1));

void THR_registerMain();
void THR_releaseMain();
bool THR_isCurrent(const THR_THREAD* thread);
// Levels: 1 above normal, 2 highest, 3 time critical, -1 below normal,
// -2 lowest, -3 idle, anything else normal. Null is the main thread.
bool THR_setPriority(THR_THREAD* thread, int level);
bool THR_create(THR_THREAD* record, void (*function)(void*), void* argument, std::size_t stackSize, int level);
bool THR_create(THR_THREAD* record, void (*function)(), std::size_t stackSize, int level);
// Waits for the thread to end and closes its handle.
void THR_join(THR_THREAD* record);
void THR_sleep(DWORD milliseconds);

using CS = CRITICAL_SECTION;
void CS_init(CS* cs);
void CS_enter(CS* cs);
void CS_leave(CS* cs);
void CS_destroy(CS* cs);

struct EVENT {
  HANDLE handle;
};
bool EVENT_create(EVENT* event);  // auto-reset, not signalled
void EVENT_set(EVENT* event);
void EVENT_wait(EVENT* event);
void EVENT_close(EVENT* event);

// Intrusive singly linked list; a node's first field is its link.
struct LIST_NODE {
  LIST_NODE* next;
};
using LIST_KeyFn = std::uint32_t (*)(const void* node, void* user);
using LIST_PredFn = int (*)(const void* node, void* argument);
using LIST_VisitFn = int (*)(void* node, void* argument);

enum : std::uint32_t { LIST_CHANGED = 1, LIST_OWNS_LOCK = 2 };

struct LIST {
  int count;
  std::uint32_t flags;
  LIST_NODE* head;
  LIST_NODE* tail;
  LIST_KeyFn keyFunction;
  void* userValue;
  CS* lock;  // the own lock below, or the lock of the list it shares
  CS ownLock;
};

void LIST_init(LIST* list, LIST_KeyFn keyFunction, void* userValue);
// Shares the very lock of other (which must outlive this list).
void LIST_initSharingLock(LIST* list, LIST_KeyFn keyFunction, void* userValue, LIST* other);
void LIST_destroy(LIST* list);
void LIST_lock(LIST* list);
void LIST_unlock(LIST* list);
void LIST_pushFront(LIST* list, void* node);
void LIST_pushBack(LIST* list, void* node);
void* LIST_popFront(LIST* list);
// Before the first node whose key is greater than or equal to the new one's.
void LIST_insertSorted(LIST* list, void* node);
int LIST_remove(LIST* list, void* node);
void* LIST_find(LIST* list, LIST_PredFn predicate, void* argument);
void* LIST_findRemove(LIST* list, LIST_PredFn predicate, void* argument);
// Visits nodes until the function returns 0 or the list changes; returns the
// nodes visited when it stopped early, -1 when it reached the end.
int LIST_forEach(LIST* list, LIST_VisitFn function, void* argument);
