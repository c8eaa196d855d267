// The two-bone and aim solvers.
#include "engine/sim/players/anim/gwgl_ik.h"

#include <cstring>

#include "engine/platform/math/quatmath.h"
#include "engine/platform/util/rand.h"

namespace GwglAnim {
namespace {

// Solves inverse kinematics on a pose in place: bone transforms are read through the pose's map,
// new rotations are worked out, and they are written back into the pose's floats. SolveIk walks
// the solve-order bytes of a set and hands each entry to SolveTwoBone or SolveAim. Both bring the
// target into the space of the bone they turn with ToBoneSpace and MovePoint, then build the turn
// with ShortestArc. The pose is the shared state: a later solve sees the rotations an earlier one
// wrote, so the stored order matters.
float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float Length3(const float* a) { return MATH_sqrt(Dot3(a, a)); }
void Cross(const float* a, const float* b, float* out) {
  // The product is built in r first, so out may be the same array as a or b.
  float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  std::memcpy(out, r, sizeof r);
}

// v' = q v q* for a unit quaternion.
void Rotate(const float* q, const float* v, float* out) {
  float t[3], u[3];
  Cross(q, v, t);
  for (float& x : t) x *= 2;
  Cross(q, t, u);
  for (int i = 0; i < 3; ++i) out[i] = v[i] + q[3] * t[i] + u[i];
}

void Conj(const float* q, float* out) {
  out[0] = -q[0];
  out[1] = -q[1];
  out[2] = -q[2];
  out[3] = q[3];
}

bool WriteRotation(const Pose& pose, std::uint32_t bone, const float q[4]) {
  if (!pose.map) return false;
  std::uint8_t mask;
  std::uint16_t s, r, t;
  if (!pose.map->Bone(bone, &mask, &s, &r, &t)) return false;
  float* at = pose.At(r, 4);
  if (!at) return false;
  std::memcpy(at, q, 16);
  return true;
}

bool BoneOk(const Skeleton& skeleton, int bone) { return bone >= 0 && bone < skeleton.numBones; }

}  // namespace

// Each branch makes the dot product with v cancel term by term: (3, 1, 2) gives (3, -3, -3), and 9
// - 3 - 6 = 0. The length is not normalized.
void Perpendicular(const float v[3], float out[3]) {
  float ax = v[0] < 0 ? -v[0] : v[0], ay = v[1] < 0 ? -v[1] : v[1], az = v[2] < 0 ? -v[2] : v[2];
  if (ay < ax && ax > az) {
    out[0] = v[1] + v[2];
    out[1] = -v[0];
    out[2] = -v[0];
  } else if (ay > ax && ay > az) {
    out[0] = -v[1];
    out[1] = v[0] + v[2];
    out[2] = -v[1];
  } else {
    out[0] = -v[2];
    out[1] = -v[2];
    out[2] = v[0] + v[1];
  }
}

void ShortestArc(const float a[3], const float b[3], float out[4]) {
  float d = Length3(a) * Length3(b);
  // A zero-length input has no direction; taking the cosine as 1 sends it to the identity below
  // and avoids dividing by zero.
  float c = d > 0 ? Dot3(a, b) / d : 1.0f;
  if (c > 0.9999847412109375f) {
    out[0] = out[1] = out[2] = 0;
    out[3] = 1;
    return;
  }
  if (c < -0.9999847412109375f) {
    Perpendicular(a, out);
    out[3] = 0;
    return;
  }
  // Half-angle form: w is cos(angle/2), and the cross product, of length d sin(angle), divided by
  // 2 w d becomes the axis times sin(angle/2). For x onto y, c = 0 and both w and m are 0.7071,
  // giving (0, 0, 0.7071, 0.7071).
  float w = MATH_sqrt((c + 1) * 0.5f);
  float m = 1.0f / (2 * w * d);
  if (m < 0) m = -m;
  Cross(a, b, out);
  for (int i = 0; i < 3; ++i) out[i] *= m;
  out[3] = w;
}

// Undoes FromBoneSpace step by step in reverse: translation, rotation, then scale, so no scale
// component may be 0. Without a map p stays as it is, its w included.
void ToBoneSpace(const Pose& pose, std::uint32_t bone, float p[4]) {
  if (!pose.map) return;
  Sqt s = GetBoneSqt(*pose.map, bone, pose);
  float v[3] = {p[0] - s.translation[0], p[1] - s.translation[1], p[2] - s.translation[2]};
  float c[4], r[3];
  Conj(s.rotation, c);
  Rotate(c, v, r);
  for (int i = 0; i < 3; ++i) p[i] = r[i] / s.scale[i];
  p[3] = 1;
}

void FromBoneSpace(const Pose& pose, std::uint32_t bone, float p[4]) {
  if (!pose.map) return;
  Sqt s = GetBoneSqt(*pose.map, bone, pose);
  float v[3] = {p[0] * s.scale[0], p[1] * s.scale[1], p[2] * s.scale[2]}, r[3];
  Rotate(s.rotation, v, r);
  for (int i = 0; i < 3; ++i) p[i] = r[i] + s.translation[i];
  p[3] = 1;
}

// Bone a's own transform is not applied on the way down, nor b's on the way up. One bone must be
// an ancestor of the other. With 5's parent 2 and 2's parent 0, going from 0 to 5 collects 5, 2
// and then enters 2 before 5. Equal bones leave the point unchanged.
void MovePoint(const Pose& pose, const Skeleton& skeleton, int a, int b, float p[4]) {
  if (a < b) {
    int chain[1024];
    int n = 0;
    // Parents come before their children, so the walk ends.
    for (int bone = b; bone > a && n < 1024; ) {
      chain[n++] = bone;
      int parent = skeleton.Parent(bone);
      if (parent >= bone) break;
      bone = parent;
    }
    for (int i = n - 1; i >= 0; --i) ToBoneSpace(pose, static_cast<std::uint32_t>(chain[i]), p);
  } else {
    for (int cur = a, guard = 0; b < cur && cur >= 0 && guard < 1024; ++guard) {
      FromBoneSpace(pose, static_cast<std::uint32_t>(cur), p);
      int parent = skeleton.Parent(cur);
      if (parent >= cur) break;
      cur = parent;
    }
  }
}

bool SolveTwoBone(Bytes r, const float target[4], const Skeleton& skeleton, const Pose& pose) {
  if (!r.Has(0, 96)) return false;
  int upper = r.S16(2), middle = r.S16(4), end = r.S16(6);
  if (!BoneOk(skeleton, upper) || !BoneOk(skeleton, middle) || !BoneOk(skeleton, end)) return false;
  float L = r.F32(8), K = r.F32(12);
  float middleRest[4], planeAxis[4], poleAxis[4], hinge[4], effector[4];
  std::memcpy(middleRest, r.p + 16, 16);
  std::memcpy(planeAxis, r.p + 32, 16);
  std::memcpy(poleAxis, r.p + 48, 16);
  std::memcpy(hinge, r.p + 64, 16);
  std::memcpy(effector, r.p + 80, 16);
  float t[4] = {target[0], target[1], target[2], target[3]};
  // MovePoint leaves out the bone it starts from, so bone 0's transform is undone here first.
  ToBoneSpace(pose, 0, t);
  MovePoint(pose, skeleton, 0, upper, t);
  // ToBoneSpace has set t[3] to 1, so d is the squared distance plus 1, and L is compared with
  // that sum.
  float d = t[0] * t[0] + t[1] * t[1] + t[2] * t[2] + t[3] * t[3];
  // Law of cosines with stored constants. With L = 5 and K = 4, d = 9 gives c = -1 and no bend
  // beyond middleRest, d = 5 gives c = 0 and a quarter turn about the hinge. A farther target is
  // clamped to the d = 9 case.
  float c = K != 0 ? (L - d) / K : -1.0f;
  if (c < -1) c = -1;
  // A target nearer than the bones' difference would leave sqrt(1 - c) undefined.
  if (c > 1) c = 1;
  float sinHalf = MATH_sqrt((1 + c) * 0.5f);
  float bend[4] = {hinge[0] * sinHalf, hinge[1] * sinHalf, hinge[2] * sinHalf, MATH_sqrt((1 - c) * 0.5f)};
  float mid[4];
  QUAT_multiply(middleRest, bend, mid);
  if (!WriteRotation(pose, static_cast<std::uint32_t>(middle), mid)) return false;
  // Must follow the write of the middle rotation: the effector is carried up through the middle
  // bone as it is now bent, so the arc aims the limb in its new shape.
  MovePoint(pose, skeleton, end, upper, effector);
  float arc[4], cur[4], rot[4];
  ShortestArc(effector, t, arc);
  GetBoneRotation(pose, static_cast<std::uint32_t>(upper), cur);
  QUAT_multiply(cur, arc, rot);
  // Near c = -1 the hinge adds almost no bend, and the pole step is skipped.
  if (-c < 0.9999f) {
    float conj[4], pole[3], plane[3], nPlane[3], nPole[3];
    Conj(cur, conj);
    Rotate(conj, poleAxis, pole);
    Rotate(arc, planeAxis, plane);
    Cross(t, plane, nPlane);
    Cross(t, pole, nPole);
    float lengths = Length3(nPlane) * Length3(nPole);
    // k is the cosine between the two planes that contain t, one through the turned plane axis and
    // one through the pole. Zero-length normals give k = 1, which skips the twist; hence t is not
    // zero where it is divided by its length below.
    float k = lengths > 0 ? Dot3(nPlane, nPole) / lengths : 1.0f;
    if (-0.9999f < k && k < 0.9999f) {
      float lt = Length3(t);
      float axis[3] = {t[0] / lt, t[1] / lt, t[2] / lt};
      float s = MATH_sqrt((1 - k) * 0.5f);
      float turn[3];
      Cross(nPlane, nPole, turn);
      // The cosine has no sign; the cross product of the normals tells which way round t the twist
      // must go.
      if (Dot3(turn, t) < 0) s = -s;
      float twist[4] = {axis[0] * s, axis[1] * s, axis[2] * s, MATH_sqrt((k + 1) * 0.5f)};
      // The twist turns about the target direction, which is where the arc
      // has put the effector: it comes after the arc (cur x twist x arc),
      // so that the effector stays on the target.
      float turned[4];
      QUAT_multiply(twist, arc, turned);
      QUAT_multiply(cur, turned, rot);
    }
  }
  return WriteRotation(pose, static_cast<std::uint32_t>(upper), rot);
}

bool SolveAim(Bytes r, const float target[4], const Skeleton& skeleton, const Pose& pose) {
  if (!r.Has(0, 48)) return false;
  int aim = r.S16(2);
  if (!BoneOk(skeleton, aim)) return false;
  float linear = r.F32(4), originLength = r.F32(8);
  float direction[4], origin[4];
  std::memcpy(direction, r.p + 16, 16);
  std::memcpy(origin, r.p + 32, 16);
  float t[4] = {target[0], target[1], target[2], target[3]};
  ToBoneSpace(pose, 0, t);
  MovePoint(pose, skeleton, 0, aim, t);
  float d = t[0] * t[0] + t[1] * t[1] + t[2] * t[2] + t[3] * t[3];
  // Discriminant of l*l - linear*l + originLength*originLength - d = 0, whose root places origin +
  // l * direction at the target's distance. With linear 0, originLength 1 and d = 5 it is 16, and
  // l is 2. Without a positive value the plain direction is aimed instead.
  float disc = linear * linear - 4 * (originLength * originLength - d);
  float a[3] = {direction[0], direction[1], direction[2]};
  if (disc > 0) {
    float root = MATH_sqrt(disc);
    float l = (root + linear) * 0.5f;
    if (l < 0) l = (linear - root) * 0.5f;
    for (int i = 0; i < 3; ++i) a[i] = origin[i] + l * direction[i];
    float n = Length3(a);
    if (n > 0)
      for (float& v : a) v /= n;
  }
  float arc[4], cur[4], rot[4];
  ShortestArc(a, t, arc);
  GetBoneRotation(pose, static_cast<std::uint32_t>(aim), cur);
  QUAT_multiply(cur, arc, rot);
  return WriteRotation(pose, static_cast<std::uint32_t>(aim), rot);
}

bool SolveIk(Bytes ik, const float* positions, std::uint32_t positionCount, const Skeleton& skeleton,
             const Pose& pose) {
  if (!ik.Has(0, 16)) return false;
  std::uint32_t solves = ik.U16(2), two = ik.U16(4), one = ik.U16(6);
  // Two-bone records take 96 bytes, one-bone records 48, and the order bytes follow them. With two
  // = 1 and one = 2 the order starts at 208, and solver 2 has its record at 160. Checking the
  // order bytes thus covers the records before them too.
  std::uint32_t order = 16 + 48 * (2 * two + one);
  if (!ik.Has(order, solves)) return false;
  for (std::uint32_t i = 0; i < solves; ++i) {
    std::uint32_t s = ik.U8(order + i);
    if (s >= two + one || s >= positionCount) return false;
    const float* target = positions + 4 * s;
    bool ok = s < two ? SolveTwoBone(ik.From(16 + 96 * s), target, skeleton, pose)
                      : SolveAim(ik.From(16 + 96 * two + 48 * (s - two)), target, skeleton, pose);
    if (!ok) return false;
  }
  return true;
}

}  // namespace GwglAnim
