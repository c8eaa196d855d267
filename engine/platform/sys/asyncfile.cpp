/*
 * Loads files in the background as a chain of queued file operations: open, a size query when the
 * module allocates the buffer, reads of up to FILE_CHUNK bytes, then close. Each completion
 * callback queues the next step, and a request counts as finished once its pendingOp is zero.
 * Requests occupy a fixed array of blocks, recycled through a free list under g_lock.
 * ASYNCFILE_init must run first, and each started request holds its block until it is released or
 * aborted.
 */
#include "engine/platform/sys/asyncfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/sys/thread.h"
#include "engine/platform/sys/timer.h"
#include "platform/base/threads.h"

namespace {

struct Block {
  // Block index in the low byte, generation above it; below 256 while the block is free.
  ASYNCFILE_ID id;
  Block* nextFree;
  std::uint32_t loaded;
  bool released;
  bool aborted;
  // True when the buffer was allocated here; a caller's buffer is never freed by this module.
  bool ownBuffer;
  void* buffer;  // the start of the data
  FILEOP pendingOp;
  FHANDLE file;
  std::uint32_t offset;
  std::uint32_t remaining;
  std::uint8_t* cursor;
  // Sizes asked for, not received, by the first eight reads; later reads are not recorded.
  std::uint32_t reads[8];
  int readCount;
};

Block* g_blocks = nullptr;
int g_count = 0;
Block* g_freeHead = nullptr;
Block* g_freeTail = nullptr;
CS g_lock;
std::int32_t g_generation = 0;
int g_lastBlock = -1;

// Appends at the tail while Start takes from the head, so blocks are reused in turn. Resetting the
// id to the bare index makes the old id invalid. Once requests can run, the caller must hold
// g_lock.
void PushFree(Block* b) {
  b->id = ASYNCFILE_ID(b - g_blocks);
  b->nextFree = nullptr;
  if (g_freeTail) {
    g_freeTail->nextFree = b;
  } else {
    g_freeHead = b;
  }
  g_freeTail = b;
}

// Call with g_lock held. The low byte selects the block and the full comparison rejects ids from
// an earlier use: the first request gets block 0 and id 256, the second block 1 and id 512 + 1 =
// 513.
Block* Live(ASYNCFILE_ID id) {
  if (!g_blocks || id < 256 || (id & 0xFF) >= g_count) return nullptr;
  Block* b = &g_blocks[id & 0xFF];
  return b->id == id ? b : nullptr;
}

void OnClose(FILEOP, int, void*);
void OnRead(FILEOP, int, void*);

void Queue(Block* b, FILEOP op, FILE_Callback cb, const char* message) {
  if (!op) SYS_error("%s", message);
  CS_enter(&g_lock);
  // Stored before the callback is attached; otherwise a quick callback could finish the request
  // and then have its cleared pendingOp overwritten, leaving waiters stuck.
  b->pendingOp = op;
  CS_leave(&g_lock);
  FILESYS_callbackop(op, cb);
}

void QueueClose(Block* b, const char* message) {
  Queue(b, FILE_queueClose(b->file, 99, b), OnClose, message);
}

void QueueRead(Block* b, const char* message) {
  std::uint32_t n = b->remaining < FILE_CHUNK ? b->remaining : FILE_CHUNK;
  CS_enter(&g_lock);
  if (b->readCount < 8) b->reads[b->readCount++] = n;
  CS_leave(&g_lock);
  Queue(b, FILE_queueRead(b->file, b->offset, b->cursor, n, 99, b), OnRead, message);
}

void End(Block* b) {
  CS_enter(&g_lock);
  b->pendingOp = 0;
  // An aborted request that nobody released has no other owner, so it is recycled here. If release
  // is already waiting, it returns the block itself, and a second push would damage the free list.
  if (b->aborted && !b->released) {
    if (b->ownBuffer) std::free(b->buffer);
    b->buffer = nullptr;
    PushFree(b);
  }
  CS_leave(&g_lock);
}

void OnClose(FILEOP op, int, void* user) {
  FILESYS_completeop(op);
  End(static_cast<Block*>(user));
}

void OnRead(FILEOP op, int, void* user) {
  auto* b = static_cast<Block*>(user);
  std::uint32_t n = std::uint32_t(FILESYS_completeop(op));
  b->cursor += n;
  b->loaded += n;
  // A short read ends the transfer. When the size is an exact multiple of FILE_CHUNK, a final read
  // of zero bytes brings the request here.
  if (n < FILE_CHUNK || b->aborted) {
    QueueClose(b, "ASYNCFILE_load[at] - unable to initiate file close\n");
    return;
  }
  b->offset += n;
  b->remaining -= n;
  QueueRead(b, "ASYNCFILE_load[at] - unable to initiate file read\n");
}

void OnSize(FILEOP op, int, void* user) {
  auto* b = static_cast<Block*>(user);
  std::uint64_t size = std::uint64_t(FILESYS_completeop(op));
  if (b->aborted) {
    QueueClose(b, "ASYNCFILE_load - unable to initiate file close\n");
    return;
  }
  // Sizes are 32-bit here; a larger file or a failed allocation loads nothing.
  void* buffer = size <= 0xFFFFFFFFu ? std::malloc(size ? std::size_t(size) : 1) : nullptr;
  // An empty file still gets a one-byte allocation, so null means too large or out of memory. The
  // file is open by now and must be closed before the request can end.
  if (!buffer) {
    PRINT_alert("ASYNCFILE_load - unable to allocate %llu bytes\n", static_cast<unsigned long long>(size));
    QueueClose(b, "ASYNCFILE_load - unable to initiate file close\n");
    return;
  }
  b->remaining = std::uint32_t(size);
  b->buffer = buffer;
  b->cursor = static_cast<std::uint8_t*>(buffer);
  QueueRead(b, "ASYNCFILE_load - unable to initiate file read\n");
}

void OnOpen(FILEOP op, int, void* user) {
  auto* b = static_cast<Block*>(user);
  b->file = FHANDLE(FILESYS_completeop(op));
  if (!b->file) {
    // With no file there is nothing to close, so the request ends at once. Unless aborted, it then
    // reports done and releases with size 0.
    End(b);
  } else if (b->aborted) {
    QueueClose(b, "ASYNCFILE_load[at] - unable to initiate file close\n");
  } else if (b->ownBuffer) {
    Queue(b, FILE_queueSize(b->file, 99, b), OnSize, "ASYNCFILE_load - unable to initiate file size get\n");
  } else {
    QueueRead(b, "ASYNCFILE_loadat - unable to initiate file read\n");
  }
}

ASYNCFILE_ID Start(const char* name, void* buffer, std::uint32_t count, bool own) {
  const char* who = own ? "ASYNCFILE_load" : "ASYNCFILE_loadat";
  CS_enter(&g_lock);
  Block* b = g_freeHead;
  if (!b) {
    CS_leave(&g_lock);
    SYS_error("%s - out of async request blocks\n", who);
  }
  g_freeHead = b->nextFree;
  if (!g_freeHead) g_freeTail = nullptr;
  // Ids are positive 32-bit values: the generation wraps back to 256 before
  // the sign bit (computed unsigned, so the step itself cannot overflow).
  const std::uint32_t generation = std::uint32_t(g_generation) + 256u;
  g_generation = generation > 0x7FFFFFFFu ? 256 : std::int32_t(generation);
  b->id = ASYNCFILE_ID(b - g_blocks) | g_generation;
  b->loaded = 0;
  b->released = b->aborted = false;
  b->offset = 0;
  b->ownBuffer = own;
  b->buffer = own ? nullptr : buffer;
  b->cursor = static_cast<std::uint8_t*>(b->buffer);
  b->remaining = own ? 0 : count;
  b->file = 0;
  b->readCount = 0;
  b->pendingOp = 0;
  ASYNCFILE_ID id = b->id;
  g_lastBlock = int(b - g_blocks);
  CS_leave(&g_lock);
  char message[64];
  std::snprintf(message, sizeof(message), "%s - unable to initiate file open\n", who);
  Queue(b, FILE_queueOpen(name, FOPEN_READONLY, 100, b), OnOpen, message);
  return id;
}

}  // namespace

