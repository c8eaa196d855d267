#pragma once
// The kick actions' services answered by the shooting and passing systems
// of the kicker's side, with the team AI and player queries passed on to the
// kick world.
#include "engine/sim/ball/kick.h"

class KickSystems final : public KickServices {
 public:
  void ShotRecordContactTick(const Player* p) override;
  void ShotSetup(const Player* p, float direction, bool chip, bool finesse) override;
  void ShotBegin(const Player* p, float direction, float power, float animSpeed, bool oneTimer, bool chip,
                 bool finesse, std::int32_t extra) override;
  bool ShotInOneTimer(const Player* p) override;
  void ShotPrepare(const Player* p, float direction, float power, bool oneTimer, bool chip,
                   std::int32_t extra) override;
  bool ShotIsShooter(const Player* p) override;
  COORD3 ShotVelocity(const Player* p) override;
  float ShotHeading(const Player* p) override;
  std::int32_t ShotAnimClass(const Player* p, float power, bool oneTimer) override;
  float ShotGoalLineX(const Player* p) override;
  void ShotStrike(const Player* p, const ShotContact& contact) override;
  void PassSetup(const Player* p, std::int32_t passKind, float direction, float power) override;
  void PassSteer(const Player* p, float direction, float power) override;
  PassPlan PassPlanFor(const Player* p, std::int32_t passKind) override;
  void PassRefine(const Player* p, std::int32_t passKind, PassPlan* plan) override;
  std::int32_t PassKind(const Player* p) override;
  void ClearEffectsPending(const Player* p) override;
  void StartOneTwo(const Player* p) override;
  bool OneTwoRunHeading(const Player* p, float* heading) override;
  void LimitLobReach(std::int32_t reachKind, COORD3* target, std::int32_t* ticks) override;
  float ScorePassTarget(const Player* p, const Player* receiver, const COORD3& target, std::int32_t ticks,
                        float weight) override;
  bool InTeamZone(const Player* p, const COORD3& point) override;
  bool PassTargetLocked(const Player* p) override;
  std::int32_t PadMode(const Player* p) override;
  float AnimationSpeed(const Player* p) override;
  float Attribute(const Player* p, std::int32_t index) override;
  const Player* NearestTeamMate(const Player* p, const COORD3& point) override;
  bool HeadingIntoGoalMouth(std::int32_t end, const COORD3& from, float heading) override;
};

// Whether a heading from the point meets the goal mouth at the end.
bool KICK_isHeadingIntoGoalMouth(std::int32_t end, const COORD3& from, float heading);

// The engine-wide instance the match connects to the kick actions.
KickSystems& KICKSYS_services();
