// The support evaluation of the tactic predictions: the sub-scores, the
// eight attack-mode evaluators, the plain one and the pass and dribble
// queries.
#include "engine/sim/ai/supporteval.h"

#include "engine/sim/ai/aisort.h"
#include "engine/sim/ai/candidates.h"
#include "engine/sim/ai/onetwo.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/ai/tactics.h"
#include "engine/sim/match/pitch.h"

namespace {

// Scores predicted passes and dribbles for the ball carrier and picks from them. Ranking hands the
// manager a callback, which sends each slot to the evaluator of the attack mode or to the plain
// one; the mode evaluators multiply shared sub-scores for the race to the target, the open lane
// and the target's place by a blend of how well the slot suits the wanted depth. The pass and
// dribble queries take such a ranked list and score it again against the carrier's plan, while the
// cross query trusts the scores already in it. Headings are in turns, so 0.25 is a right angle and
// 0.5 is straight back. Results point into the caller's list, which must outlive them.
constexpr std::int32_t kOneTwoRunTask = 29;
constexpr float kNearBall = 240;
constexpr float kMapCentreNear = 240;
// Ticks per unit of distance: 290 units take 40 ticks.
constexpr float kRunSpeedTicks = 4.0f / 29.0f;  // 7.25 units a tick

float Ev01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
float EvClamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }
float EvWrapAbs(float h) { return MATH_absWrappedTurns(h); }
float EvHalfWidth() { return PITCH_constants().halfWidth; }
float EvLength() { return 2 * PITCH_constants().halfLength; }
float EvHeading(const COORD3& a, const COORD3& b) { return AIMATH_headingBetween(&a, &b); }

bool IsDribble(const TacticPredictionSlot& s, const SupportEvalInfo& I) { return s.info.receiver == I.carrier; }

// An option the slot doesn't have counts as 0, so callers can sum kinds without checking. The cast
// is there because GetOption is called on a non-const set; nothing is written here.
float OptionScore(const TacticPredictionSlot& s, int kind) {
  const ActionOptionBase* o = const_cast<ActionOptionSet&>(s.optionSet).GetOption(kind);
  return o ? o->score : 0;
}

// False makes the caller refuse the dribble with -1. w0 is written on one path only, so the caller
// must set it to 1 first.
bool IsDribbleTargetOk(const TacticPredictionSlot& s, const SupportEvalInfo& I, float* w0) {
  AiPlayers& players = *AI_players();
  const COORD3 ball = BALL_state().position;
  if (I.actionKind != 0 && I.planSectorOpponent &&
      MATH_distanceXZ(players.Position(I.planSectorOpponent), ball) <= kNearBall)
    return false;
  const COORD3 cp = players.Position(I.carrier);
  const float a = EvHeading(cp, s.info.target);
  const Player* O = nullptr;
  float best = 0;
  // Finds the opponent nearest the ball, not the one nearest the carrier; the distance and heading
  // taken below are then measured from the carrier to him.
  for (int i = 0; i < 11; ++i) {
    const Player* q = TEAM_listPlayer(I.side ^ 1, i);
    if (!q) continue;
    const float d = MATH_distanceXZ(players.Position(q), ball);
    if (!O || d < best) O = q, best = d;
  }
  // With no opponent listed, 4800 counts as far away, so a backward dribble is still refused and
  // the test against running into him can't fire.
  const float c = O ? MATH_distanceXZ(cp, players.Position(O)) : 4800;
  const float b = O ? EvHeading(cp, players.Position(O)) : 0.5f;
  const float upfield = TEAM_attackedGoalLineZ(I.side) < 0 ? 0.5f : 0.0f;
  // More than a quarter turn away from upfield is backward, and that is accepted only while the
  // opponent is within 240 of the carrier.
  if (EvWrapAbs(a - upfield) > 0.25f && c > kNearBall) return false;
  // Running within 60 degrees of a close opponent isn't refused, but the zero factor brings the
  // whole score to 0.
  if (c < kNearBall && EvWrapAbs(a - b) < 1.0f / 6) *w0 = 0;
  return true;
}

