// The shot error model: the five error inputs built from many small
// contributions, the draws that turn them into direction, spin, elevation,
// power and top-spin errors, and their application with the speed limits and
// the animation's tolerance. The draws are made in the order of the steps:
// that order is part of the lockstep simulation.
#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/kicksysinternal.h"
#include "engine/sim/ball/shooting.h"

using namespace kicksys;

namespace {
// The error inputs: direction, side spin, elevation, power, top/back spin.
struct Inputs {
  // Each field is a running sum that BuildInputs clamps to 0..1 before the draws, P being left
  // unclamped for a chip. T differs: it stays signed and unclamped, its sign choosing the way
  // SetBackTopSpinError moves the top spin and its size the strength.
  float D = 0, S = 0, E = 0, P = 0, T = 0;
};

// Angles here are in turns, so this is 7 degrees (0.0194444 * 360).
constexpr float kWeakErrorLimit = 0.0194444f;

// One call takes one number from the shared random sequence. Adding, removing or moving a call
// shifts the numbers that later draws receive.
float Draw(const char* tag, int line) { return SSRand::NextFloatInRange(0, 1, tag, line); }

// A curve pair read at a draw and blended by a curve of the error input.
float Blend(int best, int worst, int blend, float u, float input) {
  // One u reads both curves, so a single draw fixes how unlucky the shot is, and the input decides
  // how far that luck leans to the worst curve. With 2 from best, 6 from worst and a blend of 0.25
  // the result is 3.
  float lo = Curve(best, u);
  return lo + Curve(blend, input) * (Curve(worst, u) - lo);
}

float GroundSpeed(const ShootingSys& s) { return GroundLength(s.velocity); }
void ScaleAll(ShootingSys& s, float k) { s.velocity = {s.velocity.x * k, s.velocity.y * k, s.velocity.z * k}; }
void ScaleGround(ShootingSys& s, float k) {
  s.velocity.x *= k;
  s.velocity.z *= k;
}
float ShooterSpeed(const ShootingSys& s) { return Length(s.shooterVelocity); }
// Maps a turn of 0 to 0.5 onto 0 to 1 for the curve lookups; a quarter turn gives 0.5.
float TwiceTurn(const ShootingSys& s) { return 2 * MATH_abs(s.turnAngle); }

// --- Error inputs -----------------------------------------------------------------

void LiftByDistance(ShootingSys& s) {
  // The nine entries come from curves 161 down to 153, all read at the request power. The distance
  // then picks a place in that table: 480 or less gives t = 0, 1440 gives 0.5, and 2400 or more
  // gives 1.
  float w[9];
  for (int i = 0; i < 9; ++i) w[i] = Curve(161 - i, s.requestPower);
  float t = (Clamp(s.targetDistance, 480, 2400) - 480) / 1920;
  COORD3_pitch(&s.velocity, -AIMATH_interpolateTable(t, w, 9));
}

void AddAccuracyErrors(const ShootingSys& s, Inputs* in) {
  float sf = s.speedFraction, acc = s.accuracy;
  in->D += Curve(177, sf) * Curve(181, acc);
  // Finesse swaps the speed curve for spin and also adds an elevation term of its own, on top of
  // the one from AddAccuracyElevationError.
  in->S += Curve(182, acc) * Curve(s.finesse ? 179 : 178, sf);
  if (s.finesse) in->E += Curve(181, acc) * Curve(180, sf);
}

void AddAccuracyElevationError(const ShootingSys& s, Inputs* in) {
  float lo = Curve(174, s.accuracy);
  in->E += lo + Curve(176, s.speedFraction) * (Curve(175, s.accuracy) - lo);
}

void CapSpeedByTurn(ShootingSys& s) {
  float b = TwiceTurn(s);
  float lo = Curve(171, b);
  float cap = lo + Curve(173, s.power) * (Curve(172, b) - lo);
  float g = GroundSpeed(s);
  // The limit is tested on ground speed but the whole vector is scaled, which keeps the launch
  // angle. A cap of 20 against a ground speed of 25 multiplies all three components by 0.8.
  if (g > cap) ScaleAll(s, cap / g);
}

void AddRunUpErrors(const ShootingSys& s, Inputs* in) {
  float len = Length(s.velocity);
  COORD3 n = {0, 0, 0};
  // A zero velocity leaves n at zero, so both dot products and the run-up term come out as 0
  // instead of dividing by zero.
  if (len > 0) n = {s.velocity.x / len, s.velocity.y / len, s.velocity.z / len};
  float d = COORD3_dot(s.ballVelocity, n);
  float e = COORD3_dot(s.shooterVelocity, n);
  // f compares the speeds of shooter and ball along the shot. With the ball coming in at d = -10
  // and the shooter at e = 5, f is 15 and l is 15 / 25 = 0.6.
  float f = MATH_abs(e - d), g = 25;
  if (d > 0) {
    g = 15;
    // For a ball already moving the shot's way, a one-timer adds the two speeds instead of taking
    // their difference. With d = 5 and e = 8, f is 13 rather than 3, and l is 13 / 15 instead of 3
    // / 15.
    if (s.oneTimer) f = d + MATH_abs(e);
  }
  float l = Min(g, f) / g;
  float k = Curve(200, s.accuracy);
  in->D += k * Curve(197, l);
  in->S += k * Curve(198, l);
  in->E += k * Curve(199, l);
}

void ScaleSpeedByBallHeight(ShootingSys& s) {
  float y = Ball().position.y;
  if (!(y > 0)) return;
  // The height counts in units of 16 and saturates at 3, so curve 210 reaches its end once ball
  // centre plus radius is 48 up.
  float c = Min((y + kBallRadius) * 0.0625f, 3);
  float d = Curve(210, c / 3);
  // Just a gain above 1 is boosted by power; a reduction passes unchanged. With d = 1.2 and a
  // curve value of 0.5 the factor becomes 1.2 * (1 + 0.5 * 0.2) = 1.32.
  if (d > 1) d = d * (1 + Curve(211, s.power) * (d - 1));
  ScaleAll(s, d);
}

void AddTurnErrors(const ShootingSys& s, Inputs* in) {
  // m applies the accuracy to all three terms. Direction and elevation each blend two turn curves
  // by the speed fraction, while spin depends on the turn alone.
  float b = TwiceTurn(s), sf = s.speedFraction, m = Curve(192, s.accuracy);
  float d0 = Curve(184, b), e0 = Curve(186, b);
  in->D += m * (d0 + Curve(188, sf) * (Curve(185, b) - d0));
  in->E += m * (e0 + Curve(189, sf) * (Curve(187, b) - e0));
  in->S += m * Curve(190, b);
}

void AddBallRiseError(const ShootingSys& s, Inputs* in) {
  float a = Clamp(s.ballVelocity.y, -10, 10);
  // Rising and falling balls have separate curves over the same 0 to 10 range; a vertical speed of
  // exactly 0 reads the rising one.
  in->E += Curve(214, s.accuracy) * Curve(a >= 0 ? 213 : 212, MATH_abs(a) / 10);
}

void AddLateralBallErrors(const ShootingSys& s, Inputs* in) {
  // SetIdealVelocity caps lateralBallSpeed at 22, so the ratio stays within 0 to 1.
  float a = s.lateralBallSpeed / 22, b = Curve(217, s.accuracy);
  in->D += Curve(215, a) * b;
  in->S += Curve(216, a) * b;
}

void AddPreparationErrors(const ShootingSys& s, Inputs* in) {
  float a = s.unpreparedness, sf = s.speedFraction;
  // One curve serves two attributes: composure scales the direction, elevation and spin terms,
  // power scales the power term.
  float l = Curve(231, s.composure), m = Curve(231, s.power);
  float d0 = Curve(220, a);
  in->D += l * (d0 + Curve(229, sf) * (Curve(221, a) - d0));
  float e0 = Curve(225, a);
  in->E += l * (s.chip ? Curve(227, a) : e0 + Curve(230, sf) * (Curve(226, a) - e0));
  in->S += l * (s.finesse ? Curve(224, a) : 0);
  in->P += m * Curve(228, a);
}

void AddBlockerErrors(const ShootingSys& s, Inputs* in) {
  // A contested shot counts as fully blocked whatever blockerFactor says, and is the one case here
  // that adds to the power input.
  float a = s.contested ? 1 : s.blockerFactor;
  in->D += Curve(232, a);
  in->S += Curve(s.finesse ? 234 : 233, a);
  in->E += Curve(235, a);
  if (s.contested) in->P += Curve(236, a);
}

void AddShooterSpeedErrors(const ShootingSys& s, Inputs* in) {
  // States from 26 up add nothing here, with 1000 as the exception that is still counted.
  if (s.dribbleState >= 26 && s.dribbleState != 1000) return;
  float e = Clamp(ShooterSpeed(s) / 8.75f, 0, 1), l = Curve(209, s.accuracy);
  in->D += Curve(205, e) * l;
  in->E += Curve(206, e) * l;
  in->S += Curve(s.finesse ? 208 : 207, e) * l;
}

void AddStretchAndSlide(const ShootingSys& s, Inputs* in) {
  // Fixed amounts, with stretch taking precedence when both flags are set. They are added before
  // the clamp in BuildInputs, so a direction sum of 0.7 plus 0.4 ends at 1.
  if (s.stretchShot) {
    in->D += 0.4f;
    in->S += 0.2f;
  } else if (s.slideShot) {
    in->D += 0.5f;
    in->S += 0.2f;
  }
}

// --- Draws -------------------------------------------------------------------------

float GetDirectionalErrorDirection(const ShootingSys& s) {
  float sg = s.turnAngle >= 0 ? 1.0f : -1.0f;
  float a = MATH_abs(s.turnAngle);
  // Beyond 140 degrees of turn the kicking foot alone decides the side and no number is drawn, so
  // the turn angle affects the draw count.
  if (a > 0.3888889f) return s.leftFoot ? -1.0f : 1.0f;
  float q;
  if (a <= 0.0625f)
    q = 0.4f;
  else if (a <= 0.25f)
    q = ShooterSpeed(s) > 6 ? 0.65f : 0.75f;
  else
    q = 0.9f;
  // q is the chance that the error goes against the sign of the turn. It is 0.4 up to 22.5
  // degrees, 0.65 or 0.75 up to 90 depending on the shooter's speed, and 0.9 above that.
  float u = Draw("?GetDirectionalErrorDirection@ShootingSys@@", 2276);
  return u <= q ? -sg : sg;
}

float GetDirectionalErrorDirectionForBigBallLateralSpeed(const ShootingSys& s, float f) {
  float q = f <= 0.5f ? 0.65f : (f <= 0.6f ? 0.75f : 0.8f);
  COORD3 back = {-s.ballVelocity.x, 0, -s.ballVelocity.z};
  // The reversed ball velocity points to where the ball came from; sg is the side of the shot
  // heading on which that lies. The error favours this side, more strongly for a faster crossing
  // ball: a lateral speed of 12 gives f = 0.545 and a chance of 0.75.
  float sg = Sign(MATH_wrapTurns(MATH_atan2Turns(back.x, back.z) - s.shotHeading));
  float u = Draw("?GetDirectionalErrorDirectionForBigBallLateralSpeed@ShootingSys@@", 2235);
  return u <= q ? sg : -sg;
}

void SetDirectionalError(ShootingSys& s, float D) {
  // The size is drawn before the side. Swapping the two would hand each the other's number.
  float u = Draw("?SetDirectionalError@ShootingSys@@", 2304);
  float e = Blend(239, 240, 254, u, D);
  float f = s.lateralBallSpeed / 22;
  float sign = f < 0.4f ? GetDirectionalErrorDirection(s) : GetDirectionalErrorDirectionForBigBallLateralSpeed(s, f);
  s.outOfRangeCorrection = 0;
  s.finalDirection = MATH_wrapTurns(sign * e + s.shotHeading);
  // The setting is in degrees; the default of 10 becomes 0.0277778 turns.
  float t = Settings::Instance().GetFloatOr("SHOT_MAX_BALL_OUT_ANGLE_TOLERANCE", 10) / 360;
  // A negative a means the heading passed the upper limit, a positive b that it fell short of the
  // lower one. With an upper limit of 0.10 plus 0.0278 and a final direction of 0.15, a is -0.0222
  // and brings the heading back to 0.1278.
  float a = MATH_wrapTurns(s.animHeadingMax + t - s.finalDirection);
  float b = MATH_wrapTurns(s.animHeadingMin - t - s.finalDirection);
  if (a < 0)
    s.outOfRangeCorrection = a;
  else if (b > 0)
    s.outOfRangeCorrection = b;
  s.finalDirection = MATH_wrapTurns(s.finalDirection + s.outOfRangeCorrection);
  // Taken again after the correction, so that RotateAndTilt turns the velocity to the capped
  // heading and not to the drawn one.
  s.directionError = MATH_wrapTurns(s.finalDirection - s.shotHeading);
}

void SetSpinError(ShootingSys& s, float S) {
  float u = Draw("?SetSpinError@ShootingSys@@", 2086);
  float g = Blend(241, 242, 255, u, S);
  // Direction error cut off by the animation limits comes back as extra spin. This needs the
  // correction that SetDirectionalError has just stored.
  if (s.outOfRangeCorrection != 0)
    g += KICKSYS_float("SHOT_SPIN_GENERATION_BY_CAPPED_DIR_ERROR") * MATH_abs(s.outOfRangeCorrection);
  float d = MATH_wrapTurns(s.finalDirection - s.animDirection);
  float sign;
  if (s.finesse && s.naturalCurl) {
    float p;
    float ad = MATH_abs(d);
    // p is the chance that the error strengthens the planned curl. It is highest when the final
    // direction departs from the animation's to the same side as the spin, and otherwise drops in
    // steps at 5, 10 and 22 degrees.
    if (d * s.sideSpin >= 0)
      p = 0.6f;
    else if (ad < 0.0138889f)
      p = 0.5f;
    else if (ad < 0.0277778f)
      p = 0.4f;
    else if (ad < 0.0611111f)
      p = 0.3f;
    else
      p = 0.2f;
    float u2 = Draw("?SetSpinError@ShootingSys@@", 2142);
    sign = u2 <= p ? Sign(s.baseSpin) : -Sign(s.baseSpin);
  } else {
    sign = s.turnAngle >= 0 ? 1.0f : -1.0f;
    float a = MATH_abs(s.turnAngle);
    if (a <= 0.3888889f) {
      // A q of 1.0 makes the flip certain, yet the number is still drawn. Above 140 degrees there
      // is no flip and no draw.
      float q = a <= 0.0625f ? 0.1f : (a <= 0.25f ? (ShooterSpeed(s) > 6 ? 0.8f : 0.85f) : 1.0f);
      float u3 = Draw("?SetSpinError@ShootingSys@@", 2189);
      if (u3 <= q) sign = -sign;
    }
  }
  // The cap applies to the size before the sign, so the error stays within 0.04 either way.
  s.spinError = sign * Min(g, 0.04f);
}

float GetElevationErrorDirection(const ShootingSys& s) {
  // These shots can err upward alone, and they return before the draw.
  if (s.chip || (s.finesse && s.animKind != 6)) return 1;
  float b = (s.animKind == 6 && (s.animFlags & 0x400)) ? 0.5f : 0.2f;
  // Better accuracy makes a downward error more likely: with a base of 0.2 and an accuracy of 0.8
  // the chance is 0.16.
  float chance = b * Clamp(s.accuracy, 0, 1);
  float u = Draw("?GetElevationErrorDirection@ShootingSys@@", 2517);
  return u <= chance ? -1.0f : 1.0f;
}

float GetTotalElevationError(const ShootingSys& s, float E) {
  float a = GetElevationErrorDirection(s);
  float u = Draw("?GetTotalElevationError@ShootingSys@@", 2556);
  if (a > 0) return Blend(244, 245, 256, u, E);
  float e = Blend(246, 247, 257, u, E);
  float h = Clamp(Ball().position.y / 48, 0, 1);
  // A low ball can only be mis-hit slightly downward.
  return -MapClamped(e, 0, Curve(260, 1.0f), 0, Curve(260, h));
}

void AddShotTopBackSpinByShotAngle(const ShootingSys& s, Inputs* in) {
  float a = 2 * MATH_absWrappedTurns(s.finalDirection - s.facing);
  // The chance of taking T down is even for a right foot with spin at or below 0, or a left foot
  // with positive spin. sideSpin is still the planned value, as ApplyShotErrors adds spinError
  // later.
  float p = (s.leftFoot != 0) != (s.sideSpin <= 0) ? 0.5f : (s.finesse ? 0.9f : 0.7f);
  float u = Draw("?AddShotTopBackSpinByShotAngle@ShootingSys@@", 2015);
  if (u <= p)
    in->T -= Curve(s.finesse ? 195 : 193, a);
  else
    in->T += Curve(s.finesse ? 196 : 194, a);
}

void AddSpinFromElevationError(const ShootingSys& s, Inputs* in) {
  float x = s.elevationError;
  // Dividing by the end value of the worst-case curve turns the elevation error back into a
  // fraction for the curve lookup; the downward side does the same with its own curve.
  if (x > 0)
    in->T += Curve(238, x / Curve(245, 1.0f));
  else
    in->T -= Curve(237, MATH_abs(x) / Curve(247, 1.0f));
}

void SetBackTopSpinError(ShootingSys& s, float T) {
  float u = Draw("?SetBackTopSpinError@ShootingSys@@", 2371);
  // T is split into sign and size because the curves are read by size. The result is added to the
  // planned top spin and then held within 6 either way.
  s.topSpin += Sign(T) * Blend(252, 253, 259, u, MATH_abs(T));
  s.topSpin = Clamp(s.topSpin, -6, 6);
}

// --- Application -----------------------------------------------------------------

void AddReboundSpeed(ShootingSys& s, bool powerFactor) {
  float g = GroundSpeed(s);
  COORD3 n = {0, 0, 0};
  if (g > 0) n = {s.velocity.x / g, 0, s.velocity.z / g};
  float a = MATH_atan2Turns(-s.ballVelocity.x, -s.ballVelocity.z);
  float b = MATH_absWrappedTurns(s.finalDirection - a);
  // b is 0 when the shot goes straight back where the ball came from. Up to 150 degrees it is
  // compressed so that 150 becomes 130, then stretched to reach 180 again.
  float m = b <= 0.4166667f ? b * 0.3611111f / 0.4166667f : MapClamped(b, 0.4166667f, 0.5f, 0.3611111f, 0.5f);
  float e = COORD3_dot(s.shooterVelocity, n);
  // The shooter's speed along the shot is taken in steps: 7 counts as 6, 5 as 3, and 2 as 1.5.
  // Below 1.5 it is used as it is, negative values included.
  if (e > 6.5f)
    e = 6;
  else if (e >= 4.5f)
    e = 3;
  else if (e >= 1.5f)
    e = 1.5f;
  float c = MATH_cosTurns(m) * Length(s.ballVelocity);
  float v = (KICKSYS_float("SHOT_RESTITUTION_COEFF") + 1) * (c + e) / 2.0666667f;
  // w is the ground speed to add. With a coefficient of 0.5, c = 10 and e = 3, v is about 9.44 and
  // w about 10.87. A result of 0 or less is dropped, so the rebound does not slow a shot.
  float w = 2 * v - 0.8f * c;
  if (w <= 0) return;
  if (powerFactor) {
    float lo = Curve(s.finesse ? 203 : 201, s.power), hi = Curve(s.finesse ? 204 : 202, s.power);
    // Keeps the range from running backwards when the low curve exceeds the high one.
    lo = Min(lo, hi);
    w = w * MapClamped(w, 2, 6, lo, hi);
  }
  if (g > 0) ScaleGround(s, (g + w) / g);
}

void AdjustShotSpeedWithPowerError(ShootingSys& s, float P) {
  float u = Draw("?AdjustShotSpeedWithPowerError@ShootingSys@@", 2644);
  // Both styles share the draw above and blend curve 258; the result is a factor on the whole
  // velocity.
  float f = s.finesse ? Blend(250, 251, 258, u, P) : Blend(248, 249, 258, u, P);
  ScaleAll(s, f);
}

void ClampSpeedByDistance(ShootingSys& s) {
  // Distance counts in units of 48 up to 50 of them, so 1200 gives x = 0.5.
  float x = Min(s.targetDistance / 48, 50) / 50;
  float g = GroundSpeed(s);
  if (!(g > 0)) return;
  // The ground speed is pushed up as well as down to fit this range, and the vertical speed is
  // left alone, so the launch angle changes.
  float hi = Curve(261, x), lo = Curve(s.oneTimer ? 262 : 263, x);
  if (g > hi)
    ScaleGround(s, hi / g);
  else if (g < lo)
    ScaleGround(s, lo / g);
}

void CapStretchAndSlideSpeed(ShootingSys& s) {
  float cap;
  if (s.stretchShot)
    cap = KICKSYS_float("SHOT_MAX_SPEED_FOR_STRETCH_SHOT");
  else if (s.slideShot)
    cap = KICKSYS_float("SHOT_MAX_SPEED_FOR_SLIDE_SHOT");
  else
    return;
  float g = GroundSpeed(s);
  if (g > cap && g > 0) ScaleAll(s, cap / g);
}

void AdjustShotSpeedWithAnimationTolerance(ShootingSys& s) {
  if (AIMATH_isAngleBetween(s.finalDirection, s.animHeadingMin, s.animHeadingMax)) return;
  // Signed: an error to the negative side never qualifies.
  if (s.directionError < kWeakErrorLimit) return;
  // directionError is positive from here on, so a negative side spin is turned positive to bend
  // the same way as the error.
  if (s.sideSpin * s.directionError < 0) s.sideSpin = -s.sideSpin;
  if (s.ballRaised && s.outOfRangeCorrection > kWeakErrorLimit) {
    float g = GroundSpeed(s);
    if (g > 18) ScaleAll(s, 18 / g);
    // The solved vertical speed is replaced, not adjusted. Either branch takes one draw.
    s.velocity.y = SSRand::NextFloatInRange(-15, -12, "?AdjustShotSpeedWithAnimationTolerance@ShootingSys@@", 2438);
    s.topSpin = -0.15f;
  } else {
    s.velocity.y = SSRand::NextFloatInRange(-8, -5, "?AdjustShotSpeedWithAnimationTolerance@ShootingSys@@", 2444);
  }
}

void RotateAndTilt(ShootingSys& s) {
  COORD3_rotateY(&s.velocity, -s.directionError);
  COORD3_pitch(&s.velocity, -s.elevationError);
}
}  // namespace

