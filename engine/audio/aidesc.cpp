// Commentary descriptors: the words the play-by-play rules test.
#include "engine/audio/aidesc.h"

#include <cstdlib>

#include "engine/audio/matchsetup.h"
#include "engine/audio/aiaudio.h"
#include "engine/audio/audio.h"
#include "engine/audio/aisit.h"
#include "engine/audio/matchview.h"
#include "engine/platform/util/rand.h"

namespace {

// Turns the score, the clock, the competition context and player figures into words of flag bits.
// The id and pair tables below are searched row by row; the other functions map ranges and codes
// to bits with short tests or lookup tables. State comes from the shared match view, the set-up
// record and the caller's context, and nothing here writes to them. The equaliser word and three
// of the career words also draw from AUDIO_random(), so equal state can give different words
// there.
struct AiDescIdBit {
  std::int32_t id;
  std::uint32_t bit;
};
// Two rows carry id 0. The search stops at the first, so id 0 gives 0x100.
constexpr AiDescIdBit kAiDescClubA[] = {{1318, 0x1},   {1337, 0x2},  {1362, 0x4},   {1343, 0x8},
                                        {1335, 0x10},  {1387, 0x20}, {1370, 0x40},  {1369, 0x80},
                                        {0, 0x100},    {1354, 0x200}, {1386, 0x400}, {0, 0x800}};
// A row's position is its bit: 12 gives bit 0 and 86, the eighteenth row, gives bit 17. Inserting
// or reordering rows changes the words of the teams after them.
constexpr std::int32_t kAiDescClubB[] = {12, 69, 13, 1792, 280, 1884, 393, 236, 1790,
                                         247, 17, 267, 18, 461, 38, 109, 47, 86};
// The bits are written out because row order is not bit order: id 32 has 0x20 and stands before id
// 21 with 0x10. The 32 rows use up every bit of the word.
constexpr AiDescIdBit kAiDescClubC[] = {
    {245, 0x1},         {229, 0x2},        {1, 0x4},          {241, 0x8},         {32, 0x20},
    {21, 0x10},         {234, 0x40},       {22, 0x80},        {5, 0x100},         {242, 0x200},
    {325, 0x400},       {44, 0x800},       {45, 0x1000},      {64, 0x2000},       {9, 0x4000},
    {66, 0x8000},       {11, 0x10000},     {73, 0x20000},     {243, 0x40000},     {52, 0x80000},
    {2, 0x100000},      {88, 0x200000},    {3, 0x400000},     {4, 0x800000},      {231, 0x1000000},
    {78, 0x2000000},    {89, 0x4000000},   {1799, 0x8000000}, {7, 0x10000000},    {326, 0x20000000},
    {144, 0x40000000},  {10, 0x80000000u}};
// An unordered pair of team ids; the lookup tries both ways round.
struct AiDescPair {
  std::int32_t a, b;
};
// Position is the bit here as well, so {9, 7} is bit 0 and {245, 246} bit 29.
constexpr AiDescPair kAiDescRivalry1[] = {
    {9, 7},     {1, 18},    {11, 10},   {5, 1},     {11, 1},    {11, 9},     {47, 44},   {45, 44},
    {73, 219},  {64, 65},   {34, 22},   {22, 21},   {243, 241}, {243, 240},  {247, 245}, {236, 234},
    {86, 78},   {231, 229}, {1877, 1876}, {280, 1884}, {39, 190}, {5, 11},   {45, 52},   {45, 243},
    {46, 52},   {66, 73},   {66, 1819}, {219, 69},  {47, 45},   {245, 246}};
constexpr AiDescPair kAiDescRivalry2[] = {
    {1879, 1880}, {1880, 101114}, {1032, 1970}, {1879, 1881}, {1878, 1879}, {697, 111070}, {688, 697},
    {698, 111070}, {31, 32},      {21, 171},    {38, 21},     {28, 38},     {175, 485},    {34, 160},
    {241, 452},   {21, 36},       {74, 71},     {69, 72},     {59, 71},     {383, 1041},   {1043, 569},
    {1629, 1048}, {1043, 567},    {598, 1041},  {1879, 101116}, {1879, 101121}};

// N is deduced from the table, so adding a row needs no other change here, but a table must stay
// within 32 rows or the shift is undefined. Teams (7, 9) match the row {9, 7} and give 1u << 0.
template <std::size_t N>
std::uint32_t AiDescPairBit(const AiDescPair (&table)[N], std::int32_t h, std::int32_t a) {
  for (std::size_t i = 0; i < N; ++i)
    if ((table[i].a == h && table[i].b == a) || (table[i].a == a && table[i].b == h)) return 1u << i;
  return 0;
}

// The mask keeps the index at 0 or 1, which lets callers pass side ^ 1 for the opponent.
std::int32_t AiDescGoals(int side) { return AUDIO_matchView().score[side & 1]; }
std::int32_t AiDescDiff(int side) { return AiDescGoals(side) - AiDescGoals(side ^ 1); }

}  // namespace

