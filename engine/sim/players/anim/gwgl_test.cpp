/*
 * Exercises the evaluation library against independent references: Eigen for quaternion, matrix
 * and joint results, and the track encoder for key, rotation, root and event data. Pose and solver
 * tests build small images in memory, resolve them into maps and skeletons, run a routine on the
 * pose floats, and then check the floats or matrices it wrote. The byte views borrow their
 * storage, so the image, vector or array behind a view has to outlive the call that reads it.
 * Damaged or short inputs are tested beside the good ones and must give an error code, false or no
 * output. The last tests cover interned names and the life of a registered data block, where
 * create, register, release and destroy must run in that order.
 */
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "engine/data/ebo/ebolinks.h"
#include "engine/platform/math/quatmath.h"
#include "engine/data/ebo/ebocontext.h"
#include "engine/data/ebo/ebodefs.h"
#include "engine/data/ebo/ebosymbol.h"
#include "engine/sim/players/anim/gwgl_ik.h"
#include "engine/sim/players/anim/gwgl_names.h"
#include "engine/sim/players/anim/gwgl_pose.h"
#include "engine/sim/players/anim/gwgl_tracks.h"
#include "engine/sim/players/anim/anim_testing.h"
#include "tools/ebo-write/ebowriter.h"
#include "tools/track-encode/trackenc.h"

namespace {
using animtest::Fixture;
using animtest::Mask;

using namespace GwglAnim;

// A chain of bones 0..n-1, each with a rotation and a translation in the
// pose: one run, rotations first (floats 0..4n-1), then translations.
struct Chain {
  // Holds the image bytes that map and skeleton view. Pose in turn points at floats and map inside
  // this same object, so a Chain must stay where it was built and floats must not be resized.
  Fixture fx;
  DofMap map;
  Skeleton skeleton;
  std::vector<float> floats;
  Pose pose;
  explicit Chain(int n) {
    // A bone entry is 8 bytes: the component mask in byte 0 and three 16-bit float indices from
    // byte 2, for scale, rotation and translation. The mask 0x78 is kRotation (8) plus
    // kTranslation (112), and the scale index 0xFFFF goes with the missing scale bits. With n = 4,
    // bone 2 has its rotation at float 8 and its translation at float 24.
    std::vector<std::uint8_t> entries(8 * n);
    for (int b = 0; b < n; ++b) {
      entries[8 * b] = 0x78;
      std::uint16_t idx[3] = {0xFFFF, static_cast<std::uint16_t>(4 * b), static_cast<std::uint16_t>(4 * n + 4 * b)};
      std::memcpy(&entries[8 * b + 2], idx, 6);
    }
    // A run code keeps the bone count from bit 6 up and the components present in bits 3 to 5,
    // where 2 is rotation and 4 is translation. For n = 4 this is 256 + 48 = 304. The low bits
    // stay 0, so both components are read from the pose and not from the defaults.
    std::vector<std::uint16_t> runs{static_cast<std::uint16_t>((n << 6) | (6 << 3))};
    std::vector<std::uint16_t> mirror(2 * n);
    // Every DOF mirrors to itself: entry d holds d's own float offset.
    for (int d = 0; d < 2 * n; ++d) mirror[d] = static_cast<std::uint16_t>(4 * d);
    std::uint8_t dofmap[28] = {};
    std::uint16_t numRuns = 1;
    std::memcpy(dofmap + 4, &numRuns, 2);
    // The record is added first because its offset is needed as the base of the links at 8, 12, 16
    // and 20, which are filled in once their targets have offsets too.
    std::uint32_t rec = fx.Add(dofmap, 28);
    std::uint32_t e = fx.AddVector(entries), r = fx.AddVector(runs), m = fx.AddVector(mirror);
    std::vector<float> defaults(8 * n, 0);
    std::uint32_t def = fx.AddVector(defaults);
    fx.Link(rec + 8, def);
    fx.Link(rec + 12, e);
    fx.Link(rec + 16, m);
    fx.Link(rec + 20, r);
    std::vector<std::int16_t> parents(n);
    // The parent of bone 0 becomes -1, which marks the root; the others hang from the bone before
    // them.
    for (int b = 0; b < n; ++b) parents[b] = static_cast<std::int16_t>(b - 1);
    std::uint8_t skel[64] = {};
    std::int16_t nb = static_cast<std::int16_t>(n);
    std::memcpy(skel + 10, &nb, 2);
    std::uint32_t s = fx.Add(skel, 64);
    std::uint32_t p = fx.AddVector(parents);
    fx.Link(s + 12, p);
    EXPECT_TRUE(ResolveDofMap(fx.image(), fx.At(rec), &map));
    EXPECT_TRUE(ResolveSkeleton(fx.image(), fx.At(s), &skeleton));
    floats.assign(8 * n, 0);
    // An all-zero quaternion is no rotation, so w is set to 1 to start every bone at identity.
    for (int b = 0; b < n; ++b) floats[4 * b + 3] = 1;
    pose = {floats.data(), static_cast<std::uint32_t>(floats.size()), &map};
  }
  float* Rot(int b) { return &floats[4 * b]; }
  // Translations follow all the rotations, so the bone count is the offset in groups of four
  // floats. It comes from the resolved map.
  float* Trans(int b) { return &floats[4 * (map.BoneCount() + b)]; }
};

// Eigen's constructor takes w first, while pose quaternions store it last.
Eigen::Quaternionf E(const float* q) { return Eigen::Quaternionf(q[3], q[0], q[1], q[2]); }

// The fixed seed covers only the matrix called full; Eigen's own random functions draw from the C
// library generator.
TEST(GwglMath, QuaternionAndMatrixRoutinesAgreeWithEigen) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1, 1);
  for (int i = 0; i < 50; ++i) {
    Eigen::Quaternionf a = Eigen::Quaternionf::UnitRandom(), b = Eigen::Quaternionf::UnitRandom();
    float qa[4] = {a.x(), a.y(), a.z(), a.w()}, qb[4] = {b.x(), b.y(), b.z(), b.w()}, out[4];
    QUAT_multiply(qa, qb, out);
    Eigen::Quaternionf ab = a * b;
    EXPECT_NEAR(out[0], ab.x(), 1e-6f);
    EXPECT_NEAR(out[3], ab.w(), 1e-6f);
    // Row vectors: our matrix is Eigen's rotation matrix transposed.
    float m[16];
    QUAT_tomatrix(qa, m);
    Eigen::Matrix3f r = a.toRotationMatrix();
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) EXPECT_NEAR(m[row * 4 + col], r(col, row), 1e-5f);
    float back[4];
    QUAT_frommatrix(m, back);
    // q and -q are the same rotation, so the absolute dot product is compared with 1 instead of
    // the components.
    EXPECT_NEAR(std::fabs(E(back).dot(a)), 1.0f, 1e-5f);
    float full[16];
    for (float& v : full) v = u(rng);
    float inv[16];
    ASSERT_NE(MAT4_inverse(full, inv), 0);
    Eigen::Matrix4f em = Eigen::Map<Eigen::Matrix<float, 4, 4, Eigen::RowMajor>>(full).inverse();
    // A random matrix can be close to singular and have large inverse entries, so the tolerance
    // grows with the entry: 0.002 near 0, but about 0.2 for an entry of 100.
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(inv[k], em(k / 4, k % 4), 2e-3f * (1 + std::fabs(em(k / 4, k % 4))));
    // The vectorised product gives the plain product's bits.
    float p1[16], p2[16];
    MultiplyMatrixPlain(full, m, p1);
    MultiplyMatrix(full, m, p2);
    // Compares bits, not values, so even a 0 against a -0 would fail.
    EXPECT_EQ(std::memcmp(p1, p2, sizeof p1), 0);
    // Shortest arc against Eigen's FromTwoVectors.
    Eigen::Vector3f va = Eigen::Vector3f::Random(), vb = Eigen::Vector3f::Random();
    float arc[4];
    ShortestArc(va.data(), vb.data(), arc);
    // The inputs have arbitrary lengths. Only directions are compared, while the arc itself must
    // come back with unit length.
    Eigen::Vector3f turned = E(arc).normalized() * va.normalized();
    EXPECT_NEAR((turned - vb.normalized()).norm(), 0, 1e-4f);
    EXPECT_NEAR(E(arc).norm(), 1, 1e-4f);
  }
  const float x[3] = {1, 0, 0}, negx[3] = {-2, 0, 0};
  float arc[4];
  ShortestArc(x, x, arc);
  EXPECT_EQ(arc[3], 1);
  // Opposite vectors have no unique shortest arc. The expected result is a half turn (w exactly 0)
  // about the axis that Perpendicular picks, and the length 2 of negx must not matter.
  ShortestArc(x, negx, arc);
  float perp[3];
  Perpendicular(x, perp);
  EXPECT_EQ(arc[3], 0);
  EXPECT_EQ(arc[1], perp[1]);
  EXPECT_NEAR(perp[0] * x[0] + perp[1] * x[1] + perp[2] * x[2], 0, 1e-6f);
  // Without the vectorised form, the bit comparison above would say nothing about it, so its
  // presence is required here.
  EXPECT_TRUE(VectorPathsAvailable());
}

