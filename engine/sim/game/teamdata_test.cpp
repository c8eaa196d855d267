// The team data blocks: reset, save and restore, sort, the shoot-out order,
// the provider check and the match data set-up.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/sim/game/gametest.h"
#include "engine/sim/game/teamdata.h"

namespace {

// Checks the team block functions on two kinds of input: the shared match record as a provider
// fills it through MATCH_setupTeams, and zeroed local blocks where just the fields a function
// reads are set by hand. The record tests write values first and then run a set-up, save, restore
// or report, so an expected default shows that the call wrote it. The record holds a plain pointer
// to its provider, so a test that installs a local one puts another back before that object goes
// out of scope.
class TeamData : public GameTest {
 protected:
  // A reference into the match record, not a copy: what a test writes here is what the next save
  // or restore works on.
  TEAM_DATA_T& Home() { return TEAM_getData(0); }
  void SetUpTeams() { MATCH_setupTeams(kSampleTeamIds[0], kSampleTeamIds[2], 0); }
};

TEST_F(TeamData, ResetWritesItsDefaultsAndTheProvidersSquad) {
  Home().stats[3] = 9;
  Home().shootoutCount = 4;
  Home().forfeited = 1;
  SetUpTeams();
  // The loop stops one short because the last statistic, TS_RESULT at index 24, starts at 1 and
  // not at 0.
  for (int i = 0; i < kTeamStatCount - 1; ++i) EXPECT_EQ(Home().stats[i], 0) << "statistic " << i;
  EXPECT_EQ(Home().stats[TS_RESULT], 1);
  EXPECT_EQ(Home().shootoutCount, 0);
  EXPECT_EQ(Home().shootoutOrder[10], -1);
  EXPECT_EQ(Home().forfeited, 0);
  EXPECT_EQ(Home().setupValues[2], -1);
  const std::int32_t settings[16] = {0, 1, 3, 1, 2, 1, 1, 1, 4, 2, 4, 1, 6, 1, 5, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Home().teamSettings[i], settings[i]) << i;
  EXPECT_EQ(Home().teamId, kSampleTeamIds[0]);
  EXPECT_EQ(Home().playerCount, kSampleSquadSize);
  EXPECT_EQ(TEAM_getData(1).teamId, kSampleTeamIds[2]);
  EXPECT_STREQ(Home().players[0].names[1].c_str(), "김민준");
  EXPECT_EQ(MATCH_data().matchPhase, 2);
  EXPECT_EQ(MATCH_data().commentaryValues[1], 3);
}

TEST_F(TeamData, RestoreBringsBackTheSavedLineUpAndCondition) {
  SetUpTeams();
  PLAYER_DATA_T& e = Home().players[3];
  const std::int32_t slot = e.slot;
  e.condition = 40;
  Home().formationId = 2;
  // The save comes before the changes below, so condition 40 and formation 2 are in it while 90
  // and 0 are not. Goals and the forfeit flag follow another rule: the restore clears them.
  TEAM_save(&Home());
  e.slot = kSlotSubstitute;
  e.condition = 90;
  e.booked = 1;
  e.unavailable = 1;
  Home().formationId = 0;
  Home().stats[TS_GOALS] = 3;
  Home().forfeited = 1;
  MATCH_restoreTeams();
  EXPECT_EQ(e.slot, slot);
  EXPECT_EQ(e.condition, 40);
  EXPECT_EQ(e.booked, 0);
  EXPECT_EQ(e.unavailable, 0);
  EXPECT_EQ(Home().formationId, 2);
  EXPECT_EQ(Home().stats[TS_GOALS], 0);
  EXPECT_EQ(Home().forfeited, 0);
}

// A replayed set-up starts each player from nothing: no goals, no minutes,
// no cards (a player sent off last time may play again), no injury value.
TEST_F(TeamData, RestoreZeroesThePlayersStatisticsAndCards) {
  SetUpTeams();
  PLAYER_DATA_T& e = Home().players[2];
  TEAM_save(&Home());
  // Counting from 1 leaves no statistic at zero; with plain i, a restore that missed index 0 would
  // go unnoticed.
  for (int i = 0; i < kPlayerStatCount; ++i) e.stats[i] = i + 1;
  e.minutesPlayed = 90;
  e.sentOff = 1;
  e.booked = 1;
  e.injuryValue = 7;
  e.injuredPart = 1;
  e.leftAt = 3000;
  MATCH_restoreTeams();
  for (int i = 0; i < kPlayerStatCount; ++i) EXPECT_EQ(e.stats[i], 0) << "statistic " << i;
  EXPECT_EQ(e.minutesPlayed, 0);
  EXPECT_EQ(e.sentOff, 0);
  EXPECT_EQ(e.booked, 0);
  EXPECT_EQ(e.injuryValue, 0);
  EXPECT_EQ(e.injuredPart, 0);
  EXPECT_EQ(e.leftAt, 0);
}

TEST_F(TeamData, EntryReadsGiveTheDisplaySetAndTheStatisticsFloat) {
  PLAYER_DATA_T e{};
  // The second base set runs to 160: its byte reads back unsigned.
  e.baseAttributes[kAttributeCount + 4] = std::int8_t(std::uint8_t(150));
  // The first set holds 60 at the same index, so a read from the wrong set shows. The display
  // value for 4 sits at 37 + 4 = 41, where 150 is stored as the signed byte -106.
  e.baseAttributes[4] = 60;
  EXPECT_EQ(PLAYERDATA_getDisplayAttribute(&e, 4), 150);
  EXPECT_EQ(PLAYERDATA_getDisplayAttribute(&e, kAttributeCount), 0) << "outside the set";
  const float held = 12.5f;
  // The float's bits are copied into the integer slot; an assignment would convert 12.5 to 12 and
  // lose the pattern that the float read expects.
  std::memcpy(&e.stats[5], &held, sizeof held);
  EXPECT_FLOAT_EQ(PLAYERDATA_getFloat(&e, 5), 12.5f);
  EXPECT_FLOAT_EQ(PLAYERDATA_getFloat(&e, kPlayerStatCount), 0.0f);
  std::uint8_t block[4] = {1, 2, 3, 4};
  PLAYERDATA_setByte(block, 2, 9);
  EXPECT_EQ(PLAYERDATA_getByte(block, 2), 9);
  EXPECT_EQ(PLAYERDATA_getByte(block, 3), 4);
}

// The result report stores the two values, tells the provider, and leaves
// the entry reset from a fresh snapshot.
TEST_F(TeamData, AReportedResultReachesTheProviderAndResetsTheEntry) {
  SetUpTeams();
  PLAYER_DATA_T& e = Home().players[1];
  e.stats[0] = 4;
  e.condition = 55;
  std::int32_t seen[2] = {-1, -1};
  std::int32_t shots = -1;
  // The values are copied out during the call because the entry is reset as soon as the report is
  // over. A local class can't use the test's local variables, hence the pointers.
  struct Hear : SampleTeamProvider {
    std::int32_t* seen;
    std::int32_t* shots;
    void PlayerResult(const PLAYER_DATA_T* p) override {
      seen[0] = p->resultValues[0], seen[1] = p->resultValues[1], *shots = p->stats[0];
    }
  } hear;
  hear.seen = seen;
  hear.shots = &shots;
  TeamProvider* was = MATCH_data().provider;
  MATCH_setProvider(&hear);
  // The last argument lands in the first result field: c = 30 goes to resultValues[0] and b = 20
  // to resultValues[1].
  PLAYERDATA_reportResult(&e, 1, 20, 30);
  MATCH_setProvider(was);
  EXPECT_EQ(seen[0], 30);
  EXPECT_EQ(seen[1], 20);
  EXPECT_EQ(shots, 4) << "reported before the reset";
  EXPECT_EQ(e.stats[0], 0);
  EXPECT_EQ(e.resultValues[0], 0);
  EXPECT_EQ(e.condition, 55) << "the snapshot taken at the report";
}

TEST_F(TeamData, SortBySlotKeepsEqualSlotsInPlace) {
  TEAM_DATA_T t{};
  const std::int32_t slots[6] = {33, 5, 32, 0, 32, 5};
  for (int i = 0; i < 6; ++i) {
    t.players[i].slot = slots[i];
    t.players[i].key = 100 + i;
  }
  t.playerCount = 6;
  TEAM_sortPlayersBySlot(&t);
  // The exchange sort: the two 5s leave entry order 101, 105; the two 32s
  // come out 104 before 102 because 102 was exchanged past 104.
  const std::int32_t keys[6] = {103, 101, 105, 104, 102, 100};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t.players[i].key, keys[i]) << i;
  // With equal slots no exchange may happen. A sort that also exchanged on equality would turn
  // keys 0, 1, 2 into 2, 1, 0.
  TEAM_DATA_T same{};
  for (int i = 0; i < 3; ++i) {
    same.players[i].slot = 7;
    same.players[i].key = i;
  }
  same.playerCount = 3;
  TEAM_sortPlayersBySlot(&same);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(same.players[i].key, i);
}