bool IsOffPitchOrBeyond(const COORD3& p, float z0, bool check) {
  const PitchConstants& k = PITCH_constants();
  if (SIM_abs(p.x) > k.halfWidth || SIM_abs(p.z) > k.halfLength) return true;
  // The sign of z0 says which end the line belongs to: for 3000 a z of 3100 is beyond it, for
  // -3000 a z of -3100 is.
  return check && (z0 > 0 ? p.z > z0 : p.z < z0);
}

bool IsTowardMapFront(const SupportEvalInfo& I, float h) { return I.map && EvWrapAbs(h - I.map->orientation) < 1.0f / 6; }

// True when the blend is skipped, with the factor the base is taken by.
bool SkipBlend(const SupportEvalInfo& I, bool isDribble, const Player* P, float* w) {
  *w = 0;
  // A pass to a mate closer than 240 on the map, off the pitch or beyond the offside line gets
  // factor 0. This comes before the one-two test, so even the one-two partner is dropped in such a
  // spot.
  if (!isDribble && P) {
    const PolarOccupancyMap::Record* r = I.map ? I.map->GetPlayerRecord(P) : nullptr;
    if ((r && r->distance < kMapCentreNear) || IsOffPitchOrBeyond(AI_players()->Position(P), I.offsideLineZ, true))
      return true;
  }
  // While a one-two is under way, only its last controller keeps the full base; passes to others
  // fall to 0. Dribbles go on to the normal blend.
  const OneTwoPassController* ot = OneTwoPassController::Get();
  if (!isDribble && ot && ot->state != OneTwoPassController::ENDED &&
      (ot->state == OneTwoPassController::WAIT_KICK || ot->state == OneTwoPassController::RUNNING ||
       ot->expectingReturn)) {
    *w = P && P == ot->lastController ? 1.0f : 0.0f;
    return true;
  }
  return false;
}

