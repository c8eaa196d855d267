#pragma once
// Tick counters, the high-resolution counter, wall-clock time and the
// FILETIME/SYSTEMTIME conversions.
#include "platform/base/wintypes.h"

// Milliseconds since an arbitrary start, wrapping at 2^32 (about 49.7
// days) like their Windows namesakes; both read the same clock.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
// The tick counters above already count whole milliseconds.
constexpr UINT TIMERR_NOERROR = 0;
UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);

// The counter runs at a fixed 10 MHz.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

void GetSystemTime(SYSTEMTIME* time);
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTimeAsFileTime(FILETIME* time);

// Fails with ERROR_INVALID_PARAMETER on a field out of range (year 1601 to
// 30827, a day the month has, ...); the day of the week is ignored.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
// Fails for values of 2^63 and above.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
// These use the current offset of the local time zone, whatever the date,
// as Windows does.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

namespace platform {

// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr ULONGLONG kUnixEpochAsFileTime = 116444736000000000ull;

inline ULONGLONG FileTimeToU64(const FILETIME& t)
{
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}
inline FILETIME U64ToFileTime(ULONGLONG v)
{
    return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

// For tests of code that must survive the tick counter's wrap: added to
// what GetTickCount, GetTickCount64 and timeGetTime report.
void SetTickCountOffsetForTesting(ULONGLONG offsetMilliseconds);
// For tests on a clock of their own: while frozen, GetTickCount,
// GetTickCount64 and timeGetTime stand still but for the offset above, so
// the time a loaded machine takes between two steps does not count.
void FreezeTickCountForTesting(bool frozen);

}  // namespace platform
