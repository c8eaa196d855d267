// The controlled players' pad update, button contexts, binders and user
// actions.
#include "engine/sim/match/setpieces/user.h"

#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/engmath.h"
#include "engine/sim/ai/kickgauge.h"
#include "engine/sim/ai/onetwo.h"
#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/ball/control/skillmoves.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/charge.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/players/keeper/keepertasks.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/match/setpieces/layoff.h"
#include "engine/sim/match/setpieces/takersel.h"
#include "engine/sim/match/setpieces/wall.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"

namespace {

constexpr std::int32_t kUserDirectionEvent = 208;
// Compared with PLAYER_getAnimMotion in PAD_update: the direction event's sprint flag needs
// control 11 active and held as well as this much motion, so holding the button while standing
// still reports no sprint.
constexpr float kUserSprintSpeed = 7.25f;
// The test is strictly greater, so a deflection of exactly 0.5 still counts as a released stick B.
constexpr float kUserStickBPush = 0.5f;
// A ball higher than these counts as airborne, as a high ball for the
// loose-ball context and as one to run under.
constexpr float kUserAirborne = 64.0f;
constexpr float kUserLooseHeight = 76.0f;
constexpr float kUserHighBall = 96.0f;
constexpr float kUserKickerNear = 384.0f;
// Both limits below are inclusive tick counts since the last launch, used by USER_chooseContext:
// up to 29 ticks after an opponent's nearby kick the player stays in defence, and up to 20 ticks
// after his own kick he may get no context at all.
constexpr std::int32_t kUserRecentKick = 29;
constexpr std::int32_t kUserOwnKick = 20;
constexpr float kUserBoxHalfWidth = 1056.0f;
constexpr float kUserBoxDepth = 864.0f;
// Kick delays after an opponent's kick.
constexpr std::int32_t kUserKickDelay = 15;
constexpr std::int32_t kUserPassDelay = 20;
constexpr float kUserNearGoalX = 576.0f;
constexpr float kUserNearGoalDepth = 768.0f;
constexpr float kUserShotBoxDepth = 1680.0f;
constexpr float kUserClearanceNear = 480.0f;
constexpr float kUserClearancePressure = 960.0f;
// The goalkeeper's bindings end this many task ticks before the setting.
constexpr std::int32_t kUserKeeperMargin = 46;
constexpr std::int32_t kUserKeeperTimeDefault = 300;
constexpr float kUserPointerMateRadius = 320.0f;
constexpr float kUserDeepRunnerGap = 240.0f;
// The pointer passes' distance ranges that map onto power 0 to 1.
constexpr float kUserPointerMateMin = 48.0f, kUserPointerMateMax = 1680.0f;
constexpr float kUserPointerPointMin = 288.0f, kUserPointerPointMax = 2160.0f;
constexpr std::int32_t kUserFreeKickFillTime = 19;
constexpr std::int32_t kUserChallengeAfterTouch = 5;
// A called run: the run task, the task that bars it, the block counter
// above which the runner stays, his indicator and the match event.
constexpr std::int32_t kUserTaskRun = 4;
constexpr std::int32_t kUserTaskBlocked = 7;
constexpr std::int32_t kUserRunBlockLimit = 49;
constexpr std::int32_t kUserRunIndicator = 4;
constexpr std::int32_t kUserRunIndicatorTicks = 90;
constexpr std::int32_t kUserRunEvent = 115;

UserServices g_defaultUserServices;
UserServices* g_userServices = &g_defaultUserServices;

// The teams' goalkeeper-control pads.
ControllerSlot* g_keeperPad[2] = {nullptr, nullptr};

PadState* UserPad(const Player* p) { return p ? PAD_state(p->controller) : nullptr; }
// Gives -1 without a player or a team, so callers that test for team 0 or 1 simply fail the test.
std::int32_t UserTeam(const Player* p) { return p && p->team ? p->team->index : -1; }
std::int32_t UserControl(const Player* p, std::int32_t i) { return p ? PAD_getControl(p->controller, i) : 0; }
bool UserActive(const Player* p, std::int32_t i) { return p && PAD_isControlActive(p->controller, i); }

// Type 5 is in neither this set nor the analog one, and PAD_isControlActive rejects it too. Types
// 0 and 5 therefore leave a control without a stick reading and inactive.
bool UserDigitalType(std::int32_t t) { return t == 1 || t == 3 || t == 6; }
bool UserAnalogType(std::int32_t t) { return t == 2 || t == 4; }
// Every failure (no pad, no mode table, index out of range) ends in type 0, which is neither
// digital nor analog, so callers need no check of their own before testing the type.
std::int32_t UserControlType(const PadState* s, std::int32_t i) {
  const std::uint8_t* modes = s ? PAD_getCommandModes(s->layout) : nullptr;
  return modes && i >= 0 && i < kPadCommands ? modes[i] : 0;
}

bool UserIsKeeper(const Player* p) { return p && p->slot == 0; }
// A missing player on either side is no opponent. Code that asks about a possible holder or kicker
// relies on this to treat a free ball as not held by the other side.
bool UserOpponents(const Player* a, const Player* b) { return a && b && a->team != b->team; }
float UserAttackedGoalZ(const Player* p) { return TEAM_attackedGoalLineZ(UserTeam(p) == 1 ? 1 : 0); }
float UserFacing(const Player* p) { return p && p->actor ? p->actor->facing : 0.0f; }
std::int32_t UserTicksSinceKick() { return BALL_state().ticksSinceLaunch; }

// Inside a penalty area: the one the team attacks (its direction index
// names the end: 0 the +z end) or its own.
bool UserInBox(const Player* p, bool own) {
  const COORD3 at = p->Position();
  const PitchConstants& pc = PITCH_constants();
  // The width and depth test accepts both ends of the pitch, as it works on absolute values; the
  // sixth-of-length test below then tells which end it is, and the team's direction index whether
  // that end is attacked or defended.
  if (!(SIM_abs(at.x) < kUserBoxHalfWidth && SIM_abs(at.z) > pc.halfLength - kUserBoxDepth)) return false;
  const float sixth = pc.length / 6;
  const bool plusEnd = at.z > sixth, minusEnd = at.z < -sixth;
  const bool attacksPlus = !p->team || p->team->end == 0;
  return own ? (attacksPlus ? minusEnd : plusEnd) : (attacksPlus ? plusEnd : minusEnd);
}

// Within |x| and depth of the goal line at z.
bool UserNearGoal(const COORD3& at, float goalZ, float halfX, float depth) {
  // The width limit is exclusive and the depth limit inclusive. Depth is an absolute distance, so
  // a point the same way behind the goal line counts too.
  return SIM_abs(at.x) < halfX && SIM_abs(goalZ - at.z) <= depth;
}

bool UserAirborne() { return BALL_getHeightMax() > kUserAirborne && !BALL_state().possessor; }

// The direction of the shot rule: the smoothed angle for an analog stick,
// else the stick direction or the facing.
float UserShotDirection(const Player* p) {
  const PadState* s = UserPad(p);
  // Directions are in turns. Without a pad the shot goes straight along the pitch: half a turn for
  // a team with direction index 1, otherwise 0.
  if (!s) return p && p->team && p->team->end == 1 ? 0.5f : 0.0f;
  if (UserAnalogType(UserControlType(s, 0))) return s->smoothedAngle;
  float d = 0;
  if (PAD_getStickDirection(p->controller, &d)) return d;
  return UserFacing(p);
}

// Reads the live stick and skips the smoothed angle that UserShotDirection prefers for analog
// pads, so the two can differ on the same tick.
float UserStickOrFacing(const Player* p) {
  float d = 0;
  if (p && PAD_getStickDirection(p->controller, &d)) return d;
  return UserFacing(p);
}

// Limits the team's gauge to 0..1, so a reading of 1.2 is sent as 1. ActFreeKickFire reads
// GAUGE_get directly and passes its value on unlimited.
float UserGauge(const Player* p) {
  const float v = GAUGE_get(UserTeam(p));
  return v < 0 ? 0 : v > 1 ? 1 : v;
}
ChargeState* UserCharge(const Player* p) { return CHARGE_state(UserTeam(p)); }

// The null test matters when nobody has kicked yet: without it a missing kicker would equal a
// missing taker, and the delay checks below would be lifted.
bool UserRestartTakerKicked() {
  const Player* q = BALL_state().lastKicker;
  return q && q == SETPIECE_getCurrentTaker();
}

// Geometric zones of the attacking end: the crossing zone wide of the box
// within its depth, the early-cross zone wide of it in the attacking third,
// the attacking zone the last third.
bool UserInAttackingThird(const Player* p) {
  const float goal = UserAttackedGoalZ(p);
  return SIM_abs(goal - p->Position().z) < PITCH_constants().length / 3;
}
bool UserInCrossingZone(const Player* p) {
  const COORD3 at = p->Position();
  // Both crossing zones start where the box's half width ends, at |x| of 1056. This one goes by a
  // fixed depth from the goal line, the early one below by a third of the pitch length.
  return SIM_abs(at.x) >= kUserBoxHalfWidth && SIM_abs(UserAttackedGoalZ(p) - at.z) < kUserShotBoxDepth;
}
bool UserInEarlyCrossZone(const Player* p) {
  return SIM_abs(p->Position().x) >= kUserBoxHalfWidth && UserInAttackingThird(p);
}

// --- actions -------------------------------------------------------------

void ActShotStart(Player* p, void*);
void ActShotFinal(Player* p, void*);

// Serves the press and the release of the shot button. The press sends power 0 and final flag 0,
// the release the gauge and flag 1. The pending-kick check in USER_isShotTooEarly is asked for at
// the press alone, because at the release the press's own request may be the pending one.
void UserShot(Player* p, bool final) {
  if (USER_isShotTooEarly(p, !final)) return;
  const PadState* s = UserPad(p);
  // A digital stick passes its own deflection on, any other type counts as fully pushed.
  const float magnitude = s && UserDigitalType(UserControlType(s, 0)) ? s->stickDeflection : 1.0f;
  const ChargeState* c = UserCharge(p);
  USER_services().Shot(p, UserShotDirection(p), final ? UserGauge(p) : 0.0f, magnitude, c ? c->shotModifierA : 0,
                       c ? c->shotModifierB : 0, final ? 1 : 0);
}
void ActShotStart(Player* p, void*) { UserShot(p, false); }
void ActShotFinal(Player* p, void*) { UserShot(p, true); }

void ActPendingPower(Player* p, void*) {
  // While the button charges, the power of a kick already requested follows the gauge. Without a
  // pending kick there is nothing to update, so the call is skipped.
  if (p && DRIBBLE_isKickPending(p)) USER_services().SetPlacedKickPower(p, UserGauge(p));
}

void ActPassStart(Player* p, void*) {
  if (USER_isKickTooEarly(p)) return;
  USER_services().Pass(p, PAD_getQuantisedDirection(p), CHARGE_getPassPower(p), 0, 0);
}
// The release of a pass has three outcomes. A latched pass modifier sends flags 1 and 0 at the
// charged power. Without it, ALLOW_QUICK_PASS sends flags 0 and 1 at a fixed 0.5, and otherwise
// the same flags go out at the charged power.
void ActPassFinal(Player* p, void*) {
  if (USER_isKickTooEarly(p)) return;
  const ChargeState* c = UserCharge(p);
  const bool latched = c && c->passModifier;
  if (!latched && Settings::Instance().GetIntOr("ALLOW_QUICK_PASS", 0) != 0) {
    USER_services().Pass(p, PAD_getQuantisedDirection(p), 0.5f, 0, 1);
    return;
  }
  USER_services().Pass(p, PAD_getQuantisedDirection(p), CHARGE_getPassPower(p), latched ? 1 : 0, latched ? 0 : 1);
}
// Takes the smoothed shot direction where the other button passes take the quantised one.
// BindContext0 binds it to fire at once, so it has no separate release step.
void ActLoftedPass(Player* p, void*) {
  if (USER_isKickTooEarly(p)) return;
  USER_services().Pass(p, UserShotDirection(p), CHARGE_getPassPower(p), 1, 0);
}
void ActThroughStart(Player* p, void*) {
  if (USER_isKickTooEarly(p)) return;
  USER_services().ThroughPass(p, PAD_getQuantisedDirection(p), CHARGE_getPassPower(p), 0);
}
void ActThroughFinal(Player* p, void*) {
  if (USER_isKickTooEarly(p)) return;
  const ChargeState* c = UserCharge(p);
  // The latched modifier changes the power source along with the kind of pass: the lob uses the
  // gauge, the ground through ball the charged pass power.
  if (c && c->throughModifier) USER_services().LobThrough(p, PAD_getQuantisedDirection(p), UserGauge(p), 1);
  else USER_services().ThroughPass(p, PAD_getQuantisedDirection(p), CHARGE_getPassPower(p), 1);
}
void ActLobThroughGauge(Player* p, void*) {
  if (USER_isKickTooEarly(p)) return;
  USER_services().LobThrough(p, PAD_getQuantisedDirection(p), UserGauge(p), 0);
}
void ActLobThroughPass(Player* p, void*) {
  if (USER_isKickTooEarly(p)) return;
  USER_services().LobThrough(p, PAD_getQuantisedDirection(p), CHARGE_getPassPower(p), 1);
}
void ActLobStart(Player* p, void*) {
  if (USER_isKickTooEarly(p)) return;
  USER_services().Lob(p, PAD_getQuantisedDirection(p), UserGauge(p), 0);
}
void ActLobFinal(Player* p, void*) {
  if (USER_isKickTooEarly(p)) return;
  const ChargeState* c = UserCharge(p);
  // The modifier turns a lob into a cross of kind 1 if the player stands in the early-cross zone
  // at the moment of release. Elsewhere the modifier is ignored and the plain lob goes out.
  if (c && c->lobModifier && UserInEarlyCrossZone(p))
    USER_services().Cross(p, 1, PAD_getQuantisedDirection(p), UserGauge(p), 1, 1);
  else USER_services().Lob(p, PAD_getQuantisedDirection(p), UserGauge(p), 1);
}
void ActCrossStart(Player* p, void*) {
  if (USER_isKickTooEarly(p)) return;
  USER_services().Cross(p, 0, PAD_getQuantisedDirection(p), UserGauge(p), 1, 0);
}
void ActCrossFinal(Player* p, void*) {
  if (USER_isKickTooEarly(p)) return;
  const ChargeState* c = UserCharge(p);
  USER_services().Cross(p, c && c->lobModifier ? 1 : 0, PAD_getQuantisedDirection(p), UserGauge(p), 1, 1);
}
void ActEarlyCrossStart(Player* p, void*) {
  if (USER_isKickTooEarly(p)) return;
  USER_services().Cross(p, 1, PAD_getQuantisedDirection(p), UserGauge(p), 1, 0);
}
void ActEarlyCrossFinal(Player* p, void*) {
  if (USER_isKickTooEarly(p)) return;
  USER_services().Cross(p, 1, PAD_getQuantisedDirection(p), UserGauge(p), 1, 1);
}
// Kinds 2 and 3 are the ground versions of kinds 0 and 1: the binder pairs 2 with the crossing
// zone and 3 with the early-cross zone.
void ActGroundCross(Player* p, void*) {
  if (USER_isKickTooEarly(p)) return;
  USER_services().Cross(p, 2, PAD_getQuantisedDirection(p), UserGauge(p), 1, 0);
}
void ActGroundEarlyCross(Player* p, void*) {
  if (USER_isKickTooEarly(p)) return;
  USER_services().Cross(p, 3, PAD_getQuantisedDirection(p), UserGauge(p), 1, 0);
}
void ActClearance(Player* p, void*) {
  if (USER_isClearanceTooEarly(p)) return;
  USER_services().Clearance(p, UserShotDirection(p));
}

COORD3 UserPointerPoint(const Player* p) {
  const PadState* s = UserPad(p);
  if (!s) return COORD3{0, 0, 0};
  // Controls 22 and 23 are taken as pitch x and z without scaling, so distances to this point
  // compare directly with player positions.
  return COORD3{float(s->commands[22]), 0, float(s->commands[23])};
}
float UserMapRange(float d, float lo, float hi) {
  // The distance is clamped before scaling, so the result stays within 0..1. With the mate range
  // 48..1680 a distance of 864 gives (864 - 48) / 1632 = 0.5. The two bounds must differ, or the
  // division has no meaning.
  d = d < lo ? lo : d > hi ? hi : d;
  return (d - lo) / (hi - lo);
}
Player* UserPointerMate(const Player* p) {
  return p && p->team ? TEAM_findNearestWithin(p->team, UserPointerPoint(p), kUserPointerMateRadius) : nullptr;
}
// The mate is looked up again on each call, so the release follows the pointer as it is then and
// not as it was at the press. If no mate is within reach of the pointer any more, nothing is sent.
void UserPointerMatePass(Player* p, std::int32_t a) {
  const Player* m = UserPointerMate(p);
  if (!m) return;
  const float power = UserMapRange(MATH_distanceXZ(p->Position(), m->Position()), kUserPointerMateMin,
                                   kUserPointerMateMax);
  // The charge is given the distance-based power before the pass is sent, so that both hold the
  // same value.
  CHARGE_setPassPower(p, power);
  USER_services().Pass(p, p->GetHeadingTo(UserPointerPoint(p)), power, 0, a);
}
void UserPointerPointPass(Player* p, std::int32_t a) {
  // With the range 288..2160 a pointer 1224 away gives (1224 - 288) / 1872 = 0.5.
  const float power = UserMapRange(MATH_distanceXZ(p->Position(), UserPointerPoint(p)), kUserPointerPointMin,
                                   kUserPointerPointMax);
  CHARGE_setPassPower(p, power);
  USER_services().ThroughPass(p, PAD_getQuantisedDirection(p), power, a);
}
void ActPointerMateStart(Player* p, void*) { UserPointerMatePass(p, 0); }
void ActPointerMateFinal(Player* p, void*) { UserPointerMatePass(p, 1); }
void ActPointerPointStart(Player* p, void*) { UserPointerPointPass(p, 0); }
void ActPointerPointFinal(Player* p, void*) { UserPointerPointPass(p, 1); }

void ActLobIfDribbling(Player* p, void*) {
  // The button can be charged before the ball arrives, as the loose-ball context binds this
  // action. The task is therefore checked when the action fires, and a player who is not dribbling
  // by then plays nothing.
  if (p && p->task == PT_DRIBBLE) USER_services().Lob(p, UserStickOrFacing(p), UserGauge(p), 0);
}
void ActShotIfDribbling(Player* p, void*) {
  if (p && p->task == PT_DRIBBLE) USER_services().Shot(p, UserStickOrFacing(p), UserGauge(p), 1.0f, 0, 0, 1);
}
void ActCancelPendingKick(Player* p, void*) {
  if (p && p->task == PT_DRIBBLE) USER_services().CancelPendingKick(p);
}

void ActChallenge(Player* p, void*) {
  // A tackle already running is not started again, and USER_canChallengeNow demands that an
  // opponent controls the ball and that nobody holds it in his hands.
  if (!p || !USER_canChallengeNow(p) || p->task == PT_BALL_TACKLE || p->task == PT_STRIP_TACKLE) return;
  if (p->busyTicks > 0) return;
  const COORD3 at = p->Position();
  const PitchConstants& pc = PITCH_constants();
  if (SIM_abs(at.x) > pc.halfWidth || SIM_abs(at.z) > pc.halfLength) return;
  // In first touch not while the trap is held, nor just after his touch.
  if (p->task == PT_FIRST_TOUCH && (trap_isTrapping(p) || SIM_now() - p->touchTick < kUserChallengeAfterTouch)) return;
  USER_services().StartChallenge(p);
}

void ActSwitch(Player* p, void*) {
  if (!p || BALL_state().possessor == p) return;
  // While play is stopped, the player recorded as remembered keeps his pad. In open play this bar
  // does not apply.
  if (GAME_playKind() != PLAY_IN_PLAY && PLAYERS_rememberedPlayer() == p) return;
  USER_services().SwitchPlayer(p);
}
void ActHighBallSwitch(Player* p, void*) {
  if (!p || BALL_state().possessor == p) return;
  Player* mate = PLAYER_findHighBallMate(p);
  // The pad moves to a mate without a controller of his own, so one user cannot take over another
  // user's player.
  if (mate && mate != p && !mate->controller) USER_services().MovePad(p, mate);
}

void UserWall(Player* p, std::int32_t n) {
  if (p && p->task == PT_WALL) USER_services().WallCommand(p, n);
}
void ActWall2(Player* p, void*) { UserWall(p, 2); }
void ActWall4(Player* p, void*) { UserWall(p, 4); }

void ActChooseStyle(Player* p, void*) {
  // Control 12 wins over control 10 when both are held: style 1 for control 12, style 3 for
  // control 10 and style 2 for neither.
  const std::int32_t style = USER_isControl12Active(p) ? 1 : (UserActive(p, 10) && UserControl(p, 10) != 0) ? 3 : 2;
  USER_services().PenaltyStyle(p, style);
}
void ActClearSelection(Player*, void*) { USER_selectionFlag() = 0; }

// The power arrives through the untyped argument as a pointer to float. Without one the throw goes
// out at power 0.
void ActKeeperThrow(Player* p, void* arg) { USER_services().KeeperThrow(p, arg ? *static_cast<float*>(arg) : 0.0f); }
void ActKeeperDrop(Player* p, void*) { USER_services().KeeperDrop(p); }
void ActKeeperKick(Player* p, void*) { USER_services().KeeperKick(p); }

void ActDribbleTouch(Player* p, void*) {
  if (p && (p->task == PT_DRIBBLE || p->task == PT_FIRST_TOUCH)) USER_services().DribbleTouch(p, UserStickOrFacing(p));
}
void ActResetTouchTimer(Player* p, void*) {
  if (p) USER_services().ResetTouchTimer(p);
}

void ActCallRun(Player* p, void*);

// A ball above this height makes the first-touch trick the high one; a
// release this soon after the press cancels it.
constexpr float kUserTrickHighBall = 48.0f;
constexpr std::int32_t kUserTrickCancelTicks = 12;

// Runs on each tick the entry is bound. The press asks for the trick, the entry stays alive while
// the value is positive, and a release with ticksHeld at 12 or less sends the cancel. Returning
// true ends the entry.
bool UserTrick(ButtonEntry* e, std::int32_t value) {
  Player* p = e->player;
  if (e->ticksHeld == 0) USER_services().FirstTouchTrick(p, BALL_getHeightMax() > kUserTrickHighBall ? 2 : 1);
  if (value > 0) return false;
  if (e->ticksHeld <= kUserTrickCancelTicks) USER_services().CancelFirstTouchTrick(p);
  return true;
}

// The kick-off's confirmation by a player outside the free-kick task: at
// a kick-off with the ball at his feet the selection ends.
void ActKickOffConfirm(Player* p, void*) {
  if (GAME_playKind() == PLAY_KICKOFF && p && BALL_state().possessor == p) USER_selectionFlag() = 0;
}

// --- update functions of the handler framework -----------------------------

bool UserAtOnce(ButtonEntry* e, std::int32_t) {
  // Returning true at once makes this a one-shot handler. A null action is allowed: the defending
  // context uses that to bind the shot button to a press without effect.
  if (e->action1) e->action1(e->player, nullptr);
  return true;
}
// If the button is already up on the first tick, both actions run in the same call, press before
// release, so a very short tap still gives the complete pair.
bool UserPressRelease(ButtonEntry* e, std::int32_t value) {
  if (e->ticksHeld == 0 && e->action1) e->action1(e->player, nullptr);
  if (value > 0) return false;
  if (e->action2) e->action2(e->player, nullptr);
  return true;
}

void BindAtOnce(ButtonEntry* e, Player* p, ButtonAction a) { USER_bindEntry(e, UserAtOnce, p, a); }

std::int32_t UserSwitchId(const Player* p) {
  const PadState* s = UserPad(p);
  // The button that switches players depends on the pad's layout and on its current row, so the id
  // has to be asked for at each binding and cannot be stored. Without a pad, layout 0 and row 0
  // are used.
  return USER_switchButtonId(s ? s->layout : 0, s ? s->row : 0);
}

// Dribbling for the binders: in task 26 with no kick committed, and either
// a kick request pending or a shot or lob pressed.
bool UserDribbling(const Player* p, std::int32_t id) {
  if (!p || p->task != PT_DRIBBLE || DRIBBLE_isKickArmed(p)) return false;
  return DRIBBLE_isKickPending(p) || id == UB_SHOOT || id == UB_LOB;
}

// The shot is a clearance when the ball's next touch point (or the ball),
// height kept within 0..80, lies in the player's own half.
bool UserOwnEnd(const Player* p) {
  COORD3 at{0, 0, 0};
  float ticks = 0;
  if (!BALLPLAY_predictedTouch(p, &at, &ticks)) at = BALL_state().position;
  // A z of 0 or more is half 1, below 0 is half 0, and the half whose number equals the team's
  // direction index is its own. A team with index 0 attacks +z, so a ball at z = -300 gives 0 == 0
  // and the shot becomes a clearance.
  return p->team && ((at.z >= 0) ? 1 : 0) == p->team->end;
}

// Bindings for a player on or near the ball. The special cases (pointer pass, cancelled kick,
// trick, one-two) come before the switch and return, because they reuse buttons that the switch
// binds to ordinary kicks.
void BindContext0(ButtonEntry* e, Player* p) {
  const std::int32_t id = e->id;
  const PadState* s = UserPad(p);
  if (s && s->useMouse && id == UB_PASS && !UserDribbling(p, id)) {
    const Player* m = UserPointerMate(p);
    // Without a mate at the pointer, or with the player himself there, the pass goes to the point
    // and not to a player.
    if (!m || m == p)
      USER_bindEntry(e, CHARGE_pointerPass, p, ActPointerPointStart, ActPointerPointFinal, ActLobStart, ActLobFinal);
    else USER_bindEntry(e, CHARGE_pointerPass, p, ActPointerMateStart, ActPointerMateFinal, ActLobStart, ActLobFinal);
    return;
  }
  // Pass pressed while a kick is pending but not yet armed is a cancel and no pass. Once the kick
  // is armed this branch no longer applies.
  if (id == UB_PASS && p->task == PT_DRIBBLE && DRIBBLE_isKickPending(p) && !DRIBBLE_isKickArmed(p)) {
    if (ButtonEntry* list = USER_buttonEntries(PAD_index(p->controller))) {
      // The shot and lob entries lose their handlers first, otherwise their release could still
      // send the final command of the kick being cancelled.
      for (int k = 0; k < kButtonEntries; ++k)
        if (list[k].id == UB_SHOOT || list[k].id == UB_LOB) list[k].update = nullptr;
    }
    GAUGE_finish(UserTeam(p), false);
    BindAtOnce(e, p, ActCancelPendingKick);
    return;
  }
  if (id == UB_TRICK && p->task == PT_FIRST_TOUCH && !(UserPad(p) && UserPad(p)->secondDeflection != 0)) {
    USER_bindEntry(e, UserTrick, p);
    return;
  }
  if ((id == UB_PASS || id == UB_LOB) && USER_services().OneTwoWaiting(p)) {
    // The press is spent on the request and the entry stays unbound, so no pass is charged as
    // well. The request is 2 for the pass button and 1 for the lob button.
    USER_services().OneTwoRequest(p, id == UB_PASS ? 2 : 1);
    return;
  }
  switch (id) {
    case UB_SHOOT:
      if (UserOwnEnd(p)) BindAtOnce(e, p, ActClearance);
      else USER_bindEntry(e, CHARGE_shot, p, ActShotFinal, ActShotStart, ActPendingPower);
      return;
    case UB_PASS:
      if (USER_isControl10Held(p)) BindAtOnce(e, p, ActLoftedPass);
      else USER_bindEntry(e, CHARGE_pass, p, ActPassFinal, ActPassStart);
      return;
    case UB_LOB:
      // The crossing zone is tested first, so control 10 makes no difference there. Its early
      // cross applies to wide positions farther from goal, and all remaining positions get a lob.
      if (UserInCrossingZone(p))
        USER_bindEntry(e, CHARGE_tapOrHold, p, ActCrossFinal, ActCrossStart, ActGroundCross, ActPendingPower);
      else if (USER_isControl10Held(p) && UserInEarlyCrossZone(p))
        USER_bindEntry(e, CHARGE_tapOrHoldEarly, p, ActEarlyCrossFinal, ActEarlyCrossStart, ActGroundEarlyCross,
                       ActPendingPower);
      else USER_bindEntry(e, CHARGE_withPending, p, ActLobFinal, ActLobStart, ActPendingPower);
      return;
    case UB_THROUGH:
      // A ball in the air with no possessor cannot be charged as a through ball, so the button
      // plays a plain pass at once.
      if (UserAirborne()) BindAtOnce(e, p, ActPassStart);
      else if (USER_isControl10Held(p)) USER_bindEntry(e, CHARGE_pass, p, ActLobThroughPass, ActLobThroughGauge);
      else USER_bindEntry(e, CHARGE_passLatched, p, ActThroughFinal, ActThroughStart);
      return;
    case UB_CALL: BindAtOnce(e, p, ActCallRun); return;
    case UB_SKILL: USER_bindEntry(e, UserPressRelease, p, ActDribbleTouch, ActResetTouchTimer); return;
    default: return;
  }
}

void BindContext2(ButtonEntry* e, Player* p) {
  // A player already dribbling or taking a first touch keeps the on-ball bindings even though the
  // context chosen for him is defence.
  if (p->task == PT_DRIBBLE || p->task == PT_FIRST_TOUCH) {
    BindContext0(e, p);
    return;
  }
  // The switch id is compared first, so if the layout places the switch on the lob or shot button,
  // switching wins over the challenge.
  if (e->id == UserSwitchId(p)) BindAtOnce(e, p, ActSwitch);
  else if (e->id == UB_LOB && !UserAirborne()) BindAtOnce(e, p, ActChallenge);
  else if (e->id == UB_SHOOT && !UserAirborne()) BindAtOnce(e, p, nullptr);
}

void BindContext3(ButtonEntry* e, Player* p) {
  // Here the lob button is compared before the switch id, the reverse of BindContext2, so with a
  // shared button the lob branch wins.
  if (e->id == UB_LOB) {
    if (!UserAirborne()) BindAtOnce(e, p, ActChallenge);
    else USER_bindEntry(e, CHARGE_powerAndSwitch, p, ActLobIfDribbling);
  } else if (e->id == UserSwitchId(p)) {
    BindAtOnce(e, p, ActSwitch);
  } else if (e->id == UB_SHOOT) {
    // The half is judged by the player who would meet a high ball, which may be a mate. In the
    // team's own half the button hands over control through ActHighBallSwitch, in the other half
    // it charges a shot.
    const Player* h = p;
    if (BALL_state().possessor != p)
      if (const Player* m = PLAYER_findHighBallMate(p)) h = m;
    if (h->team && ((h->Position().z >= 0) ? 1 : 0) == h->team->end) BindAtOnce(e, p, ActHighBallSwitch);
    else USER_bindEntry(e, CHARGE_powerAndSwitch, p, ActShotIfDribbling);
  } else if (e->id == UB_CALL) {
    BindAtOnce(e, p, ActCallRun);
  }
}

void BindContext9(ButtonEntry* e, Player* p) {
  // With the default of 300 the last task tick that still binds a button is 300 - 46 = 254. From
  // tick 255 on, new presses do nothing.
  const std::int32_t limit = Settings::Instance().GetIntOr("GOALIE_TIME_BEFORE_USER_KICK", kUserKeeperTimeDefault);
  if (p->taskTicks > limit - kUserKeeperMargin) return;
  if (e->id == UB_PASS) USER_bindEntry(e, CHARGE_throw, p, ActKeeperThrow);
  else if (e->id == UB_THROUGH) BindAtOnce(e, p, ActKeeperDrop);
  else if (e->id == UB_SHOOT || e->id == UB_LOB) BindAtOnce(e, p, ActKeeperKick);
}

void UserBinder(ButtonEntry* e, Player* p, void* context) {
  // The context travels as a pointer to USER_dispatchButtons' own parameter, which stays alive for
  // the whole dispatch. It must not be kept beyond that call.
  USER_bindButton(*static_cast<const std::int32_t*>(context), e, p);
}

// --- the free kick's variants ------------------------------------------------

// The variant a free-kick charge fires: the command and its flag.
struct FreeKickVariant {
  FreeKickCommand command;
  std::int32_t flag;
};
// The variant of each entry, written when the binder chooses it.
FreeKickVariant g_freeKickVariant[kControllerSlots][kButtonEntries];

// Finds the variant by the entry's position in its pad's list, as the variant table has the same
// slots and entries. An entry outside that list, or a null one, gives null, and callers then do
// nothing.
FreeKickVariant* UserVariantOf(const Player* p, const ButtonEntry* e) {
  const std::int32_t slot = PAD_index(p ? p->controller : nullptr);
  ButtonEntry* list = USER_buttonEntries(slot);
  if (!list || e < list || e >= list + kButtonEntries) return nullptr;
  return &g_freeKickVariant[slot][e - list];
}

// Actions are handed the player but not the entry they fire from. UserFreeKickCharge publishes the
// entry here around its charge update and clears it afterwards, so the value is meaningful just
// during that call.
ButtonEntry* g_firingEntry = nullptr;
void ActFreeKickFire(Player* p, void*) {
  const FreeKickVariant* v = UserVariantOf(p, g_firingEntry);
  // The task is checked again at firing, since the player can have left the free-kick task between
  // press and release.
  if (v && p && p->task == PT_FREEKICK_TAKER) USER_services().FreeKick(p, v->command, GAUGE_get(UserTeam(p)), v->flag);
}
void ActFreeKickAim(Player* p, void*) {
  if (p) USER_services().FreeKickAim(p);
}
bool UserFreeKickCharge(ButtonEntry* e, std::int32_t value) {
  g_firingEntry = e;
  const bool done = CHARGE_freeKick(e, value);
  g_firingEntry = nullptr;
  return done;
}

// Stores the variant and sets the fill time before binding the charge. ActFreeKickFire later reads
// the stored variant, so changing the held controls after the press does not change which kick is
// played.
void UserBindVariant(Player* p, ButtonEntry* e, FreeKickCommand c, std::int32_t flag, const char* timeKey) {
  FreeKickVariant* v = UserVariantOf(p, e);
  if (!v) return;
  *v = FreeKickVariant{c, flag};
  // The fill times are float settings (an int stored under the key reads the
  // same); reading their bits as an int would give a fill of years.
  GAUGE_setFillTime(p, SIM_floatToInt(Settings::Instance().GetFloatOr(timeKey, float(kUserFreeKickFillTime))));
  USER_bindEntry(e, UserFreeKickCharge, p, ActFreeKickFire, ActFreeKickAim);
}

bool UserLayoffPartnerReady(const Player* p) { return DIRECTFK_isPartnerReady(const_cast<Player*>(p)); }

void UserBindFreeKickLob(Player* p, ButtonEntry* e) {
  const bool noLayoff = USER_services().FreeKickLayoffKind(p) == 0;
  const bool partner = UserLayoffPartnerReady(p);
  // Control 13 is tried before control 12. If the layoff cannot be played, because one is already
  // set or the partner is not ready, the chain falls through to the plain lob, which needs the
  // taker to be ready.
  if (USER_isControl13Active(p) && noLayoff && partner)
    UserBindVariant(p, e, FKC_LAYOFF_LOB, 0, "DFK_LOB_POWERUP_TIME");
  else if (USER_isControl12Active(p) && noLayoff && partner)
    UserBindVariant(p, e, FKC_DUMMY_LAYOFF_LOB, 0, "DFK_LOB_POWERUP_TIME");
  else if (USER_services().FreeKickReady(p)) UserBindVariant(p, e, FKC_LOB, 0, "DFK_LOB_POWERUP_TIME");
}
void UserBindFreeKickPass(Player* p, ButtonEntry* e) {
  const bool noLayoff = USER_services().FreeKickLayoffKind(p) == 0;
  if (USER_isControl13Active(p) && noLayoff && UserLayoffPartnerReady(p))
    UserBindVariant(p, e, FKC_LAYOFF_PASS, 0, "DFK_PASS_POWERUP_TIME");
  else if (USER_services().FreeKickReady(p)) UserBindVariant(p, e, FKC_PASS, 0, "DFK_PASS_POWERUP_TIME");
}
// The pointer pad's free-kick button binds the lob or the pass onto the
// entry it runs on (the entry comes as the argument).
void ActFreeKickPointerLob(Player* p, void* arg) {
  if (arg) UserBindFreeKickLob(p, static_cast<ButtonEntry*>(arg));
}
void ActFreeKickPointerPass(Player* p, void* arg) {
  if (arg) UserBindFreeKickPass(p, static_cast<ButtonEntry*>(arg));
}

// --- the pad update ------------------------------------------------------------

// The payload of a controller state is the pad record's two buffers; the
// input step writes the one that is not current, the second while the
// record's current index stays 0.
constexpr int kUserPayloadHalf = 1;

void UserRouteMouse(PadState& s) {
  std::int16_t* c = s.commands;
  // The three button controls are cleared before the mouse values are laid in, so nothing from the
  // ordinary layout survives in them. Each row then spreads controls 24 to 26 over the buttons
  // differently.
  c[7] = c[8] = c[9] = 0;
  switch (s.row) {
    case 0:
      c[7] = c[25];
      // PAD_update routes the mouse before it chooses the new context, so this test sees the
      // context of the previous update.
      c[8] = (s.context == 2 || s.context == 8) ? c[26] : c[24];
      break;
    case 1:
      c[7] = c[24];
      c[9] = c[25];
      c[8] = c[26];
      break;
    default:
      c[9] = c[24];
      c[6] = c[25];
      c[8] = c[26];
      break;
  }
}

// Works out stick B's world heading and deflection and starts skill moves from it. Controls 2 and
// 3 are borrowed as scratch space along the way and put back each time, because they become the
// previous values on the next update.
void UserUpdateStickB(ControllerSlot& slot, PadState& s, Player* p) {
  std::int16_t* c = s.commands;
  const std::int16_t own2 = c[2], own3 = c[3];
  const auto fromStickA = [&] {
    c[2] = std::int16_t(c[0] * 128);
    c[3] = std::int16_t(c[1] * 128);
  };
  bool skills = false;
  for (int k = 0; k < 4; ++k) skills = skills || c[18 + k] != 0;
  if (skills) {
    fromStickA();
    // A skill-slot button plays its slot's move toward stick A's side of
    // the player's facing (centred without a direction).
    const Player* holder = BALL_state().possessor;
    if (holder && holder->team == p->team) {
      float angle = 0, magnitude = 0;
      PAD_stickToAngle(c[3], c[2], &angle, &magnitude);
      // The stick angle is turned into a world heading with control 30 (1024 steps to a turn) and
      // then taken relative to the facing. With control 30 at 256, a stick angle of 0 and a facing
      // of 0, x is 0.25 turn.
      const float x =
          magnitude > 0 ? MATH_wrapTurns(MATH_wrapTurns(float(c[30]) / 1024 + angle) - UserFacing(p)) : 0.0f;
      // With several skill buttons down the lowest index comes first. Once a move is passed on,
      // USER_skillMove's stamp refuses the rest for the same ball motion.
      for (int k = 0; k < 4; ++k)
        if (c[18 + k] != 0) USER_skillMove(p, x, k);
    }
    c[2] = own2;
    c[3] = own3;
  }
  // Control 15 lets stick A act as stick B: the angle below is read from A's values, scaled by
  // 128.
  if (c[15] != 0) fromStickA();
  float angle = 0, magnitude = 0;
  PAD_stickToAngle(c[3], c[2], &angle, &magnitude);
  c[2] = own2;
  c[3] = own3;
  s.secondHeading = MATH_wrapTurns(float(c[30]) / 1024 + angle);
  s.secondDeflection = magnitude;
  const std::int32_t now = SIM_now();
  if (magnitude > kUserStickBPush) {
    // The heading is locked for as long as the stick is pushed, whoever has the ball. The skill
    // request on the next lines additionally needs a holder from the player's own team.
    PAD_lockHeading(p, s.secondHeading, 1);
    const Player* holder = BALL_state().possessor;
    if (holder && holder->team == p->team) USER_services().SkillStick(p);
    ++s.stickBHoldCount;
    s.stickBPushTick = now;
    s.heldUntil = 0;
  } else {
    s.stickBHoldCount = 0;
    // For up to three ticks after the last push a dribbling player still sends the flick, with the
    // hold count already back at 0. The lower bound rejects a push tick that lies in the future.
    const std::int32_t since = now - s.stickBPushTick;
    if (p->task == PT_DRIBBLE && since >= 0 && since <= 3) USER_services().SkillStick(p);
  }
  (void)slot;
}

}  // namespace

