// The provider over the match record: squads in, scores and results out.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/interface/parmatch.h"
#include "engine/sim/game/gametest.h"
#include "engine/sim/game/recordprovider.h"

namespace {

class RecordProvider : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    record = std::make_unique<Tarn::CParMatch>();
    std::memset(record.get(), 0, sizeof *record);
    for (int side = 0; side < 2; ++side) {
      Tarn::STeam& t = record->teams[side];
      std::memset(t.teamName, 'x', sizeof t.teamName);  // no terminating zero
      t.numPlayers = 12;
      t.dbId = 500 + side;
      for (int i = 0; i < 12; ++i) {
        t.players[i].dbId = 1000 * (side + 1) + i;
        t.players[i].mDbPosition = i < 11 ? i : 32;
        t.players[i].attributes[13] = std::uint8_t(i == 4 ? 250 : 60 + i);
      }
    }
  }
  std::unique_ptr<Tarn::CParMatch> record;
};

TEST_F(RecordProvider, FillsBothBlocksAndWritesTheResultsBack) {
  RecordTeamProvider p(record.get());
  MATCH_setProvider(&p);
  MATCH_setupTeams(500, 501, 0);
  EXPECT_EQ(TEAM_getData(1).players[3].key, 2003);
  EXPECT_EQ(TEAM_getData(0).playerCount, 12);
  EXPECT_EQ(TEAM_getData(0).teamName.size(), 128);
  EXPECT_EQ(TEAM_getData(0).players[4].attributes[13], 100) << "attribute bytes above 100 are clamped";
  record->teams[0].teamStats.numGoals = 3;
  record->teams[1].teamStats.numGoals = 1;
  GAME_writeResults();
  EXPECT_EQ(record->teams[0].matchResult, 0);
  EXPECT_EQ(record->teams[1].matchResult, 1);
  EXPECT_EQ(record->teams[0].teamStats.result, 0);
  EXPECT_EQ(record->teams[0].teamStats.numGoals, 3);
  MATCH_setProvider(&provider);
}

}  // namespace
