// quickprobe: plays quick results, team-sheet assignments and momentum chance
// tests headless and prints them for the checks against independent models.
//
//   quickprobe quick <table.bin> <seed> <tiemode> [homeLeg awayLeg awayGoals]
//        the two synthetic squads (first line, JSON) and the run's outcome
//        (second line, JSON): result, team statistics, player counters,
//        goal, booking, foul and shot lists
//   quickprobe lap <N>
//        N random squads: "C" and the 121 costs, then "T" and the total cost
//        of the assignment the team sheet made
//   quickprobe momentum <type> <chemistry> <importance> <fromLevel> <N>
//        N chains of chance tests from the level until it changes (at most
//        20 tests): the number of tests per line
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/util/rand.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/manage/momentum.h"
#include "engine/sim/match/manage/quickresult.h"
#include "engine/sim/match/manage/teamsheet.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Drives the simulation engine without a display in three modes and prints text that another
// program can compare with its own model. main picks the mode from the first argument, and each
// mode seeds a generator, fills the engine's global records directly, calls the engine and prints
// what comes back. Because the engine works on those same records, the order of clearing, filling,
// printing and running matters. A wrong mode or argument count ends in the usage text and exit
// status 2.
int Usage() {
  // Goes to stderr, so stdout carries only data for the comparing program.
  std::fprintf(stderr, "usage: quickprobe quick TABLE SEED TIEMODE [HOMELEG AWAYLEG AWAYGOALS] | lap N | "
                       "momentum TYPE CHEM IMP LEVEL N\n");
  return 2;
}

// The squads' own generator (not the platform's, whose sequence the run uses).
std::uint32_t g_squadSeed = 1;
// Unsigned arithmetic wraps modulo 2^32. The low eight bits are dropped because they repeat with
// short periods in such a generator. From seed 1 the state becomes 0x41C67EA6 and the draw is
// 0x41C67E, or 4310654.
std::uint32_t SquadDraw() {
  g_squadSeed = g_squadSeed * 1103515245u + 12345u;
  return (g_squadSeed >> 8) & 0xFFFFFF;
}

// Order counts: entry i goes to the player whose key ends in i, and entry 9 is also the set-piece
// taker.
constexpr std::int32_t kHomeSlots[11] = {0, 3, 4, 6, 7, 13, 11, 12, 15, 27, 31};
constexpr std::int32_t kAwaySlots[11] = {0, 2, 5, 4, 8, 14, 17, 16, 9, 26, 29};

// slots must hold eleven entries. Keys run from 1000 to 1010 for side 0 and from 2000 to 2010 for
// side 1, so a key also tells the team.
void MakeSquad(std::int32_t side, const std::int32_t* slots) {
  TEAM_DATA_T& d = TEAM_getData(side);
  // Wipes the whole record, previousLegGoals included, so anything set by hand has to come after
  // this call.
  std::memset(&d, 0, sizeof d);
  d.teamId = 100 + side;
  d.playerCount = 11;
  for (int i = 0; i < 11; ++i) {
    PLAYER_DATA_T& e = d.players[i];
    e.key = (side + 1) * 1000 + i;
    e.slot = slots[i];
    e.preferredPosition = slots[i];
    // One draw fills both arrays, so base and current values start equal, between 30 and 99. The
    // draw 4310654 leaves 54 modulo 70 and gives 84.
    for (int a = 0; a < kAttributeCount; ++a) e.baseAttributes[a] = e.attributes[a] = std::int8_t(30 + SquadDraw() % 70);
  }
  d.setPieceTakers[3] = d.players[9].key;
}

// Commas are printed before every element but the first, which keeps the JSON valid for any count.
void PrintSquads() {
  std::printf("{\"squads\":[");
  for (int t = 0; t < 2; ++t) {
    const TEAM_DATA_T& d = TEAM_getData(t);
    std::printf("%s{\"taker\":%d,\"players\":[", t ? "," : "", d.setPieceTakers[3]);
    for (int i = 0; i < d.playerCount; ++i) {
      const PLAYER_DATA_T& e = d.players[i];
      std::printf("%s{\"key\":%d,\"slot\":%d,\"attributes\":[", i ? "," : "", e.key, e.slot);
      for (int a = 0; a < kAttributeCount; ++a) std::printf("%s%d", a ? "," : "", e.attributes[a]);
      std::printf("]}");
    }
    std::printf("]}");
  }
  std::printf("]}\n");
}

