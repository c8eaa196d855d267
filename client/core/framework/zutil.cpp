/*
 * Provides stateless helpers for time, numbers, section tables, grades and a fixed-size record,
 * plus random draws that do share state. The random functions work on one process-wide Generator
 * behind Gen(), and each takes its lock before touching the three words. A draw seeds the
 * generator on first use unless SeedRandom or SetRandomState came earlier. AddSection refuses
 * invalid entries and repeated offsets, CopySections builds on it, and WriteSections turns a table
 * into bytes.
 */
#include "client/core/framework/zutil.h"

#include "platform/base/clocks.h"

#include <cmath>
#include <cstring>
#include <mutex>

// --- time ---------------------------------------------------------------------------

SYSTEMTIME MakeSystemTime(int year, int month, int day, int hour, int minute, int second, int milliseconds)
{
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    t.wMilliseconds = static_cast<WORD>(milliseconds);
    t.wDayOfWeek = 0;
    return t;
}

// --- numbers --------------------------------------------------------------------------

ZXString<char16_t> FormatNumberWithCommas(int value)
{
    ZXString<char16_t> plain;
    plain.Format(u"%d", value);
    if (value < 1000)
        return plain;
    const int digits = static_cast<int>(std::floor(std::log10(static_cast<double>(value)))) + 1;
    if (digits <= 3)
        return plain;
    const int len = plain.GetLength();
    char16_t out[32];
    int k = 0;
    for (int i = 0; i < len; ++i)
    {
        // A comma goes in wherever a multiple of three characters is left. For 1234567, len is 7,
        // so commas precede i = 1 (6 left) and i = 4 (3 left). The i > 0 test keeps 123456 from
        // starting with one.
        if (i > 0 && (len - i) % 3 == 0)
            out[k++] = u',';
        out[k++] = plain[i];
    }
    return ZXString<char16_t>(out, k);
}

int ParseDigits(ZXString<char16_t> s)
{
    char16_t digits[12];
    int n = 0;
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] >= u'0' && s[i] <= u'9')
        {
            // Tested before storing, so an eleventh digit, even after leading zeros, returns -1
            // and the array keeps room for the terminator.
            if (n == 10)
                return -1;
            digits[n++] = s[i];
        }
    digits[n] = 0;
    return WStrToInt(n ? digits : nullptr);
}

void SwapInt(std::int32_t& a, std::int32_t& b)
{
    const std::int32_t t = a;
    a = b;
    b = t;
}

// --- random numbers ---------------------------------------------------------------

namespace {

struct Generator
{
    std::mutex lock;
    std::uint32_t s1 = 0, s2 = 0, s3 = 0;
    bool seeded = false;

    void Seed(std::uint32_t t)
    {
        for (int i = 0; i < 3; ++i)
            t = t * 214013u + 2531011u;
        // Step masks off the low 1, 3 and 4 bits of the words, so a word holding nothing higher
        // could fall to zero and stay there. The OR sets a bit above the mask whatever t is.
        s1 = t | (1u << 20);
        s2 = t | (1u << 12);
        s3 = t | (1u << 4);
        seeded = true;
    }
    // Seeded on first use from the millisecond clock, as at start-up.
    void EnsureSeeded()
    {
        if (!seeded)
            Seed(timeGetTime());
    }
    // The caller holds the lock and has seeded the state; three zero words would yield zero
    // forever.
    std::uint32_t Step()
    {
        s1 = ((s1 & 0xFFFFFFFEu) << 12) ^ (((s1 << 13) ^ s1) >> 19);
        s2 = ((s2 & 0xFFFFFFF8u) << 4) ^ (((s2 << 2) ^ s2) >> 25);
        s3 = ((s3 & 0xFFFFFFF0u) << 17) ^ (((s3 << 3) ^ s3) >> 11);
        return s1 ^ s2 ^ s3;
    }
};

Generator& Gen()
{
    static Generator g;
    return g;
}

} // namespace

std::uint32_t NextRandom()
{
    Generator& g = Gen();
    std::lock_guard<std::mutex> hold(g.lock);
    g.EnsureSeeded();
    return g.Step();
}

std::int32_t RandomInRange(std::uint32_t range, std::int32_t base)
{
    // Leaves before the modulo, which is undefined for 0, and without using up a value of the
    // sequence.
    if (range == 0)
        return base;
    Generator& g = Gen();
    std::lock_guard<std::mutex> hold(g.lock);
    g.EnsureSeeded();
    // The sum is unsigned so that a negative base wraps instead of overflowing: base -3 with range
    // 5 gives -3 to 1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(base) + g.Step() % range);
}

