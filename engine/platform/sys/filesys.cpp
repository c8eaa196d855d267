#include "engine/platform/sys/filesys.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/platform/sys/archive.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/sys/shutdown.h"
#include "engine/platform/sys/thread.h"
#include "engine/platform/sys/timer.h"
#include "platform/base/lasterror.h"
#include "platform/base/threads.h"

namespace {

enum : std::uint32_t {
  OPF_OWNS_NAME = 1,
  OPF_CANCELLED = 2,
  OPF_HAS_CALLBACK = 4,
  OPF_CALLED = 8,
  OPF_FINISHED = 16,  // on the completed list
};

struct Mount {
  Mount* next;
  int id;
  int device;
  FHANDLE file;
  const std::uint8_t* memory;
  std::uint64_t size;
  char path[260];
};

struct Op {
  Op* next;
  // Read by handle searches under any device's lock: atomic.
  std::atomic<FILEOP> handle;
  int kind;
  std::uint32_t flags;
  std::uint8_t status;
  std::uint8_t priority;
  DWORD error;
  FHANDLE file;
  void* userData;
  FILE_Callback callback;
  std::uint64_t offset;
  std::uint32_t length;
  void* buffer;
};

struct Device {
  std::atomic<bool> running;
  THR_THREAD thread;
  Op* current;
  LIST pending;
  LIST completed;
  EVENT wake;
  HANDLE done;  // manual reset
  CS atomicLock;
  std::uint32_t serial;
  std::atomic<int> threshold;  // set inside an atomic section, read by the device thread
  bool started;
  int executed;
};

struct State {
  bool initialised = false;
  std::atomic<bool> shuttingDown{false};
  Device* devices = nullptr;
  Op* ops = nullptr;
  int opCount = 0;
  void* block = nullptr;
  LIST freeOps;  // its lock is the global lock
  LIST mounts;
  CS mountIdLock;
  int nextMountId = -1;
};
State g;
std::atomic<bool> g_synchronous{false};

std::uint32_t PendingKey(const void* node, void*) {
  const Op* op = static_cast<const Op*>(node);
  return (std::uint32_t(op->priority) << 24) | ((op->handle >> 5) & 0xFFFFFF);
}

int DeviceOf(FILEOP handle) { return int(handle & 31); }

Device* RunningDevice(FILEOP handle) {
  if (!g.initialised || !handle) return nullptr;
  Device* d = &g.devices[DeviceOf(handle)];
  return d->running ? d : nullptr;
}

// The record of a live operation (pending, running or finished); callers
// hold the device lock.
Op* FindOp(FILEOP handle) {
  for (int i = 0; i < g.opCount; ++i)
    if (g.ops[i].handle == handle) return &g.ops[i];
  return nullptr;
}

int ReportedStatus(const Op* op) {
  if (!(op->flags & OPF_FINISHED)) return FILESTATUS_PENDING;
  if (op->flags & OPF_CANCELLED) return FILESTATUS_CANCELLED;
  return op->status;
}

bool SameArchive(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a == '/' ? '\\' : *a, y = *b == '/' ? '\\' : *b;
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
    if (!x) return true;
  }
}

