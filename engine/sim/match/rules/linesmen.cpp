// The linesmen's patrol: each keeps to his touchline, follows the offside
// line of one team, takes fixed spots at restarts and reacts to a few match
// events. Presentation only: nothing in the simulation reads them.
#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/referee.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/simfloat.h"

namespace {

// How far outside the touchline a linesman runs.
constexpr float kLinesmanOffLine = 48.0f;
// The technical spot without a team to follow: this far short of the goal
// line.
constexpr float kLinesmanRestShort = 864.0f;
// The kick-off spot lies this far from the ball. A spot that lands past the goal line is brought
// back by twice this, which puts it the same distance on the ball's other side.
constexpr float kLinesmanKickOffStep = 192.0f;
constexpr float kLinesmanCornerShort = 168.0f;
constexpr float kLinesmanFreeKickClear = 960.0f;
constexpr float kLinesmanFreeKickStep = 720.0f;
constexpr float kLinesmanWalk = 4.0f;
constexpr float kLinesmanRun = 6.5f;
// Bounds the limit the actor already has at the start of an update. The run speed of 6.5 lies
// above it on purpose of order: a state that runs sets its limit after the cap has been applied.
constexpr float kLinesmanCap = 6.0f;
// This and the next two are distances along the touchline to the follow point. Up to 288 the limit
// is left as it was, beyond it he walks, and beyond 768 he runs. Beyond 384 he already runs when
// his team is not the one on the ball.
constexpr float kLinesmanWalkFrom = 288.0f;
constexpr float kLinesmanRunFrom = 768.0f;
constexpr float kLinesmanChaseFrom = 384.0f;
constexpr float kLinesmanBallFar = 960.0f;

// The team record whose id equals i; null when none has it.
const TEAM_DEF_T* LinesmanTeam(int i) {
  for (int t = 0; t < 2; ++t)
    if (TEAM_getRecord(t).index == i) return &TEAM_getRecord(t);
  return nullptr;
}

// Linesman 0 has the touchline at negative x, linesman 1 the one at positive x.
float LinesmanLineX(int i) {
  const float x = PITCH_constants().halfWidth + kLinesmanOffLine;
  return i == 0 ? -x : x;
}

// The fixed spot lies in the half the linesman patrols: positive z for 0, negative z for 1.
float LinesmanFixedZ(int i) {
  const float z = PITCH_constants().halfLength - kLinesmanRestShort;
  return i == 1 ? -z : z;
}

float LinesmanClamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

bool LinesmanAtSpotKind(std::int32_t k) {
  return k == PLAY_KICKOFF || k == PLAY_CORNER || k == PLAY_PENALTY || k == PLAY_FREEKICK;
}

// While the ball is loose the last possessor stands in, so null means that nobody has had it yet
// or that both pointers were cleared.
const Player* LinesmanBallPlayer() {
  const BALL_STATE_DEF& b = BALL_state();
  return b.possessor ? b.possessor : b.lastPossessor;
}

void LinesmanSet(LinesmanRecord& r, std::int32_t state) {
  r.state = state;
  r.second = 0;
}

}  // namespace

// Zero belongs to neither side. With the ball exactly on x = 0 the side test fails for both
// linesmen, and the events that use it treat both as being on the far side.
bool LINESMAN_sameSide(float a, float b) { return (a < 0 && b < 0) || (a > 0 && b > 0); }

// The offside line counts here only in state 8, and unlike in the follow point it is not clamped
// to the goal lines. In other states, or without a team, the fixed spot is used.
COORD3 LINESMAN_getRestPoint(int i) {
  const LinesmanRecord* r = LINESMEN_record(i);
  const TEAM_DEF_T* t = LinesmanTeam(i);
  const float z = (r && r->state == 8 && t) ? TEAM_getOffsideLine(t->index) : LinesmanFixedZ(i);
  return COORD3{LinesmanLineX(i), 0, z};
}

COORD3 LINESMAN_getFollowPoint(int i) {
  const TEAM_DEF_T* t = LinesmanTeam(i);
  const float l = PITCH_constants().halfLength;
  const float z = t ? LinesmanClamp(TEAM_getOffsideLine(t->index), -l, l) : LinesmanFixedZ(i);
  return COORD3{LinesmanLineX(i), 0, z};
}