// --- services -------------------------------------------------------------------

void UserServices::Shot(Player* p, float d, float power, float magnitude, std::int32_t modA, std::int32_t modB,
                        std::int32_t final) {
  // The default services hand the kick commands to the ball control unchanged. Another set can be
  // put in their place through USER_setServices, which is why the actions above go through
  // USER_services() and do not call the ball control themselves.
  AI_ballControl()->Shot(p, d, power, magnitude, modA, modB, final);
}
void UserServices::Pass(Player* p, float d, float power, std::int32_t a, std::int32_t b) {
  // The ball control's pass takes the request's first flag and the final
  // flag as its second.
  AI_ballControl()->Pass(p, d, power, a, b);
}
void UserServices::ThroughPass(Player* p, float d, float power, std::int32_t flag) {
  AI_ballControl()->ThroughPass(p, d, power, flag);
}
void UserServices::LobThrough(Player* p, float d, float power, std::int32_t flag) {
  AI_ballControl()->LobThrough(p, d, power, flag);
}
void UserServices::Lob(Player* p, float d, float power, std::int32_t flag) { AI_ballControl()->Lob(p, d, power, flag); }
void UserServices::Cross(Player* p, std::int32_t kind, float d, float power, std::int32_t a, std::int32_t b) {
  AI_ballControl()->Cross(p, kind, d, power, float(a), b);
}
void UserServices::Clearance(Player* p, float d) { AI_ballControl()->Clearance(p, d); }
void UserServices::OneTwoRequest(Player* p, std::int32_t request) { AI_ballControl()->OneTwoRequest(p, request); }
// The default answer does not depend on the player: it is true whenever a one-two awaits its
// request.
bool UserServices::OneTwoWaiting(const Player*) { return ONETWO_isAwaitingRequest(); }
void UserServices::FirstTouchTrick(Player*, std::int32_t) {}
void UserServices::CancelFirstTouchTrick(Player*) {}
void UserServices::SetPlacedKickPower(Player* p, float power) { AI_ballControl()->SetPlacedKickPower(p, power); }
void UserServices::CancelPendingKick(Player*) {}
void UserServices::StartChallenge(Player* p) { PLAYER_setTask(p, PT_STRIP_TACKLE, true, 0, 1, nullptr); }
void UserServices::SwitchPlayer(Player* p) { p->AutoSwitchControl(true); }
void UserServices::MovePad(Player* from, Player* to) { PLAYER_switchUserControl(from, to, 1, 0, -1); }
void UserServices::WallCommand(Player* p, std::int32_t command) { WALL_giveCommand(p, command, 0); }
void UserServices::PenaltyStyle(Player*, std::int32_t) {}
void UserServices::PenaltyKick(Player*, float) {}
// The user's goalkeeper distributes through the goalkeeper's own actions:
// the throw at the charged power, the drop to his feet, the kick along the
// stick.
void UserServices::KeeperThrow(Player* p, float power) { ACTION_goalieThrowBall(p, &power); }
void UserServices::KeeperDrop(Player* p) { gtask_dropBallToFeet(p); }
void UserServices::KeeperKick(Player* p) { ACTION_goalieKickBall(p, nullptr); }
void UserServices::DribbleTouch(Player*, float) {}
void UserServices::ResetTouchTimer(Player*) {}
namespace {
// Both hooks may be null. CalledRun tests each before use and falls back to its own handling of
// the run.
UserPostPassHook g_postPassHook = nullptr;
UserCalledRunHook g_calledRunHook = nullptr;
}  // namespace
void USER_setPostPassHook(UserPostPassHook hook) { g_postPassHook = hook; }
void USER_setCalledRunHook(UserCalledRunHook hook) { g_calledRunHook = hook; }