// The shared blend of modes 0 to 3.
float EvaluateDepthModes(std::int32_t mode, const TacticPredictionSlot& s, const SupportEvalInfo& I) {
  const TacticPredictionInfo& info = s.info;
  // The other side's slots score 0, which the queries drop because they keep only scores above 0.
  if (info.team != I.side) return 0;
  const bool dribble = IsDribble(s, I);
  float w0 = 1;
  float base;
  // Mode 3 judges dribbles by the lane alone and skips the target check. Modes 0 to 2 can refuse a
  // dribble, and of these only mode 2 adds the race to it.
  if (mode == 3) {
    base = dribble ? SUPPORTEVAL_runFitScore(I, s, true)
                   : SUPPORTEVAL_scaleCentralLowScore(info.target, s.score.weight, s.score.value) *
                         SUPPORTEVAL_runFitScore(I, s, false) * SUPPORTEVAL_raceScore(true, s);
  } else if (dribble) {
    if (!IsDribbleTargetOk(s, I, &w0)) return -1;
    base = SUPPORTEVAL_runFitScore(I, s, true) * w0;
    if (mode == 2) base *= SUPPORTEVAL_raceScore(false, s);
  } else {
    base = SUPPORTEVAL_scaleCentralLowScore(info.target, s.score.weight, s.score.value) *
           SUPPORTEVAL_raceScore(true, s);
    if (mode == 2) base *= SUPPORTEVAL_runFitScore(I, s, false);
  }
  float w = 0;
  if (SkipBlend(I, dribble, info.receiver, &w)) return w * base;
  const float value = s.score.value;
  const float d = I.depthFactor;
  // Aims a little ahead of the current depth, by 15% of what is left: a depth of 0.4 gives 0.49,
  // so a slot with value 0.6 has closeness 0.89.
  const float desired = Ev01(d + (1 - d) * 0.15f);
  const float closeness = 1 - SIM_abs(value - desired);
  const std::int32_t n = SUPPORTEVAL_countOpponentsBypassed(info.target, I);
  float bypass;
  // With at least one opponent bypassed, mode 0 gives 1 for a base of 0.9 but 0.3 for a base of
  // 0.5. Mode 1 ignores the base and counts up to three, so two give 0.67. The others need both a
  // bypass and a strong base.
  if (mode == 0) bypass = n == 0 ? 0 : (base > 0.8f ? 1 : base * 0.6f);
  else if (mode == 1) bypass = n < 4 ? float(n) / 3 : 1;
  else bypass = n > 0 && base > 0.8f ? 1 : 0;
  const float p = mode == 2 ? 0.4f : (mode == 3 ? 0.1f : 0.2f);
  const float t = mode == 2 ? 0.2f : (mode == 3 ? 1.0f : 0.35f);
  float options = OptionScore(s, AOPT_FINAL_PASS) * 0.3f + OptionScore(s, AOPT_CROSS) * 0.3f +
                  OptionScore(s, AOPT_PASS) * p + OptionScore(s, AOPT_SHOT) * t;
  // Passes landing from 0.1 short of the wanted depth to 0.3 past it gain up to 0.2 for opponents
  // around the target; pressure shrinks the gain.
  if ((mode == 2 || mode == 3) && !dribble && value - desired > -0.1f && value - desired < 0.3f)
    options += SUPPORTEVAL_crowdScore(s) * 0.2f * (1 - I.pressure);
  // (closeness, bypass, options) by depth band.
  static constexpr float kWeights[4][3][3] = {
      {{0.5f, 0.3f, 0.2f}, {0.3f, 0.4f, 0.3f}, {0.3f, 0.3f, 0.4f}},
      {{0.5f, 0.4f, 0.1f}, {0.4f, 0.4f, 0.2f}, {0.3f, 0.3f, 0.4f}},
      {{0.5f, 0.3f, 0.2f}, {0.1f, 0.4f, 0.5f}, {0.1f, 0.3f, 0.6f}},
      {{0.5f, 0.3f, 0.2f}, {0.3f, 0.4f, 0.5f}, {0.3f, 0.3f, 0.6f}},
  };
  // Picks the row of weights: a depth of 0.4 already belongs to the middle band and 0.7 to the
  // last.
  const int band = d < 0.4f ? 0 : (d < 0.7f ? 1 : 2);
  const float* k = kWeights[mode][band];
  float v = closeness * k[0] + bypass * k[1] + options * k[2];
  if (mode == 3) {
    const float off = I.map ? EvWrapAbs(info.originHeading - I.map->orientation) : 0;
    // Full up to a quarter turn from the map's front, then fading to 0 straight behind: an offset
    // of 0.375 gives 0.5.
    const float angle = off < 0.25f ? 1 : 1 - (off - 0.25f) * 4;
    const float shotGoal = s.optionSet.shot.goalDistance;
    // A target up to 80 farther from goal than the reference costs nothing; 480 farther halves the
    // score and 880 farther brings it to 0.
    const float distance = shotGoal < I.goalDistance ? 1 : 1 - Ev01((shotGoal - I.goalDistance - 80) / 800);
    v *= angle * distance;
    // The value is compared as a share of the pitch length, so the limit is 1920 units behind the
    // wanted depth. The dribble bonus is added after this and still counts.
    if (value - desired < -1920 / EvLength()) v = 0;
    if (dribble && IsTowardMapFront(I, info.originHeading)) v += 0.5f;
  } else {
    // The carrier's own run to the front: only with the defence beaten or
    // the way open (mode 2 also with neither), or a run straight into a
    // closed defence would outrank every pass.
    if (dribble && IsTowardMapFront(I, info.originHeading)) {
      if (I.beyondDefence) v += 0.5f;
      else if (I.openAhead) v += mode == 1 ? 0.45f : 0.4f;
      else if (mode == 2) v += 0.2f;
    }
    if (info.receiver && AI_players()->Task(info.receiver) == kOneTwoRunTask) v += 0.2f;
  }
  // The bonuses can push the blend past 1; capping it here keeps the base as the upper limit of
  // the score.
  return v > 1 ? base : v * base;
}

