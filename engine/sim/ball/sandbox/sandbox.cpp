// The ball's headless sandbox.
#include "engine/sim/ball/sandbox/sandbox.h"

#include "engine/platform/settings/settings.h"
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
  BALL_connect(&players, &flow);
}

BallSandbox::~BallSandbox() {
  BALL_connect(nullptr, nullptr);
  EVENTBUS_clear();
  Settings::Instance().Shutdown();
}

void BallSandbox::Start() {
  BALL_STATE_DEF& b = BALL_state();
  b = BALL_STATE_DEF{};
  flow = SandboxFlow{};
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
