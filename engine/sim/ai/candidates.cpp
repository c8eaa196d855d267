// Candidate lists, free runs and the small possessor tests.
#include "engine/sim/ai/candidates.h"

#include "engine/sim/ai/aisort.h"
#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/ai/services/players.h"

namespace {

// Turns a polar occupancy map, the players and sectors around a centre, into material for
// decisions: players sorted by a key, and runs of sectors left free by the other side. The sorted
// lists gather their records first and sort last, with equal keys settled by the shared random
// generator. The run lists share one walk round the ring, whose runs are handed out whole, cut to
// a length, or split and trimmed by what nearby opponents cover. Sector arithmetic is modular, so
// a run may pass sector 0. The later searches work on finished runs or on the map and keep no
// state.
constexpr const char* kSortTag = "?SortFuncForSortedList@@YAHPBX0@Z";
// SORTEDLIST_byGoalDepth lists the players within this distance.
constexpr float kGoalDepthRange = 4000;
// A cover is the ground an opponent can reach either side of his facing.
constexpr float kCoverSideAngle = 1.0f / 6;
// An opponent facing away from the centre by this much covers nothing.
constexpr float kCoverMaxAngle = 0.3888889f;

int Wrap(int k, int n) {
  const int r = k % n;
  return r < 0 ? r + n : r;
}

// Ties come out at random, so the comparison is no strict weak ordering and must not be given to
// std::sort. The comparisons made also decide how many draws are spent, so another algorithm would
// shift the generator for everything after it.
void SortEntries(SortedEntry* a, int n) {
  AI_insertionSort(a, n, [](const SortedEntry& x, const SortedEntry& y) { return SortFuncForSortedList(x, y); });
}

float KeyOf(const PolarOccupancyMap::Record& r, int kind) {
  return kind == 1 ? r.relHeading : kind == 2 ? r.heading : r.distance;
}

int OpponentGroup(std::int32_t side, const PolarOccupancyMap* map) { return side == map->team ? 1 : 0; }

struct OpponentCover {
  bool active;
  float angle;
  COORD3 plusPoint, leadPoint, minusPoint;
  std::int32_t plusSector, ownSector, leadSector, minusSector;
};

// Covers are indexed like the map's records; a slot stays inactive when its player is out of range
// or faces away. The reach t grows with his distance from the centre, from a fifth of radius at 96
// to all of it at 576: at 300, m is 0.425 and t is 0.54 of radius.
void BuildCovers(OpponentCover* covers, std::int32_t side, float distance, float radius,
                 const PolarOccupancyMap* map) {
  AiPlayers& players = *AI_players();
  for (int i = 0; i < PolarOccupancyMap::kGroupSize; ++i) covers[i].active = false;
  const int group = OpponentGroup(side, map);
  int idx[PolarOccupancyMap::kGroupSize];
  const int count = map->ListPlayersWithin(idx, group, distance);
  for (int j = 0; j < count; ++j) {
    const PolarOccupancyMap::Record* r = map->GetRecord(group, idx[j]);
    OpponentCover& c = covers[idx[j]];
    const float f = players.Facing(r->player);
    const float v = players.MoveDirection(r->player);
    const float s = players.Speed(r->player);
    const float g = AIMATH_headingBetween(&r->position, &map->centre);
    c.angle = MATH_absWrappedTurns(g - f);
    if (!(c.angle < kCoverMaxAngle)) continue;
    c.active = true;
    float m = (r->distance - 96) / 480;
    m = m < 0 ? 0 : m > 1 ? 1 : m;
    const float t = (0.8f * m + 0.2f) * radius;
    AIMATH_offsetByHeading(&r->position, t, f + kCoverSideAngle, &c.plusPoint);
    AIMATH_offsetByHeading(&r->position, t, f - kCoverSideAngle, &c.minusPoint);
    c.plusSector = map->HeadingToSector(AIMATH_headingBetween(&map->centre, &c.plusPoint));
    c.minusSector = map->HeadingToSector(AIMATH_headingBetween(&map->centre, &c.minusPoint));
    // g points from him to the centre, so half a turn more gives the direction in which the centre
    // sees him.
    c.ownSector = map->HeadingToSector(g + 0.5f);
    // The lead lies midway between his movement and his facing. Wrapping the difference before
    // halving takes the short way round: moving at 0.9 and facing 0.1 gives 1.0, not the opposite
    // 0.5.
    AIMATH_offsetByHeading(&r->position, 16 * s + t, v + MATH_wrapTurns(f - v) / 2, &c.leadPoint);
    c.leadSector = map->HeadingToSector(AIMATH_headingBetween(&map->centre, &c.leadPoint));
  }
}

// |wrapS(k)|.
int SectorDistance(int k, int n) {
  const int w = FREERUN_wrapDifference(k, n);
  return w < 0 ? -w : w;
}

// Both ends count: 30 to 2 on 32 sectors is 2 - 30 + 1 + 32 = 5. No pair of ends can express an
// empty run, so callers must drop one before it gets here.
int RunLength(int start, int end, int n) { return end - start + 1 + (end < start ? n : 0); }

// False when the cover rejects the run.
bool TrimRun(FreeRun* run, const OpponentCover& c, int n) {
  // The most sectors that can be cut while one still remains.
  const int a = RunLength(run->start, run->end, n) - 1;
  const int o = c.ownSector;
  const int d = FREERUN_wrapDifference(run->start - o, n);
  // A run starting at or past his sector loses sectors up to the farther of minus and lead. Facing
  // the centre mirrors him, so his minus side falls on the higher sectors. With n 32, own sector
  // 16, run 18 to 20 and lead 19, d is 2, w is 1 and h is 2, leaving sector 20; a lead of 20 makes
  // h 3 and rejects the run.
  if (d >= 0) {
    int h = 0;
    for (int x : {c.minusSector, c.leadSector}) {
      const int w = FREERUN_wrapDifference(x - o, n) - d;
      if (w >= 0 && w + 1 > h) h = w + 1;
    }
    if (h > a) return false;
    run->start = Wrap(run->start + h, n);
  }
  const int e = FREERUN_wrapDifference(run->end - o, n);
  // Only a run ending at or before his sector is cut from its end. One with him strictly inside
  // fails both tests and returns untouched, which is why FREERUN_listUncovered splits those first.
  if (e >= 1) return true;
  int k = 0;
  for (int x : {c.plusSector, c.leadSector}) {
    const int w = FREERUN_wrapDifference(x - o, n);
    if (w - e < 1 && e - w + 1 > k) k = e - w + 1;
  }
  if (k > a) return false;
  run->end = Wrap(run->end - k, n);
  return true;
}

// The walk shared by FREERUN_list and FREERUN_listSplit; maxLength 0 keeps
// every run whole.
int Walk(FreeRun* out, std::int32_t side, int maxLength, float distance, const PolarOccupancyMap* map) {
  const int n = map->sectorCount;
  int count = 0, tally = 0;
  for (int i = 0; i < n;) {
    int left = i, right = i;
    // The map's mates are the blockers when the question is asked for the other side.
    const int L = side == map->team ? map->FindOpponentFreeArc(i, 0, distance, &left, &right)
                                    : map->FindMateFreeArc(i, distance, &left, &right);
    if (L > 0) {
      if (maxLength <= 0 || L <= maxLength) {
        out[count++] = FreeRun{L, left, right};
      } else {
        // Cut from the start into near-equal pieces of at most maxLength;
        // a single sector left over forms a piece of its own.
        int e = L - 1;
        // f is a piece's length less one, and dividing by the quotient plus one keeps it below
        // maxLength. For L 10 and maxLength 4, e is 9 and f is 9 / 3 = 3: pieces of 4 and 4, then
        // e is 1 and the last piece has 2.
        int f = e / (e / maxLength + 1);
        int g = left;
        while (e >= 0 && count < n) {
          const int h = Wrap(g + f, n);
          out[count++] = FreeRun{f + 1, g, h};
          e -= f + 1;
          if (e < f) f = e;
          g = Wrap(h + 1, n);
        }
      }
      tally += L;
    }
    tally += 1;
    i = right + 1;
    // A run through sector 0 is found whole at the first step. Without this stop, a run from 30 to
    // 2 would be listed again when i reached 30.
    if (tally >= n) break;
  }
  return count;
}

bool MapUsable(const PolarOccupancyMap* map) {
  return map && map->sectorCount > 0 && map->sectorCount <= kFreeRunMaxSectors;
}

}  // namespace

