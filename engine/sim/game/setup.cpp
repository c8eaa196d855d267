// GAME_setupEngine: the simulation's one-time set-up, in its fixed order.
#include "engine/sim/game/setup.h"

#include <cstring>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/match/curves.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/cmdq.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/referee.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"

namespace {

GameTunables g_tunables;
std::vector<std::int32_t> g_rigs;

constexpr std::int32_t kBaseTicksPerSecond = 50;

void BindTunables(Settings& s) {
  GameTunables& t = g_tunables;
  s.BindFloat("BUMPY_GROUND_MAX_VEL_UP", &t.bumpyGroundMaxVelUp);
  s.BindFloat("BUMPY_GROUND_MIN_XZ_VEL", &t.bumpyGroundMinXzVel);
  s.BindInt("BUMPY_GROUND_TESTS_X", &t.bumpyGroundTestsX);
  s.BindInt("BUMPY_GROUND_TESTS_Z", &t.bumpyGroundTestsZ);
  s.BindFloat("MAX_BALL_PREDICT_TIME", &t.maxBallPredictTime);
  s.BindInt("BALL_PREDICT_RANGE", &t.ballPredictRange);
  s.BindFloat("BALL_ROTATION_BLENDRATE_WITH_GROUND", &t.ballRotationBlendRate);
  s.BindInt("INVISIBLE_WALLS", &t.invisibleWalls);
  s.BindInt("DEBUG_TASK", &t.debugTask);
  s.BindInt("STUPID_TEAM", &t.stupidTeam);
  s.BindInt("STUPID_GOALIE", &t.stupidGoalie);
  s.BindFloat("ANCHOR_MAX_BALL_ANGLE", &t.anchorMaxBallAngle);
  s.BindInt("TARGET_ANTICIPATION", &t.targetAnticipation);
  s.BindInt("ANCHOR_WIDTH", &t.anchorWidth);
  s.BindInt("ANCHOR_ANTICIPATION", &t.anchorAnticipation);
  s.BindInt("DIGITAL_SNAPTOANGLE", &t.digitalSnapToAngle);
  s.BindFloat("DRIBBLE_SPEED_PENALTY", &t.dribbleSpeedPenalty);
  s.BindFloat("BPAVOID_RADIUS", &t.bpAvoidRadius);
  static const char* const kOfl[10] = {"OFL_THREAT_DISTANCE_X", "OFL_THREAT_DISTANCE_Z", "OFL_BOX_THREAT_DISTANCE_X",
                                       "OFL_BOX_THREAT_DISTANCE_Z", "OFL_EVAL_SAFE_DISTANCE", "OFL_EVAL_TIME",
                                       "OFL_SPACE_MOD", "OFL_TOWARD_GOAL_MOD", "OFL_AVAIL_TIME_MOD",
                                       "OFL_BOX_THREAT_GOAL_POST_Z"};
  for (int i = 0; i < 10; ++i) s.BindFloat(kOfl[i], &t.ofl[i]);
  static const char* const kSupport[7] = {"CLOSESUPPORT_DIST", "FS_SPACE_MOD", "FS_DISTANCE_MOD", "FOS_THREAT_DISTANCE_X",
                                          "FOS_THREAT_DISTANCE_Z", "FOS_MAX_ANGLE", "WING_X_POS"};
  for (int i = 0; i < 7; ++i) s.BindFloat(kSupport[i], &t.support[i]);
  static const char* const kTackle[3] = {"AGGR_TACKLE_MAX_DIST", "AGGR_TACKLE_ASSIST_DIST", "AGGR_TACKLE_ANGLE_FACTOR"};
  for (int i = 0; i < 3; ++i) s.BindFloat(kTackle[i], &t.aggressiveTackle[i]);
  s.BindFloat("TRAP_ANIM_TURN_MIN", &t.trapAnimTurn[0]);
  s.BindFloat("TRAP_ANIM_TURN_MAX", &t.trapAnimTurn[1]);
  s.BindInt("OPTIONS/AIS_SITUATION_MODE", &t.aisSituationMode);
  s.BindInt("GUI/LOUNGE_HANDICAP_MODE", &t.loungeHandicapMode);
}

}  // namespace

