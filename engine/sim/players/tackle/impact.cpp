// Body impacts: the 15 body capsules and their overlap tests, the velocity
// exchange of two weighted bodies, its four grades and the rule table that
// decides who falls, who stumbles and whether the contact is a foul; the
// tackle's per-tick body contact.
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/sim/players/tackle/tackleinternal.h"

using tackle::Dot;
using tackle::Sub;

// The row number is the identity of a body part: the overlap tests list rows by number, IsLegRow
// picks four of them, and a contact is reported as a row. Inserting or reordering rows changes all
// of these without a compile error. The two integers in a row index Skeleton::bones.
const BODY_CAPSULE kBodyCapsuleTable[kBodyCapsules] = {
    {0.55f, 0.55f, 5, 4, 6.336f},    // head
    {0.45f, 0.45f, 4, 2, 10.368f},   // upper trunk
    {0.4f, 0.4f, 2, 1, 10.368f},     // lower trunk
    {0.4f, 0.4f, 7, 9, 4.032f},      // first upper arm
    {0.4f, 0.4f, 9, 11, 3.456f},     // first forearm
    {0.35f, 0.35f, 13, 15, 4.032f},  // second upper arm
    {0.35f, 0.35f, 15, 17, 3.456f},  // second forearm
    {0.45f, 0.4f, 1, 18, 6.336f},    // first thigh
    {0.45f, 0.4f, 18, 19, 5.184f},   // first shin
    {0.45f, 0.4f, 19, 20, 5.184f},   // first foot
    {0.45f, 0.45f, 1, 22, 6.336f},   // second thigh
    {0.45f, 0.45f, 22, 23, 5.184f},  // second shin
    {0.45f, 0.45f, 23, 24, 5.184f},  // second foot
    {0.55f, 0.55f, 25, 24, 4.032f},  // second toe
    {0.55f, 0.55f, 21, 20, 4.032f},  // first toe
};

namespace {

float Clamp01(float x) { return tackle::ClampTo(x, 0, 1); }

bool ReadBones(const float (*m)[16], Skeleton* out) {
  if (!m || !out) return false;
  // Elements 12 to 14 of a bone matrix hold its translation, so only joint positions are kept and
  // rotation is dropped.
  for (int b = 0; b < kSkeletonBones; ++b) out->bones[b] = {m[b][12], m[b][13], m[b][14]};
  return true;
}

// Shins and feet only. Thighs, toes, arms, head and trunk fall on the other side, and IMPACT_build
// marks them as torso contact.
bool IsLegRow(std::int32_t part) { return part == 8 || part == 9 || part == 11 || part == 12; }

}  // namespace

bool IMPACT_skeletonOf(const Player* p, Skeleton* out) {
  if (!p || !p->actor) return false;
  return ReadBones(p->actor->GetBoneMatrices(), out);
}

bool IMPACT_previousSkeletonOf(const Player* p, Skeleton* out) {
  if (!p || !p->actor) return false;
  return ReadBones(p->actor->GetPreviousBoneMatrices(), out);
}

// Solves for the parameters s and t along the two segments, clamps both to 0..1 and returns the
// squared distance between the two points, which saves a square root. Example: (0,0,0)-(2,0,0)
// against (1,1,-1)-(1,1,1) gives a = e = 4, b = 0, c = -2, f = 2, so s = t = 0.5 and the result is
// 1.
float IMPACT_segmentDistanceSq(const COORD3& p0, const COORD3& p1, const COORD3& q0, const COORD3& q1) {
  const COORD3 d1 = Sub(p1, p0), d2 = Sub(q1, q0), r = Sub(p0, q0);
  const float a = Dot(d1, d1), e = Dot(d2, d2), b = Dot(d1, d2), c = Dot(d1, r), f = Dot(d2, r);
  const float denom = a * e - b * b;
  float s = 0, t = 0;
  if (denom != 0) {
    s = Clamp01((b * f - c * e) / denom);
    t = Clamp01((a * f - b * c) / denom);
  } else {
    // Parallel (or a zero-length segment): the second segment's start
    // projected onto the first.
    s = a > 0 ? Clamp01(-c / a) : 0.0f;
    t = 0;
  }
  const COORD3 cp{p0.x + s * d1.x, p0.y + s * d1.y, p0.z + s * d1.z};
  const COORD3 cq{q0.x + t * d2.x, q0.y + t * d2.y, q0.z + t * d2.z};
  const COORD3 d = Sub(cp, cq);
  return Dot(d, d);
}

// The skeleton parameters are crossed: rowA is looked up in the last argument and rowB in the one
// before it. Callers must keep that order, or rows are measured on the wrong body.
bool IMPACT_capsulesOverlap(std::int32_t rowA, std::int32_t rowB, const Skeleton& b, const Skeleton& a) {
  if (rowA < 0 || rowA >= kBodyCapsules || rowB < 0 || rowB >= kBodyCapsules) return false;
  const BODY_CAPSULE& ca = kBodyCapsuleTable[rowA];
  const BODY_CAPSULE& cb = kBodyCapsuleTable[rowB];
  const float r = ca.radius + cb.radius;
  // Both sides are squared and touching counts as overlap. Rows 1 and 2 have radii 0.45 and 0.4,
  // so they meet up to a squared distance of 0.7225.
  return IMPACT_segmentDistanceSq(a.bones[ca.boneA], a.bones[ca.boneB], b.bones[cb.boneA], b.bones[cb.boneB]) <=
         r * r;
}

