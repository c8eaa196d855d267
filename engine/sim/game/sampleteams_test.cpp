// The sample squads and their provider: attributes that fit each player's
// position line, and the named values a match writes start afresh with each
// set-up.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/sim/game/gametest.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/game/teamdata.h"

namespace {

class SampleTeams : public GameTest {};

// By line (0 keeper, 1 defence, 2 midfield, 3 attack), the line's own
// attributes stand above the same attributes of the other lines: each
// player's is his line's profile within 8 either way.
TEST_F(SampleTeams, AttributesFitThePlayersLines) {
  struct Key {
    const char* what;
    int line;
    std::int32_t attributes[3];
  } keys[] = {{"keeping", 0, {12, 30, 35}}, {"defending", 1, {17, 9, 7}}, {"passing", 2, {11, 8, 4}},
              {"finishing", 3, {13, 14, 10}}};
  const auto lineOf = [](std::int32_t code) { return code == 0 ? 0 : code <= 8 ? 1 : code <= 25 ? 2 : 3; };
  for (std::int32_t id : kSampleTeamIds) {
    TEAM_DATA_T block{};
    provider.FillTeam(&block, id, false);
    ASSERT_EQ(block.playerCount, kSampleSquadSize);
    int lines[4] = {};
    for (const Key& k : keys) {
      // The lowest of the line's players against the highest of the others.
      int lowest = 100, highest = 0;
      for (int i = 0; i < block.playerCount; ++i) {
        const PLAYER_DATA_T& e = block.players[i];
        int sum = 0;
        for (std::int32_t a : k.attributes) sum += e.attributes[a];
        if (lineOf(e.preferredPosition) == k.line) lowest = std::min(lowest, sum / 3);
        else highest = std::max(highest, sum / 3);
      }
      EXPECT_GT(lowest, highest) << "team " << id << ": " << k.what;
    }
    for (int i = 0; i < block.playerCount; ++i) {
      const PLAYER_DATA_T& e = block.players[i];
      ++lines[lineOf(e.preferredPosition)];
      if (i < 11) {
        EXPECT_EQ(e.slot, e.preferredPosition) << i;
      }
      for (int a = 0; a < kAttributeCount; ++a) EXPECT_EQ(e.baseAttributes[a], e.attributes[a]) << i << " " << a;
    }
    EXPECT_EQ(lines[0], 2) << "a keeper and his reserve";
    EXPECT_EQ(block.players[0].slot, 0);
    EXPECT_GE(lines[3], 4) << "strikers on the pitch and on the bench";
  }
}

TEST_F(SampleTeams, EverySetUpStartsTheMatchRecordAfresh) {
  // A match writes its score into the record's named values, and the
  // results read the score back from them: a second match served by the
  // same provider must not start from the first one's score.
  MATCH_setupTeams(kSampleTeamIds[0], kSampleTeamIds[1], 0);
  provider.SetRecordInt("teamScoreHome", 4);
  provider.SetRecordInt("teamPenaltyGoalsAway", 2);
  MATCH_setupTeams(kSampleTeamIds[0], kSampleTeamIds[1], 0);
  EXPECT_EQ(provider.GetRecordInt("teamScoreHome"), 0);
  EXPECT_EQ(provider.GetRecordInt("teamPenaltyGoalsAway"), 0);
  // Playing the same set-up again is a new match too.
  provider.SetRecordInt("teamScoreAway", 3);
  MATCH_restoreTeams();
  EXPECT_EQ(provider.GetRecordInt("teamScoreAway"), 0);
}

}  // namespace
