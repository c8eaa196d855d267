// First touch trap animations: the 68 trap slots, the evaluation of one
// record against the arriving ball, the header blip and the arrival side.
#include "engine/sim/ball/control/trap.h"

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/contest.h"
#include "engine/sim/ball/control/controlinternal.h"
#include "engine/sim/ball/control/reach.h"
#include "engine/sim/players/simfloat.h"

namespace {

using namespace dribblecontrol;

TrapTables g_tables;
// The cached ratio counts only while g_blipRead is true. trap_resetBlipRatio clears just the flag,
// so the next trap_blipRatio call goes back to the settings.
float g_blipRatio = 0;
bool g_blipRead = false;

// The limits of a travelling record by its variant flag.
struct TravelLimits {
  // Distance is in world units, turn in fractions of a full turn, and the two speeds in units a
  // tick.
  float distance, neededSpeed, turn, stepLimit;
};

float TrapHeightScale(const Player* p) { return DRIBBLE_players() ? DRIBBLE_players()->HeightScale(p) : 1.0f; }

// False means that no record was built. Callers that adjust a slot afterwards test this, or the
// slot's sequence, first.
bool Build(AnimData* slot, const char* name, const char* alt = nullptr) {
  return trap_buildAnimDataByName(name, slot, alt, false, 0);
}

void BuildPair(AnimData (&pair)[2], const char* name, const char* alt = nullptr) {
  Build(&pair[0], name, alt);
  Build(&pair[1], name, alt);
}

void BuildGrid(AnimData (&grid)[3][2], const char* chase, const char* left, const char* right,
               const char* chaseAlt = nullptr, const char* leftAlt = nullptr, const char* rightAlt = nullptr) {
  BuildPair(grid[0], chase, chaseAlt);
  BuildPair(grid[1], left, leftAlt);
  BuildPair(grid[2], right, rightAlt);
}

// The largest angle, in turns, between the needed step and the player's travel; it narrows as he
// runs faster. At speed 7 a plain record allows 0.097 (35 degrees), while a variant one is still
// in its middle band with 0.125 (45 degrees). A held variant record ignores speed and allows 130
// degrees.
float DirectionLimit(float v, bool variant, bool holding) {
  if (variant && holding) return 0.36111113f;
  const float slow = variant ? 4.5f : 3.5f, mid = variant ? 7.5f : 6.5f;
  if (v < slow) return 0.19444445f;
  if (v < mid) return 0.125f;
  return 0.09722222f;
}

}  // namespace

// --- tables -------------------------------------------------------------------------------

void trap_clearTables() { g_tables = TrapTables{}; }

