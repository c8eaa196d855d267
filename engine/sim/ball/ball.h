#pragma once
// The one ball of a match: its state record, its forecast ring, the per-tick
// physics steps, the closed-form flight solvers, the per-tick playback and
// the launches. The ball never integrates itself while it is played: every
// launch integrates the flight ahead into the forecast and the per-tick
// update plays that forecast back one entry at a time.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

constexpr float kBallRadius = 5.853024f;
// What the scene adds to the ball's height when it draws it: the
// simulation keeps the point the ball rests on, the model is centred.
inline float BallHeightOffset() { return ::kBallRadius; }
constexpr int kForecastEntries = 480;
constexpr int kForecastListMax = 20;

// Status bits of BALL_STATE_DEF::status.
enum : std::uint32_t {
  BALLSTATUS_OVER_GOAL_LINE = 0x01,
  BALLSTATUS_GOAL = 0x02,
  BALLSTATUS_GOAL_AT_ATTACKED_END = 0x04,
  BALLSTATUS_CAUGHT = 0x08,
  BALLSTATUS_PLACED = 0x10,
  BALLSTATUS_IN_HANDS = 0x20,
  BALLSTATUS_DEFLECTION = 0x80,
  BALLSTATUS_KICK_IN_FLIGHT = 0x100,
};

// Flags of a forecast entry.
enum : std::uint32_t {
  BALLFC_OUT_OF_LINES = 0x10,
  BALLFC_BOUNCE = 0x40,
  BALLFC_PENALTY_AREA = 0x80,
  BALLFC_GOAL_AREA = 0x100,
  BALLFC_DESCENDING = 0x200,
  BALLFC_HEIGHT_120 = 0x400,
  BALLFC_POST = 0x1000,
  BALLFC_CROSSBAR = 0x2000,
  BALLFC_OBJECT = 0x4000,
  BALLFC_CAUGHT = 0x8000,
  BALLFC_NET_MASK = 0xff0000,
  BALLFC_CONTACT_MASK = 0xfff000,
  BALLFC_IN_NET = 0x1000000,
  BALLFC_APEX = 0x2000000,
  BALLFC_ON_GROUND = 0x4000000,
  BALLFC_OUT_AFTER_GOAL = 0x8000000,
  BALLFC_BUMPY_HOP = 0x10000000,
  BALLFC_AIRBORNE_CARRY = 0x20000000,
  BALLFC_AT_REST = 0x40000000,
  BALLFC_STRADDLE = 0x80000000u,
};

struct BallForecastEntry {
  float x, y, z;
  float backSpin;
  std::uint32_t flags;
};

// Indexes of BALL_FORECAST_DEF::eventTicks.
enum BallEventTick : int {
  FCTICK_FIRST_OBJECT = 0,
  FCTICK_ROLL_START,
  FCTICK_REST,
  FCTICK_FIRST_BOUNCE,
  FCTICK_GOAL_LINE,
  FCTICK_GOAL,
  FCTICK_GOAL_EVENT2,
  FCTICK_GOAL_EVENT3,
  FCTICK_PENALTY_AREA,
  FCTICK_GOAL_AREA,
  FCTICK_COUNT
};

struct BALL_FORECAST_DEF {
  BallForecastEntry entries[kForecastEntries];
  std::int32_t playIndex;
  std::int32_t writeIndex;
  std::int32_t budget;
  std::int32_t available;
  std::int32_t launchTick;
  std::int32_t length;
  std::int32_t firstContactTick;
  std::int32_t releaseTimer;
  std::int32_t goalState;
  std::int32_t netSubState;
  std::int32_t previousNetSubState;
  COORD3 launchPosition, launchVelocity;
  float launchCurl, launchBackSpin;
  COORD3 netPoint, netEntryPoint;
  std::uint8_t netReturning, netReflected, netSpinDamped;
  COORD3 velocity, position, previousPosition;
  float absX, absZ, absPrevX, absPrevZ;
  float curl, backSpin;
  std::int32_t bounceCountTotal;
  std::int16_t eventTicks[FCTICK_COUNT];
  std::int16_t heightCrossCount, bounceCount, apexCount;
  std::int16_t heightCrossTicks[kForecastListMax];
  std::int16_t bounceTicks[kForecastListMax];
  std::int16_t apexTicks[kForecastListMax];
  std::int32_t atRest;
  std::uint32_t contactLatch;
};

