// The per-tick flight, bounce and roll steps and the parameters they read:
// the settings keys, the model switches, rain blending and the temporary
// physics override.
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/sys/setuptiming.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballinternal.h"
#include "engine/sim/ball/ballnet.h"
#include "engine/sim/ball/ballworld.h"

namespace {
using FloatKey = BallFloatKey;
using IntKey = BallIntKey;

// The start-up values of every tuning key the ball reads.
constexpr FloatKey kFloatDefaults[] = {
    {"MAX_BALL_VELOCITY_XZ", 40},
    {"MAX_BALL_VELOCITY_Y", 25},
    {"BALL_AIR_RESISTANCE_XZ", 0.007f},
    {"BALL_SQUARE_AIR_RESISTANCE_XZ", 0.00021f},
    {"BALL_LIGHT_AIR_RESISTANCE_XZ", 0.0031f},
    {"BALL_AIR_RESISTANCE_Y", 0.006f},
    {"BALL_SQUARE_AIR_RESISTANCE_Y", 0.00021f},
    {"BALL_LIGHT_AIR_RESISTANCE_Y", 0.0031f},
    {"BALL_GRAVITY", -0.3f},
    {"BALL_SQUARE_GRAVITY", -0.24f},
    {"BALL_LIGHT_GRAVITY", -0.25f},
    {"BALL_SQUARE_SPIN_CONST", 0.152587890625f},
    {"BALL_SQUARE_SPIN_DECAY", 0.995f},
    {"BALL_SQUARE_BOUNCE_SPIN_DECAY", 0.75f},
    {"BALL_SQUARE_AIR_LIFT", 0.0099f},
    {"BALL_SQUARE_MAX_BACK_SPIN", 1.7f},
    {"BUMPY_GROUND_MAX_VEL_UP", 0.5f},
    {"BALL_BOUNCE_COEFF_XZ", 0.8f},
    {"RAIN_BALL_BOUNCE_COEFF_XZ", 0.99f},
    {"BALL_ROLLING_COEFF", 0.9845f},
    {"RAIN_BALL_ROLLING_COEFF", 0.975f},
    {"BALL_SQUARE_BOUNCE_DAMPING", 2},
    {"BALL_SQUARE_RAIN_BOUNCE_DAMPING", 2},
    {"BALL_SQUARE_L_BOUNCE_DAMPING", 0.67f},
    {"BALL_SQUARE_RAIN_L_BOUNCE_DAMPING", 0.3f},
    {"BALL_SQUARE_NL_BOUNCE_DAMPING_SPEED", 100},
    {"BALL_SQUARE_RAIN_NL_BOUNCE_DAMPING_SPEED", 100},
    {"BALL_SQUARE_SKIDING_FRICTION", 0.24f},
    {"BALL_SQUARE_RAIN_SKIDING_FRICTION", 0.15f},
    {"BALL_SQUARE_ROLLING_FRICTION", 0.08f},
    {"BALL_SQUARE_RAIN_ROLLING_FRICTION", 0.12f},
    {"BALL_SQUARE_FRICTION_TOP_SPIN_GEN", 0.75f},
    {"BALL_SQUARE_RAIN_FRICTION_TOP_SPIN_GEN", 0.75f},
    {"BALL_SQUARE_BOUNCE_FRICTION_MULTIPLIER", 0.87f},
    {"BALL_SQUARE_RAIN_BOUNCE_FRICTION_MULTIPLIER", 0.87f},
    {"BALL_BOUNCE_DAMPING", 2},
    {"BALL_L_BOUNCE_DAMPING", 0.8f},
    {"BALL_NL_BOUNCE_DAMPING_SPEED", 5},
    {"RAIN_BALL_BOUNCE_DAMPING", 3.2f},
    {"RAIN_BALL_L_BOUNCE_DAMPING", 0.6f},
    {"RAIN_BALL_NL_BOUNCE_DAMPING_SPEED", 12},
    {"SPIN_EFFECT_MULTIPLIER", 0.1f},
    {"SPIN_CREATION_MULTIPLIER", 0.0075f},
    {"BALL_ROTATION_BLENDRATE_WITH_GROUND", 0.5f},
};
constexpr IntKey kIntDefaults[] = {
    {"USE_SQUARE_RESISTENCE", 1},          {"USE_SLIDING_ROLLING_FRICTION", 1},
    {"USE_AIR_BACK_SPIN", 1},              {"USE_SPECIAL_PHYSICS", 0},
    {"USE_COMBINED_VELOCITY_RESISTENCE", 0}, {"USE_LIGHT_BALL", 0},
};

// Compares key text, not pointers, and covers the float table only; an unknown key gives 0.
float DefaultOf(const char* key) {
  for (const FloatKey& k : kFloatDefaults)
    if (std::strcmp(k.key, key) == 0) return k.value;
  return 0;
}

// The keys the switch rule chose for the three air parameters when binding.
const char* airXZKey = "BALL_AIR_RESISTANCE_XZ";
const char* airYKey = "BALL_AIR_RESISTANCE_Y";
const char* gravityKey = "BALL_GRAVITY";

// The dry and wet values of one ground parameter, between which rain blends.
struct GroundKeys {
  const char* dry;
  const char* wet;
};
// Sliding-model ground keys, in the order of the cached values below.
constexpr GroundKeys kSlidingKeys[9] = {
    {"BALL_BOUNCE_COEFF_XZ", "RAIN_BALL_BOUNCE_COEFF_XZ"},
    {"BALL_ROLLING_COEFF", "RAIN_BALL_ROLLING_COEFF"},
    {"BALL_SQUARE_BOUNCE_DAMPING", "BALL_SQUARE_RAIN_BOUNCE_DAMPING"},
    {"BALL_SQUARE_L_BOUNCE_DAMPING", "BALL_SQUARE_RAIN_L_BOUNCE_DAMPING"},
    {"BALL_SQUARE_NL_BOUNCE_DAMPING_SPEED", "BALL_SQUARE_RAIN_NL_BOUNCE_DAMPING_SPEED"},
    {"BALL_SQUARE_SKIDING_FRICTION", "BALL_SQUARE_RAIN_SKIDING_FRICTION"},
    {"BALL_SQUARE_ROLLING_FRICTION", "BALL_SQUARE_RAIN_ROLLING_FRICTION"},
    {"BALL_SQUARE_FRICTION_TOP_SPIN_GEN", "BALL_SQUARE_RAIN_FRICTION_TOP_SPIN_GEN"},
    {"BALL_SQUARE_BOUNCE_FRICTION_MULTIPLIER", "BALL_SQUARE_RAIN_BOUNCE_FRICTION_MULTIPLIER"},
};
// The ground keys are read once and kept. BALL_bindPhysics clears this flag, so a changed
// sliding-model key takes effect only through the first bounce parameter update after a new bind.
bool slidingCached = false;
float slidingDry[9], slidingWet[9];

// The stored value, or the start-up value when the key is missing from the store.
float Read(const char* key) { return Settings::Instance().GetFloatOr(key, DefaultOf(key)); }

// A refused value goes back to the start-up value of the key it came from.
bool Refuse(float* value, bool bad, const char* key) {
  // Only the physics field is corrected on a refusal; the stored setting keeps its bad value, so a
  // later read has to be checked again.
  if (!bad) return true;
  PRINT_printf(PRINT_GENERAL, "Ball tuning value %s refused; its start-up value stays\n", key);
  *value = DefaultOf(key);
  return false;
}

BallPhysics& P() { return BALL_state().physics; }
}  // namespace