TEST_F(TeamData, ShootoutOrderBestFinishersFirstStableAndCycling) {
  TEAM_DATA_T t{};
  struct Entry {
    std::int32_t key, slot;
    std::int8_t finishing;
    std::uint8_t unavailable;
  };
  // Key 3 has the best finishing but is a substitute (slot 32), and key 5 is unavailable, so both
  // are left out. The three 80s keep their entry order 2, 4, 6, followed by key 1 with 50 and key
  // 7 with 20.
  const Entry entries[] = {{1, 0, 50, 0},  {2, 3, 80, 0},  {3, 32, 99, 0}, {4, 5, 80, 0},
                           {5, 6, 60, 1},  {6, 7, 80, 0},  {7, 8, 20, 0}};
  int n = 0;
  for (const Entry& e : entries) {
    t.players[n].key = e.key;
    t.players[n].slot = e.slot;
    t.players[n].attributes[ATTR_FINISHING] = e.finishing;
    t.players[n].unavailable = e.unavailable;
    ++n;
  }
  t.playerCount = n;
  EXPECT_EQ(TEAM_buildShootoutOrder(&t), 5);
  const std::int32_t order[5] = {2, 4, 6, 1, 7};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(TEAM_getShootoutKey(&t, i), order[i]) << i;
  EXPECT_EQ(TEAM_getShootoutKey(&t, 5), -1);
  EXPECT_EQ(TEAM_getShootoutTaker(&t, 0), 2);
  // Kick numbers count from 0 and wrap at the five kickers found: 6 % 5 = 1, the second in the
  // order, key 4.
  EXPECT_EQ(TEAM_getShootoutTaker(&t, 6), 4);
  TEAM_DATA_T empty{};
  EXPECT_EQ(TEAM_buildShootoutOrder(&empty), 0);
  EXPECT_EQ(TEAM_getShootoutTaker(&empty, 3), -1) << "no eligible player: no kicker";
}