float EvaluateMode45(std::int32_t mode, const TacticPredictionSlot& s, const SupportEvalInfo& I) {
  const TacticPredictionInfo& info = s.info;
  if (info.team != I.side) return 0;
  const bool dribble = IsDribble(s, I);
  if (dribble) return -1;
  const float h = SUPPORTEVAL_scaleCentralLowScore(info.target, s.score.weight, s.score.value);
  const float l = SUPPORTEVAL_simpleRaceScore(s);
  float w = 0;
  if (SkipBlend(I, dribble, info.receiver, &w)) return w * h * l;
  // The two modes differ only in this heading, a quarter turn to one side or the other.
  const float q = mode == 4 ? 0.25f : -0.25f;
  const float wing = EvWrapAbs(q - info.originHeading);
  float A;
  // A good, short ball toward the wing starts at 0.8: an offset of 0.1 gives 0.92, against 0.8 by
  // the plain formula below. From a quarter turn off, the plain formula is cut to a fifth, so 0.3
  // gives 0.08.
  if (wing < 0.25f && l * h > 0.8f && info.originDistance < 1120) {
    A = (1 - 4 * wing) * 0.2f + 0.8f;
  } else {
    A = 1 - 2 * wing;
    if (wing >= 0.25f) A *= 0.2f;
  }
  const float level = Ev01(I.depthFactor);
  const float H = 1 - SIM_abs(s.score.value - level);
  // Depth works as a step here: a match of 0.7 or better leaves the wing factor whole, while 0.6
  // cuts it to 0.3 of itself.
  float v = H < 0.7f ? H * 0.5f * A : A;
  if (s.score.value - level < -1920 / EvLength()) v = 0;
  if (v > 1) v = 1;
  return v * h * l;
}

float EvaluateMode6(const TacticPredictionSlot& s, const SupportEvalInfo& I) {
  const TacticPredictionInfo& info = s.info;
  if (info.team != I.side) return 0;
  const bool dribble = IsDribble(s, I);
  if (dribble) return -1;
  const float value = s.score.value;
  const float g = value - I.depthFactor;
  float v = 0;
  // When the blend is skipped, v already holds the factor 0 or 1 that SkipBlend wrote, and the
  // product at the end uses it as it is.
  if (!SkipBlend(I, dribble, info.receiver, &v)) {
    // A forward ball gets at least 0.9 and one that gains nothing at most 0.8. With depth 0.4, a
    // value of 0.5 gives 0.99, while 0.3 is measured against 0.55 and gives 0.6.
    v = g > 0 ? (1 - SIM_abs(g)) * 0.1f + 0.9f
              : (1 - SIM_abs(value - Ev01(I.depthFactor + (1 - I.depthFactor) * 0.25f))) * 0.8f;
    // A tightly marked receiver loses up to a fifth: an opponent 560 away from him gives 0.9, and
    // one at 960 or more costs nothing.
    if (info.nearbyCount > 0) v *= Ev01((info.nearby[0].distanceFromReceiver - 160) / 800) * 0.2f + 0.8f;
    if (v > 1) v = 1;
  }
  float fit = 1, h = 1;
  // A long ball forward is spared the lane and central-target reductions, leaving the race as its
  // only other factor.
  if (!(g > 0.2f && value > 0.4f)) {
    fit = SUPPORTEVAL_runFitScore(I, s, false);
    h = SUPPORTEVAL_scaleCentralLowScore(info.target, s.score.weight, value);
  }
  return fit * v * h * SUPPORTEVAL_raceScore(true, s);
}

float EvaluateMode7(const TacticPredictionSlot& s, const SupportEvalInfo& I) {
  const TacticPredictionInfo& info = s.info;
  if (info.team != I.side) return 0;
  const bool dribble = IsDribble(s, I);
  if (dribble) return -1;
  float v = 0;
  if (!SkipBlend(I, dribble, info.receiver, &v)) {
    // Aims a quarter of the remaining way ahead: depth 0.4 gives 0.55.
    const float level = Ev01(I.depthFactor + (1 - I.depthFactor) * 0.25f);
    v = 1 - SIM_abs(s.score.value - level);
    if (s.score.value - level < -1920 / EvLength()) v = 0;
    if (v > 1) v = 1;
  }
  return SUPPORTEVAL_raceScore(true, s) * SUPPORTEVAL_runFitScore(I, s, false) * v *
         SUPPORTEVAL_scaleCentralLowScore(info.target, s.score.weight, s.score.value);
}

