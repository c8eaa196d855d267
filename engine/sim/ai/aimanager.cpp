// The team AI manager: the side's strategic picture, attack-mode lottery,
// urgency and per-tick drive of the possessor AI and the virtual pad.
#include "engine/sim/ai/aimanager.h"


#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/ai/services/players.h"

namespace {

constexpr const char* kModeTag = "?DecideAttackMode@AIStrategyData@AIManager@@AAEXPBVPlayer@@_N@Z";
// The mode set by Clear. It is also the one mode whose lottery weight a forced decision raises to
// 1.
constexpr std::int32_t kStartMode = 2;
constexpr float kBoxDepth = 864;
// The mean of the penalty-box and goal-area half widths.
constexpr float kFinishHalfWidth = (1056 + 480) / 2;
constexpr float kDefensivePressRange = 720;
constexpr float kPressureRange = 480;

float ClampUnit(float x) { return x < 0 ? 0 : x > 1 ? 1 : x; }

// The side's "mentality" setting 0, 1 or 2 as the strategy's bias.
float MentalityOf(std::int32_t side) {
  switch (TEAM_mentality(side)) {
    case 1: return 1.0f;
    case 2: return 0.0f;
    // Setting 0 and any value other than 1 or 2 give the middle bias, so the result stays within 0
    // to 1.
    default: return 0.5f;
  }
}

struct MapView {
  COORD3 centre;
  float orientation;
  const PolarOccupancyMap* map;
};

// Without a map the ball's ground position stands in for the centre with orientation 0. Zones
// still work then, but the opponent-based parts of the situation are skipped.
MapView ViewOf(const PolarOccupancyMap* map) {
  if (map) return MapView{map->centre, map->orientation, map};
  const COORD3 b = BALL_state().position;
  return MapView{{b.x, 0, b.z}, 0, nullptr};
}

}  // namespace

// clang-format off
const float AIManager::kModeCurves[kModes][kDepthZones][kCurvePoints] = {
    {{0, 0, 0.3f, 0.05f, 0.01f}, {0, 0, 0.5f, 0.2f, 0.1f}, {0, 0.2f, 0.8f, 0.5f, 0.3f}, {0.1f, 0.3f, 1, 0.6f, 0.5f}, {1, 1, 1, 1, 1}},
    {{0, 0, 0, 0.1f, 1}, {0, 0, 0.15f, 0.3f, 1}, {0, 0, 0.15f, 0.3f, 1}, {0, 0, 0.1f, 0.3f, 1}, {0, 0, 0.01f, 0.05f, 0.5f}},
    {{1, 0.5f, 0, 0, 0}, {1, 0.6f, 0.1f, 0, 0}, {1, 0.7f, 0.3f, 0.1f, 0}, {1, 0.6f, 0.1f, 0.05f, 0}, {0.5f, 0.2f, 0.05f, 0.01f, 0}},
    {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}},
    {{0, 0, 0, 0, 0}, {0.4f, 0.2f, 0.1f, 0.01f, 0}, {1, 0.6f, 0.3f, 0.05f, 0}, {1, 0.6f, 0.3f, 0.05f, 0}, {0, 0, 0, 0, 0}},
    {{0, 0, 0, 0, 0}, {0.4f, 0.2f, 0.1f, 0.01f, 0}, {1, 0.6f, 0.3f, 0.05f, 0}, {1, 0.6f, 0.3f, 0.05f, 0}, {0, 0, 0, 0, 0}},
    {},
    {},
};
const std::int32_t AIManager::kModeHold[kModes] = {300, 300, 300, 300, 350, 350, 400, 400};
const float AIManager::kUrgencyProgress[5] = {0, 0.25f, 0.5f, 0.75f, 1};
const float AIManager::kUrgency[5][9] = {
    {1, 1, 1, 1, 0.5f, 0.5f, 0.4f, 0.5f, 0.5f},
    {1, 1, 1, 1, 0.5f, 0.5f, 0.4f, 0.5f, 0.5f},
    {1, 1, 1, 1, 0.5f, 0.3f, 0.3f, 0.5f, 0.5f},
    {0.5f, 0.7f, 1, 1, 0.5f, 0.3f, 0.2f, 0.5f, 0.5f},
    {0.5f, 0.5f, 1, 1, 0.5f, 0.3f, 0, 0.5f, 0.5f},
};
// clang-format on

// --- Strategy ------------------------------------------------------------------

