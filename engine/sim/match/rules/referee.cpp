// The referee's and the linesmen's actors and the referee's placement.
#include "engine/sim/match/rules/referee.h"

#include <memory>

#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/simfloat.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Owns the actors of the referee and the two linesmen and decides where the referee goes.
// REFEREE_setdestination picks a place from the game state and hands the moving-play cases to
// REFEREE_followPlay, which leaves its answer in g_referee.destination. That stored point is also
// an input: while the referee is well placed, it is simply kept. Actors move in two steps, the
// first in REFEREE_advanceActors and the second in REFEREE_update. An actor that could not be made
// is null, and the functions that use one test for that.
RefereeState g_referee;
std::unique_ptr<ORBAActor> g_refereeActor;
// The record exists even when there is no actor, so LINESMEN_record can succeed where
// LINESMEN_actor gives null.
struct Linesman {
  std::unique_ptr<ORBAActor> actor;
  LinesmanRecord record;
} g_linesmen[2];

constexpr const char* kDestinationTag = "?REFEREE_setdestination@@YAXH@Z";
// A player closer to the referee than this pushes his destination away.
constexpr float kClearance = 144.0f;
constexpr float kGoalLineMargin = 864.0f;

// The referee runs between these animation speeds; beyond this distance
// along the pitch from the ball he faces his run.
constexpr float kRefereeRunLow = 2.0f, kRefereeRunHigh = 4.0f;
constexpr float kRefereeLookAheadZ = 1440.0f;

float HeadingTo(const COORD3& from, const COORD3& to) { return MATH_atan2Turns(to.x - from.x, to.z - from.z); }
float Max(float a, float b) { return a > b ? a : b; }
float Min(float a, float b) { return a < b ? a : b; }
// Zero counts as positive, so a spot exactly on an axis still gets a full offset.
float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }

bool Shown() {
  return GAME_tunables().refereeShown || (GAME_flow().matchFlags & MF_PRESENTATION);
}

// Stands 384 to the side of the spot and 144 further from the halfway line, mirrored between the
// ends. A spot at (0, -1000) gives (-384, -1144).
COORD3 BesideSpot(const COORD3& S) {
  return S.z < 0 ? COORD3{S.x - 384, 0, S.z - 144} : COORD3{S.x + 384, 0, S.z + 144};
}

void ResetActor(ORBAActor* a) {
  if (!a) return;
  a->facingFilter.SetGains(0.1f, 0.05f, -0.05f);
  a->directionFilter.SetGains(0.1f, 0.05f, -0.05f);
  a->StartSlide(0, 0, 1, false);
}

}  // namespace

RefereeState& REFEREE_state() { return g_referee; }
ORBAActor* REFEREE_actor() { return g_refereeActor.get(); }
// Without an actor this is the origin, which cannot be told from a referee standing there.
COORD3 REFEREE_position() { return g_refereeActor ? g_refereeActor->RootPosition() : COORD3{0, 0, 0}; }
ORBAActor* LINESMEN_actor(int i) { return (i == 0 || i == 1) ? g_linesmen[i].actor.get() : nullptr; }
LinesmanRecord* LINESMEN_record(int i) { return (i == 0 || i == 1) ? &g_linesmen[i].record : nullptr; }

bool REFEREE_create() {
  g_refereeActor.reset();
  g_referee = RefereeState{};
  g_refereeActor = std::make_unique<ORBAActor>(PLAYERS_bank());
  // An actor without a channel is thrown away, so a non-null actor had one when it was made.
  if (!g_refereeActor->Channel()) {
    g_refereeActor.reset();
    return false;
  }
  return true;
}

void REFEREE_destroy() { g_refereeActor.reset(); }

bool LINESMEN_create() {
  for (Linesman& l : g_linesmen) l = Linesman{};
  for (Linesman& l : g_linesmen) {
    l.actor = std::make_unique<ORBAActor>(PLAYERS_bank());
    // Neither is made when one cannot be: a linesman left on the actor of
    // an earlier set-up would play on that set-up's bank.
    if (!l.actor->Channel()) {
      LINESMEN_destroy();
      return false;
    }
  }
  return true;
}

