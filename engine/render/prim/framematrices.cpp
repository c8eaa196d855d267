// The frame's current matrices.
#include "engine/render/prim/framematrices.h"

#include "engine/render/images/glmatrix.h"

#include <initializer_list>

namespace GWLAB {

namespace {

FrameMatrices MakeIdentity() {
  FrameMatrices m;
  for (float* x : {m.world, m.view, m.projection, m.viewProjection, m.worldView, m.worldViewProjection})
    GWGL::SetIdentity(x);
  return m;
}

FrameMatrices g_matrices = MakeIdentity();

// Multiply works in place, the left factor being its destination, hence the copy before each
// product. With row vectors the order is world, view, projection.
void Recompute() {
  FrameMatrices& m = g_matrices;
  GWGL::Copy(m.viewProjection, m.view);
  GWGL::Multiply(m.viewProjection, m.projection);
  GWGL::Copy(m.worldView, m.world);
  GWGL::Multiply(m.worldView, m.view);
  // Builds on the worldView finished just above, so the order of these blocks matters. Both
  // setters end here, which keeps the products in step with their factors.
  GWGL::Copy(m.worldViewProjection, m.worldView);
  GWGL::Multiply(m.worldViewProjection, m.projection);
}

}  // namespace

const FrameMatrices& CurrentMatrices() { return g_matrices; }

void SetWorldMatrix(const float* world) {
  GWGL::Copy(g_matrices.world, world);
  Recompute();
}

void SetViewProjection(const float* view, const float* projection) {
  GWGL::Copy(g_matrices.view, view);
  GWGL::Copy(g_matrices.projection, projection);
  Recompute();
}

}  // namespace GWLAB