void UserServices::CalledRun(Player*, Player* r, const COORD3& target, std::int32_t) {
  if (r && g_postPassHook &&
      ((r == BALL_state().controller && r->task == PT_DRIBBLE) || r->taskCountdown > 0)) {
    // A runner who is dribbling as the ball's controller, or who has a task countdown running, is
    // left to this hook, and none of the limits below are applied to him.
    g_postPassHook(r, target);
    return;
  }
  // Only a computer-controlled runner in open play who is free to go.
  if (!r || r->controller || GAME_playKind() != PLAY_IN_PLAY || r->task == kUserTaskBlocked ||
      r->busyTicks > kUserRunBlockLimit)
    return;
  const COORD3 from = r->Position();
  // The old run arrow is removed before the new one is added, so a repeated call moves it and does
  // not pile up a second.
  INDICATOR_cancel(r, kUserRunIndicator);
  INDICATOR_add(r, kUserRunIndicator, kUserRunIndicatorTicks, from.x, from.z, target.x, target.z);
  if (g_calledRunHook) {
    // With this hook set, the move target, the run task and the match event are left to it; the
    // indicator has been placed already.
    g_calledRunHook(r, target);
    return;
  }
  // The target is set before the task, so it is in place when the run task begins.
  r->SetMoveTarget(target);
  PLAYER_setTask(r, kUserTaskRun, false, 0, 0, nullptr);
  // The event carries the runner's pointer itself, not a copy of the player, which is why the
  // address of r and the size of a pointer are passed.
  EVENTBUS_send(kUserRunEvent, &r, sizeof r);
}
void UserServices::SkillStick(Player* p) { USER_stickBFlick(p); }
void UserServices::StarMove(Player* p, float heading) { DRIBBLE_tryGestureSkill(p, heading, true, nullptr); }
void UserServices::SkillMove(Player* p, float x, std::int32_t index) { DRIBBLE_trySlotSkill(p, x, index); }
void UserServices::FirstTouchDirection(Player* p, float heading) { trap_requestDirection(p, heading, 1); }
// The taker's kick commands.
void UserServices::FreeKick(Player* p, FreeKickCommand c, float power, std::int32_t flag) {
  switch (c) {
    case FKC_DRIVEN_SHOT: DIRECTFK_commandDrivenShot(p, power); break;
    case FKC_DRIVEN_SHOT_LAYOFF: DIRECTFK_commandDrivenShotWithLayoff(p, power); break;
    case FKC_FINESSE_SHOT: DIRECTFK_commandFinesseShot(p, power); break;
    case FKC_FINESSE_SHOT_LAYOFF: DIRECTFK_commandFinesseShotWithLayoff(p, power); break;
    // USER_bindFreeKick gives flag 0 for the driven kick and 1 for the finesse kick, so the
    // comparison hands over true for driven.
    case FKC_DUMMY_RUN: DIRECTFK_commandDummyRun(p, power, flag == 0); break;
    case FKC_LOB: DIRECTFK_commandLob(p, power); break;
    case FKC_LAYOFF_LOB: DIRECTFK_commandLayoffLob(p, power); break;
    case FKC_DUMMY_LAYOFF_LOB: DIRECTFK_commandDummyLayoffLob(p, power); break;
    case FKC_PASS: DIRECTFK_commandPass(p, power); break;
    case FKC_LAYOFF_PASS: DIRECTFK_commandLayoffPass(p, power); break;
    default: break;
  }
}
bool UserServices::FreeKickReady(const Player* p) { return DIRECTFK_isAimingReady(p); }
std::int32_t UserServices::FreeKickLayoffKind(const Player* p) {
  const DirectFKTask* t = DIRECTFK_record(const_cast<Player*>(p));
  // No free-kick record reads as mode 0, which the binders take as no layoff chosen yet.
  return t ? t->info.layoffMode : 0;
}
void UserServices::FreeKickAim(Player*) {}
void UserServices::DirectionEvent(Player* p, std::int32_t direction, bool sprint, bool control13) {
  // The event goes out as raw bytes, so receivers depend on this order and these types: pointer,
  // direction, then two bytes that are 0 or 1.
  struct {
    Player* player;
    std::int32_t direction;
    std::uint8_t sprint, control13;
  } payload{p, direction, std::uint8_t(sprint ? 1 : 0), std::uint8_t(control13 ? 1 : 0)};
  EVENTBUS_send(kUserDirectionEvent, &payload, sizeof payload);
}

