#pragma once
// What the match audio reads of the running match: the play state, clock,
// score, ball, the ball's carrier and the crowd moods. The match side (or a
// test's scripted match) refreshes this view before each audio tick; the
// audio only reads it, so it can never change the simulation.
#include <cstdint>

struct AudioCarrierView {
  bool present;
  std::int32_t side;  // 0 home, 1 away
  std::int32_t formationSlot;  // 0 the goalkeeper
  float x, z;
  // The z of the goal line the carrier attacks (the sign tells the end).
  float attackedGoalZ;
  bool goalThreat;
  float nearestOpponentDistance;
  bool dribbleHold;  // dribbling with the dribble's hold flag
  std::int32_t key;
};

// One player on the pitch, as the crowd rules read him. Keys are 1 and up
// (0 names nobody), unique over both sides.
struct AudioPlayerView {
  std::int32_t key;
  std::int32_t side;           // 0 home, 1 away
  std::int32_t formationSlot;  // 0 the goalkeeper
  float x, z;
  std::int32_t rating;     // the overall rating
  std::int32_t stateWord;  // 37 falling after a contact
  bool noStatusFlags;
  bool facesAttackedGoal;  // facing within the octant that holds the goal he attacks
  float pressure;
  float facing;         // his actor's facing, in turns (-0.5..0.5)
  float shotAttribute;  // Player::GetAttributeFraction (36): his weak-foot rating x 0.01
  // What the commentary reads of him (his match data and his actor).
  float y;
  std::int32_t callName, callNameAlt;  // name-call numbers, 0 without a recorded name
  std::int32_t dataKey;                // his key in the match data: his database id, the name banks' minor key
  bool nameCallFlag;                   // the speech data holds his name call
  std::int32_t form, formKind, positionCode;
  std::int32_t roleValue;  // his preferred position (the classes of the formation positions)
  bool star, marked, featureFlag, lastMinuteFlag, hurt;
  float balance, speed;
  // His direction of travel and, from where he stands, the direction to the
  // goal his side defends (turns, as the simulation measures headings), and
  // his ground velocity in units per tick.
  float heading, headingToOwnGoal;
  float vx, vz;
  std::int32_t codeByte;  // the record's code byte (a substitution's reason code)
  std::int32_t goals, ownGoals, seasonGoals, cupGoals;  // his match and season tallies
  std::int32_t shotAttempts, shotsOnGoal;               // his shots of the match
  bool valueB, valueD;  // his match data's two substitution flags
  float valueC;         // his stamina (1 fresh), below 0.25 a tired player
};
constexpr int AUDIO_VIEW_HIGHLIGHTS = 8;
// One entry of the highlight recorder: its class mask, tick and player.
struct AudioHighlightView {
  std::uint32_t classMask;
  std::int32_t tick, key;
};
// The league table's reach for one side: the best and the worst final
// position (0 first) after a win, a draw and a defeat.
struct AudioTableReach {
  std::int32_t bestWin, bestDraw, bestLoss, worstWin, worstDraw, worstLoss;
};
// The match state the commentary situations read beyond the crowd's view:
// the ball's players and forecast, restarts, the action context, the last
// shot, the pitch record, team tables, the shoot-out and the competition's
// table positions. Players are named by their keys (0 nobody).
struct AudioPlayFacts {
  std::int32_t possessor, lastPossessor, possessorBeforeLast, lastToucher, lastKicker;
  // Who struck the ball's current motion (0 once it is placed) and his task
  // id at the strike (-1 once placed): a player whose own ball it still is.
  std::int32_t motionKicker, motionKickerTask;
  std::int32_t lastPlayedBy[2];  // per side the last player of that side to play the ball
  bool deflectedByOther;
  float crossX, crossY;  // where the ball last crossed a goal line (across, up)
  float groundSpeed;     // the ball's ground speed where it crossed
  float heightMax;       // BALL_getHeightMax
  float travel;          // the ball's ground distance since it was last touched (its launch)
  std::int32_t goalKind;
  std::uint32_t ballStateFlags;
  // The forecast's end-line events after the goal, still ahead: the
  // second (the net met from outside), the third (a hard contact: post,
  // bar, wall, flag) and the fourth (the ball beyond a touch or end line).
  bool secondEndLinePredicted, thirdEventPredicted, fourthEventPredicted;
  // The rules' current foul, as the referee-decision line reads it: the
  // decision flag F (a hand ball), the card E (0 none, 1 yellow, 2 red), the
  // foul's kind R, the offender's and the fouled player's keys (0 when none;
  // a hand ball names no one fouled), the foul spot and whether it lies in
  // the offender's own penalty area. (The second booking B comes with the
  // booking step's record, event 116.)
  struct FoulDecision {
    std::int32_t flag, card, kind, offender, fouled;
    float x, z;
    bool penalty;
  } foul;
  bool bounce;  // a first bounce is forecast at (bounceX, bounceZ)
  float bounceX, bounceZ;
  std::int32_t restartKind, previousRestartKind, leadRestartKind, restartSide;
  std::int32_t actionContext, previousActionContext;
  bool chanceFlag;
  // The last shot: the shooter, his position at the shot, its distance
  // value and peak height, the shooting code's long-range value.
  std::int32_t shotKey;
  float shotX, shotZ, shotDistance, shotPeak, longRange;
  // The pitch record: the penalty-area line's distance from the centre
  // line (B), a second along value (Lg), the across values, the goal.
  float boxLine, alongLg, acrossWb, acrossWg, acrossWt, goalHeight, goalHalfWidth, goalAreaHalfWidth;
  std::int32_t onPitch[2], userControllers[2], saveTally[2], currentPlayer[2];
  std::int32_t teamValue[2], teamValueAtStart[2], numSaves[2], numCorners[2], numFouls[2], matchPlan[2];
  std::int32_t possessionTime[2][3];  // defence, attack, midfield
  bool userFlag[2], forfeited[2];
  std::int32_t teamId[2];
  // The shoot-out: goals per side, kick counts, flags (bits 1, 2, 5), the
  // pitch state flags (0x20 a shoot-out, 0x4) and the current kicker.
  std::int32_t shootGoals[2], shootKicks, shootPreviousKicks, shootKicker;
  std::uint32_t shootFlags, pitchFlags;
  bool substitutionWaiting, highlightsSaved, anotherPeriodFollows, ownGoalScorerSet;
  std::int32_t eventListCount, looseBallTicks, addedSeconds;
  std::int32_t weatherKind, weatherWord, timeOfDay, lighting, sideWord;
  std::int32_t careerWords[7];
  AudioHighlightView highlights[2][AUDIO_VIEW_HIGHLIGHTS];  // newest first
  AudioTableReach reach[2];
  std::int32_t qualifyingPosition;  // 255 none
  std::int32_t relegationPlaces;
  bool relegationOff;
  std::int32_t tieThreshold[4];  // -1 unset
  // Per side its players on the pitch by the line of their formation
  // position: the keeper, defence, midfield, attack.
  std::int32_t formationLines[2][4];
  std::int32_t penaltyGoals[2];
  std::int32_t teamAiSideState[2];  // the team AI's per-side value (negative: holding back)
  // Per side the z of the offside line it holds against the opponents (its
  // team record's line: the second-last defender or the ball).
  float offsideLine[2];
};
constexpr int AUDIO_VIEW_PLAYERS = 11;

