#pragma once
// The presentation's stand-alone scripted ball: not the match ball, but a
// ball that cut-scenes and replays kick from a player's foot toward a target
// in a given time, bounce off planes, roll, or carry on a player's bone. Its
// whole path (1000 ticks) is precomputed from the flight parameters and
// played back with a fractional cursor. With it, the quaternion and
// vertical-axis rotation helpers the match ball and the presentation share.
#include <cstdint>

#include "engine/platform/util/engmath.h"

// A rotation: (x, y, z) the vector part, w the scalar part.
struct QUAT {
  float x, y, z, w;
};

// (axis * sin(angle / 2), cos(angle / 2)), the angle in turns.
QUAT QUAT_fromAxisAngle(const COORD3& axis, float angleTurns);
// Divides by the length; a zero quaternion stays as it is.
void QUAT_normalize(QUAT* q);
// A 3x3 rotation matrix (nine floats, row after row, the row-vector
// convention of the engine's 4x4 matrices) as a unit quaternion.
QUAT QUAT_fromMatrix(const float* m);
// p * q.
QUAT QUAT_mul(const QUAT& p, const QUAT& q);
// x' = cos a * x - sin a * z, z' = sin a * x + cos a * z; y kept.
void POINT_rotateY(COORD3* point, float angleTurns);

// The flight parameters, filled by the script engine from the match ball's.
struct ScriptBallParams {
  float a = 0;  // vertical drag
  float b = 0;  // horizontal drag
  float c = 0;  // gravity (negative)
  float d = 0;  // rolling friction: 1 - d of the speed is kept per tick
  float e = 0;  // curl: spin to sideways acceleration
  float s = 1;  // spin kept per tick
  float extra[3] = {0, 0, 0};
  std::int32_t mode = 1;  // 1: drag on the square of the speed; 0: none
  std::int32_t secondSet = 0;
  // Derived for the solvers.
  float logKeepA = 0, logKeepB = 0, invLogKeepA = 0, invLogKeepB = 0;
  float terminal = 0, terminalRoot = 0;  // mode 1: a * -c and its root
};
void SCRIPTBALL_setParameters(float a, float b, float c, float d, float e, float s, float x0, float x1, float x2,
                              std::int32_t mode, std::int32_t secondSet);
const ScriptBallParams& SCRIPTBALL_parameters();

// Launch speeds for a distance (or a height change) in a time; 15 when the
// time is not positive or the closed form has no answer.
float SCRIPTBALL_getGroundSpeed(float distance, float time);
float SCRIPTBALL_getHorizontalSpeed(float distance, float time);
float SCRIPTBALL_getVerticalSpeed(float startHeight, float endHeight, float time);

// A plane the ball may bounce off (a script event's values).
struct ScriptBallPlane {
  COORD3 normal;  // unit
  COORD3 point;
  float scale = 1;
  float restitution = 0;  // the normal part is reflected by 1 + this
  float friction = 0;     // the tangential part keeps 1 - this
  std::uint8_t reaim = 0;
  float heading = 0;  // turns, with reaim
};

class ScriptBall {
 public:
  static constexpr int kPathLength = 1000;
  static constexpr float kRadius = 5.85f;

  struct PathEntry {
    float px, py, pz, vx, vy, vz, index;
  };

  ScriptBall();
  void SetPosition(const COORD3& p);
  void SetVelocity(const COORD3& v);
  // One step of the velocity (spin rate r, step t): drag, gravity, roll
  // and curl.
  static void StepVelocity(const COORD3& position, COORD3* v, float r, float t);
  // Below the ground: back to 0 with the bounce's losses.
  static void Bounce(COORD3* position, COORD3* v);
  void Precompute();
  // Moves the cursor by dt and the interpolated state with it.
  void Advance(float dt);
  COORD3 Position() const { return current_; }
  COORD3 Velocity() const { return currentVelocity_; }
  float Speed() const;
  // Toward the target in `time` ticks with spin rate `spin`, lofted or
  // along the ground.
  void KickTo(const COORD3& target, float time, float spin, bool ground);
  void BouncePlane(const ScriptBallPlane& plane);
  void BounceGroundPlane(const ScriptBallPlane& plane);
  // The per-tick spin for a launch velocity and spin rate.
  void SetSpinFromVelocity(const COORD3& v, float r);
  // The roll or drift of the orientation for this tick's motion.
  void UpdateSpin(float height, float vx, float vz);

  COORD3 position{0, 0, 0};
  COORD3 velocity{0, 0, 0};
  QUAT orientation{0, 0, 0, 1};
  QUAT spin{0, 0, 0, 1};
  float spinRate = 0;
  float cursor = 0;
  PathEntry path[kPathLength];

 private:
  void ReadCursor();
  COORD3 current_{0, 0, 0};
  COORD3 currentVelocity_{0, 0, 0};
};

// One event of a ball script (the presentation's event source converts its
// own events to these).
struct ScriptBallEvent {
  enum Type : std::int32_t { kKick = 1, kHold = 54, kPlane = 55, kGroundPlane = 56, kBoneA = 57, kBoneB = 58 };
  std::int32_t type = 0;
  float start = 0, end = 0;  // script times (ticks)
  // Kick: the foot position relative to the actor and the event angle, the
  // target, the spin and the ground flag. Bone rides: the offset in 1/1024
  // units.
  COORD3 offset{0, 0, 0};
  float angle = 0;
  COORD3 target{0, 0, 0};
  float spin = 0;
  std::uint8_t ground = 0;
  ScriptBallPlane plane;
};

// What the driver needs of the actor that owns the script: its root and
// facing for the kicker's foot, and a bone's world position.
struct ScriptBallActor {
  virtual ~ScriptBallActor() = default;
  virtual COORD3 Root() const = 0;
  virtual float Facing() const = 0;
  virtual COORD3 Bone(std::int32_t bone, const COORD3& offset) const = 0;
};

class ScriptBallDriver {
 public:
  enum Mode : std::int32_t { kFlying = 0, kHeld = 1, kBoneRight = 2, kBoneLeft = 3 };
  void Clear();
  void Advance(float dt, const ScriptBallActor* actor);
  void ProcessEvents(float t0, float t1, const ScriptBallActor* actor);

  float totalTime = 0;
  const ScriptBallEvent* events = nullptr;
  std::int32_t eventCount = 0;
  float holdCountdown = 0;
  std::uint8_t refresh = 0;
  std::int32_t mode = kFlying;
  std::uint8_t mirrored = 0;
  COORD3 boneOffset{0, 0, 0};  // 1/1024 units
  ScriptBall* ball = nullptr;
  COORD3 restPosition{0, 0, 0};
};
