// The dribble's touch choice, touch checks, kick targets and move tables.
#include "engine/sim/players/loco/dribbletouch.h"

#include <algorithm>

#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/curves.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

// The label handed to SSRand::NextUnit with the tie draws of AITOOLS_getBestPhaseInChildren.
constexpr const char* kBestPhaseTag = "?AITOOLS_getBestPhaseInChildren@@YAPBVSequence@MOVERT@@PBV12@M@Z";

// The tables shared by the dribble code, built by DRIBBLE_initTables and emptied by
// DRIBBLE_freeTables. DRIBBLE_findMove hands out addresses inside runMoves, and a dribble instance
// keeps such a pointer in nextRecord, so the tables must not be rebuilt or grown while an instance
// still holds one.
struct Tables {
  DribbleTouchRecord touch[TOUCH_RECORD_COUNT];
  std::vector<DribbleRunMove> runMoves;
  std::vector<DribbleKeyEntry> sprintKeys, keys;
  const MOVERT::MoveGroup* walk = nullptr;
  const MOVERT::MoveGroup* jostle = nullptr;
  const MOVERT::MoveGroup* dribble = nullptr;
};
Tables g_tables;

// Rows 0 to 2 are picked by the gait class (slow, running, sprinting). Row 2 has the same numbers
// as the literal that DRIBBLE_computeKickTarget uses for a sprinting player, so change both
// together.
constexpr DribbleReach kReach[4] = {{20, 30, 5}, {25, 60, 5}, {32.5f, 98, 8}, {25, 60, 6}};
constexpr float kSprint = 7.25f;


// Brings an angle in turns into the range from 0 up to but not including 1, so -0.25 becomes 0.75.
// The last test is needed because adding 1 to a tiny negative number can round to exactly 1, which
// would fall outside the sectors computed from it.
float Wrap01(float a) {
  a = a - static_cast<float>(SIM_floatToInt(a));
  if (a < 0) a += 1;
  return a >= 1 ? 0.0f : a;
}

// A group without members, or whose members give no phase rate, is absent:
// the dribble divides by its phase rate.
bool GroupUsable(const MOVERT::MoveGroup* g) {
  return g && g->entryCount >= 2 && g->GetCycleRate(0, g->GetMaxSpeed(0)) > 0;
}

// A canned touch of no length is absent: the touch timing divides by it.
bool SequenceUsable(const MOVERT::Sequence* s) {
  if (!s) return false;
  const MOVERT::CannedSequence* c = SEQ_asCanned(s);
  // A sequence that is not canned, such as a list, passes here without a test of its length.
  return !c || c->GetDuration() > 0;
}

// A missing name, a sequence of another kind and an unusable group all end the same way: the name
// is noted and null comes back, so users of the groups must cope with null. The kind is tested
// before the cast because the cast itself checks nothing.
const MOVERT::MoveGroup* FindGroup(MOVERT::AnimBank* bank, const char* name) {
  const MOVERT::Sequence* s = bank->FindSequence(name);
  if (!s || s->GetKind() != MOVERT::kKindMoveGroup || !GroupUsable(static_cast<const MOVERT::MoveGroup*>(s))) {
    ANIM_noteMissingName(name);
    return nullptr;
  }
  return static_cast<const MOVERT::MoveGroup*>(s);
}

// The angle-range record (the direction window) of a move; false without.
bool AngleRange(const MOVERT::Sequence* s, MOVERT::DirectionWindow* w) { return s && s->GetDirectionWindow(w); }

// Gives the ball's position the stated number of ticks ahead. The current position is put in
// first, so it stands if the forecast leaves the output unwritten.
COORD3 BallAt(int tick) {
  COORD3 p = BALL_state().position;
  BALL_forecastGetPosition(tick, true, &p, nullptr);
  return p;
}

// Each pass clears the lowest set bit, so the loop runs once per set bit: binary 1011 becomes
// 1010, 1000, 0 and counts 3. DRIBBLE_findMove uses it on an XOR to count differing flags.
int BitCount(std::uint32_t v) {
  int n = 0;
  for (; v; v &= v - 1) ++n;
  return n;
}

}  // namespace

// The index in this list is the touch id, so the order must follow the TOUCH_ constants. The
// stretch turns must also stay next to each other, because DRIBBLE_computeKickTarget recognises
// them by an address range.
const char* const kDribbleTouchNames[TOUCH_RECORD_COUNT] = {
    "6SP_DRIBBLE_TOUCH",
    "8SP_DRIBBLE_TOUCH",
    "6SP_8SP_DRIBBLE_TRANSITION_0",
    "6SP_DRIBBLE_TURN_67L",
    "6SP_DRIBBLE_TURN_67R",
    "6SP_DRIBBLE_TURN_112L",
    "6SP_DRIBBLE_TURN_112R",
    "6SP_DRIBBLE_TURN_157L",
    "6SP_DRIBBLE_TURN_157R",
    "6SP_DRIBBLE_TURN_STRETCH_45L",
    "6SP_DRIBBLE_TURN_STRETCH_45R",
    "6SP_DRIBBLE_TURN_STRETCH_90L",
    "6SP_DRIBBLE_TURN_STRETCH_90R",
    "8SP_DRIBBLE_TURN_23L",
    "8SP_DRIBBLE_TURN_23R",
    "8SP_DRIBBLE_TURN_135L",
    "8SP_DRIBBLE_TURN_135R",
    "8SP_DRIBBLE_TURN_180L",
    "3SP_FOOT_TRAP_RLEG_BI_CHASE",
    "6SP_IN_AIR_TURN_CP",
    "STAND_IN_AIR_TURN_CP",
};

// An id out of range, such as the -1 that DRIBBLE_runningTurnRecord gives for no match, yields
// null.
const DribbleTouchRecord* DRIBBLE_touchRecord(int id) {
  return id >= 0 && id < TOUCH_RECORD_COUNT ? &g_tables.touch[id] : nullptr;
}
// Records are compared by address, not by content, so a record out of runMoves matches no touch
// id. The test of r keeps a null record from matching an id that is out of range.
bool DRIBBLE_recordIs(const DribbleTouchRecord* r, int id) { return r && r == DRIBBLE_touchRecord(id); }

DribbleReach DRIBBLE_getReach(int row) { return kReach[row < 0 ? 0 : row > 3 ? 3 : row]; }