void SeedRandom(std::uint32_t t)
{
    Generator& g = Gen();
    std::lock_guard<std::mutex> hold(g.lock);
    g.Seed(t);
}

void SetRandomState(std::uint32_t s1, std::uint32_t s2, std::uint32_t s3)
{
    Generator& g = Gen();
    std::lock_guard<std::mutex> hold(g.lock);
    g.s1 = s1;
    g.s2 = s2;
    g.s3 = s3;
    g.seeded = true;
}

void GetRandomState(std::uint32_t* s1, std::uint32_t* s2, std::uint32_t* s3)
{
    // Does not seed: before the first draw or seeding the three words read as 0.
    Generator& g = Gen();
    std::lock_guard<std::mutex> hold(g.lock);
    *s1 = g.s1;
    *s2 = g.s2;
    *s3 = g.s3;
}

// --- compressed-section table -----------------------------------------------------

bool IsValidSection(const SSectionEntry& e) { return e.offset >= 0 && e.packedSize > 0 && e.plainSize > 0; }

int AddSection(CSectionTable& table, const SSectionEntry& e)
{
    // A valid entry has an offset of 0 or more, so -1 from FindSection can only mean that the
    // offset is absent.
    if (IsValidSection(e) && FindSection(table, e.offset).offset == -1)
        table.Add(e);
    return table.GetCount();
}

SSectionEntry FindSection(const CSectionTable& table, std::int32_t offset)
{
    for (const SSectionEntry& e : table)
        if (e.offset == offset)
            return e;
    return SSectionEntry{};
}

void CopySections(CSectionTable& dst, const CSectionTable& src)
{
    // Without this test, RemoveAll would empty the source of a self-copy before it is read.
    if (&dst == &src)
        return;
    dst.RemoveAll();
    for (const SSectionEntry& e : src)
        AddSection(dst, e);
}

bool SectionsEqual(const CSectionTable& a, const CSectionTable& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

CSectionTable SelectSections(const CSectionTable& src, std::uint32_t total)
{
    const std::uint32_t floor = total - (4u + 12u * static_cast<std::uint32_t>(src.GetCount()));
    CSectionTable out;
    // Add is called directly, so order and repeated offsets carry over from src.
    for (const SSectionEntry& e : src)
        if (static_cast<std::uint32_t>(e.offset) >= floor)
            out.Add(e);
    return out;
}

namespace {

void PutLE32(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

} // namespace

std::uint32_t WriteSections(const CSectionTable& table, unsigned char* out, std::uint32_t outSize)
{
    const auto count = static_cast<std::uint32_t>(table.GetCount());
    // Computed in 64 bits so that a large count cannot wrap and pass the size test. Nothing is
    // written when the test fails.
    const std::uint64_t bytes = 4 + 12ull * count;
    if (bytes > outSize)
        return 0;
    PutLE32(out, count);
    // With two entries the shift is 34, so an offset of 40 is stored as 74.
    const std::uint32_t shift = 10 + 12 * count;
    unsigned char* p = out + 4;
    for (const SSectionEntry& e : table)
    {
        PutLE32(p, static_cast<std::uint32_t>(e.offset) + shift);
        PutLE32(p + 4, static_cast<std::uint32_t>(e.packedSize));
        PutLE32(p + 8, static_cast<std::uint32_t>(e.plainSize));
        p += 12;
    }
    return static_cast<std::uint32_t>(bytes);
}

// --- grades ---------------------------------------------------------------------------

int GradeStep(int a, int b, int c)
{
    const long long s = 5ll * (a > b ? a : b) + (a < b ? a : b) + c;
    const long long v = 2 * s - 2;
    // Descending, so the first bound reached decides. For (2, 1, 0), s = 11 and v = 20, which
    // meets the bound at i = 12 and gives 17 - 12 = 5; v below 5 gives 1.
    static const int bounds[] = {65, 57, 53, 50, 47, 43, 40, 37, 33, 30, 27, 23, 20, 15, 10, 5};
    for (int i = 0; i < 16; ++i)
        if (v >= bounds[i])
            return 17 - i;
    return 1;
}

// --- id-and-blocks record ---------------------------------------------------------

void SIdAndBlocks::Reset()
{
    id = 0;
    std::memset(blocks, 0, sizeof blocks);
}
