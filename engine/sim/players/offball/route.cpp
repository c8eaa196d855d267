// Task 38: a set-piece runner follows the route the set-play coordinator
// gave him (waypoints with waits), times his final run so that he arrives
// with the ball, pairs with a partner, holds near his spot and goes back to
// positioning once the play is over.
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/jostle.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/contactsolve.h"
#include "engine/sim/ball/control/reach.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/setpieces/setplay.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/offball/offballinternal.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/sim/players/ssrand.h"

using namespace offball;

namespace {

constexpr std::int32_t kTaskRoute = 38;
constexpr std::int32_t kTaskLayoff = 36;
constexpr const char* kEnterTag = SSRAND_TAG(ROUTE_enter);
constexpr const char* kRouteTag = SSRAND_TAG(PLAYERTASK_route);
constexpr const char* kTriggerTag = SSRAND_TAG(ROUTE_trigger);
constexpr float kArrive = 16, kFinalArrive = 32;
// The reach of a runner's header at the set piece's kick.
constexpr float kHeaderReach = 240;
// Serves two purposes: ROUTE_shouldContinue ends a hold after this many ticks, and Hold adds it to
// a draw of 0 to 119 for its next change of spot. As the interval is never shorter than the limit,
// one hold draws at most one spot: drawn at tick 500, the next draw needs tick 621 or later, when
// that hold is already over.
constexpr std::int32_t kHoldTicks = 120;
// A route's kick that has come to rest untouched this long after its launch
// ends the route.
constexpr std::int32_t kRestingKickTicks = 50;
// Partners closer than this who both stand nearly still start jostling;
// the contact ends beyond the second distance.
constexpr float kJostleStart = 32, kJostleEnd = 35.2f;
constexpr const char* kRouteJostleGroup = "STAND_JOSTLE_MG";
constexpr float kJostleStrengthDefending = 7.5f, kJostleStrengthAttacking = 2.5f;
constexpr float kLayoffWalkBlend = 12;

// Both function pointers stay null until ROUTE_connectSetPlays fills them, so ROUTE_enter tests
// each before calling it.
RouteSource g_source{};

// Task 38's record.
struct RouteTask {
  const MOVERT::CannedSequence* finalRun;
  // Points into the source's storage, which RunToWaypoint reads every tick. SetPlayRouteFor
  // rewrites the entry when the same side and slot are asked for again, so a later query changes a
  // route already being run.
  const RouteRecord* route;
  COORD3 start;
  float headingToBall;
  // Stays -1 until ROUTE_setKickSerial ties the runner to a kick. While it equals the ball's
  // motionSerial, nothing has given the ball a new motion since that kick.
  std::int32_t kickSerial;
  std::int32_t variant;
  Player* partner;
  std::uint8_t defending;
  // index is the waypoint he is on, startIndex the one where RunToWaypoint stops advancing, and
  // wait the ticks counted at the current one.
  std::int32_t count, index, startIndex, wait;
  COORD3 target;
  COORD3 last;
  // Measured against taskTicks, which SetSub zeroes, so it counts from each return to sub-state 0
  // and not from the start of the task.
  std::int32_t startDelay;
  float finalSpeed;
  // A value below 1 means that no final run is scheduled.
  std::int32_t runStartTick;
  // When set, a defender with a partner is not turned toward him during the waypoints; it has no
  // part in Hold.
  std::uint8_t holdsInside;
  // Zero means that he has not begun to hold, so the time limit does not apply yet.
  std::int32_t holdStartTick;
  COORD3 holdPoint;
  std::int32_t nextHoldChange;
  float holdSpeed;
  std::uint8_t layoffRoute;
};
static_assert(sizeof(RouteTask) <= kTaskDataBytes, "the route record outgrows the task data block");
// The record overlays the task data block, so it is meaningful only while the player's task is 38.
// Code that reaches into another player's record must check his task first, as ROUTE_enter does
// for the partner.
RouteTask* RouteOf(Player* p) { return reinterpret_cast<RouteTask*>(p->taskData); }
const RouteTask* RouteOf(const Player* p) { return reinterpret_cast<const RouteTask*>(p->taskData); }

// Zeroing taskTicks lets each sub-state count from its own start. PLAYERTASK_route calls this
// again every tick for a controlled player or one on his final run, so there the count never
// builds up.
void SetSub(Player* p, std::int32_t s) {
  p->subState = s;
  p->taskTicks = 0;
}

// True means that the task has been switched and the route record must no longer be used; the
// caller has to return at once.
bool ToPositioningIfOver(Player* p) {
  if (ROUTE_shouldContinue(p)) return false;
  PLAYER_setTask(p, kTaskPosition, false, 0, 0, nullptr);
  return true;
}

bool IsJostling(const ORBAActor* a) {
  const MOVERT::SeqInstPtr cur = a->GetCurrentInstance();
  return cur && cur->GetTypeHash() == MOVERT::JostleInstance::TypeHash();
}

// The defending partner shadows his man on the marking move group.
void StartMarkingGroup(Player* p) {
  if (const MOVERT::MoveGroup* g = PLAYERS_group(PG_MARKING_07)) p->actor->StartMoveGroup(g, 4);
}

// Back on his own locomotion, turned toward the ball.
void StartStandingGroup(Player* p) {
  ORBAActor* a = p->actor;
  const MOVERT::MoveGroup* g = p->baseMoveGroup ? p->baseMoveGroup : a->moveGroup;
  a->FaceTowards(BALL_state().position);
  if (g) a->StartMoveGroup(g, 10);
}

// Two partners who meet standing push shoulder to shoulder: the defender
// harder than the attacker.
bool StartJostle(Player* p, RouteTask* r) {
  ORBAActor* a = p->actor;
  const Player* q = r->partner;
  if (!q || !q->actor || GroundDistanceSq(a->RootPosition(), q->actor->RootPosition()) >= kJostleStart * kJostleStart)
    return false;
  if (!(PLAYER_getAnimMotion(p) < 1) || !(PLAYER_getAnimMotion(q) < 1)) return false;
  const float toPartner = p->GetHeadingToPlayer(q);
  const float facing = p->GetHeadingToBall();
  const float strength = r->defending ? kJostleStrengthDefending : kJostleStrengthAttacking;
  // Route partners push on the standing group; the four side groups belong
  // to the first-touch contest.
  MOVERT::SeqInstPtr j = JOSTLE_create(a->Bank(), kRouteJostleGroup, nullptr, a, facing,
                                       toPartner, strength, a->speed);
  // Without a sequence the sub-state is left alone, so he keeps to his waypoints and tries again
  // next tick.
  if (!j) return false;
  a->PlaySequence(j, facing, 8, nullptr, nullptr, 0, 0, 0);
  SetSub(p, 3);
  return true;
}

// Runs the waypoints in stages: stand out the start delay, travel until within 16, wait, then
// advance or stand at startIndex until PLAYERTASK_route picks another sub-state.
void RunToWaypoint(Player* p, RouteTask* r) {
  ORBAActor* a = p->actor;
  a->SetTargetPosition(r->target, 1);
  if (p->taskTicks < r->startDelay) {
    a->SetSpeedLimit(0);
    return;
  }
  const RouteWaypoint& w = r->route->points[r->index];
  if (GroundDistanceSq(a->RootPosition(), r->target) >= kArrive * kArrive) {
    // The last argument is 1 at a point with a wait and 0 at one he only passes through.
    a->SetTargetPosition(r->target, w.waitTicks > 0 ? 1 : 0);
    a->SetSpeedLimit(w.speedLimit);
    return;
  }
  // Counted before the test, so with waitTicks 3 he stands for two ticks and moves on at the
  // third; with 0 he moves on in the tick he arrives.
  ++r->wait;
  if (r->wait < w.waitTicks) {
    a->SetTargetPosition(a->RootPosition(), 1);
    a->SetSpeedLimit(0);
    return;
  }
  // Stops at startIndex even if points remain. With five points and no given run start, startIndex
  // is 3, and point 4 is left to FinalRun.
  if (r->index + 1 < r->count && r->index < r->startIndex) {
    ++r->index;
    r->wait = 0;
    const RouteWaypoint& next = r->route->points[r->index];
    r->target = next.point;
    a->SetTargetPosition(r->target, next.waitTicks > 0 ? 1 : 0);
    a->SetSpeedLimit(next.speedLimit);
    return;
  }
  a->SetTargetPosition(a->RootPosition(), 1);
  a->SetSpeedLimit(0);
}

void FinalRun(Player* p, RouteTask* r) {
  ORBAActor* a = p->actor;
  const BALL_STATE_DEF& b = BALL_state();
  // Returns before any order is given, so his earlier target and speed limit stay in force.
  if (r->layoffRoute && ROUTE_goalThreatNear(p)) return;
  if (r->partner && (r->partner->task == kTaskDribble || r->partner->task == kTaskFirstTouch)) {
    SetSub(p, 5);
    return;
  }
  // The run can become due while he is still in the jostling sub-state; the contact sequence has
  // to give way to locomotion before he can run.
  if (IsJostling(a)) StartStandingGroup(p);
  a->SetTargetPosition(r->last, 1);
  a->FaceTowards(r->last);
  a->LookAt(b.position, false, 0.25f, 0.25f);
  // Arrival only changes the sub-state; the speed limit below is still set this tick, and Hold
  // takes over on the next.
  if (GroundDistanceSq(a->RootPosition(), r->last) <= kFinalArrive * kFinalArrive) {
    r->holdStartTick = SIM_now();
    SetSub(p, 6);
  }
  // The limit is 2 before the kick, 5 for the first 20 ticks after its launch (0 to 19), and 6
  // from then on or as soon as another touch changes the motion serial.
  float speed = 6;
  if (r->kickSerial == -1) {
    // Until the kick is taken he jogs; the draw keeps the generator's
    // sequence that of the peers although its value plays no part.
    SSRand::Next(kRouteTag, 1);
    speed = 2;
  } else if (b.motionSerial == r->kickSerial && b.ticksSinceLaunch < 20) {
    speed = 5;
  }
  a->SetSpeedLimit(speed);
}

void Hold(Player* p, RouteTask* r) {
  // Comes first because leaving the task ends the use of the record that the rest of this function
  // reads and writes.
  if (ToPositioningIfOver(p)) return;
  if (r->layoffRoute && ROUTE_goalThreatNear(p)) return;
  ORBAActor* a = p->actor;
  const BALL_STATE_DEF& b = BALL_state();
  const std::int32_t now = SIM_now();
  if (now > r->nextHoldChange) {
    r->nextHoldChange = now + kHoldTicks + std::int32_t(SSRand::Next(kRouteTag, 2) % 120u);
    // The draw of 0 to 99 gives a limit from 1 to 2.98.
    r->holdSpeed = 1 + float(SSRand::Next(kRouteTag, 3) % 100u) / 50;
    const COORD3 at = p->Position();
    if (r->layoffRoute) {
      // Draws him in toward the pitch's long axis at the same depth: x 500 becomes 400.
      r->holdPoint = COORD3{at.x * 0.8f, 0, at.z};
    } else {
      const std::int32_t end = p->team ? p->team->end : 0;
      // A defender drifts toward the goal of his own end, an attacker toward the other one. A
      // player without a team counts as end 0.
      const std::int32_t goal = r->defending ? end : 1 - end;
      const COORD3 g = PITCH_constants().goalCentres[goal & 1];
      // The distance before conversion runs from 2 x 48 = 96 to 3.99 x 48, just under 192.
      const float d = float(SIM_floatToInt((2 + float(SSRand::Next(kRouteTag, 4) % 200u) / 100) * 48));
      r->holdPoint = Along(at, d, p->GetHeadingTo(g));
    }
  }
  a->SetTargetPosition(r->holdPoint, 1);
  a->FaceTowards(b.position);
  a->LookAt(b.position, false, 0.25f, 0.25f);
  a->SetSpeedLimit(r->holdSpeed);
}

void RouteExit(Player* p) {
  if (!p->actor) return;
  if (p->actor->CurrentMoveGroup() == nullptr && p->actor->IsBlending()) p->actor->RestartLocomotion();
  // Off the route he stops shadowing on the marking group.
  if (ROUTE_isOnRunInstance(p)) StartStandingGroup(p);
}

}  // namespace