// The sectors are of unequal width: the diagonals 1, 3, 5 and 7 cover 25 degrees, the others 65.
// This differs from DRIBBLE_getOctant with its even 45 degrees: a turn of 60 degrees is sector 2
// here but octant 1 there.
int DRIBBLE_getTurnSector(float a) {
  const float d = Wrap01(a) * 360.0f;
  if (d >= 32.5f && d < 57.5f) return 1;
  if (d >= 57.5f && d < 122.5f) return 2;
  if (d >= 122.5f && d < 147.5f) return 3;
  if (d >= 147.5f && d < 212.5f) return 4;
  if (d >= 212.5f && d < 237.5f) return 5;
  if (d >= 237.5f && d < 302.5f) return 6;
  if (d >= 302.5f && d < 327.5f) return 7;
  return 0;
}

// Adding half an octant (0.0625) centres octant 0 on straight ahead. The remainder folds the top
// end back: 0.96 gives 1.0225 * 8 = 8.18, so 8, which becomes 0.
int DRIBBLE_getOctant(float a) { return SIM_floatToInt((Wrap01(a) + 0.0625f) * 8) % 8; }
float DRIBBLE_getSectorAngle(int n) { return MATH_wrapTurns(static_cast<float>(n) * 0.125f); }
// The two classes treat the sprint limit differently: at exactly 7.25 the gait class is already 2,
// while the speed class below is still 2 and reaches 3 only above it.
int DRIBBLE_getGaitClass(float s) { return s >= kSprint ? 2 : s > 3 ? 1 : 0; }
int DRIBBLE_getSpeedClass(float s) { return s > kSprint ? 3 : s > 5 ? 2 : s >= 2 ? 1 : 0; }

// Packs a move's traits into one integer: direction octant in bits 0 to 2, speed class in bits 3
// and 4, the low 14 flags in bits 5 to 18, second octant in bits 19 to 21. Flags 8, speed 8,
// direction 0.25 and second 0 give 256 + 24 + 2 = 282. Flags from bit 14 up are left out, so foot
// and side do not split the keys; DRIBBLE_findBestKeyedMove scores them instead.
std::int32_t DRIBBLE_makeMoveKey(std::uint32_t flags, float speed, float direction, float second) {
  const std::uint32_t k = static_cast<std::uint32_t>(DRIBBLE_getOctant(direction)) |
                          (static_cast<std::uint32_t>(DRIBBLE_getSpeedClass(speed)) << 3) |
                          ((flags & 0x3FFF) << 5) | (static_cast<std::uint32_t>(DRIBBLE_getOctant(second)) << 19);
  return static_cast<std::int32_t>(k);
}

// Bits 14 and 15 pair with bits 16 and 17 to tell the side; swapping one pair swaps the side. A
// move with neither bit 16 nor bit 17 fits whatever side is asked for, and with side 0 only such
// moves fit.
bool DRIBBLE_fitsSide(const MOVERT::Sequence* s, int side) {
  if (!s) return false;
  auto bit = [&](int b) { return (s->flags >> b) & 1u; };
  if (side > 0 && ((bit(15) && bit(16)) || (bit(14) && bit(17)))) return true;
  if (side < 0 && ((bit(15) && bit(17)) || (bit(14) && bit(16)))) return true;
  return !bit(16) && !bit(17);
}

bool DRIBBLE_isBranchingMember(const MOVERT::Sequence* s) {
  return s && s->category == 15 && (s->flags & 1) && s->GetBranchGroupCount() > 0;
}

// Picks the variant whose phase is nearest to the wanted one, measured around the cycle. Null
// comes back when there are no variants, which AITOOLS_getBestPhaseOrSelf relies on to fall back
// to the sequence itself.
const MOVERT::CannedSequence* AITOOLS_getBestPhaseInChildren(const MOVERT::Sequence* s, float phase) {
  const std::uint32_t n = s ? s->GetVariantCount() : 0;
  const MOVERT::CannedSequence* best = nullptr;
  float bestDistance = 0;
  std::int32_t ties = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const MOVERT::CannedSequence* child = s->GetVariant(i);
    if (!child) continue;
    float d = AIMATH_halfTurnDifference(SEQ_getMotion(child).phase, phase);
    // A child whose phase lies ahead of the wanted one counts 0.05 nearer.
    if (d > 0) d = d > 0.05f ? d - 0.05f : 0.0f;
    const float a = SIM_abs(d);
    // The tie test has to come before the test for a nearer child, so a child that is nearer by
    // 0.001 or less still counts as an equal. The distance compared against is not changed by a
    // tie, so a run of ties cannot drift.
    if (best && SIM_abs(a - bestDistance) <= 0.001f) {
      // Equals share the choice evenly, one draw per tie.
      ++ties;
      // The second equal replaces the choice with chance 1/2 and the third with 1/3, which leaves
      // each of three equals a chance of 1/3. A draw is used up per tie, so the order and number
      // of variants affect the random sequence.
      if (SSRand::NextUnit(kBestPhaseTag, 0) < 1.0f / static_cast<float>(ties)) best = child;
    } else if (!best || a < bestDistance) {
      // A clearly nearer child starts a new set of equals, so the count goes back to 1.
      best = child;
      bestDistance = a;
      ties = 1;
    }
  }
  return best;
}

const MOVERT::CannedSequence* AITOOLS_getBestPhaseOrSelf(const MOVERT::Sequence* s, float phase) {
  const MOVERT::CannedSequence* child = AITOOLS_getBestPhaseInChildren(s, phase);
  return child ? child : SEQ_asCanned(s);
}

// Builds the fixed touch records by name. A missing clip does not stop the others, so users test
// data.sequence before they play a record.
void DRIBBLE_initTouchRecords() {
  for (int i = 0; i < TOUCH_RECORD_COUNT; ++i) {
    DribbleTouchRecord& r = g_tables.touch[i];
    // Cleared first, so that travel, member and turn angle of an earlier bank do not survive when
    // the build below fails.
    r = DribbleTouchRecord{};
    const char* alt = i == TOUCH_CHASE_BEHIND ? "3SP_FOOT_TRAP_LLEG_BI_CHASE" : nullptr;
    if (!trap_buildAnimDataByName(kDribbleTouchNames[i], &r.data, alt, false, 0)) continue;
    if (!SequenceUsable(r.data.sequence)) {
      r = DribbleTouchRecord{};
      ANIM_noteMissingName(kDribbleTouchNames[i]);
      continue;
    }
    const MOVERT::Sequence* s = r.data.sequence;
    r.travel = r.data.travelDistance;
    r.firstParameter = SEQ_getParams(s).first;
    if (s->GetKind() == MOVERT::kKindList) {
      bool fits = false;
      // A default member, chosen for height 0 and angle 0 and kept whether it fits or not.
      // DRIBBLE_chooseChaseTouch chooses again with the ball's real height and the wanted turn.
      r.member = MOVERT::ChooseMember(static_cast<const MOVERT::SequenceList*>(s), 0, 0, &fits);
    } else {
      r.member = s;
    }
    // The turn angle is the centre of the member's direction window, or the clip's total turn when
    // it has no window. Kick directions are later built from this angle.
    MOVERT::DirectionWindow w;
    if (AngleRange(r.member, &w)) r.turnAngle = w.centre;
    else if (const MOVERT::CannedSequence* c = SEQ_asCanned(r.member)) r.turnAngle = SEQ_getTotalTurn(c);
  }
}

