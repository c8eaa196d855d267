#pragma once
// The attacking side's support play: what it reads each tick of the player
// in control of the ball (his smoothed movement, how far forward he is, how
// long he dawdles, which wing he is heading for) and the geometric tests the
// runs share. The runs themselves are not started yet: the mode stays 0.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

struct TriggerZone {
  COORD3 origin;
  COORD3 extent;  // only x and z are used
  const char* name;
  // Strictly inside in x and z.
  bool Contains(const COORD3& p) const;
};

class AiAttackSupport {
 public:
  // Smoothed speed at which the holder counts as running flat out.
  static constexpr float kFullSpeed = 8.75f;
  static constexpr float kClearRadius = 1008;

  AiAttackSupport();

  void Init();
  // Clears everything that belongs to one side's spell of possession.
  void ResetPhase();
  // The side triggers from the pitch size; [0] for the side attacking +z.
  void BuildTriggerZones(float halfWidth, float halfLength);

  // First each tick: notes a change of the player in control.
  void Prepare();
  // The analysis of the tick; nothing while no side may build an attack.
  void Update();
  void UpdateMovement(const Player* p, bool holdsBall);
  // 1 left, 0 right, 2 none.
  std::int32_t ChooseAttackSide() const;

  // The middle of the widest gap between the attacked side's outfield
  // players across the middle of the pitch, a little short of the offside
  // line the side faces; (0, 0, depth) when nobody is there.
  void FindWidestGap(std::int32_t side, COORD3* out) const;

  // The segment a->b against the circle of radius r around c.
  static bool IsLaneBlocked(const COORD3& a, const COORD3& b, const COORD3& c, float r);

  TriggerZone triggerZones[2][2]{};
  const Player* playerInControl = nullptr;
  bool controlChanged = false;
  std::uint32_t mode = 0;
  std::int32_t attackingSide = 0;
  float advance = 0;
  float goalwardCos = 0;
  float distToGoal = 0;
  float speedNorm = 0;
  float goalwardSpeed = 0;
  float speed = 0;
  COORD3 smoothedVelocity{0, 0, 0};
  bool analysisReady = false, analysisReady2 = false;
  float movementHeading = 0;
  std::int32_t ticksInPhase = 0;
  float hesitation = 0;
  std::int32_t attackSide = 2;
  // The side's active d-pad tactic 3 is on: the gap is sought deeper.
  bool tacticSlot3 = false;
  float clearRadius = kClearRadius;
  std::int32_t lastPlacementTick = -1;
};

// The manager's support play; null before the manager exists.
AiAttackSupport* AIATK_get();
