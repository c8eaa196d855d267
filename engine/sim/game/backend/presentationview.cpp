// The presentation's view of the running match.
#include "engine/sim/game/backend/presentationview.h"

#include "engine/data/db/dbmodes.h"
#include "engine/presentation/choreo/emotion.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/players/live/live.h"
#include "engine/sim/players/onpitch/player.h"

namespace {

// The pool's players: both sides' elevens.
constexpr int kMatchPlayers = 22;

struct LiveEmotionView final : EmotionMatchView {
  std::int32_t MatchMinute() const override { return CLOCK_getMatchMinute(); }
  std::int32_t Goals(int side) const override { return TEAM_getData(side & 1).stats[TS_GOALS]; }
  std::int32_t ShootoutGoals(int side) const override { return TEAM_getData(side & 1).stats[TS_PENALTY_GOALS]; }
  bool InShootout() const override { return GAME_flow().periodKind == PK_SHOOTOUT; }
  // A payload word is taken for a player only when it is one of the
  // match's players: the free kick award's event 2 starts with the
  // referee's position, and those floats read as a player sent the match
  // down.
  int SideOf(const void* player) const override {
    if (!player) return -1;
    const Player* pool = PLAYERS_pool();
    for (int n = 0; n < kMatchPlayers; ++n) {
      if (player != &pool[n]) continue;
      const std::int32_t team = PLAYER_team(&pool[n]);
      return team == 0 || team == 1 ? team : -1;
    }
    return -1;
  }
  std::int32_t TeamId(int side) const override { return TEAM_getData(side & 1).teamId; }
  Tabrin::Database::Database* GameDatabase() const override { return Tabrin::Database::GameDatabase(); }
};

LiveEmotionView g_liveEmotionView;

}  // namespace

const EmotionMatchView& GAME_liveEmotionView() { return g_liveEmotionView; }

void GAME_startEmotion() {
  EmotionalEngine::Destroy();
  EmotionalEngine::StoreBuiltInValues();
  EmotionalEngine::SetMatchView(&g_liveEmotionView);
  EmotionalEngine::Create();
  EmotionalEngine::Start();
  // The skill moves' star animations and bicycle kicks read it too.
  LIVE_setEmotionSource(&EmotionalEngine::GetEmotion);
}