std::uint32_t AiAUDIO_descScoreLine(int side) {
  const std::int32_t d = AiDescDiff(side);
  // Margins up to two goals have a word each and larger ones share one per direction, so at 0-3
  // home gets 0x1008 and away 0x408. Bit 0x10 is in the words for margins of at most one goal, bit
  // 0x8 in those for two or more.
  switch (d) {
    case 0: return 0x2011;
    case 1: return 0x2032;
    case -1: return 0x52;
    case 2: return 0x28C;
    case -2: return 0x90C;
    default: return d > 0 ? 0x408 : 0x1008;
  }
}

std::uint32_t AiAUDIO_descGoalCount(int side) {
  const std::int32_t g = AiDescGoals(side);
  // Goals 1 to 15 have a bit each, 16 and up share 0x10000, and no goals set nothing. The
  // additions below touch other bits, so they act as ors: five goals give 0x20 + 0x20000.
  std::uint32_t w = g <= 0 ? 0 : g <= 15 ? 1u << g : 0x10000;
  if (g >= 3) w += 0x20000;
  if (g == 1 && AiDescGoals(side ^ 1) == 0) w += 0x40000;
  return w;
}

std::uint32_t AiAUDIO_descScorePair() {
  std::int32_t lo, hi;
  AiAUDIO_orderedScores(&lo, &hi);
  // Scores are numbered in a triangle: row hi starts at hi * (hi + 1) / 2 and lo counts along it.
  // 5-2 is bit 15 + 2 = 17 and 6-6 is bit 27, which leaves bits 28 and 29 for higher scores.
  if (hi <= 6) return 1u << (hi * (hi + 1) / 2 + lo);
  // Past six goals only the ratio counts: 7-3 has 6 < 7 and gives 0x10000000, while 7-4 has 8 and
  // gives 0x20000000.
  return 2 * lo < hi ? 0x10000000 : 0x20000000;
}

std::uint32_t AiAUDIO_descMood(int side, std::int32_t m) {
  const std::int32_t d = AiDescDiff(side);
  std::uint32_t w = 0;
  switch (m) {
    case 0: w = d < -1 ? 1 : 0; break;
    case 1: w = d < -1 ? 2 : 0; break;
    case 2: w = d == -1 || d == 0 ? 4 : 0; break;
    case 3: return std::abs(d) <= 1 ? 0x40 : 0;
    case 4: w = d == 1 || d == 0 ? 8 : 0; break;
    case 5: w = d >= 2 ? 0x10 : 0; break;
    case 6: w = d >= 2 ? 0x20 : 0; break;
    default: break;
  }
  // The lead and deficit flags do not depend on the level's own test above. Level 5 at 1-0 misses
  // its two-goal test and still returns 0x100.
  if (m >= 4 && d > 0) w += 0x100;
  if (m <= 2 && d < 0) w += 0x80;
  return w;
}