// Rebuilds the tables from a bank in two passes: first the run moves, then, after the touch
// records, the keyed moves. With a null bank the tables are left empty.
void DRIBBLE_initTables(MOVERT::AnimBank* bank) {
  DRIBBLE_freeTables();
  if (!bank) return;
  const std::int32_t n = bank->SequenceCount();
  for (std::int32_t i = 0; i < n; ++i) {
    const MOVERT::CannedSequence* c = SEQ_asCanned(bank->At(i));
    // Only group leaders are entered. Their variants are reached later through the leader, when a
    // lookup picks the one with the best phase.
    if (!c || c->category != 15 || !c->IsGroupLeader()) continue;
    const SeqMotion m = SEQ_getMotion(c);
    MOVERT::DirectionWindow w;
    const bool range = AngleRange(c, &w);
    // A run move needs flag bit 0, a speed of at most 8, a direction window to take its turn angle
    // from, and a length above zero because the touch timing divides by it.
    if ((c->flags & 1) && m.speed <= 8 && range && SequenceUsable(c)) {
      DribbleRunMove mv;
      mv.speed = m.speed;
      mv.sequence = c;
      trap_buildAnimData(c, &mv.record.data, nullptr, false, 0);
      mv.record.turnAngle = w.centre;
      mv.record.travel = mv.record.data.travelDistance;
      mv.record.firstParameter = SEQ_getParams(c).first;
      mv.record.member = c;
      g_tables.runMoves.push_back(mv);
    }
  }
  DRIBBLE_initTouchRecords();
  for (std::int32_t i = 0; i < n; ++i) {
    const MOVERT::CannedSequence* c = SEQ_asCanned(bank->At(i));
    if (!c || c->category != 15 || !c->IsGroupLeader()) continue;
    MOVERT::DirectionWindow w;
    const float centre = AngleRange(c, &w) ? w.centre : 0.0f;
    const SeqParams p = SEQ_getParams(c);
    // The second direction of the key is where the player faces after the move: the clip's turn
    // plus its own facing offset and that of its follow-on.
    const float turn = MATH_wrapTurns(SEQ_getTotalTurn(c) + p.facingOffset + c->followOn.facingOffset);
    const DribbleKeyEntry e{DRIBBLE_makeMoveKey(c->flags, SEQ_getMotion(c).speed, centre, turn), c};
    // A move may carry flags for both tables and is then entered in both. The lookups choose the
    // table by the same bit 0x8.
    if (c->flags & 0x8) g_tables.sprintKeys.push_back(e);
    if (c->flags & 0x6) g_tables.keys.push_back(e);
  }
  // The sort is stable, so moves with equal keys keep their bank order. That order matters,
  // because DRIBBLE_findKeyedMove takes the first match and DRIBBLE_findBestKeyedMove keeps the
  // earlier of two equals.
  auto byKey = [](const DribbleKeyEntry& a, const DribbleKeyEntry& b) { return a.key < b.key; };
  std::stable_sort(g_tables.sprintKeys.begin(), g_tables.sprintKeys.end(), byKey);
  std::stable_sort(g_tables.keys.begin(), g_tables.keys.end(), byKey);
  g_tables.walk = FindGroup(bank, "PLAYER_WALK_MG");
  g_tables.jostle = FindGroup(bank, "DRIBBLE_JOSTLE_MG_05");
  g_tables.dribble = FindGroup(bank, "DRIBBLE_MOVEGROUP_VARIATION1");
}

void DRIBBLE_freeTables() { g_tables = Tables{}; }
const std::vector<DribbleRunMove>& DRIBBLE_runMoves() { return g_tables.runMoves; }
const std::vector<DribbleKeyEntry>& DRIBBLE_keyTable(bool sprint) { return sprint ? g_tables.sprintKeys : g_tables.keys; }
const MOVERT::MoveGroup* DRIBBLE_walkGroup() { return g_tables.walk; }
const MOVERT::MoveGroup* DRIBBLE_jostleGroup() { return g_tables.jostle; }
const MOVERT::MoveGroup* DRIBBLE_dribbleGroup() { return g_tables.dribble; }

namespace {
// Keys compare without the second direction; the sprint table also without
// the direction octant.
bool KeyMatches(std::int32_t a, std::int32_t b, bool sprint) {
  std::uint32_t mask = ~(7u << 19);
  // The octant can be dropped for sprint moves because DRIBBLE_findBestKeyedMove tests the
  // direction against each move's own window, which may reach across an octant border.
  if (sprint) mask &= ~7u;
  return (static_cast<std::uint32_t>(a) & mask) == (static_cast<std::uint32_t>(b) & mask);
}
}  // namespace

// Takes the first matching entry in table order and then its variant nearest to the given phase,
// or null without a match. It does not weigh foot, side or direction window as
// DRIBBLE_findBestKeyedMove does.
const MOVERT::CannedSequence* DRIBBLE_findKeyedMove(std::uint32_t flags, float speed, float direction, float phase,
                                                    float second) {
  const bool sprint = (flags & 0x8) != 0;
  const std::int32_t key = DRIBBLE_makeMoveKey(flags, speed, direction, second);
  for (const DribbleKeyEntry& e : DRIBBLE_keyTable(sprint))
    if (KeyMatches(e.key, key, sprint)) return AITOOLS_getBestPhaseOrSelf(e.sequence, phase);
  return nullptr;
}