// Hands out a reference that callers write through. PAD_updateAll sets it when a restart begins,
// and ActKickOffConfirm and ActClearSelection clear it once the choice is made. While it is 0, the
// penalty and free-kick contexts are not chosen.
std::uint8_t& USER_selectionFlag() {
  static std::uint8_t flag = 0;
  return flag;
}

UserServices& USER_services() { return *g_userServices; }
// Null restores the default set, so USER_services() has an object to return at all times. The
// pointer is stored without taking ownership, so a replacement must outlive its use.
void USER_setServices(UserServices* s) { g_userServices = s ? s : &g_defaultUserServices; }

// --- pad controls ---------------------------------------------------------------------

bool PAD_isControlActive(const ControllerSlot* pad, std::int32_t i) {
  const std::int32_t t = UserControlType(PAD_state(pad), i);
  return (t >= 1 && t <= 4) || t == 6;
}

bool PAD_controlPressedNow(const ControllerSlot* pad, std::int32_t i) {
  const PadState* s = PAD_state(pad);
  if (!s || i < 0 || i >= kPadCommands) return false;
  // Compares this update's value with the previous one at the same index. That holds across a
  // change of layout row because PAD_update has already moved the previous values to the new row's
  // places.
  return PAD_controlJustPressed(UserControlType(s, i), s->previousCommands[i], s->commands[i]);
}

