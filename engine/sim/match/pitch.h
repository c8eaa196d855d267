#pragma once
// The pitch: its dimensions and markings, small predicates and helpers the
// rules, set pieces, players and ball use, and the stadium's collision objects
// sorted into nine zones around the pitch. x runs across the pitch, z along
// it, 48 units to a yard; the goals lie on z = -halfLength (end 0) and
// z = +halfLength (end 1).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/util/engmath.h"

struct PitchConstants {
  float width, length;
  float boxWidth, boxDepth, penaltySpotDistance, goalAreaWidth, goalAreaDepth;
  float goalHeight, goalWidth;
  float further[4];
  float centreCircleRadius;
  float further2;
  float surroundLength, surroundWidth;
  float halfWidth, halfLength;
  float boxHalfWidth, boxLine, goalAreaHalfWidth, goalHalfWidth;
  float surroundHalfWidth, surroundHalfLength, goalAreaLine;
  COORD3 centreSpot;
  COORD3 penaltySpots[2];
  COORD3 benchPoints[4];
  float goalLineZ[2];
  float fractions[13];
  COORD3 goalCentres[2];
};

struct CollisionObject {
  float minPoint[3], maxPoint[3];
  std::int32_t queryStamp;
  std::uint16_t vertexCount, secondPointCount, quadCount, pairCount;
  std::vector<float> vertices;      // 3 per vertex
  std::vector<float> secondPoints;  // 3 per point
  std::vector<std::uint16_t> quads;  // 4 indices each
  std::vector<std::uint16_t> pairs;  // 2 indices each
};

// 3 x 3 around the pitch: 0-2 beyond +halfLength, 3-5 between the goal lines,
// 6-8 beyond -halfLength; in each row +x side first. Zone 4 is the pitch.
struct CollisionZone {
  std::int32_t index;
  float minX, maxX, minZ, maxZ;
  std::vector<const CollisionObject*> objects;
};

const PitchConstants& PITCH_constants();
const std::vector<CollisionObject>& PITCH_collisionObjects();
const CollisionZone& PITCH_zone(int i);

// Where the configuration value "collision" and the AI archive's files come
// from, until the engine's configuration paths and file cache are connected.
using PitchConfigLookup = const char* (*)(const char* key);
using PitchFileReader = bool (*)(const char* archive, const char* name, std::vector<std::uint8_t>* out);
void PITCH_connect(PitchConfigLookup config, PitchFileReader reader);

void PITCH_setup(float width, float length, int a, int b);
void PITCH_loadCollision(int a, int b);
// Replaces the collision data; bytes that are short or whose counts run past
// the end give no objects and false.
bool PITCH_parseCollision(const std::uint8_t* data, std::size_t size);
// The match shutdown frees the objects; the next match start parses the bytes
// of the last successful parse again (nothing when it failed or none was read).
void PITCH_freeCollision();
void PITCH_restoreCollision();

bool PITCH_isInAnyPenaltyArea(const COORD3* p);
bool PITCH_isInAnyGoalArea(const COORD3* p);
bool PITCH_isInPenaltyAreaOfEnd(int end, const COORD3* p, float margin);
bool PITCH_isInGoalAreaOfEnd(int end, const COORD3* p);
bool PITCH_isOnPitch(const COORD3* p, float margin);
void PITCH_clampToPitch(COORD3* p);
void PITCH_clampInside(float* x, float* z, float margin);
void PITCH_closestGoalMouthPoint(const COORD3* p, int end, COORD3* out);
float PITCH_distanceToGoalMouth(const COORD3* p, int end);
float PITCH_distanceToNearerGoalMouth(const COORD3* p);
bool PITCH_isDirectionTowardGoalArea(int end, const COORD3* p, float heading);
float PITCH_distanceToBoundaryAlong(const COORD3* p, float heading, float marginX, float marginZ);
float COORD3_distanceSqXZ(const COORD3* a, const COORD3* b);
void PITCH_postAngles(const COORD3* p, float z, float* out1, float* out2);
float PITCH_clampHeadingToGoal(const COORD3* p, float z);
bool GEOM_lineIntersection(const COORD3* a, const COORD3* b, const COORD3* c, const COORD3* d, COORD3* out);
bool GEOM_segmentIntersection(const COORD3* a, const COORD3* b, const COORD3* c, const COORD3* d, COORD3* out);
void GEOM_projectOntoLine(COORD3* out, const COORD3* a, const COORD3* b, const COORD3* c);

struct Player;
// What the pitch helpers read of the players, their actors and the restart.
class PitchPlayers {
 public:
  virtual ~PitchPlayers() = default;
  virtual COORD3 Position(const Player* player) = 0;
  // The defended end of the player's opponent team record.
  virtual int OpponentEnd(const Player* player) = 0;
  virtual COORD3 ActorPosition(const Player* player) = 0;
  virtual COORD3 ActorVelocity(const Player* player) = 0;
  virtual float ActorMaxSpeed(const Player* player) = 0;
  virtual COORD3 RestartReferencePoint() = 0;
};
void PITCH_connectPlayers(PitchPlayers* players);

void PITCH_pointTowardGoal(COORD3* out, const Player* player);
// Ticks for the player to reach the point; 0 for a null player.
float PLAYER_estimateReachTime(const Player* player, const COORD3* point);
// Keeps a target point outside the penalty area.
void PITCH_keepOutOfBox(bool positiveEnd, const COORD3* position, COORD3* target);