std::uint32_t AiAUDIO_descMatchTime() {
  const AudioMatchView& v = AUDIO_matchView();
  if (v.period == 4 || v.period == 5) return 0x400000;
  if (v.period < 0 || v.period > 3) return 0;
  // The period's nominal length: its minutes in the period table.
  const std::int64_t L = std::int64_t(v.periodMinutes) * 60;
  // The product is taken in 64 bits before dividing. With a length of 15000 ticks for 45 minutes,
  // 7500 ticks give e = 1350 seconds. A length of zero counts as the start of the period instead
  // of dividing by it.
  const std::int64_t e = v.periodLength > 0 ? std::int64_t(v.periodElapsed) * L / v.periodLength : 0;
  const std::int64_t r = L - e;
  // Columns: 0 past the nominal end, 1 the last five minutes, 2 the first five, 3 between. The
  // last five are tested before the first five, so a five-minute period goes straight to column 1.
  const int col = r < 0 ? 0 : r <= 300 ? 1 : e <= 300 ? 2 : 3;
  // Splits column 3 at half of the nominal length, for periods 0 and 1 only. At 1400 of 2700
  // seconds, 2800 > 2700 makes it late.
  const bool late = 2 * e > L;
  switch (v.period) {
    case 0: {
      static constexpr std::uint32_t k[3] = {0x200030, 0x200028, 0x200001};
      return col < 3 ? k[col] : late ? 0x200004 : 0x200002;
    }
    case 1: {
      // The last ten minutes add 0x200 whatever the column, so 2100 seconds gives 0x400200 +
      // 0x100.
      const std::uint32_t base = r <= 600 ? 0x400200 : 0x400000;
      static constexpr std::uint32_t k[3] = {0x1800, 0x1400, 0x40};
      return base + (col < 3 ? k[col] : late ? 0x100 : 0x80);
    }
    case 2: {
      static constexpr std::uint32_t k[4] = {0x414000, 0x40C000, 0x406000, 0x404000};
      return k[col];
    }
    // Only period 3 gets here, because the checks at the top have returned for the others.
    default: {
      static constexpr std::uint32_t k[4] = {0x540000, 0x4C0000, 0x460000, 0x440000};
      return k[col];
    }
  }
}

std::uint32_t AiAUDIO_isTopBottomClash(const CommentaryContext& c) {
  std::int32_t a, b, top, bottom;
  if (c.gameMode == 1) {
    // With 20 teams bottom is 15, so ranks 15 and 5 clash and ranks 15 and 6 do not. Either side
    // may be the high one.
    a = c.homeRank, b = c.awayRank, top = 6, bottom = c.leagueTeams - 5;
    return (a >= bottom && b < top) || (b >= bottom && a < top) ? 1 : 0;
  }
  a = g_matchAudioSetup.home.ratingClass, b = g_matchAudioSetup.away.ratingClass;
  return (a < 5 && b > 7) || (b < 5 && a > 7) ? 1 : 0;
}

std::uint32_t AiAUDIO_descCupStage(const CommentaryContext& c, int side) {
  if (c.matchType != 2) return 0;
  std::uint32_t w = 0;
  // This flag and the clash flag are set before the cup type is looked at, so they can accompany
  // the word of any type.
  if ((side == 1 ? c.firstMatchAway : c.firstMatchHome) == 2) w |= 1;
  if (AiAUDIO_isTopBottomClash(c)) w |= 0x400000;
  // First leg, second leg, single match.
  const auto byLeg = [&](std::uint32_t first, std::uint32_t second, std::uint32_t single) {
    // A leg other than 1 or 2 counts as a single match.
    return c.matchLeg == 1 ? first : c.matchLeg == 2 ? second : single;
  };
  switch (c.cupType) {
    case 1: return w | 2;
    case 2: {
      static constexpr std::uint32_t k[6] = {4, 8, 0x10, 0x20, 0x40, 0x80};
      w |= 0x100000;
      // The index is the home game number for either side. Outside 0 to 5 only the 0x100000 marker
      // is set, which keeps the table read in bounds.
      if (c.currentHomeGame >= 0 && c.currentHomeGame <= 5) w |= k[c.currentHomeGame];
      return w;
    }
    case 3: return w | byLeg(0x200, 0x400, 0x100);
    case 4: return w | byLeg(0x1000, 0x2000, 0x800);
    case 5: return w | byLeg(0x8000, 0x10000, 0x4000);
    case 6: return w | byLeg(0x40000, 0x80000, 0x220000);
    default: return w | 0x100;
  }
}

std::uint32_t AiAUDIO_descPreviousMeeting(const CommentaryContext& c) {
  // A 255 in either score stands for no result and must be caught before the subtraction.
  if (c.matchType != 1 || c.prevHomeScore == 255 || c.prevAwayScore == 255) return 0;
  const std::int32_t d = c.prevHomeScore - c.prevAwayScore;
  if (d == 0) return 1;
  // Margins of one or two goals are kept apart from larger ones: 2-0 gives 2, 3-0 gives 8 and 1-5
  // gives 16.
  if (d > 0) return d <= 2 ? 2 : 8;
  return d >= -2 ? 4 : 16;
}

