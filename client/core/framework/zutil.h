#pragma once
// Small shared helpers: SYSTEMTIME arithmetic, number formatting and
// parsing, the client's random numbers, the Thai mark test, the compressed-
// section table of packet bodies, the grade step and the id-and-blocks
// record.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zxstring.h"
#include "platform/base/wintypes.h"

#include <cstdint>

// --- time ---------------------------------------------------------------------
// (SystemTimeDiffSeconds lives with the application core: client/core/app/timeutil.h.)
SYSTEMTIME MakeSystemTime(int year, int month, int day, int hour, int minute, int second, int milliseconds);

// --- numbers --------------------------------------------------------------------
// "%d" with ',' before every group of three digits from the right; zero,
// negative numbers and numbers below 1,000 print plain.
ZXString<char16_t> FormatNumberWithCommas(int value);
// The digits of s read as one number (other characters dropped); more than
// ten digits give -1, none give 0.
int ParseDigits(ZXString<char16_t> s);
void SwapInt(std::int32_t& a, std::int32_t& b);

// --- random numbers ------------------------------------------------------------
// One step of the process-wide generator (taus88). Callers go through
// RandomInRange, which holds the generator's lock.
std::uint32_t NextRandom();
// base + (next value mod range), range unsigned; base without a step when
// range is 0.
std::int32_t RandomInRange(std::uint32_t range, std::int32_t base);
// Seeds from t (the millisecond clock at start-up, by default): three steps
// of t = t * 214013 + 2531011, then s1 = t | 2^20, s2 = t | 2^12, s3 = t | 2^4.
void SeedRandom(std::uint32_t t);
// For tests: the three state words.
void SetRandomState(std::uint32_t s1, std::uint32_t s2, std::uint32_t s3);
void GetRandomState(std::uint32_t* s1, std::uint32_t* s2, std::uint32_t* s3);

// --- text ---------------------------------------------------------------------------
// Thai vowel, tone and other marks: U+0E2F..U+0E3A and U+0E40..U+0E4F.
inline bool IsThaiMark(char16_t c) { return (c >= 0x0E2F && c <= 0x0E3A) || (c >= 0x0E40 && c <= 0x0E4F); }

// --- compressed-section table ----------------------------------------------------
struct SSectionEntry
{
    std::int32_t offset = -1;       // position of the section in the body
    std::int32_t packedSize = -1;   // bytes as stored
    std::int32_t plainSize = -1;    // bytes after decompression

    bool operator==(const SSectionEntry&) const = default;
};
using CSectionTable = ZArray<SSectionEntry>;

bool IsValidSection(const SSectionEntry& e);
// Appends a valid entry whose offset is not yet present; returns the count.
int AddSection(CSectionTable& table, const SSectionEntry& e);
// The entry with that offset, or one of three -1 values.
SSectionEntry FindSection(const CSectionTable& table, std::int32_t offset);
void CopySections(CSectionTable& dst, const CSectionTable& src);
bool SectionsEqual(const CSectionTable& a, const CSectionTable& b);
// The entries whose offset (unsigned) is at least total - (4 + 12 * count).
CSectionTable SelectSections(const CSectionTable& src, std::uint32_t total);
// The count, then each entry with its offset raised by 10 + 12 * count,
// all 32-bit little-endian. Returns the bytes written, 0 when they do not
// fit in outSize.
std::uint32_t WriteSections(const CSectionTable& table, unsigned char* out, std::uint32_t outSize);

// --- grades ---------------------------------------------------------------------------
// 1 to 17 from s = 5 * max(a, b) + min(a, b) + c, v = 2s - 2.
int GradeStep(int a, int b, int c);

// --- id-and-blocks record ----------------------------------------------------------
struct SIdAndBlocks
{
    std::uint32_t id = 0;
    unsigned char blocks[3][32] = {};

    void Reset();
    // From an incoming packet with ReadU32 and ReadBytes (dst, n); a short
    // packet throws the packet's ZException 38.
    template <class Packet>
    void Read(Packet& in)
    {
        id = in.ReadU32();
        for (auto& b : blocks)
            in.ReadBytes(b, 32);
    }
};