bool PAD_controlReleasedNow(const ControllerSlot* pad, std::int32_t i) {
  const PadState* s = PAD_state(pad);
  if (!s || i < 0 || i >= kPadCommands) return false;
  return PAD_controlJustReleased(UserControlType(s, i), s->previousCommands[i], s->commands[i]);
}

void PAD_remapPreviousBuffer(std::int16_t* previous, std::int32_t buttonConfig, std::int32_t previousRow,
                             std::int32_t row) {
  if (!previous || previousRow == row) return;
  // Works on a copy because the moves overlap: writing straight into the buffer could overwrite a
  // value that a later step still has to read. If the old row puts a control at index 7 and the
  // new one at 9, the value of index 7 ends up at 9.
  std::int16_t laid[kPadLayoutControls];
  for (int i = 0; i < kPadLayoutControls; ++i) laid[i] = previous[i];
  for (int i = 0; i < kPadLayoutControls; ++i) {
    const std::int32_t from = PAD_layoutTarget(buttonConfig, previousRow, i);
    const std::int32_t to = PAD_layoutTarget(buttonConfig, row, i);
    laid[to] = previous[from];
  }
  for (int i = 0; i < kPadLayoutControls; ++i) previous[i] = laid[i];
}

std::int32_t PAD_directionIndex(std::int32_t x, std::int32_t y) {
  // Only directions exactly on an axis get an index: 0 for +y, 1 for +x, 2 for -y and 3 for -x. A
  // centred stick falls into the first test and gives 2, and a diagonal such as (3, -1) gives -1.
  if (x == 0) return y > 0 ? 0 : 2;
  if (y == 0) return x > 0 ? 1 : 3;
  return -1;
}