bool ball_isFinite(float x) { return std::isfinite(x); }

void BALL_registerSettings() {
  ball_registerDefaults(kFloatDefaults, sizeof kFloatDefaults / sizeof kFloatDefaults[0], kIntDefaults,
                        sizeof kIntDefaults / sizeof kIntDefaults[0]);
}

void ball_registerDefaults(const BallFloatKey* floats, std::size_t floatCount, const BallIntKey* ints,
                           std::size_t intCount) {
  // Keys that already exist are left alone, so registering does not overwrite values set earlier.
  Settings& s = Settings::Instance();
  for (std::size_t i = 0; i < floatCount; ++i)
    if (!s.Exists(floats[i].key)) s.SetFloat(floats[i].key, floats[i].value);
  for (std::size_t i = 0; i < intCount; ++i)
    if (!s.Exists(ints[i].key)) s.SetInt(ints[i].key, ints[i].value);
}

// Repairs the parameters in place and returns false if anything had to be replaced. The conditions
// are written as negated comparisons so that NaN, for which every comparison is false, is refused
// too. The &= does not short-circuit, so one bad value does not keep the later ones from being
// checked.
bool BALL_checkPhysics() {
  BallPhysics& p = P();
  bool ok = true;
  ok &= Refuse(&p.airResistanceY, !(p.airResistanceY > 0 && p.airResistanceY < 1), airYKey);
  // Zero horizontal resistance is accepted under quadratic drag but refused under linear drag.
  ok &= Refuse(&p.airResistanceXZ,
               !(p.airResistanceXZ >= 0 && p.airResistanceXZ < 1) || (!p.useSquareResistance && p.airResistanceXZ == 0),
               airXZKey);
  // Gravity must stay strictly negative: BALL_groundFriction divides by -gravity.
  ok &= Refuse(&p.gravity, !(p.gravity < 0) || !ball_isFinite(p.gravity), gravityKey);
  ok &= Refuse(&p.maxBackSpin, !(p.maxBackSpin > 0) || !ball_isFinite(p.maxBackSpin), "BALL_SQUARE_MAX_BACK_SPIN");
  // A refused ground value falls back to the dry start-up value, even when rain is in force.
  ok &= Refuse(&p.rollingCoeff, !(p.rollingCoeff > 0 && p.rollingCoeff < 1), "BALL_ROLLING_COEFF");
  ok &= Refuse(&p.skiddingFriction, !(p.skiddingFriction >= 0) || !ball_isFinite(p.skiddingFriction),
               "BALL_SQUARE_SKIDING_FRICTION");
  ok &= Refuse(&p.rollingFriction, !(p.rollingFriction >= 0) || !ball_isFinite(p.rollingFriction),
               "BALL_SQUARE_ROLLING_FRICTION");
  ok &= Refuse(&p.frictionTopSpinGen, !(p.frictionTopSpinGen >= 0) || !ball_isFinite(p.frictionTopSpinGen),
               "BALL_SQUARE_FRICTION_TOP_SPIN_GEN");
  ok &= Refuse(&p.bounceFrictionMultiplier,
               !(p.bounceFrictionMultiplier >= 0) || !ball_isFinite(p.bounceFrictionMultiplier),
               "BALL_SQUARE_BOUNCE_FRICTION_MULTIPLIER");
  // These need only be finite; no range is enforced for them.
  const struct {
    float* value;
    const char* key;
  } finite[] = {
      {&p.curlConstant, "BALL_SQUARE_SPIN_CONST"}, {&p.curlDecay, "BALL_SQUARE_SPIN_DECAY"},
      {&p.bounceCurlDecay, "BALL_SQUARE_BOUNCE_SPIN_DECAY"}, {&p.airLift, "BALL_SQUARE_AIR_LIFT"},
      {&p.bumpyMaxVelUp, "BUMPY_GROUND_MAX_VEL_UP"}, {&p.bounceCoeffXZ, "BALL_BOUNCE_COEFF_XZ"},
      {&p.bounceDamping, "BALL_SQUARE_BOUNCE_DAMPING"}, {&p.lBounceDamping, "BALL_SQUARE_L_BOUNCE_DAMPING"},
      {&p.nlBounceDampingSpeed, "BALL_SQUARE_NL_BOUNCE_DAMPING_SPEED"},
      {&p.maxVelocityXZ, "MAX_BALL_VELOCITY_XZ"}, {&p.maxVelocityY, "MAX_BALL_VELOCITY_Y"},
  };
  for (auto& f : finite) ok &= Refuse(f.value, !ball_isFinite(*f.value), f.key);
  return ok;
}