// Carries the mode beside the info through the manager's single context pointer. It lives on the
// stack of SUPPORTEVAL_rankForMode and must not be kept after that call.
struct RankContext {
  const SupportEvalInfo* info;
  std::int32_t mode;
};

float RankForModeThunk(TacticPredictionSlot* s, void* context) {
  const RankContext& c = *static_cast<const RankContext*>(context);
  return SUPPORTEVAL_evaluateForMode(c.mode, *s, *c.info);
}
// Expects the info itself as context, not a RankContext. The void pointer hides a mix-up from the
// compiler, so each callback must stay paired with its own ranking function.
float RankPlainThunk(TacticPredictionSlot* s, void* context) {
  return SUPPORTEVAL_evaluatePlain(*s, *static_cast<const SupportEvalInfo*>(context));
}

// 1 when q is one of the slot's pass candidates (within 96 of where a
// candidate lies), else 0.25.
float CandidateFactor(const TacticPredictionSlot& s, const Player* q) {
  if (!q) return 0.25f;
  const ActOptionPass& pass = s.optionSet.pass;
  const COORD3 at = AI_players()->Position(q);
  for (int i = 0; i < pass.candidateCount && i < ActOptionPass::kMaxCandidates; ++i) {
    COORD3 p;
    // Candidates are stored as distance and heading from the slot's target, so they are turned
    // into pitch points before being compared with the player's position.
    AIMATH_offsetByHeading(&s.info.target, pass.candidates[i].distance, pass.candidates[i].heading, &p);
    if (MATH_distanceXZ(p, at) <= 96) return 1;
  }
  return 0.25f;
}

// Favours a direction square to the given heading: 0.25 gives 1, 0.125 gives 0.5, and straight
// along or straight back stays at 0.25.
float TurnFactor(float d) {
  const float g = d < 0.25f ? 4 * d : (0.5f - d) * 4;
  return g < 0.25f ? 0.25f : g;
}

using QueryEvaluator = float (*)(const TacticPredictionSlot& s, const SupportEvalInfo& I, float h, const Player* q);

float EvaluatePassTo(const TacticPredictionSlot& s, const SupportEvalInfo& I, float h, const Player* q) {
  const float d = EvWrapAbs(h - s.info.originHeading);
  // Like TurnFactor, except that the floor of 0.25 holds only on the forward half; straight back
  // drops to 0 and so out of the query.
  const float e = d < 0.25f ? (4 * d > 0.25f ? 4 * d : 0.25f) : ((0.5f - d) * 4 > 0 ? (0.5f - d) * 4 : 0);
  // Passes lose value from 480 and reach 0 at 1120, so longer ones are never picked by this query:
  // 800 gives half.
  const float f = Ev01((s.info.originDistance - 480) / 640);
  return SUPPORTEVAL_raceScore(true, s) * (1 - f) * e * CandidateFactor(s, q) *
         SUPPORTEVAL_scaleCentralLowScore(s.info.target, s.score.weight, s.score.value) *
         SUPPORTEVAL_runFitScore(I, s, false);
}

float EvaluateDribbleTo(const TacticPredictionSlot& s, const SupportEvalInfo& I, float h, const Player* q) {
  const float g = TurnFactor(EvWrapAbs(h - s.info.originHeading));
  return SUPPORTEVAL_raceScore(false, s) * SUPPORTEVAL_runFitScore(I, s, true) * CandidateFactor(s, q) * g;
}

float EvaluateDribbleForShot(const TacticPredictionSlot& s, const SupportEvalInfo& I, float h, const Player*) {
  const float g = TurnFactor(EvWrapAbs(h - s.info.originHeading));
  // Turning against the receiver's present movement costs in proportion: a quarter turn halves the
  // score and a full reversal makes it 0.
  const float e = s.info.receiver ? EvWrapAbs(h - AI_players()->MoveDirection(s.info.receiver)) : 0;
  return SUPPORTEVAL_raceScore(false, s) * SUPPORTEVAL_runFitScore(I, s, true) * (1 - 2 * e) * g;
}

