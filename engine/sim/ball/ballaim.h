#pragma once
// Aimed kicks: the trajectory tables flown once per match, the aim solvers
// that read them, the pretty-pass table and solver, and the bounce-pass and
// bouncing-lob searches. Every answer comes from table reads and closed
// forms, never from a forecast, except the pretty-pass table's build.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

constexpr int kTrajectoryTicks = 480;
constexpr int kLiftTicks = 240;
// Record k + 1 holds the reference launch that stops bouncing at tick k; the
// gap filling reaches record 600.
constexpr int kPrettyPassRecords = 601;

struct PrettyPassRecord {
  std::int32_t tick;  // -1: empty
  float verticalSpeed;
  float distance;
  float unused[2];
};

struct BALL_TRAJECTORY_TABLES {
  std::uint16_t passSpeedTable[kTrajectoryTicks];
  float curlTable[kTrajectoryTicks];
  float liftTableUp[kLiftTicks];
  float liftTableDown[kLiftTicks];
  PrettyPassRecord prettyPassTable[kPrettyPassRecords];
  // Depth bounds of the goal net: inner ground, inner roof, outer roof,
  // outer ground (|z| of the ball's centre).
  float netBounds[4];
};

const BALL_TRAJECTORY_TABLES& BALL_tables();

// --- Trajectory tables --------------------------------------------------------
// The net bounds, the pass, curl and lift tables, then the pretty-pass table.
void BALL_calculateTables();
void BALL_buildPassSpeedTable();
void BALL_buildCurlTable();
void BALL_buildLiftTables();
int BALL_ticksForSpeed(float d, float v);
void BALL_applyBackSpinElevation(int n, float* speed, float* u, float b);
// curlTable[n] with n held inside the table.
float BALL_curlTableAt(int n);

// --- Aim solvers ----------------------------------------------------------------
int BALL_solveAim(const COORD3& from, const COORD3& to, float curl, float backSpin, int n, COORD3* out);
int BALL_solveAimAtSpeed(const COORD3& from, const COORD3& to, float curl, float backSpin, float s, float m,
                         COORD3* out);
float BALL_aimSpeed(const COORD3& target, int n);
bool BALL_solveLobByApex(const COORD3& from, const COORD3& to, float curl, float backSpin, float h, bool rising,
                         float A, float B, COORD3* out);
int BALL_lobTicksByApex(const COORD3& from, const COORD3& to, float h);
bool BALL_solveGroundPass(const COORD3& from, const COORD3& to, int n, float limit, float s, COORD3* out);
bool BALL_solveGroundPassFromBall(const COORD3& target, int n, float s, COORD3* out);

// --- Pretty pass -----------------------------------------------------------------
void BALL_buildPrettyPassTable();
int BALL_prettyPassStopTick(float vy, float curl, float backSpin, int mode, int index);
void BALL_solvePrettyPass(const COORD3& from, const COORD3& to, int n, float curl, bool groundAllowed, COORD3* out);
int BALL_prettyPassTicksForSpeed(float d, float v);

// --- Bounce pass and bouncing lob ------------------------------------------------
constexpr int kBouncePlanMax = 8;
struct BouncePlanSegment {
  std::int32_t endTick;
  std::int32_t ticks;
  float landingSpeed;
  float bounceSpeed;
  float curl;
  float curlAfter;
  float distance;
};

enum class BounceMember { DescendingUp, DescendingDown, RisingUp, RisingDown };

bool BALL_timeToDescendAfterBounce(float h0, float h1, float u, float vx, float vz, int* ticks);
bool BALL_timeToRiseAfterBounce(float h0, float h1, float u, float vx, float vz, int* ticks);
bool BALL_searchBounceSpeed(BounceMember member, float h0, float h1, int T, float vx, float vz, float* vy);
bool BALL_solveBouncePass(const COORD3& from, const COORD3& to, int n, COORD3* out);
float BALL_distanceThroughBounces(float s, float curl, BouncePlanSegment* plan, int count, float* arrivalSpeed);
bool BALL_solveBouncingLob(const COORD3& from, const COORD3& to, bool heightCheck, int N, float curl, float u,
                           COORD3* out, float* arrivalHeight, int* bounces, float* arrivalSpeed);
bool BALL_bouncingLobByApex(const COORD3& from, const COORD3& to, bool heightCheck, int N, float curl, float h,
                            COORD3* out, float* arrivalHeight, int* bounces);
bool BALL_searchBouncingLob(const COORD3& from, const COORD3& to, int N, float curl, COORD3* out);
bool BALL_solveArrivalInTime(const COORD3& from, const COORD3& to, int n, float curl, float c, float dmax, float e,
                             COORD3* out);

// --- Aimed launches --------------------------------------------------------------
void BALL_launchAlongGround(const Player* kicker, const COORD3& target, int n, std::uint32_t flags, int hop);
void BALL_launchToTarget(const Player* kicker, const COORD3& target, int n, float curl, float backSpin,
                         std::uint32_t flags, bool bounce, bool correct);
void BALL_launchWithVerticalSpeed(const Player* kicker, float a, const COORD3& target, int n, std::uint32_t flags,
                                  float backSpin, float tol);
void BALL_launchPrettyPass(const Player* kicker, const COORD3& target, int n, float curl, float backSpin,
                           std::uint32_t flags, bool groundAllowed);