void ASYNCFILE_init(int count, int) {
  if (g_blocks) SYS_error("ASYNCFILE_init - already initialized\n");
  // The index must fit the low eight bits of an id.
  if (count > 256) SYS_error("ASYNCFILE_init - too many async requests specified (max 256)\n");
  if (count < 1) count = 1;
  CS_init(&g_lock);
  g_blocks = static_cast<Block*>(std::calloc(std::size_t(count), sizeof(Block)));
  g_count = count;
  g_freeHead = g_freeTail = nullptr;
  for (int i = 0; i < count; ++i) PushFree(&g_blocks[i]);
}

ASYNCFILE_ID ASYNCFILE_load(const char* name, int) { return Start(name, nullptr, 0, true); }

ASYNCFILE_ID ASYNCFILE_loadat(const char* name, void* buffer, std::uint32_t count) {
  return Start(name, buffer, count, false);
}

// Returns -1 for an unknown or recycled id, 0 while an operation is pending and 1 once finished,
// whether or not the load succeeded.
int ASYNCFILE_isdone(ASYNCFILE_ID id) {
  CS_enter(&g_lock);
  Block* b = Live(id);
  int r = !b ? -1 : (b->pendingOp ? 0 : 1);
  CS_leave(&g_lock);
  return r;
}