// A two-bone chain reaches a reachable target; a target beyond reach
// stretches it fully; one too close is clamped rather than undefined.
TEST(GwglIk, TwoBoneReachesTheTarget) {
  const float l1 = 3, l2 = 2;
  struct Case {
    Eigen::Vector3f target;
    bool reachable;
  } const cases[] = {
      {{1, 2, 3}, true}, {{0, 4.5f, 0.5f}, true}, {{-2, -1, 1}, true}, {{0, 10, 0}, false}, {{0.2f, 0.3f, 0}, false}};
  // Counts the targets for which adding a pole axis changed the upper joint's rotation.
  int twisted = 0;
  for (const Case& c : cases)
   for (float pole : {0.0f, 1.0f}) {
    Chain chain(4);
    // Bones 0 and 1 keep zero translations, so the upper joint sits at the origin and a target's
    // length is its distance from that joint.
    chain.Trans(2)[1] = l1;
    chain.Trans(3)[1] = l2;
    float rec[24] = {};
    std::int16_t bones[3] = {1, 2, 3};
    std::memcpy(reinterpret_cast<std::uint8_t*>(rec) + 2, bones, 6);
    // The solver's cosine is c = (rec[2] - |target|^2) / rec[3], with the target's w of 1 counted
    // in the square. For (1, 2, 3) that is (14 - 15) / 12 = -1/12. For (0, 10, 0) it is (14 - 101)
    // / 12 = -7.25 and for (0.2, 0.3, 0) about 1.07, both outside -1 to 1, so they need the clamp.
    rec[2] = l1 * l1 + l2 * l2 + 1;  // the w term of the squared distance is authored in
    rec[3] = 2 * l1 * l2;
    rec[7] = 1;                        // middleRest identity
    rec[8] = 1;                        // planeAxis x
    rec[14] = pole;                    // poleAxis z (0: no pole twist)
    rec[16] = 1;                       // hinge x
    rec[23] = 1;                       // effector at the end bone's origin
    Bytes r{reinterpret_cast<const std::uint8_t*>(rec), sizeof rec};
    float target[4] = {c.target.x(), c.target.y(), c.target.z(), 1};
    ASSERT_TRUE(SolveTwoBone(r, target, chain.skeleton, chain.pose));
    // Forward kinematics with Eigen from the solved pose.
    Eigen::Vector3f p(0, 0, 0);
    // Walks from the end bone to the root. Each pass takes the point from a bone's own space into
    // its parent's by rotating first and then translating; the other order would give a different
    // point.
    for (int b = 3; b >= 0; --b) {
      Eigen::Vector3f t(chain.Trans(b)[0], chain.Trans(b)[1], chain.Trans(b)[2]);
      p = E(chain.Rot(b)).normalized() * p + t;
    }
    // Static so that it survives from the pass with pole 0 to the pass with pole 1 for the same
    // target. The inner loop must therefore run pole 0 first.
    static Eigen::Quaternionf withoutPole;
    if (pole == 0) withoutPole = E(chain.Rot(1));
    else if (std::fabs(withoutPole.dot(E(chain.Rot(1)))) < 0.9999f) ++twisted;
    if (c.reachable) {
      EXPECT_LT((p - c.target).norm(), 1e-3f) << c.target.transpose() << " pole " << pole;
    } else {
      for (int b = 0; b < 4; ++b) EXPECT_TRUE(std::isfinite(chain.Rot(b)[3]));
      // A target that is too near only has to give finite numbers; a far one must also leave the
      // chain straight, with its end 5 units from the origin.
      if (c.target.norm() > l1 + l2) {
        EXPECT_NEAR(p.norm(), l1 + l2, 1e-3f) << "fully stretched";
      }
    }
  }
  EXPECT_GE(twisted, 3) << "the pole turns the chain about the target line";
}