// Ranks the matching moves instead of taking the first. In the sprint table a move must also have
// a direction window that holds the wanted direction.
const MOVERT::CannedSequence* DRIBBLE_findBestKeyedMove(std::uint32_t flags, float speed, float direction,
                                                        int footFlag, int side, float second) {
  const bool sprint = (flags & 0x8) != 0;
  const std::int32_t key = DRIBBLE_makeMoveKey(flags, speed, direction, second);
  const MOVERT::CannedSequence* best = nullptr;
  int bestScore = -1;
  float bestCentre = 3.4028235e38f;
  for (const DribbleKeyEntry& e : DRIBBLE_keyTable(sprint)) {
    if (!KeyMatches(e.key, key, sprint)) continue;
    float centreDistance = 0;
    if (sprint) {
      MOVERT::DirectionWindow w;
      if (!AngleRange(e.sequence, &w)) continue;
      // The window is given as reaches below and above its centre, so the signed offset from the
      // centre is tested against both ends, ends included.
      const float off = MATH_wrapTurns(direction - w.centre);
      if (off < -w.below || off > w.above) continue;
      centreDistance = SIM_abs(off);
    }
    const int foot = ((e.sequence->flags >> 14) & 1u) == static_cast<std::uint32_t>(footFlag ? 1 : 0);
    // The right foot counts 2 and the right side 1, so a move with only the foot right (2) beats
    // one with only the side right (1). Equal scores go to the nearer window centre; outside the
    // sprint table that distance stays 0 and the earlier entry is kept.
    const int score = foot * 2 + (DRIBBLE_fitsSide(e.sequence, side) ? 1 : 0);
    if (score > bestScore || (score == bestScore && centreDistance < bestCentre)) {
      best = e.sequence;
      bestScore = score;
      bestCentre = centreDistance;
    }
  }
  return best ? AITOOLS_getBestPhaseOrSelf(best, 0) : nullptr;
}

// Narrows the run moves in three steps: nearest turn angle, then nearest speed, then fewest
// differing flags. Angle outranks speed and speed outranks flags, and there is no limit on how far
// the nearest may be, so null comes back only when the table is empty. The count reported is of
// the moves left before the flags decide.
const DribbleRunMove* DRIBBLE_findMove(float speed, float angle, std::uint32_t flags, int* candidates) {
  const std::vector<DribbleRunMove>& moves = g_tables.runMoves;
  std::vector<const DribbleRunMove*> near;
  float bestAngle = 3.4028235e38f;
  for (const DribbleRunMove& m : moves) {
    const float d = MATH_absWrappedTurns(m.record.turnAngle - angle);
    if (d < bestAngle) {
      bestAngle = d;
      // A nearer angle throws out the moves gathered so far, and the equality test below then adds
      // the new one. The exact comparison is meant to keep moves that share a turn angle together.
      near.clear();
    }
    if (d == bestAngle) near.push_back(&m);
  }
  std::vector<const DribbleRunMove*> fast;
  float bestSpeed = 3.4028235e38f;
  for (const DribbleRunMove* m : near) {
    // Moves on both sides of the wanted speed can tie: for speed 6, moves of 5 and 7 are both 1
    // away and go on to the flag step.
    const float d = SIM_abs(m->speed - speed);
    if (d < bestSpeed) {
      bestSpeed = d;
      fast.clear();
    }
    if (d == bestSpeed) fast.push_back(m);
  }
  const DribbleRunMove* best = nullptr;
  int bestBits = 1 << 30;
  for (const DribbleRunMove* m : fast) {
    // Bit 0 is added to the wanted flags because it is set on the run moves by the filter in
    // DRIBBLE_initTables. A wanted flag that is missing costs as much as an unwanted one that is
    // present, so flags are a preference and not a condition.
    const int bits = BitCount(m->sequence->flags ^ (flags | 1u));
    if (bits < bestBits) {
      bestBits = bits;
      best = m;
    }
  }
  if (candidates) *candidates = static_cast<int>(fast.size());
  return best;
}

// --- the touch choice -------------------------------------------------------------------

float DRIBBLE_getTurnRate(MOVERT::DribbleInstance* d, int sector) {
  // Curve 0 stands for no curve: straight ahead and the 45 degree sectors play at rate 1, while
  // sharper turns get their rate from the player's skill.
  int curve = 0;
  if (sector == 2 || sector == 6) curve = kDribbleTurnCurve90;
  else if (sector == 3 || sector == 5) curve = kDribbleTurnCurve135;
  else if (sector == 4) curve = kDribbleTurnCurve180;
  return curve ? CURVE_eval(curve, d->skill) : 1.0f;
}

// Looks for a variant whose phase distance lies strictly between low and high, testing the
// sequence itself when it has no variants. It stops at the first that fits, not the nearest, and
// leaves the output untouched when it returns false.
bool DRIBBLE_hasMemberInPhaseWindow(const MOVERT::Sequence* s, float phase, float low, float high,
                                    const MOVERT::CannedSequence** member) {
  const MOVERT::CannedSequence* c = SEQ_asCanned(s);
  if (!c) return false;
  const std::uint32_t n = c->GetVariantCount() ? c->GetVariantCount() : 1;
  for (std::uint32_t i = 0; i < n; ++i) {
    const MOVERT::CannedSequence* m = c->GetVariantCount() ? c->GetVariant(i) : c;
    if (!m) continue;
    const float d = LOCO_halfCyclePhaseDistance(SEQ_getMotion(m).phase, phase);
    if (d > low && d < high) {
      if (member) *member = m;
      return true;
    }
  }
  return false;
}

const MOVERT::CannedSequence* DRIBBLE_chooseShieldMember(const MOVERT::Sequence* list, float facing, float toOpp) {
  const MOVERT::CannedSequence* c = SEQ_asCanned(list);
  if (!c) return nullptr;
  const MOVERT::CannedSequence* best = nullptr;
  // Starts below zero so that a member heading straight at the opponent, at distance 0, can still
  // be taken when there is nothing better.
  float far = -1;
  const std::uint32_t n = c->GetVariantCount() ? c->GetVariantCount() : 1;
  for (std::uint32_t i = 0; i < n; ++i) {
    const MOVERT::CannedSequence* m = c->GetVariantCount() ? c->GetVariant(i) : c;
    if (!m) continue;
    // The root's position halfway through the clip tells which way the member moves. With the
    // opponent straight ahead, a member going forward scores 0 and one going sideways 0.25, so the
    // sideways one is chosen.
    const COORD3 o = m->RootOffsetAt(m->GetDuration() * 0.5f, false);
    const float d = MATH_absWrappedTurns(facing + MATH_atan2Turns(o.x, o.z) - toOpp);
    if (d > far) {
      far = d;
      best = m;
    }
  }
  return best;
}