// Waits for the request to finish, then hands the buffer over; one from ASYNCFILE_load becomes the
// caller's to free. The id is invalid afterwards.
int ASYNCFILE_release(ASYNCFILE_ID id, void** outBuffer, std::uint32_t* outSize) {
  CS_enter(&g_lock);
  Block* b = Live(id);
  if (!b || b->aborted) {
    CS_leave(&g_lock);
    return -1;
  }
  if (b->released) {
    CS_leave(&g_lock);
    SYS_error("ASYNCFILE_release - release called more than once for this request\n");
  }
  // Set before waiting, so that an abort arriving meanwhile leaves recycling the block to this
  // call.
  b->released = true;
  CS_leave(&g_lock);
  for (;;) {
    CS_enter(&g_lock);
    // Read again on each pass, because every callback replaces the operation with the next one in
    // the chain.
    FILEOP op = b->pendingOp;
    CS_leave(&g_lock);
    if (!op) break;
    if (FILESYS_waitop(op) < 0) Sleep(0);
  }
  CS_enter(&g_lock);
  if (outBuffer) *outBuffer = b->buffer;
  if (outSize) *outSize = b->loaded;
  b->buffer = nullptr;
  PushFree(b);
  CS_leave(&g_lock);
  return 1;
}

int ASYNCFILE_abort(ASYNCFILE_ID id) {
  CS_enter(&g_lock);
  Block* b = Live(id);
  if (!b || b->aborted || (b->released && !b->pendingOp)) {
    CS_leave(&g_lock);
    return -1;
  }
  // With an operation in flight this only sets the flag and cancels; the callbacks see it, close
  // the file, and End recycles the block.
  b->aborted = true;
  FILEOP op = b->pendingOp;
  if (!op && !b->released) {
    if (b->ownBuffer) std::free(b->buffer);
    b->buffer = nullptr;
    PushFree(b);
  }
  CS_leave(&g_lock);
  if (op) FILESYS_cancelop(op);
  return 1;
}

void ASYNCFILE_shutdown() {
  if (!g_blocks) return;
  for (int i = 0; i < g_count; ++i)
    if (g_blocks[i].id >= 256) ASYNCFILE_abort(g_blocks[i].id);
  bool main = THR_isCurrent(nullptr);
  // Callbacks hold pointers into g_blocks, so the array cannot be freed until no block has a
  // pending operation.
  for (;;) {
    bool busy = false;
    CS_enter(&g_lock);
    for (int i = 0; i < g_count; ++i) busy |= g_blocks[i].pendingOp != 0;
    CS_leave(&g_lock);
    if (!busy) break;
    if (main) SYNCTASK_run(0);
    Sleep(0);
  }
  for (int i = 0; i < g_count; ++i)
    if (g_blocks[i].ownBuffer && g_blocks[i].id >= 256 && !g_blocks[i].released) std::free(g_blocks[i].buffer);
  std::free(g_blocks);
  g_blocks = nullptr;
  g_count = 0;
  g_freeHead = g_freeTail = nullptr;
  CS_destroy(&g_lock);
}

// Copies the recorded read sizes of the most recently started request. They survive its release
// until the block is used again.
int ASYNCFILE_lastReads(std::uint32_t* out, int max) {
  if (g_lastBlock < 0 || !g_blocks) return 0;
  CS_enter(&g_lock);
  Block& b = g_blocks[g_lastBlock];
  int n = b.readCount < max ? b.readCount : max;
  for (int i = 0; i < n; ++i) out[i] = b.reads[i];
  CS_leave(&g_lock);
  return n;
}
