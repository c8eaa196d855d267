#pragma once
// Threads, thread-local storage and sleeping.
#include <string>

#include "platform/base/handles.h"
#include "platform/base/wintypes.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

constexpr DWORD CREATE_SUSPENDED = 0x4;
constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x10000;
constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFFu;

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// The thread handle is signaled when the routine returns; its result is the
// exit code.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
// Returns the previous suspend count, or 0xFFFFFFFF on failure.
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetCurrentThreadId();
// The running process's id.
DWORD GetCurrentProcessId();
DWORD GetThreadId(HANDLE thread);
// The processor the calling thread runs on at this moment, or 0xFFFFFFFF
// when the system cannot say.
DWORD GetCurrentProcessorNumber();
// Priorities are checked and remembered as Windows does but do not change
// scheduling: an unprivileged Linux process cannot raise them.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// The name the system shows for a thread (in debuggers, `ps`, /proc). The
// system keeps at most 15 bytes of its UTF-8 form; longer names are cut
// there, at a character boundary. Threads the layer did not start can only
// be named by themselves (GetCurrentThread()).
HRESULT SetThreadDescription(HANDLE thread, LPCWSTR name);
// The name the system holds for a thread, as SetThreadDescription left it.
HRESULT GetThreadDescription(HANDLE thread, std::u16string* name);

void Sleep(DWORD milliseconds);
DWORD SleepEx(DWORD milliseconds, BOOL alertable);
BOOL SwitchToThread();

// A freshly allocated slot reads null in every thread.
DWORD TlsAlloc();
BOOL TlsFree(DWORD index);
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);
