// The league record figures.
#include "client/screens/league/leaguerecordrules.h"

#include "client/core/framework/zutil.h"
#include "client/core/framework/zxstring.h"

#include <array>
#include <cmath>
#include <cstring>

namespace leaguerec {

// Turns raw league statistics into the numbers, shares and texts that the record panes draw. The
// Record readers go through ReadField, which checks a byte offset against the record's size and
// copies the value out. The other functions take plain values, keep no state and can be called in
// any order. Two tables tie the grade functions together: grade g uses entry g - 1 for its image
// and its band end, and the band end before that for its band start. A zero divisor or an unknown
// grade gives a fixed fallback value instead of an error.
template <class T>
T ReadField(std::uint8_t const* bytes, std::size_t size, std::size_t at)
{
    T v {};
    // Testing at <= size first keeps the unsigned size - at from wrapping. With size 48 and at 46
    // only 2 bytes are left, so a 4-byte read fails the test and v stays 0.
    if (bytes && at <= size && size - at >= sizeof v)
        std::memcpy(&v, bytes + at, sizeof v);
    return v;
}

constexpr std::array<char16_t const*, 6> kGradeBases {u"record\\record_c", u"record\\record_b",  u"record\\record_a",
                                                      u"record\\record_s", u"record\\record_ss", u"record\\record_sss"};
// Each end is also the start of the next grade's band, so the entries must rise. The last one
// equals kGradeBar.
constexpr std::array<int, 6> kGradeBandEnds {134, 249, 352, 440, 508, 550};
constexpr int kGradeBar = 550;
constexpr std::array<int, 10> kCardBonus {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

} // namespace leaguerec

std::int16_t RecordI16(std::uint8_t const* bytes, std::size_t size, std::size_t at)
{
    return leaguerec::ReadField<std::int16_t>(bytes, size, at);
}
std::int32_t RecordI32(std::uint8_t const* bytes, std::size_t size, std::size_t at)
{
    return leaguerec::ReadField<std::int32_t>(bytes, size, at);
}
std::uint32_t RecordU32(std::uint8_t const* bytes, std::size_t size, std::size_t at)
{
    return leaguerec::ReadField<std::uint32_t>(bytes, size, at);
}
std::uint8_t RecordU8(std::uint8_t const* bytes, std::size_t size, std::size_t at)
{
    return leaguerec::ReadField<std::uint8_t>(bytes, size, at);
}
float RecordF32(std::uint8_t const* bytes, std::size_t size, std::size_t at)
{
    const float v = leaguerec::ReadField<float>(bytes, size, at);
    return std::isfinite(v) ? v : 0.0f;
}

std::u16string UserCountText(std::uint32_t count)
{
    const ZXString<char16_t> digits = FormatNumberWithCommas(static_cast<int>(count));
    return u"<font color=red height=18>" + ToU16String(digits) + u"</font>";
}

int UserCountDigits(std::uint32_t count)
{
    const auto c = static_cast<std::int32_t>(count);
    if (c <= 0)
        return 0;
    int d = 0;
    for (std::int32_t v = c; v > 0; v /= 10)
        ++d;
    return d;
}

int UserCountShift(std::uint32_t count)
{
    const int d = UserCountDigits(count);
    if (d <= 3)
        return 0;
    return 5 * (d - 3) + (d % 3 == 0 ? 2 : 0);
}

int AverageRecordGrade(std::uint8_t const (&bytes)[kSeasonGradeCount], bool previous)
{
    int n = 0, sum = 0;
    for (std::uint8_t b : bytes) {
        // Byte 41 gives 4 as the previous digit and 1 as the current one. The second % 10 drops
        // the hundreds of a byte above 99.
        const int digit = previous ? b / 10 % 10 : b % 10;
        if (digit == 0)
            continue;
        ++n;
        if (digit <= 6)
            sum += digit - 1;
    }
    if (n == 0)
        return 0;
    // Adding 0.5 before the cast rounds halves up: digits 2 and 3 give sum 3 over n 2, so 1.5
    // becomes 2 and the grade is 3.
    const int r = static_cast<int>(static_cast<double>(sum) / n + 0.5);
    return r + 1 >= 1 && r + 1 <= 6 ? r + 1 : 1;
}

int GetRecordGradeTrend(int previous, int current)
{
    // A current grade of 0 after a real previous one still comes out as a fall, so the panes test
    // the current grade before they show the trend.
    if (previous == 0 || previous == current)
        return 0;
    return previous > current ? 1 : 2;
}

std::u16string GetRecordGradeImagePath(int grade, bool small)
{
    if (grade < 1 || grade > 6)
        return {};
    return std::u16string(leaguerec::kGradeBases[static_cast<std::size_t>(grade - 1)]) + (small ? u"_s" : u"") +
           u".tga";
}

int RecordGradeBandEnd(int grade)
{
    if (grade < 1 || grade > 6)
        return leaguerec::kGradeBar;
    return leaguerec::kGradeBandEnds[static_cast<std::size_t>(grade - 1)];
}

int RecordGradeBandStart(int grade)
{
    if (grade < 1 || grade > 6)
        return leaguerec::kGradeBar;
    return grade == 1 ? 0 : leaguerec::kGradeBandEnds[static_cast<std::size_t>(grade - 2)];
}

int RecordGradeMarker(int grade) { return (RecordGradeBandEnd(grade) + RecordGradeBandStart(grade)) / 2; }

SShares ZoneShares(std::uint32_t a, std::uint32_t m, std::uint32_t d)
{
    const std::uint64_t t = std::uint64_t(a) + m + d;
    SShares s;
    if (t == 0)
        return s;
    s.first = static_cast<unsigned>(std::uint64_t(a) * 100 / t);
    s.second = static_cast<unsigned>(std::uint64_t(m) * 100 / t);
    // The third share takes the rounding loss, so 1, 1, 1 gives 33, 33, 34. With 100, 100, 1 its
    // own share floors to 0 and the result is 49, 49, 0, which adds up to less than 100.
    s.third = std::uint64_t(d) * 100 / t != 0 ? 100 - s.second - s.first : 0;
    return s;
}

SShares ArrowShares(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    const std::uint64_t t = std::uint64_t(x) + y + z;
    SShares s;
    if (t == 0)
        return s;
    s.first = static_cast<unsigned>(std::uint64_t(x) * 100 / t);
    s.third = static_cast<unsigned>(std::uint64_t(z) * 100 / t);
    // The middle share takes the whole remainder even when y is 0: x = 1 and z = 2 give 33 and 66,
    // which leaves 1 here.
    s.second = 100 - s.third - s.first;
    return s;
}

int GaugePercent(int successes, int attempts) { return attempts == 0 ? 0 : successes * 100 / attempts; }

std::int64_t ScaledOffset(std::int64_t width, std::int64_t value, std::uint32_t max)
{
    return max == 0 ? 0 : width * value / static_cast<std::int64_t>(max);
}

float PerGame(double c, int games) { return games > 0 ? static_cast<float>(c / games) : 0.0f; }

std::int16_t PerGameTrunc(int c, int games)
{
    // The average is cut toward zero, so 7 in 2 games gives 3.
    return games > 0 ? static_cast<std::int16_t>(static_cast<int>(static_cast<double>(c) / games)) : 0;
}

int CompareRatings(float a, float b)
{
    if (!std::isfinite(a))
        a = 0;
    if (!std::isfinite(b))
        b = 0;
    // The difference is truncated, not each rating: 6.504 against 6.498 is about 0.6 and gives 0,
    // while cutting each first would compare 650 with 649.
    return static_cast<int>(std::trunc(static_cast<double>(a) * 100 - static_cast<double>(b) * 100));
}

int MinutesPerGame(std::int32_t total, int games) { return games > 0 ? total / games : 0; }
int SecondsPerGameInMinutes(std::int32_t seconds, int games) { return games > 0 ? seconds / games / 60 : 0; }

int CardBonus(int grade)
{
    if (grade < 0 || grade >= static_cast<int>(leaguerec::kCardBonus.size()))
        return 0;
    return leaguerec::kCardBonus[static_cast<std::size_t>(grade)];
}

std::uint32_t FindSeasonMvpOf(std::vector<SMvpCandidate> const& candidates)
{
    // The passes reorder the list, so they work on a copy. Only a strictly higher score swaps,
    // which leaves the first of equal top scores at the front.
    std::vector<SMvpCandidate> c = candidates;
    // The exchange pass: a later candidate of a higher score moves up.
    for (std::size_t i = 0; i < c.size(); ++i)
        for (std::size_t j = i + 1; j < c.size(); ++j)
            if (2 * c[i].goals + c[i].assists < 2 * c[j].goals + c[j].assists)
                std::swap(c[i], c[j]);
    return c.empty() ? 0 : c.front().id;
}

// The half is taken in floating point, so an odd league is not rounded: of 5 teams, ranks 1 and 2
// lie below 2.5 and rank 3 does not.
bool IsUpperHalfRank(int rank, int teams) { return teams * 0.5 > rank; }
