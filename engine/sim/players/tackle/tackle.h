#pragma once
// Contests between bodies: the body capsules and the grading of a body
// impact with its rule table, the ball against the bodies (swept capsules,
// the response and hand balls), the per-tick push-apart of players with the
// jump-over, the hard bump and the aerial duel, and the ball tackle's reach
// tests, ball response and won ball. The per-player fields these own live in
// a table of their own indexed by pool slot (TACKLE_fields).
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;
namespace MOVERT {
class AnimBank;
class BlendedContact;
class CannedSequence;
}  // namespace MOVERT

// The tackle plan of a player (one evaluation a tick at most).
struct TacklePlan {
  std::int32_t evaluatedTick = -1000;
  bool found = false;
  const MOVERT::BlendedContact* sequence = nullptr;
  const MOVERT::CannedSequence* member = nullptr;
  std::int32_t planTick = 0, contactTick = 0;
  float facing = 0;
  COORD3 origin{0, 0, 0}, startPoint{0, 0, 0}, contactRoot{0, 0, 0}, ballPoint{0, 0, 0};
  float travel = 0, speed = 0;
};

// --- per-player fields owned here -------------------------------------------------
struct TacklePlayerFields {
  // Collisions.
  float collisionRadius = 20;
  float nearestPlayerDistance = 0;
  std::int32_t collisionPassTick = -1000;
  std::int32_t collisionLockTick = -1000;
  std::int32_t avoidUntilTick = -1000;
  std::int32_t lastBumpTick = -1000;
  std::int32_t bumpCount = 0;
  // Ball against the body.
  std::int32_t contactEvalTick = -1000;
  std::int32_t lastContactTick = -1000;
  COORD3 lastContactPoint{0, 0, 0};
  std::int32_t lastRowHit = -1;
  std::int32_t kickSerial = -1;
  std::int32_t postContactTick = -1000;
  std::int32_t handBallLockoutTick = -1000;
  // How firmly he meets the ball: halved for both the challenger and the
  // holder when a leg goes out against the holder's own run.
  float contactStrength = 1;
  // Tackles: the recovery tick (no tackle before it) and the post-tackle
  // lock counter.
  std::int32_t recoveryTick = -1000;
  std::int32_t postTackleCount = 0;
  // A challenge announced and not yet counted: the task it was made in and
  // that task's start tick (-1, none). Its result counts it; one that gets
  // none (a strip that won the ball or fouled, a tackle cut short by a
  // fall) counts as tried once its task is left.
  std::int32_t openAttemptTask = -1;
  std::int32_t openAttemptStart = 0;
  // Boundary lines: the tick until which a stumble may not repeat.
  std::int32_t stunImmunityTick = -1000;
  Player* opponent = nullptr;
  // A carrier's challenger: the first marker who took him on in task 31.
  Player* challenger = nullptr;
  TacklePlan plan;
};
// The fields of a pool player (a spare record for anyone else).
TacklePlayerFields& TACKLE_fields(const Player* p);
// Clears every player's fields and the match records and builds the
// contact table (match load).
void TACKLE_resetMatch();
// Installs the task routines and the match hooks (engine set-up).
void TACKLE_connect();
// The tackle code's shut-down at the end of a match: frees the ball-contact
// sequence table (it points into the match's animation bank).
void TACKLE_release();

// --- body capsules and the impact rule table ----------------------------------
constexpr int kBodyCapsules = 15;
constexpr int kSkeletonBones = 26;
struct BODY_CAPSULE {
  float w1, w2;
  std::int32_t boneA, boneB;
  float radius;
};
extern const BODY_CAPSULE kBodyCapsuleTable[kBodyCapsules];

// A skeleton's bone positions in the world.
struct Skeleton {
  COORD3 bones[kSkeletonBones];
};
// The player's current skeleton (false without an actor or a pose).
bool IMPACT_skeletonOf(const Player* p, Skeleton* out);
bool IMPACT_previousSkeletonOf(const Player* p, Skeleton* out);

