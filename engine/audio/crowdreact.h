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
  // Hold timers (ticks) and their flags.
  std::int32_t ohHold, reactionHold;
  bool ohHoldOn, reactionHoldOn, whistleInHold;
  // The last offence's offender and victim (keys, 0 none), the remembered
  // offender of a star and the outcome of the last tackle.
  std::int32_t offenderKey, victimKey, starOffenderKey;
  bool starOffenderSet;
  std::int32_t lastTackleOutcome;
  // A card shown after a booking decision: 0 none, 1 yellow, 2 red or a
  // second yellow; the side of the player it is for.
  std::int32_t pendingCard, pendingCardSide;
  bool afterBooking;  // the next kick is the first after a booking decision
  // The threat memories: the attacker and the box entrant already cheered.
  std::int32_t cheeredAttacker, cheeredBoxEntrant;
  std::int32_t playerCallCounter, elementCounter;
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
  std::int32_t firstFlagByte;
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
// key: the ball's possessor or its last possessor.
void CROWDREACT_onEvent60(float x, float z, std::int32_t kickerSide, std::int32_t key);
void CROWDREACT_onFirstTouch(float x, float z, bool chest, std::int32_t speed);
// The goal frame (61, 62) or the net (66), with the payload's in-goal flag.
void CROWDREACT_onNetOrPost(float x, float z, bool net, std::int32_t value, bool inGoal);
void CROWDREACT_onSaveSound(float x, float z, std::int32_t saveKind, std::int32_t speed);
// A goal: whether it counts for the home side, whether it is an own goal
// (by the scorer's own side), and whether the scorer plays for the home
// side; the scores after it are the view's.
void CROWDREACT_onGoal(bool homeScorer, bool ownGoal);
void CROWDREACT_onGoalEvent89(std::int32_t side, float x, float z);
void CROWDREACT_onEvent3(float x, float z, bool flag);
void CROWDREACT_onMatchEnd(std::int32_t endValue);

// The rules of the events the listeners hand on with their players' keys
// (0 names nobody); players are looked up in the match view.
// 80, 81: the toucher, whether it was a chest touch, and the touch's flag bits 1 and 3.
void CROWDREACT_onTouchCrowd(std::int32_t key, bool bit1, bool bit3);
// 142: the player who reached the ball after a kick and the reach kind.
void CROWDREACT_onBallReached(std::int32_t key, std::int32_t side, std::int32_t reachKind);
// 143: a skill move by the player's side, its success flag.
void CROWDREACT_onEvent143(std::int32_t key, std::int32_t side, bool success);
// 122: the tackler, the tackled player and the outcome 0..3.
void CROWDREACT_onTackle(std::int32_t tackler, std::int32_t side, std::int32_t outcome);
// 55: the offender, the victim and the offence kind.
void CROWDREACT_onOffence(std::int32_t offender, std::int32_t victim, std::int32_t kind);
// 119: the foul's decision word.
void CROWDREACT_onFoul(std::int32_t decision);
// 2: a free kick or penalty given against the offender, at the event's position.
void CROWDREACT_onEvent2(std::int32_t offender, std::int32_t side, float x, float z);
// 116: the card (0 none, 1 yellow, 2 red or second yellow), the offender's
// side, the foul's penalty and second flags, whether it lay near the box
// the offender's side defends, and where the referee stands.
void CROWDREACT_onBooking(std::int32_t card, std::int32_t side, bool penalty, bool secondFlag, bool nearBox, float x,
                          float z);
// 179: the presentation cue and its first word.
void CROWDREACT_onPresentationCue(std::int32_t cue, std::int32_t word1);
// 75, 135, 136, 137: the player in contact, whether it was event 136 or a
// contact with flag bit 2, and bit 1 of the contact flags.
void CROWDREACT_onCollision(std::int32_t key, bool hard, bool bit1);
// 58, 59: the restart whistle at the event's position.
void CROWDREACT_onWhistle(float x, float z);
// 57: the last player to touch the ball, the event flag.
void CROWDREACT_onEvent57(std::int32_t key, bool flag);
// 6: a substitution by the side, the player going off.
void CROWDREACT_onEvent6(std::int32_t side, std::int32_t offKey);