TEST_F(TeamData, AtMostElevenKickersAndFindByKey) {
  SetUpTeams();
  // Eighteen candidates compete for an order array of eleven, so the builder has to stop at
  // kShootoutSlots or it would write past the array.
  for (int i = 0; i < kSampleSquadSize; ++i) Home().players[i].slot = i;  // all 18 on the pitch
  EXPECT_EQ(TEAM_buildShootoutOrder(&Home()), 11);
  const std::int32_t key = Home().players[7].key;
  EXPECT_EQ(TEAM_findPlayerIndex(&Home(), key), 7);
  EXPECT_EQ(TEAM_findPlayerDataOrNull(&Home(), -5), nullptr);
  // Unlike the OrNull lookup, this one falls back to the first entry for an unknown key, so its
  // result can't tell whether the key exists.
  EXPECT_EQ(TEAM_findPlayerData(&Home(), -5), &Home().players[0]);
}

TEST_F(TeamData, TacticCodes) {
  // Codes 5 and 7 share slot 4 and differ by value, 1 against 2. Codes 0 and 9 give slot 7, as
  // does the out-of-range 12 below.
  const int slots[10] = {7, 0, 1, 2, 3, 4, 5, 4, 6, 7};
  const int values[10] = {0, 0, 0, 0, 0, 1, 0, 2, 0, 0};
  for (int code = 0; code < 10; ++code) {
    int slot = -1, value = -1;
    TEAM_tacticFromCode(code, &slot, &value);
    EXPECT_EQ(slot, slots[code]) << code;
    EXPECT_EQ(value, values[code]) << code;
  }
  int slot = 0, value = 5;
  TEAM_tacticFromCode(12, &slot, &value);
  EXPECT_EQ(slot, 7);
}

