#pragma once
// What the commentary situations share: the lines they post, the pitch and
// player tests over the audio's match view, the commentary memory of the
// situations (stamps, records, flags), the few match-state writes the
// commentary is allowed (performance points, the action context) through
// hooks the match side may set, and the side the commentary speaks about.
#include <cstdint>
#include <initializer_list>

#include "engine/audio/matchview.h"

// A commentary event with its words, through the speech request entry.
void AiAUDIO_say(std::int32_t event, std::initializer_list<std::int32_t> words);
constexpr std::int32_t AiBit(int n) { return std::int32_t(std::uint32_t(1) << n); }

// The match-state writes of the commentary. Each is recorded
// ("PLAYER_addPerformance points kind key", ...) and handed to the match
// side's hook when one is set; the audio keeps its own copy of the action
// context in the view so its own later reads see it at once.
struct AiMatchHooks {
  void (*addPerformance)(std::int32_t points, std::int32_t kind, std::int32_t key);
  void (*setActionContext)(std::int32_t value);
  void (*markChance)();
  void (*rateSave)(std::int32_t kind, std::int32_t keeper, std::int32_t shooter, std::int32_t value);
  void (*assessGoal)(std::int32_t conceding, std::int32_t scorer);
  // The contact step's end: the match's contact marks and their count.
  void (*clearContactMarks)();
};
extern AiMatchHooks g_aiMatchHooks;
void AiAUDIO_addPerformance(std::int32_t points, std::int32_t kind, std::int32_t key);
// Returns the old current value.
std::int32_t AiAUDIO_setActionContext(std::int32_t value);
void AiAUDIO_markChance();

// Player and pitch tests (a missing player is in no third, no area).
const AudioPlayerView* AiAUDIO_player(std::int32_t key);
bool AiAUDIO_isKeeper(std::int32_t key);
std::int32_t AiAUDIO_sideOf(std::int32_t key);  // 2 for nobody
bool AiAUDIO_inAttackingThird(const AudioPlayerView* p);
bool AiAUDIO_inDefensiveThird(const AudioPlayerView* p);
bool AiAUDIO_inAttackingHalf(const AudioPlayerView* p);
bool AiAUDIO_inPenaltyArea(float x, float z);
bool AiAUDIO_inGoalArea(float x, float z);
// The larger of |dx| and |dz| plus half the smaller.
float AiAUDIO_approxLength(float dx, float dz);
// From the player (the possessor: from where he took the ball) to the
// middle of the goal line his side attacks.
float AiAUDIO_distanceToAttackedGoal(const AudioPlayerView* p);
float AiAUDIO_distanceXZ(const AudioPlayerView* a, const AudioPlayerView* b);
// The ball value the contact record (events 75, 135-137) keeps: its
// float c; 0 before any contact.
float AiAUDIO_contactBallValue();

