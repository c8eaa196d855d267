/*
 * Compares the matrix and quaternion routines with Eigen on random input, and with exact values
 * where small whole numbers allow it. Of and Q bring engine data into Eigen's types, and
 * RowRotation turns Eigen's column-vector rotation into the row-vector form before ExpectNear
 * compares the elements. GoogleTest builds a new fixture for each test, so each one starts from
 * the same seed whatever ran before it.
 */
#include "engine/sim/match/matrix4.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <random>

namespace {

using RowMat = Eigen::Matrix<float, 4, 4, Eigen::RowMajor>;

// Returns a copy, not a view, so a result taken before an in-place operation keeps the old values.
RowMat Of(const Matrix4& m) { return Eigen::Map<const RowMat>(m.m); }
// Eigen's constructor takes w first, while the engine's arrays keep it last.
Eigen::Quaternionf Q(const float* q) { return Eigen::Quaternionf(q[3], q[0], q[1], q[2]); }

void ExpectNear(const RowMat& a, const RowMat& b, const char* what) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a(i / 4, i % 4), b(i / 4, i % 4), 1e-5f) << what << " element " << i;
}

// The row-vector matrix of a rotation is the transpose of Eigen's.
RowMat RowRotation(const Eigen::Quaternionf& q) {
  RowMat r = RowMat::Identity();
  r.topLeftCorner<3, 3>() = q.toRotationMatrix().transpose();
  return r;
}

class MatrixQuatTest : public ::testing::Test {
 protected:
  std::mt19937 rng{1234};
  std::uniform_real_distribution<float> u{-1.0f, 1.0f};
  void RandomUnitQuat(float* q) {
    Eigen::Vector4f v;
    // Very short vectors are drawn again, since normalising them would magnify rounding and a zero
    // vector has no direction.
    do v = Eigen::Vector4f(u(rng), u(rng), u(rng), u(rng));
    while (v.norm() < 0.1f);
    v.normalize();
    for (int i = 0; i < 4; ++i) q[i] = v[i];
  }
};

TEST_F(MatrixQuatTest, HamiltonProductAgreesWithEigen) {
  for (int n = 0; n < 100; ++n) {
    float a[4], b[4], out[4];
    RandomUnitQuat(a);
    RandomUnitQuat(b);
    QUAT_multiply(a, b, out);
    const Eigen::Quaternionf want = Q(a) * Q(b);
    EXPECT_NEAR(out[0], want.x(), 1e-5f);
    EXPECT_NEAR(out[1], want.y(), 1e-5f);
    EXPECT_NEAR(out[2], want.z(), 1e-5f);
    EXPECT_NEAR(out[3], want.w(), 1e-5f);
  }
}

TEST_F(MatrixQuatTest, QuaternionMatrixAndPreRotateAgreeWithEigen) {
  for (int n = 0; n < 100; ++n) {
    float q[4];
    RandomUnitQuat(q);
    Matrix4 m;
    QUAT_toMatrix(q, &m);
    ExpectNear(Of(m), RowRotation(Q(q)), "toMatrix");

    // Adding 2 keeps z at 1 or more, so the axis can never shrink to the zero length that
    // PreRotate cannot divide by.
    const Eigen::Vector3f axis(u(rng), u(rng), u(rng) + 2.0f);
    const float degrees = u(rng) * 180.0f;
    Matrix4 base;
    // The translation makes the multiplication order visible: rotation x base keeps row 3, while
    // base x rotation would turn it.
    base.PreTranslate(u(rng), u(rng), u(rng));
    const RowMat before = Of(base);
    base.PreRotate(degrees, axis.x(), axis.y(), axis.z());
    const Eigen::AngleAxisf aa(degrees * 3.1415927f / 180.0f, axis.normalized());
    ExpectNear(Of(base), RowRotation(Eigen::Quaternionf(aa)) * before, "PreRotate");

    // The axis-angle quaternion gives the same rotation.
    const float unitAxis[3] = {axis.normalized().x(), axis.normalized().y(), axis.normalized().z()};
    float fromAxis[4];
    QUAT_fromAxisAngle(unitAxis, degrees / 360.0f, fromAxis);
    Matrix4 viaQuat;
    QUAT_toMatrix(fromAxis, &viaQuat);
    Matrix4 viaRotate;
    viaRotate.PreRotate(degrees, axis.x(), axis.y(), axis.z());
    ExpectNear(Of(viaQuat), Of(viaRotate), "axis-angle");
  }
}