// Runs one pad for one tick. The order matters: controls are laid out first, the stick is read
// from them, the context is chosen from the updated state, and the buttons are dispatched last
// because their binders read all of it.
void PAD_update(std::int32_t index) {
  if (index < 0 || index >= kControllerSlots) return;
  ControllerSlot& slot = CONTROL_slot(index);
  Player* p = slot.player;
  PadState* ps = PAD_state(&slot);
  if (!p || !ps) return;
  PadState& s = *ps;
  if (s.handlersPlayer != p) {
    // A new player: a fresh pad gets its list, a switch resets it so that
    // a button still held is no new press.
    if (!s.handlersPlayer) {
      // Runs once, when the pad first gets a player. The settings read here are kept when the pad
      // later switches to another player.
      USER_registerButtonHandlers(index);
      s.context = 0;
      s.buttonConfig = slot.value >= 0 && slot.value <= 4 ? slot.value : 0;
      s.autoSwitchLevel = PAD_autoSwitchLevelSetting(index);
      s.useMouse = PAD_links().usesMouse ? PAD_links().usesMouse(index) : 0;
    } else {
      USER_resetButtonHandlers(index);
    }
    s.handlersPlayer = p;
  }
  std::int16_t payload[2][kPadLayoutControls];
  static_assert(sizeof payload == kControllerStateBytes, "a controller state is the record's two buffers");
  // The state is copied as bytes into a local array, so it can be read as 16-bit controls. Masking
  // the index with 1 keeps it within the two states.
  std::memcpy(payload, slot.states[slot.current & 1], sizeof payload);
  const std::int16_t* in = payload[kUserPayloadHalf];

  // 1. The layout row and the laid-out controls; the last tick's kept.
  s.layout = in[31];
  const std::uint8_t* types = PAD_getCommandModes(s.layout);
  s.previousRow = s.row;
  s.row = PAD_chooseLayoutRow(p);
  // Must happen before the new layout is applied, as that overwrites commands with this tick's
  // values.
  for (int i = 0; i < kPadLayoutControls; ++i) s.previousCommands[i] = s.commands[i];
  // If the row changed, a button held throughout may now sit at another index. Without moving the
  // old values along, it would look released at one place and freshly pressed at the other.
  PAD_remapPreviousBuffer(s.previousCommands, s.buttonConfig, s.previousRow, s.row);
  PAD_applyLayoutValues(in, s.commands, s.buttonConfig, s.row, types);
  if (s.useMouse) UserRouteMouse(s);
  // Control 27 stands in for control 11 when it is set, and at 0 leaves the laid-out value alone.
  if (s.commands[27] != 0) s.commands[11] = s.commands[27];

  // 2. Stick A from controls 1 and 0.
  const std::int32_t type0 = UserControlType(&s, 0);
  std::int32_t x = 0, y = 0;
  if (UserDigitalType(type0)) {
    x = s.commands[1];
    y = s.commands[0];
  } else if (UserAnalogType(type0)) {
    // Analog values are scaled by 128 while digital ones go in as they are. Any other type leaves
    // x and y at 0, so the stick reads as centred.
    x = s.commands[1] * 128;
    y = s.commands[0] * 128;
  }
  float raw = 0, magnitude = 0;
  PAD_stickToAngle(x, y, &raw, &magnitude);
  s.stickRawAngle = raw;
  s.stickDeflection = magnitude;

  // 3. The direction event, in the modes of the tutorial's first lesson
  // (alone or with the others; no game state takes those numbers), or its
  // sprint step.
  const std::int32_t mode = GAME_flow().practiceMode;
  const bool phaseOk = mode == 30 || mode == 34;
  // The tutorial's sprint step (its state 6) sends it whatever the stick.
  if (phaseOk && ((magnitude != 0 && s.stickHeading != s.lastStickHeading) || PRACTICE_stage() == 6)) {
    const bool sprint = UserActive(p, 11) && UserControl(p, 11) != 0 && PLAYER_getAnimMotion(p) >= kUserSprintSpeed;
    USER_services().DirectionEvent(p, PAD_directionIndex(x, y), sprint, UserControl(p, 13) != 0);
  }

  // 4. and 5. The stick's world heading.
  if (magnitude != 0) {
    s.ticksWithoutStick = 0;
    // Kept while the stick is centred, so the last direction that was really pushed is not lost.
    s.lastStickHeading = s.stickHeading;
  } else {
    ++s.ticksWithoutStick;
  }
  // Control 30 holds an angle in 1024 steps to a turn, which is added to the stick's own angle:
  // 256 steps and a raw angle of 0.5 give 0.75 turn.
  s.stickHeading = MATH_wrapTurns(MATH_wrapTurns(float(s.commands[30]) / 1024 + raw));

  // 6. Smoothing.
  float d = 0;
  const bool has = PAD_getStickDirection(&slot, &d);
  PAD_smoothAngle(&s, has, d, UserFacing(p));

  // 7. to 9.
  USER_updateContext(p);
  // Stick B comes between context and buttons, because the trick binding tests this tick's second
  // deflection.
  UserUpdateStickB(slot, s, p);
  USER_dispatchButtons(s.context, p);
}

void PAD_updateAll() {
  // A new restart opens its choice (kick-off option, free-kick variant,
  // penalty style) until a binding closes it; open play closes it.
  static std::int32_t lastKind = -1;
  const std::int32_t kind = GAME_playKind();
  // The flag is touched when the kind of play changes and not on each tick; otherwise a choice
  // closed by a binding would be opened again at once. Starting from -1 makes the first update
  // count as a change.
  if (kind != lastKind) {
    // The range test relies on the restart kinds lying together between kick-off and throw-in.
    // Kinds outside it, open play apart, leave the flag as it is.
    if (kind >= PLAY_KICKOFF && kind <= PLAY_THROWIN) USER_selectionFlag() = 1;
    else if (kind == PLAY_IN_PLAY) USER_selectionFlag() = 0;
    lastKind = kind;
  }
  for (int i = 0; i < kControllerSlots; ++i)
    if (CONTROL_slot(i).player) PAD_update(i);
}

// The users' tactic buttons (their module's; nothing without it).
void TACTICS_checkAllControllers();
// Being weak, this empty body gives way at link time to an ordinary definition of the same
// function, and lets the program link if there is none.
__attribute__((weak)) void TACTICS_checkAllControllers() {}

void CONTROL_updateHumanPlayers() {
  PAD_updateAll();
  TACTICS_checkAllControllers();
}

// --- contexts --------------------------------------------------------------------------

Player* USER_keeperControlPlayer(std::int32_t team) {
  // The pad is remembered, not the player, so the result is whoever that pad drives now, or null
  // once it drives nobody.
  return team == 0 || team == 1 ? (g_keeperPad[team] ? g_keeperPad[team]->player : nullptr) : nullptr;
}

// The rules run from most to least specific, and the early returns end the search. UC_NONE is a
// real answer: the dispatch then resets the pad's button entries.
std::int32_t USER_chooseContext(Player* p) {
  if (!p || !p->team) return UC_NONE;
  const GameFlow& g = GAME_flow();
  const BALL_STATE_DEF& ball = BALL_state();
  const std::int32_t k = GAME_playKind();
  const std::int32_t team = p->team->index;
  const Player* holder = ball.possessor;
  // 1.
  if (g.gameState == GS_PENALTY) {
    if (!holder) return UC_NONE;
    if (UserIsKeeper(holder) && holder->task != PT_PENALTY_TAKER && holder->task != PT_SHOOTOUT_TAKER) return UC_NONE;
  }
  // 2. The goalkeeper-control pad, held by control 6 while the team has
  // not the ball and ball and goalkeeper lie in its own half.
  if (k == PLAY_IN_PLAY && (team == 0 || team == 1)) {
    const bool teamHasBall = holder && holder->team == p->team;
    if (UserControl(p, 6) != 0 && !teamHasBall) {
      const Player* keeper = p->team->goalkeeper;
      const std::int32_t end = p->team->end;
      // The first pad to ask keeps the role: a second one holding control 6 cannot take it while
      // the entry is set.
      if (!g_keeperPad[team] && keeper && ((ball.position.z >= 0) ? 1 : 0) == end &&
          ((keeper->Position().z >= 0) ? 1 : 0) == end)
        g_keeperPad[team] = p->controller;
    } else if (UserControl(p, 6) == 0 && g_keeperPad[team] == p->controller) {
      // Just the pad that holds the role gives it up, by letting go of control 6. Its team winning
      // the ball does not end it while the control stays down.
      g_keeperPad[team] = nullptr;
    }
  }
  // 3.
  if (k == PLAY_STOPPAGE || k == PLAY_FIRST_KICK_AWAITED || k == PLAY_STOPPED || p->task == PT_KICKOFF_TAKER || p->task == PT_KICKOFF_PARTNER ||
      (g.matchFlags & MF_PAUSED))
    return UC_NONE;
  // When the other team takes the penalty, the goalkeeper gets no button context.
  if ((k == PLAY_PENALTY || k == PLAY_SHOOTOUT) && UserIsKeeper(p) && team != g.restartTeam) return UC_NONE;
  if (p->task == PT_PENALTY_TAKER || p->task == PT_SHOOTOUT_TAKER) return USER_selectionFlag() ? UC_PENALTY : UC_NONE;
  // 4.
  if (k == PLAY_KICKOFF) return g.restartTeam == team ? UC_KICKOFF_OWN : UC_KICKOFF_OTHER;
  std::int32_t r = UC_RESTART;
  bool onlyLastRule = false;
  const Player* c = ball.controller;
  if (k == PLAY_IN_PLAY || k == PLAY_STOPPAGE_AWARD) {
    const Player* q = ball.lastKicker;
    const std::int32_t t = UserTicksSinceKick();
    const auto kickerRule = [&]() -> bool {
      // The player who has just kicked gets no context for up to 20 ticks, so a button still held
      // does not become a defensive action. Inside the box he attacks the rule is lifted.
      if (p == q && t <= kUserOwnKick && !UserInBox(p, false)) return true;
      return false;
    };
    if (c) {
      if (p == c) {
        r = UC_ATTACK;
      } else if (UserOpponents(c, p) && BALL_getHeightMax() >= kUserHighBall && !holder &&
                 (p->task == PT_DRIBBLE || p->task == PT_FIRST_TOUCH || p->team->ballChaser == p ||
                  !p->team->ballChaser)) {
        // An opponent controls the ball, but it is high and held by nobody, so a player who can go
        // for it gets the attacking bindings. Step 7 is then skipped, leaving the free-kick taker
        // rule at the end.
        r = UC_ATTACK;
        onlyLastRule = true;
      } else {
        r = kickerRule() ? UC_NONE : UC_DEFEND;
      }
    } else {
      const Player* l = ball.lastPossessor;
      if (UserOpponents(l, p) && !UserIsKeeper(l) && t <= kUserRecentKick && q &&
          MATH_approxLength2D(q->Position().x - p->Position().x, q->Position().z - p->Position().z) <= kUserKickerNear)
        r = UC_DEFEND;
      else if (BALL_getHeightMax() >= kUserLooseHeight) r = UC_ATTACK;
      else if (p->team->firstToBall == p || SETPIECE_getDesignatedTaker() == p) r = UC_LOOSE;
      else r = kickerRule() ? UC_NONE : UC_DEFEND;
    }
  } else {
    // 6.
    if (USER_selectionFlag() && holder && holder->team == p->team) {
      if (p == SETPIECE_getCurrentTaker())
        r = p->task != PT_FREEKICK_TAKER || USER_services().FreeKickReady(p) ? UC_FREE_KICK : UC_NONE;
      else r = UC_RESTART;
    }
  }
  // 7.
  if (!onlyLastRule) {
    if (k == PLAY_IN_PLAY && UserIsKeeper(p) && holder == p && ball.handHolder == p) {
      r = UC_KEEPER_BALL;
    } else if (r == UC_DEFEND) {
      if (p->task == PT_DRIBBLE) r = UC_ATTACK;
      else if (p->task == PT_FIRST_TOUCH) {
        float mine = 0, theirs = 0;
        // Reads a float at byte 40 of the first-touch task's data, so this depends on that task's
        // layout; copying the bytes avoids alignment trouble. The controller's value gets an
        // allowance of 20: with theirs at 15, mine at 30 attacks (30 < 35) and mine at 36 stays in
        // defence.
        std::memcpy(&mine, p->taskData + 40, sizeof mine);
        if (c) std::memcpy(&theirs, c->taskData + 40, sizeof theirs);
        if (!c || c->task != PT_FIRST_TOUCH || mine < theirs + 20) r = UC_ATTACK;
      }
    }
  }
  // A player in the free-kick taker's task gets the free-kick context or none, whatever the rules
  // above picked.
  if (p->task == PT_FREEKICK_TAKER && r != UC_FREE_KICK) r = UC_NONE;
  return r;
}

