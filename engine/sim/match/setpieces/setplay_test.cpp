// The set-play zones and their side-dependent types, the template ids, and
// the minimum-cost assignment against scipy's linear_sum_assignment.
#include "engine/sim/match/setpieces/setplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"

namespace {

// Checks the zone lookup, type bounds and template ids on a fixed pitch, then the assignment
// solver on small cases and on random matrices. The zone tests share global pitch, team and game
// state, so the fixture sets it before each test and a test may turn the restart team's end round
// freely. The solver tests compare total costs and check separately that the result is a
// permutation, because ties allow several equally cheap assignments. The reference totals come
// from a Python script run as a separate process, with text files passing the data both ways.
class SetPlayZones : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pitch has to be set before the build, which copies its dimensions into the table. The
    // explicit build also replaces a table left over from another pitch size.
    PITCH_setup(6720, 10080, 0, 0);
    SETPLAY_buildZones();
    GAME_flow().restartTeam = 0;
    TEAM_getRecord(0).end = 0;
  }
  // SETPLAY_templateId reads the practice mode when the variant is negative, so a leftover 22
  // would change its default for later tests.
  void TearDown() override { GAME_flow().practiceMode = 0; }
  const PitchConstants& K() { return PITCH_constants(); }
};

TEST_F(SetPlayZones, TypesMirrorWithTheSideAndTheRestartTeamsEnd) {
  const float HL = K().halfLength, HW = K().halfWidth;
  // Zone 1 (the wide strip beside the area's front half).
  const float zInZone1 = HL - 600;
  const float xInZone1 = HW - 100;
  EXPECT_EQ(SETPLAY_findZone(COORD3{xInZone1, 0, zInZone1})->index, 1);
  EXPECT_EQ(SETPLAY_getZoneType(COORD3{xInZone1, 0, zInZone1}), 1);
  EXPECT_EQ(SETPLAY_getZoneType(COORD3{-xInZone1, 0, zInZone1}), 6);
  struct Case {
    float x, z;
    std::int32_t type, klass;
  };
  // Points are given relative to the pitch edges and chosen by zone, with several taken at both
  // signs of x to show the type changing while the class stays.
  const Case cases[] = {
      {HW - 10, HL - 10, 1, 1},        // zone 0, by the corner flag
      {-100, HL - 900, 20, 1},         // zone 8 in front of the area
      {100, HL - 1300, 3, 1},          // zone 10
      {-100, HL - 1300, 4, 1},
      {HW - 10, HL - 2000, 2, 1},      // zone 3
      {HW - 10, HL - 2300, 8, 3},      // zone 13
      {-(HW - 10), HL - 2300, 9, 3},
      {100, -100, 14, 3},              // zone 16 in the own half
      {-100, -HL + 100, 19, 3},        // zone 18 mirrored
      {0, HL - 100, 0, 1},             // the penalty area: no zone, class 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.z);
    EXPECT_EQ(SETPLAY_getZoneType(COORD3{c.x, 0, c.z}), c.type);
    EXPECT_EQ(SETPLAY_getZoneClass(COORD3{c.x, 0, c.z}), c.klass);
  }
  EXPECT_FALSE(SETPLAY_isInZone(COORD3{0, 0, HL - 100}));
  // A restart team defending end 1 attacks -z: the frame turns round.
  TEAM_getRecord(0).end = 1;
  // The turned z is HL - 900, in zone 8, whose type 20 is the same on both sides.
  EXPECT_EQ(SETPLAY_getZoneType(COORD3{-100, 0, -(HL - 900)}), 20);
  // The same spot unturned now lies deep in the own half: z becomes -(HL - 900), zone 18, and the
  // negative x makes type 18 into 19.
  EXPECT_EQ(SETPLAY_getZoneType(COORD3{-100, 0, HL - 900}), 19);
}

