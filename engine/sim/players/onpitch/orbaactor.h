#pragma once
// The animated body of a footballer, the referee or a linesman: an actor
// that plays sequence instances and adds what a footballer's body needs on
// top of playback: a speed, a direction of travel and a facing that approach
// wanted values through two angle controllers and acceleration limits, a
// movement target with arrival braking, turn animations, switching between
// the walking and the running move group, idles, head tracking, a forward
// lean and a scripted slide of the root. Game code sets targets on the actor
// and plays sequences; Update does the rest.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/loco/idletable.h"

namespace MOVERT {
class AnimBank;
class MoveGroup;
class CannedSequence;
}  // namespace MOVERT

// One angle controller: gains on the error, the averaged error and the
// error change.
struct SteeringFilter {
  float k0 = 0, k1 = 0, k2 = 0;
  float averaged = 0, change = 0, last = 0;
  void SetGains(float a, float b, float c) {
    k0 = a;
    k1 = b;
    k2 = c;
  }
  void Reset() { averaged = change = last = 0; }
  // The turn to apply this tick toward the target, at most limit each way.
  float Step(float current, float target, float limit);
};

class ORBAActor;

// Locomotion's turn choice: a counted reference to a turn instance, empty
// when neither heading needs to change by more than the minimum change or
// when no turn fits; and the blend time and play curve of a chosen turn.
// The locomotion module installs its own; without one no turn is chosen.
struct ActorTurnHooks {
  MOVERT::SeqInstPtr (*select)(ORBAActor* actor, float facing, float direction, float speedLimit) = nullptr;
  float (*blendTime)(const MOVERT::SeqInstPtr& turn) = nullptr;
  int (*curve)(const MOVERT::SeqInstPtr& turn) = nullptr;
};
void ORBAACTOR_setTurnHooks(const ActorTurnHooks& hooks);

class ORBAActor : public MOVERT::Actor {
 public:
  // Both move groups are looked up in the bank; a bank (or none) without
  // the walk group gives an actor with no locomotion that stands.
  ORBAActor(const MOVERT::AnimBank* bank);
  ~ORBAActor() override;

  void Update(float dt, bool atSegmentEnd) override;
  void PlaySequence(const MOVERT::SeqInstPtr& instance, float facing, float blendTime,
                    MOVERT::SequenceEndHandler handler, void* handlerData, std::uint32_t extraValue, int curve,
                    int rootMode) override;
  void SetFacing(float f) override;
  virtual void PlayCannedSequence(const MOVERT::CannedSequence* sequence, float facing, float startTime, float rate,
                                  float blendTime, bool mirror, MOVERT::SequenceEndHandler handler, void* handlerData,
                                  std::uint32_t extraValue, int curve, int rootMode);

  void FaceTowards(const COORD3& point);
  void SetTargetPosition(const COORD3& point, std::uint8_t mode);
  void SetSpeedLimit(float s);
  void StartSlide(float dx, float dz, std::int32_t ticks, bool decay);
  float GetMoveDirection() const { return direction; }
  float GetMoveDirectionRelative() const;
  COORD3 ComputeVelocity();
  MOVERT::SeqInstPtr GetCurrentInstance() const { return current_; }
  const MOVERT::Sequence* GetCurrentSequence() const;
  float GetCurrentSequenceTime() const;
  bool IsCurrentCannedMirrored() const;
  // The current instance is the dribble's own kind; that instance (empty
  // when it is not).
  bool IsDribbling() const;
  MOVERT::SeqInstPtr GetDribbleInstance() const;
  bool IsCurrentMoveGroup() const;
  // The move group of the current instance when it is a move-group instance.
  const MOVERT::MoveGroup* CurrentMoveGroup() const;
  // Starts a move-group instance of the group with the relative travel
  // direction, the channel's speed and the phase, at the current facing.
  void StartMoveGroup(const MOVERT::MoveGroup* group, float blendTime);
  void LookAt(const COORD3& point, bool useHeadBone, float maxUp, float maxDown);
  void ResetLocomotion(bool reset, const MOVERT::MoveGroup* group);
  void RestartLocomotion(float blendTime = 0);
  void PredictTravel(float n, COORD3* point, float* distance, float* heading, float a, bool braking) const;
  // Where an instance (the current one when empty) takes the actor in n
  // ticks: the point, the speed then, the facing at its end and the
  // direction of travel. Any output may be null.
  void PredictInstanceMotion(float n, COORD3* point, float* outSpeed, float* endFacing, float* outDirection,
                             const MOVERT::SeqInstPtr& instance) const;
  const MOVERT::AnimBank* Bank() const { return bank; }

  // Idles (the player's look-and-idle step sets idleFlags).
  MOVERT::SeqInstPtr PickRandomIdle(const MOVERT::Sequence* current, bool randomStart);
  MOVERT::SeqInstPtr PickIdleForCategory(int i);
  static MOVERT::SeqInstPtrRet OnIdleEnd(MOVERT::Actor* actor, const MOVERT::SeqInstPtr& current, float* facing,
                                         float* blendTime, int* curve, void** nextHandler, void* handlerData);

  float targetSpeed = 0, speed = 0, targetFacing = 0, facing = 0, phase = 0, facingRequest = 0, speedLimit = 0;
  SteeringFilter facingFilter;
  float targetDirection = 0, direction = 0;
  SteeringFilter directionFilter;
  const MOVERT::AnimBank* bank;
  const MOVERT::MoveGroup* moveGroup = nullptr;
  const MOVERT::MoveGroup* walkGroup = nullptr;
  const MOVERT::MoveGroup* runGroup = nullptr;
  std::int32_t groupSwitchCount = 0, standingTicks = 0, idleDelay = 0;
  MOVERT::SeqInstPtr locomotion, canned, turn;
  float slidePerTickX = 0, slidePerTickZ = 0;
  std::int32_t slideTicks = 0;
  COORD3 velocity{0, 0, 0};
  COORD3 targetPoint{0, 0, 0};
  COORD3 lastTargetPoint{0, 0, 0};
  HeadingStabilityTracker headingTracker;
  float maxSpeed = 9.0f;
  float accelUp = 0.2f;
  float accelDown = -0.33333334f;
  std::int32_t idleFlags = 0;
  float lookYaw = 0, lookYawTarget = 0, lookPitch = 0, lookPitchTarget = 0;
  float turnLean = 0, lean = 0, leanTarget = 0;
  float routeMinDistance = 159.84f;
  float eyeHeight = 96.0f;
  std::uint8_t idlesAllowed = 1, playingBodyAnim = 0, playingIdle = 0, slideDecay = 0, arriveMode = 0,
               turnLeanHeld = 0, lookSet = 0, lookEnable = 1, headTracking = 1, turnsEnabled = 1, turnsFlagged = 1,
               steerEnable = 1, steerWhileBlending = 1, idleRandomStart = 0, quantiseHeadings = 1, skipSteering = 0,
               faceBall = 1, snapToEndLine = 0;
  // The out-of-play reaction task's marks: the actor reacts (set on the
  // task's first tick) and has arrived where a move or watch item took him.
  std::uint8_t reacting = 0, arrived = 0;

 private:
  void ReadFromInstance(MOVERT::SequenceInstance* instance);
  void UpdateSteeringTargets();
  void UpdateIdles();
  void UpdateHeadTracking();
  void UpdateLean();
  void UpdateSlide(float dt);
};

