#include "platform/base/clocks.h"

#include "platform/base/lasterror.h"

#include <atomic>
#include <ctime>

namespace {

std::atomic<ULONGLONG> g_tickOffset{0};
// While a test holds the tick count still: the monotonic milliseconds it
// was stopped at (otherwise ~0).
std::atomic<ULONGLONG> g_tickFrozenAt{~0ull};

ULONGLONG MonotonicNanoseconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000000000ull + static_cast<ULONGLONG>(ts.tv_nsec);
}

ULONGLONG Milliseconds()
{
    const ULONGLONG frozen = g_tickFrozenAt.load(std::memory_order_relaxed);
    const ULONGLONG now = frozen != ~0ull ? frozen : MonotonicNanoseconds() / 1000000ull;
    return now + g_tickOffset.load(std::memory_order_relaxed);
}

// Days since 1601-01-01 of a proleptic Gregorian date (month 1-12), and back.
bool IsLeap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(unsigned y, unsigned m)
{
    static const unsigned char days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

ULONGLONG DaysFrom1601(unsigned y, unsigned m, unsigned d)
{
    ULONGLONG years = y - 1601;
    ULONGLONG days = years * 365 + years / 4 - years / 100 + years / 400;
    for (unsigned i = 1; i < m; ++i)
        days += DaysInMonth(y, i);
    return days + d - 1;
}

void DateFromDays(ULONGLONG days, SYSTEMTIME& st)
{
    st.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
    // 400-year cycles of 146097 days, then centuries, 4-year cycles, years.
    ULONGLONG cycles = days / 146097;
    days %= 146097;
    ULONGLONG centuries = days / 36524;
    if (centuries == 4)
        centuries = 3;
    days -= centuries * 36524;
    ULONGLONG quads = days / 1461;
    days %= 1461;
    ULONGLONG years = days / 365;
    if (years == 4)
        years = 3;
    days -= years * 365;
    unsigned y = static_cast<unsigned>(1601 + cycles * 400 + centuries * 100 + quads * 4 + years);
    unsigned m = 1;
    while (days >= DaysInMonth(y, m)) {
        days -= DaysInMonth(y, m);
        ++m;
    }
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(days + 1);
}

ULONGLONG NowAsFileTime()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return platform::kUnixEpochAsFileTime + static_cast<ULONGLONG>(ts.tv_sec) * 10000000ull +
           static_cast<ULONGLONG>(ts.tv_nsec) / 100;
}

// Seconds to add to UTC to get local time, as of now.
LONGLONG LocalOffsetSeconds()
{
    time_t now = time(nullptr);
    tm local;
    localtime_r(&now, &local);
    return local.tm_gmtoff;
}

}  // namespace

DWORD GetTickCount() { return static_cast<DWORD>(Milliseconds()); }
ULONGLONG GetTickCount64() { return Milliseconds(); }
DWORD timeGetTime() { return static_cast<DWORD>(Milliseconds()); }
UINT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
UINT timeEndPeriod(UINT) { return TIMERR_NOERROR; }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    count->QuadPart = static_cast<LONGLONG>(MonotonicNanoseconds() / 100);
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    frequency->QuadPart = 10000000;
    return TRUE;
}

void GetSystemTimeAsFileTime(FILETIME* time) { *time = platform::U64ToFileTime(NowAsFileTime()); }

void GetSystemTime(SYSTEMTIME* time)
{
    FILETIME ft = platform::U64ToFileTime(NowAsFileTime());
    FileTimeToSystemTime(&ft, time);
}

void GetLocalTime(SYSTEMTIME* time)
{
    FILETIME utc = platform::U64ToFileTime(NowAsFileTime()), local;
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, time);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft)
{
    if (!st || !ft || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 ||
        st->wDay < 1 || st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 ||
        st->wSecond > 59 || st->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ULONGLONG days = DaysFrom1601(st->wYear, st->wMonth, st->wDay);
    ULONGLONG ms = ((days * 24 + st->wHour) * 60 + st->wMinute) * 60000ull + st->wSecond * 1000ull + st->wMilliseconds;
    *ft = platform::U64ToFileTime(ms * 10000);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st)
{
    if (!ft || !st || (ft->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ULONGLONG ms = platform::FileTimeToU64(*ft) / 10000;
    st->wMilliseconds = static_cast<WORD>(ms % 1000);
    ULONGLONG s = ms / 1000;
    st->wSecond = static_cast<WORD>(s % 60);
    st->wMinute = static_cast<WORD>(s / 60 % 60);
    st->wHour = static_cast<WORD>(s / 3600 % 24);
    DateFromDays(s / 86400, *st);
    return TRUE;
}

static BOOL ShiftFileTime(const FILETIME* from, FILETIME* to, LONGLONG seconds)
{
    if (!from || !to) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LONGLONG delta = seconds * 10000000ll;
    ULONGLONG v = platform::FileTimeToU64(*from);
    if ((delta < 0 && v < static_cast<ULONGLONG>(-delta)) || (delta > 0 && v + delta < v)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *to = platform::U64ToFileTime(v + delta);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime)
{
    return ShiftFileTime(fileTime, localFileTime, LocalOffsetSeconds());
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime)
{
    return ShiftFileTime(localFileTime, fileTime, -LocalOffsetSeconds());
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b)
{
    ULONGLONG x = platform::FileTimeToU64(*a), y = platform::FileTimeToU64(*b);
    return x < y ? -1 : x > y ? 1 : 0;
}

namespace platform {

void SetTickCountOffsetForTesting(ULONGLONG offsetMilliseconds)
{
    g_tickOffset.store(offsetMilliseconds, std::memory_order_relaxed);
}

void FreezeTickCountForTesting(bool frozen)
{
    g_tickFrozenAt.store(frozen ? MonotonicNanoseconds() / 1000000ull : ~0ull, std::memory_order_relaxed);
}

}  // namespace platform