void AIManager::AIStrategyData::Clear() {
  attackMode = kStartMode;
  modeStartTick = -1;
  // The zones and force flags get their values from the first situation
  // update; until then no zone holds and nothing is forced.
  forceDefensive = forceFinish = false;
  // With depthZone at -1 ModeWeight returns 0 for each mode, so a lottery held before the first
  // UpdateSituation would normally find no weights and keep the current mode.
  lateralZone = depthZone = -1;
  smoothedBallX = lateralStability = smoothedBallZ = directness = pressure = 0;
  possessionTicks = 0;
  mentality = MentalityOf(side);
  attackBias = mentality / 2;
}

void AIManager::AIStrategyData::ReadMentality() { mentality = MentalityOf(side); }

float AIManager::AIStrategyData::ModeWeight(int mode) const {
  if (mode < 0 || mode >= kModes || depthZone < 0 || depthZone >= kDepthZones) return 0;
  return AIMATH_interpolateTable(attackBias, kModeCurves[mode][depthZone], kCurvePoints);
}

void AIManager::AIStrategyData::UpdateSituation(const Player* key) {
  AiPlayers& players = *AI_players();
  const MapView v = ViewOf(AI_globalMap());
  const PitchConstants& pc = PITCH_constants();
  const BALL_STATE_DEF& ball = BALL_state();
  const std::int32_t keySide = key ? players.Side(key) : side;
  const bool atBall = key && key == AI_ballPossessor();

  // The key player's opponents on the map.
  int opponentGroup = 1;
  const PolarOccupancyMap::Record* nearest = nullptr;
  if (v.map) {
    // Group 0 holds the map team's own players and group 1 its opponents, so the key player's
    // opponents are in group 1 only when he belongs to the map's team.
    opponentGroup = keySide == v.map->team ? 1 : 0;
    const std::int32_t idx = opponentGroup == 1 ? v.map->nearestOpponentIndex : v.map->nearestMateIndex;
    if (idx >= 0) nearest = v.map->GetRecord(opponentGroup, idx);
  }

  const float w = pc.halfWidth;
  const float x = v.centre.x;
  // Zone 1 is the middle 60 percent of the width. Zone 0 lies on the positive x side and zone 2 on
  // the negative side.
  lateralZone = x > 0.6f * w ? 0 : x < -0.6f * w ? 2 : 1;
  const float d = SIM_abs(v.centre.z - TEAM_attackedGoalLineZ(keySide));
  const float len = pc.length;
  // Zones count up towards the goal being attacked. The order of the tests matters: the zone 0
  // range also exceeds three fifths of the length, so it must be tested before zone 1. With a
  // length of 10000, d = 5000 gives zone 2, 7000 gives zone 1 and 9500 gives zone 0.
  if (d < kBoxDepth) depthZone = 4;
  else if (d < 2 * len / 5) depthZone = 3;
  else if (d > len - kBoxDepth) depthZone = 0;
  else if (d > 3 * len / 5) depthZone = 1;
  else depthZone = 2;

  if (depthZone == 0) {
    forceDefensive = true;
  } else if (depthZone == 1) {
    const std::int32_t role = key ? players.TargetLineRole(key) : -1;
    forceDefensive = nearest && nearest->distance < kDefensivePressRange && key && players.TargetLineKind(key) == 0 &&
                     role >= 2 && role <= 4;
  } else {
    forceDefensive = false;
  }
  forceFinish = (key && players.IsGoalThreat(key)) || (SIM_abs(x) < kFinishHalfWidth && depthZone == 4);

  const float angle = atBall ? MATH_absWrappedTurns(players.MoveDirection(key) - v.orientation) : 0;
  // Each call closes 1 percent of the gap, so about 37 percent of a sudden shift is still left
  // after 100 calls.
  smoothedBallX += (ball.position.x - smoothedBallX) * 0.01f;
  if (atBall) {
    // At the ball the value rises when he moves along or against the map orientation and falls
    // when he moves across it: angles 0 and 0.5 add 0.0005, while 0.25 subtracts 0.0005.
    lateralStability += (4 * SIM_abs(0.25f - angle) - 0.5f) * 0.001f;
  } else {
    const float dx = SIM_abs(ball.position.x - smoothedBallX);
    // Away from the ball the gain shrinks with distance from the smoothed position, 0.0005 at 320.
    // From 640 on the loss is a flat 0.01, ten times the largest gain.
    if (dx < 640) lateralStability += (1 - dx / 640) * 0.001f;
    else lateralStability -= 0.01f;
  }
  lateralStability = ClampUnit(lateralStability);
  smoothedBallZ += (ball.position.z - smoothedBallZ) * 0.01f;
  if (atBall) {
    directness += (2 * angle - 0.5f) * 0.001f;
  } else {
    const float dz = SIM_abs(ball.position.z - smoothedBallZ);
    // The step is 0.01 at no offset, 0 at 320 and -0.01 at 640. It keeps growing beyond that, and
    // only the clamp below bounds the result.
    directness += (1 - dz / 320) * 0.01f;
  }
  directness = ClampUnit(directness);
  if (atBall) {
    float sum = -0.005f;
    if (v.map) {
      for (int i = 0; i < PolarOccupancyMap::kGroupSize; ++i) {
        const PolarOccupancyMap::Record* r = v.map->GetRecord(opponentGroup, i);
        if (!r || !(r->distance < kPressureRange)) continue;
        // An opponent counts fully up to 160 and not at all from 480. One at 320 with weight 1
        // adds 0.005, which just cancels the constant decay of 0.005.
        const float c = ClampUnit(1 - (r->distance - 160) / 320);
        sum += 0.01f * c * r->weight;
      }
    }
    pressure += sum;
  } else {
    pressure -= 0.005f;
  }
  pressure = ClampUnit(pressure);
}

