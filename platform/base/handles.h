#pragma once
// Closing and duplicating handles of every kind (threads, events, mutexes,
// semaphores, files, file mappings, file searches).
#include "platform/base/wintypes.h"

constexpr DWORD DUPLICATE_CLOSE_SOURCE = 0x1;
constexpr DWORD DUPLICATE_SAME_ACCESS = 0x2;

BOOL CloseHandle(HANDLE handle);
// Pseudo handles of the calling process and thread; DuplicateHandle turns
// the thread's into a real one. Only the current process is supported.
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD access,
                     BOOL inherit, DWORD options);
