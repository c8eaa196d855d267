// The camera record's angle derivation, aiming and defaults.
#include "engine/presentation/camera/basiccamera.h"

#include <cstring>

#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"

float CAM_atan2(float y, float x) { return MATH_atan2Turns(y, x) * MATH_radiansPerTurn; }
float CAM_sin(float radians) { return MATH_sinf(radians); }
float CAM_cos(float radians) { return MATH_cosf(radians); }

void BasicCamera::UpdateAngles() {
  float const dx = position[0] - target[0];
  float const dz = position[2] - target[2];
  // Looking straight down or up leaves the heading undefined, so it is fixed at 0. The pitch is
  // three quarters of a turn for a target below, a quarter turn otherwise.
  if (dx == 0.0f && dz == 0.0f) {
    heading = 0.0f;
    pitch = target[1] < position[1] ? 4.712389f : 1.5707964f;
    return;
  }
  // Measured from target to position: heading 0 puts the target on the negative z side of the
  // camera.
  heading = CAM_atan2(dx, dz);
  pitch = CAM_atan2(target[1] - position[1], MATH_sqrt(dx * dx + dz * dz));
}

// The inverse of UpdateAngles. The horizontal terms are subtracted because the heading points from
// target to position, while a positive pitch raises the target.
void BasicCamera::AimFromAngles(float distance) {
  float const sh = CAM_sin(heading), ch = CAM_cos(heading);
  float const sp = CAM_sin(pitch), cp = CAM_cos(pitch);
  target[1] = position[1] + distance * sp;
  target[0] = position[0] - distance * cp * sh;
  target[2] = position[2] - distance * cp * ch;
}

void BasicCamera::SetDefault() {
  position[0] = 0.0f;
  position[1] = 100.0f;
  position[2] = 100.0f;
  target[0] = target[1] = target[2] = 0.0f;
  lensAngle = CAM_pi / 8.0f;
  roll = 0.0f;
  nearClip = 15.0f;
  farClip = 15000.0f;
  // Has to follow the position and target, from which it derives both angles.
  UpdateAngles();
}

float BasicCamera::Distance() const {
  float const dx = position[0] - target[0], dy = position[1] - target[1], dz = position[2] - target[2];
  return MATH_sqrt(dx * dx + dy * dy + dz * dz);
}

void BasicCamera::Mirror() {
  position[2] = -position[2];
  target[2] = -target[2];
  // Reflection in the plane z = 0 reverses the sense of rotation, hence the sign change.
  roll = -roll;
}

BasicCamera BasicCamera::Blend(const BasicCamera& a, const BasicCamera& b, float w) {
  float fa[12], fb[12];
  std::memcpy(fa, &a, sizeof fa);
  std::memcpy(fb, &b, sizeof fb);
  // w is the weight of a: 1 gives a, 0 gives b, 0.25 a quarter of a. The last two floats stay a's
  // until UpdateAngles derives the angles from the blended points, so no angle is averaged across
  // its wrap.
  for (int i = 0; i < 10; ++i) fa[i] = w * fa[i] + (1.0f - w) * fb[i];
  BasicCamera out;
  std::memcpy(&out, fa, sizeof fa);
  out.UpdateAngles();
  return out;
}
