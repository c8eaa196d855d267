#pragma once
// 4 x 4 float matrices and rotation quaternions for the ball's flight and the
// rotations of kick velocities. A matrix is row-major with the translation in
// row 3, so points are row vectors multiplied from the left.
#include "engine/platform/math/quatmath.h"
#include "engine/platform/util/engmath.h"

class Matrix4 {
 public:
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  // this = other x this
  void PreMultiply(const Matrix4& other);
  // For a matrix whose last column is (0, 0, 0, 1). A singular 3 x 3 part
  // leaves the matrix unchanged and gives false.
  bool InvertAffine();
  void Transpose();
  void PreRotate(float degrees, float x, float y, float z);
  void PreTranslate(float x, float y, float z);
  void PreTranslate(const COORD3& point);
  void PreScale(float x, float y, float z);
};

// Quaternions are (x, y, z, w), the vector part first. QUAT_multiply (the
// Hamilton product) comes with the engine's quaternion routines.
void QUAT_fromAxisAngle(const float* axis, float turns, float* out);
void QUAT_identity(float* out);
// Normalised linear blend the shorter way round.
void QUAT_nlerp(float t, const float* a, const float* b, float* out);
void QUAT_toMatrix(const float* q, Matrix4* out);