// Tests whether a touch played now at this rate would meet the ball without bending the clip too
// far. Returns 0 when it would, else the first reason against it: 1 ball too high, 2 too low, 3
// root would have to go too slowly, 4 too fast, 5 above the overall speed limit, 6 too far off the
// facing, 7 and 8 too large a speed-up or slow-down. DRIBBLE_chooseTouch acts on 4 and 7. The rate
// must be above zero.
int DRIBBLE_checkTouch(MOVERT::DribbleInstance* d, const AnimData& rec, float* outHeight, float rate, bool straight) {
  const ContactTagValues tag = ANIMDATA_contact(rec);
  // A faster rate brings the contact forward: a contact at tick 10 played at rate 1.25 comes after
  // 8 ticks.
  const std::int32_t t = SIM_floatToInt(static_cast<float>(tag.ticks) / rate + 0.5f);
  const float s = rate * rec.travelDistance;
  const COORD3 C = BallAt(t);
  // Written before the height tests, so the caller gets the ball's height even when the touch is
  // refused.
  if (outHeight) *outHeight = C.y;
  if (C.y > rec.maxHeight) return 1;
  if (C.y < rec.minHeight) return 2;
  const COORD3 root = *d->GetRootPosition();
  const float facing = d->MOVERT::SequenceInstance::GetFacing();
  // Steps back from the ball by the contact's offset to find where the root would have to be; D is
  // the shift from where it is now.
  const COORD3 P = LOCO_along(C, -tag.distance, facing + tag.heading);
  const COORD3 D{P.x - root.x, 0, P.z - root.z};
  COORD3 V{0, 0, 0};
  // Spread over the ticks to the contact. A contact due at once leaves the shift out, which also
  // avoids a division by zero.
  if (t != 0) V = {D.x / static_cast<float>(t), 0, D.z / static_cast<float>(t)};
  // The shift per tick is added to the clip's own travel, so wl is the speed the root would really
  // need. It is then compared with the clip's speed (e1) and with the current one (e2).
  const COORD3 W = LOCO_along(V, s, facing + rec.travelOffset);
  const float wl = MATH_sqrt(W.x * W.x + W.z * W.z);
  const float e1 = wl - s;
  const float e2 = wl - d->animSpeed;
  // The touch's own root motion up to the contact.
  float d0 = 0, a0 = 0;
  const MOVERT::Sequence* seq = rec.sequence;
  if (rec.animKind == ANIMKIND_COMPOSITE_LIST && seq && seq->GetKind() == MOVERT::kKindList) {
    bool fits = false;
    seq = MOVERT::ChooseMember(static_cast<const MOVERT::SequenceList*>(seq), C.y, 0, &fits);
  }
  if (const MOVERT::CannedSequence* c = SEQ_asCanned(seq)) {
    const MOVERT::Motion mo = c->RootMotionBetween(0, tag.ticks, 0, false);
    d0 = mo.distance;
    a0 = mo.angle;
  }
  const COORD3 Q = LOCO_along(D, d0, facing + a0);
  const float A = MATH_wrapTurns(MATH_atan2Turns(Q.x, Q.z) - facing);
  float U, L, K, O1, O2;
  // A nearly standing touch may be bent freely: the angle limit of half a turn excludes nothing. A
  // moving one gets limits that grow with its speed: at 7 it may need up to 2 more or 2.8 less,
  // and may lie at most 35 degrees off the facing.
  if (s < 1.5f) {
    U = 4;
    L = -4;
    K = 0.5f;
    O1 = 4;
    O2 = -4;
  } else {
    const float m = s > 6 ? s : 6.0f;
    U = m / 3.5f;
    L = -m / 2.5f;
    K = 0.097222224f;
    O1 = 1.5f;
    O2 = -1.5f;
  }
  if (straight) {
    U = 1.5f;
    L = -1.5f;
  }
  if (e1 > U) return 4;
  if (e1 < L) return 3;
  if (wl > 9.25f) return 5;
  if (SIM_abs(A) > K) return 6;
  if (e2 > O1) return 7;
  if (e2 < O2) return 8;
  return 0;
}

// Chooses a touch for a ball in the air, or null when the ball is low and will not rise to 8
// again, or when the touch would not meet it.
const DribbleTouchRecord* DRIBBLE_chooseChaseTouch(MOVERT::DribbleInstance* d, float speed, float w) {
  const BALL_STATE_DEF& ball = BALL_state();
  if (ball.position.y < 8 && ball.nextApexHeight < 8) return nullptr;
  // Up to skill 0.8 the turn is held to 135 degrees, which keeps it under the 157.5 degrees that
  // the touch behind the player needs. So a wanted turn of 0.45 becomes 0.375 and takes one of the
  // other two touches.
  if (d->skill <= 0.8f) w = w < -0.375f ? -0.375f : w > 0.375f ? 0.375f : w;
  const int id = SIM_abs(w) > 0.4375f ? TOUCH_CHASE_BEHIND : speed > 3 ? TOUCH_CHASE_AIR : TOUCH_CHASE_AIR_STANDING;
  DribbleTouchRecord* r = &g_tables.touch[id];
  if (!r->data.sequence) return nullptr;
  float h = 0;
  if (DRIBBLE_checkTouch(d, r->data, &h, 1, false) != 0) return nullptr;
  // With hardly any turn wanted there is little need for an air touch, so it is left out for a
  // ball below 16, one that has not bounced yet, or a kick that is waiting.
  if (SIM_abs(w) < 0.0625f) {
    const bool waiting = DRIBBLE_hooks().kickWaiting && DRIBBLE_hooks().kickWaiting(d->player);
    if (h < 16 || ball.bouncesPlayed == 0 || waiting) return nullptr;
  }
  if (r->data.sequence->GetKind() == MOVERT::kKindList) {
    bool fits = false;
    // This writes into the shared record, so its member and turn angle belong to the latest choice
    // and not to one player.
    r->member = MOVERT::ChooseMember(static_cast<const MOVERT::SequenceList*>(r->data.sequence), h, w, &fits);
  }
  MOVERT::DirectionWindow win;
  if (AngleRange(r->member, &win)) r->turnAngle = win.centre;
  return r;
}

// Accepts turns within 10 degrees of 67.5, 112.5 and 157.5, with positive angles to the left.
// Others give -1, for example 90 degrees, and the caller then looks among the run moves.
int DRIBBLE_runningTurnRecord(float a) {
  const float deg = SIM_abs(a) * 360.0f;
  if (deg > 57.5f && deg < 77.5f) return a > 0 ? TOUCH_TURN_67L : TOUCH_TURN_67R;
  if (deg > 102.5f && deg < 122.5f) return a > 0 ? TOUCH_TURN_112L : TOUCH_TURN_112R;
  if (deg > 147.5f && deg < 167.5f) return a > 0 ? TOUCH_TURN_157L : TOUCH_TURN_157R;
  return -1;
}

