#pragma once
// The graphics library's 4 × 4 matrix helpers: 16 floats row by row, points
// as row vectors, translation in the last row, so A × B applies A first.
// The determinant and the product are the engine's own matrix routines.

namespace GWGL {

// Below this magnitude a determinant counts as singular.
constexpr float kSingularDeterminant = 0.00001f;

float Determinant(const float* m);
// Writes the inverse of src into dst and returns the determinant; a
// singular src returns its determinant and leaves dst unchanged. dst must
// not be src.
float Invert(const float* src, float* dst);
// A singular m stays unchanged.
void InvertInPlace(float* m);
void SetIdentity(float* m);
void SetTranslation(float* m, float x, float y, float z);
void Copy(float* dst, const float* src);
// m = m × other.
void Multiply(float* m, const float* other);
// m = m × diag(sx, sy, sz, sw).
void Scale(float* m, float sx, float sy, float sz, float sw);

}  // namespace GWGL
