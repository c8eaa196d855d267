/*
 * Converts quaternions to row-vector matrices and back, inverts 4 × 4 matrices, sorts key/value
 * pairs and keeps the debug camera. The matrix builders start from RotationRows and then work
 * scale or translation into the finished rotation. The camera record is process-wide: changes made
 * through DEBUGCAM_record reach its matrices, forward vector and look-at point when
 * DEBUGCAM_update next runs. A second view matrix, filled by DEBUGCAM_setviewmatrix, is separate
 * from the record's and is the one DEBUGCAM_viewmatrix returns.
 */
#include "engine/platform/math/quatmath.h"

#include <cstring>

#include "engine/platform/math/vecmath.h"
#include "engine/platform/util/engmath.h"

namespace {

constexpr float kPi = 3.1415927f;

// Expects a unit quaternion, since nothing here normalizes it. A quarter turn about z, (0, 0,
// 0.7071, 0.7071), gives a first row of about (0, 1, 0), so x turns into y as in RotationZ(90).
void RotationRows(const float* q, float* out) {
  float x = q[0], y = q[1], z = q[2], w = q[3];
  const float r[16] = {
      1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
      2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
      2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
      0,                       0,                       0,                       1,
  };
  // Building in r first lets out overlap q.
  std::memcpy(out, r, sizeof(r));
}

void SetTranslation(float* m, const float* p) {
  m[12] = p[0];
  m[13] = p[1];
  m[14] = p[2];
}

// Scaling rows instead of columns applies the scale before the rotation, along the object's own
// axes. The fourth row and column stay as they are.
void ScaleRows(float* m, const float* scale) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r * 4 + c] *= scale[r];
}

// The 3 × 3 minor of m without row r and column c.
float Minor(const float* m, int r, int c) {
  float v[9];
  int k = 0;
  for (int i = 0; i < 4; ++i) {
    if (i == r) continue;
    for (int j = 0; j < 4; ++j)
      if (j != c) v[k++] = m[i * 4 + j];
  }
  return v[0] * (v[4] * v[8] - v[5] * v[7]) - v[1] * (v[3] * v[8] - v[5] * v[6]) + v[2] * (v[3] * v[7] - v[4] * v[6]);
}

