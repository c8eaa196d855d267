// The presentation's view of the running match.
#include "engine/sim/game/backend/presentationview.h"

#include <gtest/gtest.h>

#include "engine/presentation/choreo/emotion.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/players/onpitch/player.h"

namespace {

// The emotion reads an event's payload word as a player and asks his side:
// only the match's own players have one. The free kick award's event 2
// starts with the referee's position; read as a player, it sent the match
// down.
TEST(LiveEmotionView, OnlyTheMatchsPlayersHaveASide) {
  TEAM_DEF_T& away = TEAM_getRecord(1);
  const std::int32_t savedIndex = away.index;
  away.index = 1;
  Player* mate = &PLAYERS_pool()[11];
  TEAM_DEF_T* savedTeam = mate->team;
  mate->team = &away;
  // A player-shaped record of the side that is none of the match's players.
  static Player stranger;
  stranger.team = &away;
  const RulesFreeKickAwardFields award{COORD3{201.0f, 0, -1500.0f}, mate};
  const EmotionMatchView& view = GAME_liveEmotionView();
  EXPECT_EQ(view.SideOf(mate), 1);
  EXPECT_EQ(view.SideOf(award.offender), 1);
  EXPECT_EQ(view.SideOf(&stranger), -1);
  EXPECT_EQ(view.SideOf(&award), -1);
  EXPECT_EQ(view.SideOf(nullptr), -1);
  mate->team = savedTeam;
  away.index = savedIndex;
}

}  // namespace