void Perform(Op* op) {
  SetLastError(0);
  switch (op->kind) {
    case FILEOP_OPEN: {
      bool search = (op->offset & FOPEN_READONLY) && !(op->offset & FOPEN_NOMOUNTS);
      op->file = FILE_openpath(static_cast<const char*>(op->buffer), std::uint32_t(op->offset), search);
      op->status = op->file ? FILESTATUS_DONE : FILESTATUS_FAILED;
      break;
    }
    case FILEOP_CLOSE:
      op->status = FILESTATUS_DONE;
      break;
    case FILEOP_READ:
    case FILEOP_WRITE: {
      FHANDLE_seek(op->file, std::int64_t(op->offset));
      SetLastError(0);
      op->length = op->kind == FILEOP_READ ? FHANDLE_read(op->file, op->buffer, op->length)
                                           : FHANDLE_write(op->file, op->buffer, op->length);
      op->status = GetLastError() ? FILESTATUS_FAILED : FILESTATUS_DONE;
      break;
    }
    case FILEOP_SIZE: {
      std::uint64_t size = 0;
      op->status = FHANDLE_info(op->file, nullptr, &size) ? FILESTATUS_DONE : FILESTATUS_FAILED;
      op->offset = size;
      break;
    }
    case FILEOP_EXISTS: {
      FHANDLE h = FILE_openpath(static_cast<const char*>(op->buffer), FOPEN_READONLY, true);
      op->offset = h ? 1 : 0;
      if (h) FHANDLE_close(h);
      op->status = FILESTATUS_DONE;
      break;
    }
    case FILEOP_MOUNT: {
      auto* m = static_cast<Mount*>(op->buffer);
      m->file = FILE_openpath(m->path, FOPEN_READONLY | FOPEN_MAP, true);
      m->memory = m->file ? FHANDLE_memory(m->file) : nullptr;
      FHANDLE_info(m->file, nullptr, &m->size);
      op->file = m->file;
      op->status = m->memory ? FILESTATUS_DONE : FILESTATUS_FAILED;
      break;
    }
    case FILEOP_UNMOUNT:
      LIST_remove(&g.mounts, op->buffer);
      op->status = FILESTATUS_DONE;
      break;
    default:
      SYS_error("FILE_devicethread - UNKNOWN TYPE OF OPERATION %d.\n", op->kind);
  }
  if (op->status == FILESTATUS_FAILED) {
    op->error = GetLastError();
    if (!op->error) op->error = ERROR_FILE_NOT_FOUND;
  }
}

void DeviceThread(void* argument) {
  Device* d = &g.devices[reinterpret_cast<std::intptr_t>(argument)];
  d->running = true;
  SetEvent(d->done);
  while (!g.shuttingDown) {
    LIST_lock(&d->pending);
    if (d->current) {
      // An operation its caller runs (QueueOp): the next waits for it.
      LIST_unlock(&d->pending);
      EVENT_wait(&d->wake);
      continue;
    }
    Op* op = static_cast<Op*>(LIST_popFront(&d->pending));
    if (op && op->priority > d->threshold) {
      LIST_insertSorted(&d->pending, op);
      op = nullptr;
    }
    d->current = op;
    // Read under the lock: callers change the flags under it. A cancel that
    // comes later stops the transfer itself.
    const bool cancelled = op && (op->flags & OPF_CANCELLED);
    LIST_unlock(&d->pending);
    if (!op) {
      EVENT_wait(&d->wake);
      continue;
    }
    if (!cancelled) {
      Perform(op);
    } else if (op->kind == FILEOP_READ || op->kind == FILEOP_WRITE) {
      op->length = 0;  // nothing was moved
    }
    FILE_Callback callback = nullptr;
    LIST_lock(&d->pending);
    ++d->executed;
    op->flags |= OPF_FINISHED;
    LIST_pushFront(&d->completed, op);
    d->current = nullptr;
    if ((op->flags & OPF_HAS_CALLBACK) && !(op->flags & OPF_CALLED)) {
      op->flags |= OPF_CALLED;
      callback = op->callback;
    }
    FILEOP handle = op->handle;
    int status = ReportedStatus(op);
    void* userData = op->userData;
    LIST_unlock(&d->pending);
    if (callback) callback(handle, status, userData);
    SetEvent(d->done);
  }
  d->running = false;
}

Op* AllocateOp(int device, int kind, int priority, void* userData) {
  Op* op = static_cast<Op*>(LIST_popFront(&g.freeOps));
  if (!op) SYS_error("FILE_allocateop - NO FREE OPS LEFT TO ALLOCATE.\n");
  FILE_startdevice(device);
  Device* d = &g.devices[device];
  op->next = nullptr;
  op->flags = 0;
  op->status = 0;
  op->error = 0;
  op->file = 0;
  op->callback = nullptr;
  op->offset = 0;
  op->length = 0;
  op->buffer = nullptr;
  op->kind = kind;
  op->priority = std::uint8_t(priority < 0 ? 0 : (priority > 255 ? 255 : priority));
  op->userData = userData;
  LIST_lock(&d->pending);
  op->handle = FILEOP(device) | (d->serial << 5);
  d->serial = d->serial >= 0xFFFFFF ? 1 : d->serial + 1;
  LIST_unlock(&d->pending);
  return op;
}