// The physics parameters. The float and switch fields are bound to the
// settings store, so a later change of a key reaches them.
struct BallPhysics {
  float maxVelocityXZ, maxVelocityY;
  float airResistanceXZ, airResistanceY, gravity;
  float curlConstant, curlDecay, bounceCurlDecay, airLift, maxBackSpin;
  float bumpyMaxVelUp;
  std::int32_t useSquareResistance, useSlidingFriction, useAirBackSpin, useSpecialPhysics,
      useCombinedResistance;
  float bounceCoeffXZ, rollingCoeff, bounceDamping, nlBounceDampingSpeed, lBounceDamping;
  float skiddingFriction, rollingFriction, frictionTopSpinGen, bounceFrictionMultiplier;
  float groundThreshold;
  // Walls at the pitch lines turn the forecast ball back.
  std::int32_t invisibleWalls;
  // The temporary override: the stored values and its two marks.
  float specialAirY, specialAirXZ, specialGravity;
  bool specialRequested, specialApplied;
};

// A change of direction the forecast makes at a bounce before the given
// tick of the motion with the given serial, so that the ball is on the
// target point at that tick.
struct BallRedirect {
  COORD3 target;
  std::int32_t tick;
  std::int32_t flag;
  std::int32_t serial;
};

struct BallTouchNote {
  std::int32_t motionSerial;
  std::int32_t addedDelay;
  std::uint8_t a, b;
  const Player* player;
};

// The kick a goalkeeper was last alerted to face: the keeper, the kick
// (the motion serial, after any re-aim) and the save kind his alert chose
// (0 save, 1 slight miss, 2 miss at a penalty or a shoot-out kick, 3 no
// chance). The after-shot difficulty step reads it.
struct BallFacedKick {
  const Player* keeper;
  std::int32_t kick;
  std::int32_t kind;
};

struct BALL_STATE_DEF {
  float curl;
  float backSpin;
  COORD3 velocity;
  float groundSpeed;
  float nextApexHeight;
  float firstApexHeight;
  std::int32_t firstApexTick;
  std::int32_t landingTick;
  std::int32_t ticksSinceLaunch;
  std::int32_t descentEstimateTick;
  std::int32_t descentTick;
  std::int32_t motionSerial;
  std::int32_t launchDraw;
  BALL_FORECAST_DEF forecast;
  COORD3 position;
  COORD3 previousPosition;
  COORD3 placedPoint;
  COORD3 landingPoint;
  float landingOffset, landingOffsetX, landingOffsetZ;
  COORD3 restartSpot;
  COORD3 descentPoint;
  COORD3 deadBallPoint;
  const Player* lastKickerBySide[2];
  const Player* lastKicker;
  float radius, inverseRadius;
  float travelHeading;
  float orientation[4];
  float spinRate[4];
  std::int32_t bouncesPlayed;
  BallRedirect redirect;
  BallPhysics physics;
  std::uint32_t tickFlags;
  std::int32_t possessionTick;
  std::int32_t possessionChangeTick;
  std::int32_t outOfPlayState;
  std::int32_t outOfPlayCode;
  const Player* handHolder;
  const Player* attachedPlayer;
  std::int32_t kickVariant;
  std::uint32_t kickFlags;
  std::uint32_t previousKickFlags;
  std::int32_t lastTouchKind;
  std::uint32_t lastTouchKickFlags;
  std::uint32_t status;
  const Player* lastKickerOfMotion;
  // The goalkeeper whose latest touch was a save (the ball came from an
  // opponent and was forecast into his goal), and the tick of that touch;
  // his own later kick or a touch of his that saved nothing clears it. A
  // save that still ends in the goal is the shooter's goal, not his.
  const Player* saveToucher;
  std::int32_t saveTouchTick;
  std::int32_t lastKickerTask;
  const Player* possessor;
  const Player* controller;
  const Player* lastPossessor;
  const Player* priorPossessor;
  std::int32_t lastPossessionSide;
  // Pass bookkeeping kept by the passing and first-touch code.
  std::int32_t passSerial;
  std::int32_t passKind;
  const Player* passReceiver;
  COORD3 passTarget;
  BallTouchNote touchNote;
  std::uint8_t pendingPossession;
  std::uint8_t handAttachedThisTick;
  std::uint8_t opponentCloseAtKick;
  // A first touch was entered and its trap has not yet handed the ball on
  // to the dribble.
  std::uint8_t touchPending;
  float appliedRainAmount;
  std::int32_t ownHalfPossessionCount;
  BallFacedKick facedKick;
};