const char* const kGameEssentialKeys[4] = {"FIELD_LENGTH", "FIELD_WIDTH", "OPTIONS/HALF_LENGTH", "BALL_GRAVITY"};

const GameTunables& GAME_tunables() { return g_tunables; }

std::int32_t GAME_setupEngine(const std::int32_t* rigs, std::int32_t rigCount, std::int32_t a, std::int32_t b,
                              std::int32_t c, std::int32_t invisibleWalls, std::int32_t flag, const char* animSource) {
  (void)a;
  Settings& s = Settings::Instance();
  std::int32_t missing = 0;
  for (const char* key : kGameEssentialKeys)
    if (!s.Exists(key)) {
      PRINT_printf(PRINT_GENERAL, "GAME_setupEngine: setting %s is missing and reads 0\n", key);
      ++missing;
    }
  SIM_setFloatMode();                                                            // 1
  CONTROL_connect();
  if (!CMDQ_isSetUp()) {
    CMDQ_allocate();
    CMDQ_setup();
  }
  g_rigs.assign(rigs, rigs + (rigs && rigCount > 0 ? 3 * rigCount : 0));         // 2
  ANIM_setup(g_rigs.data(), rigCount, animSource);
  SETPLAY_setupDefinitions();                                                    // 3
  DIFFICULTY_setupDefaults();
  PITCH_setup(s.GetFloat("FIELD_WIDTH"), s.GetFloat("FIELD_LENGTH"), b, c);      // 4
  TEAM_clearRecords();                                                           // 5
  GAME_flow() = GameFlow{};
  BALL_state() = BALL_STATE_DEF{};
  CLOCK_state() = ClockState{};
  GAME_clearPeriodTable();
  for (int t = 0; t < 2; ++t) GAME_kickPowerBar(t) = KickPowerBar{};
  GK_setupData();                                                                // 6
  REFEREE_createActors();
  PLAYERS_create();
  g_tunables = GameTunables{};                                                   // 7
  BALL_bindPhysics();
  BindTunables(s);
  CLOCK_bindSettings();
  s.SetInt("INVISIBLE_WALLS", invisibleWalls);                                   // 8
  CONTROL_setupAutoSwitching();                                                  // 9
  GK_resetRecords();
  BALLPLAY_setupTouches();
  WALL_setup();
  g_tunables.ticksPerSecond = kBaseTicksPerSecond;                               // 10
  PLAYERS_setupAttributeTables();
  g_tunables.linesmenShown = s.GetInt("OPTIONS/LINESMEN") != 0;                  // 11
  g_tunables.refereeShown = s.GetInt("OPTIONS/REFEREE") != 0;
  g_tunables.cpuSetPlays = flag;
  AI_createTacticPredictor();                                                    // 12
  TEAM_getRecord(0).maySubstitute = TEAM_getRecord(1).maySubstitute = 1;
  BALLPLAY_setupPassing();
  CURVE_init();
  GAME_registerEngineListeners();
  return missing;
}

void GAME_shutdownEngine() {
  // The actors hold instances of the pool: they go before it does.
  PLAYERS_releaseActors();
  REFEREE_destroy();
  LINESMEN_destroy();
  ANIM_stopRuntime();
  AnimGraph::Destroy();
}

void GAME_registerEngineListeners() {
  WALL_registerListeners();
  EVENTBUS_register(45, 0, CLOCK_onPeriodTimeUp);
  EVENTBUS_registerMatchListeners();
}

void EVENTBUS_registerMatchListeners() {
  RATING_registerListeners();
  RULES_registerListeners();
  PRACTICE_registerListeners();
}
