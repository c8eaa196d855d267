#pragma once
// The computer side's d-pad tactic slots and mentality: the seven slots of
// the side's team block (where the positioning code reads them) switched by
// a weighted lottery on the urgency, the central possession share and the
// match progress, at the match start and then at restarts once the
// difficulty's check interval has passed.
#include <cstdint>

class AIManager;

class CpuDpadTactics {
 public:
  static constexpr int kSlots = 7;
  // The check interval by difficulty level (0..4), as a fraction of the
  // half's length.
  static const float kCheckInterval[5];
  // Per slot: enabled, then the urgency, central possession and match
  // progress targets.
  struct NeedRow {
    bool enabled;
    float urgency, centralPossession, matchProgress;
  };
  static const NeedRow kNeeds[kSlots];
  static const float kCentralCurve[11];
  static const float kProgressCurve[10];

  // owner: the side's manager, whose urgency the inputs copy (null: 0).
  CpuDpadTactics(std::int32_t team, const AIManager* owner) : team(team & 1), owner(owner) {}

  // The side's match start (or a later reset): the first set and the stamp.
  void Reset();
  // A restart of play: a due check while the urgency is high, then the
  // mentality.
  void Update();

  // The slots' values the side was given for the match; the match start
  // takes them from the team block before the first set replaces them.
  std::int32_t assigned[kSlots] = {};
  std::int32_t team;
  std::int32_t lastCheckSecond = 0;
  float urgency = 0;
  float centralPossession = 0;
  float matchProgress = 0;

  void UpdateInputs();
  bool IsCheckDue() const;
  float TacticNeed(int slot) const;
  std::int32_t ChooseSlot4Value() const;
  void CheckTurnOnTactics();
  void InitTacticsAssignByDefaultTactics();

 private:
  void Stamp();
  const AIManager* owner;
};

// The side's share of its open-play possession time in the middle third of
// the pitch's width; 0 without possession time.
float TEAM_getCentralPossessionShare(std::int32_t team);
// Played seconds over the match's two halves, in [0, 1]; 0 with no half
// length.
float CLOCK_getMatchProgress();
