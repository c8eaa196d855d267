// The sample squads and their provider: the named values a match writes
// start afresh with each set-up.
#include <gtest/gtest.h>

#include "engine/sim/game/gametest.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/game/teamdata.h"

namespace {

class SampleTeams : public GameTest {};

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