void ROUTE_connectSetPlays(const RouteSource& source) { g_source = source; }

// Returns true only when he is on the route. Without a usable route he is put on positioning and
// the result is false; without a player or actor nothing changes.
bool ROUTE_enter(Player* p, bool layoffRoute, bool placeAlways) {
  if (!p || !p->actor) return false;
  const RouteRecord* route = g_source.getRoute ? g_source.getRoute(p->Side(), p->slot) : nullptr;
  if (!route || route->count <= 0 || !route->points) {
    // No route for his slot: he keeps positioning.
    PLAYER_setTask(p, kTaskPosition, false, 0, 0, nullptr);
    return false;
  }
  // The task is switched before the record is filled, since the record lives in the task's own
  // data block.
  PLAYER_setTask(p, kTaskRoute, false, 0, 0, nullptr);
  RouteTask* r = RouteOf(p);
  r->route = route;
  r->start = route->points[0].point;
  r->headingToBall = p->GetHeadingToBall();
  r->finalRun = route->finalRun;
  r->partner = g_source.getPartner ? g_source.getPartner(p) : nullptr;
  r->kickSerial = -1;
  r->variant = std::int32_t(SSRand::Next(kEnterTag, 1) % 5u);
  r->defending = GAME_flow().restartTeam != p->Side() ? 1 : 0;
  r->count = route->count;
  r->index = 0;
  // A negative run start means the last point but one: five points give 3. A single point would
  // give -1, which the next line raises to 0.
  r->startIndex = route->runStart < 0 ? route->count - 2 : route->runStart;
  if (r->startIndex < 0) r->startIndex = 0;
  r->layoffRoute = layoffRoute ? 1 : 0;
  r->last = route->points[route->count - 1].point;
  r->last.y = 0;
  if (r->partner) {
    // A delay of 0 to 199 ticks, drawn only with a partner. The one who enters last decides for
    // both: if the first drew 40 and the second draws 150, both wait 150.
    r->startDelay = std::int32_t(SSRand::Next(kEnterTag, 2) % 200u);
    // Partners running the same play start together.
    if (r->partner->task == kTaskRoute) RouteOf(r->partner)->startDelay = r->startDelay;
    if (r->defending) StartMarkingGroup(p);
    r->finalSpeed = (SSRand::Next(kEnterTag, 3) & 1) ? 1.5f : 3.0f;
  }
  if (layoffRoute) {
    r->startDelay = 0;
    r->holdsInside = 0;
  } else {
    r->holdsInside = std::uint8_t(SSRand::Next(kEnterTag, 4) & 1);
  }
  r->target = r->start;
  // At a free kick he walks to his first point unless placeAlways is set; at other restarts he is
  // put there, with the target on the same spot so that he stays.
  if (GAME_flow().gameState != GS_FREEKICK || placeAlways) {
    p->actor->SetPosition(r->start);
    p->actor->SetTargetPosition(r->start, 1);
  }
  PLAYERTASK_route(p);
  return true;
}