std::uint32_t AiAUDIO_descFirstLeg(const CommentaryContext& c) {
  if (c.matchType != 2 || c.matchLeg != 2) return 0;
  const std::int32_t h = c.aggregateHomeScore, a = c.aggregateAwayScore;
  if (h == 255 || a == 255) return 0;
  if (h == a) return h == 1 ? 4 : h == 0 ? 16 : 8;
  const std::int32_t hi = h > a ? h : a, lo = h > a ? a : h;
  // Margins decide up to eight goals. At nine the lower score must be above 5 to stay close, and
  // from ten the ratio must reach 0.66: 8/12 is about 0.667 and close, 7/12 is not.
  const bool ratio = hi == 9 ? lo > 5 : (hi < 10 || double(lo) / double(hi) >= 0.66);
  // The lead is clear as soon as one bracket fails: a win to nil with two or more goals, two
  // goals' margin with hi up to 4, three with hi up to 8, or a low ratio. So 4-2 is clear and 5-3
  // returns 0.
  const bool unclear = (lo > 0 || hi < 2) && (hi > 4 || hi - lo < 2) && (hi > 8 || hi - lo < 3) && ratio;
  if (unclear) return 0;
  return h == hi ? 1 : 2;
}

std::uint32_t AiAUDIO_descSeasonProgress(const CommentaryContext& c, int side) {
  if (c.matchType == 2) {
    switch (c.cupType) {
      case 4: return 0x40;
      case 5: return 0x80;
      case 6: return 0x100;
      default: return 0x20;
    }
  }
  if (c.matchType != 1) return 0;
  // n: the side's games in the whole season, rounds x (teams - 1).
  const std::int32_t n = c.gamesToPlay, p = side == 1 ? c.currentAwayGame : c.currentHomeGame;
  std::uint32_t w = 0;
  if (p <= n / 2) w |= 0x400;
  if (p >= 4 && p <= 9) w |= 0x800;
  if (c.derby) w |= 0x200;
  const std::int32_t first = side == 1 ? c.firstMatchAway : c.firstMatchHome;
  // The steps exclude each other and a first match of 1 comes before them all. Whole division
  // matters: with n = 38 a third is 12, so games below 12 give 2, 12 to 23 give 4, 24 to 37 give 8
  // and game 38 gives 16.
  if (first == 1) w |= 1;
  else if (p < n / 3) w |= 2;
  else if (p < 2 * (n / 3)) w |= 4;
  else if (p == n) w |= 16;
  else w |= 8;
  return w;
}

// Ties the enum to the context's array. A new enumerator ahead of the count would move the away
// half's offset, and this stops the build until the array matches.
static_assert(2 * AI_CTX_STATS_PER_SIDE == sizeof(CommentaryContext::stats) / sizeof(std::int32_t),
              "six statistics words a side");

std::int32_t AiAUDIO_contextStat(const CommentaryContext& c, int side, AiContextStat stat) {
  return c.stats[(side == 1 ? AI_CTX_STATS_PER_SIDE : 0) + stat];
}

std::uint32_t AiAUDIO_descLeagueRecord(const CommentaryContext& c, int side) {
  if (c.matchType != 1) return 0;
  const std::int32_t n = side == 1 ? c.currentAwayGame : c.currentHomeGame;
  if (n < 4 || n > 9) return 0;
  const std::int32_t w = AiAUDIO_contextStat(c, side, AI_CTX_WINS);
  // Only winning runs count, as defeats are negative. The run adds bit 4 to word 1 and bit 8 to
  // word 2, giving 5 and 10.
  const bool run = AiAUDIO_contextStat(c, side, AI_CTX_SEQUENCE) > 1;
  // Above half: 2 w > n, in whole numbers.
  if (2 * std::int64_t(w) > n) return run ? 5 : 1;
  return run ? 10 : 2;
}