// Only the actors go; the records keep their values until the next create or reset.
void LINESMEN_destroy() {
  for (Linesman& l : g_linesmen) l.actor.reset();
}

void LINESMEN_reset() {
  for (Linesman& l : g_linesmen) {
    l.record = LinesmanRecord{};
    ResetActor(l.actor.get());
  }
}

void LINESMEN_park() {
  for (Linesman& l : g_linesmen)
    if (l.actor) l.actor->SetPosition(COORD3{10000, 0, 10000});
  LINESMEN_reset();
}

void LINESMEN_parkForPeriod() {
  LINESMEN_reset();
  for (Linesman& l : g_linesmen)
    if (l.actor) l.actor->SetPosition(COORD3{10000, 0, 10000});
}


void REFEREE_createActors() {
  // The results are not passed on: a failed creation shows only as a null actor.
  REFEREE_create();
  LINESMEN_create();
}

void REFEREE_release() {}

// The referee state cleared for a new match or period (the home point kept).
void REFEREE_clearState() {
  const COORD3 home = g_referee.home;
  g_referee.destination = COORD3{0, 0, 0};
  g_referee.lastDistance = g_referee.currentDistance = 0;
  g_referee.shootOutMode = 0;
  g_referee.stoppageTotal = 0;
  g_referee.flag = 0;
  g_referee.home = home;
  ResetActor(g_refereeActor.get());
}

// Match initialisation (the match loop's referee reset): the referee at the
// origin and fresh, the linesmen parked off the pitch.
void REFEREE_reset() {
  if (g_refereeActor) g_refereeActor->SetPosition(COORD3{0, 0, 0});
  g_referee.home = PITCH_constants().benchPoints[0];
  g_referee.home.y = 0;
  REFEREE_clearState();
  g_referee.restartTeam = GAME_flow().forcedKickOffTeam;
  // Has to follow REFEREE_clearState, which zeroes the flag.
  g_referee.flag = 1;
  g_referee.counter = 0;
  LINESMEN_park();
  // Comes after LINESMEN_park, which clears the records.
  if (GAME_tunables().linesmenShown) LINESMAN_initAll();
}

// The event goes out even for an amount of 0, which the shoot-out's end uses just to move the
// stoppage on.
void REFEREE_addStoppage(std::int32_t amount) {
  g_referee.stoppageTotal += amount;
  EVENTBUS_send(44);
}

