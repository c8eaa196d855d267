// The seven action options and the option set of a prediction slot.
#include "engine/sim/ai/actionoptions.h"

#include <cfloat>
#include <cstring>

#include "engine/sim/ai/candidates.h"
#include "engine/sim/ai/finalthird.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/ai/services/players.h"
#include "engine/sim/ai/tactics.h"

namespace {

// 11-point curves over [0, 1].
constexpr float kCurveA[11] = {1, 1, 0.8f, 0.7f, 0.5f, 0.4f, 0.25f, 0.15f, 0.08f, 0.04f, 0};
// Four points, unlike the others: read by how far a runner is short of the reference point, and 0
// at the far end.
constexpr float kCurveRunnerBehind[4] = {1, 0.8f, 0.2f, 0};
// Cross weight by sideways position: nothing in the middle, full near the flank, a little less at
// the touchline.
constexpr float kCurveB[11] = {0, 0, 0.1f, 0.2f, 0.3f, 0.4f, 0.6f, 0.8f, 1, 1, 0.8f};
constexpr float kCurveC[11] = {1, 1, 1, 0.9f, 0.8f, 0.7f, 0.6f, 0.4f, 0.2f, 0.1f, 0};
constexpr float kCurveD[11] = {1, 1, 0.8f, 0.6f, 0.4f, 0.2f, 0.16f, 0.12f, 0.08f, 0.04f, 0};
// Clearance weight by nearness to the own goal line, highest at the line.
constexpr float kCurveE[11] = {0, 0, 0.05f, 0.1f, 0.15f, 0.25f, 0.3f, 0.6f, 0.8f, 1, 1};
constexpr float kCurveF[11] = {1, 1, 0.9f, 0.8f, 0.6f, 0.4f, 0.3f, 0.2f, 0.1f, 0, 0};

constexpr float kPassRange = 1440;
constexpr float kBoxHalfWidth = 1056;
constexpr float kPostHalfWidth = 201.408f;
constexpr float kDribbleClear = 640;
constexpr float kKeepClear = 560;

float Clamp01(float x) { return x < 0 ? 0 : x > 1 ? 1 : x; }
// Clamping first keeps a distance beyond the curve's span on its last entry.
float Curve11(const float* c, float x) { return AIMATH_interpolateTable(Clamp01(x), c, 11); }

// Marks fields as unset: with all bits on, an integer reads as -1 and a float as NaN.
void FillOnes(void* p, std::size_t n) { std::memset(p, 0xFF, n); }

// The receiver's side, attacked goal line and whether the target lies in
// the half he attacks (z = 0 counts as both halves).
struct Frame {
  std::int32_t side;
  // Its sign tells which end is attacked, and the half tests rely on it.
  float goalZ;
};
// On failure the frame is not filled in, so callers must return without reading it.
bool FrameOf(const TacticPredictionInfo* info, Frame* f) {
  if (!info || !info->receiver) return false;
  f->side = AI_players()->Side(info->receiver);
  f->goalZ = TEAM_attackedGoalLineZ(f->side);
  return true;
}
bool InAttackedHalf(const Frame& f, const COORD3& t) { return !(f.goalZ * t.z < 0); }

float PitchLength() { return PITCH_constants().length; }

// Carries the receiver through the filter's untyped user pointer.
struct PassFilterContext {
  const Player* receiver;
};

// Keeps a record when its sector, not the player himself, is in state MATE or CONTESTED, and
// leaves out the receiver, who cannot pass to himself.
bool PassFilter(int index, const PolarOccupancyMap* map, int group, void* user) {
  const PolarOccupancyMap::Record* r = map->GetRecord(group, index);
  if (!r || r->player == static_cast<PassFilterContext*>(user)->receiver) return false;
  const std::int32_t state = map->SectorAt(r->sector).state;
  return state == PolarOccupancyMap::MATE || state == PolarOccupancyMap::CONTESTED;
}

}  // namespace

// --- Pass ----------------------------------------------------------------------