// Bone 1 sits at (1, 0, 0) and the target at (1, 5, 0), so its +x line must turn to point along
// +y.
TEST(GwglIk, AimTurnsTheBoneTowardsTheTarget) {
  Chain chain(2);
  chain.Trans(1)[0] = 1;
  float rec[12] = {};
  std::int16_t bone = 1;
  std::memcpy(reinterpret_cast<std::uint8_t*>(rec) + 2, &bone, 2);
  rec[4] = 1;  // lineDirection +x, no line term: aims along the direction
  Bytes r{reinterpret_cast<const std::uint8_t*>(rec), sizeof rec};
  float target[4] = {1, 5, 0, 1};
  ASSERT_TRUE(SolveAim(r, target, chain.skeleton, chain.pose));
  Eigen::Vector3f axis = E(chain.Rot(1)).normalized() * Eigen::Vector3f(1, 0, 0);
  EXPECT_NEAR(axis.y(), 1, 1e-4f);
  std::uint8_t order[32] = {};
  // The counts announce one solver, whose 48-byte record would start at offset 16, but the view
  // passed on ends there, so SolveIk must refuse it.
  std::uint16_t counts[3] = {1, 0, 1};
  std::memcpy(order + 2, counts, 6);
  EXPECT_FALSE(SolveIk(Bytes{order, 16}, target, 1, chain.skeleton, chain.pose)) << "records past the set";
}

// A target at exactly the stretched length (c = -1) leaves the middle joint
// at its rest rotation and skips the pole twist, which would otherwise turn
// this chain a quarter turn about the target line.
TEST(GwglIk, ExactlyStretchedChainHasNoBendAndNoTwist) {
  float upper[2][4];
  // Solves the same chain without and then with a pole axis, keeping the upper rotation of each
  // pass for a comparison of bits at the end.
  for (int withPole = 0; withPole < 2; ++withPole) {
    Chain chain(4);
    chain.Trans(2)[1] = 3;
    chain.Trans(3)[1] = 2;
    float rec[24] = {};
    std::int16_t bones[3] = {1, 2, 3};
    std::memcpy(reinterpret_cast<std::uint8_t*>(rec) + 2, bones, 6);
    rec[2] = 3 * 3 + 2 * 2 + 1;
    rec[3] = 2 * 3 * 2;
    rec[7] = 1;
    rec[8] = 1;
    rec[14] = static_cast<float>(withPole);
    rec[16] = 1;
    rec[23] = 1;
    float target[4] = {0, 3, 4, 1};  // 5 units from the upper joint: c = (14 - 26) / 12 = -1
    ASSERT_TRUE(SolveTwoBone(Bytes{reinterpret_cast<const std::uint8_t*>(rec), sizeof rec}, target, chain.skeleton,
                             chain.pose));
    const float* mid = chain.Rot(2);
    // Exact comparisons work because the rest rotation is identity and the lengths 3, 4 and 5 and
    // their squares are exact in float, so c is exactly -1 without any clamping.
    EXPECT_EQ(mid[0], 0);
    EXPECT_EQ(mid[1], 0);
    EXPECT_EQ(mid[2], 0);
    EXPECT_EQ(mid[3], 1);
    std::memcpy(upper[withPole], chain.Rot(1), sizeof upper[0]);
    Eigen::Vector3f p(0, 0, 0);
    for (int b = 3; b >= 0; --b) p = E(chain.Rot(b)).normalized() * p + Eigen::Map<const Eigen::Vector3f>(chain.Trans(b));
    EXPECT_LT((p - Eigen::Vector3f(0, 3, 4)).norm(), 1e-3f);
  }
  EXPECT_EQ(std::memcmp(upper[0], upper[1], sizeof upper[0]), 0) << "no pole twist when fully stretched";
}