namespace {
// The error inputs, in the order the draws depend on: a chip takes no lift,
// turn cap, run-up, ball-height or stretch and slide terms.
Inputs BuildInputs(ShootingSys& s, bool chip) {
  Inputs in;
  // Finesse shots skip the lift too. It runs first because AddRunUpErrors reads the direction of
  // the velocity it tilts.
  if (!chip && !s.finesse) LiftByDistance(s);
  AddAccuracyErrors(s, &in);
  AddAccuracyElevationError(s, &in);
  if (!chip) {
    // The turn cap comes before the height factor, so a raised ball may still leave faster than
    // the cap.
    CapSpeedByTurn(s);
    AddRunUpErrors(s, &in);
    ScaleSpeedByBallHeight(s);
  }
  AddTurnErrors(s, &in);
  AddBallRiseError(s, &in);
  AddLateralBallErrors(s, &in);
  AddPreparationErrors(s, &in);
  AddBlockerErrors(s, &in);
  AddShooterSpeedErrors(s, &in);
  if (!chip) AddStretchAndSlide(s, &in);
  in.D = Clamp(in.D, 0, 1);
  in.S = Clamp(in.S, 0, 1);
  in.E = Clamp(in.E, 0, 1);
  if (!chip) in.P = Clamp(in.P, 0, 1);
  return in;
}

void DrawDirectionSpinElevation(ShootingSys& s, const Inputs& in) {
  // SetDirectionalError must run first: the spin step reads its finalDirection and
  // outOfRangeCorrection.
  SetDirectionalError(s, in.D);
  SetSpinError(s, in.S);
  s.elevationError = GetTotalElevationError(s, in.E);
}
}  // namespace

