// The scripted ball, its launch solvers, its script driver and the shared
// rotation helpers.
#include "engine/sim/players/scriptball/scriptball.h"

#include "engine/platform/math/quatmath.h"
#include "engine/platform/util/rand.h"

namespace {

// One set serves every ball. A path is baked from these values when it is laid, so a change
// reaches a ball's flight only at its next Precompute.
ScriptBallParams g_params;

// The speed a solver answers when it has none.
constexpr float kNoSolution = 15.0f;

float SbAbs(float x) { return x < 0 ? -x : x; }
float SbClamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

COORD3 SbCross(const COORD3& a, const COORD3& b) {
  return COORD3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The rolling axis of a horizontal motion: the travel direction crossed with
// the vertical; false when there is no horizontal speed.
bool RollAxis(float vx, float vz, COORD3* axis) {
  const COORD3 dir{vx + 1e-7f, 0, vz};
  const float len = MATH_sqrtf(dir.x * dir.x + dir.z * dir.z);
  if (len <= 0) return false;
  *axis = SbCross(COORD3{dir.x / len, 0, dir.z / len}, COORD3{0, 1, 0});
  return true;
}

// Rotates v by the unit quaternion q.
COORD3 SbRotate(const QUAT& q, const COORD3& v) {
  const QUAT p{v.x, v.y, v.z, 0};
  // The conjugate undoes q only at unit length; any other q would also scale the vector by its
  // squared length.
  const QUAT conj{-q.x, -q.y, -q.z, q.w};
  const QUAT r = QUAT_mul(QUAT_mul(q, p), conj);
  return COORD3{r.x, r.y, r.z};
}

float Dot(const COORD3& a, const COORD3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

QUAT QUAT_fromAxisAngle(const COORD3& axis, float angleTurns) {
  // The axis must be of unit length for the result to be one. A quarter turn gives a half angle of
  // pi/4, so w is about 0.707.
  const float half = angleTurns * MATH_radiansPerTurn * 0.5f;
  const float s = MATH_sinf(half);
  return QUAT{axis.x * s, axis.y * s, axis.z * s, MATH_cosf(half)};
}

void QUAT_normalize(QUAT* q) {
  const float len = MATH_sqrtf(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
  if (len == 0) return;
  q->x /= len;
  q->y /= len;
  q->z /= len;
  q->w /= len;
}

QUAT QUAT_fromMatrix(const float* m) {
  // The engine's conversion works on 4x4 matrices.
  float m4[16] = {m[0], m[1], m[2], 0, m[3], m[4], m[5], 0, m[6], m[7], m[8], 0, 0, 0, 0, 1};
  float out[4];
  QUAT_frommatrix(m4, out);
  return QUAT{out[0], out[1], out[2], out[3]};
}

QUAT QUAT_mul(const QUAT& p, const QUAT& q) {
  const float a[4] = {p.x, p.y, p.z, p.w};
  const float b[4] = {q.x, q.y, q.z, q.w};
  float out[4];
  QUAT_multiply(a, b, out);
  return QUAT{out[0], out[1], out[2], out[3]};
}

void POINT_rotateY(COORD3* point, float angleTurns) {
  const float r = angleTurns * MATH_radiansPerTurn;
  const float c = MATH_cosf(r), s = MATH_sinf(r);
  // Both results are computed before either is stored, since each needs the old x and z. A quarter
  // turn takes (1, 0) in x and z to (0, 1).
  const float x = c * point->x - s * point->z;
  const float z = s * point->x + c * point->z;
  point->x = x;
  point->z = z;
}

void SCRIPTBALL_setParameters(float a, float b, float c, float d, float e, float s, float x0, float x1, float x2,
                              std::int32_t mode, std::int32_t secondSet) {
  ScriptBallParams& p = g_params;
  p.a = a, p.b = b, p.c = c, p.d = d, p.e = e, p.s = s;
  p.extra[0] = x0, p.extra[1] = x1, p.extra[2] = x2;
  p.mode = mode;
  p.secondSet = secondSet;
  // A drag of 1 or more has no logarithm here and a drag of 0 has no reciprocal; both cases store
  // 0 in place of an infinity.
  p.logKeepA = a < 1 ? MATH_logf(1 - a) : 0;
  p.logKeepB = b < 1 ? MATH_logf(1 - b) : 0;
  p.invLogKeepA = p.logKeepA != 0 ? 1 / p.logKeepA : 0;
  p.invLogKeepB = p.logKeepB != 0 ? 1 / p.logKeepB : 0;
  p.terminal = mode == 1 ? a * -c : 0;
  p.terminalRoot = p.terminal > 0 ? MATH_sqrtf(p.terminal) : 0;
}

const ScriptBallParams& SCRIPTBALL_parameters() { return g_params; }

float SCRIPTBALL_getHorizontalSpeed(float distance, float time) {
  const ScriptBallParams& p = g_params;
  if (time <= 0 || p.b == 0) return kNoSolution;
  if (p.mode == 1) {
    // Inverts distance = ln(1 + b * v * time) / b, the path under square drag. It works on the
    // magnitude and puts the sign back after. With b = 0.0006, 480 in 40 ticks needs about 13.9
    // per tick, against 12 without drag.
    const float v = (MATH_expf(p.b * SbAbs(distance)) - 1) / (p.b * time);
    return distance < 0 ? -v : v;
  }
  const float den = 1 - MATH_powf(1 - p.b, time);
  return den != 0 ? p.b * distance / den : kNoSolution;
}

float SCRIPTBALL_getGroundSpeed(float distance, float time) {
  const ScriptBallParams& p = g_params;
  if (time <= 0 || p.d == 0) return kNoSolution;
  // The speeds of successive ticks form a geometric series whose sum is v * den / d. With d =
  // 0.02, 300 in 20 ticks gives den of about 0.332 and a launch speed of about 18.
  const float den = 1 - MATH_powf(1 - p.d, time);
  return den != 0 ? p.d * distance / den : kNoSolution;
}

float SCRIPTBALL_getVerticalSpeed(float startHeight, float endHeight, float time) {
  const ScriptBallParams& p = g_params;
  if (time <= 0 || p.a == 0) return kNoSolution;
  if (p.mode == 1) {
    // The closed form needs both drag and a downward pull; otherwise q is not positive and has no
    // usable root.
    const float q = -p.a * p.c;
    if (q <= 0) return kNoSolution;
    const float k = MATH_sqrtf(q);
    const float E = MATH_expf(2 * p.a * (startHeight - endHeight));
    const float G = p.a * E * MATH_sinf(k * time);
    if (G == 0) return kNoSolution;
    // Solves the climb under square drag and gravity, where the height gained is ln(cos(k * time)
    // + v * (a / k) * sin(k * time)) / a. E carries the height change, and G is zero where the
    // sine vanishes.
    return (MATH_sqrtf(q * E) - k * E * MATH_cosf(k * time)) / G;
  }
  const float den = 1 - MATH_powf(1 - p.a, time);
  if (den == 0) return kNoSolution;
  // In this mode the speed follows v' = (1 - a) * v + c, which settles at c / a. Only the
  // difference from c / a decays, so that part is solved as a geometric sum and c / a is added
  // back.
  return ((endHeight - startHeight) * p.a - p.c * time) / den + p.c / p.a;
}

ScriptBall::ScriptBall() { Precompute(); }

// Lays all 1000 entries again from the launch velocity, not the current one, and rewinds the
// cursor. To change both, write the velocity field first and then call this, as the driver does,
// so the path is laid once.
void ScriptBall::SetPosition(const COORD3& p) {
  position = p;
  Precompute();
}

void ScriptBall::SetVelocity(const COORD3& v) {
  velocity = v;
  Precompute();
}

float ScriptBall::Speed() const {
  return MATH_sqrtf(Dot(currentVelocity_, currentVelocity_));
}

void ScriptBall::StepVelocity(const COORD3& pos, COORD3* v, float r, float t) {
  const ScriptBallParams& p = g_params;
  // Height alone chooses between flight and rolling. At height 0 gravity is not applied, so a
  // settled ball stays on the ground instead of sinking a little each tick.
  if (pos.y > 0) {
    if (p.mode == 1) {
      // Multiplying by the absolute value squares the speed but keeps its sign, so the drag
      // opposes the motion in both directions.
      v->x -= v->x * SbAbs(v->x) * p.b * t;
      v->z -= v->z * SbAbs(v->z) * p.b * t;
      v->y -= v->y * SbAbs(v->y) * p.a * t;
    }
    v->y += p.c * t;
  } else {
    v->x = t * (1 - p.d) * v->x;
    v->z = t * (1 - p.d) * v->z;
  }
  // Spin rates up to 0.005 either way do not curl the ball.
  if (SbAbs(r) > 0.005f) {
    v->x += t * r * v->z * p.e;
    v->z -= t * r * v->x * p.e;
  }
}

void ScriptBall::Bounce(COORD3* pos, COORD3* v) {
  if (pos->y >= 0) return;
  pos->y = 0;
  v->x *= 0.984375f;
  v->z *= 0.984375f;
  const float up = 1.5f * SbAbs(v->y);
  // The share of speed kept grows with the impact. Falling at 4, up is 6, q is 6/7 and the ball
  // rises at about 2.94; falling at 1, it keeps only 0.36.
  const float q = up / (up + 1);
  v->y = -v->y * q * q;
  // Cutting off small rebounds ends the bouncing, after which the ball rolls.
  if (v->y < 0.05f) v->y = 0;
}

void ScriptBall::Precompute() {
  cursor = 0;
  COORD3 pos = position, vel = velocity;
  float r = spinRate;
  for (int i = 0; i < kPathLength; ++i) {
    // Each entry is stored before the step, so entry 0 is the launch state and entry 1 lies one
    // full launch velocity further on. StepVelocity then sees the moved position, and Bounce comes
    // last to lift a ball that went below the ground.
    path[i] = PathEntry{pos.x, pos.y, pos.z, vel.x, vel.y, vel.z, float(i)};
    pos.x += vel.x;
    pos.y += vel.y;
    pos.z += vel.z;
    StepVelocity(pos, &vel, r, 1);
    // Only the local copy decays here; the member spinRate is worn down in Advance as the path is
    // played.
    r *= g_params.s;
    Bounce(&pos, &vel);
  }
  ReadCursor();
}

void ScriptBall::ReadCursor() {
  // A cursor past the path reads its last entry.
  float c = cursor < 0 ? 0 : cursor;
  std::int32_t i = std::int32_t(c);
  float f = c - float(i);
  // The last entry has no successor to blend with, so the fraction is dropped. Elsewhere a cursor
  // of 2.5 reads halfway between entries 2 and 3.
  if (i >= kPathLength - 1) {
    i = kPathLength - 1;
    f = 0;
  }
  const PathEntry& a = path[i];
  const PathEntry& b = path[i + 1 < kPathLength ? i + 1 : i];
  current_ = COORD3{a.px + (b.px - a.px) * f, a.py + (b.py - a.py) * f, a.pz + (b.pz - a.pz) * f};
  currentVelocity_ = COORD3{a.vx + (b.vx - a.vx) * f, a.vy + (b.vy - a.vy) * f, a.vz + (b.vz - a.vz) * f};
}

void ScriptBall::Advance(float dt) {
  cursor += dt;
  ReadCursor();
  UpdateSpin(current_.y, currentVelocity_.x, currentVelocity_.z);
  spinRate *= g_params.s;
  // From cursor 999 on, the path is used up, so a new one is laid from the last entry with the
  // spin rate left by now, and the cursor returns to 0.
  if (std::int32_t(cursor) > kPathLength - 2) {
    position = current_;
    velocity = currentVelocity_;
    Precompute();
  }
}

void ScriptBall::UpdateSpin(float height, float vx, float vz) {
  COORD3 axis{0, 0, 0};
  const bool moving = RollAxis(vx, vz, &axis);
  if (height < 2) {
    if (!moving) {
      spin = QUAT{0, 0, 0, 1};
    } else {
      // The angle is in radians and grows with speed: 8 per tick gives about 0.59. Halving keeps
      // it at 2 or below, so 30 per tick gives 1.11 instead of 2.22.
      float angle = MATH_sqrtf(vx * vx + vz * vz) * 0.14814815f * 0.5f;
      while (angle > 2) angle *= 0.5f;
      // For travel along +z the axis is (-1, 0, 0), so the negative angle turns the ball forward
      // about +x. The division converts radians to turns.
      QUAT target = QUAT_fromAxisAngle(axis, -angle / MATH_radiansPerTurn);
      // The halfway blend the shorter way round.
      if (spin.x * target.x + spin.y * target.y + spin.z * target.z + spin.w * target.w < 0)
        target = QUAT{-target.x, -target.y, -target.z, -target.w};
      spin = QUAT{(spin.x + target.x) * 0.5f, (spin.y + target.y) * 0.5f, (spin.z + target.z) * 0.5f,
                  (spin.w + target.w) * 0.5f};
      // The average of two unit quaternions is generally shorter than one, so it is scaled back
      // before use.
      QUAT_normalize(&spin);
    }
  } else if (moving && spin.w > 0.9994f) {
    // In the air the spin is kept as it is, unless it is almost none; then it gains a slight
    // forward turn on each call.
    spin = QUAT_mul(spin, QUAT_fromAxisAngle(axis, -0.0003f));
    QUAT_normalize(&spin);
  }
  orientation = QUAT_mul(orientation, spin);
  // Repeated products gather rounding error; this keeps the orientation a pure rotation.
  QUAT_normalize(&orientation);
}

void ScriptBall::SetSpinFromVelocity(const COORD3& v, float r) {
  COORD3 axis{0, 0, 0};
  if (!RollAxis(v.x, v.z, &axis)) {
    spin = QUAT{0, 0, 0, 1};
    return;
  }
  // The axis leans about the travel direction by the side spin.
  const float g = MATH_sqrtf(v.x * v.x + v.z * v.z);
  const COORD3 travel{v.x / g, 0, v.z / g};
  // The lean is in turns and stops at a quarter turn either way. A spin rate of 0.01 leans the
  // axis by about -0.044.
  const float tilt = SbClamp(r * -0.6f / 0.1373291f, -0.25f, 0.25f);
  axis = SbRotate(QUAT_fromAxisAngle(travel, tilt), axis);
  float k = 0;
  // Only a launch rising at more than a sixth of its horizontal speed adds backspin for loft, up
  // to the cap at k = 0.8.
  if (g < 6 * v.y) k = SbClamp(v.y * 0.8f / g, 0, 0.8f);
  const float m = SbClamp(SbClamp(0.16f * k, 0, 0.7f) + SbAbs(2 * r), 0, 0.4f);
  // The positive angle turns the ball backward, against the rolling direction of UpdateSpin. Even
  // a flat kick without side spin gets 0.01 turns per tick.
  spin = QUAT_fromAxisAngle(axis, m + 0.01f);
}

void ScriptBall::KickTo(const COORD3& target, float time, float r, bool ground) {
  // The kick starts from where the ball is on its path now, not from where that path was launched.
  position = current_;
  const float dx = target.x - position.x, dz = target.z - position.z;
  const float distance = MATH_sqrtf(dx * dx + dz * dz);
  const float heading = MATH_atan2Turns(dx, dz);
  const float along = ground ? SCRIPTBALL_getGroundSpeed(distance, time) : SCRIPTBALL_getHorizontalSpeed(distance, time);
  const float h = heading * MATH_radiansPerTurn;
  // Heading 0 is +z and a quarter turn is +x. A target 300 in x and 400 in z away splits the speed
  // 0.6 to 0.8.
  velocity = COORD3{along * MATH_sinf(h), ground ? 0 : SCRIPTBALL_getVerticalSpeed(position.y, target.y, time),
                    along * MATH_cosf(h)};
  // A ground kick must start at height 0, or StepVelocity would treat its first ticks as flight.
  if (ground) position.y = 0;
  spinRate = r;
  SetSpinFromVelocity(velocity, r);
  // The path comes last because it is laid from the position, velocity and spin rate set above.
  Precompute();
}

void ScriptBall::BouncePlane(const ScriptBallPlane& plane) {
  const COORD3 pos = current_;
  COORD3 v = currentVelocity_;
  // The contact surface is the plane pushed out by the radius and by the
  // sideways drift the spin gives over ten ticks.
  const float offset = kRadius * plane.scale + 10 * SbAbs(spinRate);
  const COORD3 rel{pos.x - plane.point.x, pos.y - plane.point.y, pos.z - plane.point.z};
  const float D = Dot(rel, plane.normal) - offset;
  const float vn = Dot(v, plane.normal);
  // A ball in front of the surface, or one already leaving it, is left alone; without the second
  // test a ball still inside would be turned back into the plane.
  if (D > 0 || vn >= 0) return;
  const COORD3 normalPart{plane.normal.x * vn, plane.normal.y * vn, plane.normal.z * vn};
  const COORD3 tangent{v.x - normalPart.x, v.y - normalPart.y, v.z - normalPart.z};
  const float keep = 1 - plane.friction;
  // The factor 1 - k comes to minus the restitution. With friction 0.2 and restitution 0.5, the
  // ball keeps 0.8 of its sliding speed and leaves at half its approach speed.
  const float k = 1 + plane.restitution;
  v = COORD3{tangent.x * keep + normalPart.x * (1 - k), tangent.y * keep + normalPart.y * (1 - k),
             tangent.z * keep + normalPart.z * (1 - k)};
  if (plane.reaim) {
    // Re-aiming keeps the horizontal speed and the vertical part and changes only the direction
    // over the ground.
    const float g = MATH_sqrtf(v.x * v.x + v.z * v.z);
    const float h = plane.heading * MATH_radiansPerTurn;
    v.x = g * MATH_sinf(h);
    v.z = g * MATH_cosf(h);
  }
  // The rub along the plane spins the ball.
  const COORD3 rub = SbCross(plane.normal, tangent);
  // The limit is twice the 0.005 at which StepVelocity begins to curl the path, so a strong rub
  // can bend the flight.
  spinRate = SbClamp(spinRate + rub.y * keep * 0.0015f, -0.01f, 0.01f);
  position = pos;
  velocity = v;
  Precompute();
}

void ScriptBall::BounceGroundPlane(const ScriptBallPlane& plane) {
  const COORD3 pos = current_;
  COORD3 v = currentVelocity_;
  // Only the height of the plane's point counts here; its normal and radius scale are not used.
  const float D = pos.y - plane.point.y;
  if (D > 0 || v.y >= 0) return;
  v.y = -v.y * plane.restitution;
  v.x *= 1 - plane.friction;
  v.z *= 1 - plane.friction;
  position = COORD3{pos.x, plane.point.y, pos.z};
  velocity = v;
  Precompute();
}

void ScriptBallDriver::Clear() {
  totalTime = 0;
  holdCountdown = 0;
  refresh = 0;
  mode = kFlying;
  boneOffset = COORD3{0, 0, 0};
}

void ScriptBallDriver::Advance(float dt, const ScriptBallActor* actor) {
  const float t0 = totalTime;
  totalTime += dt;
  const bool holding = holdCountdown > 0;
  if (holding) {
    holdCountdown -= dt;
    // When a hold runs out, the ball is laid at rest where it was caught. The mode stays kHeld, so
    // it does not move until a later event changes the mode.
    if (holdCountdown <= 0 && mode == kHeld && ball) {
      ball->velocity = COORD3{0, 0, 0};
      ball->SetPosition(restPosition);
    }
    // A bone ride ends with the ball dropping from the bone.
    if (holdCountdown <= 0 && mode != kHeld) mode = kFlying;
  }
  // Time runs on during a hold or bone ride, so events starting then are passed over unless
  // refresh is set. The flag was read before the countdown, so this includes the tick on which the
  // hold ends.
  if (!holding || refresh) ProcessEvents(t0, totalTime, actor);
  if (!ball) return;
  if (mode == kFlying) {
    ball->Advance(dt);
  } else if ((mode == kBoneRight || mode == kBoneLeft) && actor) {
    COORD3 at = actor->Bone(mode == kBoneRight ? 11 : 17, boneOffset);
    // A ball on the ground has height 0, so the radius is taken off the bone's height.
    at.y -= ScriptBall::kRadius;
    ball->velocity = COORD3{0, 0, 0};
    ball->SetPosition(at);
  }
}

void ScriptBallDriver::ProcessEvents(float t0, float t1, const ScriptBallActor* actor) {
  if (!events || !ball) return;
  for (std::int32_t i = 0; i < eventCount; ++i) {
    const ScriptBallEvent& e = events[i];
    // The window includes its start but not its end, so back-to-back calls fire an event once. A
    // step of 0 fires nothing.
    if (e.start < t0 || e.start >= t1) continue;
    switch (e.type) {
      case ScriptBallEvent::kKick: {
        COORD3 foot = e.offset;
        if (mirrored) foot.x = -foot.x;
        const float angle = mirrored ? -e.angle : e.angle;
        const float facing = actor ? actor->Facing() : 0;
        // POINT_rotateY turns the opposite way to headings, hence the minus: a foot at +z with a
        // facing of 0.25 lands at +x, as a heading of 0.25 does in KickTo.
        POINT_rotateY(&foot, -(facing + angle));
        const COORD3 root = actor ? actor->Root() : COORD3{0, 0, 0};
        ball->velocity = COORD3{0, 0, 0};
        // The ball must be at the foot before KickTo, which launches from the current position. An
        // event with no duration leaves it there at rest, free to fall.
        ball->SetPosition(COORD3{root.x + foot.x, root.y + foot.y, root.z + foot.z});
        ball->Advance(0);
        mode = kFlying;
        if (e.end != e.start) ball->KickTo(e.target, e.end - e.start, e.spin, e.ground != 0);
        break;
      }
      case ScriptBallEvent::kHold:
        mode = kHeld;
        restPosition = ball->Position();
        holdCountdown = e.end - e.start;
        break;
      case ScriptBallEvent::kPlane:
        ball->BouncePlane(e.plane);
        break;
      case ScriptBallEvent::kGroundPlane:
        ball->BounceGroundPlane(e.plane);
        break;
      case ScriptBallEvent::kBoneA:
      case ScriptBallEvent::kBoneB: {
        // Type B rides the left bone and type A the right; mirroring swaps them.
        const bool second = e.type == ScriptBallEvent::kBoneB;
        // A mirrored script carries the ball on the other side's bone.
        mode = (second != (mirrored != 0)) ? kBoneLeft : kBoneRight;
        // Script offsets are in 1/1024 units, so (1024, 2048, 3072) becomes (1, 2, 3), or (1, 2,
        // -3) when mirrored.
        boneOffset = COORD3{e.offset.x / 1024, e.offset.y / 1024, (mirrored ? -e.offset.z : e.offset.z) / 1024};
        holdCountdown = e.end - e.start;
        restPosition = ball->Position();
        break;
      }
      default:
        break;
    }
  }
}
