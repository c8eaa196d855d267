#pragma once
// The support evaluation of the tactic predictions for a ball carrier: the
// side's predictions ranked by the evaluator of its attack mode (or by one
// plain evaluator), and the best pass and the best dribble prediction out
// of a ranked list, measured against the carrier's plan. An evaluator
// answers more than 0 for a usable prediction, 0 for one of the other side
// or of no value, and -1 for one it refuses outright.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;
struct FreeRun;
struct ScoredSlot;
struct TacticPredictionSlot;
class AITacticsManager;
class PolarOccupancyMap;

struct SupportEvalDepthEntry {
  float key;  // the z distance from the attacked goal line
  const Player* player;
};

// What the evaluation reads of the carrier's situation and plan.
struct SupportEvalInfo {
  static constexpr int kDepthEntries = 22;
  const Player* carrier = nullptr;
  std::int32_t side = 0;
  float depthFactor = 0;
  const PolarOccupancyMap* map = nullptr;
  const FreeRun* freeRuns = nullptr;
  std::int32_t freeRunCount = 0;
  float offsideLineZ = 0, attackedGoalZ = 0;
  COORD3 nextTouchPoint{0, 0, 0};
  // Keys ascending.
  SupportEvalDepthEntry depthOrder[kDepthEntries]{};
  std::int32_t depthOrderCount = 0;
  bool beyondDefence = false, openAhead = false;
  // The side's strategy: its attack mode (0 to 7) and pressure.
  std::int32_t attackMode = 0;
  float pressure = 0;
  float goalDistance = 0;
  // The plan: its kinds, the prediction it was copied from (its receiver)
  // and its target measurement (heading, the sector's nearest opponent).
  std::int32_t targetKind = 0, actionKind = 0;
  bool fromPrediction = false;
  const Player* planReceiver = nullptr;
  float planHeading = 0;
  const Player* planSectorOpponent = nullptr;
};

// Sub-scores.
std::int32_t SUPPORTEVAL_countOpponentsBypassed(const COORD3& target, const SupportEvalInfo& info);
float SUPPORTEVAL_crowdScore(const TacticPredictionSlot& s);
float SUPPORTEVAL_scaleCentralLowScore(const COORD3& target, float weight, float value);
float SUPPORTEVAL_runFitScore(const SupportEvalInfo& info, const TacticPredictionSlot& s, bool isDribble);
float SUPPORTEVAL_raceScore(bool useDistance, const TacticPredictionSlot& s);
float SUPPORTEVAL_simpleRaceScore(const TacticPredictionSlot& s);

// The evaluator of an attack mode (0 to 7), and the plain one.
float SUPPORTEVAL_evaluateForMode(std::int32_t mode, const TacticPredictionSlot& s, const SupportEvalInfo& info);
float SUPPORTEVAL_evaluatePlain(const TacticPredictionSlot& s, const SupportEvalInfo& info);

// Highest first: scores within 0.001 of each other count as equal.
int SUPPORTEVAL_compareScores(const ScoredSlot& a, const ScoredSlot& b);

// The manager's slots ranked into out (room for 48); their number. 0
// without a manager.
int SUPPORTEVAL_rankForMode(ScoredSlot* out, AITacticsManager* manager, const SupportEvalInfo& info);
int SUPPORTEVAL_rankPlain(ScoredSlot* out, AITacticsManager* manager, const SupportEvalInfo& info);
// The best pass and dribble prediction of a ranked list; null when none
// scores above 0.
ScoredSlot* SUPPORTEVAL_bestPass(const SupportEvalInfo& info, ScoredSlot* list, int count);
ScoredSlot* SUPPORTEVAL_bestDribble(const SupportEvalInfo& info, ScoredSlot* list, int count);
// The best cross: the highest-ranked pass of the carrier's side to a point
// nearer the middle than he stands (the first of equal scores); null when
// none scores above 0.
ScoredSlot* SUPPORTEVAL_bestCross(const SupportEvalInfo& info, ScoredSlot* list, int count);