void USER_updateContext(Player* p) {
  const std::int32_t choice = USER_chooseContext(p);
  PadState* s = UserPad(p);
  if (!s) return;
  // Handlers bound under one context must not live on in another. No reset is needed around
  // UC_NONE, because the dispatch clears the entries itself in that context.
  if (choice != UC_NONE && s->context != UC_NONE && choice != s->context) USER_resetButtonHandlers(PAD_index(p->controller));
  s->context = choice;
}

void USER_dispatchButtons(std::int32_t context, Player* p) {
  PadState* s = UserPad(p);
  const std::int32_t slot = PAD_index(p ? p->controller : nullptr);
  ButtonEntry* list = USER_buttonEntries(slot);
  if (!s || !list) return;
  if (context == UC_NONE) {
    USER_resetButtonHandlers(slot);
    return;
  }
  std::int32_t previous[kButtonEntries], current[kButtonEntries];
  for (int k = 0; k < kButtonEntries; ++k) {
    // Entry k listens to control 6 + k, so entry 1 follows control 7. Both value sets are laid out
    // for the same row, which makes the press test valid.
    previous[k] = s->previousCommands[6 + k];
    current[k] = s->commands[6 + k];
  }
  USER_dispatchEntries(list, kButtonEntries, previous, current, AI_tickIncrement(), UserBinder, p, &context);
}

void USER_bindButton(std::int32_t context, ButtonEntry* e, Player* p) {
  if (!e || !p) return;
  switch (context) {
    case UC_ATTACK: BindContext0(e, p); return;
    case UC_DEFEND: BindContext2(e, p); return;
    case UC_LOOSE: BindContext3(e, p); return;
    case UC_FREE_KICK: USER_bindFreeKick(p, e); return;
    case UC_KICKOFF_OWN:
    case UC_KICKOFF_OTHER:
    case UC_RESTART:
      // Switching works in all three contexts, the wall commands just in the general restart.
      // UserWall also drops them unless the player's task is the wall.
      if (e->id == UserSwitchId(p)) BindAtOnce(e, p, ActSwitch);
      else if (context == UC_RESTART && (e->id == UB_THROUGH || e->id == UB_LOB || e->id == UB_PASS))
        BindAtOnce(e, p, ActWall2);
      else if (context == UC_RESTART && e->id == UB_SHOOT) BindAtOnce(e, p, ActWall4);
      return;
    case UC_PENALTY:
      if (e->id == UB_SHOOT && !SETPIECE_isOtherTakerPending())
        USER_bindEntry(e, CHARGE_penalty, p, ActChooseStyle, ActClearSelection, nullptr);
      return;
    case UC_KEEPER_BALL: BindContext9(e, p); return;
    default: return;
  }
}

void USER_bindFreeKick(Player* p, ButtonEntry* e) {
  if (!p || !e) return;
  // The fill rate has to be 0, meaning no charge is running. Without that, a second button could
  // overwrite the fill time and start another variant in the middle of a charge.
  const bool taker = p->task == PT_FREEKICK_TAKER && !SETPIECE_isOtherTakerPending() && GAUGE_getFillRate(p) == 0;
  const PadState* s = UserPad(p);
  const bool noLayoff = USER_services().FreeKickLayoffKind(p) == 0;
  switch (e->id) {
    case UB_SHOOT: {
      if (!taker) return;
      const bool driven = USER_isControl10Held(p) && UserActive(p, 10);
      const char* key = driven ? "DFK_DRIVEN_POWERUP_TIME" : "DFK_FINESSE_POWERUP_TIME";
      // Unlike the lob and the pass, a shot with control 12 or 13 active and no partner ready
      // binds nothing and does not fall back to the plain shot. Control 12 is also tested first
      // here, the reverse of the lob.
      if (USER_isControl12Active(p) && noLayoff) {
        if (UserLayoffPartnerReady(p)) UserBindVariant(p, e, FKC_DUMMY_RUN, driven ? 0 : 1, key);
      } else if (USER_isControl13Active(p) && noLayoff) {
        if (UserLayoffPartnerReady(p))
          UserBindVariant(p, e, driven ? FKC_DRIVEN_SHOT_LAYOFF : FKC_FINESSE_SHOT_LAYOFF, 0, key);
      } else if (USER_services().FreeKickReady(p)) {
        UserBindVariant(p, e, driven ? FKC_DRIVEN_SHOT : FKC_FINESSE_SHOT, 0, key);
      }
      return;
    }
    case UB_LOB:
      if (p->task != PT_FREEKICK_TAKER) BindAtOnce(e, p, ActKickOffConfirm);
      else if (taker) UserBindFreeKickLob(p, e);
      return;
    case UB_PASS:
      if (p->task != PT_FREEKICK_TAKER) BindAtOnce(e, p, ActKickOffConfirm);
      if (!taker) return;
      if (s && s->useMouse) USER_bindEntry(e, CHARGE_freeKickPointer, p, ActFreeKickPointerPass, ActFreeKickPointerLob);
      else UserBindFreeKickPass(p, e);
      return;
    default: return;
  }
}

// --- delays -----------------------------------------------------------------------------

std::int32_t USER_kickDelay(const Player* p) {
  const BALL_STATE_DEF& ball = BALL_state();
  const Player* q = ball.lastKicker;
  // With the ball at someone's feet, or before any kick, there is nothing to wait for.
  if (ball.possessor || !q || !p) return 0;
  if (UserOpponents(q, p) && !UserIsKeeper(q)) {
    // The pass's serial still matching the ball's motion means nothing has changed the ball's
    // course since that pass; serial 0 stands for no pass. Such a ball waits 20 ticks, unless the
    // last touch was of kind 1, and other opponent kicks wait 15.
    const bool lastPass = ball.passSerial != 0 && ball.passSerial == ball.motionSerial;
    return BALL_getLastTouchKind() != 1 && lastPass ? kUserPassDelay : kUserKickDelay;
  }
  return 0;
}

bool USER_isKickTooEarly(const Player* p) {
  if (UserRestartTakerKicked()) return false;
  // After an opponent's pass with a delay of 20, a press 19 ticks after the kick is refused and
  // one at 20 goes through. A kick by the restart's taker lifts the wait altogether.
  return UserTicksSinceKick() < USER_kickDelay(p);
}

bool USER_isShotTooEarly(const Player* p, bool start) {
  if (!p || UserRestartTakerKicked()) return false;
  // The press is what files the shot's request, so at the press none can be
  // pending yet: asking for one there refused every shot from the dribble.
  // A press while a kick of his is already placed starts no second one; a
  // release without the press's request is refused by the request itself.
  if (start && DRIBBLE_isKickPending(p)) return true;
  const BALL_STATE_DEF& ball = BALL_state();
  COORD3 n = p->Position();
  float ticks = 0;
  BALLPLAY_predictedTouch(p, &n, &ticks);
  const float goal = UserAttackedGoalZ(p);
  const bool near = UserNearGoal(n, goal, kUserNearGoalX, kUserNearGoalDepth);
  // With an opponent on the ball a shot is refused unless the expected touch point is close to the
  // attacked goal.
  if (UserOpponents(ball.possessor, p) && !near) return true;
  std::int32_t d = USER_kickDelay(p);
  const Player* q = ball.lastKicker;
  const bool mateKicked = q && q != p && q->team == p->team;
  // The delays add up. A loose ball from an opponent's pass, far from goal, waits 20 + 10 = 30
  // ticks. A mate's undisturbed pass there gives 0 + 5 - 5 = 0, so the shot is allowed at once.
  if (!ball.possessor && q != p && !UserNearGoal(n, goal, kUserBoxHalfWidth, kUserShotBoxDepth))
    d += mateKicked ? 5 : 10;
  if (ball.passSerial != 0 && ball.passSerial == ball.motionSerial && mateKicked) d -= 5;
  return UserTicksSinceKick() < d;
}