// Above 157 degrees there is a single touch for both directions, and from 112 to 157 one for each
// side. All smaller turns share the 23 degree touches, so a wanted turn of 90 degrees still starts
// with one of those.
int DRIBBLE_sprintTurnRecord(float w) {
  if (SIM_abs(w) > 0.43611112f) return TOUCH_SPRINT_180L;
  if (w >= 0.31111112f && w <= 0.43611112f) return TOUCH_SPRINT_135L;
  if (w >= -0.43611112f && w <= -0.31111112f) return TOUCH_SPRINT_135R;
  return w > 0 ? TOUCH_SPRINT_23L : TOUCH_SPRINT_23R;
}

// Decides the next touch for a wanted turn w and its sector k. It picks a candidate by gait,
// checks it against the ball, and falls back to a stretch turn, an air touch and last a nudge
// without animation. True with a null nextRecord means the nudge. On false only nextRecord is
// cleared among the touch fields, but gaitClass and forcedTouch may have changed as well.
bool DRIBBLE_chooseTouch(MOVERT::DribbleInstance* d, float w, int k) {
  const int c = DRIBBLE_getGaitClass(d->rootSpeed);
  if (d->gaitClass < 1) d->gaitClass = 1;
  // The speed used for the run move lookup is capped at 6 unless he sprints or turns right round,
  // so a player at 7 gets the moves made for about 6.
  const float G = (d->sprint || k == 4) ? d->rootSpeed : (d->rootSpeed < 6 ? d->rootSpeed : 6.0f);
  float H = 1;
  const bool straight = k == 0 && (SIM_abs(w) < 0.03125f || !d->sprint);
  const COORD3 root = *d->GetRootPosition();
  const float facing = d->MOVERT::SequenceInstance::GetFacing();
  const COORD3 ballNow = BALL_state().position;
  const COORD3 ballNext = BallAt(1);
  const COORD3 rootNext = LOCO_along(root, d->rootSpeed, facing);
  // True when ball and player will be nearer to each other one tick from now than they are at
  // present.
  const bool closing = MATH_distanceXZ(ballNext, rootNext) < MATH_distanceXZ(ballNow, root);
  const DribbleTouchRecord* candidate = nullptr;
  const AnimData* candidateData = nullptr;
  bool opponentAhead = false;
  if (c == 0) {
    if (d->targetSpeed > 3) {
      int n = 0;
      if (const DribbleRunMove* m = DRIBBLE_findMove(G, MATH_wrapTurns(static_cast<float>(k) * 0.125f), 0, &n))
        candidate = &m->record;
    }
  } else if (straight) {
    // Straight ahead the order is running touch, change into the sprint, sprint touch. A forced
    // touch skips all three.
    const DribbleTouchRecord* run = &g_tables.touch[TOUCH_RUN];
    const DribbleTouchRecord* sprintTouch = &g_tables.touch[TOUCH_SPRINT];
    const DribbleTouchRecord* trans = &g_tables.touch[TOUCH_TRANSITION];
    if (!d->forcedTouch && d->rootSpeed > 3 && d->rootSpeed < 7 && d->gaitClass == 1 && d->targetSpeed < kSprint &&
        closing && DRIBBLE_hasMemberInPhaseWindow(run->data.sequence, d->phase, 0.0f, 0.02f, nullptr)) {
      candidate = run;
    } else if (!d->forcedTouch && d->rootSpeed < kSprint && d->sprint && d->targetSpeed >= kSprint &&
               trans->data.sequence && trans->firstParameter > 0) {
      candidate = trans;
      const float p = trans->firstParameter;
      // The rate is 1 when the current speed equals the clip's travel and changes with the
      // difference. With parameter 8, travel 7.5 and speed 7 it is 7.5 / 8 = 0.9375, inside the
      // limits of 0.84375 and 1.075.
      H = (p - trans->travel + d->animSpeed) / p;
      const float lo = 6.75f / p;
      H = H < lo ? lo : H > 1.075f ? 1.075f : H;
    } else if (!d->forcedTouch && d->rootSpeed >= kSprint && d->targetSpeed >= kSprint &&
               DRIBBLE_hasMemberInPhaseWindow(sprintTouch->data.sequence, d->phase, 0.0f, 0.125f, nullptr) &&
               sprintTouch->travel > 0) {
      candidate = sprintTouch;
      // Makes the clip travel at exactly the current speed, so DRIBBLE_checkTouch sees no
      // difference between the two.
      H = d->animSpeed / sprintTouch->travel;
    } else {
      const DribbleTouchRecord* plain = d->rootSpeed > kSprint ? sprintTouch : run;
      float h = 0;
      // No candidate is set here. If the plain clip would meet the ball, only its expected contact
      // is stored in the second slot, and the touch itself is left to the steps further down.
      if (plain->data.sequence && DRIBBLE_checkTouch(d, plain->data, &h, 1, false) == 0) {
        const std::int32_t t = ANIMDATA_contact(plain->data).ticks;
        d->contactTick[1] = t;
        d->contactPosition[1] = BallAt(t);
      }
    }
  } else if (d->gaitClass == 2 && d->rootSpeed >= kSprint) {
    const int id = DRIBBLE_sprintTurnRecord(w);
    candidate = &g_tables.touch[id];
    if (id == TOUCH_SPRINT_180L) H = CURVE_eval(kDribbleTurnCurve180, d->skill);
    else if (candidate->travel > 0) H = d->animSpeed / candidate->travel;
  } else {
    // Uses the target direction rounded to an eighth of a turn, not w. With a target of 0.26 and a
    // facing of 0.0625 this is 0.25 - 0.0625 = 0.1875, or 67.5 degrees, and gives the 67 degree
    // left turn.
    const int id = DRIBBLE_runningTurnRecord(MATH_wrapTurns(MATH_roundToMultiple(d->targetDirection, 0.125f) - facing));
    if (c == 1 && (k == 1 || k == 2 || k == 6 || k == 7) && LOCO_players()) {
      float dist = 0;
      const Player* opp = LOCO_players()->NearestOpponent(d->player, &dist);
      MOVERT::Actor* oa = opp ? LOCO_players()->Actor(opp) : nullptr;
      // Ahead means nearer than 192 and within 67.5 degrees to either side of the facing. It
      // matters only if the candidate is refused with reason 4.
      if (oa && dist < 192 && MATH_absWrappedTurns(LOCO_headingTo(root, oa->RootPosition()) - facing) <= 0.1875f)
        opponentAhead = true;
    }
    if (id >= 0 && g_tables.touch[id].data.sequence) {
      candidate = &g_tables.touch[id];
    } else {
      d->gaitClass = 1;
      H = DRIBBLE_getTurnRate(d, k);
      std::uint32_t flags = 0;
      if (d->shielding) flags |= 1u << 6;
      if (d->skill >= 0.9f) flags |= 1u << 21;
      int n = 0;
      if (const DribbleRunMove* m = DRIBBLE_findMove(G, MATH_wrapTurns(static_cast<float>(k) * 0.125f), flags, &n))
        candidate = &m->record;
    }
  }
  if (candidate && candidate->data.sequence) candidateData = &candidate->data;
  // A rate of 0 (a curve or record that gives none) cannot time a touch.
  if (!(H > 0)) candidateData = nullptr;
  const DribbleTouchRecord* chosen = nullptr;
  float chosenTurn = w;
  if (candidateData && candidateData->sequence) {
    // The outcome also sets forcedTouch: a ball out of reach or a speed-up that is too large turns
    // it on, and other reasons turn it off.
    const int reason = DRIBBLE_checkTouch(d, *candidateData, nullptr, H, straight);
    if (reason == 0) {
      chosen = candidate;
      d->forcedTouch = 0;
    } else if (reason == 4 && opponentAhead) {
      const int oldK = k;
      // The stretch turn goes by the octant of w instead of the sector passed in. If it does not
      // fit either, the old sector is put back so that the steps below do not see the change.
      k = DRIBBLE_getOctant(w);
      int id = k == 1 ? TOUCH_STRETCH_45L : k == 2 ? TOUCH_STRETCH_90L : k == 6 ? TOUCH_STRETCH_90R
                                                                      : k == 7 ? TOUCH_STRETCH_45R : -1;
      if (id >= 0 && g_tables.touch[id].data.sequence &&
          DRIBBLE_checkTouch(d, g_tables.touch[id].data, nullptr, H, false) == 0) {
        chosen = &g_tables.touch[id];
        d->forcedTouch = 0;
      } else {
        k = oldK;
        d->forcedTouch = 1;
      }
    } else {
      d->forcedTouch = reason == 4 || reason == 7;
    }
  }
  if (!chosen && d->targetSpeed > 1) {
    // The candidate failed or there was none. The air touch was checked at rate 1, so the rate is
    // set back to 1, and the sector is taken from the turn the clip really makes.
    if (const DribbleTouchRecord* chase = DRIBBLE_chooseChaseTouch(d, d->rootSpeed, w)) {
      chosen = chase;
      H = 1;
      k = DRIBBLE_getTurnSector(chase->turnAngle);
    }
  }
  if (chosen) {
    chosenTurn = chosen->turnAngle;
    d->nextRecord = chosen;
    d->touchRate = H;
    d->sector = k;
    // The touch turns relative to the player, so his facing is added to give a direction in the
    // world.
    d->kickDirection = MATH_wrapTurns(chosenTurn + facing);
    return true;
  }
  // A nudge without an animation when the ball comes within reach.
  if (closing && MATH_distanceXZ(root, ballNow) < DRIBBLE_getReach(c).reach) {
    float nudge;
    if (LOCO_players() && LOCO_players()->IsUserControlled(d->player) && !d->sprint) {
      // A user's player who is not sprinting has the ball nudged onto the nearest eighth of a
      // turn: facing 0.14 gives octant 1 and a nudge of -0.015. In other cases the nudge follows
      // w, up to 10 degrees either way.
      nudge = MATH_wrapTurns(DRIBBLE_getSectorAngle(DRIBBLE_getOctant(facing)) - facing);
    } else {
      nudge = w < -0.027777778f ? -0.027777778f : w > 0.027777778f ? 0.027777778f : w;
    }
    d->nextRecord = nullptr;
    d->touchRate = 1;
    d->sector = 0;
    d->kickDirection = MATH_wrapTurns(facing + nudge);
    return true;
  }
  d->nextRecord = nullptr;
  return false;
}