// Ties the physics fields to the settings store, so a later change of a bound key reaches the
// field directly. The switches are bound first because the choice of keys below reads them. The
// two maximum velocities are read once instead of bound.
void BALL_bindPhysics() {
  Settings& s = Settings::Instance();
  BallPhysics& p = P();
  p.maxVelocityXZ = Read("MAX_BALL_VELOCITY_XZ");
  p.maxVelocityY = Read("MAX_BALL_VELOCITY_Y");
  s.BindInt("USE_SQUARE_RESISTENCE", &p.useSquareResistance);
  s.BindInt("USE_SLIDING_ROLLING_FRICTION", &p.useSlidingFriction);
  s.BindInt("USE_AIR_BACK_SPIN", &p.useAirBackSpin);
  s.BindInt("USE_SPECIAL_PHYSICS", &p.useSpecialPhysics);
  s.BindInt("USE_COMBINED_VELOCITY_RESISTENCE", &p.useCombinedResistance);
  s.BindInt("INVISIBLE_WALLS", &p.invisibleWalls);
  // Every bind starts again from the linear model's keys, so nothing chosen by an earlier bind
  // remains. BALL_restorePhysics and BALL_checkPhysics use the names chosen here.
  airXZKey = "BALL_AIR_RESISTANCE_XZ";
  airYKey = "BALL_AIR_RESISTANCE_Y";
  gravityKey = "BALL_GRAVITY";
  if (p.useSquareResistance) {
    airXZKey = "BALL_SQUARE_AIR_RESISTANCE_XZ";
    airYKey = "BALL_SQUARE_AIR_RESISTANCE_Y";
    gravityKey = "BALL_SQUARE_GRAVITY";
  }
  // The light ball's three keys stand for the model's own, whichever model
  // drags the ball.
  if (s.GetIntOr("USE_LIGHT_BALL", 0) != 0) {
    airXZKey = "BALL_LIGHT_AIR_RESISTANCE_XZ";
    airYKey = "BALL_LIGHT_AIR_RESISTANCE_Y";
    gravityKey = "BALL_LIGHT_GRAVITY";
  }
  s.BindFloat(airXZKey, &p.airResistanceXZ);
  s.BindFloat(airYKey, &p.airResistanceY);
  s.BindFloat(gravityKey, &p.gravity);
  if (p.useSquareResistance) {
    s.BindFloat("BALL_SQUARE_SPIN_CONST", &p.curlConstant);
    s.BindFloat("BALL_SQUARE_SPIN_DECAY", &p.curlDecay);
    s.BindFloat("BALL_SQUARE_BOUNCE_SPIN_DECAY", &p.bounceCurlDecay);
  } else {
    // Under linear drag the curl values are fixed rather than tunable. A bounce decay of 0 ends
    // the curl at the first bounce of the sliding model.
    p.curlConstant = 0.152587890625f;
    p.curlDecay = 0.976f;
    p.bounceCurlDecay = 0;
  }
  // The lift needs no value when the switch is off, because the air steps test the switch before
  // they read it.
  if (p.useAirBackSpin) s.BindFloat("BALL_SQUARE_AIR_LIFT", &p.airLift);
  if (p.useSlidingFriction) s.BindFloat("BALL_SQUARE_MAX_BACK_SPIN", &p.maxBackSpin);
  else p.maxBackSpin = DefaultOf("BALL_SQUARE_MAX_BACK_SPIN");
  s.BindFloat("BUMPY_GROUND_MAX_VEL_UP", &p.bumpyMaxVelUp);
  slidingCached = false;
  // Binding brings in whatever the store holds, so the values are checked before anything flies
  // with them.
  BALL_checkPhysics();
}