void REFEREE_followPlay(const COORD3& q) {
  ORBAActor* a = g_refereeActor.get();
  if (!a) return;
  const PitchConstants& k = PITCH_constants();
  const COORD3 ref = a->RootPosition();
  // The starting choice lies on a diagonal of the pitch, a quarter further from halfway than the
  // point followed: for q.z = 800 it is (500, 1000).
  COORD3 c{0, 0, 1.25f * q.z};
  c.x = c.z / 2;
  bool near = false;
  for (int t = 0; t < 2; ++t) {
    const TEAM_DEF_T& r = TEAM_getRecord(t);
    for (int i = 0; i < r.playerCount && i < 11; ++i) {
      const Player* p = r.players[i];
      if (!p) continue;
      const COORD3 at = p->Position();
      const float d = MATH_distanceXZ(at, ref);
      if (d >= kClearance) continue;
      // The destination is pushed away from the player, harder the closer he is to the referee. At
      // a distance of 100 the weight is 76 / 100.01, so the gap between destination and player
      // grows by about 76 percent. The 0.01 avoids dividing by zero when both stand on one point.
      const float w = (kClearance - d + 32) / (d + 0.01f);
      c.x += (c.x - at.x) * w;
      c.z += (c.z - at.z) * w;
      near = true;
    }
  }
  // The distance bands are used only with no player close by. Otherwise the pushed point stands
  // and currentDistance keeps its older value, which the check near the lines below still reads.
  if (!near) {
    const float t = MATH_distanceXZ(ref, q);
    const float previous = g_referee.currentDistance;
    g_referee.lastDistance = previous;
    g_referee.currentDistance = t;
    if (t < 384) {
      // Too close and not getting further away, he is sent to a point 480 from the ball, nearly
      // half a turn round it. If the gap is already growing, the old destination is kept so that
      // he does not turn back.
      if (t <= previous) {
        const float h = MATH_wrapTurns(HeadingTo(q, ref) + 0.45f);
        AIMATH_offsetByHeading(&q, 480, h, &c);
      } else {
        c = g_referee.destination;
      }
    } else if (t > 624) {
      // Too far away, he closes in along the line between them to 580.8, which is inside the 624
      // limit, so the next call does not send him again at once.
      AIMATH_offsetByHeading(&q, 580.8f, HeadingTo(q, ref), &c);
      a->SetSpeedLimit(SIM_abs(ref.z - q.z) > 528 ? 8.75f : 5.5f);
    } else if (t > 528) {
      a->SetSpeedLimit(5.5f);
      // Between 528 and 624 the old destination stands, which keeps him from wavering at the edge
      // of a band.
      c = g_referee.destination;
    } else {
      const COORD3 foot = AIMATH_closestPointOnSegment(&ref, &g_referee.destination, &c);
      // 186624 is 432 squared. If his present path already passes within 432 of the new point, he
      // stays on it.
      if (COORD3_distanceSqXZ(&foot, &c) < 186624.0f) c = g_referee.destination;
    }
  }
  const float zLimit = k.halfLength - kGoalLineMargin;
  c.x = c.x < -k.halfWidth ? -k.halfWidth : (c.x > k.halfWidth ? k.halfWidth : c.x);
  c.z = c.z < -zLimit ? -zLimit : (c.z > zLimit ? zLimit : c.z);
  auto nearLine = [&](float z) { return SIM_abs(SIM_abs(z) - k.boxLine) < 240 || SIM_abs(z) > k.goalAreaLine; };
  if (nearLine(c.z) && nearLine(q.z) && g_referee.currentDistance < 384) {
    // When both his place and the ball are near these lines and he is close to it, he stays nearer
    // halfway than the ball: for q.z = 2000 he goes to (800, 1600). This follows the clamping and
    // is not clamped again.
    c.z = 0.8f * q.z;
    c.x = c.z / 2;
  }
  c.y = 0;
  g_referee.destination = c;
}

