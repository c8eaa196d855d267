#pragma once
// The figures of the league record screens, apart from their panes: the
// user count's text and shift, the record grades (average, trend, image,
// bar band), the zone and arrow shares, the gauges' percents, the uniform
// card bonus, the season's MVP, the rank sentence's half and the per-game
// figures of the statistics records, read field by field with their bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ---- statistics records (the 79-byte season block, the 96-byte player
// record): a field past the record's end reads 0; the unaligned fields are
// copied out; a rating that is not finite reads 0.
std::int16_t RecordI16(std::uint8_t const* bytes, std::size_t size, std::size_t at);
std::int32_t RecordI32(std::uint8_t const* bytes, std::size_t size, std::size_t at);
std::uint32_t RecordU32(std::uint8_t const* bytes, std::size_t size, std::size_t at);
float RecordF32(std::uint8_t const* bytes, std::size_t size, std::size_t at);
std::uint8_t RecordU8(std::uint8_t const* bytes, std::size_t size, std::size_t at);

// Offsets of the season block.
enum : int {
    kSeasonGames = 0, kSeasonReference = 10, kSeasonLastAverage = 14, kSeasonLastReference = 18,
    kSeasonShots = 28, kSeasonShotsOnTarget = 30, kSeasonPasses = 32, kSeasonPassesDone = 34,
    kSeasonTackles = 36, kSeasonTacklesWon = 38, kSeasonAttackThird = 50, kSeasonMiddleThird = 54,
    kSeasonDefenceThird = 58, kSeasonArrowX = 62, kSeasonArrowY = 66, kSeasonArrowZ = 70, kSeasonGrades = 74,
};
constexpr int kSeasonGradeCount = 5;
// Offsets of the player record.
enum : int {
    kPlayerRatingTotal = 24, kPlayerReference = 28, kPlayerLastAverage = 32, kPlayerLastReference = 36,
    kPlayerSeasonCount = 40, kPlayerTimeTotal = 42, kPlayerSecondsTotal = 46, kPlayerShots = 52,
    kPlayerShotsOnTarget = 54, kPlayerTackles = 74, kPlayerTacklesWon = 76, kPlayerPasses = 92, kPlayerPassesDone = 94,
};

// ---- user count (message 183)

// "<font color=red height=18>%s</font>" of the count with a ',' before
// every group of three digits.
std::u16string UserCountText(std::uint32_t count);
// The digit count of the count taken as a signed 32-bit number: 0 for 0 and
// for a negative value.
int UserCountDigits(std::uint32_t count);
// The texts' shift to the right: 5 per digit past three, 2 more for a digit
// count divisible by three; 0 up to three digits.
int UserCountShift(std::uint32_t count);

// ---- record grades (1 C ... 6 SSS, 0 none; a byte = previous * 10 + current)

// The average grade of the five bytes' current (units) or previous (tens)
// digits: 0 when all bytes are 0 or no digit is set; otherwise the rounded
// mean of (digit - 1) over the set digits, plus 1 (digits 7 to 9 count but
// add nothing), 1 when that lies outside 1 to 6.
int AverageRecordGrade(std::uint8_t const (&bytes)[kSeasonGradeCount], bool previous);
// 0 without a previous grade or when equal, 1 when it fell, 2 when it rose.
int GetRecordGradeTrend(int previous, int current);
// "record\record_c.tga" ... "record\record_sss.tga" ("_s" before ".tga"
// when small); empty for any other grade.
std::u16string GetRecordGradeImagePath(int grade, bool small);
// The grade's band on the 550-pixel bar: its right edge (550 for grade 0)
// and left edge; the marker sits at their middle.
int RecordGradeBandEnd(int grade);
int RecordGradeBandStart(int grade);
int RecordGradeMarker(int grade);

// ---- team record

struct SShares {
    unsigned first = 0, second = 0, third = 0;
};
// Zone shares a, m, d of the three thirds: a = A * 100 / T, m = M * 100 / T,
// d the remainder unless D's own share is 0 (then 0); all 0 when T is 0.
// Summed and multiplied in 64 bits.
SShares ZoneShares(std::uint32_t a, std::uint32_t m, std::uint32_t d);
// The arrow gauges' shares: p1 = X * 100 / T, p3 = Z * 100 / T, p2 the
// remainder (all 0 when T is 0); returned as (p1, p2, p3).
SShares ArrowShares(std::uint32_t x, std::uint32_t y, std::uint32_t z);
// s * 100 / a (0 when a is 0).
int GaugePercent(int successes, int attempts);
// width * value / max in 64 bits; 0 when max is 0.
std::int64_t ScaledOffset(std::int64_t width, std::int64_t value, std::uint32_t max);
// c / G as a float, 0 when G is 0 or less.
float PerGame(double c, int games);
// trunc(c / G) taken as a 16-bit value; 0 when G is 0 or less.
std::int16_t PerGameTrunc(int c, int games);

// ---- player record

// The sort of the rating columns: trunc(a * 100 - b * 100), so ratings
// closer than 0.01 are equal; a rating that is not finite counts as 0.
int CompareRatings(float a, float b);
// Minutes per game of the time totals: total / G, and seconds / G / 60.
int MinutesPerGame(std::int32_t total, int games);
int SecondsPerGameInMinutes(std::int32_t seconds, int games);

// ---- season end

// The uniform card's bonus of grades 0 to 9 (1 to 10); 0 for any other grade
// (a player without a card holds grade 10).
int CardBonus(int grade);
struct SMvpCandidate {
    std::uint32_t id = 0;
    int goals = 0, assists = 0;
};
// The candidate of the highest 2 * goals + assists, the earliest among
// equal scores; 0 without a candidate.
std::uint32_t FindSeasonMvpOf(std::vector<SMvpCandidate> const& candidates);
// Whether the final rank lies in the upper half of a league of `teams`.
bool IsUpperHalfRank(int rank, int teams);