TEST_F(MatrixQuatTest, InvertAffineOfRigidTransforms) {
  for (int n = 0; n < 100; ++n) {
    float q[4];
    RandomUnitQuat(q);
    Matrix4 m;
    QUAT_toMatrix(q, &m);
    // Uneven scales make sure that a mere transpose of the 3 x 3 part fails. The determinant is
    // 1.5 x 0.5 x 2 = 1.5, far from singular.
    m.PreScale(1.5f, 0.5f, 2.0f);
    m.m[12] = u(rng) * 100;
    m.m[13] = u(rng) * 100;
    m.m[14] = u(rng) * 100;
    const RowMat want = Of(m).inverse();
    ASSERT_TRUE(m.InvertAffine());
    // The tolerance grows with the value, because the scale of 0.5 can double a translation: an
    // expected 200 allows about 0.02.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], want(i / 4, i % 4), 1e-4f * (1 + std::abs(want(i / 4, i % 4)))) << i;
  }
}

TEST_F(MatrixQuatTest, InvertAffineOfASingularMatrixLeavesIt) {
  Matrix4 m;
  // A zero y scale makes the determinant exactly 0. The translation of 5 would show up a write
  // made before the refusal.
  m.PreScale(1, 0, 1);
  m.m[12] = 5;
  const Matrix4 before = m;
  EXPECT_FALSE(m.InvertAffine());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], before.m[i]) << i;
}

TEST_F(MatrixQuatTest, NlerpTakesTheShortWay) {
  for (int n = 0; n < 50; ++n) {
    float a[4], b[4], neg[4], out[4];
    RandomUnitQuat(a);
    RandomUnitQuat(b);
    // The same rotation with the opposite sign: a plus its negative is zero, so the blend has to
    // stay at a for each t.
    for (int i = 0; i < 4; ++i) neg[i] = -a[i];
    for (float t : {0.0f, 0.3f, 0.5f, 0.7f}) {
      QUAT_nlerp(t, a, neg, out);
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], a[i], 1e-6f) << "q and -q, t " << t;
    }
    // Against Eigen: the blend of a and the nearer sign of b, normalised.
    QUAT_nlerp(0.4f, a, b, out);
    Eigen::Vector4f va(a[0], a[1], a[2], a[3]), vb(b[0], b[1], b[2], b[3]);
    if ((va + vb).squaredNorm() < (va - vb).squaredNorm()) vb = -vb;
    const Eigen::Vector4f want = (va + 0.4f * (vb - va)).normalized();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], want[i], 1e-5f);
  }
  float id[4];
  QUAT_identity(id);
  EXPECT_EQ(id[3], 1.0f);
  EXPECT_EQ(id[0], 0.0f);
}

TEST_F(MatrixQuatTest, TransposeTranslateScale) {
  // A pre-multiplied step acts on points first: here the translation, which
  // the scale that follows it scales.
  Matrix4 m;
  // Translation x scale gives row 3 as (1 x 2, 2 x 3, 3 x 4) = (2, 6, 12). In the reverse order
  // below, the scale leaves the translation at (1, 2, 3).
  m.PreScale(2, 3, 4);
  m.PreTranslate(COORD3{1, 2, 3});
  EXPECT_EQ(m.m[12], 2.0f);
  EXPECT_EQ(m.m[13], 6.0f);
  EXPECT_EQ(m.m[14], 12.0f);
  EXPECT_EQ(m.m[5], 3.0f);
  Matrix4 n;
  n.PreTranslate(1, 2, 3);
  n.PreScale(2, 3, 4);
  EXPECT_EQ(n.m[12], 1.0f);
  EXPECT_EQ(n.m[13], 2.0f);
  n.Transpose();
  EXPECT_EQ(n.m[3], 1.0f);
  EXPECT_EQ(n.m[7], 2.0f);
  EXPECT_EQ(n.m[12], 0.0f);
}

}  // namespace
