// Pass context errors: how far a pass is turned off line, how short or long
// it runs and, for lofted passes, how much its loft and spin are off, from
// the passer's momentary skill, his turn, speed and footedness, a contest
// and the incoming ball.
#include "engine/sim/ball/kicksysinternal.h"
#include "engine/sim/ball/passing.h"

using namespace kicksys;

namespace {
// Attribute numbers handed to AttributeFraction: the first weighs in contests, the second in the
// footedness step, the third sets the skill in LOBPASS_applyContextError.
constexpr int kStrength = 16, kWeakFoot = 36, kLongPassing = 8;

// The lofted error curves by row (row 0 for every type but the crosses,
// row 1 for crosses and early crosses, row 2 for the ground ones), indexes 2
// to 20 of each row.
constexpr int kLobCurves[3][21] = {
    {0, 0, 36, 37, 38, 33, 34, 35, 52, 51, 57, 58, 59, 67, 66, 78, 79, 72, 73, 84, 85},
    {0, 0, 42, 43, 44, 39, 40, 41, 54, 53, 60, 61, 62, 69, 68, 80, 81, 74, 75, 86, 87},
    {0, 0, 48, 49, 50, 45, 46, 47, 56, 55, 63, 64, 65, 71, 70, 82, 83, 76, 77, 88, 89},
};

// A type not named here falls to row 0, so a new cross type has to be added here as well as to the
// range tests on type in LOBPASS_calcContextError.
int LobRow(std::int32_t type) {
  if (type == PASS_CROSS || type == PASS_EARLY_CROSS) return 1;
  if (type == PASS_GROUND_CROSS || type == PASS_GROUND_EARLY_CROSS) return 2;
  return 0;
}

// |sin| of the incoming ball's angle to the pass line times its speed
// relative to the passer, as a fraction of 40.
float IncomingFraction(const PassingSys& s, float o) {
  // A ball rolling along the pass line gives 0 at whatever speed. One crossing it at right angles
  // with a relative speed of 20 gives 20 / 40 = 0.5, and from 40 up the result stays at 1.
  const BALL_STATE_DEF& b = Ball();
  COORD3 pv = W().Velocity(s.passer);
  float rx = b.velocity.x - pv.x, rz = b.velocity.z - pv.z;
  float r = MATH_sqrt(rx * rx + rz * rz);
  float c = MATH_wrapTurns(b.travelHeading + 0.5f - o);
  return Clamp(MATH_abs(MATH_sinTurns(c) * r), 0, 40) / 40;
}

float HeadingToBall(const PassingSys& s) { return HeadingXZ(PositionOf(s.passer), Ball().position); }
}  // namespace

// One draw is read on two curves: curve 5 gives the result for a skill of 0.2 or less, curve 4 for
// a skill of 1, and skills between blend the two. A skill of 0.6 lies halfway.
float PASS_getMomentarySkill(float x) {
  x = Clamp(x, 0, 1);
  float u = SSRand::NextUnit("?PASS_getMomentarySkill@PassingSys@@", 1040);
  return MapClamped(Max(x, 0.2f), 0.2f, 1, Curve(5, u), Curve(4, u));
}

void PassingSys::GROUNDPASS_calcContextError(const PassContextErrorInputData& in, PassContextErrorOutputData* out) {
  float v = Clamp(in.skill, 0.25f, 1);
  // Three separate draws, so a bad one for the turn need not spoil the speed or incoming ball
  // terms. Each call advances SSRand, so reordering them changes which term gets which number.
  float m0 = Clamp(PASS_getMomentarySkill(v), 0, 1);
  float m1 = Clamp(PASS_getMomentarySkill(v), 0, 1);
  float m2 = Clamp(PASS_getMomentarySkill(v), 0, 1);
  float o = HeadingXZ(origin, in.target);
  float t = MATH_absWrappedTurns(o - facing);
  float X = 0, Z = 0;
  // Angles are in turns, so 0.5 is a pass straight backwards. A target a quarter turn off the
  // facing gives a = 0.5.
  float a = Clamp(t, 0, 0.5f) / 0.5f;
  X += Curve(16, a) * Curve(18, m0);
  Z -= Curve(17, a) * Curve(19, m0);
  X += Curve(20, Clamp(animSpeed, 0, 8.75f) / 8.75f) * Curve(21, m1);
  if (W().InContestedDribble(passer)) {
    float s = Clamp(W().AttributeFraction(passer, kStrength, true), 0.3f, 1);
    X += Curve(22, s);
    Z -= Curve(23, s);
  }
  X += Curve(24, IncomingFraction(*this, o)) * Curve(25, m2);
  X = Clamp(X, 0, 1);
  Z = Clamp(Z, -1, 1);
  // The sign comes from the draw alone, not from the side of the turn: about one pass in twenty
  // gets a positive direction, the rest a negative one.
  float u = SSRand::NextUnit("?GROUNDPASS_calcContextError@PassingSys@@", 1119);
  float sign = u < 0.05f ? 1.0f : -1.0f;
  *out = PassContextErrorOutputData{};
  out->direction = sign * X;
  out->loft = 0;
  out->length = Z;
}

