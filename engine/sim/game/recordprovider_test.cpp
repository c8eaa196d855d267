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
        t.players[i].baseAttributes[13] = std::uint8_t(i == 4 ? 200 : 50);
        t.players[i].morale = 70 + i;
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
  // The client's values with its bonuses are the base the match shifts by
  // momentum; its own base values are kept for display only.
  const PLAYER_DATA_T& e = TEAM_getData(0).players[2];
  EXPECT_EQ(e.baseAttributes[13], 62);
  EXPECT_EQ(e.attributes[13], 62);
  EXPECT_EQ(std::uint8_t(e.baseAttributes[kAttributeCount + 13]), 50);
  EXPECT_EQ(std::uint8_t(TEAM_getData(0).players[4].baseAttributes[kAttributeCount + 13]), 160);
  EXPECT_EQ(e.morale, 72) << "the team screens show the record's morale";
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
