#pragma once
// What the camera reads of the match: ball, possession, restart and pitch.
// The back-end hands the camera system one view of the running match; tests
// script their own.
#include <cstdint>

// The ball's current flight as the camera follows it.
struct CameraBallFlight {
  float peak = 0.0f;          // highest point of the flight
  int ticksSinceKick = 0;
  int ticksToApex = 0;        // from the kick to the highest point
  float landing[3] = {0, 0, 0};
  float verticalVelocity = 0.0f;
};

// The restart taker's aim while he lines up a set piece (turns; each 0 unless
// he is in his aiming task), his star distance for the free-kick camera (0,
// 240 or 480) and the vertical axis of his pad's first stick (-128..128).
struct CameraTakerAim {
  float startAim = 0.0f, aim = 0.0f, targetAim = 0.0f, elevation = 0.0f;
  int cameraDistance = 0;
  bool hasStick = false;
  float stickY = 0.0f;
};

struct CameraMatchView {
  virtual ~CameraMatchView() = default;
  virtual void BallPosition(float out[3]) const = 0;
  virtual void BallVelocity(float out[3]) const { out[0] = out[1] = out[2] = 0.0f; }
  // The highest point of the ball's current flight (0 when on the ground).
  virtual float BallFlightPeak() const { return 0.0f; }
  virtual void BallFlight(CameraBallFlight* out) const { out->peak = BallFlightPeak(); }
  // The ball possessor: false when nobody has the ball. id tells one
  // possessor from the next; firstTouch while a first-touch move runs.
  virtual bool Possessor(float position[3], float velocity[3], int* id, bool* firstTouch) const {
    (void)position, (void)velocity, (void)id, (void)firstTouch;
    return false;
  }
  // The last possessor's position while nobody has the ball: false when
  // nobody has had it.
  virtual bool LastPossessor(float position[3]) const {
    (void)position;
    return false;
  }
  // The body position of the player a focus-player mode parameter names:
  // false when it names none of the match's players.
  virtual bool PlayerPosition(std::intptr_t player, float out[3]) const {
    (void)player, (void)out;
    return false;
  }
  // Playing-direction flag of the team attacking: the ball possessor's, else
  // the ball's last kicker's; -1 when there is neither.
  virtual int AttackingSide() const = 0;
  // Restart type (0 none, 1 throw-in, 3 goal kick ...) and state.
  virtual int RestartType() const { return 0; }
  virtual int RestartState() const { return 0; }
  // The restart taker: false when there is none.
  virtual bool RestartTaker(float position[3], int* side, bool* preferredFootFlag) const {
    (void)position, (void)side, (void)preferredFootFlag;
    return false;
  }
  virtual void RestartSpot(float out[3]) const { out[0] = out[1] = out[2] = 0.0f; }
  // The restart taker's aim heading (turns) while he aims; false otherwise.
  virtual bool TakerAimHeading(float* heading) const {
    (void)heading;
    return false;
  }
  // The restart taker's aim values: false when there is no taker.
  virtual bool TakerAim(CameraTakerAim* out) const {
    (void)out;
    return false;
  }
  // The follow camera's target for a variant (1 a goalkeeper, 2 the ball's
  // last kicker or possessor, 3 the situation's second player, 4 and 5 the
  // keeper and kicker of the current kick at goal, 6 the featured player):
  // a player's address, 0 for none.
  virtual std::intptr_t FollowTarget(int variant) const {
    (void)variant;
    return 0;
  }
  // The world position of a bone of a player's skeleton (1 the hips, 5 the
  // head); false when the address is none of the match's players.
  virtual bool PlayerBone(std::intptr_t player, int bone, float out[3]) const {
    (void)player, (void)bone, (void)out;
    return false;
  }
  // What is left of the player's current animation, in updates.
  virtual float PlayerAnimationRemaining(std::intptr_t player) const {
    (void)player;
    return 0.0f;
  }
  // Every player but this one leaves the pitch for the follow camera.
  virtual void SendOthersOff(std::intptr_t player) const { (void)player; }
  // A camera cut in the highlight recording.
  virtual void MarkCameraCut() const {}
  virtual int PreviousRestartType() const { return 0; }
  virtual int MatchTick() const { return 0; }
  // Half the pitch width (x) and half its length (z).
  virtual float PitchHalfWidth() const { return 1632.0f; }
  virtual float PitchHalfLength() const { return 2520.0f; }
};
