#pragma once
// The goal frame and net the forecast ball meets: the goal's geometry, the
// swept tests against posts, bar, net planes and poles, the net contacts and
// the in-net controller that runs every forecast tick while the ball is in
// the net. Everything works on the forecast's working copy of the ball.
#include <cstdint>

#include "engine/sim/ball/ball.h"

// The goal in the terms of the ball's lowest point; |z| bounds of the ball's
// centre for the net's depth.
struct BallGoalGeometry {
  float L2, W2, G, H, P, B, r;
  float Xin, Xout, hR, hT;
  float Z0, Z1, Z2, Z3;
};
BallGoalGeometry BALL_goalGeometry();

// Net contact kinds and the contact kinds of the frame and the walls.
enum BallContactKind : int {
  BALLCONTACT_NONE = 0,
  BALLCONTACT_POST = 1,
  BALLCONTACT_CROSSBAR = 2,
  BALLCONTACT_SIDE_WALL = 3,
  BALLCONTACT_END_WALL = 4,
  BALLCONTACT_ROOF_INSIDE = 5,
  BALLCONTACT_SIDE_INSIDE = 6,
  BALLCONTACT_BACK_INSIDE = 7,
  BALLCONTACT_ROOF_OUTSIDE = 8,
  BALLCONTACT_SIDE_OUTSIDE = 9,
  BALLCONTACT_BACK_OUTSIDE = 10,
  BALLCONTACT_CORNER_FLAG = 11,
  BALLCONTACT_BEHIND_GOAL_POST = 12,
};

void BALL_computeNetBounds();
bool BALL_slopeRatio(float a, float b, float* q);
bool BALL_solveLineCrossing(float a, float b, float c, float d, float e, float f, float* t);
// The earliest fraction in [0, best) at which a point moving from (ax, ay)
// to (ex, ey) comes within dist of the centre, approaching it; false for no
// motion, no approach or no crossing.
bool BALL_sweptCircleTime(float ax, float ay, float ex, float ey, float cx, float cy, float dist, float best,
                          float* t);
void BALL_reflectVelocity(BALL_FORECAST_DEF* fc, const COORD3& n, float k);

bool BALL_netBackTest(const COORD3& A, const COORD3& E, float* f, bool check);
bool BALL_netSideTest(const COORD3& A, const COORD3& E, float* f, bool check);
bool BALL_netRoofInsideTest(const COORD3& A, const COORD3& E, float* f, bool check);
bool BALL_netRoofOutsideTest(const COORD3& A, const COORD3& E, float* f, bool check);
bool BALL_netSideOutsideTest(const COORD3& A, const COORD3& E, float* f, bool check);
bool BALL_goalLineTest(const COORD3& A, const COORD3& E, float* f);

void BALL_testNetFromInside(BALL_FORECAST_DEF* fc, std::uint32_t* flags, int tick, float* best, int* kind);
void BALL_testNetFromOutside(BALL_FORECAST_DEF* fc, float* best, int* kind);
void BALL_markGoalLineCrossing(BALL_FORECAST_DEF* fc, std::uint32_t* flags, int tick);
void BALL_markOutsideNetContact(BALL_FORECAST_DEF* fc, int tick);
void BALL_dampInNet(BALL_FORECAST_DEF* fc);
void BALL_updateNetSubState(BALL_FORECAST_DEF* fc);
// The response to a net contact (kinds 5 to 10) at the contact point C.
void BALL_respondNetContact(BALL_FORECAST_DEF* fc, std::uint32_t* flags, int tick, int kind, const COORD3& C);
void BALL_updateInNet(BALL_FORECAST_DEF* fc);

// The stadium's collision objects as the ball tests them: each object's
// box and its triangles with face normals, sorted into the nine regions.
void BALL_takeOverStadium();
int BALL_stadiumTriangleCount();
// The earliest contact of the swept ball (lowest points a to e) with the
// stadium objects of e's region: its fraction and the face normal met.
bool BALL_sweepStadium(const COORD3& a, const COORD3& e, float* fraction, COORD3* normal);
