#pragma once
// The user's side of a controlled player: the pad's per-tick update (the
// layout row, the stick with its direction event and smoothing, the second
// stick), the button context chosen from the match situation, the binders
// that tie a pressed button to a charge handler and the user actions, the
// kick delays, and the control queries the tasks read. The neighbours'
// operations the actions end in go through UserServices, whose default
// reaches the landed code (the kick requests through the team AI's ball
// control, the challenge, the switch, the wall) and does nothing where no
// owner exists yet; tests install a recording one.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;
struct ButtonEntry;
struct ControllerSlot;

// Button contexts: -1 none (the list is reset).
enum : std::int32_t {
  UC_NONE = -1,
  UC_ATTACK = 0,
  UC_DEFEND = 2,
  UC_LOOSE = 3,
  UC_FREE_KICK = 4,
  UC_KICKOFF_OWN = 5,
  UC_KICKOFF_OTHER = 6,
  UC_PENALTY = 7,
  UC_RESTART = 8,
  UC_KEEPER_BALL = 9,
};

// Button ids by their use in the binders.
enum : std::int32_t {
  UB_LOB = 1,
  UB_PASS = 2,
  UB_SHOOT = 3,
  UB_CALL = 4,
  UB_THROUGH = 5,
  UB_TRICK = 7,
  UB_SKILL = 8,
};

// The direct free kick's kick operations the binder's variants end in.
enum FreeKickCommand : std::int32_t {
  FKC_FINESSE_SHOT,
  FKC_DRIVEN_SHOT,
  FKC_FINESSE_SHOT_LAYOFF,
  FKC_DRIVEN_SHOT_LAYOFF,
  FKC_DUMMY_RUN,  // flag: 1 finesse, 0 driven
  FKC_LOB,
  FKC_LAYOFF_LOB,
  FKC_DUMMY_LAYOFF_LOB,
  FKC_PASS,
  FKC_LAYOFF_PASS,
  FKC_COUNT
};

class UserServices {
 public:
  virtual ~UserServices() = default;
  // Kick requests: d the direction (turns), power 0 to 1; a and b the
  // request's two flags.
  virtual void Shot(Player* p, float d, float power, float magnitude, std::int32_t modA, std::int32_t modB,
                    std::int32_t final);
  virtual void Pass(Player* p, float d, float power, std::int32_t a, std::int32_t b);
  virtual void ThroughPass(Player* p, float d, float power, std::int32_t flag);
  virtual void LobThrough(Player* p, float d, float power, std::int32_t flag);
  virtual void Lob(Player* p, float d, float power, std::int32_t flag);
  // kind: 0 cross, 1 early cross, 2 ground cross, 3 ground early cross.
  virtual void Cross(Player* p, std::int32_t kind, float d, float power, std::int32_t a, std::int32_t b);
  virtual void Clearance(Player* p, float d);
  virtual void OneTwoRequest(Player* p, std::int32_t request);
  // The one-two pass controller waits for the player's request (state 0
  // or 1 with its flag set).
  virtual bool OneTwoWaiting(const Player* p);
  // The first-touch trick: marked at the press (kind 1 low, 2 high),
  // cancelled by a release within 12 ticks.
  virtual void FirstTouchTrick(Player* p, std::int32_t kind);
  virtual void CancelFirstTouchTrick(Player* p);
  virtual void SetPlacedKickPower(Player* p, float power);
  virtual void CancelPendingKick(Player* p);
  // The challenge start (task 34 with value 1).
  virtual void StartChallenge(Player* p);
  // The automatic player switch of the player's pad.
  virtual void SwitchPlayer(Player* p);
  virtual void MovePad(Player* from, Player* to);
  virtual void WallCommand(Player* p, std::int32_t command);
  // Penalty style 1, 2 or 3.
  virtual void PenaltyStyle(Player* p, std::int32_t style);
  virtual void PenaltyKick(Player* p, float power);
  virtual void KeeperThrow(Player* p, float power);
  virtual void KeeperDrop(Player* p);
  virtual void KeeperKick(Player* p);
  // A dribble touch with the stick heading (task 26 or 27); the touch
  // timer restarts at the release.
  virtual void DribbleTouch(Player* p, float heading);
  virtual void ResetTouchTimer(Player* p);
  // A user's called run for the runner to the target (kind 1 or 2).
  virtual void CalledRun(Player* caller, Player* runner, const COORD3& target, std::int32_t kind);
  // The second stick's action of the player (his team holds the ball).
  virtual void SkillStick(Player* p);
  // The direct free kick: the kick operations, the taker's readiness and
  // lay-off kind, and his per-tick aim update while a charge runs.
  virtual void FreeKick(Player* p, FreeKickCommand c, float power, std::int32_t flag);
  virtual bool FreeKickReady(const Player* p);
  virtual std::int32_t FreeKickLayoffKind(const Player* p);
  virtual void FreeKickAim(Player* p);
  // The event of a direction change (208).
  virtual void DirectionEvent(Player* p, std::int32_t direction, bool sprint, bool control13);
  // The dribble's moves: a star move toward a heading, the skill move of a
  // skill slot (x the lateral side), and the first touch's wanted direction
  // (a change of more than a quarter turn within 3 ticks of the last is
  // ignored there).
  virtual void StarMove(Player* p, float heading);
  virtual void SkillMove(Player* p, float x, std::int32_t index);
  virtual void FirstTouchDirection(Player* p, float heading);
};
UserServices& USER_services();
// The called run of a runner still passing (the dribbling controller, or
// one in a hold countdown) waits for his pass: the hook marks him to run to
// the target once the pass is away (the players' live binding installs it).
using UserPostPassHook = void (*)(Player* runner, const COORD3& target);
void USER_setPostPassHook(UserPostPassHook hook);
// A called run that sets off at once: the hook gives the runner the run
// record that task 4 steers by (the players' live binding installs it).
using UserCalledRunHook = bool (*)(Player* runner, const COORD3& target);
void USER_setCalledRunHook(UserCalledRunHook hook);
// Null puts the default back.
void USER_setServices(UserServices* s);