// The remainder keeps the sign of k, hence a correction at either end. For n 32, 17 becomes -15
// and -20 becomes 12, while 16 and -16 both stay as they are.
int FREERUN_wrapDifference(int k, int n) {
  if (n <= 0) return 0;
  k %= n;
  const int half = n / 2;
  if (k > half) k -= n;
  if (k < -half) k += n;
  return k;
}

int SortFuncForSortedList(const SortedEntry& a, const SortedEntry& b) {
  if (a.key < b.key) return -1;
  if (a.key > b.key) return 1;
  if (a.key == b.key) return float(SSRand::Next(kSortTag, 0)) / 65535.0f < 0.5f ? -1 : 1;
  // A NaN key compares unequal to everything: it stays where it is.
  return 0;
}

// The filter gets the record's index, not its place in the list, and runs before the sort, so
// rejected players cost no draws. Entries point at the map's records and are good only as long as
// those are.
int SORTEDLIST_build(int group, SortedEntry* out, const PolarOccupancyMap* map, float distance,
                     SortedListFilter filter, void* user, int keyKind) {
  if (!map) return 0;
  int idx[PolarOccupancyMap::kGroupSize];
  const int found = map->ListPlayersWithin(idx, group, distance);
  int count = 0;
  for (int j = 0; j < found; ++j) {
    if (filter && !filter(idx[j], map, group, user)) continue;
    const PolarOccupancyMap::Record* r = map->GetRecord(group, idx[j]);
    out[count++] = SortedEntry{KeyOf(*r, keyKind), r};
  }
  SortEntries(out, count);
  return count;
}