// Queues the operation for its device's thread. One that its caller waits
// for at once (`waited`) runs on the caller's thread instead when the device
// has nothing queued or running and its priority is not held back: the
// device would take it at once all the same, and handing it over and back
// costs two thread switches, more than most operations take (a path search
// asks a dozen of them). The device thread takes nothing while it runs.
FILEOP QueueOp(Op* op, bool waited = false) {
  Device* d = &g.devices[DeviceOf(op->handle)];
  FILEOP handle = op->handle;
  LIST_lock(&d->pending);
  const bool here = (waited || g_synchronous.load(std::memory_order_relaxed)) && d->current == nullptr && d->pending.count == 0 && op->priority <= d->threshold &&
                    !THR_isCurrent(&d->thread);
  if (!here) {
    LIST_insertSorted(&d->pending, op);
    LIST_unlock(&d->pending);
    EVENT_set(&d->wake);
    return handle;
  }
  d->current = op;
  LIST_unlock(&d->pending);
  // The caller's last error is its own, as when the device thread runs it.
  const DWORD callerError = GetLastError();
  Perform(op);
  SetLastError(callerError);
  LIST_lock(&d->pending);
  ++d->executed;
  op->flags |= OPF_FINISHED;
  LIST_pushFront(&d->completed, op);
  d->current = nullptr;
  const bool more = d->pending.count != 0;
  LIST_unlock(&d->pending);
  // What others queued meanwhile waited for this one.
  if (more) EVENT_set(&d->wake);
  return handle;
}

Mount* FindMount(int id) {
  struct Arg {
    int id;
  } arg{id};
  return static_cast<Mount*>(LIST_find(
      &g.mounts, [](const void* n, void* a) { return int(static_cast<const Mount*>(n)->id == static_cast<Arg*>(a)->id); },
      &arg));
}

void FreeMount(Mount* m) {
  if (m->file) FHANDLE_close(m->file);
  std::free(m);
}

}  // namespace

// ---------------------------------------------------------------------------

bool FILESYS_initialised() { return g.initialised; }

void FILESYS_init(int fileRecords, int, int operations) {
  if (g.initialised) return;
  if (fileRecords <= 0) fileRecords = 64;
  if (operations <= 0) operations = 64;
  THR_registerMain();
  std::size_t bytes = sizeof(Device) * FILESYS_DEVICES + sizeof(Op) * std::size_t(operations) +
                      FHANDLE_tableBytes(fileRecords);
  g.block = std::calloc(1, bytes);
  if (!g.block) SYS_error("FILESYS_init - OUT OF MEMORY.\n");
  auto* p = static_cast<std::uint8_t*>(g.block);
  g.devices = reinterpret_cast<Device*>(p);
  for (int i = 0; i < FILESYS_DEVICES; ++i) new (&g.devices[i]) Device();
  g.ops = reinterpret_cast<Op*>(p + sizeof(Device) * FILESYS_DEVICES);
  g.opCount = operations;
  LIST_init(&g.freeOps, nullptr, nullptr);
  for (int i = 0; i < operations; ++i) LIST_pushBack(&g.freeOps, &g.ops[i]);
  LIST_init(&g.mounts, nullptr, nullptr);
  CS_init(&g.mountIdLock);
  g.nextMountId = -1;
  FHANDLE_initTable(fileRecords, p + sizeof(Device) * FILESYS_DEVICES + sizeof(Op) * std::size_t(operations));
  g.shuttingDown = false;
  g.initialised = true;
  SYS_addShutdownCallback(FILESYS_shutdown);
}

void FILE_startdevice(int device) {
  if (!g.initialised || device < 0 || device >= FILESYS_DEVICES) return;
  Device* d = &g.devices[device];
  LIST_lock(&g.freeOps);
  if (!d->started) {
    d->current = nullptr;
    LIST_init(&d->pending, PendingKey, nullptr);
    LIST_initSharingLock(&d->completed, nullptr, nullptr, &d->pending);
    EVENT_create(&d->wake);
    d->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CS_init(&d->atomicLock);
    d->serial = 1;
    d->threshold = 255;
    d->started = true;
    if (!THR_create(&d->thread, DeviceThread, reinterpret_cast<void*>(std::intptr_t(device)), 0, 1))
      SYS_error("FILE_startdevice - FAILED TO START THREAD FOR FILE SYSTEM DEVICE.\n");
    WaitForSingleObject(d->done, INFINITE);
  }
  LIST_unlock(&g.freeOps);
}