void ShootingSys::ApplyShotErrors() {
  directionError = spinError = elevationError = 0;
  Inputs in = BuildInputs(*this, false);
  DrawDirectionSpinElevation(*this, in);
  if (animKind != 6) AddShotTopBackSpinByShotAngle(*this, &in);
  if (animKind == 6) AddSpinFromElevationError(*this, &in);
  SetBackTopSpinError(*this, in.T);
  // The velocity is turned before the rebound is added, so the added speed follows the erroneous
  // direction. ApplyChipShotErrors uses the opposite order.
  RotateAndTilt(*this);
  AddReboundSpeed(*this, true);
  AdjustShotSpeedWithPowerError(*this, in.P);
  // Added this late so that the top-spin step above still sees the planned curl.
  sideSpin += spinError;
  if (finesse) {
    // A finesse shot keeps at least this much curl on whichever side it ended; a spin of exactly 0
    // goes to the negative side.
    float least = KICKSYS_float("SHOT_WRONG_FOOT_FINESSE_SPIN");
    if (sideSpin > 0 && sideSpin < least)
      sideSpin = least;
    else if (sideSpin <= 0 && sideSpin > -least)
      sideSpin = -least;
  }
  sideSpin = Clamp(sideSpin, -0.07f, 0.07f);
  ClampSpeedByDistance(*this);
  // Follows the distance limits because those can raise the speed, which would undo this cap.
  CapStretchAndSlideSpeed(*this);
  float g = GroundSpeed(*this);
  if (ShooterSpeed(*this) < 1.5f && g > 28) ScaleAll(*this, 28 / g);
  AdjustShotSpeedWithAnimationTolerance(*this);
}

void ShootingSys::ApplyChipShotErrors() {
  directionError = spinError = elevationError = 0;
  // A chip uses neither P nor T: it gets no power error, top-spin error or speed limits, just a
  // tighter spin range.
  Inputs in = BuildInputs(*this, true);
  DrawDirectionSpinElevation(*this, in);
  AddReboundSpeed(*this, false);
  RotateAndTilt(*this);
  sideSpin = Clamp(sideSpin + spinError, -0.03f, 0.03f);
}
