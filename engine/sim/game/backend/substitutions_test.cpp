// Substitutions in a match played as the back end plays it: what the pause
// menu's screen asks for waits for the next stoppage, the player who went
// off is marked as gone, and no later request brings him, or a player sent
// off, back on.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/sim/game/backend/backendmatch_testing.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/player.h"

namespace {

class MatchSubstitutions : public BackEndMatchTest {
 protected:
  // The n-th outfield player on the pitch and the n-th one on the bench.
  static std::int32_t OnPitch(int n) {
    const TEAM_DATA_T& d = TEAM_getData(0);
    for (int i = 0; i < d.playerCount; ++i)
      if (d.players[i].slot > 0 && d.players[i].slot < kSlotSubstitute && !d.players[i].unavailable && n-- == 0)
        return d.players[i].key;
    return 0;
  }
  static std::int32_t OnBench(int n) {
    const TEAM_DATA_T& d = TEAM_getData(0);
    for (int i = 0; i < d.playerCount; ++i)
      if (d.players[i].slot == kSlotSubstitute && !d.players[i].pendingSubstitution && n-- == 0)
        return d.players[i].key;
    return 0;
  }
  static PLAYER_DATA_T& Entry(std::int32_t key) { return *TEAM_findPlayerDataOrNull(&TEAM_getData(0), key); }
  static bool Playing(std::int32_t key) { return TEAM_findPlayerById(&TEAM_getRecord(0), key) != nullptr; }
};

TEST_F(MatchSubstitutions, ThePlayerTakenOffIsMarkedAndMayNotComeBack) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(run.Step());
  const std::int32_t off = OnPitch(3), on = OnBench(0);
  ASSERT_NE(off, 0);
  ASSERT_NE(on, 0);
  ASSERT_TRUE(SUBS_request(0, off, on));
  EXPECT_EQ(SUBS_getRemaining(0), 2);
  int ticks = 0;
  while (!Playing(on) && run.Step()) ++ticks;
  ASSERT_TRUE(Playing(on)) << "made at a stoppage";
  ASSERT_FALSE(run.Over());
  EXPECT_GT(ticks, 0) << "not at once: the match waits for its next stoppage";
  EXPECT_FALSE(Playing(off));

  const PLAYER_DATA_T& gone = Entry(off);
  EXPECT_EQ(gone.slot, kSlotSubstitute);
  // The computer's side may make its own change at the same stoppage (at
  // half time it often does): ours is the one entry of side 0.
  const SubstitutionEntry* ours = nullptr;
  for (std::int32_t i = 0; i < STATS_lists().substitutionCount; ++i) {
    const SubstitutionEntry& e = STATS_lists().substitutions[i];
    if ((e.teamTime >> 31) != 0) continue;
    EXPECT_EQ(ours, nullptr) << "one change of ours recorded";
    ours = &e;
  }
  ASSERT_NE(ours, nullptr);
  EXPECT_EQ(ours->keyOn, on);
  EXPECT_EQ(ours->keyOff, off);
  const std::int32_t madeAt = std::int32_t(ours->teamTime & 0x7FFFFFFFu);
  EXPECT_GT(madeAt, 0);
  EXPECT_EQ(gone.leftAt, madeAt) << "the team sheet reads him as substituted";
  EXPECT_TRUE(gone.pendingSubstitution) << "kept: he is never chosen again";
  EXPECT_FALSE(Entry(on).pendingSubstitution);

  // He may not be brought back on, by a user or by the computer's choice.
  EXPECT_FALSE(SUBS_request(0, OnPitch(0), off));
  EXPECT_FALSE(SUBS_request(0, off, OnPitch(0)));
  EXPECT_FALSE(SUBS_isPending());
  EXPECT_EQ(SUBS_getRemaining(0), 2);
  for (std::int32_t code = 0; code < 32; ++code) EXPECT_NE(SUBS_chooseFromBench(0, code), off) << code;

  // A player already in a queued substitution is not queued twice: the
  // second entry's allowance would be spent for nothing.
  const std::int32_t off2 = OnPitch(1), on2 = OnBench(0), on3 = OnBench(1);
  ASSERT_NE(on3, 0);
  ASSERT_TRUE(SUBS_request(0, off2, on2));
  EXPECT_FALSE(SUBS_request(0, off2, on3));
  EXPECT_FALSE(SUBS_request(0, OnPitch(2), on2));
  EXPECT_EQ(SUBS_getRemaining(0), 1);
  EXPECT_EQ(SUBS_countPending(0), 1);

  // A player removed from the pitch (a sending-off) may not come back on.
  SUBS_cancel(0, off2);
  const std::int32_t sentOff = OnPitch(4);
  ASSERT_TRUE(SUBS_removePlayer(0, sentOff));
  ASSERT_FALSE(Playing(sentOff));
  EXPECT_FALSE(SUBS_request(0, OnPitch(0), sentOff));
  EXPECT_EQ(SUBS_getRemaining(0), 2);
  EXPECT_FALSE(SUBS_isPending());
  run.Finish();
}

}  // namespace