// Giving the serial ends the slow approach in FinalRun and switches on the checks at the end of
// PLAYERTASK_route that can end the task. Players on other tasks are left alone.
void ROUTE_setKickSerial(Player* p, std::int32_t serial) {
  if (p && p->task == kTaskRoute) RouteOf(p)->kickSerial = serial;
}

std::int32_t ROUTE_startDelay(const Player* p) { return p && p->task == kTaskRoute ? RouteOf(p)->startDelay : 0; }

// Routes from SetPlayRouteFor carry a null finalRun, so for those the answer is false.
bool ROUTE_hasFixedEnd(const Player* p) { return p && p->task == kTaskRoute && RouteOf(p)->finalRun; }

// Schedules the final run of every player on task 38, on both sides; PLAYERTASK_route starts it
// once the tick is reached.
void ROUTE_trigger(std::int32_t ticksToKick, const COORD3&) {
  const Player* claimant = nullptr;
  std::int32_t claimTick = 0;
  COORD3 at{0, 0, 0};
  const bool claim = BALL_getNextTouch(&claimant, &claimTick, &at, false);
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < 11; ++i) {
      Player* p = PLAYERS_player(side, i);
      if (!p || p->task != kTaskRoute || !p->actor) continue;
      RouteTask* r = RouteOf(p);
      const float d = MATH_sqrtf(GroundDistanceSq(p->actor->RootPosition(), r->last));
      const float h = p->GetHeadingTo(r->last);
      const float t = r->defending ? REACH_timeForPlayer(p, d, h, 6) : REACH_timeAlongTravel(p, d, h, 6, false);
      if (claim) {
        // With a forecast touch the start lies 10 to 59 ticks before it, whatever the distance: a
        // touch at tick 1100 gives 1041 to 1090.
        r->runStartTick = claimTick - std::int32_t(SSRand::Next(kTriggerTag, 1) % 50u) - 10;
      } else {
        // Counts back from the kick by his running time: at tick 1000, with the kick in 60 and a
        // run of 45, he starts at 1015. A tick already past starts him at his next update.
        r->runStartTick = SIM_now() + ticksToKick - std::int32_t(t);
      }
    }
  }
}

