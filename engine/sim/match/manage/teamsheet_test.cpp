// Team-sheet ratings, suitability and the repair of a sheet: a keeper sent
// off, a tired starter, the optimising pass.
#include <gtest/gtest.h>

#include "engine/sim/match/manage/teamsheet.h"

namespace {

// Ascending, so sorting by position keeps starter i on line i: his key is 100 + i and entries[i]
// holds him. Entry 5, for instance, is player 105 at code 14.
constexpr std::int32_t kCodes[11] = {0, 3, 4, 6, 7, 14, 16, 18, 20, 27, 29};

// One value fills all 36 ratings, so two entries differ at a code only through preferred position,
// fatigue and that value. The flags and the fatigue start at zero.
TeamSheetEntry Entry(std::int32_t key, std::int32_t position, std::int32_t preferred, std::int32_t rating,
                     std::int32_t index) {
  TeamSheetEntry e{};
  e.playerKey = key;
  e.position = e.positionAsRead = position;
  e.preferredPosition = preferred;
  e.indexAsRead = index;
  for (auto& r : e.ratings) r = rating;
  return e;
}

// Eleven starters at the formation's codes (each preferring his code), then
// the given bench entries.
TeamSheet Sheet(std::initializer_list<TeamSheetEntry> bench) {
  TeamSheet s{};
  s.subsCount = 7;
  s.squadLimit = 33;
  for (int i = 0; i < 11; ++i) s.entries[s.count++] = Entry(100 + i, kCodes[i], kCodes[i], 70, i);
  // Copied, because the index given to Entry for a bench player is replaced here by his real place
  // in the sheet.
  for (TeamSheetEntry e : bench) {
    e.indexAsRead = s.count;
    s.entries[s.count++] = e;
  }
  TEAMSHEET_prepare(&s, kCodes, 11);
  return s;
}

// Looks a player up by key, since a repair may move entries about; -1 means he is not on the
// sheet.
std::int32_t PositionOf(const TeamSheet& s, std::int32_t key) {
  for (int i = 0; i < s.count; ++i)
    if (s.entries[i].playerKey == key) return s.entries[i].position;
  return -1;
}

TEST(TeamSheetRating, FatigueAndSuitability) {
  std::int32_t ratings[36];
  for (auto& r : ratings) r = 80;
  struct Case {
    std::int32_t preferred, fatigue, code, rating;
  };
  // Fatigue 26 gives 0.99 x 80 = 79.2, cut to 79; fatigue 75 gives 0.5 x 80 = 40.
  const Case cases[] = {
      {5, 0, 5, 80},   {5, 25, 5, 80},  {5, 26, 5, 79},  {5, 75, 5, 40},  // (125 - fatigue) / 100 above 25
      {6, 0, 7, 0},    {6, 0, 8, 0},    {6, 0, 5, 80},                    // preferred 6 at codes 7 and 8: weight 0
      {0, 0, 3, 8},    {3, 0, 0, 8},                                      // 0.1 across the keeper's line
      {9, 0, 33, 80},                                                     // a bench code: the preferred position
  };
  for (const Case& c : cases)
    EXPECT_EQ(TEAMSHEET_ratingOf(ratings, c.preferred, c.fatigue, c.code), c.rating)
        << c.preferred << " " << c.fatigue << " " << c.code;
  EXPECT_EQ(TEAMSHEET_category(7), 3);
  EXPECT_EQ(TEAMSHEET_category(26), 11);
  EXPECT_EQ(TEAMSHEET_category(33), 0);
  EXPECT_FLOAT_EQ(TEAMSHEET_weight(3, 6), 0.0f);
  EXPECT_FLOAT_EQ(TEAMSHEET_weight(3, 5), 0.8f);
}

// The bench keeper has the lowest raw rating of the three, 50 against 60 and 65, so only his
// preferred position 0 can put him in goal.
TEST(TeamSheetRepair, ASentOffKeeperGivesWayToTheBenchKeeper) {
  TeamSheet s = Sheet({Entry(200, 32, 5, 60, 0), Entry(201, 32, 0, 50, 0), Entry(202, 32, 9, 65, 0)});
  s.entries[0].sentOff = 1;
  TEAMSHEET_repair(&s);
  EXPECT_EQ(PositionOf(s, 201), 0) << "the bench keeper goes in goal";
  EXPECT_EQ(PositionOf(s, 100), 33) << "the keeper leaves the squad";
  EXPECT_EQ(PositionOf(s, 200), 32);
  EXPECT_EQ(s.shortHanded, 0);
}

TEST(TeamSheetRepair, WithoutABenchKeeperTheLastEntryGoesInGoal) {
  TeamSheet s = Sheet({Entry(200, 32, 5, 60, 0), Entry(202, 32, 9, 65, 0)});
  s.entries[0].sentOff = 1;
  TEAMSHEET_repair(&s);
  EXPECT_EQ(PositionOf(s, 202), 0);
  EXPECT_EQ(PositionOf(s, 100), 33);
}

TEST(TeamSheetRepair, TheOptimisingPassPrefersAFresherBenchPlayer) {
  TeamSheet s = Sheet({Entry(200, 32, 14, 68, 0)});
  s.entries[5].fatigue = 75;  // code 14, rating 70 -> 35
  s.takers[3] = s.entries[5].playerKey;
  // Copied once the fatigue and the penalty taker are set, so both repairs start from the same
  // sheet and differ only in the optimise flag.
  TeamSheet plain = s;
  TEAMSHEET_repair(&plain);
  EXPECT_EQ(PositionOf(plain, 105), 14) << "without optimising the sheet stands";
  s.optimise = true;
  TEAMSHEET_repair(&s);
  EXPECT_EQ(PositionOf(s, 200), 14);
  // The tired starter is still available, so he drops to the bench (32) and not to the reserves
  // (33).
  EXPECT_EQ(PositionOf(s, 105), 32);
  EXPECT_EQ(s.takers[3], 200) << "the role passes to the replacement";
}

// The optimising pass runs over the bench lines too: a reserve who rates
// higher than the bench player takes his place on the bench.
TEST(TeamSheetRepair, TheOptimisingPassPutsABetterReserveOnTheBench) {
  TeamSheet s = Sheet({Entry(200, 32, 5, 40, 0), Entry(300, 33, 5, 60, 0)});
  // Sheet prepared the lines for seven substitutes. With one, the lines must be prepared again so
  // that the twelfth is a bench line and the thirteenth a reserve line.
  s.subsCount = 1;
  TEAMSHEET_prepare(&s, kCodes, 11);
  TeamSheet plain = s;
  TEAMSHEET_repair(&plain);
  EXPECT_EQ(PositionOf(plain, 200), 32) << "without optimising the sheet stands";
  EXPECT_EQ(PositionOf(plain, 300), 33);
  s.optimise = true;
  TEAMSHEET_repair(&s);
  EXPECT_EQ(PositionOf(s, 300), 32);
  EXPECT_EQ(PositionOf(s, 200), 33);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(PositionOf(s, 100 + i), kCodes[i]) << "the starters rate higher";
}

TEST(TeamSheetRepair, AnInjuredStarterWithoutReplacementLeavesTheTeamShort) {
  TeamSheet s = Sheet({});
  s.entries[4].injured = 1;
  // The short-handed mark depends on the side: side 1 is expected to give 3.
  s.team = 1;
  TEAMSHEET_repair(&s);
  EXPECT_EQ(PositionOf(s, 104), 33);
  EXPECT_EQ(s.shortHanded, 3);
}

}  // namespace