// Each case fills d, which is stored and passed to the actor at the end. The speed limit is set at
// the top, so it changes even for a state that picks no place.
void REFEREE_setdestination(std::int32_t state) {
  ORBAActor* a = g_refereeActor.get();
  if (!a) return;
  const PitchConstants& k = PITCH_constants();
  const BALL_STATE_DEF& ball = BALL_state();
  const GameFlow& g = GAME_flow();
  const COORD3 S = ball.restartSpot;
  a->SetSpeedLimit(Min(a->maxSpeed, 6));
  bool chosen = true;
  COORD3 d = g_referee.destination;
  const float R = k.centreCircleRadius;
  switch (state) {
    case 13:
      a->SetSpeedLimit(6);
      [[fallthrough]];
    case GS_KICKOFF: {
      const float u1 = SSRand::NextUnit(kDestinationTag, 727);
      const float u2 = SSRand::NextUnit(kDestinationTag, 728);
      // For u1 from 0 to 1 this runs from 5/7 of the circle's radius to twice the radius; the
      // second draw picks the side. Together with the z draw, three numbers are drawn whichever
      // end is used.
      d.x = u1 * R * 9 / 7 + R * 5 / 7;
      if (u2 < 0.5f) d.x = -d.x;
      if (TEAM_getRecord(g.restartTeam).end == 1) d.z = -SSRand::NextUnit(kDestinationTag, 732) * R;
      else d.z = SSRand::NextUnit(kDestinationTag, 734) * R;
      d.y = 0;
      break;
    }
    case GS_THROWIN:
    case GS_CORNER:
      a->SetSpeedLimit(8.75f);
      REFEREE_followPlay(S);
      // REFEREE_followPlay writes the stored destination, so it is copied back into d for the
      // common ending.
      d = g_referee.destination;
      break;
    case GS_GOALKICK:
      a->SetSpeedLimit(8.75f);
      if (const Player* taker = SETPIECE_getCurrentTaker()) {
        // With a taker known, he waits at 0.6 of the half length on the diagonal; otherwise he
        // stands 160 beside the restart reference.
        d.z = (taker->team && taker->team->end == 1 ? 0.6f : -0.6f) * k.halfLength;
        d.x = d.z / 2;
      } else {
        d = RULES_restartReference();
        d.x -= 160;
      }
      d.y = 0;
      break;
    case GS_PENALTY:
    case GS_SHOOTOUT:
      d = BesideSpot(S);
      break;
    case GS_FREEKICK: {
      a->SetSpeedLimit(8.75f);
      const Player* taker = SETPIECE_getCurrentTaker();
      const COORD3 ref = RULES_restartReference();
      if (FREEKICK_isCurrentKick()) {
        // Halfway between the ball's spot and the restart reference.
        d = COORD3{(S.x + ref.x) / 2, 0, (S.z + ref.z) / 2};
        break;
      }
      d = S;
      const float G = k.halfLength;
      // True for a spot closer to the goal line than to the pitch's long axis. With a half length
      // of 2000, (600, 1600) gives 400 < 600, and without a taker he stands at (312, 1024).
      if (G - SIM_abs(S.z) < SIM_abs(S.x)) {
        if (!taker) {
          d.x -= 288 * Sign(S.x);
          d.z -= 576 * Sign(S.z);
        } else {
          d.z = Sign(S.z) * (SIM_abs(S.z) + (G - SIM_abs(S.z)) / 2);
          d.x = Sign(S.x) * (d.z / 2 + 0.75f * (k.halfWidth - SIM_abs(S.x)));
          REFEREE_followPlay(S);
          d = g_referee.destination;
        }
      } else if (!taker) {
        // For the more central spots the offsets swap: more sideways, less back towards halfway.
        // (200, 800) becomes (-376, 512).
        d.x -= 576 * Sign(S.x);
        d.z -= 288 * Sign(S.z);
      } else {
        d.z = taker->Position().z;
        d.x = d.z / 2;
      }
      if (taker) {
        const float end = (taker->team && taker->team->end == 1) ? G : -G;
        // A kick this near the goal line at that end overrides the choices above and puts him
        // beside the restart reference.
        if (SIM_abs(end - S.z) < k.goalAreaLine) {
          d = ref;
          d.x -= 160;
        }
      }
      d.y = 0;
      break;
    }
    case GS_DEAD_BALL:
    case 10:
    case 11: {
      // Lets him run out instead of stopping dead. Each call takes 0.05 off his speed and aims 30
      // times the new speed ahead, so 2.0 becomes 1.95 with a target 58.5 away. REFEREE_update
      // repeats the call while the ball is dead, which brings him down to 0.
      const float v = Max((a->Channel() ? a->Channel()->GetSpeed() : a->speed) - 0.05f, 0);
      a->SetSpeedLimit(v);
      AIMATH_offsetByHeading(&a->RootPosition(), 30 * v, a->direction, &d);
      d.y = 0;
      break;
    }
    case GS_IN_PLAY:
      REFEREE_followPlay(ball.position);
      d = g_referee.destination;
      break;
    case GS_FIRST_KICK_AWAITED:
    case GS_PERIOD_OVER:
    case GS_OVER_LEVEL:
    case GS_OVER_SHOOTOUT:
    case GS_OVER_WINNER:
      d = g_referee.home;
      a->SetSpeedLimit(3);
      break;
    default:
      chosen = false;
      break;
  }
  // A referee who is not shown is sent home in every state, including those that pick no place.
  if (!Shown()) {
    d = g_referee.home;
    chosen = true;
  }
  if (!chosen) return;
  g_referee.destination = d;
  a->SetTargetPosition(d, 1);
}

