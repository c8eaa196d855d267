// ballsim: the ball's flight in the headless sandbox, printed for review and
// for checks against an independent model.
//
//   ballsim [--linear] [--rolling] [--set KEY=VALUE]... launch x y z vx vy vz curl backspin [ticks]
//       plays the launch tick by tick: "tick,x,y,z,spin,flags" rows and
//       "# event <id> tick <t>" lines for the events the ball sent
//   ballsim [...] solve <solver> <arguments>...   one solver's answer
//   ballsim [...] lambert                         "j,x,w0,wm1" rows of the tables
//   ballsim [...] params                          the flight parameters in force
//   ballsim [...] net x y z vx vy vz [ticks]
//       the forecast of a launch with the goal net's state per tick:
//       "tick,x,y,z,flags,goal,sub" (goal state, net sub-state)
//   ballsim [...] kick <type> x y z tx ty tz ticks [direction power]
//       a dribbling player at (x, y, z) files a kick request of the type
//       (0 to 13) whose passing-system target is (tx, ty, tz) in the ticks;
//       it is finalized and launched by its launch method and played like
//       "launch", after a "# request ..." line with the launch data
//   ballsim [...] shots <rating> [count] [seed]
//       count (100) shots from the penalty spot by a shooter whose every
//       attribute is rating / 100, through the shooting system with its
//       errors, against a keeper on his line: "shot,i,x,y,goal" rows (where
//       the forecast crosses the goal line; empty when the frame turns it
//       back) and "# on target n/count ratio"
// Options: --walls (invisible walls on), --stadium <collision file>.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballsolve.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/ball/ballnet.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/ball/sandbox/sandbox.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {
int currentTick = 0;

void PrintEvent(std::int32_t id, const void*) { std::printf("# event %d tick %d\n", int(id), currentTick); }

