#pragma once
// The camera record shared by the camera stages, the highlight buffer and the
// renderer: 12 floats, positions in pitch units, angles in radians.

struct BasicCamera {
  float position[3];
  float target[3];
  float lensAngle;
  float roll;
  float nearClip;
  float farClip;
  float heading;  // atan2(position.x - target.x, position.z - target.z)
  float pitch;    // negative when looking down

  // Heading and pitch from position and target.
  void UpdateAngles();
  // Moves the target to distance along heading and pitch.
  void AimFromAngles(float distance);
  void SetDefault();
  float Distance() const;
  // Negates position.z, target.z and roll.
  void Mirror();
  // w * a + (1 - w) * b on the ten stored fields, then UpdateAngles.
  static BasicCamera Blend(const BasicCamera& a, const BasicCamera& b, float w);
};

static_assert(sizeof(BasicCamera) == 12 * sizeof(float));

inline constexpr float CAM_pi = 3.14159265f;
inline constexpr float CAM_twoPi = 6.2831853f;

// Radian forms over the engine's math entries (which work in turns).
float CAM_atan2(float y, float x);
float CAM_sin(float radians);
float CAM_cos(float radians);
