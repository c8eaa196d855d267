#pragma once
// File devices: one worker thread per drive letter (device 0 also serves
// names inside mounted archives), each with a priority queue of file
// operations. Callers queue, then wait, poll or get a callback, then collect.
#include <cstddef>
#include <cstdint>

#include "engine/platform/sys/fhandle.h"

using FILEOP = std::uint32_t;  // device | serial << 5; 0 is none
using FILE_Callback = void (*)(FILEOP handle, int status, void* userData);

enum : int {
  FILEOP_OPEN = 0,
  FILEOP_CLOSE = 1,
  FILEOP_READ = 2,
  FILEOP_WRITE = 3,
  FILEOP_SIZE = 4,
  FILEOP_EXISTS = 6,
  FILEOP_MOUNT = 9,
  FILEOP_UNMOUNT = 10,
};

enum : int {
  FILESTATUS_PENDING = 0,
  FILESTATUS_DONE = 1,
  FILESTATUS_UNKNOWN = 253,
  FILESTATUS_FAILED = 254,
  FILESTATUS_CANCELLED = 255,
};

constexpr int FILESYS_DEVICES = 32;
constexpr std::uint32_t FILE_CHUNK = 0x100000;  // blocking transfers move 1 MiB per operation

void FILESYS_init(int fileRecords, int reserved, int operations);
void FILESYS_shutdown();
bool FILESYS_initialised();
void FILE_startdevice(int device);

FILEOP FILE_queueOpen(const char* name, std::uint32_t openFlags, int priority, void* userData);
FILEOP FILE_queueExists(const char* name, int priority, void* userData);
FILEOP FILE_queueClose(FHANDLE file, int priority, void* userData);
FILEOP FILE_queueRead(FHANDLE file, std::uint64_t offset, void* buffer, std::uint32_t length, int priority,
                      void* userData);
FILEOP FILE_queueWrite(FHANDLE file, std::uint64_t offset, const void* buffer, std::uint32_t length,
                       int priority, void* userData);
FILEOP FILE_queueSize(FHANDLE file, int priority, void* userData);
FILEOP FILE_queueMount(const char* archivePath, int reserved, int priority, void* userData);
FILEOP FILE_queueUnmount(int mountId, int priority, void* userData);

int FILESYS_status(FILEOP handle);
int FILESYS_waitop(FILEOP handle);
void FILESYS_callbackop(FILEOP handle, FILE_Callback callback);
// Collects a finished operation: the file handle of an open, bytes moved,
// a size, 1/0 for exists, close and unmount, the mount id of a mount.
std::int64_t FILESYS_completeop(FILEOP handle);
int FILESYS_cancelop(FILEOP handle);
FILEOP FILESYS_setpriority(FILEOP handle, int priority);
// Runs function(priority, argument) while the device executes only
// operations of that priority or more urgent ones.
int FILESYS_atomic(int (*function)(int priority, void* argument), int device, int priority, void* argument);

// Opens a name from disk or, failing that, from the mounted archives.
FHANDLE FILE_openpath(const char* name, std::uint32_t openFlags, bool searchMounts);

bool FILE_openWait(const char* name, std::uint32_t openFlags, int priority, FHANDLE* outFile);
std::uint64_t FILE_readWait(FHANDLE file, std::uint64_t offset, void* buffer, std::uint64_t length, int priority);
std::uint64_t FILE_writeWait(FHANDLE file, std::uint64_t offset, const void* buffer, std::uint64_t length,
                             int priority);
int FILE_closeWait(FHANDLE file, int priority);
std::uint64_t FILE_sizeWait(FHANDLE file, int priority);
int FILE_existsWait(const char* name, int priority);
int FILE_mountWait(const char* archivePath, int reserved, int priority, int* outMountId);
int FILE_unmountWait(int mountId, int priority);

// For tests: how many operations the device has executed, in order.
int FILESYS_executedCount(int device);
// For tests that must come out the same at every run: every operation runs
// on the thread that queues it, as a waited one on an idle device does, so
// its completion comes back before the queuing call returns (through the
// callback, once attached) and nothing depends on the device thread's timing.
void FILESYS_setSynchronousForTesting(bool synchronous);