// Sets the ground parameters for an amount of rain. The sliding model blends between dry and wet;
// the rolling model knows only two states. The values are checked before the solver constants are
// rebuilt, so the solvers do not work from refused ones.
void BALL_applyBounceParameters(float rain) {
  BallPhysics& p = P();
  if (p.useSlidingFriction) {
    if (!slidingCached) {
      for (int i = 0; i < 9; ++i) {
        slidingDry[i] = Read(kSlidingKeys[i].dry);
        slidingWet[i] = Read(kSlidingKeys[i].wet);
      }
      slidingCached = true;
    }
    // Rain is held to 0..1. NaN slips through both comparisons and is then taken as dry.
    float r = rain < 0 ? 0 : (rain > 1 ? 1 : rain);
    if (!ball_isFinite(r)) r = 0;
    float v[9];
    // At rain 0.05 the skidding friction becomes 0.24 * 0.95 + 0.15 * 0.05 = 0.2355.
    for (int i = 0; i < 9; ++i) v[i] = slidingDry[i] * (1 - r) + slidingWet[i] * r;
    // The indices follow the order of kSlidingKeys; reordering one without the other would swap
    // parameters silently.
    p.bounceCoeffXZ = v[0];
    p.rollingCoeff = v[1];
    p.bounceDamping = v[2];
    p.lBounceDamping = v[3];
    p.nlBounceDampingSpeed = v[4];
    p.skiddingFriction = v[5];
    p.rollingFriction = v[6];
    p.frictionTopSpinGen = v[7];
    p.bounceFrictionMultiplier = v[8];
  } else if (rain == 1) {
    p.bounceCoeffXZ = Read("RAIN_BALL_BOUNCE_COEFF_XZ");
    p.rollingCoeff = Read("RAIN_BALL_ROLLING_COEFF");
    p.bounceDamping = Read("RAIN_BALL_BOUNCE_DAMPING");
    p.lBounceDamping = Read("RAIN_BALL_L_BOUNCE_DAMPING");
    p.nlBounceDampingSpeed = Read("RAIN_BALL_NL_BOUNCE_DAMPING_SPEED");
  } else {
    p.bounceCoeffXZ = Read("BALL_BOUNCE_COEFF_XZ");
    p.rollingCoeff = Read("BALL_ROLLING_COEFF");
    p.bounceDamping = Read("BALL_BOUNCE_DAMPING");
    p.lBounceDamping = Read("BALL_L_BOUNCE_DAMPING");
    p.nlBounceDampingSpeed = Read("BALL_NL_BOUNCE_DAMPING_SPEED");
  }
  BALL_checkPhysics();
  ball_rebuildSolverConstants();
}