void FILESYS_shutdown() {
  if (!g.initialised) return;
  while (Mount* m = static_cast<Mount*>(LIST_popFront(&g.mounts))) FreeMount(m);
  g.shuttingDown = true;
  for (int i = 0; i < FILESYS_DEVICES; ++i) {
    Device* d = &g.devices[i];
    if (!d->started) continue;
    EVENT_set(&d->wake);
    while (d->running) Sleep(0);
    THR_join(&d->thread);
  }
  for (int i = 0; i < g.opCount; ++i)
    if (g.ops[i].handle && (g.ops[i].flags & OPF_OWNS_NAME)) std::free(g.ops[i].buffer);
  for (int i = 0; i < FILESYS_DEVICES; ++i) {
    Device* d = &g.devices[i];
    if (!d->started) continue;
    EVENT_close(&d->wake);
    CloseHandle(d->done);
    CS_destroy(&d->atomicLock);
    LIST_destroy(&d->completed);
    LIST_destroy(&d->pending);
  }
  FHANDLE_closeAll();
  LIST_destroy(&g.freeOps);
  LIST_destroy(&g.mounts);
  CS_destroy(&g.mountIdLock);
  std::free(g.block);
  g.block = nullptr;
  g.devices = nullptr;
  g.ops = nullptr;
  g.opCount = 0;
  g.initialised = false;
  SYS_removeShutdownCallback(FILESYS_shutdown);
}

// ---------------------------------------------------------------------------

FHANDLE FILE_openpath(const char* name, std::uint32_t openFlags, bool searchMounts) {
  if (!name) return 0;
  char archive[260] = "";
  const char* member = name;
  FHANDLE h = 0;
  if (const char* bar = std::strchr(name, '|')) {
    std::size_t n = std::size_t(bar - name);
    if (n > 259) n = 259;
    std::memcpy(archive, name, n);
    archive[n] = 0;
    member = bar + 1;
  } else {
    FHANDLE_open(name, openFlags, &h);
  }
  if (searchMounts && !h && g.initialised) {
    LIST_lock(&g.mounts);
    for (auto* m = reinterpret_cast<Mount*>(g.mounts.head); m; m = m->next) {
      if (archive[0] && !SameArchive(m->path, archive)) continue;
      std::uint64_t size = 0;
      const std::uint8_t* bytes = ARCHIVE_memberByName(m->memory, std::size_t(m->size), member, &size);
      if (bytes) {
        FHANDLE_openMemory(bytes, size, m->device, &h);
        break;
      }
      if (archive[0]) break;
    }
    LIST_unlock(&g.mounts);
  }
  return h;
}

namespace {
char* CopyName(const char* name) {
  std::size_t n = name ? std::strlen(name) : 0;
  char* copy = static_cast<char*>(std::malloc(n + 1));
  if (!copy) SYS_error("FILE_queueop - OUT OF MEMORY.\n");
  std::memcpy(copy, name ? name : "", n);
  copy[n] = 0;
  return copy;
}
}  // namespace