void ActOptionPass::Reset() {
  // -1 means not evaluated yet, while 0 after Evaluate means that nobody was found.
  candidateCount = -1;
  FillOnes(candidates, sizeof candidates);
}

void ActOptionPass::Evaluate(const TacticPredictionInfo* info) {
  candidateCount = 0;
  // Cleared before the checks, so an early return leaves the option not applicable instead of
  // showing an older result. The other options do the same.
  applicability = score = 0;
  if (!info || !info->receiver || !info->map) return;
  PassFilterContext ctx{info->receiver};
  SortedEntry list[PolarOccupancyMap::kGroupSize];
  const int n = SORTEDLIST_byDistance(list, info->map, 0, kPassRange, PassFilter, &ctx);
  // Stops at whichever comes first, the end of the list or a full candidate array.
  for (int i = 0; i < n && candidateCount < kMaxCandidates; ++i) {
    const PolarOccupancyMap::Record& r = *list[i].record;
    candidates[candidateCount++] =
        Candidate{list[i].key, r.heading, r.distance, info->map->SectorAt(r.sector).frontWeight};
  }
  if (candidateCount > 0) {
    applicability = 1;
    // Each candidate adds 0.2, so three give 0.6.
    score = 0.2f * float(candidateCount);
  }
}

// --- Final pass ------------------------------------------------------------------

void ActOptionFinalPass::Reset() {
  FillOnes(&goalCentre, sizeof goalCentre);
  FillOnes(&corner1, sizeof corner1);
  FillOnes(&corner2, sizeof corner2);
  FillOnes(&referencePoint, sizeof referencePoint);
  FillOnes(&aimPoint, sizeof aimPoint);
  goalDistance = referenceDistance = bestDistance = FLT_MAX;
  for (Runner& r : runners) r = Runner{nullptr, FLT_MAX, FLT_MAX};
  // Stays -1 until a runner is kept; the index is valid only when keptCount is above 0.
  bestIndex = -1;
  keptCount = 0;
}

void ActOptionFinalPass::Evaluate(const TacticPredictionInfo* info) {
  keptCount = 0;
  applicability = score = 0;
  Frame f;
  if (!FrameOf(info, &f) || !InAttackedHalf(f, info->target) || !info->map) return;
  AiPlayers& players = *AI_players();
  const COORD3& t = info->target;
  const PolarOccupancyMap& map = *info->map;
  goalCentre = {0, 0, f.goalZ};
  // The end decides which corner comes first: at end 1 corner1 has the negative x, at the other
  // end the positive one.
  const bool positiveEnd = TEAM_getRecord(f.side).end == 1;
  corner1 = {positiveEnd ? -kBoxHalfWidth : kBoxHalfWidth, 0, f.goalZ};
  corner2 = {-corner1.x, 0, f.goalZ};
  cornerHeading1 = AIMATH_headingBetween(&t, &corner1);
  cornerHeading2 = AIMATH_headingBetween(&t, &corner2);
  goalDistance = MATH_distanceXZ(t, goalCentre);
  // The goal is the fallback. The opponents' last player replaces it only when he stands nearer
  // the halfway line than the goal line does.
  referencePoint = goalCentre;
  const Player* deepest = TEAM_getRecord(1 - f.side).lastLinePlayer;
  if (deepest) {
    const COORD3 d = players.Position(deepest);
    if (SIM_abs(f.goalZ) > SIM_abs(d.z)) referencePoint = d;
  }
  referenceDistance = MATH_distanceXZ(t, referencePoint);
  // The sectors from one corner to the other through the goal's direction.
  const int s1 = map.HeadingToSector(cornerHeading1), s2 = map.HeadingToSector(cornerHeading2);
  // Either corner may fall in the lower sector, so the two are put in order before the range test.
  const int lo = s1 < s2 ? s1 : s2, hi = s1 < s2 ? s2 : s1;
  for (int i = 0; i < PolarOccupancyMap::kGroupSize; ++i) {
    const PolarOccupancyMap::Record* r = map.GetRecord(0, i);
    if (!r || r->player == info->receiver || r->sector < lo || r->sector > hi) continue;
    // Only players closer to the target than the goal centre is count. Written this way, the test
    // also drops a NaN distance.
    if (!(r->distance < goalDistance)) continue;
    const Runner runner{r->player, r->heading, r->distance};
    if (keptCount < kMaxRunners) {
      runners[keptCount++] = runner;
      continue;
    }
    // When full, the newcomer replaces the first kept runner who is nearer, not necessarily the
    // nearest. A runner yields only to a farther one, so the farthest of all is still kept, and
    // the choice below needs no more.
    for (Runner& kept : runners) {
      if (kept.distance < runner.distance) {
        kept = runner;
        break;
      }
    }
  }
  if (keptCount == 0) return;
  bestIndex = 0;
  // The farthest runner wins; on a tie the one kept earlier stays.
  for (int i = 1; i < keptCount; ++i)
    if (runners[i].distance > runners[bestIndex].distance) bestIndex = i;
  bestDistance = runners[bestIndex].distance;
  // Going the runner's distance along his heading from the target makes the aim point the runner's
  // own place.
  AIMATH_offsetByHeading(&t, bestDistance, runners[bestIndex].heading, &aimPoint);
  // Full weight when the runner is at least as far away as the reference point. Otherwise the
  // weight drops with the shortfall, and at 800 or more it is 0, which makes the score 0 although
  // the option stays applicable.
  const float behind = referenceDistance <= bestDistance
                           ? 1.0f
                           : AIMATH_interpolateTable(Clamp01((referenceDistance - bestDistance) / 800),
                                                     kCurveRunnerBehind, 4);
  applicability = 1;
  // Distance is taken as a fraction of half the pitch length.
  score = Curve11(kCurveA, bestDistance * 2 / PitchLength()) * behind;
}

