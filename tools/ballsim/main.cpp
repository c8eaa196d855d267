// ballsim: the ball's flight in the headless sandbox, printed for review and
// for checks against an independent model.
//
//   ballsim [--linear] [--rolling] [--set KEY=VALUE]... launch x y z vx vy vz curl backspin [ticks]
//       plays the launch tick by tick: "tick,x,y,z,spin,flags" rows and
//       "# event <id> tick <t>" lines for the events the ball sent
//   ballsim [...] solve <solver> <arguments>...   one solver's answer
//   ballsim [...] lambert                         "j,x,w0,wm1" rows of the tables
//   ballsim [...] params                          the flight parameters in force
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ballsolve.h"
#include "engine/sim/ball/sandbox/sandbox.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/simfloat.h"

namespace {
int currentTick = 0;

void PrintEvent(std::int32_t id, const void*) { std::printf("# event %d tick %d\n", int(id), currentTick); }

int Usage() {
  std::fprintf(stderr,
               "usage: ballsim [--linear] [--rolling] [--set KEY=VALUE]... launch x y z vx vy vz curl backspin "
               "[ticks]\n"
               "       ballsim [options] solve <solver> <arguments>...\n"
               "       ballsim [options] lambert | params\n");
  return 2;
}

bool ParseFloats(int count, char** argv, float* out) {
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    out[i] = std::strtof(argv[i], &end);
    if (!end || *end) return false;
  }
  return true;
}

int Launch(BallSandbox& sb, int argc, char** argv) {
  float v[8];
  if (argc < 8 || !ParseFloats(8, argv, v)) return Usage();
  int ticks = argc > 8 ? std::atoi(argv[8]) : 480;
  if (ticks < 1 || ticks > 100000) return Usage();
  for (int id : {57, 61, 62, 63, 64, 65, 66, 67}) EVENTBUS_register(id, kEventPayloadBytes[id], PrintEvent);
  BALL_placeAt({v[0], v[1], v[2]}, false);
  BALL_launch(sb.player(0, 5), {v[3], v[4], v[5]}, v[6], v[7], 0, 0);
  const BALL_STATE_DEF& b = BALL_state();
  std::printf("tick,x,y,z,spin,flags\n");
  std::printf("0,%.9g,%.9g,%.9g,%.9g,0x%08x\n", b.position.x, b.position.y, b.position.z, b.backSpin, 0u);
  for (int t = 1; t <= ticks; ++t) {
    currentTick = t;
    sb.Tick();
    std::printf("%d,%.9g,%.9g,%.9g,%.9g,0x%08x\n", t, b.position.x, b.position.y, b.position.z, b.backSpin,
                unsigned(b.tickFlags));
  }
  return 0;
}

int Solve(int argc, char** argv) {
  if (argc < 1) return Usage();
  std::string name = argv[0];
  float a[3] = {};
  int n = argc - 1;
  if (n > 3 || !ParseFloats(n, argv + 1, a)) return Usage();
  auto need = [&](int k) { return n == k; };
  if (name == "heightAtTime" && need(3)) std::printf("%.9g\n", BALL_heightAtTime(a[0], a[1], a[2]));
  else if (name == "verticalSpeedAtTime" && need(2)) std::printf("%.9g\n", BALL_verticalSpeedAtTime(a[0], a[1]));
  else if (name == "verticalSpeedForHeight" && need(3))
    std::printf("%.9g\n", BALL_verticalSpeedForHeight(a[0], a[1], a[2]));
  else if (name == "riseSpeedForApexTime" && need(1)) std::printf("%.9g\n", BALL_riseSpeedForApexTime(a[0]));
  else if (name == "riseTimeToApex" && need(2)) std::printf("%.9g\n", BALL_riseTimeToApex(a[0], a[1]));
  else if (name == "timesAtHeight" && need(3)) {
    float f = 0, s = 0;
    bool ok = BALL_timesAtHeight(a[0], a[1], a[2], &f, &s);
    std::printf("%d,%.9g,%.9g\n", ok ? 1 : 0, f, s);
  } else if (name == "rollSpeedForDistance" && need(3))
    std::printf("%.9g\n", BALL_rollSpeedForDistance(a[0], a[1], a[2]));
  else if (name == "squareSpeedForDistance" && need(2)) std::printf("%.9g\n", BALL_squareSpeedForDistance(a[0], a[1]));
  else if (name == "squareArrivalSpeed" && need(2)) std::printf("%.9g\n", BALL_squareArrivalSpeed(a[0], a[1]));
  else if (name == "squareSpeedAtTime" && need(2)) std::printf("%.9g\n", BALL_squareSpeedAtTime(a[0], a[1]));
  else if (name == "squareDistanceAtTime" && need(2)) std::printf("%.9g\n", BALL_squareDistanceAtTime(a[0], a[1]));
  else
    return Usage();
  return 0;
}

int Lambert() {
  const float* w0 = BALL_lambertW0Table();
  const float* wm1 = BALL_lambertWm1Table();
  std::printf("j,x,w0,wm1\n");
  for (int j = 0; j < kLambertTableSize; ++j)
    std::printf("%d,%.17g,%.9g,%.9g\n", j, -double(j + 513) / (1024.0 * double(2.7182817f)), w0[j], wm1[j]);
  return 0;
}

int Params() {
  const BallPhysics& p = BALL_state().physics;
  std::printf("airResistanceXZ,%.9g\nairResistanceY,%.9g\ngravity,%.9g\nrollingCoeff,%.9g\n"
              "skiddingFriction,%.9g\nrollingFriction,%.9g\nfrictionTopSpinGen,%.9g\ngroundThreshold,%.9g\n",
              p.airResistanceXZ, p.airResistanceY, p.gravity, p.rollingCoeff, p.skiddingFriction, p.rollingFriction,
              p.frictionTopSpinGen, p.groundThreshold);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  BallSandbox sandbox;
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    if (std::strcmp(argv[i], "--linear") == 0) {
      Settings::Instance().SetInt("USE_SQUARE_RESISTENCE", 0);
    } else if (std::strcmp(argv[i], "--rolling") == 0) {
      Settings::Instance().SetInt("USE_SLIDING_ROLLING_FRICTION", 0);
    } else if (std::strcmp(argv[i], "--set") == 0 && i + 1 < argc) {
      std::string kv = argv[++i];
      std::size_t eq = kv.find('=');
      if (eq == std::string::npos) return Usage();
      Settings::Instance().ParseValue(kv.substr(0, eq).c_str(), kv.substr(eq + 1).c_str());
    } else {
      return Usage();
    }
  }
  if (i >= argc) return Usage();
  sandbox.Start();
  std::string command = argv[i++];
  if (command == "launch") return Launch(sandbox, argc - i, argv + i);
  if (command == "solve") return Solve(argc - i, argv + i);
  if (command == "lambert") return Lambert();
  if (command == "params") return Params();
  return Usage();
}