// Solvers run in the stored order, each with the target of its own index:
// two aim solvers of one bone leave it aimed at the one that ran last.
TEST(GwglIk, SolversRunInTheStoredOrder) {
  for (int last = 0; last < 2; ++last) {
    Chain chain(2);
    chain.Trans(1)[0] = 1;
    // A 16-byte header, two 48-byte aim records and two order bytes, which therefore start at
    // offset 16 + 96 = 112.
    std::uint8_t ik[16 + 2 * 48 + 2] = {};
    std::uint16_t counts[3] = {2, 0, 2};
    std::memcpy(ik + 2, counts, 6);
    for (int s = 0; s < 2; ++s) {
      std::int16_t bone = 1;
      std::memcpy(ik + 16 + 48 * s + 2, &bone, 2);
      float dir = 1;
      std::memcpy(ik + 16 + 48 * s + 16, &dir, 4);  // lineDirection +x
    }
    // With last = 0 the order bytes are 1, 0, so solver 0 runs second and +y wins; with last = 1
    // they are 0, 1 and +z wins.
    ik[112] = static_cast<std::uint8_t>(1 - last);
    ik[113] = static_cast<std::uint8_t>(last);
    // Four floats per solver, looked up by the solver's own index and not by its place in the
    // order.
    const float targets[8] = {1, 5, 0, 1, 1, 0, 5, 1};  // solver 0 aims up (+y), solver 1 along +z
    ASSERT_TRUE(SolveIk(Bytes{ik, sizeof ik}, targets, 2, chain.skeleton, chain.pose));
    Eigen::Vector3f axis = E(chain.Rot(1)).normalized() * Eigen::Vector3f(1, 0, 0);
    EXPECT_NEAR(last == 0 ? axis.y() : axis.z(), 1, 1e-4f) << "solver " << last << " ran last";
  }
}

// Bone b is moved b units along x, so element 12 of a matrix, its x translation, tells which bone
// was decoded. The fill value -7 shows which matrices were left untouched.
TEST(GwglPose, RunsMasksAndAccumulation) {
  Chain chain(10);
  for (int b = 0; b < 10; ++b) chain.Trans(b)[0] = static_cast<float>(b);
  float m[10][16];
  for (auto& x : m)
    for (float& v : x) v = -7;
  PoseToMatrices(chain.pose, m, 10, nullptr);
  EXPECT_EQ(m[3][12], 3);
  EXPECT_EQ(m[3][0], 1);
  EXPECT_EQ(m[3][15], 1);
  // A mask range in set 4 with first bone 2 and count 3 writes bones 2..4 of the run.
  auto maskBytes = Mask(false, {{}, {}, {}, {}, {{0, 3, 2}}});
  // The mask only views maskBytes, which must stay alive and unchanged while the mask is in use.
  DofMask mask{{maskBytes.data(), static_cast<std::uint32_t>(maskBytes.size())}};
  float masked[10][16];
  for (auto& x : masked)
    for (float& v : x) v = -7;
  PoseToMatrices(chain.pose, masked, 10, &mask);
  for (int b = 0; b < 10; ++b) EXPECT_EQ(masked[b][12], b >= 2 && b <= 4 ? static_cast<float>(b) : -7.0f) << b;
  // Works in place and turns local matrices into matrices relative to the root. With identity
  // rotations the x offsets simply add up along the parents, giving 10 for bone 4.
  ConcatHierarchy(chain.skeleton, m, 10, nullptr);
  EXPECT_EQ(m[0][12], 0) << "the root keeps its matrix";
  EXPECT_EQ(m[4][12], 0 + 1 + 2 + 3 + 4);
  // Accumulating a rotation whose dot with the sum is negative subtracts it.
  auto layoutBytes = Mask(false, {{{0, 1, 0}}, {{40, 1, 7}}});
  DofMask layout{{layoutBytes.data(), static_cast<std::uint32_t>(layoutBytes.size())}};
  std::vector<float> out(80, 0), in(80, 0);
  Pose po{out.data(), 80, &chain.map}, pi{in.data(), 80, &chain.map};
  // The two sets clear differently: rotations go to all zeros, so that weighted sums start from
  // nothing, while vectors get w = 1. The buffer was zero before, so the 1 at float 43 proves the
  // write.
  ClearPose(po, layout);
  EXPECT_EQ(out[3], 0);
  EXPECT_EQ(out[43], 1);
  in[3] = 1;
  AccumulatePose(layout, 0.5f, pi, po);
  in[3] = -1;
  // The first call left 0.5 in out[3]. Now the dot product is -0.5, so the input is subtracted:
  // 0.5 - 0.5 * (-1) = 1.
  AccumulatePose(layout, 0.5f, pi, po);
  EXPECT_EQ(out[3], 1) << "0.5 q + 0.5 (-q) blends to q, not 0";
  in[40] = 2;
  in[43] = 9;
  // The vector adds 0.5 * 2 = 1 to float 40. If w were blended as well, float 43 would become 1 +
  // 0.5 * 9 = 5.5.
  AccumulatePose(layout, 0.5f, pi, po);
  EXPECT_EQ(out[40], 1);
  EXPECT_EQ(out[43], 1) << "flags 7 leave w alone";
}