// --- Cross, shot, clearance ---------------------------------------------------

void ActOptionCross::Evaluate(const TacticPredictionInfo* info) {
  applicability = score = 0;
  Frame f;
  if (!FrameOf(info, &f) || !InAttackedHalf(f, info->target)) return;
  const COORD3& t = info->target;
  // 0 on the attacked goal line and 1 at halfway; dividing by goalZ makes the sign cancel, so it
  // works for both ends.
  const float depth = Clamp01((f.goalZ - t.z) / f.goalZ);
  const float lateral = Clamp01(SIM_abs(t.x) * 2 / PITCH_constants().width);
  const FinalThirdZones& zones = *AI_finalThirdZones(f.side);
  // Outside both zones the cross is still possible, at half weight.
  const float zone = zones.IsInCrossZone(&t) || zones.IsInWideDeepZone(&t) ? 1.0f : 0.5f;
  applicability = 1;
  // The factors multiply, so a target in the middle of the pitch scores 0 in any zone.
  score = zone * Curve11(kCurveB, lateral) * Curve11(kCurveC, depth);
}

void ActOptionShot::Reset() {
  FillOnes(&goalCentre, sizeof goalCentre);
  FillOnes(&post1, sizeof post1);
  FillOnes(&post2, sizeof post2);
  goalDistance = postHeading1 = postHeading2 = FLT_MAX;
}