// Squared distance between segments p0-p1 and q0-q1: the closest-point
// parameters of the two lines, each clamped on its own.
float IMPACT_segmentDistanceSq(const COORD3& p0, const COORD3& p1, const COORD3& q0, const COORD3& q1);
// Capsule rowA of skeleton a against capsule rowB of skeleton b.
bool IMPACT_capsulesOverlap(std::int32_t rowA, std::int32_t rowB, const Skeleton& b, const Skeleton& a);
bool IMPACT_findTackleOverlap(const Skeleton& tackler, const Skeleton& victim, std::int32_t* part);
bool IMPACT_findBodyOverlap(const Skeleton& a, const Skeleton& b, bool aOutfield, std::int32_t* row);
bool IMPACT_findBodyOverlap(const Player* a, const Player* b, std::int32_t* row);

// The velocity exchange of two weighted bodies along the line between them:
// ka, kb from the other body's speed and the own strength fraction.
void IMPACT_exchangeVelocities(const COORD3& posA, const COORD3& posB, float speedA, float speedB, float strengthA,
                               float strengthB, const COORD3& va, const COORD3& vb, COORD3* vaAfter,
                               COORD3* vbAfter);
std::int32_t IMPACT_grade(float change);

struct IMPACT_RECORD {
  std::int32_t part;
  Player* attacker;
  Player* victim;
  std::int32_t attackerGrade, victimGrade;
  COORD3 attackerVelocityAfter, victimVelocityAfter;
  bool torsoContact, hardHit, fromBehind;
};
struct IMPACT_FLAGS {
  std::uint8_t foulProne, strict, victimReacts, attackerMayFall, reactionsOn;
};
void IMPACT_build(Player* victim, IMPACT_RECORD* record, std::int32_t part, Player* attacker);
void IMPACT_getGrades(Player* attacker, Player* victim, std::int32_t* attackerGrade, std::int32_t* victimGrade);
// The rule table's decision from the grades alone (no players moved).
struct ImpactDecision {
  bool foul;
  std::int32_t victimCode;    // 0: no reaction
  std::int32_t attackerCode;  // 0: no reaction
};
ImpactDecision IMPACT_decide(std::int32_t eV, std::int32_t eA, bool torso, const IMPACT_FLAGS& flags);
bool IMPACT_resolve(Player* attacker, Player* victim, const IMPACT_FLAGS& flags, std::int32_t part,
                    std::int32_t attackerBonus, std::int32_t victimBonus);
bool IMPACT_resolveTackleContact(Player* tackler, Player* victim, bool ballTouched, std::int32_t* counterA,
                                 std::int32_t* counterB, bool blockTackle);

// --- reactions and reports ---------------------------------------------------------
// The reaction of a player hit by another (a fall of the given kind, task 33).
void PLAYER_startFall(Player* p, Player* tackler, std::int32_t kind, std::uint8_t foulByte, float direction,
                      std::uint8_t reversed);
// A foul contact is reported with MATCHREPORT_Challenge (offender, victim,
// contact code, injury type, injury severity, 0, report value).
// The attempt, result and miss reports of a tackle (events 120, 121, 129;
// 122, 125, 118).
void TACKLE_reportAttempt(Player* tackler, const Player* target, std::int32_t value);
void TACKLE_reportResult(Player* tackler, const Player* target, std::int32_t result, std::int32_t reportValue);
// Tackling allowed: nobody in tasks 18, 20, 23, 24, the possessor not in
// the strip task, and the tackler's task permits it.
bool TACKLE_isAllowed(const Player* p);