int SORTEDLIST_byDistance(SortedEntry* out, const PolarOccupancyMap* map, int group, float distance,
                          SortedListFilter filter, void* user) {
  return SORTEDLIST_build(group, out, map, distance, filter, user, 0);
}

int SORTEDLIST_byGoalDepth(SortedEntry* out, std::int32_t side, const PolarOccupancyMap* map, int groupSelect,
                           SortedListFilter filter, void* user) {
  if (!map) return 0;
  AiPlayers& players = *AI_players();
  // The range is measured from the map's centre but the key from the goal line, so the nearest
  // player to the centre need not come first.
  const float z0 = TEAM_attackedGoalLineZ(side);
  const int first = groupSelect == 1 ? 1 : 0;
  const int last = groupSelect == 0 ? 0 : 1;
  int count = 0;
  for (int g = first; g <= last; ++g) {
    int idx[PolarOccupancyMap::kGroupSize];
    const int found = map->ListPlayersWithin(idx, g, kGoalDepthRange);
    for (int j = 0; j < found; ++j) {
      if (filter && !filter(idx[j], map, g, user)) continue;
      const PolarOccupancyMap::Record* r = map->GetRecord(g, idx[j]);
      out[count++] = SortedEntry{SIM_abs(players.Position(r->player).z - z0), r};
    }
  }
  SortEntries(out, count);
  return count;
}

int FREERUN_list(FreeRun* out, std::int32_t side, float distance, const PolarOccupancyMap* map) {
  return MapUsable(map) ? Walk(out, side, 0, distance, map) : 0;
}

int FREERUN_listSplit(FreeRun* out, std::int32_t side, int maxLength, float distance,
                      const PolarOccupancyMap* map) {
  // Walk reads 0 as "keep whole", so a maxLength without meaning is stopped here and yields no
  // runs.
  return MapUsable(map) && maxLength > 0 ? Walk(out, side, maxLength, distance, map) : 0;
}

int FREERUN_listUncovered(FreeRun* out, std::int32_t side, float distance, float radius,
                          const PolarOccupancyMap* map) {
  if (!MapUsable(map)) return 0;
  const int n = map->sectorCount;
  // Each cover can split one run at most, so the extra room is one entry per opponent.
  FreeRun runs[kFreeRunMaxSectors + PolarOccupancyMap::kGroupSize];
  // The distance is widened by the covers' side angle, as the tuning was made.
  int count = Walk(runs, side, 0, distance + kCoverSideAngle, map);
  OpponentCover covers[PolarOccupancyMap::kGroupSize];
  BuildCovers(covers, side, distance, radius, map);
  for (const OpponentCover& c : covers) {
    if (!c.active) continue;
    FreeRun* r = FREERUN_findContaining(c.ownSector, runs, count);
    // An opponent on an edge sector needs no split, since TrimRun already cuts at that end.
    // Otherwise his sector goes to the first part: 14 to 20 with him at 16 becomes 14 to 16 and 17
    // to 20.
    if (!r || r->length <= 1 || c.ownSector == r->start || c.ownSector == r->end) continue;
    FreeRun& added = runs[count++];
    added.start = Wrap(c.ownSector + 1, n);
    added.end = r->end;
    added.length = RunLength(added.start, added.end, n);
    r->end = c.ownSector;
    r->length = RunLength(r->start, r->end, n);
  }
  int written = 0;
  for (int i = 0; i < count; ++i) {
    // Each cover trims what the previous ones left, and the first rejection drops the run. TrimRun
    // moves only the ends, so the length is renewed afterwards.
    FreeRun run = runs[i];
    bool kept = true;
    for (const OpponentCover& c : covers)
      if (c.active && !(kept = TrimRun(&run, c, n))) break;
    if (!kept) continue;
    run.length = RunLength(run.start, run.end, n);
    out[written++] = run;
  }
  return written;
}

bool FREERUN_contains(const FreeRun& r, int k) {
  return r.end >= r.start ? (k >= r.start && k <= r.end) : (k >= r.start || k <= r.end);
}

