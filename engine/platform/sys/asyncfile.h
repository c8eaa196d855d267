#pragma once
// Whole files loaded in the background as chains of file operations (open,
// size, reads of at most 1 MiB, close), each started from the completion
// callback of the one before.
#include <cstdint>

using ASYNCFILE_ID = std::int32_t;  // low 8 bits the block, upper bits the generation

void ASYNCFILE_init(int count, int reserved);
ASYNCFILE_ID ASYNCFILE_load(const char* name, int reserved);
ASYNCFILE_ID ASYNCFILE_loadat(const char* name, void* buffer, std::uint32_t count);
// 1 when nothing is outstanding, 0 while an operation is, -1 for a dead id.
int ASYNCFILE_isdone(ASYNCFILE_ID id);
// Waits, then hands over the data (a load's buffer is the caller's to free
// with FILE_free). -1 for an unknown or aborted request.
int ASYNCFILE_release(ASYNCFILE_ID id, void** outBuffer, std::uint32_t* outSize);
int ASYNCFILE_abort(ASYNCFILE_ID id);
void ASYNCFILE_shutdown();
// For tests: the read sizes of the last request, in order (up to 8).
int ASYNCFILE_lastReads(std::uint32_t* out, int max);