// The counters are printed as a bare array, so a reader knows them only by position: reordering or
// inserting here changes the output format.
constexpr int kPrinted[] = {PS_SHOTS,         PS_SHOTS_ON_TARGET, PS_GOALS,          PS_CONCEDED_AS_NEAREST,
                            PS_ASSISTS,       PS_ASSISTED_SHOTS,  PS_PASS_ATTEMPTS,  PS_PASSES,
                            PS_BALLS_WON,     PS_BALLS_LOST,      PS_FOULS,          PS_FOULED,
                            PS_TACKLE_ATTEMPTS, PS_TACKLES,       PS_SAVES,          PS_CONCEDED_AS_KEEPER,
                            PS_DEFLECTIONS,   PS_PENALTY_SAVES,   PS_PENALTY_CONCEDED, PS_DRIBBLES,
                            PS_SPECIAL_SHOTS, PS_SPECIAL_ON_TARGET};

void PrintOutcome(std::int32_t result) {
  const StatsLists& l = STATS_lists();
  std::printf("{\"result\":%d,\"shootout\":[%d,%d],\"teams\":[", result, MATCH_data().shootoutGoals[0],
              MATCH_data().shootoutGoals[1]);
  for (int t = 0; t < 2; ++t) {
    const TEAM_DATA_T& d = TEAM_getData(t);
    std::printf("%s{\"stats\":[", t ? "," : "");
    for (int k = 0; k < kTeamStatCount; ++k) std::printf("%s%d", k ? "," : "", d.stats[k]);
    std::printf("],\"players\":[");
    for (int i = 0; i < d.playerCount; ++i) {
      const PLAYER_DATA_T& e = d.players[i];
      float held;
      // The counter slot holds the bits of a float. Copying them keeps the value, where a
      // conversion would not: 1.5 is stored as the integer 1069547520.
      std::memcpy(&held, &e.stats[PS_HOLD_SECONDS], 4);
      std::printf("%s{\"key\":%d,\"minutes\":%d,\"condition\":%d,\"booked\":%d,\"sentOff\":%d,\"unavailable\":%d,"
                  "\"leftAt\":%d,\"held\":%.1f,\"counters\":[",
                  i ? "," : "", e.key, e.minutesPlayed, e.condition, e.booked, e.sentOff, e.unavailable, e.leftAt,
                  double(held));
      for (std::size_t k = 0; k < std::size(kPrinted); ++k) std::printf("%s%d", k ? "," : "", e.stats[kPrinted[k]]);
      std::printf("]}");
    }
    std::printf("]}");
  }
  std::printf("],\"goals\":[");
  // Events are arrays without names, here flags, period, scorer key and time; an empty list prints
  // as [].
  for (int i = 0; i < l.goalCount; ++i)
    std::printf("%s[%d,%d,%d,%d]", i ? "," : "", l.goals[i].flags, l.goals[i].period, l.goals[i].scorerKey,
                l.goals[i].time);
  std::printf("],\"bookings\":[");
  for (int i = 0; i < l.bookingCount; ++i)
    std::printf("%s[%d,%d,%d]", i ? "," : "", l.bookings[i].flags, l.bookings[i].playerKey, l.bookings[i].time);
  std::printf("],\"fouls\":[");
  for (int i = 0; i < l.foulCount; ++i) std::printf("%s[%d,%d]", i ? "," : "", l.fouls[i].kindTeam, l.fouls[i].time);
  std::printf("],\"shots\":[");
  for (int i = 0; i < l.shotCount; ++i)
    std::printf("%s[%d,%d,%d]", i ? "," : "", l.shots[i].kindTeam, l.shots[i].playerKey, l.shots[i].time);
  std::printf("]}\n");
}