// The clearing, the restart reset and the parking of the linesmen happen even when there is no
// referee actor.
void REFEREE_placeForPeriod(std::int32_t kind) {
  ORBAActor* a = g_refereeActor.get();
  REFEREE_clearState();
  RULES_resetRestart();
  // A period starts with no stoppage sequence running (the last period's
  // hold ends here).
  STOPPAGE_setStep(0);
  LINESMEN_parkForPeriod();
  if (!a) return;
  if (kind == 4) {
    a->SetSpeedLimit(Min(a->maxSpeed, 6));
    COORD3 d = BesideSpot(BALL_state().restartSpot);
    if (!Shown()) d = g_referee.home;
    g_referee.destination = d;
    a->SetTargetPosition(d, 1);
    // Set after REFEREE_clearState, which zeroes it. From here on REFEREE_update no longer chooses
    // new places for him.
    g_referee.shootOutMode = 1;
  } else {
    REFEREE_setdestination(GS_KICKOFF);
    g_referee.shootOutMode = 0;
    // In period 0 the home point replaces the kick-off place just chosen.
    if (GAME_flow().period == 0) {
      g_referee.destination = g_referee.home;
      a->SetTargetPosition(g_referee.home, 1);
    }
  }
  a->StartMoveGroup(PLAYERS_group(PG_PHASE_07), 0);
  // He is put straight on his target, so no period starts with him running to his place.
  a->SetPosition(a->targetPoint);
}

bool REFEREE_shootoutMode() { return g_referee.shootOutMode != 0; }

void REFEREE_walkBack() { REFEREE_setdestination(GS_KICKOFF); }

// The clock step's referee work: follow play in states 8 and 9, and the
// actor's own update when the referee is shown or a presentation runs.
float REFEREE_facingFor(const COORD3& at, float speed, float moveDirection, const COORD3& ball) {
  // Running hard after play far down the pitch he looks where he runs.
  const bool running = speed > kRefereeRunLow && speed < kRefereeRunHigh;
  // The limits themselves are excluded: at a speed of exactly 2 or 4, or with the ball exactly
  // 1440 away, he faces the ball.
  return running && SIM_abs(ball.z - at.z) > kRefereeLookAheadZ ? moveDirection : HeadingTo(at, ball);
}

void REFEREE_update() {
  STOPPAGE_periodStartCue();
  const GameFlow& g = GAME_flow();
  const std::int32_t state = g.gameState;
  ORBAActor* a = g_refereeActor.get();
  // While a presentation script plays (or the referee is hidden) his actor
  // only plays on; in a match he picks his place and watches the ball.
  const bool presentation = (g.matchFlags & MF_PRESENTATION) != 0;
  if (!presentation && GAME_tunables().refereeShown) {
    // Chosen before the actor's update, so the new target already counts in this step.
    if (!REFEREE_shootoutMode() && (state == GS_DEAD_BALL || state == GS_IN_PLAY)) REFEREE_setdestination(state);
    if (a) {
      a->Update(a->SecondStep(), false);
      // Uses the position and speed after the update, so the facing matches where he now is.
      a->facingRequest = REFEREE_facingFor(a->RootPosition(), a->speed, a->GetMoveDirection(), BALL_state().position);
    }
  } else if (a && Shown()) {
    a->Update(a->SecondStep(), false);
  }
  if (GAME_tunables().linesmenShown)
    for (Linesman& l : g_linesmen)
      if (l.actor) l.actor->Update(l.actor->SecondStep(), false);
}

// The first step of the referee's and the shown linesmen's actors.
void REFEREE_advanceActors(std::int32_t ticks) {
  auto advance = [ticks](ORBAActor* a) {
    // The tick count has to be given to the actor before FirstStep is asked for.
    a->PrepareStep(float(ticks));
    a->Update(a->FirstStep(), true);
  };
  if (ORBAActor* a = g_refereeActor.get(); a && Shown()) advance(a);
  if (GAME_tunables().linesmenShown)
    for (Linesman& l : g_linesmen)
      if (l.actor) advance(l.actor.get());
}