// Decoding follows the run codes alone: the bone entries are all zero here, and the mirror table
// at offset 16 is not linked.
TEST(GwglPose, RunWithoutComponentsAndDefaultsStream) {
  Fixture fx;
  // Run 0: 2 bones, nothing present; run 1: 2 bones, rotation from the
  // defaults and translation from the pose.
  std::vector<std::uint16_t> runs{static_cast<std::uint16_t>(2 << 6),
                                  static_cast<std::uint16_t>((2 << 6) | (6 << 3) | 2)};
  std::vector<float> defaults{0, 0, 1, 0, 0, 0, 0, 1};  // a half turn about z, then identity
  std::uint8_t dofmap[28] = {};
  std::uint16_t numRuns = 2;
  std::memcpy(dofmap + 4, &numRuns, 2);
  std::uint32_t rec = fx.Add(dofmap, 28);
  std::uint32_t r = fx.AddVector(runs), d = fx.AddVector(defaults);
  std::vector<std::uint8_t> entries(32);
  std::uint32_t e = fx.AddVector(entries);
  fx.Link(rec + 8, d);
  fx.Link(rec + 12, e);
  fx.Link(rec + 20, r);
  DofMap map;
  ASSERT_TRUE(ResolveDofMap(fx.image(), fx.At(rec), &map));
  std::vector<float> floats{5, 6, 7, 0, 8, 9, 10, 0};
  Pose pose{floats.data(), 8, &map};
  float m[4][16];
  std::memset(m, 0, sizeof m);
  PoseToMatrices(pose, m, 4, nullptr);
  // A run with no components still writes identity matrices, over the zeros set above. It must
  // take nothing from either stream, or bone 2 would start at the wrong float in the defaults and
  // in the pose.
  EXPECT_EQ(m[0][0], 1);
  EXPECT_EQ(m[1][15], 1);
  EXPECT_EQ(m[1][12], 0);
  EXPECT_EQ(m[2][0], -1) << "bone 2's rotation came from the defaults";
  EXPECT_EQ(m[2][12], 5);
  EXPECT_EQ(m[3][0], 1);
  EXPECT_EQ(m[3][12], 8) << "each stream advanced by 16 bytes a bone";
  // A run table that does not resolve inside the image gives no runs.
  std::uint32_t kept;
  // Clearing the link word at offset 20 unlinks the run table. The word is kept and put back
  // afterwards, since map was resolved from this same image.
  std::memcpy(&kept, fx.Data(rec) + 20, 4);
  std::memset(fx.Data(rec) + 20, 0, 4);
  DofMap bad;
  EXPECT_FALSE(ResolveDofMap(fx.image(), fx.At(rec), &bad));
  EXPECT_EQ(bad.numRuns, 0);
  float none[4][16] = {};
  PoseToMatrices({floats.data(), 8, &bad}, none, 4, nullptr);
  EXPECT_EQ(none[0][0], 0);
  std::memcpy(fx.Data(rec) + 20, &kept, 4);
  // A pose too short for its runs decodes nothing past it.
  Pose shortPose{floats.data(), 4, &map};
  float n[4][16] = {};
  PoseToMatrices(shortPose, n, 4, nullptr);
  EXPECT_EQ(n[2][0], 0);
}

// --- tracks -----------------------------------------------------------------------

TEST(GwglTracks, FindKeys) {
  // Key 0 lies at frame 0 without being stored, so the times 2, 5 and 8 belong to keys 1 to 3.
  auto loop = trackenc::TimeData(true, false, {2, 5, 8});
  auto once = trackenc::TimeData(false, false, {2, 5, 8});
  Bytes l{loop.data(), static_cast<std::uint32_t>(loop.size())}, o{once.data(), static_cast<std::uint32_t>(once.size())};
  KeyPair a, b;
  // The last frame is 9, so the loop is ten frames long and -0.5 is the same moment as 9.5.
  ASSERT_TRUE(FindKeys(l, -0.5f, 9, 0, &a));
  ASSERT_TRUE(FindKeys(l, 9.5f, 9, 0, &b));
  EXPECT_EQ(a.key1, b.key1);
  EXPECT_EQ(a.key2, b.key2);
  EXPECT_FLOAT_EQ(a.fraction, b.fraction);
  EXPECT_EQ(b.key1, 3);
  EXPECT_EQ(b.key2, 0) << "past the last key time the loop interpolates to key 0";
  EXPECT_FLOAT_EQ(b.fraction, 0.5f);
  // Frame 3.5 lies between key 1 at 2 and key 2 at 5: (3.5 - 2) / 3 = 0.5.
  FindKeys(l, 3.5f, 9, 0, &a);
  EXPECT_EQ(a.key1, 1);
  EXPECT_FLOAT_EQ(a.fraction, 0.5f);
  // Without looping the ends hold: past the last key time both keys are the last one, and before
  // the start both are key 0.
  FindKeys(o, 9, 9, 0, &a);
  EXPECT_EQ(a.key1, 3);
  EXPECT_EQ(a.key2, 3);
  FindKeys(o, -1, 9, 0, &a);
  EXPECT_EQ(a.key1 + a.key2, 0);
  // With no stored times each frame is a key of its own, so the wrap runs from key 9 to key 0 and
  // the 4-byte header is enough.
  auto perFrame = trackenc::TimeData(true, false, {});
  FindKeys({perFrame.data(), 4}, -0.5f, 9, 0, &a);
  EXPECT_EQ(a.key1, 9);
  EXPECT_EQ(a.key2, 0);
  // Here the first stored time belongs to key 0, which starts at frame 3: (4.5 - 3) / 3 = 0.5.
  auto explicitFirst = trackenc::TimeData(false, true, {3, 6});
  FindKeys({explicitFirst.data(), 8}, 4.5f, 9, 0, &a);
  EXPECT_EQ(a.key1, 0);
  EXPECT_FLOAT_EQ(a.fraction, 0.5f);
  std::uint8_t lying[4] = {1, 0, 200, 0};  // 200 key times in 4 bytes
  EXPECT_FALSE(FindKeys({lying, 4}, 1, 9, 0, &a));
}