void BALL_updateRain(float rain) {
  BALL_STATE_DEF& b = BALL_state();
  // The change is measured from the amount last applied, not last seen, so slow drift adds up:
  // from 0, 0.03 is ignored but 0.06 is applied. A NaN amount fails both comparisons and changes
  // nothing.
  float change = rain - b.appliedRainAmount;
  if (!(change >= 0.05f || change <= -0.05f)) return;
  BALL_applyBounceParameters(rain);
  // The rebuild flies reference launches on the live ball; the dead ball
  // is put back as it was, with the new parameters.
  auto saved = std::make_unique<BALL_STATE_DEF>(b);
  BALL_buildPrettyPassTable();
  b = *saved;
  // Set after the copy back, because the snapshot still carries the old amount.
  b.appliedRainAmount = rain;
}

void BALL_init() {
  BALL_STATE_DEF& b = BALL_state();
  // Every match starts with the ball of the first: nothing of the last
  // match's ball reaches this one. Its pass bookkeeping, last touch kind
  // and possession ticks once did, and the loose-ball reaction times read
  // them from the first tick on, so a match played after another parted
  // from the same match played first. Only the physics parameters stay:
  // the settings store is bound to them, and an override the last match
  // left applied gives way to the bound values first.
  if (b.physics.specialApplied) BALL_restorePhysics();
  const BallPhysics physics = b.physics;
  // A fresh state clears every field; the physics block is put back directly after it so that the
  // bound values survive.
  b = BALL_STATE_DEF{};
  b.physics = physics;
  b.redirect = BallRedirect{{0, 0, 0}, -1, 0, -1};
  b.radius = kBallRadius;
  // The reciprocal of a radius of about 5.853; it has to change together with kBallRadius.
  b.inverseRadius = 0.17085186f;
  b.physics.specialRequested = b.physics.specialApplied = false;
  // Without a match flow the ball starts dry.
  float rain = BALL_flow() ? BALL_flow()->RainAmount() : 0;
  // The ground parameters must be in place before BALL_calculateTables flies its reference
  // launches.
  BALL_applyBounceParameters(rain);
  // The reference flights of the tables already roll by the threshold of
  // the model in force, at the first start-up as at every later one.
  b.physics.groundThreshold = b.physics.useSlidingFriction ? 0.001f : 0.1f;
  TraceSetupTime("Should be 0");
  BALL_calculateTables();
  TraceSetupTime("BALL_calculateTables (Should be 0)");
  BALL_takeOverStadium();
  // Later calls of BALL_updateRain measure their change from this amount.
  b.appliedRainAmount = rain;
}