int Usage() {
  std::fprintf(stderr,
               "usage: ballsim [--linear] [--rolling] [--walls] [--stadium FILE] [--set KEY=VALUE]... launch x y z vx "
               "vy vz curl backspin [ticks]\n"
               "       ballsim [options] solve <solver> <arguments>...\n"
               "       ballsim [options] net x y z vx vy vz [ticks]\n"
               "       ballsim [options] kick <type> x y z tx ty tz ticks [direction power]\n"
               "       ballsim [options] shots <rating> [count] [seed]\n"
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

void Play(BallSandbox& sb, int ticks) {
  const BALL_STATE_DEF& b = BALL_state();
  std::printf("tick,x,y,z,spin,flags\n");
  std::printf("0,%.9g,%.9g,%.9g,%.9g,0x%08x\n", b.position.x, b.position.y, b.position.z, b.backSpin, 0u);
  for (int t = 1; t <= ticks; ++t) {
    currentTick = t;
    sb.Tick();
    std::printf("%d,%.9g,%.9g,%.9g,%.9g,0x%08x\n", t, b.position.x, b.position.y, b.position.z, b.backSpin,
                unsigned(b.tickFlags));
  }
}

int Ticks(int argc, char** argv, int at) {
  int ticks = argc > at ? std::atoi(argv[at]) : 480;
  return ticks < 1 || ticks > 100000 ? -1 : ticks;
}

int Launch(BallSandbox& sb, int argc, char** argv) {
  float v[8];
  if (argc < 8 || !ParseFloats(8, argv, v)) return Usage();
  int ticks = Ticks(argc, argv, 8);
  if (ticks < 0) return Usage();
  for (int id : {57, 61, 62, 63, 64, 65, 66, 67}) EVENTBUS_register(id, kEventPayloadBytes[id], PrintEvent);
  BALL_placeAt({v[0], v[1], v[2]}, false);
  BALL_launch(sb.player(0, 5), {v[3], v[4], v[5]}, v[6], v[7], 0, 0);
  Play(sb, ticks);
  return 0;
}

// The forecast itself, tick by tick, with the net's state after each tick.
int Net(BallSandbox& sb, int argc, char** argv) {
  float v[6];
  if (argc < 6 || !ParseFloats(6, argv, v)) return Usage();
  int ticks = Ticks(argc, argv, 6);
  if (ticks < 0 || ticks > kForecastEntries) return Usage();
  BALL_placeAt({v[0], v[1], v[2]}, false);
  BALL_registerKick(sb.player(0, 5), 0);
  BALL_FORECAST_DEF& fc = BALL_state().forecast;
  BALL_forecastInitiateMotion(&fc, v[3], v[4], v[5], 0, 0, 0, 0);
  std::printf("tick,x,y,z,flags,goal,sub\n");
  for (int t = 0; t < ticks && BALL_forecastStep(&fc, 1) == 1; ++t)
    std::printf("%d,%.9g,%.9g,%.9g,0x%08x,%d,%d\n", t, fc.position.x, fc.position.y, fc.position.z,
                unsigned(fc.entries[t].flags), int(fc.goalState), int(fc.netSubState));
  return 0;
}

int Kick(BallSandbox& sb, int argc, char** argv) {
  if (argc < 8) return Usage();
  char* end = nullptr;
  long type = std::strtol(argv[0], &end, 10);
  float v[6];
  if (!end || *end || !ParseFloats(6, argv + 1, v)) return Usage();
  int ticks = std::atoi(argv[7]);
  float dp[2] = {0, 0.5f};
  if (argc >= 10 && !ParseFloats(2, argv + 8, dp)) return Usage();
  Player* p = sb.player(0, 7);
  p->task = 26;
  p->position = {v[0], 0, v[2]};
  BALL_placeAt({v[0], v[1], v[2]}, false);
  for (PassPlan& plan : sb.kick.plans) plan = PassPlan{sb.player(0, 9), {v[3], v[4], v[5]}, ticks, 0, 0, 0, 0, 0};
  KickInput in{};
  in.type = int(type);
  in.direction = dp[0];
  in.power = dp[1];
  in.byte1 = 1;
  in.kickPoint = {v[0], v[1], v[2]};
  in.target = {v[3], v[4], v[5]};
  in.ticks = float(ticks);
  in.distance = MATH_distanceXZ(in.kickPoint, in.target);
  KickRequestSlot* slot = KICKREQ_getSlot(p);
  if (!slot || !slot->Request(int(type), in, p)) {
    std::fprintf(stderr, "ballsim: kick request of type %ld refused\n", type);
    return 1;
  }
  slot->kickStarted = 1;
  slot->Finalize(KickContact{0, 0, 0, 0, 0});
  const KICK_REQUEST_DEF& r = slot->request;
  std::printf("# request type %ld kind %d method %d speed %.9g heading %.9g target %.9g %.9g %.9g\n", type,
              int(r.kind), int(r.launchMethod), r.speed, r.heading, r.target.x, r.target.y, r.target.z);
  for (int id : {57, 61, 62, 63, 64, 65, 66, 67}) EVENTBUS_register(id, kEventPayloadBytes[id], PrintEvent);
  // The launch the contact handler makes of each method.
  int n = r.kind == KICKKIND_LOFTED ? r.lob.ticks : (r.kind == KICKKIND_CROSS ? r.cross.ticks : r.pass.ticks);
  if (r.launchMethod == KICKLAUNCH_GROUND) {
    BALL_launchPrettyPass(p, r.target, n, 0, 0, 0, r.kind == KICKKIND_PASS ? r.pass.rollDecision != 0 : true);
  } else if (r.launchMethod == KICKLAUNCH_AIMED) {
    float curl = r.kind == KICKKIND_LOFTED ? r.lob.curl : r.cross.curl;
    float back = r.kind == KICKKIND_LOFTED ? r.lob.backSpin : r.cross.backSpin;
    BALL_launchToTarget(p, r.target, n, curl, back, 0, false, true);
  } else {
    float sn, cs;
    MATH_sinCosTurns(r.heading, &sn, &cs);
    COORD3 shot = sb.kick.shotVelocity;
    float ground = MATH_sqrt(shot.x * shot.x + shot.z * shot.z);
    BALL_launch(p, {ground * sn, shot.y, ground * cs}, 0, 0, 0, 0);
  }
  Play(sb, n > 0 ? n + 60 : 120);
  return 0;
}

bool LoadStadium(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) return false;
  if (!PITCH_parseCollision(bytes.data(), bytes.size())) return false;
  BALL_takeOverStadium();
  return true;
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

// The shots aim in turn at four points along the goal line, a yard and
// three yards either side of the centre, at a mid power.
int Shots(BallSandbox& sb, int argc, char** argv) {
  if (argc < 1) return Usage();
  float rating = std::strtof(argv[0], nullptr);
  int count = argc > 1 ? std::atoi(argv[1]) : 100;
  int seed = argc > 2 ? std::atoi(argv[2]) : 1;
  if (!(rating >= 0 && rating <= 100) || count < 1 || count > 100000) return Usage();
  const float L = PITCH_constants().halfLength;
  const COORD3 spot = {0, 0, L - 576};
  Player* shooter = sb.player(0, 9);
  shooter->task = 26;
  for (float& a : shooter->attributes) a = rating / 100;
  shooter->attributes[36] = 0.04f * rating / 100;
  sb.player(1, 0)->position = {0, 0, L - 12};
  sb.world.relationOwner = shooter;
  const float aims[4] = {-144, -48, 48, 144};
  SSRand::Seed(seed);
  int onTarget = 0;
  std::printf("shot,i,x,y,goal\n");
  for (int i = 0; i < count; ++i) {
    BALL_placeAt(spot, false);
    shooter->position = {0, 0, spot.z - 12};
    ShootingSys& s = ShootingSys::Get(0);
    s.Reset();
    float direction = MATH_atan2Turns(aims[i % 4] - spot.x, L - spot.z);
    s.Setup(shooter, direction, false, false);
    s.Prepare(direction, 0.7f, false, false);
    ShotContact c{};
    c.direction = direction;
    c.power = 0.7f;
    c.animDirection = s.GetShotHeading();
    c.rightTolerance = c.leftTolerance = 0.1f;
    c.animKind = 1;
    s.Strike(c);
    COORD3 a = BALL_state().position, b = a;
    bool crossed = false;
    float x = 0, y = 0;
    for (int n = 1; n < 200 && !crossed; ++n) {
      a = b;
      BALL_forecastGetPosition(n, true, &b, nullptr);
      if (b.z >= L) {
        float f = b.z > a.z ? (L - a.z) / (b.z - a.z) : 0;
        x = a.x + (b.x - a.x) * f;
        y = a.y + (b.y - a.y) * f;
        crossed = true;
      }
    }
    bool goal = BALL_state().forecast.eventTicks[FCTICK_GOAL] >= 0;
    onTarget += goal;
    // A shot turned back by the frame never crosses the line: no point.
    if (crossed)
      std::printf("shot,%d,%.3f,%.3f,%d\n", i, x, y, goal ? 1 : 0);
    else
      std::printf("shot,%d,,,%d\n", i, goal ? 1 : 0);
  }
  std::printf("# on target %d/%d %.3f\n", onTarget, count, double(onTarget) / count);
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
  const char* stadium = nullptr;
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    if (std::strcmp(argv[i], "--linear") == 0) {
      Settings::Instance().SetInt("USE_SQUARE_RESISTENCE", 0);
    } else if (std::strcmp(argv[i], "--rolling") == 0) {
      Settings::Instance().SetInt("USE_SLIDING_ROLLING_FRICTION", 0);
    } else if (std::strcmp(argv[i], "--walls") == 0) {
      Settings::Instance().SetInt("INVISIBLE_WALLS", 1);
    } else if (std::strcmp(argv[i], "--stadium") == 0 && i + 1 < argc) {
      stadium = argv[++i];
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
  if (stadium && !LoadStadium(stadium)) {
    std::fprintf(stderr, "ballsim: %s is not a usable collision file\n", stadium);
    return 1;
  }
  std::string command = argv[i++];
  if (command == "launch") return Launch(sandbox, argc - i, argv + i);
  if (command == "solve") return Solve(argc - i, argv + i);
  if (command == "lambert") return Lambert();
  if (command == "params") return Params();
  if (command == "net") return Net(sandbox, argc - i, argv + i);
  if (command == "kick") return Kick(sandbox, argc - i, argv + i);
  if (command == "shots") return Shots(sandbox, argc - i, argv + i);
  return Usage();
}