// --- ball against the body and hand balls --------------------------------------
struct BODY_CONTACT {
  std::int32_t row;  // 15: none
  float weight;
  COORD3 normal;
  COORD3 velocity;  // outgoing
  COORD3 ballMove;
  float groundSpeed;
  COORD3 point;
  COORD3 bodyVelocity;
};
// The sweep of the ball's segment this tick against the capsules, each
// moving from its previous to its current pose: the earliest hit along the
// ball's path (false none).
bool BALLCONTACT_sweep(const Skeleton& previous, const Skeleton& current, bool goalkeeper, const COORD3& ball0,
                       const COORD3& ball1, BODY_CONTACT* out, float* hitT);
bool BALLCONTACT_update();
bool BALLCONTACT_test(Player* p, bool deflect, BODY_CONTACT* out);
void BALLCONTACT_respond(Player* p, BODY_CONTACT* contact);
void BALLCONTACT_reportHandBall(Player* p);
bool BALLCONTACT_isOnGround(const Player* p);
bool BALLCONTACT_areLimbsStretched(const Player* p);
void BALLCONTACT_suspendUntil(std::int32_t ticks);

// The ball in the hands: a ball key of an animation (its hand bone, the
// ball's point in that bone's frame, and whether this tick is its last).
struct BallHandKey {
  int hand;
  COORD3 point;
  bool release;
};
namespace MOVERT {
class Sequence;
}
// The key of the sequence holding the time: a second-hand key before a
// first-hand one; the hands swap for a mirrored play. False when none.
bool BALL_findHandKey(const Player* player, const MOVERT::Sequence* sequence, float time, BallHandKey* out);
// Puts the ball at the point of the hand bone; a goalkeeper out of his area
// in open play lets it drop and dribbles on.
void BALL_attachToHand(Player* player, const COORD3& local, int hand);
// The carrier's hands take the ball this tick; false when nobody carries it.
bool BALL_followHandAnimation();
// The ball's second update of the tick: the hands, else the bodies.
void BALL_updateHands();
std::int32_t BALLCONTACT_handBallCount();
// The hand-ball switch of the match (on by default).
void BALLCONTACT_setHandBallsOn(bool on);

// --- player-player collisions ----------------------------------------------------
void collidepp_processPlayer(Player* p);
void collidepp_setRadius(Player* p, bool boneTest);
float collidepp_gatherNeighbours(const Player* p, float range, Player** out, float* outDistances, std::int32_t* count);
bool collidepp_isGroundAvoidance(Player* a, Player* b);
void collidepp_processGroundAvoidance(Player* a, Player* b);
bool collidepp_isImpact(Player* a, Player* b);
void collidepp_processImpact(Player* a, Player* b, bool aOnFeet, bool bOnFeet);
void collidepp_processBounce(Player* a, Player* b, float d, bool aInAir, bool bInAir);
void collidepp_slowDown(Player* p, float push, float pushHeading);
// The overlap split of a bounce: a's share w of the overlap o (the rest is
// b's), with the push limit applied in open play.
struct BounceSplit {
  float overlap;
  float aShare;  // w
};
BounceSplit collidepp_split(float radiusSum, float d, std::int32_t aControl, std::int32_t bControl, bool bLocked,
                            bool openPlay, float pushLimit);
// The aerial duel's control values from the two scores (a draw when they
// are within 3.2); the falls and stumbles by the momenta.
struct AerialOutcome {
  std::int32_t aControl, bControl;
  std::int32_t aReaction, bReaction;  // 0 none, 1 stumble, 2 fall
};
AerialOutcome collidepp_aerialDuel(float scoreA, float scoreB, float sum, float diff);