// Overrides drag and gravity until BALL_restorePhysics is called, and does nothing unless the
// switch is on. The values are also kept in the special fields, apart from the live ones. A
// refused value becomes the start-up value of the bound key, not the one that was in force before.
void BALL_setSpecialPhysics(float airY, float airXZ, float gravity) {
  BallPhysics& p = P();
  if (!p.useSpecialPhysics) return;
  p.specialAirY = airY;
  p.specialAirXZ = airXZ;
  p.specialGravity = gravity;
  p.airResistanceY = airY;
  p.airResistanceXZ = airXZ;
  p.gravity = gravity;
  BALL_checkPhysics();
  ball_rebuildSolverConstants();
  p.specialRequested = p.specialApplied = true;
}

// Reads the three air values back from the store under the keys chosen at binding. The request
// flag is left set, so a later launch can apply the override again.
void BALL_restorePhysics() {
  BallPhysics& p = P();
  p.airResistanceXZ = Read(airXZKey);
  p.airResistanceY = Read(airYKey);
  p.gravity = Read(gravityKey);
  BALL_checkPhysics();
  ball_rebuildSolverConstants();
  p.specialApplied = false;
}

// Clears the request only; an override already in force stays until it is restored.
void BALL_cancelSpecialPhysics() { P().specialRequested = false; }

// Applies one tick of drag, back spin and curl to the horizontal velocity. The scale affects only
// the curl; drag and curl decay are applied in full on each call.
void BALL_airStepHorizontal(float* vx, float* vz, float vy, float* curl, float scale) {
  const BallPhysics& p = P();
  if (!p.useSquareResistance) {
    *vx -= *vx * p.airResistanceXZ;
    *vz -= *vz * p.airResistanceXZ;
  } else {
    float s = MATH_sqrt(*vx * *vx + *vz * *vz);
    // A ball without horizontal speed has nothing to drag, and the division by s needs a speed
    // above zero.
    if (s > 0) {
      // At s = 30 and a coefficient of 0.00021 the plain drag is 0.189. With the combined switch
      // and vy = 40 the total speed of 50 makes it 0.315.
      float drag = p.useCombinedResistance ? p.airResistanceXZ * s * MATH_sqrt(s * s + vy * vy)
                                           : p.airResistanceXZ * s * s;
      // Scaling both components by the same factor slows the ball without turning it.
      float k = (s - drag) / s;
      *vx *= k;
      *vz *= k;
    }
  }
  // The spin comes from the shared ball state, not from an argument. Positive spin takes
  // horizontal speed while the ball rises and adds it while it falls.
  float b = BALL_state().backSpin;
  if (p.useAirBackSpin && (b > 0.000001f || b < -0.000001f)) {
    *vx -= p.airLift * *vx * vy * b;
    *vz -= p.airLift * *vz * vy * b;
  }
  // A tiny remaining curl is set to exactly zero, so it does not decay forever without reaching
  // it.
  if (*curl <= 0.000001f && *curl >= -0.000001f) {
    *curl = 0;
  } else {
    // Curl pushes the ball at right angles to its path: a curl of 0.05 with vz = 20 adds about
    // 0.15 to vx.
    float k = *curl * p.curlConstant * scale;
    *vx += k * *vz;
    *vz -= k * *vx;
    *curl *= p.curlDecay;
  }
}