namespace {

FILEOP QueueOpen(const char* name, std::uint32_t openFlags, int priority, void* userData, bool waited) {
  Op* op = AllocateOp(PATH_deviceOf(name), FILEOP_OPEN, priority, userData);
  op->buffer = CopyName(name);
  op->flags |= OPF_OWNS_NAME;
  op->offset = openFlags;
  return QueueOp(op, waited);
}

FILEOP QueueExists(const char* name, int priority, void* userData, bool waited) {
  Op* op = AllocateOp(PATH_deviceOf(name), FILEOP_EXISTS, priority, userData);
  op->buffer = CopyName(name);
  op->flags |= OPF_OWNS_NAME;
  return QueueOp(op, waited);
}

FILEOP QueueClose(FHANDLE file, int priority, void* userData, bool waited) {
  Op* op = AllocateOp(FHANDLE_device(file), FILEOP_CLOSE, priority, userData);
  op->file = file;
  return QueueOp(op, waited);
}

FILEOP QueueRead(FHANDLE file, std::uint64_t offset, void* buffer, std::uint32_t length, int priority, void* userData,
                 bool waited) {
  Op* op = AllocateOp(FHANDLE_device(file), FILEOP_READ, priority, userData);
  op->file = file;
  op->offset = offset;
  op->buffer = buffer;
  op->length = length;
  return QueueOp(op, waited);
}

FILEOP QueueWrite(FHANDLE file, std::uint64_t offset, const void* buffer, std::uint32_t length, int priority,
                  void* userData, bool waited) {
  Op* op = AllocateOp(FHANDLE_device(file), FILEOP_WRITE, priority, userData);
  op->file = file;
  op->offset = offset;
  op->buffer = const_cast<void*>(buffer);
  op->length = length;
  return QueueOp(op, waited);
}

FILEOP QueueSize(FHANDLE file, int priority, void* userData, bool waited) {
  Op* op = AllocateOp(FHANDLE_device(file), FILEOP_SIZE, priority, userData);
  op->file = file;
  return QueueOp(op, waited);
}

FILEOP QueueMount(const char* archivePath, int, int priority, void* userData, bool waited) {
  auto* m = static_cast<Mount*>(std::calloc(1, sizeof(Mount)));
  if (!m) return 0;
  CS_enter(&g.mountIdLock);
  m->id = g.nextMountId--;
  CS_leave(&g.mountIdLock);
  m->device = PATH_deviceOf(archivePath);
  std::snprintf(m->path, sizeof(m->path), "%s", archivePath ? archivePath : "");
  Op* op = AllocateOp(m->device, FILEOP_MOUNT, priority, userData);
  op->buffer = m;
  return QueueOp(op, waited);
}

FILEOP QueueUnmount(int mountId, int priority, void* userData, bool waited) {
  Mount* m = FindMount(mountId);
  if (!m) return 0;
  Op* op = AllocateOp(FHANDLE_device(m->file), FILEOP_UNMOUNT, priority, userData);
  op->buffer = m;
  return QueueOp(op, waited);
}

}  // namespace

FILEOP FILE_queueOpen(const char* name, std::uint32_t openFlags, int priority, void* userData) {
  return QueueOpen(name, openFlags, priority, userData, false);
}
FILEOP FILE_queueExists(const char* name, int priority, void* userData) {
  return QueueExists(name, priority, userData, false);
}
FILEOP FILE_queueClose(FHANDLE file, int priority, void* userData) {
  return QueueClose(file, priority, userData, false);
}
FILEOP FILE_queueRead(FHANDLE file, std::uint64_t offset, void* buffer, std::uint32_t length, int priority,
                      void* userData) {
  return QueueRead(file, offset, buffer, length, priority, userData, false);
}
FILEOP FILE_queueWrite(FHANDLE file, std::uint64_t offset, const void* buffer, std::uint32_t length, int priority,
                       void* userData) {
  return QueueWrite(file, offset, buffer, length, priority, userData, false);
}
FILEOP FILE_queueSize(FHANDLE file, int priority, void* userData) { return QueueSize(file, priority, userData, false); }
FILEOP FILE_queueMount(const char* archivePath, int reserved, int priority, void* userData) {
  return QueueMount(archivePath, reserved, priority, userData, false);
}
FILEOP FILE_queueUnmount(int mountId, int priority, void* userData) {
  return QueueUnmount(mountId, priority, userData, false);
}

// ---------------------------------------------------------------------------

int FILESYS_status(FILEOP handle) {
  Device* d = RunningDevice(handle);
  if (!d) return FILESTATUS_UNKNOWN;
  LIST_lock(&d->pending);
  Op* op = FindOp(handle);
  int status = op ? ReportedStatus(op) : FILESTATUS_UNKNOWN;
  LIST_unlock(&d->pending);
  return status;
}

int FILESYS_waitop(FILEOP handle) {
  Device* d = RunningDevice(handle);
  if (!d) return -3;
  bool main = THR_isCurrent(nullptr);
  while (FILESYS_status(handle) == FILESTATUS_PENDING) {
    if (main) {
      SYNCTASK_run(0);
      // A pause of at most a millisecond that the device's next finished
      // operation ends: most operations take microseconds, and a full
      // millisecond for each of a file's open, size, read and close added
      // up to half a second of the start-up. Reset before the last look,
      // so that an operation finishing in between still ends the pause.
      ResetEvent(d->done);
      if (FILESYS_status(handle) != FILESTATUS_PENDING) break;
      WaitForSingleObject(d->done, 1);
    } else {
      // The done event is shared by every waiter of the device; a bounded
      // wait keeps a reset by another waiter from stranding this one.
      WaitForSingleObject(d->done, 5);
      ResetEvent(d->done);
    }
  }
  return FILESYS_status(handle);
}

