#pragma once
// The frame's current matrices (row vectors, translation in the last row):
// world, view and projection with the products the render methods load.
// Main thread only.

namespace GWLAB {

struct FrameMatrices {
  float world[16];
  float view[16];
  float projection[16];
  float viewProjection[16];
  float worldView[16];
  float worldViewProjection[16];
};

// Identity everywhere until set.
const FrameMatrices& CurrentMatrices();
// Sets the world matrix and recomputes world × view and world × view ×
// projection.
void SetWorldMatrix(const float* world);
// Sets view and projection and recomputes every product.
void SetViewProjection(const float* view, const float* projection);

}  // namespace GWLAB