FreeRun* FREERUN_findContaining(int sector, FreeRun* runs, int count) {
  for (int i = 0; i < count; ++i)
    if (FREERUN_contains(runs[i], sector)) return &runs[i];
  return nullptr;
}

// The first of equally near runs wins. With no runs the result is null and edge is left unwritten.
FreeRun* FREERUN_findNearest(int s, const PolarOccupancyMap* map, FreeRun* runs, int count, int* edge) {
  if (!map) return nullptr;
  const int n = map->sectorCount;
  FreeRun* best = nullptr;
  int bestDistance = 0;
  for (int i = 0; i < count; ++i) {
    const int ds = SectorDistance(runs[i].start - s, n);
    const int de = SectorDistance(runs[i].end - s, n);
    const int d = ds < de ? ds : de;
    if (!best || d < bestDistance) {
      best = &runs[i];
      bestDistance = d;
      if (edge) *edge = ds < de ? runs[i].start : runs[i].end;
    }
  }
  return best;
}

FreeRun* FREERUN_findContainingOrNearest(int sector, const PolarOccupancyMap* map, FreeRun* runs, int count,
                                         int* edge) {
  if (FreeRun* r = FREERUN_findContaining(sector, runs, count)) {
    if (edge) *edge = sector;
    return r;
  }
  return FREERUN_findNearest(sector, map, runs, count, edge);
}

int FREERUN_pickSector(int a, int b, int c, int n, int margin) {
  if (n <= 0) return a;
  auto dist = [n](int k) { return SectorDistance(k, n); };
  const int E = dist(b - a), M = dist(c - a);
  // An outside sector moves to the nearer edge, the end on a tie, while E and M keep the distances
  // from where it stood.
  if (!FREERUN_contains(FreeRun{0, b, c}, a)) a = E < M ? b : c;
  if (E >= margin && M >= margin) return a;
  // Near an edge, the choice is the point margin sectors in, unless the middle is closer to a.
  // Sector 4 in 2 to 22 with margin 6 gives 8; sector 11 in 10 to 12 gives the middle, 11, because
  // the margin point 6 overshoots the run.
  const int D = Wrap(E < M ? b + margin : c - margin, n);
  const int mid = Wrap(b + Wrap(c - b, n) / 2, n);
  return dist(mid - a) < dist(D - a) ? mid : D;
}

float FREERUN_midHeading(int start, int end, const PolarOccupancyMap* map, float* startHeading,
                         float* endHeading) {
  const float s = AIMATH_wrapPhase(map->SectorToHeading(float(start) - 0.5f));
  const float e = AIMATH_wrapPhase(map->SectorToHeading(float(end) + 0.5f));
  float mid = (s + e) / 2;
  // The run crosses heading 0, so the plain mean points the opposite way: 0.922 and 0.078 average
  // 0.5, and half a turn more gives straight ahead.
  if (s > e) mid = MATH_wrapTurns(mid + 0.5f);
  if (startHeading) *startHeading = s;
  if (endHeading) *endHeading = e;
  return mid;
}

// Compares the one player each sector names for the group, by distance from the centre. span
// counts the middle sector, so 1 looks at that alone and 5 at four more on either side. Null means
// that none of them names a player.
const PolarOccupancyMap::Record* POLARMAP_findNearestAround(float heading, int group, const PolarOccupancyMap* map,
                                                            int span) {
  if (!map || map->sectorCount == 0) return nullptr;
  const int k = map->HeadingToSector(heading);
  auto named = [&](int sector) {
    const PolarOccupancyMap::Sector& s = map->SectorAt(sector);
    return map->GetRecord(group, group == 1 ? s.opponentId : s.mateId);
  };
  const PolarOccupancyMap::Record* best = named(k);
  for (int pass = 0; pass < 2; ++pass) {
    for (int j = 0; j < span; ++j) {
      const PolarOccupancyMap::Record* r = named(pass == 0 ? k - j : k + j);
      if (r && (!best || best->distance > r->distance)) best = r;
    }
  }
  return best;
}

bool POSSESSOR_isBallRunningAway(const Player* p) {
  if (!p || p == AI_ballPossessor()) return false;
  AiPlayers& players = *AI_players();
  const COORD3 at = players.Position(p);
  const COORD3 ball = BALL_state().position;
  // A ball within 16 times his top speed counts as reachable, whatever its forecast.
  if (MATH_distanceXZ(ball, at) < 16 * players.MaxSpeed(p)) return false;
  COORD3 ahead = ball;
  BALL_forecastGetPosition(16, true, &ahead, nullptr);
  return MATH_distanceXZ(ahead, at) >= 48;
}

bool POSSESSOR_isDribbleTargetKind(int targetKind) { return targetKind >= 0 && targetKind <= 2; }