std::uint32_t AiAUDIO_descStreak(const CommentaryContext& c, int side, bool afterFullTime, int winner) {
  if (c.gameMode != 1) return 0;
  const std::int32_t s = side == 1 ? c.awayStreak : c.homeStreak;
  // Before the final result the stored run is taken as it stands. Runs of exactly 3 and 5 and
  // those beyond 5 have words; a run of 4 has none.
  if (!afterFullTime) {
    if (s > 5) return 0x10;
    if (s == 5) return 4;
    if (s == 3) return 1;
    if (s < -5) return 0x20;
    if (s == -5) return 8;
    if (s == -3) return 2;
    return 0;
  }
  if (winner != 0 && winner != 1) return 0;
  // The match just finished extends the run by one, so the limits are one lower than above: a
  // winner who came in with 2 now has 3 and gets 1. A draw has returned 0 already.
  if (side == winner) return s > 4 ? 0x10 : s == 4 ? 4 : s == 2 ? 1 : 0;
  return s < -4 ? 0x20 : s == -4 ? 8 : s == -2 ? 2 : 0;
}

// Each defender count has its own block of bits: three from bit 0, four from bit 3, five from bit
// 7. So 4-4 is 8 << 2 = 32, and other shapes give 0.
std::uint32_t AiAUDIO_descTeamFormation(int d, int m) {
  if (d == 3 && m >= 3 && m <= 5) return 1u << (m - 3);
  if (d == 4 && m >= 2 && m <= 5) return 8u << (m - 2);
  if (d == 5 && m >= 2 && m <= 4) return 128u << (m - 2);
  return 0;
}

// Takes the word from AiAUDIO_descTeamFormation: 3-3, 3-4 and 4-2 are class 2, five defenders
// class 1. The rest, including an unlisted shape's 0, is class 0.
std::uint32_t AiAUDIO_descFormationClass(std::uint32_t w) {
  switch (w) {
    case 1: case 2: case 8: return 2;
    case 128: case 256: case 512: return 1;
    default: return 0;
  }
}

std::uint32_t AiAUDIO_descFormationDuel(const CommentaryContext& c, std::uint32_t h, std::uint32_t a) {
  if (c.matchType == 1) return 0;
  static constexpr std::uint32_t k[3][3] = {
      // away class 0, 1, 2
      {8, 16, 2},  // home 0
      {2, 32, 4},  // home 1
      {2, 4, 1},   // home 2
  };
  // The table is not symmetric, so home and away must not be swapped: classes 0 and 1 give 16,
  // classes 1 and 0 give 2. The arguments are unsigned, so one upper bound each is enough.
  return h <= 2 && a <= 2 ? k[h][a] : 0;
}

std::uint32_t AiAUDIO_descTimeOfDay(std::int32_t w) { return w == 2 ? 1 : w == 1 ? 2 : 4; }

std::uint32_t AiAUDIO_descTeamClassA(std::int32_t id) {
  for (const AiDescIdBit& r : kAiDescClubA)
    if (r.id == id) return r.bit;
  return 0;
}
std::uint32_t AiAUDIO_descTeamClassB(std::int32_t id) {
  for (std::size_t i = 0; i < sizeof kAiDescClubB / sizeof kAiDescClubB[0]; ++i)
    if (kAiDescClubB[i] == id) return 1u << i;
  return 0;
}
std::uint32_t AiAUDIO_descTeamClassC(std::int32_t id) {
  for (const AiDescIdBit& r : kAiDescClubC)
    if (r.id == id) return r.bit;
  return 0;
}
std::uint32_t AiAUDIO_descRivalry1(std::int32_t h, std::int32_t a) { return AiDescPairBit(kAiDescRivalry1, h, a); }
std::uint32_t AiAUDIO_descRivalry2(std::int32_t h, std::int32_t a) { return AiDescPairBit(kAiDescRivalry2, h, a); }

std::uint32_t AiAUDIO_descPlayerShots(std::int32_t t, std::int32_t goals) {
  // 0x1000 marks two or more shots, and from nine on the count shares 0x200.
  std::uint32_t w = t <= 0 ? 1 : t == 1 ? 2 : t <= 8 ? (1u << t) + 0x1000 : 0x1200;
  // Equality also holds for no shots and no goals, which gives 0x401. The other flag needs at
  // least three shots more than goals: 3 and 0 set it, 3 and 1 do not.
  if (t == goals) w += 0x400;
  else if (goals + 2 < t) w += 0x800;
  return w;
}

std::uint32_t AiAUDIO_descPlayerGoals(std::int32_t g) {
  // Unlike the team's goal count, zero has a bit of its own here. The flags for two and four goals
  // add up, so four goals carry both.
  std::uint32_t w = g < 0 ? 0 : g <= 8 ? 1u << g : 0x200;
  if (g >= 2) w += 0x400;
  if (g >= 4) w += 0x800;
  return w;
}

