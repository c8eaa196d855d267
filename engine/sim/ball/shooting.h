#pragma once
// The shooting system: one record per side that turns a shot request into
// the ball's launch. Setup and Begin take the shooter, Prepare computes the
// ideal shot (aim point in the goal, velocity and spin) while the kick
// animation runs, and Strike, at the ball contact, applies the direction,
// spin, elevation, power and top-spin errors drawn from the shooter's
// attributes, body, the incoming ball and the pressure on him, and launches
// the ball. Headers are timed against the ball's flight and perturbed
// separately. Every draw comes from SSRand in a fixed order.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

// The contact record the kick's contact handler gives Strike.
struct ShotContact {
  float direction;        // turns
  std::uint32_t flags;    // 4: the head meets the ball
  float power;            // the contact quality for a header
  float animDirection;    // turns
  float rightTolerance;   // turns
  float leftTolerance;    // turns
  std::uint32_t animFlags;
  std::int32_t animKind;
  float unused;
};

constexpr std::uint32_t kShotContactHead = 4;

// The header request handed to the header solver: direction (unit),
// ideal direction (unit), speed and the solver's two constants.
struct HeaderRequest {
  std::int32_t zero[2];
  COORD3 direction;
  COORD3 ideal;
  float speed;
  float a, b;
};

class ShootingSys {
 public:
  static ShootingSys& Get(int side);
  static void Destroy(int side);
  // Whether the side's record exists (no creation).
  static bool Exists(int side);

  void Reset();
  void Setup(const Player* player, float direction, bool chip, bool finesse);
  void Begin(const Player* player, float direction, float power, bool oneTimer, bool chip, bool finesse);
  void Prepare(float direction, float power, bool oneTimer, bool chip);
  void Strike(const ShotContact& contact);
  void RecordContactTick();
  void ClearContactTicks();
  bool IsShooter(const Player* player) const { return player && shooter == player; }
  float GetShotHeading() const { return shotHeading; }
  float GetGoalLineCrossingX() const { return crossingX; }
  std::int32_t GetShotAnimClass(float power, bool oneTimer);
  bool IsLowPowerShot() const;
  bool IsWeakFoot() const { return weakFoot != 0; }
  std::int32_t GetLaunchKickNumber() const { return launchKick; }
  float GetPowerGaugeRate(const Player* player) const { return IsShooter(player) ? gaugeRate : 30; }
  float GetKeeperCoverage() const { return keeperCoverage; }
  float GetShotDifficulty() const;

  // The aim and ideal velocity.
  void SetIdealShotTarget();
  void SetBaseSpin();
  void SetIdealVelocity();
  float GetMaxShotSpeed() const;
  float GetFinesseMinSpeed() const;
  void SlowPlacedShot();
  void SetChipLandingPoint(float heading, COORD3* point) const;
  void UpdateBlockerFactor();
  void UpdateKeeperCoverage();
  void UpdatePreparation();
  void RefreshAtContact(float direction, float power, float animDirection);

  // The error model.
  void ApplyShotErrors();
  void ApplyChipShotErrors();

  // Headers.
  bool GetHeaderContactQuality(float* quality) const;
  void SetHeaderVector(float power, float shotHeadingIn, HeaderRequest* request, float* heading);
  void determineHeaderVectorError(float* h, float* p, float* t, float* b, float* s, float* r);