// Ball in hands, an expired hold or a loose ball to chase end the play outright. Otherwise it goes
// on before the kick, for 29 ticks after the launch, or while the ball is wide near the defended
// goal and no defender has it. Hold asks this every tick, PLAYERTASK_route only once the ball's
// motion is no longer the kick's.
bool ROUTE_shouldContinue(const Player* p) {
  if (!p || p->task != kTaskRoute) return false;
  const RouteTask* r = RouteOf(p);
  const BALL_STATE_DEF& b = BALL_state();
  const std::int32_t now = SIM_now();
  if (b.possessor && (b.status & BALLSTATUS_IN_HANDS)) return false;
  if (r->holdStartTick && now - r->holdStartTick > kHoldTicks) return false;
  // The positioning sends him after a loose ball near him.
  if (AiPosition* ai = AiPosition::Get(); ai && ai->ShouldChaseLooseBall(p)) return false;
  const PitchConstants& k = PITCH_constants();
  // The defending side of the play: the opponents for an attacker.
  const std::int32_t defendingSide = r->defending ? p->Side() : 1 - p->Side();
  const TEAM_DEF_T* def = PLAYERS_player(defendingSide, 0) ? PLAYERS_player(defendingSide, 0)->team : nullptr;
  // The goal of end 1 lies at positive z, so the sign lets one comparison serve both ends. A
  // missing team counts as end 0.
  const float endSign = def && def->end == 1 ? 1.0f : -1.0f;
  const bool wide = Abs(b.position.x) > k.boxHalfWidth && b.position.z * endSign > k.boxLine;
  const bool early = r->kickSerial != -1 && b.ticksSinceLaunch <= 29;
  // A new touch normally breaks the link to the kick; a lay-off route or a ball out wide keeps it.
  // With kick 77 and the ball now on motion 78 in midfield, an ordinary runner is done.
  const bool sameKick = r->layoffRoute || wide || r->kickSerial == -1 || r->kickSerial == b.motionSerial;
  const bool possessorOk = !b.possessor || b.possessor->Side() != defendingSide;
  return sameKick && ((wide && possessorOk) || r->kickSerial == -1 || early);
}

