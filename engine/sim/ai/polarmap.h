#pragma once
// The polar occupancy map: every player's distance and heading from a centre
// point, and the circle around it cut into equal sectors that each remember
// the nearest player of either side, whether the sector is contested and how
// far it is open. One global map follows the player in control of the ball;
// the tactic prediction manager owns a second one.
#include <cstdint>
#include <memory>

#include "engine/platform/util/engmath.h"

struct Player;

class PolarOccupancyMap {
 public:
  using PositionGetter = void (*)(COORD3* out, const Player* player, std::int32_t ticks);

  static constexpr int kGroupSize = 11;
  static constexpr int kRecords = 2 * kGroupSize;
  // Beyond this distance a player marks no sector.
  static constexpr float kMarkRange = 8000;
  // Two sides' nearest players closer than this in one sector contest it.
  static constexpr float kContestRange = 144;

  enum SectorState : std::int32_t { EMPTY = 0, OPPONENT = 1, MATE = 2, CONTESTED = 3 };

  struct Record {
    const Player* player;  // null: no player in this slot
    COORD3 position;
    float heading;     // turns, from the centre
    float relHeading;  // heading - orientation, wrapped
    float distance;
    std::int32_t sector;
    float weight;  // 1 for a measured player, 0 for the centre record
  };

  // Ids name a player by his record index within his group (0..10).
  struct Sector {
    std::int32_t state;
    std::int32_t nearestGroup;  // 0 the map's side, 1 the other, 2 none
    float nearestDistance;
    std::int32_t coverCount;
    std::int32_t opponentId;
    float opponentDistance;
    std::int32_t mateId;
    float mateDistance;
    std::int32_t nearestId;
    std::int32_t nearestTeam;  // 2 none
    float frontWeight, diagonalWeight, cosHeading, sinHeading;
  };

  // Players' actor positions, ticks ignored.
  static void ActorPosition(COORD3* out, const Player* player, std::int32_t ticks);
  // The global map's getter: the actor position extrapolated by the ground
  // velocity over the ticks.
  static void GetPredictedPlayerPosition(COORD3* out, const Player* player, std::int32_t ticks);

  // A failed allocation leaves a map of no sectors, which Update leaves
  // empty.
  void Construct(PositionGetter getter, std::int32_t sectors, float cover, float falloff, const char* name,
                 float edgeMargin);
  void Destroy();
  // Nothing for a missing (or non-finite) centre.
  PolarOccupancyMap* Update(const COORD3* centre, float orientation, std::int32_t predictTicks, std::int32_t team,
                            const Player* focus);

  // Group 0 is the map's team, group 1 the other side; null outside 0..10
  // or for an empty slot.
  const Record* GetRecord(int group, int index) const;
  const Record* GetPlayerRecord(const Player* p) const;
  int GroupOf(const Player* p) const;
  float SectorToRelHeading(int sector) const;
  float SectorToHeading(float sector) const;
  int RelHeadingToSector(float h) const;
  int HeadingToSector(float h) const;
  int ListPlayersWithin(int* out, int group, float distance) const;
  int ListPlayersInArc(int* out, int group, int fromSector, int toSector, float distance) const;
  int FindOpponentFreeArc(int sector, float nearD, float farD, int* left, int* right) const;
  int FindMateFreeArc(int sector, float distance, int* left, int* right) const;
  void GetPressureAndOpenness(float* pressure, float* openness) const;

  // A sector index brought into [0, n).
  int WrapSector(int k) const;
  const Sector& SectorAt(int k) const { return sectors_[WrapSector(k)]; }
  // Update writes the sectors; tests and tools may shape them after it.
  Sector& MutableSectorAt(int k) { return sectors_[WrapSector(k)]; }

  PositionGetter positionGetter = nullptr;
  const Player* focus = nullptr;
  COORD3 centre{0, 0, 0};
  float edgeMargin = 0;
  float orientation = 0;
  std::int32_t nearestOpponentIndex = -1;
  float nearestOpponentDistance = 0;
  std::int32_t nearestMateIndex = -1;
  float nearestMateDistance = 0;
  std::int32_t predictTicks = 0;
  std::int32_t team = -1;
  const char* name = "";
  std::int32_t sectorCount = 0;
  float coverScale = 0;
  float falloff = 0;
  float sectorWidth = 0;
  Record records[kRecords] = {};
  float farFalloff = 0;

 private:
  void ResetSectors();
  void Measure(int group, int side);
  void Mark(const Record& r, int group, int index, int side);

  std::unique_ptr<Sector[]> sectors_;
};

// The global map, created at match initialisation and kept around the
// player in control: the first reader in a tick centres it (a tick without
// a player in control leaves it as it was).
PolarOccupancyMap* AI_globalMap();
// Match initialisation and shutdown of the global map.
void AI_createGlobalMap();
void AI_destroyGlobalMap();
