/*
 * Supplies the vector and matrix arithmetic that the quaternion and camera code builds on. The
 * routines keep no state, and the larger ones are layered on a few primitives: length on the dot
 * product, distance on subtraction and length, the array forms on their single-vector versions.
 * Where an element is needed after its place in the output may have been overwritten, it is first
 * copied to a local, which is what makes in-place calls work.
 */
#include "engine/platform/math/vecmath.h"

#include <cstring>

#include "engine/platform/util/engmath.h"

// A row vector sent through the result meets a first, then b. The temporary is needed because each
// output row reads the whole of b, and BuildView passes b as out.
void MAT4_multiply(const float* a, const float* b, float* out) {
  float t[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      t[i * 4 + j] = a[i * 4] * b[j] + a[i * 4 + 1] * b[4 + j] + a[i * 4 + 2] * b[8 + j] + a[i * 4 + 3] * b[12 + j];
  std::memcpy(out, t, sizeof(t));
}

void MAT4_transposeTo(const float* m, float* out) {
  // Writing straight into out would overwrite elements still to be read when both are one matrix.
  float t[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) t[j * 4 + i] = m[i * 4 + j];
  std::memcpy(out, t, sizeof(t));
}

// Equals m times a y rotation of the same sense as RotationY, but in turns: at 0.25 a row (1, 0,
// 0, w) becomes (0, 0, -1, w).
void MAT4_rotateY(const float* m, float angle, float* out) {
  float s = MATH_sinf(angle * MATH_radiansPerTurn), c = MATH_cosf(angle * MATH_radiansPerTurn);
  for (int r = 0; r < 4; ++r) {
    float x = m[r * 4], y = m[r * 4 + 1], z = m[r * 4 + 2], w = m[r * 4 + 3];
    out[r * 4] = x * c + z * s;
    out[r * 4 + 1] = y;
    out[r * 4 + 2] = z * c - x * s;
    out[r * 4 + 3] = w;
  }
}

// Each row moves by v in proportion to its own w. In an affine matrix the first three rows have w
// = 0 and stay put, while a fourth row (10, 0, 0, 1) with v = (5, 0, 0, 1) becomes (15, 0, 0, 1).
void MAT4_translate(const float* m, const float* v, float* out) {
  for (int r = 0; r < 4; ++r) {
    float w = m[r * 4 + 3];
    for (int c = 0; c < 3; ++c) out[r * 4 + c] = m[r * 4 + c] + v[c] * w;
    out[r * 4 + 3] = w * v[3];
  }
}

// Multiplies element by element; this is not a matrix product.
void MAT4_scaleElements(const float* a, const float* b, float* out) {
  for (int i = 0; i < 16; ++i) out[i] = a[i] * b[i];
}

// Takes w as 1 and ignores the matrix's fourth column, so it suits affine matrices.
void MATH_transformPoint(const float* p, const float* m, float* out) {
  float x = p[0], y = p[1], z = p[2];
  for (int c = 0; c < 3; ++c) out[c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c];
}

// Also takes w as 1, without reading p[3], but returns the resulting w undivided, leaving any
// perspective division to the caller.
void MAT4_transformPoint4(const float* p, const float* m, float* out) {
  float x = p[0], y = p[1], z = p[2];
  for (int c = 0; c < 4; ++c) out[c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c];
}

// Uses the vector's own w: 0 leaves the translation out, 1 applies it in full.
void MAT4_transformVector4(const float* v, const float* m, float* out) {
  float x = v[0], y = v[1], z = v[2], w = v[3];
  for (int c = 0; c < 4; ++c) out[c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + w * m[12 + c];
}

const float* VEC3_addNext(const float* a, const float* b, float* out) {
  for (int c = 0; c < 3; ++c) out[c] = a[c] + b[c];
  return a + 3;
}

const float* VEC3_subNext(const float* a, const float* b, float* out) {
  for (int c = 0; c < 3; ++c) out[c] = a[c] - b[c];
  return a + 3;
}

// Right-handed by formula: (1, 0, 0) × (0, 1, 0) gives (0, 0, 1). The locals let out be a or b.
const float* VEC3_crossNext(const float* a, const float* b, float* out) {
  float x = a[1] * b[2] - a[2] * b[1];
  float y = a[2] * b[0] - a[0] * b[2];
  float z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
  return a + 3;
}

const float* VEC3_crossTo(const float* a, const float* b, float* out) { return VEC3_crossNext(a, b, out); }

float VEC3_dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float VEC3_dotTo(const float* a, const float* b) { return VEC3_dot(a, b); }

// Packs one float per vector. Slot i never lies beyond the vector at 3i being read, so the results
// may overwrite the array itself.
void VEC3_dotArray(int n, const float* array, const float* v, float* out) {
  for (int i = 0; i < n; ++i) out[i] = VEC3_dot(array + 3 * i, v);
}

float MATH_length(const float* v) { return MATH_sqrtf(VEC3_dot(v, v)); }

void MATH_normalize(const float* v, float* out) {
  // The factor is fixed before the first write, so v may be normalized in place.
  float k = 1.0f / MATH_length(v);
  for (int c = 0; c < 3; ++c) out[c] = v[c] * k;
}

float VEC3_distance(const float* a, const float* b) {
  float d[3];
  // The order of subtraction doesn't matter, as the length squares each difference.
  VEC3_subNext(b, a, d);
  return MATH_length(d);
}

void VEC3_addArray(int n, const float* array, const float* v, float* out) {
  for (int i = 0; i < n; ++i) VEC3_addNext(array + 3 * i, v, out + 3 * i);
}

void VEC3_subArray(int n, const float* array, const float* v, float* out) {
  for (int i = 0; i < n; ++i) VEC3_subNext(array + 3 * i, v, out + 3 * i);
}

void VEC3_scaleArray(int n, const float* array, float s, float* out) {
  for (int i = 0; i < 3 * n; ++i) out[i] = array[i] * s;
}

void VEC4_scaleArray(int n, const float* array, float s, float* out) {
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < 3; ++c) out[4 * i + c] = array[4 * i + c] * s;
    out[4 * i + 3] = array[4 * i + 3];
  }
}

void VEC4_setLength(const float* v, float* out) {
  float w = v[3];
  // The length covers x, y and z alone. For (3, 4, 0, 10) it is 5, so k is 2 and the result is (6,
  // 8, 0, 10). A negative w reverses the direction.
  float k = w / MATH_length(v);
  for (int c = 0; c < 3; ++c) out[c] = v[c] * k;
  out[3] = w;
}