std::uint32_t AiAUDIO_descPlayerForm(std::int32_t form, std::int32_t kind) {
  if (form < 70) return 0;
  // Kind 0 is only a filler so that kind can index directly. Kind 1's 48 sets two bits.
  static constexpr std::uint32_t k[8] = {0, 48, 128, 1, 2, 8, 4, 64};
  return kind >= 1 && kind <= 7 ? k[kind] : 0;
}

std::uint32_t AiAUDIO_descPlayerPositionClass(std::int32_t c) {
  // The three values 20, 18 and 17 share bit 16, so that bit is set for any code but 0. Negative
  // codes fall through to 17.
  if (c >= 1 && c <= 8) return 20;
  if (c >= 9 && c <= 25) return 18;
  return c == 0 ? 8 : 17;
}

void AiAUDIO_orderedScores(std::int32_t* lo, std::int32_t* hi) {
  const std::int32_t h = AiDescGoals(0), a = AiDescGoals(1);
  *lo = h < a ? h : a;
  *hi = h < a ? a : h;
}

std::uint32_t AiAUDIO_descShotTotals(int side) {
  const int s = side & 1;
  const std::int32_t t = AiAUDIO_teamShotTotal(s), o = AiAUDIO_teamShotTotal(s ^ 1);
  std::uint32_t w = 0;
  // Sixteen shots or more have no bit in the chain below; this flag stands in for it.
  if (t >= 16) w |= 0x10000;
  if (t > 2) w |= 0x20000;
  if (t == 0) {
    w |= 1;
  } else if (t == 1) {
    w |= o == 0 ? 0x40002 : 2;
  } else if (t <= 15) {
    w |= 1u << t;
  }
  // True from one and a half times the other side's shots: 6 against 4 passes with 12 >= 12. It
  // also holds at 0-0 in shots, and a single shot is left out.
  if (t != 1 && 2 * t >= 3 * o) w |= 0x80000;
  // With no goals the right side is 0, so the flag needs a goal: two goals set it against up to
  // three saves.
  if (AUDIO_matchView().play.numSaves[s ^ 1] < 2 * AiDescGoals(s)) w |= 0x100000;
  return w;
}

std::uint32_t AiAUDIO_descEqualiserHope(int side, bool lastGoalOwn) {
  const AudioMatchView& v = AUDIO_matchView();
  const int s = side & 1;
  const std::int32_t d = AiDescDiff(s);
  // Asks for a one-goal margin either way and a mood above 1, and in the first period also for
  // exactly one own goal. The random draw follows these tests, so a refused call does not use one
  // up.
  if (lastGoalOwn || (d != 1 && d != -1) || v.moodLevel[s] <= 1 || !(AiDescGoals(s) == 1 || v.period >= 1)) return 0;
  return AUDIO_random() % 100u < 50u ? 1 : 2;
}

std::uint32_t AiAUDIO_descMatchKind(const CommentaryContext& c, int side) {
  const MatchAudioSetupTeam& t = side == 1 ? g_matchAudioSetup.away : g_matchAudioSetup.home;
  std::uint32_t w;
  switch (c.matchType) {
    case 0: w = 1; break;
    // 0x80 replaces the ordinary league word 2 and is not added to it.
    case 1: w = t.specialTeam && t.currentGame == 0 && AUDIO_matchView().play.careerWords[1] == 1 ? 0x80 : 2; break;
    case 2: w = 4; break;
    case 3: w = 0; break;
    default: w = 8; break;
  }
  return c.derby ? w + 0x10 : w;
}

std::uint32_t AiAUDIO_descPlayerMilestone(const CommentaryContext& c, const AudioPlayerView* p) {
  if (!p || c.gameMode != 1) return 0;
  if (c.matchType == 1) {
    // The total must hit a step exactly: 3 season goals and 2 in this match give 5 and word 4,
    // while 4 and 2 skip past it and give 0.
    switch (p->seasonGoals + p->goals) {
      case 1: return 1;
      case 5: return 4;
      case 10: return 8;
      case 20: return 32;
      case 30: return 64;
      default: return 0;
    }
  }
  return c.matchType == 2 && p->cupGoals + p->goals == 1 ? 1 : 0;
}