// Rotations for row vectors, angles in degrees.
void RotationX(float deg, float* m) {
  float s = MATH_sinf(deg / 180 * kPi), c = MATH_cosf(deg / 180 * kPi);
  const float r[16] = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
  std::memcpy(m, r, sizeof(r));
}
void RotationY(float deg, float* m) {
  float s = MATH_sinf(deg / 180 * kPi), c = MATH_cosf(deg / 180 * kPi);
  const float r[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
  std::memcpy(m, r, sizeof(r));
}
void RotationZ(float deg, float* m) {
  float s = MATH_sinf(deg / 180 * kPi), c = MATH_cosf(deg / 180 * kPi);
  const float r[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(m, r, sizeof(r));
}

// Point translated by (-x, -y, -z), then turned about y (b), x (a) and z (c).
void BuildView(float a, float b, float c, float x, float y, float z, float* out) {
  float m[16], r[16];
  RotationZ(c, m);
  RotationX(a, r);
  MAT4_multiply(r, m, m);
  RotationY(b, r);
  MAT4_multiply(r, m, m);
  const float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1};
  MAT4_multiply(t, m, out);
}

// Inverse of an affine matrix (fourth column 0, 0, 0, 1).
void AffineInverse(const float* m, float* out) {
  // Inverts the 3 × 3 part as transposed cofactors over its determinant, which must not be zero;
  // the rotation and translation from BuildView give about 1.
  float a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
  float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  float k = 1.0f / det;
  float r[16] = {(e * i - f * h) * k, (c * h - b * i) * k, (b * f - c * e) * k, 0,
                 (f * g - d * i) * k, (a * i - c * g) * k, (c * d - a * f) * k, 0,
                 (d * h - e * g) * k, (b * g - a * h) * k, (a * e - b * d) * k, 0,
                 0, 0, 0, 1};
  // The new translation is the old one negated and taken through the inverted 3 × 3 part. For an
  // unrotated view at x = 5, m[12] is -5 and r[12] becomes 5, the camera's position again.
  for (int col = 0; col < 3; ++col)
    r[12 + col] = -(m[12] * r[col] + m[13] * r[4 + col] + m[14] * r[8 + col]);
  std::memcpy(out, r, sizeof(r));
}

DebugCamRecord MakeDefaultCamera() {
  // The braces zero the remaining fields, so both matrices hold zeros until DEBUGCAM_update fills
  // them.
  DebugCamRecord cam{};
  cam.lens = 60;
  cam.nearDist = 20;
  cam.farDist = 17500;
  return cam;
}

DebugCamRecord g_camera = MakeDefaultCamera();
// Identity until DEBUGCAM_setviewmatrix first stores a view.
float g_sceneDebugView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

void QUAT_tomatrix(const float* q, float* out) { RotationRows(q, out); }

// position is read after out has been filled, so the two must not overlap.
void QUAT_tomatrixpos(const float* q, const float* position, float* out) {
  RotationRows(q, out);
  SetTranslation(out, position);
}

// scale is read after out has been written, so it needs storage of its own.
void QUAT_tomatrixscale(const float* scale, const float* q, float* out) {
  RotationRows(q, out);
  ScaleRows(out, scale);
}

void QUAT_tomatrixscalepos(const float* scale, const float* q, const float* position, float* out) {
  QUAT_tomatrixscale(scale, q, out);
  SetTranslation(out, position);
}

// Expects a pure rotation; any scale has to be removed first. Both branches divide by twice a
// component known to be at least one half, which keeps the division well conditioned.
void QUAT_frommatrix(const float* m, float* out) {
  auto at = [m](int r, int c) { return m[r * 4 + c]; };
  float t = at(0, 0) + at(1, 1) + at(2, 2);
  float x, y, z, w;
  // For a rotation the trace is 4w² - 1, so s is 2w and at least 1 here. Identity has trace 3,
  // giving s = 2 and w = 1. The differences below equal 4xw, 4yw and 4zw.
  if (t >= 0) {
    float s = MATH_sqrtf(t + 1);
    w = s / 2;
    float k = 0.5f / s;
    x = (at(1, 2) - at(2, 1)) * k;
    y = (at(2, 0) - at(0, 2)) * k;
    z = (at(0, 1) - at(1, 0)) * k;
  } else {
    // The largest diagonal element i decides; j and k follow it cyclically.
    int i = 0;
    // Strict comparisons leave a tie with the lower index.
    if (at(1, 1) > at(0, 0)) i = 1;
    if (at(2, 2) > at(0, 0) && at(2, 2) > at(1, 1)) i = 2;
    int j = (i + 1) % 3, k = (i + 2) % 3;
    float q[3];
    // s is twice the component on axis i. A half turn about z has the diagonal (-1, -1, 1): i is
    // 2, s is sqrt(1 + 2 + 1) = 2, so z is 1 and w is 0.
    float s = MATH_sqrtf(at(i, i) - (at(j, j) + at(k, k)) + 1);
    float f = 0.5f / s;
    q[i] = s / 2;
    q[j] = (at(j, i) + at(i, j)) * f;
    q[k] = (at(k, i) + at(i, k)) * f;
    w = (at(j, k) - at(k, j)) * f;
    x = q[0], y = q[1], z = q[2];
  }
  out[0] = x;
  out[1] = y;
  out[2] = z;
  out[3] = w;
}

// Hamilton product: w is the product of the scalars minus the dot product, and the vector part
// adds the cross product p × q. Order matters: through QUAT_tomatrix the result turns a point by q
// first, then by p. The inputs are read in full before out is written, so out may be either of
// them.
void QUAT_multiply(const float* p, const float* q, float* out) {
  float w = p[3] * q[3] - p[0] * q[0] - p[1] * q[1] - p[2] * q[2];
  float c[3];
  VEC3_crossNext(p, q, c);
  float x = p[3] * q[0] + q[3] * p[0] + c[0];
  float y = p[3] * q[1] + q[3] * p[1] + c[1];
  float z = p[3] * q[2] + q[3] * p[2] + c[2];
  out[0] = x;
  out[1] = y;
  out[2] = z;
  out[3] = w;
}

void VEC3_cross(const float* a, const float* b, float* out) { VEC3_crossNext(a, b, out); }

void MAT4_transpose(const float* m, float* out) { MAT4_transposeTo(m, out); }

// Expands along the first row, with alternating signs on the four minors.
float MAT4_determinant(const float* m) {
  return m[0] * Minor(m, 0, 0) - m[1] * Minor(m, 0, 1) + m[2] * Minor(m, 0, 2) - m[3] * Minor(m, 0, 3);
}

float MAT4_inverse(const float* m, float* out) {
  float cof[16];
  // The sign is negative where row plus column is odd. Keeping the cofactors in their own array
  // lets out be the same matrix as m.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) cof[r * 4 + c] = ((r + c) & 1 ? -1.0f : 1.0f) * Minor(m, r, c);
  // Reuses the first row's cofactors. For a diagonal of (2, 2, 2, 1), cof[0] is 4 and det is 8, so
  // out[0] becomes 0.5.
  float det = m[0] * cof[0] + m[1] * cof[1] + m[2] * cof[2] + m[3] * cof[3];
  if (det == 0) return 0;
  float k = 1.0f / det;
  // The inverse is the transposed cofactor matrix over the determinant.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r * 4 + c] = cof[c * 4 + r] * k;
  return det;
}

void SORT_shellpairs(int count, std::int32_t* keys, std::int32_t* values) {
  static const int kGaps[] = {1, 4, 13, 40, 121, 364, 1093, 3280, 9841, 29524, 88573, 265720, 797161};
  // Picks the largest gap below count, or 1 for tiny lists: 14 pairs start at gap 13, 13 pairs at
  // gap 4. With a count of 0 or 1 the loops below move nothing.
  int g = 0;
  while (g + 1 < int(sizeof(kGaps) / sizeof(kGaps[0])) && kGaps[g + 1] < count) ++g;
  for (; g >= 0; --g) {
    int gap = kGaps[g];
    for (int i = gap; i < count; ++i) {
      std::int32_t k = keys[i], v = values[i];
      int j = i;
      // The strict comparison stops at equal keys, yet passes with larger gaps can still reorder
      // them, so ties keep no promised order. The last pass, at gap 1, is a plain insertion sort
      // and settles the final order.
      for (; j >= gap && keys[j - gap] < k; j -= gap) {
        keys[j] = keys[j - gap];
        values[j] = values[j - gap];
      }
      keys[j] = k;
      values[j] = v;
    }
  }
}

DebugCamRecord& DEBUGCAM_record() { return g_camera; }

// Each output is optional. The lens leaves in radians: 60 degrees becomes about 1.047.
void DEBUGCAM_getlens(float* nearDist, float* farDist, float* fov) {
  if (nearDist) *nearDist = g_camera.nearDist;
  if (farDist) *farDist = g_camera.farDist;
  if (fov) *fov = g_camera.lens / 180 * kPi;
}

// Angles come out negated and in radians, so a pitch of 90 gives about -1.571; the position is
// passed on unchanged. Each pointer must be valid, unlike those of DEBUGCAM_getlens.
void DEBUGCAM_getview(float* pitch, float* heading, float* roll, float* x, float* y, float* z) {
  *pitch = -(g_camera.pitch / 180 * kPi);
  *heading = -(g_camera.heading / 180 * kPi);
  *roll = -(g_camera.roll / 180 * kPi);
  *x = g_camera.position[0];
  *y = g_camera.position[1];
  *z = g_camera.position[2];
}

// Takes degrees, with a about x, b about y and c about z, and leaves the camera record alone.
void DEBUGCAM_setviewmatrix(float a, float b, float c, float x, float y, float z) {
  BuildView(a, b, c, x, y, z, g_sceneDebugView);
}

void DEBUGCAM_update() {
  DebugCamRecord& cam = g_camera;
  BuildView(cam.pitch, cam.heading, cam.roll, cam.position[0], cam.position[1], cam.position[2], cam.view);
  // Needs the view built just above.
  AffineInverse(cam.view, cam.inverseView);
  // The offsets make forward the negated third column of the view's rotation, so the camera looks
  // down its own -z and roll has no effect. With pitch and heading 0, p is -90° and h is 180°,
  // which gives (0, 0, -1).
  float p = (cam.pitch - 90) / 180 * kPi, h = (180 - cam.heading) / 180 * kPi;
  cam.forward[0] = -MATH_sinf(h) * MATH_sinf(p);
  cam.forward[1] = -MATH_cosf(p);
  cam.forward[2] = -MATH_sinf(p) * MATH_cosf(h);
  // A fixed look-at point keeps its value; otherwise it lies 1600 units ahead, so it has to follow
  // the forward vector's update.
  if (!cam.fixedLookAt)
    for (int c = 0; c < 3; ++c) cam.lookAt[c] = cam.position[c] + 1600 * cam.forward[c];
}

const float* DEBUGCAM_viewmatrix() { return g_sceneDebugView; }