// --- ball tackles -----------------------------------------------------------------
enum eTackleOutcome : std::int32_t { TACKLE_CLEAR = 0, TACKLE_BLOCKED = 1, TACKLE_NEXT_TOUCH = 2, TACKLE_OUT = 3 };
// The highest ball a tackle reaches ("BALL_TACKLE_MAX_HEIGHT" x 16; 20
// until the tables are built).
float balltackle_heightLimit();
void balltackle_BuildAnimationTables();
std::int32_t balltackle_CheckReach(const Player* tackler, const Player* opponent, std::int32_t ticks);
std::int32_t balltackle_CheckReachSoon(const Player* tackler, const Player* opponent);
std::int32_t balltackle_CheckReachNow(const Player* tackler, const Player* opponent);
bool balltackle_IsClearToTackle(const Player* tackler, const Player* opponent);
bool balltackle_IsPossessorProtected(const Player* possessor);
std::int32_t balltackle_GetTicksToNextTouch();
// The ball's new velocity after a tackle (baseSpeed 7) or a strip (10).
bool TACKLE_determineCollisionResponse(Player* tackler, const Player* opponent, const COORD3& tacklerPos,
                                       const COORD3& contactPos, float baseSpeed);
// The won ball's speed before the deflection: the sum scaled by the
// tackle skill, clamped to [baseSpeed, baseSpeed + 5].
float TACKLE_responseSpeed(float tacklerSpeed, float baseSpeed, float ballGroundSpeed, float skill);
void balltackle_WinBall(Player* tackler, const COORD3& origin, const COORD3& ballPoint);
// The tackle animation tables: 0 standing (speed up to 4.5), 1 running, 2
// front-on; at most 128 entries each.
struct TackleTableEntry {
  const MOVERT::BlendedContact* sequence;
  float speed;
  float travelOffset;
  bool flagged;
};
void balltackle_fillTables(const MOVERT::AnimBank* bank);
std::int32_t balltackle_tableCount(std::int32_t table);
const TackleTableEntry* balltackle_tableEntry(std::int32_t table, std::int32_t i);
bool balltackle_ChooseTackleAnimation(Player* tackler, bool autoTackle);
// Starts a ball tackle (task 32) when possible; true when the caller must do
// nothing else this tick (a tackle or a stop started).
bool balltackle_Start(Player* tackler, bool autoTackle);
std::int32_t PLAYERTASK_balltackle(Player* p);

// --- match records -------------------------------------------------------------------
void TACKLE_resetContactRecords();
// The ball motion of the last tackle contact (a tackled player lying in
// the ball's way is not hit by it again at once).
void TACKLE_noteTackleSerial(std::int32_t serial);
// The collision settings are read once; a test that changes them reads
// them afresh after this.
void TACKLE_resetCollideSettings();

// --- the position task (task 5) ---------------------------------------------------------
std::int32_t PLAYERTASK_position(Player* p);
bool POSITION_shouldJumpOver(Player* p);
// Whether a player in positioning goes for a ball an opponent struck: the
// kicker of its motion is an opponent and his side is not clearly slower to
// it by the sides' next touch ticks.
bool POSITION_mayIntercept(const Player* p);
// The position task's touch decision for a loose ball (the keeper's guard
// task asks it too, for a keeper who must play the ball with his feet).
bool POSITION_shouldTouchLooseBall(const Player* p);
// Whether a player traps a loose ball with his feet (the free save asks it
// of a keeper barred from handling): the touch decision.
bool PLAYER_shouldTrapLooseBall(const Player* p);
// A team-mate in the first touch who plays neither his trap nor a jostle
// (he is still running onto the ball) leaves a loose ball to the side's
// designated taker.
bool trap_isOutsideTrapInstances(const Player* p);
// Whether a user's man may go at the ball's controller: he has a
// controller, no keeper has the ball in his hands or is playing it out (in
// his holding, distribution or strip tasks), his own task allows a
// challenge, and the controller is an opponent.
bool PLAYER_canChallengeController(const Player* p);
// A user's man off the ball runs where his stick points: the target 160
// ahead at his run speed (at most 5 at a goal kick or a free kick), or
// standing with the stick centred. The slow flag and the steering's member
// flags are the caller's.
void trap_runToForecast(Player* p, bool slow, std::uint32_t memberFlags);
// The member flags the position and route tasks hand that run.
constexpr std::uint32_t kRunToForecastFlags = 0x1000000;
// Freezes a player in task 5 until the tick.
void POSITION_wait(Player* p, std::int32_t untilTick);
// Installs task 5's routines and reads its setting afresh.
void POSITION_install();