// The engine-wide ball.
BALL_STATE_DEF& BALL_state();

// --- State and possession -------------------------------------------------
void BALL_setPossessor(const Player* player, int handFlag);
// The released player's side, or -1 when he was not the possessor.
int BALL_releasePossessor(const Player* player, bool clearTeamMarks, bool notify);
void BALL_placeAt(const COORD3& point, bool keepMotionMarks);
void BALL_resetForRestart();
bool BALL_isPossessor(const Player* player);
int BALL_getControlSide();
const Player* BALL_getToucher();
const Player* BALL_setController(const Player* player);
void BALL_setHeldInHands(bool on);
void BALL_setPendingPossession(std::uint8_t value);
int BALL_setLastTouchKind(int kind);
int BALL_getLastTouchKind();
float BALL_getHeightMax();
bool BALL_isGoalPredicted();
// The ball was struck as a shot (its kick's flags carry the shot mark, as
// the kick code records a shot attempt) and the forecast has it in the goal:
// the ball a keeper's stop of which is a save.
bool BALL_isShotGoingIn();
// The forecast's one-off event of the slot (a BallEventTick) lies ahead of
// the ball and within what the forecast has computed.
bool BALL_isForecastEventAhead(int slot);
float BALL_getHeadingTo(const COORD3& point);
float BALL_getSpeed();
std::uint8_t BALL_setTouchNote(const BallTouchNote& note);
// A goalkeeper's touch of the ball: marks him as the save toucher when it
// was a save, clears the mark when it was not.
void BALL_noteKeeperTouch(const Player* keeper, bool save);
// A player leaving the match: the ball forgets him.
void BALL_forgetPlayer(const Player* player);

// --- Flight, bounce and roll -----------------------------------------------
// Registers the start-up values of the ball's tuning keys (keys already set
// keep their values).
void BALL_registerSettings();
// Binds the physics parameters to the settings store by the model switches.
void BALL_bindPhysics();
void BALL_init();
void BALL_applyBounceParameters(float rain);
void BALL_updateRain(float rain);
void BALL_setSpecialPhysics(float airY, float airXZ, float gravity);
void BALL_restorePhysics();
void BALL_cancelSpecialPhysics();
// Puts back the start-up value of every parameter that would break the
// formulas, naming each key refused; true when all were sound.
bool BALL_checkPhysics();
void BALL_airStepHorizontal(float* vx, float* vz, float vy, float* curl, float scale);
void BALL_airStepVertical(float* vy, float vx, float vz, float scale);
void BALL_groundFriction(float* vx, float* vz, float vy, float* backSpin, float scale);
void BALL_bounceHorizontal(float* vx, float* vz, float vy, float* backSpin, float* curl, float strength);
void BALL_bounceVertical(float* y, float* vy);
// One integration tick of the forecast's working state; writes the entry.
void BALL_integrateTick(BALL_FORECAST_DEF* fc, BallForecastEntry* out);

