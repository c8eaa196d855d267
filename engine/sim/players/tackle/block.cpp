// The block of a ball about to pass a player: by the height and bearing of
// the point where the ball's path passes him, a foot or head block
// animation, and the stretch block against a shot struck close by.
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/sim/players/tackle/tackleinternal.h"

using namespace tackle;

namespace {

// Picks the animation with which a player blocks the ball and starts it. The pass-by block
// projects the player onto the line from the ball to its forecast point 20 ticks on, then chooses
// by height, distance and bearing there; a stretch block against a shot struck close by is tried
// first. Both choosers only return a name or null, and the play function turns a name into a timed
// wait task with its animation. The shot block works on the carrier's line to goal instead, before
// the ball is struck. Bearings are in turns relative to the facing, positive to the left.
const char* Side(float a, const char* left, const char* right) {
  if (a > 0 && a < 1.0f / 3) return left;
  if (a < 0 && a > -1.0f / 3) return right;
  return nullptr;
}

}  // namespace

// Applies only within 5 ticks of a kick carrying one of the two flag bits, with the kicker at most
// 96 away and the player facing within 45 degrees of the kicker's heading to goal.
const char* balltackle_ChooseStretchBlockAnimation(const Player* p) {
  const BALL_STATE_DEF& b = BALL_state();
  if (!p || !p->actor || !(b.kickFlags & (0x4 | 0x2000)) || b.ticksSinceLaunch > 5) return nullptr;
  const Player* k = b.lastKicker;
  if (!k || !k->actor || GroundDistanceSq(k->Position(), p->Position()) > 96 * 96) return nullptr;
  const float toGoal = k->GetHeadingToOpponentGoal();
  if (MATH_absWrappedTurns(p->actor->facing - toGoal) > 0.125f) return nullptr;
  const COORD3 kAt = k->Position(), pAt = p->Position();
  const COORD3 ahead = Along(kAt, 48, toGoal);
  float t = 0, q = 0;
  AIMATH_projectDaZuri(&kAt, &ahead, &pAt, &t, &q);
  // This heading runs from the kicker to the player, so the sign is reversed against the bearings
  // elsewhere: a negative value puts the ball's line on his left.
  const float e = MATH_wrapTurns(AIMATH_headingBetween(&kAt, &pAt) - p->actor->facing);
  // The line is 48 long, so t times 48 is the distance past the kicker: t = 1.5 gives 72. Negative
  // values lie behind the kicker, where the sideways limit drops from 96 to 48.
  const float along = 48 * t;
  if (along > 0 && along < 96 && q < 96)
    return e < 0 ? "5SP_FWD_BLOCK_FOOT_LOW_STRETCH_45L" : "5SP_FWD_BLOCK_FOOT_LOW_STRETCH_45R";
  if (along > -96 && along < 0 && q < 48)
    return e < 0 ? "5SP_FWD_BLOCK_FOOT_LOW_FROMBEHIND_STRETCH_LEFT" : "5SP_FWD_BLOCK_FOOT_LOW_FROMBEHIND_STRETCH_RIGHT";
  return nullptr;
}