TEST_F(SetPlayZones, BordersGoToTheEarlierZoneAndTheReversedLookupTurnsZ) {
  const float HL = K().halfLength, HW = K().halfWidth;
  // z = c - 432 is the border of zones 0 and 1: the earlier zone holds it.
  EXPECT_EQ(SETPLAY_findZone(COORD3{HW - 10, 0, HL - 432})->index, 0);
  EXPECT_EQ(SETPLAY_findZone(COORD3{HW - 10, 0, HL - 433})->index, 1);
  // Attacking towards -z: -(c - 100) is looked up at c - 100 (zone 0), and
  // c - 100 at -(c - 100), in zone 17 or 18 by x.
  TEAM_getRecord(0).end = 1;
  // x = 1056 is exactly the inner edge of zone 0, which counts as inside.
  EXPECT_EQ(SETPLAY_findZone(COORD3{1056, 0, -(HL - 100)})->index, 0);
  EXPECT_EQ(SETPLAY_findZone(COORD3{HW - 10, 0, HL - 100})->index, 17);
  EXPECT_EQ(SETPLAY_findZone(COORD3{-10, 0, HL - 100})->index, 18);
}

TEST_F(SetPlayZones, BoundsOfATypeAndItsMirror) {
  const float HL = K().halfLength;
  float x0, x1, z0, z1;
  ASSERT_TRUE(SETPLAY_getZoneTypeBounds(3, &x0, &x1, &z0, &z1));  // zones 9-12
  EXPECT_FLOAT_EQ(x0, 0);
  EXPECT_FLOAT_EQ(x1, 1056);
  EXPECT_FLOAT_EQ(z0, HL - 2112);
  // The top edge is that of zones 9 and 10, the bottom edge above that of zones 11 and 12.
  EXPECT_FLOAT_EQ(z1, HL - 864 - 384);
  ASSERT_TRUE(SETPLAY_getZoneTypeBounds(4, &x0, &x1, &z0, &z1));
  EXPECT_FLOAT_EQ(x0, -1056);
  EXPECT_FLOAT_EQ(x1, 0);
  // Type 7 has a template id but no row in the table.
  EXPECT_FALSE(SETPLAY_getZoneTypeBounds(7, &x0, &x1, &z0, &z1));
}

TEST_F(SetPlayZones, TemplateIds) {
  EXPECT_EQ(SETPLAY_templateId(7, 2, 1), 0x22);
  EXPECT_EQ(SETPLAY_templateId(6, 3, 0), 0x20003);
  EXPECT_EQ(SETPLAY_templateId(4, 9, 5), 0x2002A);  // clamped variant and option
  EXPECT_EQ(SETPLAY_templateId(12, 1, 0), 0x30000);
  EXPECT_EQ(SETPLAY_templateId(19, 0, 1), 0x30020);
  EXPECT_EQ(SETPLAY_templateId(2, -1, 0), 0x10000);
  GAME_flow().practiceMode = 22;  // a practice free kick: variant 1
  EXPECT_EQ(SETPLAY_templateId(2, -1, 0), 0x20004);
}

// --- the assignment ------------------------------------------------------------

std::int64_t Total(const std::vector<std::int32_t>& c, int n, const std::int32_t* a) {
  std::int64_t t = 0;
  for (int i = 0; i < n; ++i) t += c[std::size_t(i * n + a[i])];
  return t;
}

// n values that are all in range and all different must use each column exactly once.
bool IsPermutation(int n, const std::int32_t* a) {
  std::vector<bool> seen(std::size_t(n), false);
  for (int i = 0; i < n; ++i) {
    if (a[i] < 0 || a[i] >= n || seen[std::size_t(a[i])]) return false;
    seen[std::size_t(a[i])] = true;
  }
  return true;
}

