#pragma once
// IK solvers of the evaluation library: a two-bone chain with a hinge and a
// pole, and a one-bone aim. Each rewrites bone rotations inside a pose using
// its DOF map and the skeleton's parent table; targets are in the space bone
// 0's own transform maps into.
#include <cstdint>

#include "engine/sim/players/anim/gwgl_pose.h"

namespace GwglAnim {

// The rotation taking direction a onto direction b (w last).
void ShortestArc(const float a[3], const float b[3], float out[4]);
void Perpendicular(const float v[3], float out[3]);
// Points (x, y, z, w) between bone spaces through the pose's Sqt records.
void ToBoneSpace(const Pose& pose, std::uint32_t bone, float p[4]);
void FromBoneSpace(const Pose& pose, std::uint32_t bone, float p[4]);
void MovePoint(const Pose& pose, const Skeleton& skeleton, int from, int to, float p[4]);

// An IK set: numSolves at 2, numTwoBone at 4, numOneBone at 6, records from
// 16, then the solve order. `positions` holds one 4-float target per solver.
// False (nothing written) when the record or a bone index leaves its bounds.
bool SolveIk(Bytes ik, const float* positions, std::uint32_t positionCount, const Skeleton& skeleton,
             const Pose& pose);
bool SolveTwoBone(Bytes record, const float target[4], const Skeleton& skeleton, const Pose& pose);
bool SolveAim(Bytes record, const float target[4], const Skeleton& skeleton, const Pose& pose);

}  // namespace GwglAnim