// Scores the list again with the given query and returns the best entry. wantOther chooses passes
// to mates over the carrier's own dribbles. Null comes back without a usable plan or when nothing
// scores above 0.
ScoredSlot* PickBest(const SupportEvalInfo& I, ScoredSlot* list, int n, bool wantOther, QueryEvaluator evaluate) {
  const Player* q = nullptr;
  AiPlayers& players = *AI_players();
  // For target kind 5 the reference player is the first listed opponent with position code 0, and
  // without one there is no answer. Otherwise it is the plan's receiver, who may be null;
  // CandidateFactor then gives 0.25.
  if (I.targetKind == 5) {
    for (int i = 0; i < 11 && !q; ++i) {
      const Player* k = TEAM_listPlayer(I.side ^ 1, i);
      if (k && players.PositionCode(k) == 0) q = k;
    }
    if (!q) return nullptr;
  } else if (I.fromPrediction) {
    q = I.planReceiver;
  } else {
    return nullptr;
  }
  constexpr int kMax = TacticPredictionScheduler::kSlots;
  ScoredSlot kept[kMax];
  int count = 0;
  for (int i = 0; i < n && count < kMax; ++i) {
    TacticPredictionSlot* s = list[i].slot;
    if (!s || s->info.team != I.side || (s->info.receiver != I.carrier) != wantOther) continue;
    const float score = evaluate(*s, I, I.planHeading, q);
    if (score > 0) kept[count++] = ScoredSlot{score, s};
  }
  if (count == 0) return nullptr;
  AI_insertionSort(kept, count, SUPPORTEVAL_compareScores);
  // The answer is the caller's entry of the best slot.
  for (int i = 0; i < n; ++i)
    if (list[i].slot == kept[0].slot) return &list[i];
  return nullptr;
}

}  // namespace

std::int32_t SUPPORTEVAL_countOpponentsBypassed(const COORD3& target, const SupportEvalInfo& I) {
  const COORD3 R = I.nextTouchPoint;
  const float G = I.attackedGoalZ;
  const float dR = SIM_abs(R.z - G), dT = SIM_abs(target.z - G);
  // A target no nearer the goal than the next touch point bypasses nobody.
  if (dT >= dR) return 0;
  const int count = I.depthOrderCount;
  int i = 0, j = 0;
  // Since the keys ascend, these counts are also indices: i is the first entry at or beyond the
  // touch point's depth and j the first at or beyond the target's. An unsorted list would make the
  // range below meaningless.
  for (int k = 0; k < count; ++k) {
    if (I.depthOrder[k].key < dR) ++i;
    if (I.depthOrder[k].key < dT) ++j;
  }
  if (i == count) return count - 1;
  if (j == count) return 0;
  std::int32_t n = 0;
  AiPlayers& players = *AI_players();
  const float W = EvHalfWidth();
  for (int k = j; k <= i && k < count; ++k) {
    const Player* p = I.depthOrder[k].player;
    // Mates share the list and are filtered out here, as are opponents half a pitch width or more
    // to the side of the touch point.
    if (p && players.Side(p) != I.side && SIM_abs(players.Position(p).x - R.x) < W) ++n;
  }
  return n;
}

float SUPPORTEVAL_crowdScore(const TacticPredictionSlot& s) {
  float sum = 0;
  for (int i = 0; i < s.info.nearbyCount && i < TacticPredictionInfo::kMaxNearby; ++i) {
    const float d = s.info.nearby[i].distanceFromTarget;
    // An opponent 160 from the target counts fully and one at 640 not at all; two at 400 give half
    // each and already reach the cap of 1.
    if (d < 800) sum += 1 - Ev01(SIM_abs(d - 160) / 480);
  }
  return Ev01(sum);
}

float SUPPORTEVAL_scaleCentralLowScore(const COORD3& target, float weight, float value) {
  if (value >= 0.2f) return weight;
  const float W = EvHalfWidth();
  const float f = Ev01((W - SIM_abs(target.x)) / W);
  // Only low values near the middle are reduced: on the centre line, value 0 halves the weight and
  // 0.1 leaves 0.75 of it. At the touchline the weight stays whole.
  return weight * ((1 - f * (0.2f - value) * 5) * 0.5f + 0.5f);
}

