#include "platform/base/clocks.h"
#include "platform/base/lasterror.h"
#include "platform/base/threads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

SYSTEMTIME St(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0, WORD ms = 0)
{
    return SYSTEMTIME{y, mo, 0, d, h, mi, s, ms};
}

ULONGLONG ToU64(const SYSTEMTIME& st)
{
    FILETIME ft{};
    EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
    return platform::FileTimeToU64(ft);
}

}  // namespace

TEST(FileTimes, KnownDates)
{
    struct Case {
        SYSTEMTIME st;
        ULONGLONG ft;
        WORD dayOfWeek;
    } cases[] = {
        {St(1601, 1, 1), 0, 1},
        {St(1970, 1, 1), 116444736000000000ull, 4},
        {St(2000, 2, 29, 12, 0, 0), 125962992000000000ull, 2},
        {St(2000, 3, 1), 125963424000000000ull, 3},
        {St(1900, 3, 1), 94405824000000000ull, 4},  // 1900 had no leap day
        {St(2024, 12, 31, 23, 59, 59, 999), 133801631999990000ull, 2},
        {St(9999, 1, 1), 2650152384000000000ull, 5},
        {St(30827, 12, 31, 23, 59, 59, 999), 9223149887999990000ull, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToU64(c.st), c.ft) << c.st.wYear << "-" << c.st.wMonth << "-" << c.st.wDay;
        FILETIME ft = platform::U64ToFileTime(c.ft);
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.st.wYear);
        EXPECT_EQ(back.wMonth, c.st.wMonth);
        EXPECT_EQ(back.wDay, c.st.wDay);
        EXPECT_EQ(back.wHour, c.st.wHour);
        EXPECT_EQ(back.wMinute, c.st.wMinute);
        EXPECT_EQ(back.wSecond, c.st.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.st.wMilliseconds);
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek) << c.st.wYear;
    }
}

TEST(FileTimes, EveryDayOfFourCenturiesRoundTrips)
{
    // Walks day by day through a full 400-year cycle, leap rules included.
    FILETIME ft;
    SYSTEMTIME st = St(1601, 1, 1);
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    ULONGLONG v = platform::FileTimeToU64(ft);
    WORD y = 1601, m = 1, d = 1;
    const ULONGLONG day = 864000000000ull;
    for (int i = 0; i < 146097; ++i, v += day) {
        FILETIME f = platform::U64ToFileTime(v);
        SYSTEMTIME s{};
        ASSERT_TRUE(FileTimeToSystemTime(&f, &s));
        ASSERT_TRUE(s.wYear == y && s.wMonth == m && s.wDay == d) << i;
        bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        int dim = m == 2 ? (leap ? 29 : 28) : (m == 4 || m == 6 || m == 9 || m == 11) ? 30 : 31;
        if (++d > dim) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    EXPECT_EQ(y, 2001);
}

TEST(FileTimes, InvalidFieldsAreRefused)
{
    SYSTEMTIME bad[] = {St(1600, 12, 31), St(2001, 2, 29), St(2000, 13, 1), St(2000, 4, 31), St(2000, 1, 0),
                        St(2000, 1, 1, 24), St(2000, 1, 1, 0, 60), St(2000, 1, 1, 0, 0, 60), St(2000, 1, 1, 0, 0, 0, 1000)};
    for (const SYSTEMTIME& st : bad) {
        FILETIME ft{7, 7};
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    FILETIME huge{0, 0x80000000u};
    SYSTEMTIME st;
    EXPECT_FALSE(FileTimeToSystemTime(&huge, &st));
}

TEST(FileTimes, CompareAndLocalOffset)
{
    FILETIME a{1, 0}, b{0, 1};
    EXPECT_EQ(CompareFileTime(&a, &b), -1);
    EXPECT_EQ(CompareFileTime(&b, &a), 1);
    EXPECT_EQ(CompareFileTime(&a, &a), 0);

    const char* old = getenv("TZ");
    std::string saved = old ? old : "";
    setenv("TZ", "KST-9", 1);
    tzset();
    FILETIME utc = platform::U64ToFileTime(116444736000000000ull), local{}, back{};
    EXPECT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    EXPECT_EQ(platform::FileTimeToU64(local), 116444736000000000ull + 9ull * 3600 * 10000000);
    EXPECT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(platform::FileTimeToU64(back), 116444736000000000ull);
    FILETIME zero{0, 0};
    EXPECT_FALSE(LocalFileTimeToFileTime(&zero, &back));  // would go before 1601
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(Clocks, NowAgreesWithTheCLibrary)
{
    SYSTEMTIME st;
    GetSystemTime(&st);
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    long long unixSeconds = static_cast<long long>((platform::FileTimeToU64(ft) - platform::kUnixEpochAsFileTime) / 10000000);
    EXPECT_LE(std::llabs(unixSeconds - static_cast<long long>(time(nullptr))), 2);
}

TEST(Clocks, TickCountersAdvanceTogetherAndWrap)
{
    LARGE_INTEGER f, c0, c1;
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    EXPECT_EQ(f.QuadPart, 10000000);
    QueryPerformanceCounter(&c0);
    DWORD t0 = GetTickCount();
    Sleep(30);
    DWORD t1 = GetTickCount();
    QueryPerformanceCounter(&c1);
    EXPECT_GE(t1 - t0, 29u);
    EXPECT_LT(t1 - t0, 1000u);
    EXPECT_GE(c1.QuadPart - c0.QuadPart, 290000);
    EXPECT_LE(timeGetTime() - t1, 1000u);

    // Just before the 32-bit wrap, unsigned differences still measure time.
    platform::SetTickCountOffsetForTesting(0xFFFFFFFFull - (GetTickCount64() & 0xFFFFFFFFull) - 5);
    DWORD before = GetTickCount();
    Sleep(20);
    DWORD after = GetTickCount();
    platform::SetTickCountOffsetForTesting(0);
    EXPECT_LT(after, before);
    EXPECT_GE(after - before, 19u);
    EXPECT_LT(after - before, 1000u);
}