// Starts from the follow point and moves only z, so a kind without a case, or a case whose
// condition fails, leaves the linesman level with the offside line.
COORD3 LINESMAN_getRestartPoint(int i) {
  const float l = PITCH_constants().halfLength;
  const COORD3 B = BALL_state().restartSpot;
  COORD3 p = LINESMAN_getFollowPoint(i);
  const std::int32_t kind = GAME_playKind();
  switch (kind) {
    case PLAY_FREEKICK:
      // The distance is measured from the unmoved follow point, and the shift goes toward half-way
      // as seen from the ball. With the ball at z = -1000 and the linesman at -1200 on a near
      // touchline, he moves to -480.
      if (MATH_distanceXZ(p, B) < kLinesmanFreeKickClear) p.z += B.z < 0 ? kLinesmanFreeKickStep : -kLinesmanFreeKickStep;
      break;
    case PLAY_PENALTY:
    case PLAY_CORNER: {
      const float z = kind == PLAY_PENALTY ? l : l - kLinesmanCornerShort;
      // Linesman 1 serves the negative end and linesman 0 the positive one. The other keeps his
      // follow point, and a spot at z = 0 moves neither.
      if (i == 1 && B.z < 0) p.z = -z;
      else if (i == 0 && B.z > 0) p.z = z;
      break;
    }
    case PLAY_KICKOFF:
      if (i == 1) {
        p.z = B.z - kLinesmanKickOffStep;
        // The fold at the goal line comes first, then the hold at half-way. A ball at z = 500
        // gives 308 for linesman 1, which is then held at 0.
        if (p.z < -l) p.z += 2 * kLinesmanKickOffStep;
        if (p.z > 0) p.z = 0;
      } else {
        p.z = B.z + kLinesmanKickOffStep;
        if (p.z > l) p.z -= 2 * kLinesmanKickOffStep;
        if (p.z < 0) p.z = 0;
      }
      break;
    default:
      break;
  }
  p.y = 0;
  return p;
}

// Event 0 has no case of its own in the handler and takes its default, state 1 for both.
void LINESMAN_registerEvents() {
  EVENTBUS_register(58, 76, LINESMAN_onEvent);
  EVENTBUS_register(60, 76, LINESMAN_onEvent);
  EVENTBUS_register(59, 0, LINESMAN_onEvent);
  EVENTBUS_register(0, 0, LINESMAN_onEvent);
  EVENTBUS_register(2, 76, LINESMAN_onEvent);
  EVENTBUS_register(1, 0, LINESMAN_onEvent);
  EVENTBUS_register(8, 0, LINESMAN_onEvent);
  EVENTBUS_register(54, 0, LINESMAN_onEvent);
}

// One call serves both linesmen. The payload is ignored: the decision rests on the ball's position
// and its holder as they are when the event arrives.
void LINESMAN_onEvent(std::int32_t id, const void*) {
  const float ballX = BALL_state().position.x;
  const Player* holder = LinesmanBallPlayer();
  // The -1 for no holder must be tested before the opposing record is looked up, since 1 - (-1)
  // would ask for record 2.
  const std::int32_t holderTeam = holder ? PLAYER_team(holder) : -1;
  for (int i = 0; i < 2; ++i) {
    LinesmanRecord* r = LINESMEN_record(i);
    ORBAActor* a = LINESMEN_actor(i);
    if (!r) continue;
    const bool same = a && LINESMAN_sameSide(ballX, a->RootPosition().x);
    // The linesman of the team opposing the ball's (last) possessor.
    const bool opposing = holderTeam >= 0 && TEAM_getRecord(1 - holderTeam).index == i;
    switch (id) {
      case 1:
        // The linesman on the far side keeps the state he had, unlike with the other events, which
        // set both.
        if (same) LinesmanSet(*r, 8);
        break;
      case 2: LinesmanSet(*r, opposing ? 1 : 3); break;
      case 54: LinesmanSet(*r, opposing ? 1 : 4); break;
      case 8:
        LinesmanSet(*r, 0);
        if (a) {
          const COORD3 p = LINESMAN_getRestartPoint(i);
          // Position and target get the same point, so he stands there at once and does not set
          // off for an older target.
          a->SetPosition(p);
          a->SetTargetPosition(p, 1);
        }
        break;
      case 58: LinesmanSet(*r, same ? 2 : 1); break;
      case 59: LinesmanSet(*r, same ? 6 : 1); break;
      case 60: LinesmanSet(*r, same ? 5 : 1); break;
      default: LinesmanSet(*r, 1); break;
    }
  }
}