float SUPPORTEVAL_runFitScore(const SupportEvalInfo& I, const TacticPredictionSlot& s, bool isDribble) {
  const PolarOccupancyMap* map = I.map;
  if (!map || map->sectorCount <= 0) return isDribble ? 0.7f : 0.9f;
  const float h = s.info.originHeading;
  const int k = map->HeadingToSector(h);
  if (const FreeRun* run = FREERUN_findContaining(k, const_cast<FreeRun*>(I.freeRuns), I.freeRunCount)) {
    const float a = EvWrapAbs(h - map->SectorToHeading(float(run->start)));
    const float b = EvWrapAbs(h - map->SectorToHeading(float(run->end)));
    // The middle of a free run beats its edges: 30 degrees or more from both ends gives 1, and
    // close to an end the score stays at 0.9.
    return EvClamp(12 * (a < b ? a : b), 0.9f, 1);
  }
  if (isDribble) return 0.7f;
  const std::int32_t state = map->SectorAt(k).state;
  return state == PolarOccupancyMap::CONTESTED ? 0.8f : (state == PolarOccupancyMap::MATE ? 0.7f : 0.9f);
}

float SUPPORTEVAL_raceScore(bool useDistance, const TacticPredictionSlot& s) {
  const TacticPredictionInfo& info = s.info;
  // Trust in the race by pass length: 1 up to 800, 0 from 3200. It sets how sharply a lead in
  // ticks counts in the last line.
  const float a = useDistance ? 1 - Ev01((info.originDistance - 800) / 2400) : 1;
  if (info.nearbyCount <= 0) return 1;
  AiPlayers& players = *AI_players();
  const NearbyOpponent& N = info.nearby[0];
  // Both turns are charged at 60 ticks a full turn, but only to a player more than 80 from the
  // target.
  const float g = N.player ? EvWrapAbs(N.headingToTarget - players.Facing(N.player)) : 0;
  const float l = info.receiver ? EvWrapAbs(info.receiverHeading - players.Facing(info.receiver)) : 0;
  float m = N.distanceFromTarget * kRunSpeedTicks;
  // On a short pass the opponent gets 100 extra ticks when he is over 160 farther out on nearly
  // the same line and the receiver faces the target better, as the receiver is then between him
  // and the ball's target.
  if (info.originDistance < 960 && N.distanceFromTarget - info.receiverDistance > 160 &&
      EvWrapAbs(N.headingToTarget - info.receiverHeading) < 1.0f / 18 && l < 0.25f && l < g)
    m += 100;
  if (N.distanceFromTarget > 80) m += 60 * g;
  float o = info.receiverDistance * kRunSpeedTicks;
  if (info.receiverDistance > 80) o += 60 * l;
  if (useDistance) {
    // Time before the ball arrives is free for both players. If both can be there by then, the
    // race is even and scores 0.5.
    m = m - info.arrivalTime > 0 ? m - info.arrivalTime : 0;
    o = o - info.arrivalTime > 0 ? o - info.arrivalTime : 0;
    if (m == 0 && o == 0) return 0.5f;
  }
  // Turns the lead into 0 to 1 with 0.5 as even. A lead of 5 ticks gives 0.75 on a short pass,
  // where 10 ticks decide, but about 0.53 at 3200, where it takes 90.
  return EvClamp((m - o) / ((1 - a) * 80 + 10), -1, 1) * 0.5f + 0.5f;
}

float SUPPORTEVAL_simpleRaceScore(const TacticPredictionSlot& s) {
  const TacticPredictionInfo& info = s.info;
  const float b = 1 - Ev01((info.originDistance - 800) / 2400);
  if (info.nearbyCount <= 0) return b * 0.5f + 0.5f;
  const float e = info.nearby[0].distanceFromTarget - info.receiverDistance;
  // Compares distances only, without turning or timing; a lead of 192 is decisive. At short range
  // 96 nearer gives 0.75 and 96 farther 0.25, and long passes draw both toward 0.5.
  return e < 0 ? 0.5f - Ev01(-e / 192) * 0.5f * b : b * Ev01(e / 192) * 0.5f + 0.5f;
}