// Estimates how many ticks pass until the next touch and how far the player runs in them, from the
// phase rate of the dribble group.
void DRIBBLE_getTouchTicks(MOVERT::DribbleInstance* d, bool sprint, float* distance, std::int32_t* ticks) {
  std::int32_t n;
  float speed;
  const MOVERT::MoveGroup* g = DRIBBLE_dribbleGroup();
  if (sprint) {
    speed = d->topSpeed;
    const float rate = g ? g->GetCycleRate(0, speed) : 0.0f;
    // Half a cycle lengthened by 14/10; multiplying before the integer division keeps the
    // precision. A rate of 0.05 gives 10 * 14 / 10 = 14, the same as the value used when there is
    // no rate.
    n = rate > 0 ? SIM_floatToInt(0.5f / rate + 0.5f) * 14 / 10 : 14;
  } else {
    speed = d->rootSpeed < 6 ? 6.0f : d->rootSpeed > kSprint ? kSprint : d->rootSpeed;
    const float rate = g ? g->GetCycleRate(0, speed) : 0.0f;
    // Half of a full cycle: a rate of 0.05 gives 20 * 50 / 100 = 10, again equal to the value
    // without a rate.
    n = rate > 0 ? SIM_floatToInt(1.0f / rate + 0.5f) * 50 / 100 : 10;
  }
  float dist = 0;
  d->PredictTravel(n, speed, &dist, nullptr);
  if (distance) *distance = dist;
  if (ticks) *ticks = n;
}