TEST(LapSolve, RefusesBadSizesAndSolvesSmallCases) {
  // The 7 is a marker: it must survive both refused calls below.
  std::int32_t a[51] = {7};
  // A full 51 x 51 matrix, so that the size alone is the ground for refusal.
  std::vector<std::int32_t> big(51 * 51, 1);
  EXPECT_FALSE(LAP_solve(big.data(), 51, a, 100000));
  EXPECT_FALSE(LAP_solve(big.data(), 0, a, 100000));
  EXPECT_EQ(a[0], 7);
  const std::int32_t one[1] = {5};
  ASSERT_TRUE(LAP_solve(one, 1, a, 100000));
  EXPECT_EQ(a[0], 0);
  // Every row's cheapest column is column 0.
  const std::int32_t c[9] = {1, 9, 9, 2, 3, 9, 3, 9, 4};
  ASSERT_TRUE(LAP_solve(c, 3, a, 100000));
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[1], 1);
  EXPECT_EQ(a[2], 2);
  EXPECT_EQ(Total(std::vector<std::int32_t>(c, c + 9), 3, a), 1 + 3 + 4);
  // All equal: any permutation, even with a cap of 0 steps.
  std::vector<std::int32_t> flat(20 * 20, 3);
  // Any permutation costs 20 * 3 = 60 here, so checking the permutation is enough.
  ASSERT_TRUE(LAP_solve(flat.data(), 20, a, 0));
  EXPECT_TRUE(IsPermutation(20, a));
}

TEST(LapSolve, SameMinimumAsScipyOnAThousandMatrices) {
  if (std::system("/usr/bin/python3 -c 'import scipy.optimize' 2>/dev/null") != 0) GTEST_SKIP() << "scipy missing";
  // The fixed seed repeats the same matrices from run to run, so a reported matrix number can be
  // looked up again.
  std::mt19937 rng(2024);
  std::vector<std::vector<std::int32_t>> mats;
  std::vector<int> sizes;
  for (int m = 0; m < 1000; ++m) {
    const int n = 1 + int(rng() % 50);
    // Small ranges give many ties, large ones distinct costs.
    const std::int32_t range[] = {2, 5, 50, 100000};
    // Both ends are included: the first range draws 0, 1 or 2. The four ranges take turns by m %
    // 4.
    std::uniform_int_distribution<std::int32_t> cost(0, range[m % 4]);
    std::vector<std::int32_t> c(std::size_t(n * n));
    for (std::int32_t& v : c) v = cost(rng);
    mats.push_back(std::move(c));
    sizes.push_back(n);
  }
  // The random suffix keeps runs that overlap out of each other's files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("lap_test_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  {
    // The enclosing block closes the file, and so flushes it, before Python reads it. Each line
    // holds n and then the n * n costs row by row.
    std::ofstream f(dir / "in.txt");
    for (std::size_t m = 0; m < mats.size(); ++m) {
      f << sizes[m];
      for (std::int32_t v : mats[m]) f << ' ' << v;
      f << '\n';
    }
  }
  const std::string script =
      "import sys, numpy as np\n"
      "from scipy.optimize import linear_sum_assignment\n"
      "out = open(sys.argv[2], 'w')\n"
      "for line in open(sys.argv[1]):\n"
      "    v = [int(t) for t in line.split()]\n"
      "    n = v[0]\n"
      "    c = np.array(v[1:], dtype=np.int64).reshape(n, n)\n"
      "    r, k = linear_sum_assignment(c)\n"
      "    out.write('%d\\n' % int(c[r, k].sum()))\n";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before it is started.
  std::ofstream(dir / "lap.py") << script;
  const std::string cmd = "/usr/bin/python3 '" + (dir / "lap.py").string() + "' '" + (dir / "in.txt").string() +
                          "' '" + (dir / "out.txt").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(dir / "out.txt");
  std::vector<std::int64_t> want;
  for (std::int64_t v; in >> v;) want.push_back(v);
  std::filesystem::remove_all(dir);
  // One total per matrix is needed, since the loop below indexes want by matrix number.
  ASSERT_EQ(want.size(), mats.size());
  for (std::size_t m = 0; m < mats.size(); ++m) {
    std::int32_t a[kLapMaxSize];
    ASSERT_TRUE(LAP_solve(mats[m].data(), sizes[m], a, 100000)) << m;
    // Has to pass before the total is taken, because Total uses the entries as column indices
    // without checking them.
    ASSERT_TRUE(IsPermutation(sizes[m], a)) << m;
    ASSERT_EQ(Total(mats[m], sizes[m], a), want[m]) << "matrix " << m << " n " << sizes[m];
  }
}

}  // namespace