TEST_F(TeamData, ProviderBlocksAreChecked) {
  struct Case {
    const char* name;
    std::int32_t count, slot, position, duplicateOf;
    int problems;
    std::int32_t countAfter, slotAfter;
  };
  // Slot 35 is the last one kept; 36 and -1 both become 33. A bad preferred position also moves
  // the player to 33 although his slot 4 was valid, while a repeated key is counted and leaves the
  // slot alone.
  const Case cases[] = {{"clean", 3, 4, 4, -1, 0, 3, 4},
                        {"count above 30", 31, 4, 4, -1, 1, 30, 4},
                        {"negative count", -2, 4, 4, -1, 1, 0, 4},
                        {"slot 36", 3, 36, 4, -1, 1, 3, 33},
                        {"negative slot", 3, -1, 4, -1, 1, 3, 33},
                        {"slot 35 is kept", 3, 35, 4, -1, 0, 3, 35},
                        {"position 40", 3, 4, 40, -1, 1, 3, 33},
                        {"repeated key", 3, 4, 4, 0, 1, 3, 4}};
  for (const Case& c : cases) {
    TEAM_DATA_T t{};
    // All thirty entries get distinct keys, since a count of 31 is clamped to 30 and zero keys
    // among them would add repeats to the one expected problem.
    for (int i = 0; i < kMaxSquad; ++i) t.players[i].key = i + 1;
    t.playerCount = c.count;
    t.players[1].slot = c.slot;
    t.players[1].preferredPosition = c.position;
    if (c.duplicateOf >= 0) t.players[1].key = t.players[c.duplicateOf].key;
    EXPECT_EQ(TEAM_checkBlock(&t), c.problems) << c.name;
    EXPECT_EQ(t.playerCount, c.countAfter) << c.name;
    // A negative count is clamped to 0, which puts entry 1 outside the squad, so its slot is not
    // compared.
    if (t.playerCount > 1) {
      EXPECT_EQ(t.players[1].slot, c.slotAfter) << c.name;
    }
  }
}

TEST_F(TeamData, FailingProviderFinishesTheMatchOnceAndResetsNoTeam) {
  struct FailingFirst : SampleTeamProvider {
    // The error is raised before any block is filled, so FillTeam must not be called and the match
    // is reported finished once.
    void BeginSetup(std::int32_t, std::int32_t) override { error = 1; }
    void FillTeam(TEAM_DATA_T* block, std::int32_t id, bool away) override {
      ++fills;
      SampleTeamProvider::FillTeam(block, id, away);
    }
    int fills = 0;
  } failing;
  MATCH_setProvider(&failing);
  MATCH_setupTeams(kSampleTeamIds[0], kSampleTeamIds[1], 0);
  EXPECT_EQ(failing.matchFinishedCalls, 1);
  EXPECT_EQ(failing.fills, 0);
  // The second case fails later, inside the fill, and uses the fixture's own provider, which also
  // replaces the pointer to the local one.
  MATCH_setProvider(&provider);
  MATCH_setupTeams(kSampleTeamIds[0], 999, 0);  // an unknown team fails the fill
  EXPECT_EQ(provider.matchFinishedCalls, 1);
}

}  // namespace