// Drag acts on the incoming speed, then gravity is added, then the lift multiplies the result.
// Rising at 10 with the quadratic defaults and no spin gives 10 - 0.021 - 0.24 = 9.739.
void BALL_airStepVertical(float* vy, float vx, float vz, float scale) {
  const BallPhysics& p = P();
  float v = *vy;
  float s = MATH_sqrt(vx * vx + vz * vz);
  if (!p.useSquareResistance)
    v -= p.airResistanceY * v;
  else if (p.useCombinedResistance)
    v -= p.airResistanceY * v * MATH_sqrt(s * s + v * v);
  else
    v -= p.airResistanceY * v * MATH_abs(v);
  v += p.gravity * scale;
  float b = BALL_state().backSpin;
  if (p.useAirBackSpin && (b > 0.000001f || b < -0.000001f)) v += v * p.airLift * s * b;
  *vy = v;
}

// One tick of ground contact. The rolling model multiplies the speed by a coefficient; the sliding
// model takes a fixed amount of speed and turns it into forward spin, which is negative in
// backSpin. BALL_bounceHorizontal also calls it, with the impact speed in vy.
void BALL_groundFriction(float* vx, float* vz, float vy, float* backSpin, float scale) {
  const BallPhysics& p = P();
  if (!p.useSlidingFriction) {
    *vx *= p.rollingCoeff;
    *vz *= p.rollingCoeff;
  } else {
    float r = BALL_state().radius;
    float s = MATH_sqrt(*vx * *vx + *vz * *vz);
    float f = p.skiddingFriction;
    // Once the forward spin carries the surface at least as fast as the ball moves, it rolls
    // instead of skidding and the rolling friction applies.
    if (*backSpin < 0 && s <= -*backSpin * r) f = p.rollingFriction;
    // A landing adds friction in proportion to its impact: with f = 0.24, gravity -0.24,
    // multiplier 0.87 and vy = -6, f becomes 0.24 + 5.22 = 5.46.
    if (vy != 0) f += MATH_abs(vy) * (f / -p.gravity) * p.bounceFrictionMultiplier;
    float s2 = s - f;
    // Friction always drives the spin towards forward roll, and the clamps keep it within
    // maxBackSpin either way.
    float spin = *backSpin - f * 1.5f * p.frictionTopSpinGen / r;
    if (spin > p.maxBackSpin) spin = p.maxBackSpin;
    if (spin < -p.maxBackSpin) spin = -p.maxBackSpin;
    *backSpin = spin;
    // Near standstill the fixed loss gives way to a proportional one, so the ball fades out
    // instead of stopping dead. From s = 1.1 with f = 0.24 the result is 1.1 * 0.9845 = 1.083. The
    // cap of 2 matters for hard landings: s = 5 with f = 4.5 would otherwise keep 4.92.
    if (s2 < 1) {
      s2 = (s2 + f) * p.rollingCoeff;
      if (s2 > 2) s2 = 2;
    }
    if (s2 < 0) s2 = 0;
    // The new speed keeps the heading: scaling the components is the
    // heading's sine and cosine without the round trip through an angle.
    if (s > 0) {
      float k = s2 / s;
      *vx *= k;
      *vz *= k;
    }
  }
  // Below a speed of about 0.1 the ball stops completely. The test follows the slowdown: under the
  // rolling model 0.1 becomes 0.09845 and stops, 0.1016 becomes 0.10002 and rolls on.
  if (*vx < 0.1f && *vx > -0.1f && *vz < 0.1f && *vz > -0.1f && *vx * *vx + *vz * *vz < 0.010000001f) {
    *vx = 0;
    *vz = 0;
  }
  (void)scale;
}

