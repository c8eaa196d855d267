/*
 * Composes 4 x 4 row-vector transforms and blends and converts rotation quaternions. PreRotate,
 * PreTranslate and PreScale each build a matrix for one step and hand it to PreMultiply, so the
 * step added last acts on a point first. PreRotate takes degrees, while QUAT_fromAxisAngle takes
 * turns.
 */
#include "engine/sim/match/matrix4.h"

#include <cmath>

#include "engine/platform/math/vecmath.h"
#include "engine/platform/util/rand.h"

// The result overwrites the right-hand operand, so MAT4_multiply has to accept an output that is
// also an input.
void Matrix4::PreMultiply(const Matrix4& other) { MAT4_multiply(other.m, m, m); }

bool Matrix4::InvertAffine() {
  auto a = [this](int r, int c) { return m[r * 4 + c]; };
  // Cofactors of the 3 x 3 part, already transposed into the adjugate.
  const float c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
  const float c01 = a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2);
  const float c02 = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
  const float c10 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
  const float c11 = a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0);
  const float c12 = a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2);
  const float c20 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
  const float c21 = a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1);
  const float c22 = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
  // Expands along the first row, reusing the three cofactors that form the adjugate's first
  // column.
  const float det = a(0, 0) * c00 + a(0, 1) * c10 + a(0, 2) * c20;
  // Data can be singular; dividing by zero would fill the matrix with
  // infinities that spread through everything it touches.
  if (det == 0 || !std::isfinite(det)) return false;
  const float inv[9] = {c00 / det, c01 / det, c02 / det, c10 / det, c11 / det,
                        c12 / det, c20 / det, c21 / det, c22 / det};
  // Saved first because the last loop overwrites row 3 while still needing all three values. The
  // new translation is -t x inverse: a scale of 2 with translation 6 inverts to 0.5 and -3.
  const float tx = a(3, 0), ty = a(3, 1), tz = a(3, 2);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r * 4 + c] = inv[r * 3 + c];
  for (int c = 0; c < 3; ++c) m[12 + c] = -(tx * inv[c] + ty * inv[3 + c] + tz * inv[6 + c]);
  return true;
}

void Matrix4::Transpose() { MAT4_transposeTo(m, m); }

void Matrix4::PreRotate(float degrees, float x, float y, float z) {
  // The axis may have any length except zero.
  const float len = MATH_sqrt(x * x + y * y + z * z);
  x /= len;
  y /= len;
  z /= len;
  const float rad = degrees * (3.1415927f / 180.0f);
  const float s = MATH_sinf(rad), c = MATH_cosf(rad);
  const float k = 1 - c;
  // The row-vector form: the transpose of the column-vector rotation.
  Matrix4 r;
  r.m[0] = x * x * k + c;
  r.m[1] = x * y * k + z * s;
  r.m[2] = x * z * k - y * s;
  r.m[4] = y * x * k - z * s;
  r.m[5] = y * y * k + c;
  r.m[6] = y * z * k + x * s;
  r.m[8] = z * x * k + y * s;
  r.m[9] = z * y * k - x * s;
  r.m[10] = z * z * k + c;
  PreMultiply(r);
}

namespace {
// An identity with the given diagonal and translation row.
Matrix4 ScaleTranslate(float sx, float sy, float sz, float tx, float ty, float tz) {
  Matrix4 t;
  t.m[0] = sx;
  t.m[5] = sy;
  t.m[10] = sz;
  t.m[12] = tx;
  t.m[13] = ty;
  t.m[14] = tz;
  return t;
}
}  // namespace

void Matrix4::PreTranslate(float x, float y, float z) { PreMultiply(ScaleTranslate(1, 1, 1, x, y, z)); }
void Matrix4::PreTranslate(const COORD3& p) { PreTranslate(p.x, p.y, p.z); }
void Matrix4::PreScale(float x, float y, float z) { PreMultiply(ScaleTranslate(x, y, z, 0, 0, 0)); }

void QUAT_fromAxisAngle(const float* axis, float turns, float* out) {
  float s, c;
  // A quaternion holds half the angle: a quarter turn (0.25) takes the sine and cosine of 0.125
  // turns, both about 0.707.
  MATH_sinCosTurns(turns * 0.5f, &s, &c);
  out[0] = axis[0] * s;
  out[1] = axis[1] * s;
  out[2] = axis[2] * s;
  out[3] = c;
}

void QUAT_identity(float* out) {
  out[0] = out[1] = out[2] = 0;
  out[3] = 1;
}

void QUAT_nlerp(float t, const float* a, const float* b, float* out) {
  float sum = 0, diff = 0;
  for (int i = 0; i < 4; ++i) {
    const float p = a[i] + b[i], q = a[i] - b[i];
    sum += p * p;
    diff += q * q;
  }
  float r[4];
  // sum - diff is four times the dot product, so sum >= diff means a and b lie in the same half.
  // Otherwise the blend runs towards -b, which is the same rotation. For unit inputs and t in 0..1
  // the length stays at or above about 0.707, so the division holds. The local r lets out be a or
  // b.
  for (int i = 0; i < 4; ++i) r[i] = sum >= diff ? a[i] + t * (b[i] - a[i]) : a[i] - t * (a[i] + b[i]);
  const float len = MATH_sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
  for (int i = 0; i < 4; ++i) out[i] = r[i] / len;
}

void QUAT_toMatrix(const float* q, Matrix4* out) { QUAT_tomatrix(q, out->m); }
