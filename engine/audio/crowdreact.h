#pragma once
// The crowd and pitch-sound reactions: the periodic work of every match
// update (crowd-loop and rain-loop intensities, the first update's crowd
// loops, the end-of-match whistles) and the rules the audio event
// listeners run for kicks, touches, whistles, goals, saves and the goal
// frame, posted through the sound-effect system.
#include <cstdint>

struct CrowdReactionState {
  bool crowdLoopsStarted, rainLoopRunning, endWhistlesRunning, firstWhistleGiven, pauseMark;
  bool shootoutReactionGiven;
  std::int32_t keeperKickWindow, secondSaveTimer;
  std::int32_t event129Hold;
  bool speechMark;
  std::int32_t lastIntensity;  // the last gCrowdloop_Intensity set, -1 none
  // The restart watch: running from the kick-off whistle (its tick) until
  // the kick-off is taken.
  bool restartWatch;
  std::int32_t restartWatchTick;
  // The Ole count: the counted side (-1 none), passes, stage 0..2, the last
  // counted passer's key (-1 none).
  std::int32_t oleSide, oleCount, oleStage, olePasser;
  std::int32_t lastTurnoverTick;  // -1 none yet
  std::int32_t shameCountdown;
};

// What the kick rule reads of a kick (the listener's record of event 84).
struct CrowdKick {
  float x, z;
  std::int32_t side, key;
  bool header, pass, deadBall, shot;
  std::int32_t strength;
  float ballHeight;
  bool receiverSameTeam;
  std::int32_t arrivalTicks;  // ticks until the aimed receiver meets the ball
};

// Crowd-event types of the sound-effect system the rules post.
enum : int {
  CROWD_CHEER = 30,
  CROWD_APPLAUSE = 31,
  CROWD_BOOS = 32,
  CROWD_OH_SHORT = 34,
  CROWD_JEERS = 35,
  CROWD_WHISTLES = 36,
  CROWD_ANGER = 40,
  CROWD_HECKLES = 44,
};
constexpr int CROWD_HOME_GOAL_SLOT = 38;
constexpr int CROWD_END_WHISTLES_SLOT = 37;

// Disapproval of size n: whistles for a crowd that does not speak English,
// boos for one that does.
void CROWDREACT_disapproval(std::int32_t size, float afterSeconds = 0.0f);
void CROWDREACT_onKickOff(std::int32_t period);
void CROWDREACT_onRestartWhistle(float x, float z, bool periodKickOff);
void CROWDREACT_onKickOffTaken(std::int32_t payload);
// A kick: its sound at the kicker (header, pass or kick) and the Ole count.
void CROWDREACT_onKick(const CrowdKick& kick);
// Possession changes (turnovers), with their lock-out.
void CROWDREACT_onPossessionChange(std::int32_t side, std::int32_t formationSlot, bool wonInOwnThird,
                                   bool lostInOwnThird, bool inAttackedBox);
// A save: the goalkeeper's side, the save kind, its value and flag, the
// speed, the keeper's position and the distance the shot came from.
void CROWDREACT_onSave(std::int32_t side, std::int32_t kind, std::int32_t value, bool flag, std::int32_t speed,
                       float x, float z, float shotDistance);
// A missed shot: the shooter's side (2 none), the two miss distances, the
// side's missed-shot flag, whether the last kick had bit 13 of its second
// word, and whether the shooter stood in the box he attacks.
void CROWDREACT_onShotMissed(std::int32_t side, std::int32_t across, std::int32_t high, bool sideFlag,
                             bool lastKickBit13, bool inAttackedBox);
// Event 60: a whistle; in the shoot-out the kicker's side decides.
void CROWDREACT_onEvent60(float x, float z, std::int32_t kickerSide);
void CROWDREACT_onFirstTouch(float x, float z, bool chest, std::int32_t speed);
void CROWDREACT_onNetOrPost(float x, float z, bool net, std::int32_t value);
void CROWDREACT_onSaveSound(float x, float z, std::int32_t saveKind, std::int32_t speed);
// A goal: whether it counts for the home side, whether it is an own goal
// (by the scorer's own side), and whether the scorer plays for the home
// side; the scores after it are the view's.
void CROWDREACT_onGoal(bool homeScorer, bool ownGoal);
void CROWDREACT_onGoalEvent89(std::int32_t side, float x, float z);
void CROWDREACT_onEvent3(float x, float z, bool flag);
void CROWDREACT_onMatchEnd(std::int32_t endValue);