std::uint32_t AiAUDIO_descPlayerStar(const CommentaryContext& c, const AudioPlayerView* p) {
  return p && c.gameMode == 1 && p->star ? 128 : 0;
}
std::int32_t AiAUDIO_playerCallName(const AudioPlayerView* p) { return p ? p->callName : 0; }
std::int32_t AiAUDIO_playerCallNameAlt(const AudioPlayerView* p) { return p ? p->callNameAlt : 0; }

std::uint32_t AiAUDIO_descCrowdSize(const CommentaryContext& c, std::int32_t crowdClass) {
  if (c.matchType == 1) return 0;
  // Classes 3 and 4 give 4, while 2 and anything above 4 share 1.
  return crowdClass <= 1 ? 2 : crowdClass <= 4 && crowdClass >= 3 ? 4 : 1;
}

std::uint32_t AiAUDIO_descWeather(bool raining, std::int32_t weatherWord, std::int32_t kind) {
  // Rain is tested first and hides the weather record.
  if (raining) return 1;
  if (weatherWord == 1) return 0;
  return kind == 0 ? 0 : kind == 3 ? 8 : 2;
}
std::uint32_t AiAUDIO_descLighting(std::int32_t lightingSetting) { return lightingSetting == 2 ? 4 : 1; }

// Bands end at 8, 25 and 31, with 32 a class by itself. Zero and negative values are class 0.
std::int32_t AiAUDIO_roleClass(std::int32_t v) {
  if (v <= 0) return 0;
  if (v <= 8) return 1;
  if (v <= 25) return 2;
  if (v <= 31) return 3;
  return v == 32 ? 4 : 5;
}

namespace {
const MatchAudioSetupTeam& AiDescCareerTeam(int side) {
  return side == 1 ? g_matchAudioSetup.away : g_matchAudioSetup.home;
}
// The career words take no context, so their mode test reads the set-up record.
bool AiDescCareerOn() { return g_matchAudioSetup.gameMode == 1; }
std::int32_t AiDescCareerWord(int n) { return AUDIO_matchView().play.careerWords[n]; }
}  // namespace

std::uint32_t AiAUDIO_descCareerA(int side) {
  if (!AiDescCareerOn()) return 0;
  const MatchAudioSetupTeam& t = AiDescCareerTeam(side);
  const std::int32_t c = t.currentGame, third = t.seasonGames / 3;
  // Speaks only at the two third marks: 38 season games give 12 and 24. A total below 3 makes both
  // marks 0, so game 0 then matches.
  if (c != third && c != 2 * third) return 0;
  const std::int32_t w = AiDescCareerWord(4);
  return w >= 0 && w <= 3 ? 1u << w : 0;
}

std::uint32_t AiAUDIO_descCareerB(int side) {
  if (!AiDescCareerOn()) return 0;
  const std::int32_t w = AiDescCareerWord(5), c = AiDescCareerTeam(side).currentGame;
  // Word 0 answers at any game and without a draw. The others wait for games 12, 18, 24 and so on,
  // and then pass half the time.
  if (w == 0) return 8;
  if (c > 10 && c % 6 == 0 && AUDIO_random() % 100u < 50u) return w == 3 ? 1 : w == 2 ? 2 : w == 1 ? 4 : 0;
  return 0;
}

std::uint32_t AiAUDIO_descCareerC(int side) {
  // The draw comes before the word is read, so a career call uses one up even when the switch
  // returns 0.
  if (!AiDescCareerOn() || AUDIO_random() % 100u >= 50u) return 0;
  const bool away = side == 1;
  switch (AiDescCareerWord(6)) {
    case 0: return away ? 8 : 2;
    case 2: return away ? 4 : 1;
    case 1: return AUDIO_matchView().period >= 1 ? 0 : 0x10;
    default: return 0;
  }
}

std::uint32_t AiAUDIO_descCareerD(int side) {
  if (!AiDescCareerOn()) return 0;
  // The draw is made only once the first condition holds, and lets 30 in 100 through.
  if (!(AiDescCareerWord(2) > 1 || AiDescCareerTeam(side).currentGame > 9) || AUDIO_random() % 100u >= 30u) return 0;
  const std::int32_t w = AiDescCareerWord(3);
  if (w == 2) return 1;
  // 6 is word 2 with bit 4 added when career word 5 is below 2.
  if (w == 0) return AiDescCareerWord(5) < 2 ? 6 : 2;
  return 0;
}
