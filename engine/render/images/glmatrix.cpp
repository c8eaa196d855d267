// The graphics library's 4 × 4 matrix helpers.
#include "engine/render/images/glmatrix.h"

#include "engine/platform/math/quatmath.h"
#include "engine/platform/math/vecmath.h"

#include <cmath>
#include <cstring>

namespace GWGL {

// Determinant, inverse and product are handed to the MAT4 routines, while the other helpers work
// directly on the 16 floats; InvertInPlace goes through a copy because Invert needs a separate
// source.
float Determinant(const float* m) { return MAT4_determinant(m); }

float Invert(const float* src, float* dst) {
  float det = MAT4_determinant(src);
  // The magnitude is tested, so -0.0000099 also returns here, before dst is touched.
  if (std::fabs(det) < kSingularDeterminant) return det;
  return MAT4_inverse(src, dst);
}

void InvertInPlace(float* m) {
  float copy[16];
  Copy(copy, m);
  Invert(copy, m);
}

void SetIdentity(float* m) {
  std::memset(m, 0, 16 * sizeof(float));
  m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void SetTranslation(float* m, float x, float y, float z) {
  SetIdentity(m);
  m[12] = x;
  m[13] = y;
  m[14] = z;
}

void Copy(float* dst, const float* src) { std::memmove(dst, src, 16 * sizeof(float)); }

void Multiply(float* m, const float* other) { MAT4_multiply(m, other, m); }

void Scale(float* m, float sx, float sy, float sz, float sw) {
  const float s[4] = {sx, sy, sz, sw};
  // The factor follows the column, so the translation row is scaled too.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r * 4 + c] *= s[c];
}

}  // namespace GWGL