std::int32_t trap_initTables() {
  // Emptied first, so that a slot whose name is not found in this bank cannot keep a sequence
  // pointer from the bank before.
  g_tables = TrapTables{};
  TrapTables& t = g_tables;
  BuildGrid(t.standingFoot, "7SP_FOOT_TRAPG_BI_CHASE", "7SP_FOOT_TRAPG_BIL", "7SP_FOOT_TRAPG_BIR");
  BuildGrid(t.runningFoot, "3SP_FOOT_TRAPG_BI_CHASE", "3SP_FOOT_TRAPG_BIL", "3SP_FOOT_TRAPG_BIR");
  // Lofted grid A: the side traps take their other leg in variant 0 only.
  BuildPair(t.loftedA[0], "6SP_FOOT_TRAP_BIC_CP");
  Build(&t.loftedA[1][0], "7SP_FOOT_TRAP_RLEG_BIL", "7SP_FOOT_TRAP_LLEG_BIL");
  Build(&t.loftedA[1][1], "7SP_FOOT_TRAP_RLEG_BIL");
  Build(&t.loftedA[2][0], "7SP_FOOT_TRAP_RLEG_BIR", "7SP_FOOT_TRAP_LLEG_BIR");
  Build(&t.loftedA[2][1], "7SP_FOOT_TRAP_RLEG_BIR");
  BuildGrid(t.loftedB, "7SP_CLOSE_TRAP_BI_CHASE", "7SP_CLOSE_TRAP_BIL", "7SP_CLOSE_TRAP_BIR");
  BuildGrid(t.loftedC, "3SP_FOOT_TRAP_RLEG_BI_CHASE", "3SP_FOOT_TRAP_RLEG_BIL", "3SP_FOOT_TRAP_RLEG_BIR",
            "3SP_FOOT_TRAP_LLEG_BI_CHASE", "3SP_FOOT_TRAP_LLEG_BIL", "3SP_FOOT_TRAP_LLEG_BIR");
  BuildGrid(t.loftedD, "3SP_CLOSE_TRAP_RLEG_BI_CHASE", "3SP_CLOSE_TRAP_BIL", "3SP_CLOSE_TRAP_BIR",
            "3SP_CLOSE_TRAP_LLEG_BI_CHASE");
  Build(&t.behind[0], "7SP_FOOT_TRAPG_BIBL");
  Build(&t.behind[1], "7SP_FOOT_TRAPG_BIBR");
  Build(&t.sliding[0], "9SP_SLIDING_FOOT_TRAPG_BI_CHASE");
  Build(&t.sliding[1], "9SP_SLIDING_FOOT_TRAPG_BIL");
  Build(&t.sliding[2], "9SP_SLIDING_FOOT_TRAPG_BIR");
  BuildPair(t.standingGround, "0SP_FOOT_TRAPG");
  Build(&t.deadBall, "0SP_DEAD_TRAP");
  BuildPair(t.closeTrap, "0SP_CLOSE_TRAP");
  // The floor is raised to 0 only on a record that was built. The other ground traps keep the
  // builder's window, which can reach a little below the contact height.
  if (Build(&t.closeGround, "S_FOOT_TRAP_0_CLOSE")) t.closeGround.minHeight = 0;
  BuildPair(t.tight, "S_TRAP_TIGHT_CP");
  for (AnimData& d : t.tight)
    if (d.sequence) d.minHeight = 0;
  const char* const left[5] = {"SSL_FOOT_TRAPG", "SSL_CLOSE_FOOT_TRAPG", "SSL_CHEST_TRAP_CP", "SSL_FOOT_TRAP_CP",
                               "SSL_FOOT_TRAP_TIGHT_CP"};
  const char* const right[5] = {"SSR_FOOT_TRAPG", "SSR_CLOSE_FOOT_TRAPG", "SSR_CHEST_TRAP_CP", "SSR_FOOT_TRAP_CP",
                                "SSR_FOOT_TRAP_TIGHT_CP"};
  // Both name lists run in the same order, so one index means the same kind of trap on either
  // side.
  for (int i = 0; i < 5; ++i) {
    Build(&t.sideStepLeft[i], left[i]);
    Build(&t.sideStepRight[i], right[i]);
  }
  Build(&t.backPedal, "BP_TRAP_CP");
  const char* const chest[4] = {"0SP_JUMP_FWD_CHEST_TRAP_CP", "0SP_JUMP_BACK_CHEST_TRAP_CP",
                                "0SP_JUMP_LEFT_CHEST_TRAP_CP", "0SP_JUMP_RIGHT_CHEST_TRAP_CP"};
  for (int i = 0; i < 4; ++i) Build(&t.chest[i], chest[i]);
  Build(&t.overhead[0], "7SP_OVERHEAD_LFOOT_TRAP_CP");
  Build(&t.overhead[1], "7SP_OVERHEAD_RFOOT_TRAP_CP");
  Build(&t.turning[0], "0SP_LFOOT_TRAP_FACE_0_TO_180L_CP");
  Build(&t.turning[1], "0SP_RFOOT_TRAP_FACE_0_TO_180R_CP");
  trap_initJostleTables();
  std::int32_t built = 0;
  // Walks the struct as one flat array of records. This relies on TrapTables holding nothing but
  // AnimData; the size assertion in the header catches a member added without raising kTrapSlots.
  const AnimData* all = reinterpret_cast<const AnimData*>(&g_tables);
  for (int i = 0; i < kTrapSlots; ++i)
    if (all[i].sequence) ++built;
  return built;
}

const TrapTables& trap_tables() { return g_tables; }

