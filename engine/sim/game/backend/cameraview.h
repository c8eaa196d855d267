#pragma once
// The camera's view of the running match: the ball, its flight and
// possessor, the restart and the pitch, read live from the simulation.
#include "engine/presentation/camera/cameramatch.h"

class LiveCameraView final : public CameraMatchView {
 public:
  void BallPosition(float out[3]) const override;
  void BallVelocity(float out[3]) const override;
  float BallFlightPeak() const override;
  void BallFlight(CameraBallFlight* out) const override;
  bool Possessor(float position[3], float velocity[3], int* id, bool* firstTouch) const override;
  bool LastPossessor(float position[3]) const override;
  bool PlayerPosition(std::intptr_t player, float out[3]) const override;
  std::intptr_t FollowTarget(int variant) const override;
  bool PlayerBone(std::intptr_t player, int bone, float out[3]) const override;
  float PlayerAnimationRemaining(std::intptr_t player) const override;
  void SendOthersOff(std::intptr_t player) const override;
  void MarkCameraCut() const override;
  int AttackingSide() const override;
  int RestartType() const override;
  int RestartState() const override;
  bool RestartTaker(float position[3], int* side, bool* preferredFootFlag) const override;
  void RestartSpot(float out[3]) const override;
  bool TakerAimHeading(float* heading) const override;
  bool TakerAim(CameraTakerAim* out) const override;
  int PreviousRestartType() const override;
  int MatchTick() const override;
  float PitchHalfWidth() const override;
  float PitchHalfLength() const override;
};

// The one live view; the back end hands it to the camera at match start.
const LiveCameraView& GAME_liveCameraView();