// The horizontal part of a bounce. The strength matters only in the rolling model; the sliding
// model takes the severity from vy.
void BALL_bounceHorizontal(float* vx, float* vz, float vy, float* backSpin, float* curl, float strength) {
  const BallPhysics& p = P();
  if (p.useSlidingFriction) {
    float r = BALL_state().radius;
    // Spin, speed and components on arrival are kept because BALL_groundFriction overwrites them
    // and the steps below compare with them.
    float b0 = *backSpin;
    float s0 = MATH_sqrt(*vx * *vx + *vz * *vz);
    float ux = *vx, uz = *vz;
    BALL_groundFriction(vx, vz, vy, backSpin, 1);
    float s = MATH_sqrt(*vx * *vx + *vz * *vz);
    // Only a real impact trades spin for speed; slower contacts get ground friction alone.
    if (vy > 1.5f || vy < -1.5f) {
      *backSpin *= 0.7f;
      bool sameSign = (*backSpin > 0) == (b0 > 0) && *backSpin != 0;
      // The damping must not weaken a spin that keeps its direction, so such a spin returns to its
      // arrival value.
      if (sameSign && MATH_abs(*backSpin) < MATH_abs(b0)) *backSpin = b0;
      // Gained forward spin gives back some speed. From no spin to -0.28 with a radius of 5.853 it
      // adds about 0.57, but the cap at s0 keeps the bounce from gaining speed overall.
      s = s - (*backSpin - b0) * 0.35f * r;
      if (s > s0) s = s0;
    }
    // Back spin does not outlast a bounce while the ball is still moving.
    if (s > 0 && *backSpin > 0) *backSpin = 0;
    *curl *= p.bounceCurlDecay;
    if (s0 > 0) {
      // The result is rebuilt from the arrival components, so the heading is kept even if the
      // friction step has zeroed the velocity.
      float k = s / s0;
      *vx = ux * k;
      *vz = uz * k;
    } else {
      *vx = *vz = 0;
    }
  } else {
    // Strength blends between no loss at 0 and the full coefficient at 1: 0.5 with a coefficient
    // of 0.8 keeps 0.9 of the speed.
    float k = 1 - strength * (1 - p.bounceCoeffXZ);
    *vx *= k;
    *vz *= k;
    // The spin is spent in a single bounce: 0.4 at full strength takes a further 20 percent of the
    // speed.
    if (*backSpin != 0) {
      *vx -= strength * *backSpin * *vx * 0.5f;
      *vz -= strength * *backSpin * *vz * 0.5f;
      *backSpin = 0;
    }
  }
}

void BALL_bounceVertical(float* y, float* vy) {
  const BallPhysics& p = P();
  float a = MATH_abs(*vy);
  float factor;
  // Hard impacts lose a share that shrinks with speed: with damping 2 and a limit of 100, arriving
  // at 102 gives (102 / 104)^2, about 0.96. At or below the limit the factor is constant.
  if (a > p.nlBounceDampingSpeed) {
    float q = a / (a + p.bounceDamping);
    factor = q * q;
  } else {
    factor = p.lBounceDamping;
  }
  *vy = -*vy * factor;
  *y = 0;
  // A rebound under 1 is dropped so that the ball settles: with a factor of 0.67, arriving at 1.49
  // stops and 1.5 leaves at 1.005. An upward vy on entry turns negative above and also ends as 0.
  if (*vy < 1) *vy = 0;
}
