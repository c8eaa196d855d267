// The kick actions' services: each goes to the shooting or passing record
// of the kicker's side, or to the kick world for the team AI and the
// players; and the match set-up's reset of the records.
#include "engine/sim/ball/kicksystems.h"

#include "engine/sim/ball/kicksysinternal.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/game/subsystems.h"

using namespace kicksys;

namespace {
// Forwards each kick service call to the shooting or passing record of the kicker's side, or to
// the kick world. Nothing is kept here between calls: aim, power and receiver live in the per-side
// records, so calls made for two team mates reach the same record. For a pass the order matters:
// PassSetup fills the record, PassSteer may turn it, PassPlanFor reads it, and PassRefine adds
// spin to the finished plan.
ShootingSys& Shot(const Player* p) { return ShootingSys::Get(SideOf(p)); }
PassingSys& Pass(const Player* p) { return PassingSys::Get(SideOf(p)); }
// In this state a one-two gives no run heading, even if a runner is still set.
constexpr std::int32_t kOneTwoLastState = 5;
}  // namespace

// Built on the first call and kept until the program ends, so a pointer handed to KICK_connect
// stays valid.
KickSystems& KICKSYS_services() {
  static KickSystems services;
  return services;
}

void KickSystems::ShotRecordContactTick(const Player* p) { Shot(p).RecordContactTick(); }

void KickSystems::ShotSetup(const Player* p, float direction, bool chip, bool finesse) {
  Shot(p).Setup(p, direction, chip, finesse);
}

// The animation speed and the extra word travel with the request; the
// shooting system reads the speed from the player itself.
void KickSystems::ShotBegin(const Player* p, float direction, float power, float, bool oneTimer, bool chip,
                            bool finesse, std::int32_t) {
  Shot(p).Begin(p, direction, power, oneTimer, chip, finesse);
}

// Reads the side's flag whoever p is; ShotIsShooter tells the shooter from his team mates.
bool KickSystems::ShotInOneTimer(const Player* p) { return Shot(p).oneTimer != 0; }

// p only selects the side. Prepare is given no player and works on what the record already holds.
void KickSystems::ShotPrepare(const Player* p, float direction, float power, bool oneTimer, bool chip, std::int32_t) {
  Shot(p).Prepare(direction, power, oneTimer, chip);
}

bool KickSystems::ShotIsShooter(const Player* p) { return Shot(p).IsShooter(p); }
COORD3 KickSystems::ShotVelocity(const Player* p) { return Shot(p).velocity; }
float KickSystems::ShotHeading(const Player* p) { return Shot(p).GetShotHeading(); }

std::int32_t KickSystems::ShotAnimClass(const Player* p, float power, bool oneTimer) {
  return Shot(p).GetShotAnimClass(power, oneTimer);
}

float KickSystems::ShotGoalLineX(const Player* p) { return Shot(p).GetGoalLineCrossingX(); }
void KickSystems::ShotStrike(const Player* p, const ShotContact& contact) { Shot(p).Strike(contact); }

void KickSystems::PassSetup(const Player* p, std::int32_t passKind, float direction, float power) {
  Pass(p).Setup(passKind, p, direction, power);
}

void KickSystems::PassSteer(const Player* p, float direction, float power) { Pass(p).Update(direction, power); }

PassPlan KickSystems::PassPlanFor(const Player* p, std::int32_t passKind) {
  PassingSys& s = Pass(p);
  PassPlan plan;
  switch (passKind) {
    case PASS_LOB:
    case PASS_LOB_THROUGH:
      plan.receiver = W().PickLobReceiver(&s);
      // Must be stored before the next call: ComputeLobTarget takes no receiver argument.
      s.receiver = plan.receiver;
      s.ComputeLobTarget(&plan.target, &plan.ticks, &plan.curl, &plan.backSpin, &plan.apexHeight, false);
      break;
    case PASS_CROSS:
    case PASS_GROUND_CROSS:
    case PASS_EARLY_CROSS:
    case PASS_GROUND_EARLY_CROSS: {
      COORD3 second;
      std::int32_t flag = 0;
      s.ComputeCrossTarget(&plan.target, &second, &plan.ticks, &plan.curl, &plan.backSpin, &flag, false);
      // The cross evaluation picks its receiver with the target.
      plan.receiver = s.receiver;
      // A flag left at its starting 0 means a cross that is not along the ground; plan.word keeps
      // the raw value.
      plan.groundCross = flag != 0;
      plan.word = flag;
      break;
    }
    default:
      plan.receiver = s.FindReceiver(nullptr);
      // Curl and back spin are not written here; PassRefine supplies them.
      s.ComputeTarget(&plan.target, &plan.ticks, nullptr, s.direction, false);
      break;
  }
  return plan;
}

