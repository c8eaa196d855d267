// The ball's headless sandbox.
#include "engine/sim/ball/sandbox/sandbox.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {
constexpr float kPitchWidth = 3360;
constexpr float kPitchLength = 5040;
}  // namespace

const Player* SandboxPlayers::NearestOutfield(int side, const COORD3& point, float* distance) {
  const Player* best = nullptr;
  float bestDistance = 0;
  for (int i = 1; i < 11; ++i) {
    const Player& p = players[side & 1][i];
    float d = MATH_distanceXZ(p.position, point);
    if (!best || d < bestDistance) {
      best = &p;
      bestDistance = d;
    }
  }
  if (distance) *distance = bestDistance;
  return best;
}

float SandboxFlow::ThirdLineZ(int end) {
  float third = PITCH_constants().length / 6;
  return end == 0 ? -third : third;
}

void SandboxFlow::CountStat(BallStat stat, const Player* player) {
  int i = int(stat);
  ++stats[i];
  lastStatPlayer[i] = player;
}

void SandboxFlow::UpdatePossessionMarksOnRelease(const Player*, bool header) {
  if (header) possessionMarks[0] = possessionMarks[1] = false;
}

void SandboxFlow::RecordKick(const Player*, std::uint32_t flags) {
  ++kicksRecorded;
  lastKickFlags = flags;
}

void SandboxFlow::AddIndicator(int type, int, const COORD3& point) {
  if (type != 19) return;
  ++indicators;
  lastIndicator = point;
}

void SandboxFlow::VibratePads(int strength, float, int) {
  ++vibrations;
  lastVibrationStrength = strength;
}

void SandboxKick::LimitLobReach(std::int32_t reachKind, COORD3* target, std::int32_t*) {
  ++reachLimits;
  const COORD3& b = BALL_state().position;
  float cap = reachKind == 1 ? 720.0f : (reachKind == 2 ? 480.0f : 1200.0f);
  float d = MATH_distanceXZ(b, *target);
  if (d > cap) {
    float k = cap / d;
    target->x = b.x + (target->x - b.x) * k;
    target->z = b.z + (target->z - b.z) * k;
  }
}

const Player* SandboxKick::NearestTeamMate(const Player* p, const COORD3& point) {
  const Player* best = nullptr;
  float bestDistance = 0;
  for (const Player& q : players->players[p->side & 1]) {
    if (&q == p) continue;
    float d = MATH_distanceXZ(q.position, point);
    if (!best || d < bestDistance) {
      best = &q;
      bestDistance = d;
    }
  }
  return best;
}

bool SandboxKick::HeadingIntoGoalMouth(std::int32_t end, const COORD3& from, float heading) {
  const PitchConstants& k = PITCH_constants();
  float z = end == 0 ? -k.halfLength : k.halfLength;
  float sn, cs;
  MATH_sinCosTurns(heading, &sn, &cs);
  float dz = z - from.z;
  if (cs == 0 || (dz > 0) != (cs > 0)) return false;
  float x = from.x + dz / cs * sn;
  return x >= -k.goalHalfWidth && x <= k.goalHalfWidth;
}

BallSandbox::BallSandbox() {
  std::size_t bytes = Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena);
  settingsBlock_.reset(new std::uint64_t[bytes / 8 + 1]());
  Settings::Instance().Init(Settings::kEngineEntries, settingsBlock_.get(), bytes, nullptr);
  BALL_registerSettings();
  PITCH_setup(kPitchWidth, kPitchLength, 0, 0);
  EVENTBUS_clear();
  SSRand::Seed(1234);
  SIM_setNow(0);
  SIM_setFloatMode();
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < 11; ++i) {
      Player& p = players.players[s][i];
      p.side = s;
      p.index = i;
      // Spread out along each side's half, far from the centre spot.
      p.position = {float(i - 5) * 250, 0, (s == 0 ? -1.0f : 1.0f) * (600 + float(i) * 150)};
    }
  kick.players = &players;
  BALL_connect(&players, &flow);
  KICK_connect(&kick);
}

BallSandbox::~BallSandbox() {
  BALL_connect(nullptr, nullptr);
  KICK_connect(nullptr);
  EVENTBUS_clear();
  Settings::Instance().Shutdown();
}

void BallSandbox::Start() {
  BALL_STATE_DEF& b = BALL_state();
  b = BALL_STATE_DEF{};
  flow = SandboxFlow{};
  kick = SandboxKick{};
  kick.players = &players;
  KICKREQ_resetAll();
  BALL_bindPhysics();
  BALL_init();
  b.position = {0, 0, 0};
  BALL_resetForRestart();
}

void BallSandbox::Tick() {
  SIM_setFloatMode();
  SIM_setNow(SIM_now() + 1);
  BALL_update();
}
