// The matrix helpers against GLM on random inputs, and their edge cases.
#include "engine/render/images/glmatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include <glm/glm.hpp>

namespace {

// Our row-major row-vector matrix, read as GLM's column-major memory, is
// the transpose; determinants agree, inverses and products map through the
// same transpose (A × B here is GB × GA there).
glm::mat4 AsGlm(const float* m) {
  // Memory order is kept: m[1], our row 0 and column 1, becomes g[0][1], which is column 0 and row
  // 1 in GLM.
  glm::mat4 g;
  std::memcpy(&g[0][0], m, 16 * sizeof(float));
  return g;
}

void Random(std::mt19937& rng, float* m) {
  std::uniform_real_distribution<float> d(-4.0f, 4.0f);
  for (int i = 0; i < 16; ++i) m[i] = d(rng);
}

// The tolerance is absolute near zero and relative for large entries: with tol 1e-5 an expected 9
// allows 1e-4. A tol of 0 demands equality.
void ExpectNear(const float* a, const float* b, float tol) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], tol * (1.0f + std::fabs(b[i]))) << "entry " << i;
}

TEST(GlMatrix, DeterminantInverseAndProductAgreeWithGlm) {
  // The fixed seed repeats the same inputs from run to run, so a failure can be reproduced.
  std::mt19937 rng(20260117);
  for (int n = 0; n < 200; ++n) {
    float a[16], b[16];
    Random(rng, a);
    Random(rng, b);
    glm::mat4 ga = AsGlm(a), gb = AsGlm(b);
    float det = GWGL::Determinant(a);
    EXPECT_NEAR(det, glm::determinant(ga), 1e-3f * (1.0f + std::fabs(det)));

    float inv[16];
    // Near-singular inputs are left out, because a tiny determinant magnifies rounding differences
    // between the two inverses.
    if (std::fabs(det) > 0.01f) {
      EXPECT_FLOAT_EQ(GWGL::Invert(a, inv), det);
      glm::mat4 gi = glm::inverse(ga);
      ExpectNear(inv, &gi[0][0], 2e-3f);
    }

    float product[16];
    GWGL::Copy(product, a);
    GWGL::Multiply(product, b);
    glm::mat4 gp = gb * ga;
    ExpectNear(product, &gp[0][0], 1e-5f);
  }
}

TEST(GlMatrix, SingularThresholdLeavesTheDestination) {
  struct Case {
    const char* name;
    float det;
    bool inverts;
  } cases[] = {
      {"exactly zero", 0.0f, false},
      {"0.000005", 0.000005f, false},
      {"just below the limit", 0.0000099f, false},
      {"negative below the limit", -0.0000099f, false},
      {"just above the limit", 0.0000101f, true},
      {"negative above the limit", -0.0000101f, true},
  };
  for (const Case& c : cases) {
    float m[16];
    GWGL::SetIdentity(m);
    // An identity with only m[0] replaced has exactly that value as its determinant, and its
    // inverse differs from the identity only in 1 / m[0].
    m[0] = c.det;
    float dst[16];
    // No entry of the inverse is 7, so a surviving 7 proves that dst was not written.
    for (float& f : dst) f = 7.0f;
    EXPECT_FLOAT_EQ(GWGL::Invert(m, dst), c.det) << c.name;
    if (c.inverts) {
      EXPECT_FLOAT_EQ(dst[0], 1.0f / c.det) << c.name;
      EXPECT_FLOAT_EQ(dst[5], 1.0f) << c.name;
    } else {
      for (float f : dst) EXPECT_EQ(f, 7.0f) << c.name;
    }
    // The same limit must hold in place, where the unchanged result is the input itself.
    float same[16];
    GWGL::Copy(same, m);
    GWGL::InvertInPlace(same);
    EXPECT_EQ(same[0], c.inverts ? 1.0f / c.det : c.det) << c.name;
  }
}

TEST(GlMatrix, TranslationInvertsToTheOppositeTranslation) {
  float m[16], expected[16];
  GWGL::SetTranslation(m, 3.0f, -2.5f, 40.0f);
  EXPECT_EQ(m[12], 3.0f);
  EXPECT_EQ(m[13], -2.5f);
  EXPECT_EQ(m[14], 40.0f);
  GWGL::InvertInPlace(m);
  // Under the row-vector convention the inverse of a pure translation just negates the last row.
  GWGL::SetTranslation(expected, -3.0f, 2.5f, -40.0f);
  ExpectNear(m, expected, 1e-6f);
}

TEST(GlMatrix, ScaleMultipliesColumnsInPlace) {
  float m[16];
  for (int i = 0; i < 16; ++i) m[i] = float(i + 1);
  // Four different factors reveal rows mistaken for columns.
  float diag[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 5, 0, 0, 0, 0, 7};
  float expected[16];
  GWGL::Copy(expected, m);
  GWGL::Multiply(expected, diag);
  GWGL::Scale(m, 2, 3, 5, 7);
  // Products of small whole numbers are exact in floats, so no tolerance is needed.
  ExpectNear(m, expected, 0.0f);
  EXPECT_EQ(m[1], 2.0f * 3.0f);   // row 0, column 1 scaled by sy
  EXPECT_EQ(m[12], 13.0f * 2.0f); // row 3, column 0 scaled by sx
}

TEST(GlMatrix, MultiplyWithItself) {
  float m[16];
  GWGL::SetTranslation(m, 1.0f, 2.0f, 3.0f);
  // Here both factors and the destination are one array; moving by (1, 2, 3) twice must give (2,
  // 4, 6).
  GWGL::Multiply(m, m);
  float expected[16];
  GWGL::SetTranslation(expected, 2.0f, 4.0f, 6.0f);
  ExpectNear(m, expected, 0.0f);
}

}  // namespace