const char* balltackle_ChooseBlockAnimation(const Player* p) {
  const BALL_STATE_DEF& b = BALL_state();
  if (!p || !p->actor || !p->team) return nullptr;
  const bool passInFlight = (b.status & BALLSTATUS_KICK_IN_FLIGHT) != 0;
  // With no kick in flight, only the player his team has named as path interceptor may block.
  if (!passInFlight && p->team->pathInterceptor != p) return nullptr;
  if (b.possessor || (b.lastPossessor && b.lastPossessor->team == p->team)) return nullptr;
  const COORD3 at = p->Position();
  if (GroundDistanceSq(at, b.position) > 720 * 720) return nullptr;
  // Must come before the facing test below, since a stretch block asks for a facing along the shot
  // and not towards the ball.
  if (const char* stretch = balltackle_ChooseStretchBlockAnimation(p)) return stretch;
  if (MATH_absWrappedTurns(p->actor->facing - p->GetHeadingToBall()) > 1.0f / 6) return nullptr;
  COORD3 p20 = b.position;
  BALL_forecastGetPosition(20, true, &p20, nullptr);
  float t = 0, D = 0;
  AIMATH_projectDaZuri(&b.position, &p20, &at, &t, &D);
  const std::int32_t k = SIM_floatToInt(20 * t);
  if (k > 100) return nullptr;
  // Without those kick flags the ball must reach him within 20 ticks of its launch: launched at
  // 1000 and now 1010, k = 10 passes and k = 15 does not.
  if (!(b.kickFlags & (0x4 | 0x2000)) && SIM_now() + k > b.forecast.launchTick + 20) return nullptr;
  COORD3 S = b.position;
  BALL_forecastGetPosition(k, true, &S, nullptr);
  // Only the height is kept from the forecast. The ground point is put back on the straight line
  // that t and D were measured on, so bearing and distance describe the same point.
  S.x = t * p20.x + (1 - t) * b.position.x;
  S.z = t * p20.z + (1 - t) * b.position.z;
  if (k < 10) {
    if (!passInFlight) return nullptr;
    COORD3 p10 = b.position;
    BALL_forecastGetPosition(10, true, &p10, nullptr);
    // Refuses a ball too fast to meet at short notice. At 40 units a tick and k = 5, S lies 200
    // short of the 10-tick point, more than the 160 allowed.
    if (GroundDistanceSq(S, p10) > 160 * 160) return nullptr;
  }
  if (t < 0 || t > 1) return nullptr;
  const float A = MATH_wrapTurns(AIMATH_headingBetween(&at, &S) - p->actor->facing);
  const float y = S.y, limit = balltackle_heightLimit();
  if (y < limit) {
    if (D < 64) {
      if (SIM_abs(A) < 1.0f / 12) return "5SP_BLOCK_FOOT_0";
      return Side(A, "3SP_BP_BLOCK_FOOT_MED_LEFT", "3SP_BP_BLOCK_FOOT_MED_RIGHT");
    }
    // The wider low reach is open only to a ball well to the side, between 60 and 120 degrees, as
    // Side gives null from a third of a turn on.
    if (D < 80 && SIM_abs(A) > 1.0f / 6)
      return Side(A, "5SP_FWD_BLOCK_FOOT_LOW_STRETCH_LEFT", "5SP_FWD_BLOCK_FOOT_LOW_STRETCH_RIGHT");
    return nullptr;
  }
  if (y < 96) {
    if (D < 64) return Side(A, "5SP_BP_BLOCK_FOOT_MID_TIGHT_LEFT", "5SP_BP_BLOCK_FOOT_MID_TIGHT_RIGHT");
    if (D < 96) return Side(A, "5SP_BP_BLOCK_FOOT_MID_LEFT", "5SP_BP_BLOCK_FOOT_MID_RIGHT");
    return nullptr;
  }
  if (y < 128) {
    if (D < 32) return "5SP_FWD_BLOCK_HEAD_0";
    if (D < 64) return Side(A, "5SP_SS_BLOCK_HEAD_LEFT", "5SP_SS_BLOCK_HEAD_RIGHT");
  }
  return nullptr;
}

// False means nothing was changed: name, bank and sequence kind are all checked before the task is
// set. The kind check is also what makes the cast below valid.
bool balltackle_PlayBlock(Player* p, const char* name) {
  if (!p || !p->actor || !name || !p->actor->Bank()) return false;
  const MOVERT::Sequence* s = p->actor->Bank()->FindSequence(name);
  if (!s || s->GetKind() != MOVERT::kKindCanned) return false;
  const auto* canned = static_cast<const MOVERT::CannedSequence*>(s);
  // The wait task lasts as long as the animation, so the two end together.
  PLAYER_setTask(p, kTaskWait, true, 0, SIM_floatToInt(canned->GetDuration()), nullptr);
  p->actor->PlayCannedSequence(canned, p->actor->facing, 0, 1, SEQ_getBlendTimeOf(canned), false, nullptr, nullptr, 0,
                               0, 0);
  return true;
}

// True only when a block animation was started. On false the player may still have been given new
// orders, as he is then halted and turned to the carrier.
bool balltackle_TryShotBlock(Player* p, bool commit) {
  if (!p || !p->actor) return false;
  const BALL_STATE_DEF& b = BALL_state();
  const Player* k = b.controller && b.controller != p ? b.controller : b.possessor;
  if (commit && k && k->actor) {
    const COORD3 kAt = k->Position(), at = p->Position();
    const COORD3 ahead = Along(kAt, kShotBlockAhead, k->GetHeadingToOpponentGoal());
    float t = 0, q = 0;
    AIMATH_projectDaZuri(&kAt, &ahead, &at, &t, &q);
    // The line must pass him ahead of the carrier, no further on than kShotBlockAhead and within
    // kShotBlockReach to the side.
    if (t > 0 && t <= 1 && q < kShotBlockReach) {
      // Where the line passes him, seen along his facing.
      const COORD3 onLine = Lerp(kAt, ahead, t);
      const float side = MATH_wrapTurns(AIMATH_headingBetween(&at, &onLine) - p->actor->facing);
      const char* name = q < kShotBlockOnLine ? "5SP_BLOCK_FOOT_0"
                         : side > 0          ? "5SP_FWD_BLOCK_FOOT_LOW_STRETCH_45L"
                                             : "5SP_FWD_BLOCK_FOOT_LOW_STRETCH_45R";
      if (balltackle_PlayBlock(p, name)) return true;
    }
  }
  // He stands his ground facing the carrier.
  ORBAActor* a = p->actor;
  // Also reached when the animation could not be played, so a failed block still leaves him
  // holding his position.
  a->SetTargetPosition(p->Position(), 1);
  a->SetSpeedLimit(0);
  if (k) a->FaceTowards(k->Position());
  return false;
}
