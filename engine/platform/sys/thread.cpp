#include "engine/platform/sys/thread.h"

#include <atomic>
#include <cstring>

#include "engine/platform/sys/shutdown.h"
#include "platform/base/handles.h"
#include "platform/base/threads.h"

namespace {

struct MainThread {
  bool registered;
  DWORD id;
  HANDLE handle;
};
MainThread g_main;

struct StartBlock {
  void (*withArg)(void*);
  void (*noArg)();
  void* argument;
  std::atomic<bool> taken;
};

DWORD ThreadEntry(LPVOID parameter) {
  auto* start = static_cast<StartBlock*>(parameter);
  auto withArg = start->withArg;
  auto noArg = start->noArg;
  void* argument = start->argument;
  start->taken.store(true, std::memory_order_release);  // the caller's frame may go now
  if (withArg) {
    withArg(argument);
  } else if (noArg) {
    noArg();
  }
  return 0;
}

int Win32Priority(int level) {
  switch (level) {
    case 1: return THREAD_PRIORITY_ABOVE_NORMAL;
    case 2: return THREAD_PRIORITY_HIGHEST;
    case 3: return THREAD_PRIORITY_TIME_CRITICAL;
    case -1: return THREAD_PRIORITY_BELOW_NORMAL;
    case -2: return THREAD_PRIORITY_LOWEST;
    case -3: return THREAD_PRIORITY_IDLE;
    default: return THREAD_PRIORITY_NORMAL;
  }
}

bool Create(THR_THREAD* record, StartBlock* start, std::size_t stackSize, int level) {
  if (!record) return false;
  record->handle = CreateThread(nullptr, stackSize, ThreadEntry, start, CREATE_SUSPENDED, &record->id);
  if (!record->handle) {
    record->id = 0;
    return false;
  }
  SetThreadPriority(record->handle, Win32Priority(level));
  ResumeThread(record->handle);
  while (!start->taken.load(std::memory_order_acquire)) Sleep(1);
  return true;
}

}  // namespace

void THR_releaseMain() {
  if (!g_main.registered) return;
  if (g_main.handle) CloseHandle(g_main.handle);
  g_main = {};
}

void THR_registerMain() {
  if (g_main.registered) return;
  g_main.id = GetCurrentThreadId();
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &g_main.handle, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  g_main.registered = true;
  SYS_addShutdownCallback(THR_releaseMain);
}

bool THR_isCurrent(const THR_THREAD* thread) {
  if (thread == THR_SELF) return true;
  if (!thread) return g_main.registered && g_main.id == GetCurrentThreadId();
  return thread->id == GetCurrentThreadId();
}

bool THR_setPriority(THR_THREAD* thread, int level) {
  HANDLE h;
  if (thread == THR_SELF) {
    h = GetCurrentThread();
  } else if (!thread) {
    if (!g_main.registered) return false;
    h = g_main.handle;
  } else {
    h = thread->handle;
  }
  return h && SetThreadPriority(h, Win32Priority(level));
}

bool THR_create(THR_THREAD* record, void (*function)(void*), void* argument, std::size_t stackSize, int level) {
  StartBlock start{function, nullptr, argument, {false}};
  return Create(record, &start, stackSize, level);
}

bool THR_create(THR_THREAD* record, void (*function)(), std::size_t stackSize, int level) {
  StartBlock start{nullptr, function, nullptr, {false}};
  return Create(record, &start, stackSize, level);
}

void THR_join(THR_THREAD* record) {
  if (!record || !record->handle) return;
  WaitForSingleObject(record->handle, INFINITE);
  CloseHandle(record->handle);
  record->handle = nullptr;
}

void THR_sleep(DWORD milliseconds) { SleepEx(milliseconds, TRUE); }

// ---------------------------------------------------------------------------

void CS_init(CS* cs) { InitializeCriticalSection(cs); }
void CS_enter(CS* cs) { EnterCriticalSection(cs); }
void CS_leave(CS* cs) { LeaveCriticalSection(cs); }

void CS_destroy(CS* cs) {
  DeleteCriticalSection(cs);
  const std::uint32_t marker = 0x6D757446;  // marks a destroyed lock in dumps
  std::memcpy(cs, &marker, sizeof(marker));
}

bool EVENT_create(EVENT* event) {
  event->handle = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return event->handle != nullptr;
}

void EVENT_set(EVENT* event) { SetEvent(event->handle); }
void EVENT_wait(EVENT* event) { WaitForSingleObject(event->handle, INFINITE); }

void EVENT_close(EVENT* event) {
  if (event->handle) CloseHandle(event->handle);
  event->handle = nullptr;
}

// ---------------------------------------------------------------------------

namespace {

std::uint32_t IdentityKey(const void* node, void*) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(node));
}

