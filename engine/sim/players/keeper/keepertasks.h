#pragma once
// The keeper's tasks 13 to 22 of the player task table and what they share:
// guarding the goal, the save approach and dive, possession, the throw,
// roll and kick with their release, the get-up and the strips, the ball
// target and positioning, and the shot anticipation.
#include <cstdint>

#include "engine/sim/players/keeper/keeperinternal.h"

// The ball target of the keeper's positioning.
struct GKBALLTARGET {
  const Player* player;
  COORD3 point;
  std::int32_t ticks;
};

enum PREDICTED_SHOT_SIDE : std::int32_t { SHOTSIDE_NONE = 0, SHOTSIDE_NEGATIVE = 1, SHOTSIDE_POSITIVE = 2 };

struct GKANTICIPATION {
  std::int32_t ticks;
  COORD3 point;
};

// Positioning modes.
enum : std::int32_t {
  GKPOS_SETTLE = 1,
  GKPOS_REPOSITION = 2,
  GKPOS_GUARD = 3,
  GKPOS_RECOVER = 4,
  GKPOS_COME_OUT = 5,
  GKPOS_CHARGE = 6,
};

// --- the tasks -------------------------------------------------------------------
std::int32_t GOALIETASK_guard(Player* keeper);
std::int32_t GOALIETASK_approachSave(Player* keeper);
std::int32_t GOALIETASK_dive(Player* keeper);
std::int32_t GOALIETASK_possess(Player* keeper);
std::int32_t GOALIETASK_kick(Player* keeper);
std::int32_t GOALIETASK_getUp(Player* keeper);
std::int32_t GOALIETASK_touchBall(Player* keeper);
// Installs tasks 13 to 18 and 20 to 22 in the player task table; task 19
// (coming off the line) stays its owner's. A task-20 routine installed
// before (the restart's goal kick) still runs at a goal kick.
void GOALIE_installTasks();
// The ball launched from where it lies to reach the point after the ticks,
// the kicker registered.
void KICK_launchBallToPoint(Player* kicker, const COORD3& point, std::int32_t ticks);

void gtask_returnToGuard(Player* keeper);
void PLAYER_handControlFromKeeper(Player* keeper);
void gtask_cancelNoChanceSave(Player* keeper);
void gtask_communicate(Player* keeper);
std::int32_t gtask_getThreatLevel(const Player* keeper);
bool gtask_isNearerGoal(const Player* keeper, const Player* other);
bool gtask_endSave(bool blend, Player* keeper);
bool gtask_isBallLeavingKeeper(const Player* keeper);
bool gtask_startSaveFromGround(Player* keeper, std::int32_t mode);
void gtask_deflectBall(Player* keeper);
bool gtask_isTeammateTouchingFirst(Player* keeper, bool checkDive, std::int32_t ticks);

// --- the locomotion the keeper's tasks share ------------------------------------
// The keeper's move groups: sets 0 to 2 the standard one, 3 and 4 the two
// alert sets (his locomotion set, `keeperGroup`).
bool gtask_alignLocomotionFacing(Player* keeper);
bool gtask_faceMoveTarget(Player* keeper);
bool gtask_turnTowardMoveTarget(Player* keeper);
void gtask_startLocomotion(Player* keeper);
void gtask_blendToLocomotion(Player* keeper, float blend);

// The set-piece outcome notes of a keeper's catch or smother from a
// restart, counted per match.
void SETPIECE_noteKeeperSaveA(std::int32_t n);
void SETPIECE_noteKeeperSaveB(std::int32_t n);
std::int32_t SETPIECE_keeperSaveNotes(std::int32_t which);
void SETPIECE_resetKeeperSaveNotes();

// --- positioning and anticipation ------------------------------------------------
void gtask_getBallTarget(GKBALLTARGET* out, const Player* keeper);
void gtask_predictBallPoint(COORD3* out, const GKBALLTARGET* target, const Player* keeper, std::int32_t percent);
void gtask_anchorPosition(const GKBALLTARGET* target, const Player* keeper, float distance, COORD3* out);
// In the keeper's side frame (his goal line at z = +L).
bool gtask_isInDeadZone(const COORD3& localPoint);
bool gtask_shouldComeOut(const Player* keeper, const GKBALLTARGET* target);
bool gtask_shouldChargeNow(const Player* keeper, const GKBALLTARGET* target);
bool gtask_isShotCoveredByMate(const Player* keeper, const COORD3& point);
std::int32_t gtask_choosePosition(const GKBALLTARGET* target, Player* keeper, COORD3* out);
std::int32_t gtask_getSaveZone(const COORD3& keeper, const COORD3& point);
// The ticks a keeper may need for a save zone (0 outside 1..12).
std::int32_t gtask_saveZoneTicks(std::int32_t zone);
bool gtask_shouldAnticpateShot(const Player* keeper, std::int32_t& ticks);
PREDICTED_SHOT_SIDE gtask_predictShotSide(const Player* keeper, const COORD3& shotPoint, PREDICTED_SHOT_SIDE& side);
bool gtask_predictSavePoint(const Player* keeper, GKANTICIPATION* r, COORD3* out);
bool gtask_tryAnticipation(Player* keeper);
void gtask_sprintForward(Player* keeper);