  // --- The record ---------------------------------------------------------------
  const Player* shooter;
  float accuracy;
  float power;
  float composure;
  float weakFootFactor;
  std::uint8_t footShot;
  COORD3 shooterVelocity;
  float gaugeRate;
  float crossingX;
  std::uint8_t finesse;
  std::uint8_t leftFoot;
  std::uint8_t acrossBody;
  std::uint8_t weakFoot;
  std::uint8_t naturalCurl;
  std::uint8_t oneTimer;
  std::int32_t launchKick;
  std::uint8_t header;
  float requestDirection;
  float requestPower;
  COORD3 shooterPos;
  float shotHeading;
  float goalDistance;
  float keeperToTarget;
  float turnAngle;
  float facing;
  float pressure;
  std::uint8_t chip;
  std::uint8_t ballRaised;
  std::int32_t contactCount;
  std::int32_t contactTick;
  float keeperCoverage;
  float blockerFactor;
  std::uint8_t contested;
  std::int32_t dribbleTicks;
  float dribbleTurn;
  float dribbleSpeed;
  std::int32_t dribbleState;
  std::int32_t sinceLastAction;
  float lastActionValue;
  float unpreparedness;
  std::int32_t firstTouchTicks;
  COORD3 idealVelocity;
  float speedFraction;
  float baseSpin;
  COORD3 velocity;
  float sideSpin;
  float topSpin;
  COORD3 ballVelocity;
  COORD3 ballPosition;
  float lateralBallSpeed;
  COORD3 target;
  COORD3 toTarget;
  float targetDistance;
  float targetHeading;
  float targetVsKeeper;
  std::uint8_t aimedAroundKeeper;
  float postHeadingA, postHeadingB;
  float keeperHeading;
  float keeperVsPostA, keeperVsPostB;
  std::uint32_t animFlags;
  std::int32_t animKind;
  float animDirection;
  float animHeadingMax, animHeadingMin;
  std::uint8_t slideShot, stretchShot;
  float directionError;
  float spinError;
  float elevationError;
  float outOfRangeCorrection;
  float finalDirection;

  // The side's index (0 or 1): the record of side s shoots at the goal of
  // the team whose side is s.
  std::int32_t side;
  // The shot's power bar is shown; the match's kick power bar then shows
  // none of its own, and clears the flag once its bar has faded.
  std::uint8_t barShown;

 private:
  void ReadAttributes();
  void ApplyWeakFootPenalty();
  void SetGoalCentreTarget();
  void SetFootFlags(bool finesseShot, bool oneTimerShot);
  float DistanceFraction() const;
  float GoalLineZ() const;
  bool HasShooter() const { return shooter != nullptr; }
  bool LaunchHeader(float power);
};

// The header solver: false when the header as asked cannot leave the head.
bool BALL_solveHeader(const HeaderRequest& request, COORD3* out);

// --- Small services ------------------------------------------------------------
// The keeper's reach test asks it with the ball's distance to the point he
// must reach, the ball's ticks to it and the time he needs.
bool SHOT_shouldDoRandomSave(float d, std::int32_t n, float t);
float SHOT_getKeeperSaveSkill(const Player* keeper);
bool SHOT_isTightAngle(const Player* player);
float SHOT_getGoalLineCrossingX(float x, float z, float heading);
float SHOT_getApexHeight(float distance, float height, float power, bool finesse);

// COORD3 operations the shooting system keeps and other code uses.
float COORD3_dot(const COORD3& a, const COORD3& b);
// The vector's heading becomes heading - a.
void COORD3_rotateY(COORD3* v, float a);
// Tilts the vector by a turns about up x (its unit horizontal direction): a
// positive a tilts it down.
void COORD3_pitch(COORD3* v, float a);
// 1 when wrap(a - b) is 0 or 0.5, 2 when it is positive, else 0.
int MATH_compareTurns(float a, float b);
// 1 when |wrap(a - b)| is 0, 0 when above the limit, else 2.
int MATH_classifyTurnGap(float a, float b, float limit);

// The engine's tuning keys of the kick systems: the start-up values they
// get where the store has none, and the reads that note a missing key once
// per match.
void KICKSYS_registerSettings();
float KICKSYS_float(const char* key);
std::int32_t KICKSYS_int(const char* key);
// Forgets which missing keys were noted (match start).
void KICKSYS_resetMissingKeys();
std::int32_t KICKSYS_missingKeyCount();

// The team's goalkeeper (its first player in formation slot 0), or null.
const Player* TEAM_getGoalkeeper(int side);

// The goalkeeper alert after a kick.
void BALL_alertGoalkeeper(const Player* kicker, float curl, float backSpin, std::int32_t flags, float factor);
void BALL_keeperApproachTicks(const Player* keeper, std::int32_t* R, std::int32_t* J);