// --- Forecast ---------------------------------------------------------------
void BALL_forecastInitiateMotion(BALL_FORECAST_DEF* fc, float vx, float vy, float vz, float curl, float backSpin,
                                 int ticks, float facing);
int BALL_forecastStep(BALL_FORECAST_DEF* fc, int n);
int BALL_forecastGetIndex(const BALL_FORECAST_DEF* fc, int ticksAhead);
bool BALL_forecastGetEntry(int tick, COORD3* position, int* ticksAhead, std::uint32_t* flags);
// 0: the current position (nothing ahead); 2: a forecast position.
int BALL_forecastGetPosition(int n, bool extend, COORD3* position, std::uint32_t* flags);
int BALL_forecastGetPositionUnclamped(int n, bool extend, COORD3* position, std::uint32_t* flags);
int BALL_forecastGetStep(int n, bool extend, COORD3* step);
int BALL_forecastWaitPoint(int which);
// The first forecast tick (counted from the launch) at which the ball can be
// received: where the falling ball first passes down through height 120
// (its descent tick, the forecast extended until it is known); -1 for a
// flight that never comes down through it (a ground ball is receivable at
// once).
int BALL_firstReceptionTick();
const COORD3* BALL_forecastGetPoint(int which);
int BALL_getBounceCountAhead(int ticks);
bool BALL_isGoalFrameEventBefore(int tick);
bool BALL_isGoalBefore(int tick);
// The ring index of tick n in the high part, 1 in the low byte when the bend
// needed no limiting.
int BALL_forecastBend(float dx, float dz, int n, COORD3* target);

// --- Per-tick update ----------------------------------------------------------
void BALL_update();
void BALL_playForecast(int n);
void BALL_updateRotation(int n);
void BALL_woodworkRumble();
bool BALL_isInPenaltyArea(int end, const COORD3& point);

// --- Launches ---------------------------------------------------------------
void BALL_registerKick(const Player* kicker, std::uint32_t flags);
void BALL_launch(const Player* kicker, const COORD3& velocity, float curl, float backSpin, int kickVariant,
                 std::uint32_t flags);

// --- Contact model ----------------------------------------------------------
struct ContactSurface {
  std::uint8_t headingLock;
  float lockedHeading;
  COORD3 normal;
  COORD3 direction;
  float speed;
  float restitution;
  float friction;
};

struct ContactParams {
  float yaw = 0;            // a, turns
  float speedScale = 1;     // b
  bool mirror = false;
  bool headingOverride = false;
  float overrideHeading = 0;  // turns
  float normalYaw = 0;      // c, turns
  float pitch = 0;          // p, turns
  float minSpeed = 0;
  float maxSpeed = 0;
};

void BALL_makeContactSurface(ContactSurface* surface, const COORD3& normal, float restitution,
                             const COORD3* surfaceVelocity);
bool BALL_resolveContact(const COORD3& position, const COORD3& velocity, float curl, float backSpin,
                         const ContactSurface& surface, COORD3* outVelocity, float* outCurl, float* outBackSpin,
                         const ContactParams& params);
bool BALL_resolveContactOnBall(const ContactSurface& surface, COORD3* outVelocity, float* outCurl,
                               float* outBackSpin, const ContactParams& params);
bool BALL_launchByContact(const Player* kicker, const ContactSurface& surface, float yaw, float speedScale,
                          bool mirror, bool headingOverride, float overrideHeading, float maxSpeed, float pitch,
                          float minSpeed);
struct BallContactRecord {
  COORD3 normal;
};
bool BALL_knockByBody(const Player* player, const BallContactRecord& record, float restitution,
                      const COORD3* bodyVelocity);
bool BALL_testSurfaceContact(const BallContactRecord& record, float restitution, const COORD3* surfaceVelocity);