// The commentary memory of the situations, cleared at match load.
struct AiStamp {
  std::int32_t tick;  // 0: never stamped
  std::int32_t key, side, count;
};
struct AiSituationMemory {
  // Goal-story records (sides, 2 none) and the largest lead of the match.
  std::int32_t earlyOpener, lateLeadGoal, shortHandedLead, extraPlayerLead, shotLeadGoal, ownGoalLead;
  std::int32_t repeatLead;
  std::int32_t largestLead;
  bool goalBlock;
  // The goal context of 30 words (1-based as the goal lines number them).
  std::int32_t goalContext[31];
  bool goalOwn, goalRepeat;
  // Run-of-play slots 1..4 and slot 5, the previous spell's slot 2 for the
  // first 200 units of a spell (players).
  std::int32_t slot[6];
  // The recency records A..L the goal and save lines read.
  AiStamp record[12];
  // Shot-miss memory.
  std::int32_t restartSide, restartMinute;
  bool earlyRestart, goalMouthPending, afterGoalPending, restartCuePending;
  std::int32_t missCount, missSide, missTick;
  std::int32_t missStamps[6];  // build-up, long carry, cross, free kick, pass, late pressure
  std::int32_t shooter[3], shooterTick[3];
  std::int32_t dribbler, dribbleTick;
  std::int32_t shootoutMissMarker, shootoutMarker;
  // Shot outcome and save memory.
  std::int32_t lastFrameTick, lastNetTick, lastShotLineTick, lastShotLineSide;
  std::int32_t buildUpStamp[9];  // 1..8
  std::int32_t buildUpPlayer;
  float buildUpAlong;
  std::int32_t chainCount, chainTick, longPassTick, lastRunPostTick;
  std::int32_t saveStreak;
  bool keeperRemark;
  // Period-end memory.
  bool summarySaid, resultSaid, shootoutSummary, closing[2];
  std::int32_t rout, shootoutEndKind, halfTimeGoals, shootoutLeader;
  bool introSaid;
  std::int32_t intro[25];
  // Substitution record.
  bool subPending;
  std::int32_t subKey, subSide, subReason, subRole;
  bool subKeeper, subB, subC, subD;
  std::int32_t event5Word;
  // The possession state of the change handler and its follow-up.
  std::int32_t possessor, previousPossessor;
  std::uint32_t changeKind, followMarks;
  float changeX, changeZ;
  std::int32_t changeTick, followInterval;
  std::int32_t zoneNow, zoneBefore, zoneLineKind, zoneLineTick;
  std::int32_t attackKey;  // the recorded shooter (attack record)
  // The recorded shooter as he stood before the last shot: the shot's
  // reaction asks whether the same man shot before (the shot itself
  // records its kicker at once).
  std::int32_t shooterBeforeShot;
  // The possession tracker's spell.
  std::int32_t spellKey, spellPrevious;
  float spellTime, slowTime, spellStartZ;
  std::uint32_t spellFlags;
  std::int32_t looseTicks, lastLooseTicks, counterKind, postedWord, postedZ;
  // The name-call record.
  std::int32_t lastCall, lastCallTick, pendingCall, oneTwo;
  bool lastCallDangerous, pendingDangerous;
  // The challenge record and the card state.
  std::int32_t challenger, challenged, challengeKind, injuryLevel, decisionKind, outcome, challengeTick;
  bool advantage, holder, hurt, booking, penalty, decisionPending, decisionBlock, advantagePending;
  // Set by a referee's decision, cleared when the free kick, goal kick or
  // penalty run-up that follows it is taken (the challenge record's booking
  // flag is cleared at every challenge start instead).
  bool bookingMark;
  std::int32_t advantageTick, advantageSide, lastChallengeLineTick, lastDecisionTick, injuries;
  // Injuries of level 3 to a player not already hurt.
  std::int32_t freshInjuries;
  std::int32_t lastSubject;
  float lastSubjectAlong;
  float foulX, foulZ;
  std::int32_t foulF, foulE, foulB, foulR, offender, fouled;
  bool remarkArmed;
  std::int32_t remarkValue;
  std::int32_t goalNotedKey;
  std::int32_t kickOffTick;
  bool latePressureSaid, watchSaid;
  std::int32_t latePressureSeconds;  // the period's game seconds at the late-pressure line
  std::int32_t watchKey, watchTicks;
  // The possessor's zone (0 attacking third, 1 defensive, 2 between) and
  // how long his side has kept the ball in it.
  std::int32_t zone;
  float zoneTime;
  // Where the possessor first went wider than the penalty area this spell.
  bool wideStartSet;
  float wideStartZ;
  bool keeperRun;
  std::int32_t lastSlideKeeper, lastSlideOutfield;
  // The support search's remembered player, the build-up hook's standing
  // time, last along position and run-call player.
  std::int32_t counterSupportKey, buildUpSupportKey, runCallKey;
  float standingTime, buildUpLastZ;
  std::int32_t possessionLostKey;
  std::uint32_t possessionLostFlags;
  bool possessionLostPosted;  // the lost-ball line was said for the record
  // The minute marks, their flags and the quiet counter.
  std::int32_t markMode, marks[4];
  bool markSaid, rainStartBarred, rainStopBarred;
  float quiet;
  // Reaction stamps of the run of play.
  std::int32_t reaction[8];
};
extern AiSituationMemory g_aiSit;
void AiAUDIO_resetSituations();
// Match-long values that carry from one match to the next.
extern std::int32_t g_aiRememberedSaveTally;
extern bool g_aiLooseBallMark;

// The competition record the commentary reads; the match side points it
// at its commentary context (a zeroed record until then).
struct CommentaryContext;
const CommentaryContext& AiAUDIO_context();
void AiAUDIO_setContext(const CommentaryContext* context);

// The player of the side nearest the ball, not one of the two excluded:
// within r x 16 of the ball, or beyond that heading within a / 360 of a
// turn of the direction to the goal he defends (running back); 0 nobody.
std::int32_t AiAUDIO_findNearPlayer(std::int32_t side, std::int32_t excluded, std::int32_t excluded2, float r, float a);
// The run past the last defenders of the side's opponents: 4, 5 or 6 past
// an outfield player (another outfield player, the keeper, nobody behind
// him), 9 or 10 past the keeper (someone, nobody behind him), else 0.
// The searched-for defender is remembered between calls in *remembered (the
// change of possession and the build-up hook keep one each).
std::int32_t AiAUDIO_findSupport(std::int32_t key, std::int32_t* remembered);

// The side the commentary speaks about (0, 1 or 2).
std::int32_t AiAUDIO_focusSide();
// 0 home wins, 1 away, 2 none.
std::int32_t AiAUDIO_descWinner();
void AiAUDIO_tieTotals(std::int32_t* home, std::int32_t* away);
std::int32_t AiAUDIO_tieResult(std::int32_t home, std::int32_t away);
std::int32_t AiAUDIO_tieWinner();
// The goals the side needs in all to win a cup tie outright, or -1.
std::int32_t AiAUDIO_goalsNeeded(int side);
