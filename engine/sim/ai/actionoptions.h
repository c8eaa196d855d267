#pragma once
// Action options: the seven things a receiver could do with the ball at a
// predicted target (pass on, final pass, cross, shot, clearance, dribble
// toward goal, keep), each rated on a tactic prediction's information. Every
// prediction slot holds one option set; the support evaluators read the
// scores and the possessor AI copies a whole slot when it adopts it.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;
struct TacticPredictionInfo;
struct TacticPredictionSlot;

enum ActionOptionKind : std::int32_t {
  AOPT_PASS = 0,
  AOPT_FINAL_PASS,
  AOPT_CROSS,
  AOPT_SHOT,
  AOPT_CLEAR,
  AOPT_DRIBBLE_TO_GOAL,
  AOPT_KEEP,
  AOPT_COUNT
};

class ActionOptionBase {
 public:
  virtual ~ActionOptionBase() = default;
  virtual void Reset() = 0;
  virtual std::int32_t Kind() const = 0;
  virtual void Evaluate(const TacticPredictionInfo* info) = 0;

  float applicability = 0;  // 0: does not apply
  float score = 0;          // [0, 1]
  bool enabled = false;
};

class ActOptionPass final : public ActionOptionBase {
 public:
  struct Candidate {
    float value, heading, distance, sectorWeight;
  };
  static constexpr int kMaxCandidates = 5;
  void Reset() override;
  std::int32_t Kind() const override { return AOPT_PASS; }
  void Evaluate(const TacticPredictionInfo* info) override;

  std::int32_t candidateCount = -1;
  Candidate candidates[kMaxCandidates] = {};
};

class ActOptionFinalPass final : public ActionOptionBase {
 public:
  struct Runner {
    const Player* player;
    float heading, distance;
  };
  static constexpr int kMaxRunners = 3;
  void Reset() override;
  std::int32_t Kind() const override { return AOPT_FINAL_PASS; }
  void Evaluate(const TacticPredictionInfo* info) override;

  COORD3 goalCentre{}, corner1{}, corner2{};
  float cornerHeading1 = 0, cornerHeading2 = 0;
  float goalDistance = 0;
  COORD3 referencePoint{};
  float referenceDistance = 0;
  Runner runners[kMaxRunners] = {};
  std::int32_t bestIndex = -1;
  float bestDistance = 0;
  std::int32_t keptCount = 0;
  COORD3 aimPoint{};
};

class ActOptionCross final : public ActionOptionBase {
 public:
  void Reset() override {}
  std::int32_t Kind() const override { return AOPT_CROSS; }
  void Evaluate(const TacticPredictionInfo* info) override;
};

class ActOptionShot final : public ActionOptionBase {
 public:
  void Reset() override;
  std::int32_t Kind() const override { return AOPT_SHOT; }
  void Evaluate(const TacticPredictionInfo* info) override;

  COORD3 goalCentre{}, post1{}, post2{};
  float goalDistance = 0;
  float postOrder = 0;  // 0 or 0.5
  float postHeading1 = 0, postHeading2 = 0;
};

class ActOptionClear final : public ActionOptionBase {
 public:
  void Reset() override {}
  std::int32_t Kind() const override { return AOPT_CLEAR; }
  void Evaluate(const TacticPredictionInfo* info) override;
};

class ActOptionDribbleToGoal final : public ActionOptionBase {
 public:
  void Reset() override;
  std::int32_t Kind() const override { return AOPT_DRIBBLE_TO_GOAL; }
  void Evaluate(const TacticPredictionInfo* info) override;

  float dribbleHeading = 0;
};

class ActOptionKeep final : public ActionOptionBase {
 public:
  void Reset() override;
  std::int32_t Kind() const override { return AOPT_KEEP; }
  void Evaluate(const TacticPredictionInfo* info) override;

  float freeFraction = 0, keepHeading = 0, edgeHeading1 = 0, edgeHeading2 = 0;
};

// The option set of a prediction slot: the seven options embedded in kind
// order, with the list that points at them.
struct ActionOptionSet {
  bool listBuilt = false;
  ActionOptionBase* options[AOPT_COUNT] = {};
  ActOptionPass pass;
  ActOptionFinalPass finalPass;
  ActOptionCross cross;
  ActOptionShot shot;
  ActOptionClear clear;
  ActOptionDribbleToGoal dribbleToGoal;
  ActOptionKeep keep;

  ActionOptionSet() { InitOptionSet(); }
  ActionOptionSet(const ActionOptionSet&) = delete;
  ActionOptionSet& operator=(const ActionOptionSet&) = delete;

  // applicability, score and enabled cleared, the list not built.
  void InitOptionSet();
  // Points the list at the embedded options and resets each.
  void BuildOptionList();
  // Evaluates the enabled options in kind order; the others keep their values.
  void EvaluateOptions(const TacticPredictionInfo* info);
  void EnableOption(int kind);
  // The embedded option of the kind (null outside 0..6).
  ActionOptionBase* GetOption(int kind);
  // Points the list at the embedded options in kind order.
  void PointList();
};

void EvaluateSlotOptions(TacticPredictionSlot* slot);
// Clears the slot's prediction and fills its score record with all-ones.
void ClearSlot(TacticPredictionSlot* slot);
// Copies a slot into a copy with its own options (the list re-pointed).
void CopySlot(TacticPredictionSlot* copy, const TacticPredictionSlot* slot);