// --- the strip tackle (task 34) ---------------------------------------------------------
// In task 34 and the body window's last tick + 5 not yet past.
bool strip_isJustStarted(const Player* p);
// The animation end tick in task 34, else 0.
std::int32_t strip_getAnimationEnd(const Player* p);
bool strip_isFacingBall(const Player* p);
// A keeper who won the ball at the carrier's feet holds it in his hands.
void strip_setHandHolderIfPossessor(const Player* p);
void strip_install();

// --- marking the ball carrier (task 31) ---------------------------------------------------
// Returns a player to task 31 (after a tackle, from the position task).
void markball_restart(Player* p);
// A user marker's tackle button; a computer marker's marking rated 0.5 or more.
bool markball_wantsToPush(const Player* p);
// The tackle a marker goes in with is automatic (the short search of
// contact frames) when his side has a user and he is not pressing the
// tackle or block control; a side of the computer's alone tackles with the
// long search.
bool markball_autoTackle(const Player* p);
bool markball_isCommitted(const Player* p);
// The marker is in task 31 and his marking instance is in body contact
// with his man.
bool markball_isInContact(const Player* p);
// The collision pass's slow-down of a marker on his marking instance.
void markball_setInstanceSpeed(Player* p, float speed);
bool markball_isSprinting(const Player* p);
// The dribbler's announcements to every marker of the other side: the next
// touch (in `ticks`, at `point`) and the next move (a ball event the
// markers react to after their delay; `force` even for a user's marker).
void markball_announceTouch(std::int32_t ticks, const COORD3& point);
void markball_announceMove(std::int32_t ticks, bool force);
// Clears the carrier's announcements (match load).
void markball_resetMatch();
// The marker's record while he is in task 31 (none otherwise).
const struct MarkingState* markball_marking(const Player* p);
void markball_install();
// The shoulder-to-shoulder jostle of a marker running faster than 4.5 with
// his man in contact for the count of ticks: the outcome resolved (-1 none).
std::int32_t markball_updateJostling(Player* marker, Player* man, std::int32_t contactCount);
// Outcomes 1 to 5: who reacts to the jostle and how.
void markball_resolveJostling(Player* marker, std::int32_t outcome, Player* man);

// --- blocks ----------------------------------------------------------------------------------
// The name of the block animation for a ball about to pass the player, or
// null; and the stretch block against a shot struck close by.
const char* balltackle_ChooseBlockAnimation(const Player* p);
const char* balltackle_ChooseStretchBlockAnimation(const Player* p);
// Plays a block animation by name in task 6 for its length; false when the
// bank lacks it.
bool balltackle_PlayBlock(Player* p, const char* name);
// The marker's answer to a carrier who strikes the ball at him or plays a
// skill move on him. Committed, he throws himself into the line from the
// ball's controller to the goal he attacks: a foot block when the line runs
// within kShotBlockOnLine of him, a stretch toward it within
// kShotBlockReach, only while he stands ahead of the kicker by no more than
// kShotBlockAhead; true when the block started (task 6). Otherwise, or
// without a block, he stands his ground square to the carrier rather than
// bite, and the answer is false.
constexpr float kShotBlockOnLine = 32;
constexpr float kShotBlockReach = 96;
constexpr float kShotBlockAhead = 240;
bool balltackle_TryShotBlock(Player* p, bool commit);
// The marker's side of the shot block: his man is on the ball with a skill
// move, and whether that man strikes the ball at him (the kicker, the ball,
// the marker and the goal in one line within a twelfth of a turn, the kick
// animation 4 to 8 ticks in).
bool markball_carrierInSkillMove(const Player* controller);
bool markball_kickAtMarker(const Player* controller, const Player* marker);