void KickSystems::PassRefine(const Player* p, std::int32_t passKind, PassPlan* plan) {
  PassingSys& s = Pass(p);
  switch (passKind) {
    case PASS_GROUND:
    case PASS_GROUND_ALT:
    case PASS_THROUGH:
    case PASS_ONE_TWO:
      // Only the spins change, so the target and ticks of the plan still belong together.
      s.ComputePassSpin(&plan->curl, &plan->backSpin);
      break;
    default:
      // The open pass, the clearance and the target-time passes: the kick
      // effects, once per set-up.
      s.ApplyKickEffects(plan->target, &plan->ticks, &plan->curl, &plan->backSpin, 0);
      break;
  }
}

std::int32_t KickSystems::PassKind(const Player* p) { return Pass(p).type; }
void KickSystems::ClearEffectsPending(const Player* p) { Pass(p).CancelKickEffects(); }
void KickSystems::StartOneTwo(const Player* p) { W().StartOneTwo(p); }

// The heading runs from the runner's present position to the target, so it changes as he moves: a
// target 100 further in both x and z gives 0.125 turns. On false, *heading is left untouched.
bool KickSystems::OneTwoRunHeading(const Player*, float* heading) {
  OneTwoInfo info{};
  if (!W().OneTwo(&info) || info.state == kOneTwoLastState || !info.runner) return false;
  *heading = HeadingXZ(PositionOf(info.runner), info.target);
  return true;
}

// Changes target and ticks in place, so a launch speed must be solved afterwards, as
// KickRequestSlot::Finalize does.
void KickSystems::LimitLobReach(std::int32_t reachKind, COORD3* target, std::int32_t* ticks) {
  W().LimitLobReach(reachKind, target, ticks);
}

float KickSystems::ScorePassTarget(const Player* p, const Player* receiver, const COORD3& target, std::int32_t ticks,
                                   float weight) {
  return W().ScorePassTarget(p, target, ticks, receiver, weight, false);
}

bool KickSystems::InTeamZone(const Player* p, const COORD3& point) { return W().InTeamZone(p, point); }
bool KickSystems::PassTargetLocked(const Player* p) { return W().PassTargetLocked(p); }
std::int32_t KickSystems::PadMode(const Player* p) { return W().PadMode(p); }
float KickSystems::AnimationSpeed(const Player* p) { return W().AnimationSpeed(p); }

float KickSystems::Attribute(const Player* p, std::int32_t index) {
  // The world answers with a fraction: 0.75 becomes 75.
  return W().AttributeFraction(p, index, false) * 100;
}

const Player* KickSystems::NearestTeamMate(const Player* p, const COORD3& point) {
  // The player's own index is left out, or he could be returned as his own nearest team mate.
  return PASS_findNearestPlayerExcept(SideOf(p), point, BP().Index(p));
}

bool KickSystems::HeadingIntoGoalMouth(std::int32_t end, const COORD3& from, float heading) {
  return KICK_isHeadingIntoGoalMouth(end, from, heading);
}

// Follows the heading to the goal line and tests the x where it arrives; height plays no part.
// From x 50 and 300 short of the line, heading 0 arrives at 50, while 0.125 turns arrives at 50 +
// 300 = 350.
bool KICK_isHeadingIntoGoalMouth(std::int32_t end, const COORD3& from, float heading) {
  const PitchConstants& k = PITCH_constants();
  float z = end == 0 ? -k.halfLength : k.halfLength;
  float sn, cs;
  MATH_sinCosTurns(heading, &sn, &cs);
  float dz = z - from.z;
  // A heading parallel to the line would divide by zero, and one pointing away would meet the line
  // only behind the start point.
  if (cs == 0 || (dz > 0) != (cs > 0)) return false;
  float x = from.x + dz / cs * sn;
  return x >= -k.goalHalfWidth && x <= k.goalHalfWidth;
}

// The match set-up: both sides' shooting and passing records start clean,
// and the kick systems' tuning keys the store lacks get their start-up
// values.
void BALLPLAY_setupPassing() {
  KICKSYS_registerSettings();
  // Drops the shooter and passer held from earlier play, so this has to run before the match's
  // first kick request.
  KICKSYS_resetRecords();
}