void AIManager::AIStrategyData::DecideAttackMode(const Player*, bool force) {
  std::int32_t chosen = attackMode;
  // The defensive flag wins when both flags are set. Neither forced mode uses a random draw.
  if (forceDefensive) {
    chosen = 6;
  } else if (forceFinish) {
    chosen = 3;
  } else {
    bool allowed[kModes] = {true, true, true, true, true, true, true, true};
    if (lateralZone == 1) {
      allowed[4] = allowed[5] = false;
    } else if (lateralZone == 0 || lateralZone == 2) {
      // Modes 4 and 5 need the smoothed ball, not just the map centre, to be far out on a flank:
      // mode 4 on the negative x side, mode 5 on the positive side.
      if (SIM_abs(smoothedBallX) <= 0.7f * PITCH_constants().halfWidth) allowed[4] = allowed[5] = false;
      else if (smoothedBallX > 0) allowed[4] = false;
      else allowed[5] = false;
    }
    float weights[kModes];
    float sum = 0;
    for (int m = 0; m < kModes; ++m) {
      weights[m] = !allowed[m] ? 0 : (m == kStartMode && force) ? 1 : ModeWeight(m);
      sum += weights[m];
    }
    // With no weight at all the current mode stays and no random number is drawn.
    if (sum > 0) {
      const float u = float(SSRand::Next(kModeTag, 0)) / 65535.0f;
      const float inv = 1 / sum;
      float running = 0;
      for (int m = 0; m < kModes; ++m) {
        // Picks a mode in proportion to its weight. With weights 0.8, 0.15 and 0.3 for modes 0 to
        // 2 and none elsewhere, the running totals are 0.64, 0.76 and 1, so a draw of 0.7 picks
        // mode 1.
        running += weights[m] * inv;
        if (running > u) {
          chosen = m;
          break;
        }
      }
    }
  }
  // Redrawing the same mode without force leaves the start tick alone, so an expired hold stays
  // expired and the next review draws again.
  if (force || chosen != attackMode) {
    attackMode = chosen;
    modeStartTick = MATCH_tick();
  }
}

void AIManager::AIStrategyData::ReviewAttackMode(const Player* key) {
  // Besides an expired hold, the mode is reopened while the defensive flag is set, and whenever
  // being in mode 3 disagrees with the finish flag. The mask keeps the table index within 0 to 7.
  bool reopen = MATCH_tick() - modeStartTick > kModeHold[attackMode & 7] || forceDefensive ||
                (attackMode == 3) != forceFinish;
  switch (attackMode) {
    case 0: reopen = reopen || depthZone == 0 || depthZone == 1; break;
    case 4: reopen = reopen || lateralZone == 0; break;
    case 5: reopen = reopen || lateralZone == 2; break;
    case 6:
    case 7: reopen = reopen || depthZone >= 2; break;
    default: break;
  }
  if (reopen) DecideAttackMode(key, false);
}

// The order matters: the bias needs the mentality and the updated directness, and the decision
// needs the bias, zones and flags.
void AIManager::AIStrategyData::Restart(const Player* key, bool force) {
  ReadMentality();
  UpdateSituation(key);
  attackBias = (directness + mentality) / 2;
  DecideAttackMode(key, force);
}