TEST(GwglTracks, DeltaKeysAndTheTwoKeyCache) {
  // Channel 0 rises evenly by 0.5 a key and channel 1 falls ever faster, so the deltas are tested
  // both constant and changing.
  std::vector<std::vector<float>> values;
  for (int k = 0; k < 12; ++k) values.push_back({0.5f * k, 10.0f - k * k * 0.1f});
  auto track = trackenc::DeltaF1(values, 2);
  Bytes t{track.data(), static_cast<std::uint32_t>(track.size())};
  F1Header h;
  ASSERT_TRUE(ReadF1Header(t, &h));
  EXPECT_EQ(h.keyCount, 12u);
  std::vector<float> range(4), key(2);
  F1RangeTable(t, h, range.data());
  for (int k = 0; k < 12; ++k) {
    ASSERT_TRUE(F1DecodeKey(t, h, range.data(), k, nullptr, 0, key.data()));
    EXPECT_NEAR(key[0], values[k][0], 0.02f) << k;
    EXPECT_NEAR(key[1], values[k][1], 0.05f) << k;
  }
  // Step 3 of a block is its base plus deltas 0, 1 and 2.
  float base[2], stepped[2];
  F1DecodeKey(t, h, range.data(), 4, nullptr, 0, base);
  F1DecodeKey(t, h, range.data(), 7, nullptr, 0, stepped);
  // Keys 4 and 7 are the base and the last step of one block, three steps of 0.5 apart.
  EXPECT_NEAR(stepped[0] - base[0], 1.5f, 0.03f);
  float a[2], b[2];
  // Keys of -1 mark the cache as empty. The decode functions return how many keys they had to
  // decode, or -1 on failure, so the results below show what was reused.
  KeyCache cache{-1, -1, a, b};
  EXPECT_EQ(DecodePairF1(t, h, range.data(), &cache, 1, 2, false, nullptr, 0), 2);
  EXPECT_EQ(DecodePairF1(t, h, range.data(), &cache, 1, 2, false, nullptr, 0), 0) << "cache hit";
  EXPECT_EQ(DecodePairF1(t, h, range.data(), &cache, 2, 3, false, nullptr, 0), 1) << "swap, then one step";
  float full[2];
  F1DecodeKey(t, h, range.data(), 3, nullptr, 0, full);
  // Equality is exact on purpose: a step from a cached key must not drift from decoding the block
  // afresh.
  EXPECT_EQ(cache.b[0], full[0]) << "incremental decoding gives the full decode's value";
  EXPECT_EQ(DecodePairF1(t, h, range.data(), &cache, 20, 21, false, nullptr, 0), -1) << "keys beyond the blocks";
  // One missing byte at the end is enough for the header read to fail, so the size is checked
  // before any key is decoded.
  std::vector<std::uint8_t> cut(track.begin(), track.end() - 1);
  EXPECT_FALSE(ReadF1Header({cut.data(), static_cast<std::uint32_t>(cut.size())}, &h));
}

TEST(GwglTracks, RotationsMirrorAndConstants) {
  std::vector<std::vector<std::array<float, 4>>> quats;
  for (int k = 0; k < 8; ++k) {
    Eigen::Quaternionf q(Eigen::AngleAxisf(0.1f * k, Eigen::Vector3f(0.3f, 1, 0.2f).normalized()));
    Eigen::Quaternionf r(Eigen::AngleAxisf(-0.05f * k, Eigen::Vector3f(1, 0, 0)));
    quats.push_back({std::array<float, 4>{q.x(), q.y(), q.z(), q.w()}, std::array<float, 4>{r.x(), r.y(), r.z(), r.w()}});
  }
  auto track = trackenc::DeltaQ(quats, 2, 1);
  Bytes t{track.data(), static_cast<std::uint32_t>(track.size())};
  QHeader h;
  ASSERT_TRUE(ReadQHeader(t, &h));
  std::vector<float> range(8), key(8);
  QRangeTable(t, h, range.data());
  for (int k = 0; k < 8; ++k) {
    QDecodeKey(t, h, range.data(), k, nullptr, 0, key.data());
    for (int c = 0; c < 2; ++c)
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(key[4 * c + j], quats[k][c][j], c == 0 ? 0.04f : 0.01f) << k << c << j;
  }
  // A mirrored rotation goes to the mirror DOF as (-x, -y, z, w).
  std::uint16_t map[2] = {0, 0};
  std::uint16_t mirror[2] = {4, 0};
  float q[4] = {0.1f, 0.2f, 0.3f, 0.9f};
  float pose[8] = {};
  // Both keys are the same q and the fraction is 0, so blending changes nothing and the results
  // can be compared exactly. Destination 0 is looked up in the mirror table, whose entry 0 sends
  // it to float 4.
  WriteRotationChannels(1, {{reinterpret_cast<const std::uint8_t*>(map), 4}}, q, q, 0, false,
                        {{reinterpret_cast<const std::uint8_t*>(mirror), 4}}, nullptr, 0, {pose, 8});
  EXPECT_EQ(pose[4], -0.1f);
  EXPECT_EQ(pose[5], -0.2f);
  EXPECT_EQ(pose[6], 0.3f);
  EXPECT_EQ(pose[7], 0.9f);
  std::uint16_t far[2] = {0, 400};  // a destination beyond the pose is skipped
  WriteRotationChannels(1, {{reinterpret_cast<const std::uint8_t*>(far), 4}}, q, q, 0, false, {}, nullptr, 0, {pose, 8});
  auto cq = trackenc::ConstQ({{0, 0, 0.70710677f, 0.70710677f}});
  float table[4];
  ASSERT_EQ(DecodeConstQuats({cq.data(), static_cast<std::uint32_t>(cq.size())}, table, 1), 1u);
  EXPECT_NEAR(table[2], 0.7071f, 1e-3f);
}