int Quick(int argc, char** argv) {
  // The three leg values come together or not at all.
  if (argc != 5 && argc != 8) return Usage();
  std::ifstream in(argv[2], std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  OrbaSimEngine::SimTable table;
  OrbaSimEngine::DecodeTable(bytes.data(), bytes.size(), &table);
  OrbaSimEngine::SetTable(table);
  // Base 0 accepts prefixes: "0x10" is 16 and "010" is 8.
  const std::uint32_t seed = std::uint32_t(std::strtoul(argv[3], nullptr, 0));
  // The odd multiplier spreads neighbouring seeds apart and maps no two 32-bit seeds to the same
  // state; seed 0 gives 7.
  g_squadSeed = seed * 2654435761u + 7;
  MakeSquad(0, kHomeSlots);
  MakeSquad(1, kAwaySlots);
  if (argc == 8) {
    // Has to follow MakeSquad, which clears these fields.
    TEAM_getData(0).previousLegGoals = std::atoi(argv[5]);
    TEAM_getData(1).previousLegGoals = std::atoi(argv[6]);
    MATCH_setupValues().awayGoals = std::uint8_t(std::atoi(argv[7]) != 0);
  }
  // Starts from empty lists, so that events left from before are not printed as this run's.
  STATS_lists() = StatsLists{};
  MATCH_data().setupKind = 1;
  // Printed before the run, so the line shows the squads as the engine receives them.
  PrintSquads();
  RAND_seed(seed);
  OrbaSimEngine::SimEngine engine;
  const std::int32_t r = engine.Run(std::atoi(argv[4]));
  PrintOutcome(r);
  return 0;
}

int Lap(int argc, char** argv) {
  if (argc != 3) return Usage();
  // Text that is not a number counts as 0, and then no squad is printed.
  const int n = std::atoi(argv[2]);
  FORMATION_DEF f{};
  std::snprintf(f.name, sizeof f.name, "probe");
  // Must equal the formationId given to each squad below.
  f.id = 77;
  f.count = 11;
  constexpr std::int32_t kCodes[11] = {0, 3, 5, 7, 12, 15, 17, 19, 23, 27, 30};
  for (int k = 0; k < 11; ++k) f.codes[k] = kCodes[k];
  FORMATION_setDatabaseEntries(&f, 1);
  // Seeded once, outside the loop, so the squads of a short run are the first ones of a longer
  // run.
  g_squadSeed = 99;
  for (int s = 0; s < n; ++s) {
    TEAM_DATA_T& d = TEAM_getData(0);
    std::memset(&d, 0, sizeof d);
    d.formationId = 77;
    d.playerCount = 11;
    for (int i = 0; i < 11; ++i) {
      PLAYER_DATA_T& e = d.players[i];
      e.key = 500 + i;
      // Picks entries 1 to 10, so only player 0 gets slot 0, while several others may share a
      // slot.
      e.slot = i == 0 ? 0 : kCodes[1 + SquadDraw() % 10];
      e.preferredPosition = i == 0 ? 0 : std::int32_t(1 + SquadDraw() % 31);
      for (int a = 0; a < kAttributeCount; ++a) e.attributes[a] = std::int8_t(20 + SquadDraw() % 80);
    }
    std::int32_t costs[121], rows[11], codes[11];
    OrbaSimEngine::SimTable none{};
    (void)none;
    // Sorting comes before the costs because rows is used below as indexes into the player array
    // as it then stands.
    TEAM_sortPlayersBySlot(&d);
    TEAMSHEET_assignmentCosts(0, costs, rows, codes);
    std::printf("C");
    for (int k = 0; k < 121; ++k) std::printf(" %d", costs[k]);
    std::printf("\n");
    // The players keep their keys; after the assignment each row's player
    // stands at one of the codes.
    std::int32_t keys[11];
    // Keys are noted now because an index may name another player after the assignment; a row
    // without a player gets -1.
    for (int r = 0; r < 11; ++r) keys[r] = rows[r] >= 0 ? d.players[rows[r]].key : -1;
    TEAMSHEET_assignFormation(0);
    std::int64_t total = 0;
    for (int r = 0; r < 11; ++r) {
      const int i = TEAM_findPlayerIndex(&d, keys[r]);
      int col = 0;
      while (col < 11 && codes[col] != d.players[i].slot) ++col;
      // Costs lie row by row: row 2 with its player on codes[4] adds costs[26].
      total += costs[r * 11 + col];
    }
    // The cast matches %lld on platforms where the 64-bit type is long.
    std::printf("T %lld\n", static_cast<long long>(total));
  }
  return 0;
}

int Momentum(int argc, char** argv) {
  if (argc != 7) return Usage();
  const std::int32_t type = std::atoi(argv[2]);
  MomentumSystem::State& m = MomentumSystem::Get();
  m.chemistry[0] = std::atoi(argv[3]);
  m.importance = std::atoi(argv[4]);
  const std::int32_t from = std::atoi(argv[5]);
  const int n = std::atoi(argv[6]);
  // Seeded once for all chains; reseeding inside the loop would start each chain from the same
  // generator state.
  SSRand::Seed(12345);
  for (int k = 0; k < n; ++k) {
    // Level and boost are set again for each chain, so a change made by the previous one does not
    // carry over.
    m.level[0] = from;
    m.neutralBoost[0] = 1.0f;
    int tests = 0;
    while (m.level[0] == from && tests < 20) {
      MomentumSystem::EventTestPassed(type, 0);
      ++tests;
    }
    // 0 means that the level was still the same after 20 tests; a change on the first test prints
    // 1, on the last 20.
    std::printf("%d\n", m.level[0] == from ? 0 : tests);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string cmd = argv[1];
  // Modes get the full argument list, so their counts include the program and mode names: "lap 5"
  // has argc 3.
  if (cmd == "quick") return Quick(argc, argv);
  if (cmd == "lap") return Lap(argc, argv);
  if (cmd == "momentum") return Momentum(argc, argv);
  return Usage();
}