void PassingSys::LOBPASS_calcContextError(const PassContextErrorInputData& in, PassContextErrorOutputData* out) {
  KickWorld& w = W();
  // The range test on type relies on the four cross types being consecutive, from PASS_CROSS to
  // PASS_GROUND_EARLY_CROSS. The same test picks the distance limits below.
  float least = (type == PASS_LOB || type == PASS_LOB_THROUGH) ? 0.2f : (type >= PASS_CROSS && type <= PASS_GROUND_EARLY_CROSS ? 0.15f : 0);
  // The skill goes into the curves as it is, without the momentary draws of the ground pass.
  // Chance enters later, through the footedness factors and the choice of side.
  float p = Clamp(in.skill, least, 1);
  float o = HeadingXZ(origin, in.target);
  float t = MATH_absWrappedTurns(o - facing);
  float d = MATH_distanceXZ(origin, in.target);
  const int* c = kLobCurves[LobRow(type)];
  // X is direction, Y length and Z loft here, whereas in the ground version Z is the length.
  float X = 0, Y = 0, Z = 0;
  float a = Clamp(t, 0, 0.5f) / 0.5f;
  X += Curve(c[5], a) * Curve(c[2], p);
  Y -= Curve(c[6], a) * Curve(c[3], p);
  Z += Curve(c[7], a) * Curve(c[4], p);
  X += Curve(c[9], Clamp(animSpeed, 0, 8.75f) / 8.75f) * Curve(c[8], p);
  if (w.ContesterContested(passer)) {
    // Strength is stretched from 0.3..1 to 0..1 before the lookup, so 0.65 reads the curves at
    // 0.5. The ground version looks up the clamped value unstretched.
    float s = (Clamp(w.AttributeFraction(passer, kStrength, true), 0.3f, 1) - 0.3f) / 0.7f;
    X += Curve(c[10], s);
    Y -= Curve(c[11], s);
    Z += Curve(c[12], s);
  }
  X += Curve(c[14], IncomingFraction(*this, o)) * Curve(c[13], p);
  float lo = AI_lobMinDistance, hi = AI_lobMaxDistance;
  if (type >= PASS_CROSS && type <= PASS_GROUND_EARLY_CROSS) {
    bool ground = type == PASS_GROUND_CROSS || type == PASS_GROUND_EARLY_CROSS;
    lo = AI_crossMinDistance(ground);
    hi = AI_crossMaxDistance;
  }
  float e = (Clamp(d, lo, hi) - lo) / (hi - lo);
  X += Curve(c[15], e) * Curve(c[16], p);
  Z += Curve(c[17], e) * Curve(c[18], p);
  // Footedness: a pass into the weaker foot's side grows by a drawn factor.
  float b = MATH_wrapTurns(o - HeadingToBall(*this));
  float b01 = b < 0 ? b + 1 : b;
  // Eight sectors of an eighth of a turn, centred on the heading to the ball. For b = 0.25, (0.25
  // + 0.0625) * 8 = 2.5 gives sector 2. For b = -0.03, b01 is 0.97 and the sum gives 8, which the
  // remainder folds back to sector 0.
  int k = SIM_floatToInt((b01 + 1.0f / 16) * 8) % 8;
  bool left = w.IsLeftFooted(passer);
  // Sectors 1 to 3 favour a right-footer and 5 to 7 a left-footer. Sector 4, straight away from
  // the ball, is split by the sign of b, and sector 0 is never penalised.
  bool strong = left ? (k >= 5 || (k == 4 && b < 0)) : ((k >= 1 && k <= 3) || (k == 4 && b >= 0));
  if (k != 0 && !strong) {
    float wf = Clamp(25 * w.AttributeFraction(passer, kWeakFoot, true), 0, 1);
    float u1 = SSRand::NextUnit("?LOBPASS_calcErrorByFootedness@PassingSys@@", 1690);
    float u2 = SSRand::NextUnit("?LOBPASS_calcErrorByFootedness@PassingSys@@", 1691);
    float f1 = Curve(c[19], u1), f2 = Curve(c[20], u2);
    // wf pulls the factor towards 1: a drawn 1.4 with wf at 0.5 becomes 1.2, and with wf at 1
    // there is no penalty. Length is left unscaled.
    X *= f1 + wf * (1 - f1);
    Z *= f2 + wf * (1 - f2);
  }
  // The error first goes to the side the passer is moving towards. A slow passer, or one facing
  // near enough to the target, has it flipped to the other side in about two cases of three, and
  // followsMovement records which happened for the side spin.
  X = MATH_abs(X) * Sign(MATH_wrapTurns(moveDirection - o));
  std::int32_t follow = 1;
  if (animSpeed <= 6 || (t <= 0.25f && (type == PASS_LOB || type == PASS_LOB_THROUGH || t <= 0.2083333f))) {
    float u = SSRand::NextUnit("?LOBPASS_calcContextError@PassingSys@@", 1560);
    if (u < 0.66f) {
      follow = 0;
      X = -X;
    }
  }
  *out = PassContextErrorOutputData{};
  out->direction = Clamp(X, -1, 1);
  out->loft = Clamp(Z, 0, 1);
  out->length = Clamp(Y, -1, 1);
  out->followsMovement = follow;
}