void FILESYS_callbackop(FILEOP handle, FILE_Callback callback) {
  if (!callback) SYS_error("FILESYS_callbackop - can not specify a NULL callback.\n");
  Device* d = RunningDevice(handle);
  if (!d) SYS_error("FILESYS_callbackop - UNKNOWN FILEOP.\n");
  LIST_lock(&d->pending);
  Op* op = FindOp(handle);
  if (!op) {
    LIST_unlock(&d->pending);
    SYS_error("FILESYS_callbackop - UNKNOWN FILEOP.\n");
  }
  op->callback = callback;
  op->flags |= OPF_HAS_CALLBACK;
  if ((op->flags & OPF_FINISHED) && !(op->flags & OPF_CALLED)) {
    op->flags |= OPF_CALLED;
    callback(handle, ReportedStatus(op), op->userData);
  }
  LIST_unlock(&d->pending);
}

std::int64_t FILESYS_completeop(FILEOP handle) {
  Device* d = RunningDevice(handle);
  Op* op = nullptr;
  if (d) {
    LIST_lock(&d->pending);
    op = FindOp(handle);
    if (op && !LIST_remove(&d->completed, op)) op = nullptr;
    LIST_unlock(&d->pending);
  }
  if (!op) SYS_error("FILESYS_completeop - OPERATION NOT FOUND IN COMPLETED LIST.\n");
  bool ok = op->status == FILESTATUS_DONE && !(op->flags & OPF_CANCELLED);
  std::int64_t result = 0;
  switch (op->kind) {
    case FILEOP_OPEN:
      if (op->file && (op->flags & OPF_CANCELLED)) {
        FHANDLE_close(op->file);
      } else if (ok) {
        result = op->file;
      }
      break;
    case FILEOP_CLOSE:
      result = FHANDLE_close(op->file);
      break;
    case FILEOP_READ:
    case FILEOP_WRITE:
      result = op->length;
      break;
    case FILEOP_SIZE:
    case FILEOP_EXISTS:
      result = ok ? std::int64_t(op->offset) : 0;
      break;
    case FILEOP_MOUNT: {
      auto* m = static_cast<Mount*>(op->buffer);
      if (ok) {
        LIST_pushBack(&g.mounts, m);
        result = m->id;
      } else {
        FreeMount(m);
      }
      break;
    }
    case FILEOP_UNMOUNT:
      FreeMount(static_cast<Mount*>(op->buffer));
      result = 1;
      break;
  }
  if (op->flags & OPF_OWNS_NAME) std::free(op->buffer);
  op->buffer = nullptr;
  op->handle = 0;
  LIST_pushBack(&g.freeOps, op);
  return result;
}

int FILESYS_cancelop(FILEOP handle) {
  Device* d = RunningDevice(handle);
  if (!d) return 0;
  FILE_Callback callback = nullptr;
  void* userData = nullptr;
  LIST_lock(&d->pending);
  Op* op = FindOp(handle);
  if (!op || op->kind == FILEOP_CLOSE || (op->flags & OPF_FINISHED)) {
    LIST_unlock(&d->pending);
    return 0;
  }
  op->flags |= OPF_CANCELLED;
  if (d->current == op) {
    if (op->kind == FILEOP_READ || op->kind == FILEOP_WRITE) FHANDLE_stopTransfer(op->file);
  } else if (LIST_remove(&d->pending, op)) {
    if (op->kind == FILEOP_READ || op->kind == FILEOP_WRITE) op->length = 0;
    op->flags |= OPF_FINISHED;
    LIST_pushFront(&d->completed, op);
    if ((op->flags & OPF_HAS_CALLBACK) && !(op->flags & OPF_CALLED)) {
      op->flags |= OPF_CALLED;
      callback = op->callback;
      userData = op->userData;
    }
  }
  LIST_unlock(&d->pending);
  if (callback) callback(handle, FILESTATUS_CANCELLED, userData);
  SetEvent(d->done);
  return 1;
}

FILEOP FILESYS_setpriority(FILEOP handle, int priority) {
  Device* d = RunningDevice(handle);
  if (!d) return 0;
  FILEOP result = 0;
  LIST_lock(&d->pending);
  Op* op = FindOp(handle);
  if (op && LIST_remove(&d->pending, op)) {
    op->priority = std::uint8_t(priority < 0 ? 0 : (priority > 255 ? 255 : priority));
    LIST_insertSorted(&d->pending, op);
    result = handle;
  }
  LIST_unlock(&d->pending);
  if (result) EVENT_set(&d->wake);
  return result;
}

