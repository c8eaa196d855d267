// Vector, matrix, quaternion and fixed-point routines, checked against Eigen
// and libm.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <cmath>
#include <cstring>
#include <random>

#include "engine/platform/math/fixed.h"
#include "engine/platform/math/quatmath.h"
#include "engine/platform/math/vecmath.h"

namespace {

using RowMat = Eigen::Matrix<float, 4, 4, Eigen::RowMajor>;

// Reads 16 floats row by row and returns a copy, so later writes to m do not change the result.
RowMat AsEigen(const float* m) { return Eigen::Map<const RowMat>(m); }

void RandomMatrix(std::mt19937& rng, float* m) {
  std::uniform_real_distribution<float> d(-2, 2);
  for (int i = 0; i < 16; ++i) m[i] = d(rng);
}

// A random unit quaternion (x, y, z, w).
void RandomQuat(std::mt19937& rng, float* q) {
  std::normal_distribution<float> d;
  float n = 0;
  for (int i = 0; i < 4; ++i) {
    q[i] = d(rng);
    n += q[i] * q[i];
  }
  // Normally distributed components divided by their length give directions spread evenly over all
  // rotations. The sum n is complete before the first division.
  for (int i = 0; i < 4; ++i) q[i] /= std::sqrt(n);
}

// 65536 stands for 1.0, and for a full turn where the value is an angle. So 3/2 gives 1.5 × 65536
// = 98304, and atan2 (1,1) an eighth of a turn, 8192. The half turn comes back as 0x8000, not
// -0x8000.
TEST(FixedPoint, NamedValues) {
  struct Case {
    const char* name;
    std::int32_t got, want;
  } cases[] = {
      {"sin 0", FIXED_sin(0), 0},
      {"sin quarter", FIXED_sin(0x4000), 65536},
      {"cos half", FIXED_cos(0x8000), -65536},
      {"atan2 (0,1)", FIXED_atan2(0, 1), 0},
      {"atan2 (1,0)", FIXED_atan2(1, 0), 0x4000},
      {"atan2 (0,-1)", FIXED_atan2(0, -1), 0x8000},
      {"atan2 (-1,0)", FIXED_atan2(-1, 0), -0x4000},
      {"atan2 (1,1)", FIXED_atan2(1, 1), 8192},
      {"div 3/2", FIXED_div(3, 2), 98304},
      {"div -7/2", FIXED_div(-7, 2), -229376},
      {"ratio", FIXED_ratio(1000, 3), 21845333},
      {"sinIndex 1", FIXED_sinIndex(1), 402},
      {"cosIndex 0", FIXED_cosIndex(0), 65536},
      {"sinIndex 768", FIXED_sinIndex(768), -65536},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// The step from the tabled point, 411774 / 2^30 per angle unit: angles
// where a step constant one or two away gives another value (411775 gives
// the same everywhere, the shifts drop its difference).
TEST(FixedPoint, SineStepBetweenTablePoints) {
  // The last case also shows that a result can pass the ends of the range slightly: -65538 is
  // below -65536, so callers cannot count on a magnitude of at most 65536.
  struct Case {
    std::int32_t angle, sin, cos;
  } const cases[] = {
      {889, 5579, 65299},     // 411773 gives sine 5578
      {4333, 26449, 59961},   // 411773 gives cosine 59962
      {288, 1808, 65511},     // 411776 gives sine 1809
      {32757, 68, -65538},    // 411773 gives sine 69
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FIXED_sin(c.angle), c.sin) << c.angle;
    EXPECT_EQ(FIXED_cos(c.angle), c.cos) << c.angle;
  }
}

// One table step of the sine is 2π/1024 × 65536 ≈ 402 units.
TEST(FixedPoint, SineAndCosineFollowLibm) {
  // Covers more than a full turn on both sides of zero. Table points lie 64 units apart and 37 is
  // odd, so the angles fall at varying distances from them.
  for (std::int32_t a = -70000; a <= 70000; a += 37) {
    double rad = a * 2 * M_PI / 65536;
    EXPECT_NEAR(FIXED_sin(a), std::sin(rad) * 65536, 402) << a;
    EXPECT_NEAR(FIXED_cos(a), std::cos(rad) * 65536, 402) << a;
  }
}

// One table step of the arctangent is at most 41 angle units.
TEST(FixedPoint, Atan2FollowsLibm) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::int32_t> d(-1000000, 1000000);
  for (int i = 0; i < 20000; ++i) {
    std::int32_t a = d(rng), b = d(rng);
    double want = std::atan2(double(a), double(b)) / (2 * M_PI) * 65536;
    double got = FIXED_atan2(a, b);
    double diff = std::fabs(got - want);
    // Angles on either side of the half turn are neighbours: 32760 against -32768 differs by
    // 65528, which is really 8 units.
    if (diff > 32768) diff = 65536 - diff;
    EXPECT_LE(diff, 41) << a << "," << b;
  }
}

TEST(Matrices, MultiplyTransposeAndTransformsFollowEigen) {
  std::mt19937 rng(1);
  for (int i = 0; i < 200; ++i) {
    float a[16], b[16], out[16];
    RandomMatrix(rng, a);
    RandomMatrix(rng, b);
    MAT4_multiply(a, b, out);
    EXPECT_TRUE(AsEigen(out).isApprox(AsEigen(a) * AsEigen(b), 1e-5f));
    float inPlace[16];
    // The output may be the first operand, and below the second. The comparison is byte for byte,
    // so working in place must not change even the rounding.
    std::memcpy(inPlace, a, sizeof(a));
    MAT4_multiply(inPlace, b, inPlace);
    EXPECT_EQ(0, std::memcmp(inPlace, out, sizeof(out)));
    std::memcpy(inPlace, b, sizeof(b));
    MAT4_multiply(a, inPlace, inPlace);
    EXPECT_EQ(0, std::memcmp(inPlace, out, sizeof(out)));

    MAT4_transpose(a, out);
    EXPECT_TRUE(AsEigen(out).isApprox(AsEigen(a).transpose()));
    std::memcpy(inPlace, a, sizeof(a));
    MAT4_transpose(inPlace, inPlace);
    EXPECT_EQ(0, std::memcmp(inPlace, out, sizeof(out)));

    // Points are row vectors, multiplied from the left with a fourth component of 1, so the
    // matrix's last row acts as the translation.
    float p[4] = {a[0], a[5], a[10], 1}, r4[4], r3[3];
    Eigen::RowVector4f want = Eigen::Map<Eigen::RowVector4f>(p) * AsEigen(b);
    MAT4_transformPoint4(p, b, r4);
    MATH_transformPoint(p, b, r3);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(r4[c], want[c], 1e-4f);
    // The three-component form matches the undivided product: it does not divide by the fourth
    // component, though these random matrices make it differ from 1.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(r3[c], want[c], 1e-4f);
    // Here the fourth component is an arbitrary number, which the transform has to use as given.
    float v[4] = {a[1], a[2], a[3], a[4]};
    want = Eigen::Map<Eigen::RowVector4f>(v) * AsEigen(b);
    MAT4_transformVector4(v, b, r4);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(r4[c], want[c], 1e-4f);
  }
}

TEST(Matrices, TranslateAndRotateYAreProductsWithTheirMatrices) {
  std::mt19937 rng(2);
  float m[16], out[16];
  RandomMatrix(rng, m);
  // The 0.5 shows that the fourth component goes into the matrix too and is not taken as 1.
  float v[4] = {1.5f, -2, 3, 0.5f};
  MAT4_translate(m, v, out);
  RowMat t = RowMat::Identity();
  t.row(3) << v[0], v[1], v[2], v[3];
  EXPECT_TRUE(AsEigen(out).isApprox(AsEigen(m) * t, 1e-5f));

  // The angle is in turns: 0.125 is 45 degrees, the π/4 used for the expected matrix.
  MAT4_rotateY(m, 0.125f, out);
  RowMat ry = RowMat::Identity();
  float c = std::cos(float(M_PI) / 4), s = std::sin(float(M_PI) / 4);
  // The signs suit row vectors: the x axis goes to (c, 0, -s).
  ry(0, 0) = c, ry(0, 2) = -s, ry(2, 0) = s, ry(2, 2) = c;
  EXPECT_TRUE(AsEigen(out).isApprox(AsEigen(m) * ry, 1e-5f));
}

TEST(Matrices, DeterminantAndInverseFollowEigen) {
  std::mt19937 rng(3);
  for (int i = 0; i < 300; ++i) {
    float m[16], inv[16];
    RandomMatrix(rng, m);
    if (i % 2) {  // a rigid matrix: rotation and translation
      // The position is taken from the random matrix before QUAT_tomatrixpos overwrites it, so
      // this has to come first. It reaches up to 200 units from the origin.
      float q[4], pos[3] = {m[0] * 100, m[1] * 100, m[2] * 100};
      RandomQuat(rng, q);
      QUAT_tomatrixpos(q, pos, m);
    }
    RowMat e = AsEigen(m);
    float det = MAT4_determinant(m);
    // The tolerance grows with the determinant but does not fall below 1e-3, which keeps values
    // near zero from failing on rounding.
    EXPECT_NEAR(det, e.determinant(), 1e-3f * std::max(1.0f, std::fabs(e.determinant())));
    EXPECT_NEAR(MAT4_inverse(m, inv), e.determinant(), 1e-3f * std::max(1.0f, std::fabs(e.determinant())));
    // Close to singular, the inverse magnifies rounding errors too much to compare.
    if (std::fabs(det) > 1e-2f) {
      EXPECT_TRUE(AsEigen(inv).isApprox(e.inverse(), 1e-3f)) << i;
    }
  }
}

TEST(Matrices, SingularInverseReturnsZeroAndLeavesOutUntouched) {
  // The second row is twice the first, so the determinant is zero.
  float m[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 5, 5, 5};
  float out[16];
  for (float& f : out) f = 42;
  // Zero is the only sign of failure, and out then still holds its old contents, so a caller has
  // to check the result before using out.
  EXPECT_EQ(0.0f, MAT4_inverse(m, out));
  for (float f : out) EXPECT_EQ(42, f);
}

TEST(Quaternions, ToMatrixFollowsEigenWithScaleAndPosition) {
  std::mt19937 rng(4);
  for (int i = 0; i < 200; ++i) {
    float q[4], m[16];
    RandomQuat(rng, q);
    // Eigen's constructor takes w first, while the arrays here keep it last.
    Eigen::Quaternionf eq(q[3], q[0], q[1], q[2]);
    // Eigen rotates column vectors; our rows are its columns.
    Eigen::Matrix3f want = eq.toRotationMatrix().transpose();
    float scale[3] = {2, 3, 0.5f}, pos[3] = {7, -8, 9};
    QUAT_tomatrixscalepos(scale, q, pos, m);
    for (int r = 0; r < 3; ++r) {
      // Each row is multiplied by its own factor, so for row vectors the scale acts before the
      // rotation.
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(m[r * 4 + c], want(r, c) * scale[r], 1e-5f);
      EXPECT_EQ(0.0f, m[r * 4 + 3]);
      EXPECT_EQ(pos[r], m[12 + r]);
    }
    EXPECT_EQ(1.0f, m[15]);
    // Built again without scale, because the way back to a quaternion is checked on a pure
    // rotation.
    QUAT_tomatrix(q, m);
    float back[4];
    QUAT_frommatrix(m, back);
    // A quaternion and its negative are the same rotation. A negative dot product means that the
    // other one came back, and the sign turns it round before comparing.
    float sign = back[3] * q[3] + back[0] * q[0] + back[1] * q[1] + back[2] * q[2] < 0 ? -1.0f : 1.0f;
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(back[c] * sign, q[c], 1e-4f);
  }
}

TEST(Quaternions, IdentityAndBranchChoice) {
  float id[4] = {0, 0, 0, 1}, m[16], q[4];
  QUAT_tomatrix(id, m);
  // Indices 0, 5, 10 and 15 are the diagonal.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, m[i]);
  QUAT_frommatrix(m, q);
  EXPECT_EQ(0, q[0]);
  EXPECT_EQ(0, q[1]);
  EXPECT_EQ(0, q[2]);
  EXPECT_EQ(1, q[3]);
  // A half turn about (1, 1, 0)/√2: t = -1 and m00 = m11 > m22, so the m00
  // branch gives x first and positive.
  float s = std::sqrt(0.5f), half[4] = {s, s, 0, 0};
  QUAT_tomatrix(half, m);
  QUAT_frommatrix(m, q);
  // Unlike the round trip above, the sign is not adjusted here, since the positive x is what shows
  // which branch ran.
  EXPECT_NEAR(q[0], s, 1e-6f);
  EXPECT_NEAR(q[1], s, 1e-6f);
  EXPECT_NEAR(q[3], 0, 1e-6f);
}

TEST(Quaternions, ProductFollowsEigenAndMayOverwriteAnInput) {
  std::mt19937 rng(5);
  for (int i = 0; i < 100; ++i) {
    float p[4], q[4], out[4];
    RandomQuat(rng, p);
    RandomQuat(rng, q);
    Eigen::Quaternionf want = Eigen::Quaternionf(p[3], p[0], p[1], p[2]) * Eigen::Quaternionf(q[3], q[0], q[1], q[2]);
    QUAT_multiply(p, q, out);
    EXPECT_NEAR(out[0], want.x(), 1e-5f);
    EXPECT_NEAR(out[1], want.y(), 1e-5f);
    EXPECT_NEAR(out[2], want.z(), 1e-5f);
    EXPECT_NEAR(out[3], want.w(), 1e-5f);
    // Overwrites the second input. The result has to match the separate output byte for byte.
    QUAT_multiply(p, q, q);
    EXPECT_EQ(0, std::memcmp(q, out, sizeof(out)));
  }
}

TEST(Vectors, ArrayFormsAndLengths) {
  float a[6] = {1, 2, 3, 4, 5, 6}, v[3] = {1, 0, -1}, out[6], dots[2];
  // The count is in vectors, not floats, and the single v applies to each of them: the second one
  // gives 4 + 1 and 6 - 1, both 5.
  VEC3_addArray(2, a, v, out);
  EXPECT_EQ(5, out[3]);
  EXPECT_EQ(5, out[5]);
  VEC3_subArray(2, a, v, out);
  EXPECT_EQ(7, out[5]);
  VEC3_scaleArray(2, a, 2, out);
  EXPECT_EQ(12, out[5]);
  VEC3_dotArray(2, a, v, dots);
  EXPECT_EQ(-2, dots[0]);
  EXPECT_EQ(-2, dots[1]);
  float c[3];
  // Returns the address just past the first operand, which lets a caller walk along an array of
  // vectors.
  EXPECT_EQ(a + 3, VEC3_crossNext(a, a + 3, c));
  Eigen::Vector3f want = Eigen::Vector3f(1, 2, 3).cross(Eigen::Vector3f(4, 5, 6));
  EXPECT_EQ(want, Eigen::Vector3f(c[0], c[1], c[2]));
  // The output overlaps the first operand and destroys it, so a is not used as input after this.
  VEC3_cross(a, a + 3, a);
  EXPECT_EQ(want, Eigen::Vector3f(a[0], a[1], a[2]));
  float p[3] = {3, 4, 0}, n[3];
  EXPECT_EQ(5, MATH_length(p));
  MATH_normalize(p, n);
  EXPECT_FLOAT_EQ(0.6f, n[0]);
  EXPECT_EQ(5, VEC3_distance(n, n) + 5);
  // The fourth component is the wanted length and is kept: (3, 4, 0) has length 5 and is doubled
  // to reach 10.
  float v4[4] = {3, 4, 0, 10}, o4[4];
  VEC4_setLength(v4, o4);
  EXPECT_FLOAT_EQ(6, o4[0]);
  EXPECT_FLOAT_EQ(8, o4[1]);
  EXPECT_EQ(10, o4[3]);
}

TEST(Sorting, ShellPairsSortsDescendingWithValues) {
  std::int32_t keys[] = {1, 3, 2}, values[] = {10, 30, 20};
  SORT_shellpairs(3, keys, values);
  EXPECT_EQ((std::vector<int>{3, 2, 1}), std::vector<int>(keys, keys + 3));
  EXPECT_EQ((std::vector<int>{30, 20, 10}), std::vector<int>(values, values + 3));
  std::mt19937 rng(6);
  std::vector<std::int32_t> k(5000), v(5000);
  // Only 100 different keys among 5000 entries, so there are many duplicates. Each value is three
  // times its key, which reveals a value that got separated from its key; the order among equal
  // keys is not checked.
  for (int i = 0; i < 5000; ++i) k[i] = int(rng() % 100) - 50, v[i] = k[i] * 3;
  SORT_shellpairs(5000, k.data(), v.data());
  for (int i = 0; i < 5000; ++i) {
    if (i) {
      EXPECT_GE(k[i - 1], k[i]);
    }
    EXPECT_EQ(k[i] * 3, v[i]);
  }
}

TEST(DebugCamera, ForwardVectorAndView) {
  DebugCamRecord& cam = DEBUGCAM_record();
  // Looking straight down, the heading has no effect on the forward vector, so 37 is arbitrary.
  cam.pitch = 90;
  cam.heading = 37;
  cam.roll = 0;
  cam.position[0] = 10, cam.position[1] = 20, cam.position[2] = 30;
  cam.fixedLookAt = false;
  DEBUGCAM_update();
  EXPECT_NEAR(cam.forward[0], 0, 1e-6f);
  EXPECT_NEAR(cam.forward[1], -1, 1e-6f);
  EXPECT_NEAR(cam.forward[2], 0, 1e-6f);
  // With fixedLookAt off, the target lies 1600 units along the forward vector from the camera.
  EXPECT_NEAR(cam.lookAt[1], 20 - 1600, 1e-3f);
  cam.pitch = 0;
  cam.heading = 30;
  DEBUGCAM_update();
  // The heading is measured as 180 degrees minus the angle: 30 becomes 150, giving a forward
  // vector of about (0.5, 0, -0.866).
  float h = float((180 - 30) / 180.0 * M_PI);
  EXPECT_NEAR(cam.forward[0], std::sin(h), 1e-6f);
  EXPECT_NEAR(cam.forward[1], 0, 1e-6f);
  EXPECT_NEAR(cam.forward[2], std::cos(h), 1e-6f);
  // The view takes the camera position to the origin; its inverse undoes it.
  float o[3], back[3];
  MATH_transformPoint(cam.position, cam.view, o);
  for (float f : o) EXPECT_NEAR(f, 0, 1e-4f);
  MATH_transformPoint(o, cam.inverseView, back);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[c], cam.position[c], 1e-3f);
  EXPECT_TRUE((AsEigen(cam.view) * AsEigen(cam.inverseView)).isApprox(RowMat::Identity(), 1e-5f));

  // The scene's debug view: translated first, then turned about y.
  DEBUGCAM_setviewmatrix(0, 90, 0, 1, 2, 3);
  // Moving by (-1, -2, -3) first leaves (1, 0, 0), which the quarter turn takes to (0, 0, -1).
  // Turning first would end elsewhere.
  float p[3] = {2, 2, 3}, q[3];
  MATH_transformPoint(p, DEBUGCAM_viewmatrix(), q);
  EXPECT_NEAR(q[0], 0, 1e-6f);
  EXPECT_NEAR(q[1], 0, 1e-6f);
  EXPECT_NEAR(q[2], -1, 1e-6f);

  float nearDist, fov;
  // The middle value is not wanted here, and null is accepted in its place.
  DEBUGCAM_getlens(&nearDist, nullptr, &fov);
  EXPECT_EQ(20, nearDist);
  EXPECT_FLOAT_EQ(60 / 180.0f * 3.1415927f, fov);
}

}  // namespace