// Two samples are read half way, at 0.5. Facing is a fraction of a full turn held in 16 bits, so
// values just under 1 and just over 0 are neighbours.
TEST(GwglTracks, RootFacingSeamAndPosition) {
  auto root = trackenc::Root(1, 0.5f, {0, 10}, {4, -4}, {65000.0f / 65535.0f, 500.0f / 65535.0f});
  Bytes t{root.data(), static_cast<std::uint32_t>(root.size())};
  float f = SampleRootFacing(t, 0.5f, false);
  // 65000 and 500 meet across the seam: half way lies near 0, not 0.5.
  EXPECT_NEAR(f, ((500.0f - (65000.0f - 65535.0f)) * 0.5f + (65000.0f - 65535.0f)) / 65535.0f, 1e-6f);
  EXPECT_LT(std::fabs(f), 0.01f);
  float p[3] = {0, 7, 0};
  SampleRootPosition(t, 0.5f, true, p);
  // Half way between x = 0 and x = 10 is 5, and mirroring negates it. The z values 4 and -4 meet
  // at 0.
  EXPECT_FLOAT_EQ(p[0], -5);
  EXPECT_FLOAT_EQ(p[1], 7) << "y keeps its value";
  EXPECT_FLOAT_EQ(p[2], 0);
  SampleRootPosition(t, 99, false, p);
  EXPECT_FLOAT_EQ(p[0], 10) << "indices clamp to the last sample";
  EXPECT_EQ(SampleRootFacing({root.data(), 30}, 0.5f, false), 0) << "a truncated track samples nothing";
}

struct Fired {
  std::vector<EventRecord> records;
  // The context must point at a Fired. Records are stored by value because the tests hand
  // FireEvents a single EventRecord to fill for all events.
  static void Take(void* ctx, const EventRecord& r) { static_cast<Fired*>(ctx)->records.push_back(r); }
};

TEST(GwglTracks, EventsWithCountCodesAndWrap) {
  // Type indices take 2 bits here, and the parameters of type 0 take 3 and 7 bits, enough for the
  // values 5 and 100.
  std::vector<trackenc::EventType> types = {{5, 100, 2, {3, 7}}, {6, 101, 0, {}}, {7, 102, 7, {}}};
  std::vector<std::vector<trackenc::Event>> keys = {
      {{0, {5, 100}}}, {{1, {}}}, {{2, {}}, {0, {1, 2}}}, {}};
  auto track = trackenc::Events(types, 2, keys);
  auto times = trackenc::TimeData(true, false, {3, 6, 9});
  Bytes t{track.data(), static_cast<std::uint32_t>(track.size())}, td{times.data(), static_cast<std::uint32_t>(times.size())};
  Fired fired;
  EventRecord record;
  // Keys 2 and 3, then key 0, then key 1.
  ASSERT_EQ(FireEvents(t, td, 2, 1, &record, Fired::Take, &fired, nullptr, nullptr), 4);
  ASSERT_EQ(fired.records.size(), 4u);
  EXPECT_EQ(fired.records[0].id, 102);
  EXPECT_EQ(fired.records[0].countCode, 7) << "code 7 reads no parameters";
  EXPECT_EQ(fired.records[1].params[0], 1u);
  EXPECT_EQ(fired.records[1].params[1], 2u);
  EXPECT_EQ(fired.records[1].frame, 6);
  EXPECT_EQ(fired.records[2].id, 100) << "after the wrap: key 0";
  EXPECT_EQ(fired.records[2].params[1], 100u);
  EXPECT_EQ(fired.records[3].id, 101);
  EXPECT_EQ(fired.records[3].frame, 3);
  // A type index beyond the table stops the stream.
  auto broken = track;
  // The bit stream starts at byte 42, after an 8-byte header, three 8-byte types and five 16-bit
  // key offsets. Bits are read from the top, so 0xC0 gives type index 3 where only 0 to 2 exist.
  broken[8 + 8 * 3 + 2 * 5] = 0xC0;
  Fired none;
  EXPECT_EQ(FireEvents({broken.data(), static_cast<std::uint32_t>(broken.size())}, td, 0, 0, &record, Fired::Take, &none,
                       nullptr, nullptr),
            -1);
  // Events that take no bits (no index bits, no parameters) are damage, not a loop.
  auto empty = trackenc::Events({{1, 2, 0, {}}}, 0, {{{0, {}}}});
  // Changes the end offset of key 0, the second 16-bit entry after the header and the one type. An
  // event that takes no bits would never reach bit 8.
  empty[8 + 8 + 2] = 8;  // key 0 claims 8 bits
  EXPECT_EQ(FireEvents({empty.data(), static_cast<std::uint32_t>(empty.size())}, td, 0, 0, &record, Fired::Take, &none,
                       nullptr, nullptr),
            -1);
  std::uint32_t pos = 0, v;
  std::uint8_t stream[1] = {0xA5};
  EXPECT_TRUE(ReadBits({stream, 1}, &pos, 3, &v));
  EXPECT_EQ(v, 5u);
  // Three of the eight bits are used up, so five are left and a request for six must fail.
  EXPECT_FALSE(ReadBits({stream, 1}, &pos, 6, &v)) << "no reading past the stream";
}

}  // namespace

