#include "client/core/app/timeutil.h"

#include "platform/base/clocks.h"

void AddSecondsToSystemTime(SYSTEMTIME& time, DWORD seconds) { ShiftSystemTime(time, seconds); }

void SubtractSecondsFromSystemTime(SYSTEMTIME& time, DWORD seconds)
{
    ShiftSystemTime(time, -static_cast<std::int64_t>(seconds));
}

void ShiftSystemTime(SYSTEMTIME& time, std::int64_t seconds)
{
    FILETIME ft {};
    if (!SystemTimeToFileTime(&time, &ft))
        return;
    ULONGLONG v = platform::FileTimeToU64(ft) + static_cast<ULONGLONG>(seconds * 10000000ll);
    FILETIME out = platform::U64ToFileTime(v);
    SYSTEMTIME st {};
    if (FileTimeToSystemTime(&out, &st))
        time = st;
}

double SystemTimeDiffSeconds(SYSTEMTIME const& a, SYSTEMTIME const& b)
{
    FILETIME fa {}, fb {};
    SystemTimeToFileTime(&a, &fa);
    SystemTimeToFileTime(&b, &fb);
    auto va = static_cast<long long>(platform::FileTimeToU64(fa));
    auto vb = static_cast<long long>(platform::FileTimeToU64(fb));
    return static_cast<double>(va - vb) / 10000000.0;
}