bool USER_isClearanceTooEarly(const Player* p) {
  if (!p || UserRestartTakerKicked() || UserInBox(p, true)) return false;
  const Player* o = PLAYER_findNearestOpponent(p);
  // With no opponent found, half the pitch length stands in as the distance, so the test for a
  // near opponent does not pass by accident.
  const float dist = o ? MATH_distanceXZ(o->Position(), p->Position()) : PITCH_constants().halfLength;
  if (dist < kUserClearanceNear) return false;
  const BALL_STATE_DEF& ball = BALL_state();
  std::int32_t d = USER_kickDelay(p);
  const float sixth = PITCH_constants().length / 6;
  const float z = p->Position().z;
  const bool ownSide = p->team && (p->team->end == 1 ? z > sixth : z < -sixth);
  // An opponent's ordinary kick gives 15 - 10 = 5 ticks under pressure deep on the own side, and
  // 15 + 5 = 20 elsewhere. With a possessor the base delay is 0, so the result is negative and the
  // clearance goes at once.
  if (ball.possessor || (dist < kUserClearancePressure && ownSide)) d -= 10;
  else d += 5;
  const Player* q = ball.lastKicker;
  if (ball.passSerial != 0 && ball.passSerial == ball.motionSerial && q && q != p && q->team == p->team) d -= 5;
  return UserTicksSinceKick() < d;
}

// --- runs --------------------------------------------------------------------------------

Player* USER_findDeepRunner(const Player* p) {
  if (!p || !p->team) return nullptr;
  const TEAM_DEF_T& t = *p->team;
  const bool attacking = UserInAttackingThird(p);
  const float goal = UserAttackedGoalZ(p);
  Player* best = nullptr;
  float bound = PITCH_constants().length;
  for (int i = 0; i < t.playerCount && i < 11; ++i) {
    Player* m = t.players[i];
    if (!m || m == p || m->task == kUserTaskRun) continue;
    const COORD3 at = m->Position();
    // Outside the attacking third, mates already in the box in front of goal are passed over;
    // inside it, mates wider than the box are.
    if (!attacking && UserNearGoal(at, goal, kUserBoxHalfWidth, PITCH_constants().boxDepth)) continue;
    if (attacking && !(SIM_abs(at.x) < kUserBoxHalfWidth)) continue;
    const float gap = SIM_abs(at.z - t.offsideLine);
    // Picks the mate closest to the offside line among those more than 240 away from it. With gaps
    // of 200, 300 and 500 the one at 300 wins. On equal gaps the first in the list stays, and null
    // comes back if nobody qualifies.
    if (gap > kUserDeepRunnerGap && gap < bound) {
      bound = gap;
      best = m;
    }
  }
  return best;
}

namespace {

// Picks a runner and sends him straight at the attacked goal line. The ball must be controlled by
// the caller's own team, and the caller may be the one controlling it.
void ActCallRun(Player* p, void*) {
  const BALL_STATE_DEF& ball = BALL_state();
  Player* c = const_cast<Player*>(ball.controller);
  if (!p || !c || c->team != p->team) return;
  const std::int32_t phase = GAME_flow().gameState;
  if (phase >= 30 && phase <= 34 && !ball.lastPossessor) return;
  Player* r = nullptr;
  // The order of preference is the ball's controller with a kick armed, then the last possessor of
  // a loose ball, then the mate in the stick's direction. The deep runner fills in if none of
  // these is found.
  if (DRIBBLE_isKickArmed(c)) r = c;
  else if (Player* l = const_cast<Player*>(ball.lastPossessor); !ball.possessor && l && l->team == p->team &&
                                                                 (l->task == PT_POSITION || l->busyTicks > 0))
    r = l;
  else r = PLAYER_findTeammateInDirection(p, UserStickOrFacing(p));
  if (!r) r = USER_findDeepRunner(p);
  // In the attacking third the deep runner replaces any earlier choice, even when there is none;
  // the call then ends without a run.
  if (UserInAttackingThird(p)) r = USER_findDeepRunner(p);
  if (!r || UserIsKeeper(r)) return;
  const bool running = r->task == kUserTaskRun;
  const float x = r->Position().x;
  // Keeping the runner's own x makes the run parallel to the touchline.
  const COORD3 target{x, 0, UserAttackedGoalZ(p)};
  USER_services().CalledRun(p, r, target, running ? 2 : 1);
}

}  // namespace

// --- control queries ---------------------------------------------------------------------

bool USER_isControl12Held(const Player* p) { return UserControl(p, 12) != 0; }
// The Active queries also require the layout to give the control a usable type, while the Held
// ones look at the value alone.
bool USER_isControl13Active(const Player* p) { return UserActive(p, 13) && UserControl(p, 13) != 0; }
bool USER_isControl10Held(const Player* p) { return UserControl(p, 10) != 0; }
bool USER_isControl7Held(const Player* p) { return UserControl(p, 7) != 0; }
bool USER_isControl9Held(const Player* p) { return UserControl(p, 9) != 0; }
bool USER_isControl13Held(const Player* p) { return UserControl(p, 13) != 0; }
bool USER_isKeeperControl11Held(const Player* p) {
  // Asks the pad that holds the team's goalkeeper control, which need not be the pad of the player
  // passed in. If no pad holds it, the answer is false.
  return UserControl(USER_keeperControlPlayer(UserTeam(p)), 11) != 0;
}
bool USER_isKeeperControl13Held(const Player* p) {
  return UserControl(USER_keeperControlPlayer(UserTeam(p)), 13) != 0;
}
bool USER_canChallengeNow(const Player* p) {
  const BALL_STATE_DEF& ball = BALL_state();
  if (ball.handHolder) return false;
  // A ball nobody controls cannot be challenged for, because UserOpponents is false for a missing
  // player.
  return p && UserOpponents(ball.controller, p);
}
bool USER_isControl12HeldUnlessKeeperBall(const Player* p) {
  return !BALL_state().handHolder && UserControl(p, 12) != 0;
}
bool USER_isShotButtonReleased(const Player* p) {
  if (!p) return false;
  return PAD_controlReleasedNow(p->controller, 7) || PAD_controlReleasedNow(p->controller, 8) ||
         PAD_controlReleasedNow(p->controller, 9);
}
bool USER_hasPad(const Player* p) { return p && p->controller; }
bool USER_isControl12Active(const Player* p) { return UserActive(p, 12) && UserControl(p, 12) != 0; }
bool USER_areControls12And13Active(const Player* p) { return USER_isControl12Active(p) && USER_isControl13Active(p); }

std::int32_t USER_flightTicks(float d, std::int32_t t) {
  const std::int32_t lo = d > 1800 ? 25 : d > 1000 ? 20 : 15;
  const std::int32_t hi = d > 1800 ? 40 : d > 1000 ? 30 : 25;
  // The limits widen with distance: 15 to 25 ticks up to 1000, 20 to 30 up to 1800 and 25 to 40
  // beyond. A distance of 1200 with 35 ticks asked gives 30; exactly 1800 still belongs to the
  // middle band.
  return t < lo ? lo : t > hi ? hi : t;
}

float USER_clampFlightTime(const Player* p, const COORD3& point, std::int32_t t) {
  if (!p) return 0;
  const COORD3 from = p->Position();
  const float dx = point.x - from.x, dz = point.z - from.z;
  const float d = MATH_sqrt(dx * dx + dz * dz);
  // The solver's answer depends on the ground distance alone.
  COORD3 v{};
  BALL_solveAim(COORD3{0, 0, 0}, COORD3{0, 0, d}, 0, 0, USER_flightTicks(d, t), &v);
  // Despite the name the result is a speed: the length of the launch velocity solved for the
  // clamped flight ticks. A missing player gives 0.
  return MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

namespace {
// The ball motion of each pool player's last star and skill move, and the
// tick of the star move: one move per ball motion.
struct UserMoveStamp {
  std::int32_t starSerial = -1, starTick = 0, skillSerial = -1;
};
UserMoveStamp g_userMoves[22];
UserMoveStamp* UserMovesOf(const Player* p) {
  // The index comes from the player's place in the pool. A player outside its 22 places gets null,
  // and the two moves below then run without the limit of one per ball motion.
  const std::ptrdiff_t i = p - PLAYERS_pool();
  return i >= 0 && i < 22 ? &g_userMoves[i] : nullptr;
}
bool UserControl10Active(const Player* p) { return UserActive(p, 10) && UserControl(p, 10) != 0; }
}  // namespace

void USER_stickBFlick(Player* p) {
  if (!p || UserControl10Active(p) || p->busyTicks > 0) return;
  float heading = 0;
  if (!PAD_getSecondStickHeading(p->controller, &heading)) return;
  UserMoveStamp* m = UserMovesOf(p);
  const PadState* s = UserPad(p);
  if (p->task == PT_DRIBBLE || (p->task == PT_FIRST_TOUCH && trap_isTrapping(p))) {
    const std::int32_t serial = BALL_state().motionSerial;
    const std::int32_t hold = s ? s->stickBHoldCount : 0;
    // While the ball's motion is unchanged, a new star move waits until the ticks since the last
    // one reach the stick's hold count: 4 ticks with a count of 5 is refused. Letting the stick go
    // resets the count to 0, which lifts the wait.
    if (m && m->starSerial == serial && SIM_now() - m->starTick < hold) return;
    if (m) {
      m->starSerial = serial;
      m->starTick = SIM_now();
    }
    USER_services().StarMove(p, heading);
  } else if (p->task == PT_FIRST_TOUCH) {
    // In a first touch where the ball is not being trapped yet, the same flick sets the direction
    // of the touch and leaves the stamp alone.
    USER_services().FirstTouchDirection(p, heading);
  }
}

void USER_skillMove(Player* p, float x, std::int32_t index) {
  if (!p || p->task != PT_DRIBBLE || UserControl10Active(p) || p->busyTicks > 0) return;
  UserMoveStamp* m = UserMovesOf(p);
  const std::int32_t serial = BALL_state().motionSerial;
  if (m && m->skillSerial == serial) return;
  // The stamp is written before the move is asked for, so an attempt uses up this ball motion even
  // if no move comes of it.
  if (m) m->skillSerial = serial;
  USER_services().SkillMove(p, x, index);
}