namespace {
using animtest::Fixture;
using animtest::Mask;

// Interning the same text twice gives one handle with two references, so one release must leave it
// readable. Numeric names are odd numbers: 0x2B is accepted as 43, while the even 0x2A is refused
// with -197.
TEST(GwglNames, InterningAndNumericNames) {
  std::uint32_t a = GwglAnim::InternName("GwglAnim::Pose_0");
  std::uint32_t b = GwglAnim::InternName("GwglAnim::Pose_0");
  EXPECT_EQ(a, b);
  EXPECT_TRUE(GwglAnim::NameEquals(a, "GwglAnim::Pose_0"));
  EXPECT_FALSE(GwglAnim::NameEquals(a, nullptr));
  EXPECT_TRUE(GwglAnim::NameEquals(0, nullptr));
  GwglAnim::ReleaseName(a);
  EXPECT_TRUE(EboSymbol::FromHandle(b).Equals("GwglAnim::Pose_0")) << "two references were taken";
  GwglAnim::ReleaseName(b);
  struct Case {
    const char* text;
    std::int32_t code;
    std::uint32_t numeric;  // 0: interned as text
  } const cases[] = {
      {"ABCD_0x0000002B", 1, 43},
      {"ABCD_0x0000002A", -197, 0},
      {"AB_0x0000002B", 1, 43},   // 13 characters: still longer than 11
      {"ABC_0x2B", 1, 0},         // 8 characters: always text
      {"ABCDEFGH_0x2Z", 1, 0},    // not hexadecimal to the end
  };
  for (const Case& c : cases) {
    std::uint32_t n = 0;
    EXPECT_EQ(GwglAnim::SetNameFromText(&n, c.text), c.code) << c.text;
    if (c.numeric) {
      EXPECT_EQ(n, c.numeric) << c.text;
    } else if (c.code == 1) {
      EXPECT_FALSE(GwglAnim::AssetNameIsNumeric(n)) << c.text;
      EXPECT_TRUE(GwglAnim::NameEquals(n, c.text)) << c.text;
      // Only names interned as text are released; a numeric name is just the number.
      GwglAnim::ReleaseName(n);
    }
  }
  std::uint32_t fallback = GwglAnim::AssetNameFromText("ABCD_0x0000002A");
  EXPECT_TRUE(GwglAnim::NameEquals(fallback, "ABCD_0x0000002A")) << "an even number falls back to the text";
  GwglAnim::ReleaseName(fallback);
  // An even number is made odd, 42 to 43, while 0 stays 0 and means no name.
  EXPECT_EQ(GwglAnim::AssetNameFromNumber(42), 43u);
  EXPECT_EQ(GwglAnim::AssetNameFromNumber(0), 0u);
  const std::uint8_t* data;
  std::uint32_t size;
  EXPECT_EQ(GwglAnim::FindPool(123456, &data, &size), -201);
  // The pointer was never set before the call, so this shows that a failed look-up clears it.
  EXPECT_EQ(data, nullptr);
}

TEST(GwglNames, DataObjectSystemBlocks) {
  ASSERT_EQ(GwglAnim::CreateDataObjectSystem(), 1);
  ASSERT_NE(GwglAnim::GetLoader(), nullptr);
  // Blocks are data images; their size is the header's word at offset 8.
  ebowrite::Output image;
  std::string error;
  ASSERT_TRUE(ebowrite::Build("type Slot\nblock\nentry 0\nrecord i32=1\n", &image, &error)) << error;
  std::uint32_t size;
  std::memcpy(&size, image.image.data() + 8, 4);
  // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up to
  // the next 128; 130 bytes would become 256.
  auto* block = static_cast<std::uint8_t*>(std::aligned_alloc(128, (image.image.size() + 127) & ~std::size_t{127}));
  std::memcpy(block, image.image.data(), image.image.size());
  // The rules describe the Slot type and are added before the block that contains a Slot is
  // registered.
  GwglAnim::GetLoader()->AddRules("Slot { i32 v; }");
  EXPECT_EQ(GwglAnim::RegisterBlock(block), 1);
  EXPECT_EQ(GwglAnim::RegisterBlock(block), -151);
  struct Released {
    int calls = 0;
    std::uint32_t size = 0;
  } released;
  // Captures nothing and gets its state through the user pointer, so the call count and the size
  // can be checked after the release.
  auto release = [](void*, std::uint32_t s, void* user) {
    auto* r = static_cast<Released*>(user);
    ++r->calls;
    r->size = s;
  };
  // Watchers of addresses inside the block hear of its release; one at the
  // block's last byte does, one a byte past its end does not.
  static std::vector<void*> told;
  told.clear();
  auto notify = [](void* owner, void*, std::uint32_t) { told.push_back(owner); };
  std::uint16_t pair = EboCallbackPairIndex(notify, nullptr);
  int first = 0, last = 0, past = 0;
  EboWatchNode inFirst{nullptr, &first, pair}, inLast{nullptr, &last, pair}, beyond{nullptr, &past, pair};
  EboContext* system = GwglAnim::GetDataObjectSystem();
  ASSERT_NE(system, nullptr);
  system->SetWatch(&inFirst, block);
  // The block's end comes from the size word in its header, not from the rounded allocation, which
  // can be larger.
  system->SetWatch(&inLast, block + size - 1);
  system->SetWatch(&beyond, block + size);
  // A null block is refused without calling the release function, or the count checked below would
  // be 2.
  EXPECT_EQ(GwglAnim::ReleaseBlock(nullptr, release, &released), -143);
  EXPECT_EQ(GwglAnim::ReleaseBlock(block, release, &released), 1);
  EXPECT_EQ(std::count(told.begin(), told.end(), &first), 1);
  EXPECT_EQ(std::count(told.begin(), told.end(), &last), 1);
  EXPECT_EQ(std::count(told.begin(), told.end(), &past), 0) << "a byte past the end is not in the block";
  // The watch nodes live on this stack frame, so they are detached before the frame ends and while
  // the system still exists.
  for (EboWatchNode* n : {&inFirst, &inLast, &beyond}) system->SetWatch(n, nullptr);
  EXPECT_EQ(released.calls, 1);
  EXPECT_EQ(released.size, size);
  EXPECT_EQ(GwglAnim::ReleaseBlock(block, release, &released), -148);
  // Releasing the block does not free its memory here, because the callback only records the call;
  // the test still owns the allocation.
  std::free(block);
  EXPECT_EQ(GwglAnim::DestroyDataObjectSystem(), 1);
  EXPECT_EQ(GwglAnim::GetLoader(), nullptr);
}

}  // namespace