bool IMPACT_findTackleOverlap(const Skeleton& tackler, const Skeleton& victim, std::int32_t* part) {
  static constexpr std::int32_t kTacklerRows[] = {1, 2, 8, 9, 11, 12};
  static constexpr std::int32_t kVictimRows[] = {1, 11, 8};
  for (std::int32_t t : kTacklerRows)
    for (std::int32_t v : kVictimRows)
      if (IMPACT_capsulesOverlap(t, v, victim, tackler)) {
        // Reports the victim's row, so the result is 1, 11 or 8. The first hit wins, with the
        // tackler's rows as the outer loop; without a hit, part is left as it was.
        if (part) *part = v;
        return true;
      }
  return false;
}

bool IMPACT_findBodyOverlap(const Skeleton& a, const Skeleton& b, bool aOutfield, std::int32_t* row) {
  static constexpr std::int32_t kOtherRows[] = {12, 9, 1, 2, 0, 8, 11};
  for (std::int32_t r = 0; r < kBodyCapsules; ++r) {
    if (r == 7 || r == 10 || r == 13 || r == 14) continue;
    // An outfield player is tested with trunk, shins and feet only; otherwise head and arms count
    // too.
    if (aOutfield && (r == 0 || (r >= 3 && r <= 6))) continue;
    for (std::int32_t o : kOtherRows)
      if (IMPACT_capsulesOverlap(r, o, b, a)) {
        // This is the row of the first body, a, unlike the tackle test, which reports the other
        // man's.
        if (row) *row = r;
        return true;
      }
  }
  return false;
}

bool IMPACT_findBodyOverlap(const Player* a, const Player* b, std::int32_t* row) {
  Skeleton sa, sb;
  if (!IMPACT_skeletonOf(a, &sa) || !IMPACT_skeletonOf(b, &sb)) return false;
  // Slot 0 is the one slot whose head and arms take part.
  return IMPACT_findBodyOverlap(sa, sb, a->slot != 0, row);
}

void IMPACT_exchangeVelocities(const COORD3& posA, const COORD3& posB, float speedA, float speedB, float strengthA,
                               float strengthB, const COORD3& va, const COORD3& vb, COORD3* vaAfter,
                               COORD3* vbAfter) {
  *vaAfter = va;
  *vbAfter = vb;
  // The normal points from B to A. Bodies at the same position have none, and then the velocities
  // copied above stand unchanged.
  COORD3 n = Sub(posA, posB);
  const float len = MATH_sqrt(Dot(n, n));
  if (len == 0) return;
  n = {n.x / len, n.y / len, n.z / len};
  const float ka = (8.75f - speedB) / 8.75f + strengthB;
  const float kb = (8.75f - speedA) / 8.75f + strengthA;
  // Two bodies both at top speed with no strength: no exchange to share.
  if (ka + kb == 0) return;
  // Whatever the weights, the relative speed along the normal is reversed and motion across it is
  // kept. Two men without strength meeting head-on at 4 each have equal weights, so they swap
  // velocities: each changes by 8, which is grade 2.
  const float e = 2 * (Dot(va, n) - Dot(vb, n)) / (ka + kb);
  *vaAfter = {va.x - ka * e * n.x, va.y - ka * e * n.y, va.z - ka * e * n.z};
  *vbAfter = {vb.x + kb * e * n.x, vb.y + kb * e * n.y, vb.z + kb * e * n.z};
}

// Grades the size of a velocity change, not a running speed. Lower bounds are inclusive: 6 is
// grade 2, 5.9 is grade 1.
std::int32_t IMPACT_grade(float x) {
  if (x >= 8.75f) return 3;
  if (x >= 6) return 2;
  if (x >= 3) return 1;
  return 0;
}

void IMPACT_build(Player* victim, IMPACT_RECORD* rec, std::int32_t part, Player* attacker) {
  *rec = IMPACT_RECORD{};
  rec->part = part;
  rec->attacker = attacker;
  rec->victim = victim;
  // The record already names both men and the part here; without an actor on either side the rest
  // keeps its defaults.
  if (!victim || !attacker || !victim->actor || !attacker->actor) return;
  const COORD3 va = attacker->actor->ComputeVelocity();
  const COORD3 vv = victim->actor->ComputeVelocity();
  IMPACT_exchangeVelocities(attacker->Position(), victim->Position(), attacker->actor->speed, victim->actor->speed,
                            attacker->GetAttributeFraction(16, false), victim->GetAttributeFraction(16, false), va,
                            vv, &rec->attackerVelocityAfter, &rec->victimVelocityAfter);
  const COORD3 da = Sub(va, rec->attackerVelocityAfter), dv = Sub(vv, rec->victimVelocityAfter);
  rec->attackerGrade = IMPACT_grade(MATH_sqrt(Dot(da, da)));
  rec->victimGrade = IMPACT_grade(MATH_sqrt(Dot(dv, dv)));
  rec->torsoContact = !IsLegRow(part);
  rec->hardHit = rec->victimGrade >= 3;
  // Angles are in turns: an attacker 0.4 off the victim's facing is behind him, one at 0.2 or
  // exactly 0.25 is not.
  rec->fromBehind = MATH_absWrappedTurns(victim->GetHeadingToPlayer(attacker) - victim->actor->facing) > 0.25f;
}