std::int32_t PLAYERTASK_route(Player* p) {
  if (!p || !p->actor) return 0;
  ORBAActor* a = p->actor;
  RouteTask* r = RouteOf(p);
  if (!r->route) return PLAYER_setTask(p, kTaskPosition, false, 0, 0, nullptr);
  const BALL_STATE_DEF& b = BALL_state();
  const std::int32_t now = SIM_now();
  p->controlValue = 100;
  // Coming from task 36 at a free kick, he first walks to his first waypoint, and the early return
  // keeps all the route logic below from running.
  if (GAME_flow().gameState == GS_FREEKICK && p->previousTask == kTaskLayoff) {
    COORD3 first = r->route->points[0].point;
    first.y = 0;
    a->SetTargetPosition(first, 1);
    if (GroundDistanceSq(a->RootPosition(), first) < kArrive * kArrive) {
      a->SetSpeedLimit(0);
      // Overwriting the previous task closes this branch, so from the next tick the waypoints take
      // over.
      p->previousTask = kTaskRoute;
    } else {
      a->SetSpeedLimit(7.25f);
      // On his first tick of the walk he goes onto his standing group.
      const MOVERT::MoveGroup* standing = p->baseMoveGroup ? p->baseMoveGroup : a->moveGroup;
      if (p->taskTicks == 0 && standing && a->CurrentMoveGroup() != standing) a->StartMoveGroup(standing, kLayoffWalkBlend);
    }
    return 0;
  }
  if (!r->partner || !r->defending) {
    if (r->defending && r->layoffRoute) {
      // A point on the halfway line at his own x, so he looks straight up the pitch and not at the
      // ball.
      a->FaceTowards(COORD3{p->Position().x, 0, 0});
    } else {
      a->FaceTowards(b.position);
    }
  } else if (p->subState == 0 && !r->holdsInside) {
    a->FaceTowards(r->partner->Position());
  }
  // The sub-state, chosen afresh every tick; the first call after the
  // switch always runs the waypoints.
  if (p->taskTicks == 0 && p->task == kTaskRoute && p->subState == 0) {
    // first call: sub-state 0
  } else if (p->controller) {
    SetSub(p, 1);
  } else if (r->runStartTick >= 1 && now >= r->runStartTick && p->subState < 5) {
    // Below 5 only, so that a player already blocking for his partner or holding is not sent on
    // the final run again. Jostling, sub-state 3, is interrupted.
    SetSub(p, 4);
  } else if (r->defending && r->partner && r->partner->controller && r->partner->task == kTaskRoute) {
    SetSub(p, 2);
  }
  if (r->defending && r->partner && p->subState == 0 && !ROUTE_isOnRunInstance(p)) StartMarkingGroup(p);
  // The set piece's kick coming his way: a header at it, when one reaches.
  if (FREEKICK_isCurrentKick() && dribble_tryHeaderAt(p, kHeaderReach)) return 0;
  switch (p->subState) {
    case 0:
      RunToWaypoint(p, r);
      a->LookAt(b.position, false, 0.25f, 0.25f);
      StartJostle(p, r);
      break;
    case 1:
      if (!p->controller) {
        // Control has ended: he stays where he is and counts as having reached startIndex, so he
        // does not run back through the earlier waypoints.
        r->target = p->Position();
        r->index = r->startIndex;
        SetSub(p, 0);
      } else {
        trap_runToForecast(p, true, kRunToForecastFlags);
        if (a->speed < 3) a->FaceTowards(b.position);
      }
      break;
    case 2:
      if (!r->partner || !r->partner->controller) {
        r->target = p->Position();
        r->index = r->startIndex;
        SetSub(p, 0);
      } else {
        ROUTE_blockForPartner(p, r->partner);
      }
      break;
    case 3:
      // SetSub restarts taskTicks on the way back to sub-state 0, so a delay left in place would
      // be served a second time.
      r->startDelay = 0;
      if (!r->partner || !r->partner->actor ||
          GroundDistanceSq(a->RootPosition(), r->partner->actor->RootPosition()) > kJostleEnd * kJostleEnd ||
          PLAYER_getAnimMotion(p) < 2 || PLAYER_getAnimMotion(r->partner) < 2) {
        StartStandingGroup(p);
        SetSub(p, 0);
      }
      break;
    case 4:
      FinalRun(p, r);
      break;
    case 5:
      if (r->partner && (r->partner->task == kTaskDribble || r->partner->task == kTaskFirstTouch)) {
        ROUTE_blockForPartner(p, r->partner);
      } else {
        // The hold's time limit starts here, when the partner gives up the ball, as this way into
        // sub-state 6 does not pass FinalRun's arrival.
        r->holdStartTick = now;
        SetSub(p, 6);
      }
      break;
    default:
      Hold(p, r);
      break;
  }
  // The task is tested before the record is read, because Hold may already have sent him to
  // positioning in this tick.
  if (p->task == kTaskRoute && r->kickSerial != -1) {
    if (GAME_flow().gameState == GS_FREEKICK || (b.motionSerial != r->kickSerial && !ROUTE_shouldContinue(p)))
      PLAYER_setTask(p, kTaskPosition, false, 0, 0, nullptr);
  }
  // The route waits for the next touch of its kick; a kick that has come to
  // rest untouched gets none, and its runners stood on the set piece's
  // idles with the loose ball at their feet for the rest of the half.
  if (p->task == kTaskRoute && GAME_flow().gameState == GS_IN_PLAY && !b.possessor &&
      r->kickSerial == b.motionSerial && b.ticksSinceLaunch > kRestingKickTicks &&
      b.velocity.x * b.velocity.x + b.velocity.y * b.velocity.y + b.velocity.z * b.velocity.z < 0.25f)
    PLAYER_setTask(p, kTaskPosition, false, 0, 0, nullptr);
  return 0;
}