// --- possession and distribution -------------------------------------------------
bool gtask_isOutsideHoldArea(const Player* keeper);
void gtask_clampToHoldArea(const Player* keeper, COORD3* out);
void gtask_dropBallToFeet(Player* keeper);
void ACTION_goalieThrowBall(Player* keeper, const float* power);
void ACTION_goalieKickBall(Player* keeper, const float* power);
bool gtasks_findThrowReceiver(Player* keeper, PASSEVAL_DEF* out);
Player* gtask_findLaneBlocker(const Player* thrower, const Player* receiver);
bool gtask_isKeeperRestart();
// Whether the keeper may take the ball into his hands (the back-pass rule).
bool gtask_mayPickUp(const Player* keeper);
// The launch speed and vertical speed of a distribution kind.
void GOALIE_launchValues(std::int32_t kind, float* speed, float* verticalSpeed);

// --- strips and get-up -----------------------------------------------------------
bool gtask_canStrip(Player* keeper, float* margin);
bool gtask_tryStrip(Player* keeper, const float* margin);
bool gtask_findStripAnimation(Player* keeper);
const MOVERT::CannedSequence* goalie_getGetupSequence(Player* keeper, const char* postureName, bool forceMood);
const MOVERT::CannedSequence* gtask_getTurnSequence(const Player* keeper, const COORD3& point);
bool gtask_getUpToPosition(const char* postureName, Player* keeper);
void gtask_getUp(Player* keeper, const char* postureName);
bool gtask_chooseAfterLanding(Player* keeper, std::int32_t* nextTask);

// --- animation look-ups ------------------------------------------------------------
// A canned sequence of the group (the bank's category) whose flags hold all
// the wanted bits; null when none.
const MOVERT::CannedSequence* ANIM_findSequenceByFlags(std::int32_t group, std::uint32_t flags);
// The bank's canned sequence of that name; null when none or not canned.
const MOVERT::CannedSequence* ANIM_findCanned(const char* name);
// A ball event of a keeper animation: the sequence's first tag record of
// that id (0, 1, 12, 18, 25, 27, 30, 31), its tick, and where the record
// carries them (ids 0, 1, 25, 27) its angle, distance and height; ids 0 and
// 1 add a duration.
struct GoalieBallEvent {
  std::int32_t tag, tick;
  float angle, distance, height;
  std::int32_t duration;
};
bool ANIM_findEvent(const MOVERT::Sequence* anim, std::int32_t tag, GoalieBallEvent* out);
std::int32_t ANIM_getReleaseFrame(const MOVERT::Sequence* anim);
std::int32_t ANIM_getCarryFrame(const MOVERT::Sequence* anim);
bool ANIM_hasCarryEvent(const MOVERT::Sequence* anim);
// The ball's travel in the hands from the tag-0 to the tag-1 event (angles
// negated when mirrored): its distance, heading and end height, and the
// ticks between the two (0 without both events).
std::int32_t ANIM_getCarryOffset(const MOVERT::Sequence* anim, bool mirrored, float* distance, float* heading,
                                 float* height);
float gtask_getThrowSpin(const Player* keeper, const COORD3& aim);
// 2 with the nearest opponent within 160, 1 within 160 across and 320 along
// the pitch and farther from the keeper's goal line than he is, else 0.
std::int32_t PLAYER_getClosePressure(const Player* keeper);
// The strip animation's ball event (group 10, flag 1).
bool GOALIE_stripEvent(std::int32_t* tick, float* angle, float* distance);

// The kick countdown the user's keeper is shown: 5 while 250 or more
// ticks remain before the limit, then down to 0 in the last 50.
std::int32_t GOALIE_kickCountdown(std::int32_t limit, std::int32_t ticksInTask);
COORD3 GOALIE_userReleaseAim(const Player* keeper, std::int32_t kind, const PASSEVAL_DEF& plan);
std::int32_t GOALIE_restartSubPhase();

// --- what the keeper asks of ball control and shooting ---------------------------
bool GOALIE_pendingKick(const Player* p, std::int32_t* tick, float* aimHeading, std::int32_t* kickClass);
bool GOALIE_aimHeading(const Player* p, float* out);
bool GOALIE_isShootingAnimationStart(const Player* p);
bool GOALIE_isShotLofted(const Player* keeper);