float trap_blipRatio() {
  if (!g_blipRead) {
    // Without the setting the ratio is 0, which makes the tolerance in trap_evaluate 0 too: a
    // stationary record then fits only if no distance at all is left to cover.
    g_blipRatio = Settings::Instance().GetFloatOr("MISS_DRIBBLE_HEADER_BLIP_RATIO", 0);
    g_blipRead = true;
  }
  return g_blipRatio;
}
void trap_resetBlipRatio() { g_blipRead = false; }

// --- evaluation ------------------------------------------------------------------------------

float trap_recordHeading(const Player* p, const AnimData& record) {
  if (record.stationary) return LOCO_headingTo(Pos(p), BALL_state().position);
  return MATH_wrapTurns(ActorTravel(p) - record.travelOffset);
}

std::int32_t trap_evaluate(const Player* p, const AnimData& record, bool skipHeight, TrapEval* out,
                           std::int32_t ticksAhead) {
  TrapEval e;
  // Starts from the caller's values, because excess and heightError are written only when their
  // limit is broken. A caller that reuses one TrapEval keeps the older figures in them otherwise.
  if (out) e = *out;
  e.data = record;
  if (!record.sequence || !record.contactTag || !ActorOf(p)) {
    e.result = TRAPEVAL_NOTHING;
    if (out) *out = e;
    return TRAPEVAL_NOTHING;
  }
  const ContactTagValues tag = ANIMDATA_contact(record);
  // A contact tag at or before the start counts as contact now.
  const std::int32_t d = tag.ticks > 0 ? tag.ticks : 0;
  COORD3 B = BALL_state().position;
  // The ball is taken where it will be at the contact: the delay before the trap starts plus the
  // ticks from its start to the tag.
  BALL_forecastGetPosition(ticksAhead + d, true, &B, nullptr);
  std::int32_t flags = 0;
  e.heightRatio = B.y / TrapHeightScale(p);
  if (!skipHeight) {
    if (e.heightRatio > record.maxHeight) {
      flags |= TRAPEVAL_TOO_HIGH;
      e.heightError = e.heightRatio - record.maxHeight;
    } else if (e.heightRatio < record.minHeight) {
      flags |= TRAPEVAL_TOO_LOW;
      e.heightError = record.minHeight - e.heightRatio;
    }
  }
  const float v = ActorSpeed(p), m = ActorTravel(p);
  // The player is assumed to run straight on at his present speed until the trap starts.
  const COORD3 S = LOCO_along(Pos(p), static_cast<float>(ticksAhead) * v, m);
  const float H0 = trap_recordHeading(p, record);
  // Works back from the ball to where the root must stand for the contact point to meet it. With
  // the ball at z 18 and a tag 18 ahead at heading 0, that is the origin.
  const COORD3 R = LOCO_along(B, -tag.distance, tag.heading + H0);
  const COORD3 V{R.x - S.x, 0, R.z - S.z};
  const float lengthV = MATH_sqrtf(V.x * V.x + V.z * V.z);
  // One tick at least, so that a contact now does not divide by zero; the whole gap then counts as
  // a single step.
  const float dt = d > 0 ? static_cast<float>(d) : 1.0f;
  COORD3 P{V.x / dt, 0, V.z / dt};
  const float D = MATH_wrapTurns(H0 - Facing(p));
  // The animation's own travel to the contact, a tick's share of it.
  const float travelStep = record.travelDistance / dt;
  const COORD3 travel = LOCO_along({0, 0, 0}, travelStep, H0 + record.travelOffset);
  if (record.stationary) {
    if (SIM_abs(D) > 0.25f) flags |= TRAPEVAL_TURN;
    // A stationary record may still move the root a little. That share is taken off, and only what
    // the animation does not cover itself counts as reach.
    if (record.travelDistance > 0) {
      P.x -= travel.x;
      P.z -= travel.z;
    }
    e.reach = MATH_sqrtf(P.x * P.x + P.z * P.z);
    // Standing still with a ratio of 0.8 the tolerance is 3 x 0.8 = 2.4 a tick: 2 off fits, 3 off
    // is too far by 0.6. Above speed 1 the base is 4, and only above 3 does the direction of the
    // gap matter.
    float tolerance = 3;
    e.angleError = 0;
    if (v > 3) {
      e.angleError = MATH_wrapTurns(LOCO_headingTo({0, 0, 0}, P) - m);
      if (SIM_abs(e.angleError) > 0.25f) flags |= TRAPEVAL_DIRECTION;
      tolerance = 4;
    } else if (v > 1) {
      tolerance = 4;
    }
    e.tolerance = tolerance * trap_blipRatio();
    if (e.reach > e.tolerance) {
      flags |= TRAPEVAL_TOO_FAR;
      // Back from a step per tick to a whole distance, so the excess is in world units.
      e.excess = lengthV - e.tolerance * dt;
    }
  } else {
    const bool variant = record.variantFlag != 0;
    const DRIBBLE_INFO_DEF* info = Info(p);
    const bool holding = info && info->holdActive;
    const TravelLimits lim = variant ? TravelLimits{80, 9.75f, holding ? 0.41666669f : 0.30555555f, 3.25f}
                                     : TravelLimits{160, 10.5f, 0.30555555f, 2.5f};
    e.angleError = MATH_wrapTurns(LOCO_headingTo({0, 0, 0}, P) - m);
    const float speed = MATH_sqrtf(P.x * P.x + P.z * P.z);
    // For a travelling record the reach is signed: how much faster than now he would have to move,
    // negative when slower.
    e.reach = speed - v;
    e.tolerance = lim.stepLimit * trap_blipRatio();
    if (lengthV > lim.distance) {
      flags |= TRAPEVAL_TOO_FAR;
      e.excess = lengthV - e.tolerance * dt;
    }
    if (SIM_abs(D) > lim.turn) flags |= TRAPEVAL_TURN;
    if (SIM_abs(e.angleError) > DirectionLimit(v, variant, holding)) flags |= TRAPEVAL_DIRECTION;
    // The needed step is held against a fixed ceiling, the player's own speed and the animation's
    // travel. With 10 ticks to contact, 6 a tick of own travel and a gap of 90, the step is 9: 3
    // above the animation, over the plain limit of 2.5. A gap of 30 gives 3 a tick, 3 below it,
    // and is too slow.
    if (speed > lim.neededSpeed || speed - v > 3.5f || speed - travelStep > lim.stepLimit) flags |= TRAPEVAL_TOO_FAST;
    if (speed - v < -4 || speed - travelStep < -2.5f) flags |= TRAPEVAL_TOO_SLOW;
  }
  // No flags becomes 1 rather than 0, so callers must compare with TRAPEVAL_FITS and not test for
  // zero.
  e.result = flags ? flags : TRAPEVAL_FITS;
  if (out) *out = e;
  return e.result;
}