float SUPPORTEVAL_evaluateForMode(std::int32_t mode, const TacticPredictionSlot& s, const SupportEvalInfo& I) {
  switch (mode) {
    case 0:
    case 1:
    case 2:
    case 3: return EvaluateDepthModes(mode, s, I);
    case 4:
    case 5: return EvaluateMode45(mode, s, I);
    case 6: return EvaluateMode6(s, I);
    case 7: return EvaluateMode7(s, I);
    default: return 0;
  }
}

float SUPPORTEVAL_evaluatePlain(const TacticPredictionSlot& s, const SupportEvalInfo& I) {
  const TacticPredictionInfo& info = s.info;
  if (info.team != I.side) return 0;
  // Codes below 1000 are moved up by 1000, so 3 and 1003 are treated alike; 0 becomes 1000 and is
  // rejected.
  const std::int32_t code = s.code < 1000 ? s.code + 1000 : s.code;
  if (code < 1001 || code > 1003) return 0;
  const float b = Ev01((info.originDistance - 480) / 1920);
  // The receiver's allowance grows with the pass: at 480 or less a receiver 152 away gives 0.5,
  // while at 2400 the first 352 units are free.
  const float c = Ev01((info.receiverDistance - (320 * b + 32)) / (960 * b + 240));
  const float d = 0.75f + EvWrapAbs(info.receiverHeading - s.optionSet.shot.postOrder);
  const float h = 1 - c;
  const float hl = PITCH_constants().halfLength;
  // Near either goal line the opponent is left out of the score. Farther out he can halve it: at
  // 64 or closer the factor is 0.5, from 224 it is 1.
  if (SIM_abs(info.target.z) > hl - 288) return d * h;
  if (SIM_abs(info.target.z) > hl - 864) return d * h * 0.9f;
  const float l = info.nearbyCount > 0 ? 0.5f + 0.5f * Ev01((info.nearby[0].distanceFromTarget - 64) / 160) : 1;
  return d * h * l;
}

int SUPPORTEVAL_compareScores(const ScoredSlot& a, const ScoredSlot& b) {
  // Positive when b is higher, which places a after it: 0.5 against 0.7 gives about 200.
  return SIM_floatToInt((b.score - a.score) * 1000.0f);
}

int SUPPORTEVAL_rankForMode(ScoredSlot* out, AITacticsManager* manager, const SupportEvalInfo& info) {
  if (!manager) return 0;
  RankContext c{&info, info.attackMode};
  return manager->ScoreSlots(out, RankForModeThunk, &c);
}

int SUPPORTEVAL_rankPlain(ScoredSlot* out, AITacticsManager* manager, const SupportEvalInfo& info) {
  if (!manager) return 0;
  // The cast only fits the info through the untyped context; the callback reads it back as const.
  return manager->ScoreSlots(out, RankPlainThunk, const_cast<SupportEvalInfo*>(&info));
}

ScoredSlot* SUPPORTEVAL_bestPass(const SupportEvalInfo& info, ScoredSlot* list, int count) {
  return PickBest(info, list, count, true, EvaluatePassTo);
}

ScoredSlot* SUPPORTEVAL_bestCross(const SupportEvalInfo& info, ScoredSlot* list, int count) {
  if (!info.carrier) return nullptr;
  const float from = SIM_abs(AI_players()->Position(info.carrier).x);
  ScoredSlot* best = nullptr;
  for (int i = 0; i < count; ++i) {
    ScoredSlot& e = list[i];
    if (!e.slot || e.slot->info.team != info.side || !e.slot->info.receiver || e.slot->info.receiver == info.carrier)
      continue;
    // Written as negated comparisons so that a NaN score or position is skipped too.
    if (!(e.score > 0) || !(SIM_abs(e.slot->info.target.x) < from)) continue;
    if (!best || e.score > best->score) best = &e;
  }
  return best;
}

ScoredSlot* SUPPORTEVAL_bestDribble(const SupportEvalInfo& info, ScoredSlot* list, int count) {
  // Both evaluators see only the carrier's own slots. For kind 5 the shot evaluator ignores the
  // reference player, yet PickBest still returns null when it finds none.
  return PickBest(info, list, count, false, info.targetKind == 5 ? EvaluateDribbleForShot : EvaluateDribbleTo);
}