void AIManager::AIStrategyData::Refresh(const Player* key) { Restart(key, false); }

// --- Manager ---------------------------------------------------------------------

AIManager::AIManager(std::int32_t s, AITacticsManager* tactics) : side(s & 1), tacticPrediction(tactics) {
  // Either allocation can yield null, so later uses test the pointers. The possessor AI is
  // installed separately, once a pad exists.
  pad.reset(AI_newOrNull<AIPadEmulater>());
  cpuTactics.reset(AI_newOrNull<CpuDpadTactics>(side, this));
  Init();
}

AIManager::~AIManager() = default;

void AIManager::Init() {
  strategy.side = side;
  strategy.Clear();
  urgency = 0.5f;
}

void AIManager::Reset() {
  idle = 1;
  keyPlayer = seenController = nullptr;
  strategy.side = side;
  strategy.Clear();
  strategy.modeStartTick = MATCH_tick();
  if (pad) pad->Reset(nullptr);
  if (possessorAI) possessorAI->Reset();
  if (cpuTactics) cpuTactics->Reset();
}

float AIManager::ComputeUrgency() const {
  std::int32_t goals[2] = {0, 0};
  MATCH_getScores(&goals[0], &goals[1]);
  std::int32_t diff = goals[side] - goals[1 - side];
  diff = diff < -4 ? -4 : diff > 4 ? 4 : diff;
  const std::int32_t half = MATCH_halfSeconds();
  float progress = half != 0 ? float(MATCH_playedSeconds()) / float(2 * half) : 0;
  progress = ClampUnit(progress);
  // Column 4 is a level score. Leading by one at progress 0.375 uses column 5, halfway between 0.5
  // and 0.3, which gives 0.4.
  const int column = diff + 4;
  for (int r = 0; r + 1 < 5; ++r) {
    const float p0 = kUrgencyProgress[r], p1 = kUrgencyProgress[r + 1];
    if (progress < p0 || progress > p1) continue;
    return AIMATH_mapRangeClamped(progress, p0, p1, kUrgency[r][column], kUrgency[r + 1][column]);
  }
  return kUrgency[4][column];
}

void AIManager::UpdateDpadTactics() {
  if (TEAM_getRecord(side).humanControllers > 0) return;
  if (cpuTactics) cpuTactics->Update();
}

void AIManager::Update() {
  if (TEAM_getRecord(side).humanControllers > 0) return;
  AiPlayers& players = *AI_players();
  urgency = ComputeUrgency();
  const Player* key = TEAM_getRecord(side).activePlayer;
  const Player* controller = AI_playerInControl();
  // The player in control replaces the side's active player only if he belongs to this side;
  // otherwise the active player remains the key.
  if (controller && players.Side(controller) == side) key = controller;
  if (key != keyPlayer) {
    keyPlayer = key;
    strategy.possessionTicks = 0;
  }
  if (MATCH_playState() == kPlayStateOpenPlay) {
    const std::int32_t sinceChange = MATCH_tick() - MATCH_playStateTick();
    const std::int32_t previous = MATCH_previousPlayState();
    // Play has just opened after another state, so the strategy restarts instead of waiting for a
    // hold to expire. The window covers two ticks, and a kick-off forces the decision.
    if (sinceChange >= 0 && sinceChange <= 1 && previous != kPlayStateOpenPlay) {
      seenController = controller;
      strategy.Restart(key, previous == GS_KICKOFF);
    } else if (controller != seenController) {
      // Only control gained from nobody or from the other side redraws the mode. A change between
      // team-mates keeps the attack going, subject to the review below.
      if (controller && (!seenController || players.Side(seenController) != side)) strategy.Refresh(key);
      seenController = controller;
    }
    if (key && key == AI_ballPossessor()) ++strategy.possessionTicks;
    strategy.UpdateSituation(key);
    strategy.attackBias = (strategy.mentality + strategy.directness) / 2;
    strategy.ReviewAttackMode(key);
  }
  // From here on the code runs in every play state, so the possessor AI and pad are driven outside
  // open play too.
  idle = 1;
  Player* keyMutable = const_cast<Player*>(key);
  if (key) {
    const std::int32_t task = players.Task(key);
    if (task == PTASK_DRIBBLE || task == PTASK_FIRST_TOUCH) {
      idle = 0;
      if (possessorAI) possessorAI->Update(keyMutable, *this);
    }
  }
  // Runs after the possessor AI, which is built on this same pad, and also when there is no key
  // player.
  if (pad) pad->Update(keyMutable);
}