// Sets a default limit and facing first, lets the state override them, then hands over the target.
// Whatever a state leaves alone keeps the default.
void LINESMAN_update(int i) {
  LinesmanRecord* r = LINESMEN_record(i);
  ORBAActor* a = LINESMEN_actor(i);
  if (!r || !a) return;
  const Player* holder = LinesmanBallPlayer();
  if (!holder) {
    a->SetSpeedLimit(0);
    a->facingRequest = 0;
    return;
  }
  const COORD3 at = a->RootPosition();
  const COORD3 ball = BALL_state().position;
  const std::int32_t k = GAME_playKind();
  const std::int32_t now = GAME_flow().tick;
  a->SetSpeedLimit(a->speedLimit < kLinesmanCap ? a->speedLimit : kLinesmanCap);
  // Angles are in turns from +z toward +x: 0.25 faces +x, which for linesman 0 on the negative
  // touchline is the pitch, and -0.25 does the same for linesman 1.
  a->facingRequest = MATH_atan2Turns(ball.x - at.x, ball.z - at.z);
  const float facePitch = i == 1 ? -0.25f : 0.25f;
  COORD3 target = a->targetPoint;
  switch (r->state) {
    case 0:
      target = LinesmanAtSpotKind(k) ? LINESMAN_getRestartPoint(i) : LINESMAN_getRestPoint(i);
      a->SetSpeedLimit(kLinesmanWalk);
      a->facingRequest = facePitch;
      if (r->stamp < now) r->stamp = now;
      break;
    case 2:
    case 6:
      a->SetSpeedLimit(kLinesmanWalk);
      target = LINESMAN_getRestartPoint(i);
      break;
    case 3:
    case 8:
      // Leaves before the target is set, so the actor keeps his earlier one. The speed cap and the
      // turn toward the ball have already been applied.
      return;
    case 5:
    case 1: {
      if (r->state == 5) a->SetSpeedLimit(kLinesmanRun);
      target = LINESMAN_getFollowPoint(i);
      const float dz = SIM_abs(target.z - at.z);
      if (dz > kLinesmanWalkFrom) {
        a->SetSpeedLimit(kLinesmanWalk);
        if (dz > kLinesmanRunFrom) {
          a->SetSpeedLimit(kLinesmanRun);
          a->facingRequest = a->GetMoveDirection();
        }
      }
      // At a moderate pace with the ball far off lengthwise he looks along the touchline toward
      // the ball's end. The chase below may still turn him into his running direction.
      if (a->speed > 0.25f && a->speed < 4.0f && SIM_abs(ball.z - at.z) > kLinesmanBallFar)
        a->facingRequest = ball.z < at.z ? 0.5f : 0.0f;
      const TEAM_DEF_T* t = LinesmanTeam(i);
      const std::int32_t holderTeam = PLAYER_team(holder);
      const TEAM_DEF_T* holding = holderTeam == 0 || holderTeam == 1 ? &TEAM_getRecord(holderTeam) : nullptr;
      // At 500 from his point he walks if his team has the ball and runs if it has not. Without a
      // team and without a known holding team both pointers are null, equal, and no chase starts.
      if (t != holding && dz > kLinesmanChaseFrom) {
        a->SetSpeedLimit(kLinesmanRun);
        a->facingRequest = a->GetMoveDirection();
      }
      break;
    }
    // Takes the states without a case of their own. It differs from state 0 in open play, where it
    // goes to the follow point, and it never raises a limit already below walking speed.
    default:
      a->SetSpeedLimit(a->speedLimit < kLinesmanWalk ? a->speedLimit : kLinesmanWalk);
      target = LinesmanAtSpotKind(k) ? LINESMAN_getRestartPoint(i) : LINESMAN_getFollowPoint(i);
      a->facingRequest = facePitch;
      if (r->stamp < now) r->stamp = now;
      break;
  }
  a->SetTargetPosition(target, 1);
}

void LINESMAN_initAll() {
  for (int i = 0; i < 2; ++i) {
    ORBAActor* a = LINESMEN_actor(i);
    if (!a) continue;
    if (a->runGroup) a->StartMoveGroup(a->runGroup, 0);
    // Without a ball player the update sets no target: the technical spot.
    a->SetTargetPosition(LINESMAN_getRestPoint(i), 1);
    LINESMAN_update(i);
    // Must come after the update, which may have replaced the rest point as target. He then begins
    // on his spot with no way to walk.
    a->SetPosition(a->targetPoint);
  }
}

// Once per match tick; the actors' animation is stepped with the referee's.
void LINESMEN_update() {
  if ((GAME_flow().matchFlags & MF_PRESENTATION) || !GAME_tunables().linesmenShown) return;
  for (int i = 0; i < 2; ++i) {
    LinesmanRecord* r = LINESMEN_record(i);
    if (!r) continue;
    // State 4 lasts one pass: this tick changes only the state, and the next one updates him as
    // state 1.
    if (r->state == 4) r->state = 1;
    else LINESMAN_update(i);
  }
}
