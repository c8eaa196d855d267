#pragma once
// Small searches over a polar occupancy map: sorted candidate lists with the
// random tie-break both peers share, free runs (arcs of sectors no opponent
// blocks) listed whole, cut into pieces or narrowed by the ground each
// nearby opponent covers, searches over those runs, the nearest player named
// around a heading, and two tests of the ball-possessor AI.
//
// n is the map's sector count; wrapS(k) brings a sector difference into
// [-(n/2), n/2]. Group 0 of a map is its own team, group 1 the other side;
// the opponents of a side s are group 1 when s is the map's team.
#include <cstdint>

#include "engine/sim/ai/polarmap.h"

struct Player;

struct SortedEntry {
  float key;
  const PolarOccupancyMap::Record* record;
};

struct FreeRun {
  std::int32_t length;  // 1 or more
  std::int32_t start;   // first sector
  std::int32_t end;     // last; end < start for a run that passes sector 0
};

// Most sectors a map may have for the run searches (their scratch storage).
constexpr int kFreeRunMaxSectors = 64;

// The caller's array of runs has room for the map's sector count.
using SortedListFilter = bool (*)(int index, const PolarOccupancyMap* map, int group, void* user);

// a.key against b.key; exactly equal keys cost one draw of the match's
// generator and come out either way.
int SortFuncForSortedList(const SortedEntry& a, const SortedEntry& b);
// keyKind: 0 the record's distance, 1 its relHeading, 2 its heading. The
// output has room for 11 entries (22 for both groups of byGoalDepth).
int SORTEDLIST_build(int group, SortedEntry* out, const PolarOccupancyMap* map, float distance,
                     SortedListFilter filter, void* user, int keyKind);
int SORTEDLIST_byDistance(SortedEntry* out, const PolarOccupancyMap* map, int group, float distance,
                          SortedListFilter filter, void* user);
// groupSelect 0 or 1: that group; any other value both, group 0 first.
int SORTEDLIST_byGoalDepth(SortedEntry* out, std::int32_t side, const PolarOccupancyMap* map, int groupSelect,
                           SortedListFilter filter, void* user);

int FREERUN_list(FreeRun* out, std::int32_t side, float distance, const PolarOccupancyMap* map);
int FREERUN_listSplit(FreeRun* out, std::int32_t side, int maxLength, float distance, const PolarOccupancyMap* map);
int FREERUN_listUncovered(FreeRun* out, std::int32_t side, float distance, float radius,
                          const PolarOccupancyMap* map);
bool FREERUN_contains(const FreeRun& run, int sector);
FreeRun* FREERUN_findContaining(int sector, FreeRun* runs, int count);
FreeRun* FREERUN_findNearest(int sector, const PolarOccupancyMap* map, FreeRun* runs, int count, int* edge);
FreeRun* FREERUN_findContainingOrNearest(int sector, const PolarOccupancyMap* map, FreeRun* runs, int count,
                                         int* edge);
int FREERUN_pickSector(int sector, int start, int end, int n, int margin);
float FREERUN_midHeading(int start, int end, const PolarOccupancyMap* map, float* startHeading, float* endHeading);

const PolarOccupancyMap::Record* POLARMAP_findNearestAround(float heading, int group, const PolarOccupancyMap* map,
                                                            int span);
bool POSSESSOR_isBallRunningAway(const Player* p);
bool POSSESSOR_isDribbleTargetKind(int targetKind);

// wrapS for a map of n sectors.
int FREERUN_wrapDifference(int k, int n);