LIST_NODE* AsNode(void* p) { return static_cast<LIST_NODE*>(p); }

void Reset(LIST* list, LIST_KeyFn keyFunction, void* userValue) {
  list->count = 0;
  list->head = list->tail = nullptr;
  list->keyFunction = keyFunction ? keyFunction : IdentityKey;
  list->userValue = userValue;
}

// Unlinks node given its predecessor (null for the head).
void Unlink(LIST* list, LIST_NODE* prev, LIST_NODE* node) {
  if (prev) {
    prev->next = node->next;
  } else {
    list->head = node->next;
  }
  if (list->tail == node) list->tail = prev;
  node->next = nullptr;
  --list->count;
  list->flags |= LIST_CHANGED;
}

struct Guard {
  LIST* list;
  explicit Guard(LIST* l) : list(l) { CS_enter(l->lock); }
  ~Guard() { CS_leave(list->lock); }
};

}  // namespace

void LIST_init(LIST* list, LIST_KeyFn keyFunction, void* userValue) {
  CS_init(&list->ownLock);
  list->lock = &list->ownLock;
  list->flags = LIST_OWNS_LOCK;
  Reset(list, keyFunction, userValue);
}

void LIST_initSharingLock(LIST* list, LIST_KeyFn keyFunction, void* userValue, LIST* other) {
  list->lock = other->lock;
  list->flags = 0;
  Reset(list, keyFunction, userValue);
}

void LIST_destroy(LIST* list) {
  if (list->flags & LIST_OWNS_LOCK) CS_destroy(&list->ownLock);
  list->flags &= ~LIST_OWNS_LOCK;
  list->lock = nullptr;
}

void LIST_lock(LIST* list) { CS_enter(list->lock); }
void LIST_unlock(LIST* list) { CS_leave(list->lock); }

void LIST_pushFront(LIST* list, void* p) {
  if (!p) return;
  Guard g(list);
  LIST_NODE* node = AsNode(p);
  node->next = list->head;
  list->head = node;
  if (!list->tail) list->tail = node;
  ++list->count;
  list->flags |= LIST_CHANGED;
}

void LIST_pushBack(LIST* list, void* p) {
  if (!p) return;
  Guard g(list);
  LIST_NODE* node = AsNode(p);
  node->next = nullptr;
  if (list->tail) {
    list->tail->next = node;
  } else {
    list->head = node;
  }
  list->tail = node;
  ++list->count;
  list->flags |= LIST_CHANGED;
}

void* LIST_popFront(LIST* list) {
  Guard g(list);
  LIST_NODE* node = list->head;
  if (node) Unlink(list, nullptr, node);
  return node;
}

void LIST_insertSorted(LIST* list, void* p) {
  if (!p) return;
  Guard g(list);
  LIST_NODE* node = AsNode(p);
  std::uint32_t key = list->keyFunction(node, list->userValue);
  LIST_NODE* prev = nullptr;
  LIST_NODE* cur = list->head;
  while (cur && list->keyFunction(cur, list->userValue) < key) {
    prev = cur;
    cur = cur->next;
  }
  node->next = cur;
  if (prev) {
    prev->next = node;
  } else {
    list->head = node;
  }
  if (!cur) list->tail = node;
  ++list->count;
  list->flags |= LIST_CHANGED;
}

int LIST_remove(LIST* list, void* p) {
  Guard g(list);
  LIST_NODE* prev = nullptr;
  for (LIST_NODE* cur = list->head; cur; prev = cur, cur = cur->next) {
    if (cur == p) {
      Unlink(list, prev, cur);
      return 1;
    }
  }
  return 0;
}

void* LIST_find(LIST* list, LIST_PredFn predicate, void* argument) {
  Guard g(list);
  for (LIST_NODE* cur = list->head; cur; cur = cur->next)
    if (predicate(cur, argument)) return cur;
  return nullptr;
}

void* LIST_findRemove(LIST* list, LIST_PredFn predicate, void* argument) {
  Guard g(list);
  LIST_NODE* prev = nullptr;
  for (LIST_NODE* cur = list->head; cur; prev = cur, cur = cur->next) {
    if (predicate(cur, argument)) {
      Unlink(list, prev, cur);
      return cur;
    }
  }
  return nullptr;
}

int LIST_forEach(LIST* list, LIST_VisitFn function, void* argument) {
  Guard g(list);
  std::uint32_t changed = list->flags & LIST_CHANGED;
  list->flags &= ~LIST_CHANGED;
  int visited = 0;
  int result = -1;
  for (LIST_NODE* cur = list->head; cur;) {
    LIST_NODE* next = cur->next;
    ++visited;
    if (!function(cur, argument) || (list->flags & LIST_CHANGED)) {
      result = visited;
      break;
    }
    cur = next;
  }
  list->flags |= changed;
  return result;
}