struct AudioMatchView {
  std::int32_t playState;  // 9 in play, 8 out of play, 6/7 shoot-out, 12 awaiting the first kick
  std::int32_t tick;
  std::int32_t period;     // 0, 1 the halves, 2, 3 extra time
  std::int32_t minute;   // the nominal match minute (CLOCK_getMatchMinute)
  std::int32_t seconds;  // real seconds of play
  std::int32_t clock;    // the nominal match clock in seconds (CLOCK_getMatchTime)
  std::int32_t score[2];
  std::int32_t tension[2];  // the sides' tension levels (2 mid, 3 high)
  // The same levels were the side to score next: the situation tests ask
  // how much a goal would matter, the crowd how much the score does.
  std::int32_t tensionWithGoal[2];
  std::int32_t moodLevel[2];  // CrowdMoodLevel 0..6
  std::int32_t crowdIntensityLevel;
  float ballX, ballY, ballZ;
  float halfLength, halfWidth;
  float rainIntensity;  // 0 when the weather has no rain
  AudioCarrierView carrier;
  std::int32_t practiceMode;
  std::int32_t matchPhase;  // 4 the penalty shoot-out
  std::uint32_t matchFlags;  // bit 0x10: the result is final
  std::int32_t endValue;     // the match flow's result value at the match end
  // The z of the goal line each side attacks.
  float attackedGoalZ[2];
  AudioPlayerView players[2][AUDIO_VIEW_PLAYERS];  // key 0: the slot is empty
  std::int32_t cardCount[2][2];
  float shootingValue[2];  // the sides' shooting systems
  bool shootingFlag[2];
  std::int32_t shootoutScoreDiff[2];
  std::int32_t tieBreakCount[2];  // the match flow's tie-break count of each side  // per side its shoot-out score difference
  // The match end's per-side flag and three tallies.
  bool endSideFlag[2];
  std::int32_t endTallies[2][3];  // per side the yellow and the red cards
  // The match flow's contact bookkeeping the commentary's contact step reads.
  std::int32_t contactValue;
  std::int32_t contactCounter;
  bool goalPredicted;           // the ball forecast predicts a goal
  std::int32_t placementX, placementZ;  // the match's placement actor
  std::int32_t practiceSubMode;
  // The current period's elapsed and real length in match ticks, and its
  // nominal minutes from the match's period table.
  std::int32_t periodElapsed, periodLength;
  std::int32_t periodMinutes;
  AudioPlayFacts play;
};

// The player with that key, or null (key 0 or nobody on the pitch has it).
const AudioPlayerView* AUDIO_findPlayer(std::int32_t key);

// The one view; zeroed at start-up (half length and width of a standard
// pitch until the match sets its own).
AudioMatchView& AUDIO_matchView();
// The thirds of the pitch seen from the goal the side defends: -1 its own
// third, 0 the middle third, 1 its attacking third (a sixth of the pitch
// length either side of the centre line).
int AUDIO_thirdOf(std::int32_t side, float z);
// Inside the penalty area at the end the side attacks.
bool AUDIO_inAttackedBox(std::int32_t side, float x, float z);