void PassingSys::LOBPASS_applyContextError(COORD3* P, float* loft, float* sideSpin, float* topSpin, bool keepLine) {
  const char* tag = "?LOBPASS_applyContextError@PassingSys@@";
  float skill = W().AttributeFraction(passer, kLongPassing, true);
  // A goalkeeper keeps 0.4 of his skill but no less than 0.2: 0.9 becomes 0.36, while 0.4 would
  // give 0.16 and is raised to 0.2.
  if (BP().IsGoalkeeper(passer)) skill = Max(0.4f * skill, 0.2f);
  PassContextErrorOutputData err{};
  LobEntry({skill, *P}, &err);
  float X = err.direction, Z = err.loft, Y = err.length;
  float u1 = SSRand::NextUnit(tag, 1787);
  // Curves 90 and 91 at the same draw bound the angle and the size of X picks a point between
  // them. With bounds 0.02 and 0.1 and X at 0.5, 0.06 * 100 / 360 turns the pass by 0.0167 of a
  // turn, or 6 degrees.
  float e = Sign(X) * (Curve(90, u1) + MATH_abs(X) * (Curve(91, u1) - Curve(90, u1))) * 100 / 360;
  // Without keepLine up to 0.05 of a turn is added on the side the error already has, or on a
  // drawn side when it is zero. keepLine leaves out just this extra, not the error above.
  if (!keepLine) {
    float h = Sign(e);
    if (e == 0) h = SSRand::NextUnit(tag, 1797) > 0.5f ? 1.0f : -1.0f;
    e += 0.05f * SSRand::NextUnit(tag, 1801) * h;
  }
  float u3 = SSRand::NextUnit(tag, 1815);
  float L = Sign(Z) * (Curve(96, u3) + MATH_abs(Z) * (Curve(97, u3) - Curve(96, u3)));
  float o = HeadingXZ(origin, *P);
  if (sideSpin) {
    float s = MATH_wrapTurns(o - HeadingToBall(*this)) > 0 ? 1.0f : -1.0f;
    float spin;
    float ae = MATH_abs(e);
    if (err.followsMovement) {
      // Spin fades from 0.035 at no error to 0 at 0.046875, then grows again with the opposite
      // sign, so it passes through zero without a jump. Errors of 0.0234 and 0.0547 both give
      // about 0.0175, on opposite sides.
      if (ae > 0.046875f) {
        spin = MapClamped(ae, 0.046875f, 0.0625f, 0, 0.035f);
        s = -s;
      } else {
        spin = 0.035f * (1 - Min(ae, 0.046875f) / 0.046875f);
      }
    } else {
      spin = 0.035f * Min((Y + 1) * power, 1);
    }
    *sideSpin = spin * s;
  }
  if (topSpin) {
    if (L < 0.15f)
      *topSpin = -AIMATH_gaussianRandNum(0.02f, 0.0075f, nullptr);
    else
      *topSpin = AIMATH_gaussianRandNum(0.025f, 0.007f, nullptr);
  }
  // The heading was taken before P changes, so the error turns the intended line. Y scales the
  // distance: -0.1 makes a pass of 1000 run 900. The height of P is kept.
  COORD3 moved = Offset(origin, MATH_wrapTurns(o + e), MATH_distanceXZ(origin, *P) * (Y + 1));
  P->x = moved.x;
  P->z = moved.z;
  if (loft) *loft = L;
}