bool ROUTE_goalThreatNear(const Player* p) {
  if (!p) return false;
  COORD3 at{0, 0, 0};
  if (!BALL_forecastGetEntry(BALL_state().forecast.eventTicks[FCTICK_GOAL], &at, nullptr, nullptr)) return false;
  // Only the sideways distance to the forecast point counts, up to and including 48; how far he is
  // from the goal line is left to PLAYER_isGoalThreat.
  return Abs(at.x - p->Position().x) <= 48 && PLAYER_isGoalThreat(p);
}

// Tells whether he is on the marking move group, whatever the run. If that group does not exist
// the answer is false, and StartMarkingGroup then does nothing either.
bool ROUTE_isOnRunInstance(const Player* p) {
  const MOVERT::MoveGroup* g = PLAYERS_group(PG_MARKING_07);
  return p && p->actor && g && p->actor->CurrentMoveGroup() == g;
}

// Places him goal side of the partner, a little toward the middle and ahead of him. A higher
// attribute k brings him closer: k = 1 gives 50 ahead and 96 toward his own end, k = 0 gives 20
// and 160.
void ROUTE_blockForPartner(Player* p, const Player* partner) {
  if (!p || !partner || !p->actor || !partner->actor) return;
  ORBAActor* a = p->actor;
  const float k = ClampTo(p->GetAttributeFraction(16, false), 0, 1);
  COORD3 t = partner->Position();
  t.x *= 0.8f;
  t = Along(t, 20 + 30 * k, partner->actor->direction);
  const float towardOwn = p->team && p->team->end == 1 ? 1.0f : -1.0f;
  t.z += towardOwn * (96 + 64 * (1 - k));
  const float d2 = GroundDistanceSq(a->RootPosition(), t);
  // Within 32 of the point the earlier target and limit stay, so small moves of the partner do not
  // make him shuffle.
  if (d2 > 32.0f * 32.0f) {
    a->SetTargetPosition(t, 1);
    // Between 32 and 48 he gets limit 0; farther off he runs 1.5 faster than the partner to close
    // up, so 6.5 for a partner at 5, capped by his own maximum.
    float s = d2 <= 48.0f * 48.0f ? 0 : partner->actor->speed + 1.5f;
    if (s > a->maxSpeed) s = a->maxSpeed;
    a->SetSpeedLimit(s);
  }
  a->LookAt(BALL_state().position, false, 0.25f, 0.25f);
}

namespace offball {
void InstallRouteTask() { PLAYER_setTaskRoutines(kTaskRoute, PLAYERTASK_route, RouteExit); }
}  // namespace offball