int FILESYS_atomic(int (*function)(int, void*), int device, int priority, void* argument) {
  if (!g.initialised) SYS_error("FILESYS_atomic - FILE SYSTEM NOT INITIALIZED, CALL FILESYS_init().\n");
  if (device < 0 || device >= FILESYS_DEVICES)
    SYS_error("FILESYS_atomic - CALLED WITH ILLEGAL FILE DEVICE (%d).\n", device);
  FILE_startdevice(device);
  Device* d = &g.devices[device];
  CS_enter(&d->atomicLock);
  if (d->threshold < priority)
    SYS_error("FILESYS_atomic - CALLED AT PRIORITY (%d) LOWER THAN CURRENT DEVICE PRIORITY (%d).\n", priority,
              d->threshold.load());
  int saved = d->threshold;
  d->threshold = priority;
  int result = function(priority, argument);
  d->threshold = saved;
  EVENT_set(&d->wake);
  CS_leave(&d->atomicLock);
  return result;
}

void FILESYS_setSynchronousForTesting(bool synchronous) { g_synchronous = synchronous; }

int FILESYS_executedCount(int device) {
  return g.initialised && device >= 0 && device < FILESYS_DEVICES ? g.devices[device].executed : 0;
}

// ---------------------------------------------------------------------------
// Blocking forms.

namespace {

std::int64_t WaitCollect(FILEOP op) {
  if (!op) return 0;
  FILESYS_waitop(op);
  return FILESYS_completeop(op);
}

std::uint64_t Transfer(FHANDLE file, std::uint64_t offset, void* buffer, std::uint64_t length, int priority,
                       bool write) {
  auto* at = static_cast<std::uint8_t*>(buffer);
  std::uint64_t total = 0;
  while (length) {
    const std::uint32_t asked = std::uint32_t(length < FILE_CHUNK ? length : FILE_CHUNK);
    const FILEOP op = write ? QueueWrite(file, offset, at, asked, priority, nullptr, true)
                            : QueueRead(file, offset, at, asked, priority, nullptr, true);
    const int status = FILESYS_waitop(op);
    const std::uint64_t moved = std::uint64_t(FILESYS_completeop(op));
    total += moved;
    if (status != FILESTATUS_DONE || moved != asked) break;
    offset += moved;
    at += moved;
    length -= moved;
  }
  return total;
}

}  // namespace

bool FILE_openWait(const char* name, std::uint32_t openFlags, int priority, FHANDLE* outFile) {
  FHANDLE h = FHANDLE(WaitCollect(QueueOpen(name, openFlags, priority, nullptr, true)));
  if (outFile) *outFile = h;
  return h != 0;
}

std::uint64_t FILE_readWait(FHANDLE file, std::uint64_t offset, void* buffer, std::uint64_t length, int priority) {
  return Transfer(file, offset, buffer, length, priority, false);
}

std::uint64_t FILE_writeWait(FHANDLE file, std::uint64_t offset, const void* buffer, std::uint64_t length,
                             int priority) {
  return Transfer(file, offset, const_cast<void*>(buffer), length, priority, true);
}

int FILE_closeWait(FHANDLE file, int priority) { return int(WaitCollect(QueueClose(file, priority, nullptr, true))); }

std::uint64_t FILE_sizeWait(FHANDLE file, int priority) {
  return std::uint64_t(WaitCollect(QueueSize(file, priority, nullptr, true)));
}

int FILE_existsWait(const char* name, int priority) {
  // Before the file system is set up (or after it is shut down) no file is
  // there to be found; queueing the question would need its operations.
  if (!g.initialised) return 0;
  return int(WaitCollect(QueueExists(name, priority, nullptr, true)));
}

int FILE_mountWait(const char* archivePath, int reserved, int priority, int* outMountId) {
  int id = int(WaitCollect(QueueMount(archivePath, reserved, priority, nullptr, true)));
  if (outMountId) *outMountId = id;
  return id != 0;
}

int FILE_unmountWait(int mountId, int priority) {
  return int(WaitCollect(QueueUnmount(mountId, priority, nullptr, true)));
}
