// The match audio's view of the match and its per-tick refresh.
#include "engine/sim/game/backend/matchaudio.h"

#include "engine/audio/audio.h"
#include "engine/audio/excite.h"
#include "engine/audio/matchview.h"
#include "engine/audio/sfx.h"
#include "engine/platform/util/engmath.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/game/weather.h"
#include "engine/sim/match/pitch.h"

namespace {

bool BallInPlay() { return GAME_flow().gameState == GS_IN_PLAY; }
bool InShootout() {
  const std::int32_t s = GAME_flow().gameState;
  return s == GS_SHOOTOUT || s == 7;
}
bool HomeAttackOn() {
  const BALL_STATE_DEF& b = BALL_state();
  return b.possessor && PLAYER_team(b.possessor) == 0 && GAME_flow().possessionTicks < 0;
}

}  // namespace

void GAME_startMatchAudio(std::uint32_t matchSeed) {
  AUDIO_seedRandom(matchSeed);
  SFX_setMatchHooks(SfxMatchHooks{&BallInPlay, &InShootout, &HomeAttackOn});
  GAME_setHooks(nullptr, &GAME_matchAudioTick, GAME_playerSlotHook());
}

void GAME_matchAudioTick() {
  const GameFlow& g = GAME_flow();
  AudioMatchView& v = AUDIO_matchView();
  v.tick = g.tick;
  v.playState = g.gameState;
  v.period = g.period;
  v.seconds = g.gameSecond;
  v.clock = g.gameSecond;
  v.minute = g.gameSecond / 60;
  v.practiceMode = g.practiceMode;
  v.matchFlags = g.matchFlags;
  for (int side = 0; side < 2; ++side) v.score[side] = TEAM_getData(side).stats[TS_GOALS];
  const PitchConstants& pitch = PITCH_constants();
  v.halfLength = pitch.halfLength;
  v.halfWidth = pitch.halfWidth;
  // A side whose end is 1 defends +z and attacks the goal at -z.
  for (int side = 0; side < 2; ++side)
    v.attackedGoalZ[side] = TEAM_getRecord(side).end == 1 ? -pitch.halfLength : pitch.halfLength;
  const BALL_STATE_DEF& b = BALL_state();
  v.ballX = b.position.x;
  v.ballY = b.position.y;
  v.ballZ = b.position.z;
  v.rainIntensity = AiWeather::GetRainLevel();
  AudioCarrierView& c = v.carrier;
  c = AudioCarrierView{};
  if (const Player* p = b.possessor) {
    const COORD3 at = PLAYER_actorPosition(p);
    c.present = true;
    c.side = PLAYER_team(p) & 1;
    c.formationSlot = PLAYER_formationSlot(p);
    c.key = PLAYER_index(p);
    c.x = at.x;
    c.z = at.z;
    c.attackedGoalZ = v.attackedGoalZ[c.side];
    c.nearestOpponentDistance = 1e9f;
    for (int i = 0; i < 11; ++i)
      if (const Player* o = PLAYERS_get(c.side ^ 1, i)) {
        const COORD3 q = PLAYER_actorPosition(o);
        const float d = MATH_sqrtf((q.x - at.x) * (q.x - at.x) + (q.z - at.z) * (q.z - at.z));
        if (d < c.nearestOpponentDistance) c.nearestOpponentDistance = d;
      }
  }
  // The listener stands where the broadcast camera looks from: the
  // touchline's middle, level with the ball.
  SFX_setListener(-pitch.halfWidth - 480.0f, b.position.z);
  AUDIOSTATE_tick();
}