// --- small queries ---------------------------------------------------------------------------

bool trap_isHeaderBlip(const Player* p) {
  const BALL_STATE_DEF& b = BALL_state();
  // A ball dropping faster than 8 may move at up to 22 along the ground, any other at up to 14.
  if (b.velocity.y < -8 ? b.groundSpeed > 22 : b.groundSpeed > 14) return false;
  const std::int32_t out = REACH_outOfPlayTick();
  if (out >= 0 && out <= 60) return false;
  // The ball has to be at least 150 degrees off his facing, so almost straight behind him.
  return MATH_absWrappedTurns(Facing(p) - LOCO_headingTo(Pos(p), b.position)) >= 0.41666669f;
}

void trap_ballSide(const Player* p, std::int32_t* side, std::int32_t* fineSide) {
  *side = 0;
  *fineSide = 2;
  const BALL_STATE_DEF& b = BALL_state();
  const float diff = MATH_wrapTurns(b.travelHeading - ActorTravel(p));
  const float v = ActorSpeed(p);
  // A ball crossing by more than 135 degrees, or slower than both 5 and the player, keeps the
  // defaults of chased and no fine side. At 6 against a runner at 7 it is chased.
  if (SIM_abs(diff) > 0.375f || b.groundSpeed < (v > 5 ? v : 5.0f)) return;
  *side = diff < 0 ? 1 : 2;
  // The fine side is given only within 30 degrees: a difference of 0.05 gives side 2 and fine side
  // 1, while 0.2 gives side 2 and leaves the fine side at 2.
  if (SIM_abs(diff) < 0.08333334f) *fineSide = diff < 0 ? 0 : 1;
}
