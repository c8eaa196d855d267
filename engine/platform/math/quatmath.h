#pragma once
// Quaternions (x, y, z, w with w the scalar part), 4 × 4 determinant and
// inverse, the pair Shell sort and the debug camera view.
#include <cstdint>

void QUAT_tomatrix(const float* q, float* out);
void QUAT_tomatrixpos(const float* q, const float* position, float* out);
void QUAT_tomatrixscale(const float* scale, const float* q, float* out);
void QUAT_tomatrixscalepos(const float* scale, const float* q, const float* position, float* out);
void QUAT_frommatrix(const float* m, float* out);
void QUAT_multiply(const float* p, const float* q, float* out);
void VEC3_cross(const float* a, const float* b, float* out);
void MAT4_transpose(const float* m, float* out);
float MAT4_determinant(const float* m);
// Writes the inverse and returns the determinant; a determinant of exactly 0
// returns 0 and leaves out unchanged.
float MAT4_inverse(const float* m, float* out);
// Sorts keys in descending order, moving the parallel values with them.
void SORT_shellpairs(int count, std::int32_t* keys, std::int32_t* values);

// The debug camera: angles and lens in degrees, filled by the camera override.
struct DebugCamRecord {
  float pitch, heading, roll;
  float lens;
  float nearDist, farDist;
  float position[3];
  float view[16];
  float inverseView[16];
  float forward[3];
  float lookAt[3];
  bool fixedLookAt;
};
DebugCamRecord& DEBUGCAM_record();
void DEBUGCAM_getlens(float* nearDist, float* farDist, float* fov);
void DEBUGCAM_getview(float* pitch, float* heading, float* roll, float* x, float* y, float* z);
void DEBUGCAM_setviewmatrix(float a, float b, float c, float x, float y, float z);
void DEBUGCAM_update();
// The debug view matrix last stored by the two routines above.
const float* DEBUGCAM_viewmatrix();
