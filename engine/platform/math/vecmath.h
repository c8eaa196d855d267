#pragma once
// Single-precision vector and matrix routines. A matrix is 16 floats row by
// row with the translation in the fourth row; points are row vectors
// (p' = p × M). Vectors are three floats, four-float vectors add w. An output
// may be the same array as an input unless a routine says otherwise.

void MAT4_multiply(const float* a, const float* b, float* out);
void MAT4_transposeTo(const float* m, float* out);
// Turns every row about y by angle (in turns).
void MAT4_rotateY(const float* m, float angle, float* out);
// m × the matrix whose fourth row is v (four floats).
void MAT4_translate(const float* m, const float* v, float* out);
void MAT4_scaleElements(const float* a, const float* b, float* out);
void MATH_transformPoint(const float* p, const float* m, float* out);
void MAT4_transformPoint4(const float* p, const float* m, float* out);
void MAT4_transformVector4(const float* v, const float* m, float* out);

// The *Next forms return a + 3 so that callers can walk arrays.
const float* VEC3_addNext(const float* a, const float* b, float* out);
const float* VEC3_subNext(const float* a, const float* b, float* out);
const float* VEC3_crossNext(const float* a, const float* b, float* out);
const float* VEC3_crossTo(const float* a, const float* b, float* out);
float VEC3_dot(const float* a, const float* b);
float VEC3_dotTo(const float* a, const float* b);
void VEC3_dotArray(int n, const float* array, const float* v, float* out);
float MATH_length(const float* v);
// A zero vector gives non-finite values.
void MATH_normalize(const float* v, float* out);
float VEC3_distance(const float* a, const float* b);
void VEC3_addArray(int n, const float* array, const float* v, float* out);
void VEC3_subArray(int n, const float* array, const float* v, float* out);
void VEC3_scaleArray(int n, const float* array, float s, float* out);
// Four-float elements: x, y, z scaled, w copied.
void VEC4_scaleArray(int n, const float* array, float s, float* out);
// x, y, z rescaled to the length held in v.w; w copied.
void VEC4_setLength(const float* v, float* out);