// Works out where the ball is to be kicked, how far and in how many ticks, from the touch being
// played or, without one, from the stride estimate. It expects playingRecord, touchTimer,
// touchRate, sector and kickDirection to be set already, and it also updates speedFloor, coolDown
// and loftedPush.
void DRIBBLE_computeKickTarget(MOVERT::DribbleInstance* d) {
  const COORD3 contact = BallAt(d->touchTimer == MOVERT::kNeverEnds ? 0 : SIM_floatToInt(d->touchTimer));
  const DribbleTouchRecord* r = d->playingRecord;
  float distance = 0;
  std::int32_t ticks = 0;
  d->loftedPush = 0;
  const COORD3 root = *d->GetRootPosition();
  const float facing = d->MOVERT::SequenceInstance::GetFacing();
  COORD3 end = root;
  if (r) {
    const DribbleReach reach = d->sprint ? DribbleReach{32.5f, 98, 8} : DRIBBLE_getReach(DRIBBLE_getGaitClass(r->firstParameter));
    distance = reach.push;
    // A faster touch shortens the delay: 8 ticks at rate 1.25 become 6.
    ticks = SIM_floatToInt(static_cast<float>(reach.strideDelay) / d->touchRate);
    MOVERT::SeqInstPtr touch = d->GetCurrentInstance();
    const float remaining = touch ? touch->GetRemainingTime() : 0.0f;
    // The rest of the clip is added because the next stride starts after it. The limit keeps an
    // endless instance from giving a huge tick count.
    if (remaining < 1e6f) ticks += SIM_floatToInt(remaining);
    if (DRIBBLE_recordIs(r, TOUCH_TRANSITION)) {
      distance += 60;
      ticks += 10;
    } else if (DRIBBLE_recordIs(r, TOUCH_SPRINT_23L) || DRIBBLE_recordIs(r, TOUCH_SPRINT_23R)) {
      // A less skilled player pushes the ball further ahead: skill 0.5 adds 110, skill 1 adds 85.
      distance += 135 - 50 * d->skill;
      // This range test needs the stretch ids to be consecutive.
      ticks += 10;
    } else if (r >= DRIBBLE_touchRecord(TOUCH_STRETCH_45L) && r <= DRIBBLE_touchRecord(TOUCH_STRETCH_90R)) {
      distance += 80 - 30 * d->skill;
      ticks += 10;
    } else if (DRIBBLE_recordIs(r, TOUCH_RUN)) {
      float travel = 0;
      DRIBBLE_getTouchTicks(d, false, &travel, nullptr);
      // Replaces the distance from the reach table by the run expected until the next touch, while
      // the ticks from the table stay.
      distance = 25 + travel;
    } else if (DRIBBLE_recordIs(r, TOUCH_SPRINT)) {
      float travel = 0;
      DRIBBLE_getTouchTicks(d, true, &travel, nullptr);
      distance = 32.5f + travel;
    } else {
      // The hook uses the burst up, so it is asked last, only below sprint speed and only when the
      // target speed does not already call for a burst.
      const bool burst = d->rootSpeed < kSprint && (d->targetSpeed > kSprint ||
                                                   (DRIBBLE_hooks().consumeBurst && DRIBBLE_hooks().consumeBurst(d->player)));
      if (burst) {
        distance += 60;
        ticks += 5;
      }
      const int k = d->sector;
      if (k > 7) distance -= 15;
      else if (k == 2 || k == 6) distance -= 5;
      else if (k == 3 || k == 5) distance -= SIM_now() <= 1600 ? 40 : 0;
      else if (k == 4) distance -= 15;
      else distance += 20 - static_cast<float>(SIM_floatToInt(16 * d->skill));
    }
    if (const MOVERT::CannedSequence* c = SEQ_asCanned(d->touchMember)) {
      // Where the root ends: what is left of the touch's displacement from
      // the contact on (the part before it has already been travelled).
      const COORD3 total = c->RootOffsetAt(c->GetDuration(), false);
      const COORD3 done = c->RootOffsetAt(touch ? touch->GetTime() : 0.0f, false);
      const COORD3 o{total.x - done.x, 0, total.z - done.z};
      float s, co;
      MATH_sinCosTurns(facing, &s, &co);
      // Turns the clip's offset from its own axes into the world, with z as forward. At a facing
      // of 0.25, an offset of 10 forward moves the end by 10 along x.
      end = {root.x + o.x * co + o.z * s, root.y, root.z - o.x * s + o.z * co};
      d->speedFloor = SEQ_getParams(c).first;
      if (d->sprint && d->speedFloor < d->topSpeed) d->speedFloor = d->topSpeed;
      d->coolDown = touch ? SIM_floatToInt(remaining < 1e6f ? remaining : 0.0f) : 0;
      // This kind of touch lifts the ball: the push is 1.3 times the distance from the root to the
      // ball, reached in 13 ticks, and the target gets a height further down.
      if (c->category == 6 && (c->flags & 0x100)) {
        d->loftedPush = 1;
        distance = 1.3f * MATH_distanceXZ(root, contact);
        ticks = 13;
      }
    }
  } else {
    // A nudge has no record. The sprint figures are used only after a first touch or above speed
    // 6, so a sprint from a slow start begins with the shorter push.
    const bool sprint = d->sprint && (d->touchCount > 0 || d->rootSpeed > 6);
    DRIBBLE_getTouchTicks(d, sprint, &distance, &ticks);
    if (sprint) d->speedFloor = d->targetSpeed;
  }
  // The sideways correction from the touch's end against the kick line.
  const COORD3 ahead = LOCO_along(contact, 10, d->kickDirection);
  const float ax = ahead.x - contact.x, az = ahead.z - contact.z;
  const float ex = end.x - contact.x, ez = end.z - contact.z;
  // The cross product divided by the vector's length of 10 is the signed distance of the touch's
  // end from the kick line. For a kick along z and an end 3 to the +x side it is -3, and the step
  // at -0.25 turns moves the base 3 towards +x, the side where the player ends up.
  const float side = (ax * ez - az * ex) / 10.0f;
  COORD3 base = LOCO_along(contact, side, d->kickDirection - 0.25f);
  // A ball higher than 4 at the contact gets a push shorter by 15 percent.
  if (contact.y > 4) distance *= 0.85f;
  COORD3 target = LOCO_along(base, distance, d->kickDirection);
  // Keep the horizontal distance; snap the kick angle.
  const float horizontal = MATH_distanceXZ(contact, target);
  // A low ball at an easy run goes in eighths of a turn, others in sixteenths. The snap can absorb
  // the sideways correction: 3 on a distance of 40 turns the line by about 0.012, which rounds
  // back to the same step, while a larger one can reach the next.
  const float step = (contact.y < 8 && d->gaitClass >= 1 && !d->sprint) ? 0.125f : 0.0625f;
  const float angle = MATH_roundToMultiple(LOCO_headingTo(contact, target), step);
  target = LOCO_along(contact, horizontal, angle);
  target.y = d->loftedPush ? 96.0f : 0.0f;
  d->kickTarget = target;
  // Held to at least 1, so a kick is not given a flight of no ticks.
  d->kickTicks = ticks > 0 ? ticks : 1;
  d->kickDistance = horizontal;
}