// The pad's per-tick update of controller slot i (0..24); nothing for a
// slot without a player.
void PAD_update(std::int32_t slot);
// Every slot with a player, in slot order.
void PAD_updateAll();
// A control's type in the pad's table is 1 to 4 or 6.
bool PAD_isControlActive(const ControllerSlot* pad, std::int32_t i);
// Press and release edges of a control between the last tick and this.
bool PAD_controlPressedNow(const ControllerSlot* pad, std::int32_t i);
bool PAD_controlReleasedNow(const ControllerSlot* pad, std::int32_t i);
// The record's previous-tick values, laid out again through the current
// row when the row changed since (the edges compare the same controls).
void PAD_remapPreviousBuffer(std::int16_t* previous, std::int32_t buttonConfig, std::int32_t previousRow,
                             std::int32_t row);
// The direction index of a stick's components: 0 up, 1 right, 2 down, 3
// left for an axis-aligned push, -1 otherwise.
std::int32_t PAD_directionIndex(std::int32_t x, std::int32_t y);

// The player's button context from the match situation.
std::int32_t USER_chooseContext(Player* p);
// Chooses the context; a change between two contexts resets the list.
void USER_updateContext(Player* p);
// One tick of the pad's button list in the context.
void USER_dispatchButtons(std::int32_t context, Player* p);
void USER_bindButton(std::int32_t context, ButtonEntry* e, Player* p);
void USER_bindFreeKick(Player* p, ButtonEntry* e);
// The match's selection flag: set while a taker's user may choose (the
// penalty context needs it; the penalty binding clears it).
std::uint8_t& USER_selectionFlag();
// The team's goalkeeper-control pad (its player), null for none.
Player* USER_keeperControlPlayer(std::int32_t team);

// Ticks after an opponent's kick during which a kick does nothing.
std::int32_t USER_kickDelay(const Player* p);
bool USER_isKickTooEarly(const Player* p);
bool USER_isShotTooEarly(const Player* p, bool start);
bool USER_isClearanceTooEarly(const Player* p);
// The team-mate farthest forward of the offside line's reach: the smallest
// z distance to it above 240.
Player* USER_findDeepRunner(const Player* p);

// A pass's flight of t ticks held to the distance's band ([25, 40] beyond
// 1800, [20, 30] beyond 1000, else [15, 25]), and the launch speed that flies
// the ground distance from p to the point in those ticks.
std::int32_t USER_flightTicks(float distance, std::int32_t t);
float USER_clampFlightTime(const Player* p, const COORD3& point, std::int32_t t);
// The second stick's flick: a star move toward it while dribbling (or while
// a first touch is still to come), else the first touch's direction.
void USER_stickBFlick(Player* p);
// A skill slot's move while dribbling, once per ball motion.
void USER_skillMove(Player* p, float x, std::int32_t index);

bool USER_isControl12Held(const Player* p);
bool USER_isControl13Active(const Player* p);
bool USER_isControl10Held(const Player* p);
bool USER_isControl7Held(const Player* p);
bool USER_isControl9Held(const Player* p);
bool USER_isControl13Held(const Player* p);
bool USER_isKeeperControl11Held(const Player* p);
bool USER_isKeeperControl13Held(const Player* p);
bool USER_canChallengeNow(const Player* p);
bool USER_isControl12HeldUnlessKeeperBall(const Player* p);
bool USER_isShotButtonReleased(const Player* p);
bool USER_hasPad(const Player* p);
bool USER_isControl12Active(const Player* p);
bool USER_areControls12And13Active(const Player* p);