void ActOptionShot::Evaluate(const TacticPredictionInfo* info) {
  applicability = score = 0;
  Frame f;
  if (!FrameOf(info, &f) || !InAttackedHalf(f, info->target)) return;
  const COORD3& t = info->target;
  // Posts in the order that makes the opening angle, as seen from the
  // pitch, a positive turn for either end.
  const bool positiveEnd = TEAM_getRecord(f.side).end == 1;
  // The option keeps the geometry it scored with, posts, headings and distance, as fields beside
  // the score.
  goalCentre = {0, 0, f.goalZ};
  post1 = {positiveEnd ? -kPostHalfWidth : kPostHalfWidth, 0, f.goalZ};
  post2 = {-post1.x, 0, f.goalZ};
  postOrder = positiveEnd ? 0 : 0.5f;
  goalDistance = MATH_distanceXZ(t, goalCentre);
  postHeading1 = AIMATH_headingBetween(&t, &post1);
  postHeading2 = AIMATH_headingBetween(&t, &post2);
  const float a = AIMATH_wrapPhase(postHeading1 - postHeading2);
  const float base = Curve11(kCurveD, goalDistance * 2 / PitchLength());
  float g;
  // Three straight pieces that meet at their ends: 0.6 at 1/72, 0.95 at 1/24 and 1 at 1. An angle
  // of 1/36 is halfway along the second and gives 0.775, so widening a narrow opening counts far
  // more than widening a broad one.
  if (a < 1.0f / 72) g = 0.6f * a * 72;
  else if (a < 1.0f / 24) g = 0.6f + 0.35f * (a - 1.0f / 72) / (1.0f / 24 - 1.0f / 72);
  else g = 0.95f + 0.05f * (a - 1.0f / 24) / (1 - 1.0f / 24);
  applicability = 1;
  score = base * g;
}

void ActOptionClear::Evaluate(const TacticPredictionInfo* info) {
  applicability = score = 0;
  Frame f;
  if (!FrameOf(info, &f)) return;
  const COORD3& t = info->target;
  // The reverse of the other half tests: a clearance needs the target in the half the side
  // defends. The halfway line itself passes.
  if (TEAM_ownGoalLineZ(f.side) * t.z < 0) return;
  applicability = 1;
  score = Curve11(kCurveE, SIM_abs(t.z) * 2 / PitchLength());
}

// --- Dribble to goal, keep -------------------------------------------------------

void ActOptionDribbleToGoal::Reset() { dribbleHeading = FLT_MAX; }

void ActOptionDribbleToGoal::Evaluate(const TacticPredictionInfo* info) {
  applicability = score = 0;
  Frame f;
  if (!FrameOf(info, &f) || !InAttackedHalf(f, info->target) || !info->map) return;
  const PolarOccupancyMap& map = *info->map;
  // The middle sector is taken as the way forward.
  const int ahead = map.sectorCount / 2;
  int left = 0, right = 0;
  float factor = 0;
  // Kept as the heading when the way ahead is not free.
  dribbleHeading = -0.5f;
  if (map.FindOpponentFreeArc(ahead, 0, kDribbleClear, &left, &right) > 0) {
    dribbleHeading = map.SectorToHeading(float(ahead));
    // Without a free arc the factor stays 0: the score is 0, but the option is still marked
    // applicable.
    factor = 1;
  }
  const COORD3 goal{0, 0, f.goalZ};
  applicability = 1;
  score = Curve11(kCurveF, MATH_distanceXZ(info->target, goal) * 2 / PitchLength()) * factor;
}

void ActOptionKeep::Reset() { freeFraction = keepHeading = edgeHeading1 = edgeHeading2 = FLT_MAX; }

// Needs the map but no receiver, and applies in both halves.
void ActOptionKeep::Evaluate(const TacticPredictionInfo* info) {
  applicability = score = 0;
  if (!info || !info->map) return;
  const PolarOccupancyMap& map = *info->map;
  // Defaults for the paths that pick no free run, so the headings never keep their reset values
  // after a full evaluation.
  keepHeading = edgeHeading1 = edgeHeading2 = map.orientation;
  // With nobody near, everything counts as free and the search for runs is skipped.
  if (info->nearbyCount <= 0 || !info->nearby[0].player) {
    freeFraction = 1;
    applicability = score = 1;
    return;
  }
  FreeRun runs[kFreeRunMaxSectors];
  const int n = FREERUN_list(runs, map.team, kKeepClear, &map);
  int free = 0, longest = -1;
  // Adds up all free sectors and remembers the longest run; of equal runs the first is kept.
  for (int i = 0; i < n; ++i) {
    free += runs[i].length;
    if (longest < 0 || runs[i].length > runs[longest].length) longest = i;
  }
  // The fraction of the 32 sectors the tuning was made for.
  freeFraction = float(free) / 32;
  // A run that starts and ends in the same sector keeps the default headings.
  if (longest >= 0 && runs[longest].start != runs[longest].end)
    keepHeading = FREERUN_midHeading(runs[longest].start, runs[longest].end, &map, &edgeHeading1, &edgeHeading2);
  // Here applicability carries the result and the score is fixed: 8 free sectors give 0.25.
  applicability = freeFraction;
  score = 1;
}