void IMPACT_getGrades(Player* attacker, Player* victim, std::int32_t* attackerGrade, std::int32_t* victimGrade) {
  IMPACT_RECORD rec;
  // Part 1 is just a filler, since the grades do not depend on the part.
  IMPACT_build(victim, &rec, 1, attacker);
  if (attackerGrade) *attackerGrade = rec.attackerGrade;
  if (victimGrade) *victimGrade = rec.victimGrade;
}

ImpactDecision IMPACT_decide(std::int32_t eV, std::int32_t eA, bool torso, const IMPACT_FLAGS& flags) {
  ImpactDecision d{};
  // A leg contact is a foul from grade 2, a torso contact from 3, and neither without foulProne.
  d.foul = flags.foulProne && (torso ? eV > 2 : eV > 1);
  if (flags.reactionsOn && ((flags.victimReacts && (flags.strict || eV > 0)) || d.foul || (flags.strict && eV > 1))) {
    // The last branch takes values below 2 and also those above 3, which the bonuses in
    // IMPACT_resolve can produce.
    if (eV == 2) d.victimCode = flags.foulProne ? 6 : 1;
    else if (eV == 3) d.victimCode = 2;
    else d.victimCode = 6;
  }
  if (flags.attackerMayFall && (flags.strict ? eA > 2 : eA > 1)) d.attackerCode = d.foul ? 1 : 6;
  return d;
}

bool IMPACT_resolve(Player* attacker, Player* victim, const IMPACT_FLAGS& flags, std::int32_t part,
                    std::int32_t attackerBonus, std::int32_t victimBonus) {
  if (!attacker || !victim) return false;
  IMPACT_RECORD rec;
  IMPACT_build(victim, &rec, part, attacker);
  const ImpactDecision d =
      IMPACT_decide(rec.victimGrade + victimBonus, rec.attackerGrade + attackerBonus, rec.torsoContact, flags);
  if (d.victimCode && victim->task != kTaskFallen)
    PLAYER_startFall(victim, attacker, d.victimCode, rec.torsoContact ? 1 : 0, 0, 0);
  if (d.attackerCode && attacker->task != kTaskFallen) {
    PLAYER_startFall(attacker, victim, d.attackerCode, rec.torsoContact ? 1 : 0, 0, 0);
    // The task is read again to see whether the fall took hold. If it did, a foul is reported here
    // and the result is false; a true result therefore means a foul this function has not
    // reported.
    if (attacker->task == kTaskFallen) {
      if (d.foul) MATCHREPORT_Challenge(attacker, victim, 0, 0, 0, 0, 2);
      return false;
    }
  }
  return d.foul;
}

// Both counters must be valid pointers. They are added to the grades as bonuses, A to the
// tackler's and B to the victim's. Losing contact zeroes them, while the earlier exits leave them
// alone.
bool IMPACT_resolveTackleContact(Player* tackler, Player* victim, bool ballTouched, std::int32_t* counterA,
                                 std::int32_t* counterB, bool blockTackle) {
  if (!tackler || !victim) return false;
  if (BALLCONTACT_isOnGround(victim)) {
    TACKLE_fields(tackler).opponent = nullptr;
    return false;
  }
  if (tackler->task == kTaskFallen && (victim->task == kTaskFallen || victim->task == 7)) return false;
  const COORD3 a = tackler->Position(), b = victim->Position();
  const float dx = a.x - b.x, dz = a.z - b.z;
  // 2304 is 48 squared, measured on the ground plane; this cheap test spares distant pairs the
  // bone work.
  if (dx * dx + dz * dz >= 2304) {
    *counterA = *counterB = 0;
    return false;
  }
  Skeleton st, sv;
  std::int32_t part = 1;
  if (!IMPACT_skeletonOf(tackler, &st) || !IMPACT_skeletonOf(victim, &sv) || !IMPACT_findTackleOverlap(st, sv, &part)) {
    *counterA = *counterB = 0;
    return false;
  }
  const COORD3 ball = BALL_state().position;
  const bool foulProne = blockTackle && !ballTouched && MATH_distanceXZ(b, ball) <= 96;
  // With strict and victimReacts set, the victim gets a nonzero code even at grade 0, while the
  // tackler needs 3 to fall.
  const IMPACT_FLAGS flags{std::uint8_t(foulProne), 1, 1, 1, 1};
  return IMPACT_resolve(tackler, victim, flags, part, *counterA, *counterB);
}