// --- Option set ------------------------------------------------------------------

ActionOptionBase* ActionOptionSet::GetOption(int kind) {
  switch (kind) {
    case AOPT_PASS: return &pass;
    case AOPT_FINAL_PASS: return &finalPass;
    case AOPT_CROSS: return &cross;
    case AOPT_SHOT: return &shot;
    case AOPT_CLEAR: return &clear;
    case AOPT_DRIBBLE_TO_GOAL: return &dribbleToGoal;
    case AOPT_KEEP: return &keep;
    default: return nullptr;
  }
}

// The list points at this set's own members, so it has to be rebuilt after a copy and must not be
// copied from another set.
void ActionOptionSet::PointList() {
  for (int k = 0; k < AOPT_COUNT; ++k) options[k] = GetOption(k);
}

// Goes through GetOption because the pointer list may not be filled yet. It also disables every
// option, so enabling comes after this call.
void ActionOptionSet::InitOptionSet() {
  listBuilt = false;
  for (int k = 0; k < AOPT_COUNT; ++k) {
    ActionOptionBase* o = GetOption(k);
    o->applicability = o->score = 0;
    o->enabled = false;
  }
}

void ActionOptionSet::BuildOptionList() {
  // The pointers must be set before the loop below calls Reset through them. The enabled flags are
  // not changed here.
  PointList();
  listBuilt = true;
  for (ActionOptionBase* o : options) o->Reset();
}

// Does nothing until BuildOptionList has run. Disabled options are skipped and keep their earlier
// values, so check enabled before using a score.
void ActionOptionSet::EvaluateOptions(const TacticPredictionInfo* info) {
  if (!listBuilt) return;
  for (ActionOptionBase* o : options)
    if (o->enabled) o->Evaluate(info);
}

// Only sets the flag; an unknown kind is ignored.
void ActionOptionSet::EnableOption(int kind) {
  if (ActionOptionBase* o = GetOption(kind)) o->enabled = true;
}

void EvaluateSlotOptions(TacticPredictionSlot* slot) {
  if (slot) slot->optionSet.EvaluateOptions(&slot->info);
}

// Resets the prediction but not the option set, code or instanceId. The nearby entries stay as
// they are, hidden by a count of 0. The slot must not be null.
void ClearSlot(TacticPredictionSlot* slot) {
  TacticPredictionInfo& i = slot->info;
  i.team = 0;
  i.target = {0, 0, 0};
  i.arrivalTime = 0;
  i.receiver = nullptr;
  i.aux2 = 0;
  i.nearbyCount = 0;
  i.map = nullptr;
  FillOnes(&slot->score, sizeof slot->score);
}

// Copies option by option, so results and enabled flags travel along. Neither slot may be null.
void CopySlot(TacticPredictionSlot* copy, const TacticPredictionSlot* slot) {
  ActionOptionSet& to = copy->optionSet;
  const ActionOptionSet& from = slot->optionSet;
  to.listBuilt = from.listBuilt;
  to.pass = from.pass;
  to.finalPass = from.finalPass;
  to.cross = from.cross;
  to.shot = from.shot;
  to.clear = from.clear;
  to.dribbleToGoal = from.dribbleToGoal;
  to.keep = from.keep;
  // Points the copy's list at its own options; otherwise evaluating the copy could write into
  // another set.
  to.PointList();
  // The map and receiver are copied as pointers, so both slots refer to the same ones.
  copy->info = slot->info;
  copy->score = slot->score;
  copy->code = slot->code;
  copy->instanceId = slot->instanceId;
}
