// The polar occupancy map and the global map around the player in control.
#include "engine/sim/ai/polarmap.h"

#include <cfloat>
#include <climits>

#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/ai/services/players.h"
#include "engine/sim/game/subsystems.h"

namespace {

// The cover narrows less near the goal the focus's side attacks: from this
// distance of its goal line the falloff starts to grow...
constexpr float kFalloffNear = 1680;
// ...reaching the map's far value here.
constexpr float kFalloffFar = 3360;
// Applies up to kFalloffNear from the goal line. A map built with falloff 0.005 has a far value of
// 0.0003125, so a player 1000 away loses about 6% of his cover near the goal and about 31% far
// from it.
constexpr float kFalloffNearValue = 0.0000625f;

PolarOccupancyMap g_global;
// The tick g_global was last centred for. INT_MIN means not yet, so the next AI_globalMap call
// centres it.
std::int32_t g_globalTick = INT_MIN;

}  // namespace

void PolarOccupancyMap::ActorPosition(COORD3* out, const Player* player, std::int32_t) {
  *out = AI_players()->Position(player);
}

void PolarOccupancyMap::GetPredictedPlayerPosition(COORD3* out, const Player* player, std::int32_t ticks) {
  AiPlayers& players = *AI_players();
  *out = players.Position(player);
  if (ticks == 0) return;
  const COORD3 v = players.Velocity(player);
  out->x += float(ticks) * v.x;
  out->z += float(ticks) * v.z;
}

// cover is a divisor and must not be 0: 0.2 gives a scale of 5, the sectors a player covers at
// distance 0.
void PolarOccupancyMap::Construct(PositionGetter getter, std::int32_t sectors, float cover, float falloffValue,
                                  const char* label, float margin) {
  positionGetter = getter;
  sectors_.reset(sectors > 0 ? AI_newArrayOrNull<Sector>(std::size_t(sectors)) : nullptr);
  sectorCount = sectors_ ? sectors : 0;
  coverScale = 1.0f / cover;
  falloff = falloffValue;
  // Kept apart because Update overwrites falloff on each pass and needs this fixed value as the
  // far end of its range.
  farFalloff = falloffValue / 16;
  sectorWidth = sectorCount ? 1.0f / float(sectorCount) : 0.0f;
  edgeMargin = margin;
  name = label;
  nearestOpponentIndex = nearestMateIndex = -1;
  nearestOpponentDistance = nearestMateDistance = 0;
  orientation = 0;
  team = -1;
  focus = nullptr;
  centre = {0, 0, 0};
  predictTicks = 0;
  for (Record& r : records) r = Record{};
  ResetSectors();
  // These values depend only on the heading relative to the orientation, so they are worked out
  // once; ResetSectors must leave them alone. frontWeight is 1 straight ahead, 0.3 square to
  // either side and 0 behind, where the raw value of -0.4 is cut off.
  for (int i = 0; i < sectorCount; ++i) {
    Sector& s = sectors_[i];
    const float h = SectorToRelHeading(i);
    s.cosHeading = MATH_cosTurns(h);
    s.sinHeading = MATH_sinTurns(h);
    const float front = 0.7f * s.cosHeading + 0.3f;
    s.frontWeight = front > 0 ? front : 0;
    s.diagonalWeight = 0.5f + 0.5f * MATH_cosTurns(4 * h + 0.125f);
  }
}

void PolarOccupancyMap::Destroy() {
  sectors_.reset();
  sectorCount = 0;
}

int PolarOccupancyMap::WrapSector(int k) const {
  if (sectorCount <= 0) return 0;
  // The remainder keeps the sign of k: with 32 sectors -1 stays -1 and becomes 31 below.
  const int r = k % sectorCount;
  return r < 0 ? r + sectorCount : r;
}

// FLT_MAX lets the first player marked in a sector win each distance test, and group 2 keeps him
// from contesting a sector nobody holds yet.
void PolarOccupancyMap::ResetSectors() {
  for (int i = 0; i < sectorCount; ++i) {
    Sector& s = sectors_[i];
    s.state = EMPTY;
    s.nearestGroup = 2;
    s.nearestDistance = s.opponentDistance = s.mateDistance = FLT_MAX;
    s.opponentId = s.mateId = s.nearestId = -1;
    s.coverCount = 0;
    s.nearestTeam = 2;
  }
}

// Fills the group's eleven records and finds its nearest player. It reads centre, orientation,
// focus and predictTicks, so Update sets those first.
void PolarOccupancyMap::Measure(int group, int side) {
  Record* out = records + group * kGroupSize;
  std::int32_t* nearestIndex = group == 0 ? &nearestMateIndex : &nearestOpponentIndex;
  float* nearestDistance = group == 0 ? &nearestMateDistance : &nearestOpponentDistance;
  *nearestIndex = -1;
  *nearestDistance = FLT_MAX;
  for (int i = 0; i < kGroupSize; ++i) {
    Record& r = out[i];
    const Player* p = TEAM_listPlayer(side, i);
    // The centre record: distance 0, weight 0, the sector straight ahead. The focus keeps it, so
    // he never counts as his own nearest mate, yet the range lists include him for any positive
    // distance.
    r = Record{p, centre, orientation, 0, 0, sectorCount / 2, 0};
    if (!p) continue;
    if (!focus) {
      // Without a focus nobody is measured: the centre records name no
      // player, so no list holds them and no sector is marked.
      r.player = nullptr;
      continue;
    }
    if (p == focus) continue;
    COORD3 at;
    positionGetter(&at, p, predictTicks);
    if (!AI_isFinite(at)) {
      // A broken position is no position: far out of every list and
      // every sector, with a heading that stays a number.
      r.distance = FLT_MAX;
      continue;
    }
    r.position = at;
    AIMATH_distanceAndHeading(&centre, &at, &r.distance, &r.heading);
    r.relHeading = MATH_wrapTurns(r.heading - orientation);
    r.sector = RelHeadingToSector(r.relHeading);
    r.weight = 1;
    if (r.distance < *nearestDistance) {
      *nearestDistance = r.distance;
      *nearestIndex = i;
    }
  }
}

void PolarOccupancyMap::Mark(const Record& r, int group, int index, int side) {
  const float d = r.distance;
  // Written as a negated test so that a NaN distance is turned away too.
  if (!(d <= kMarkRange)) return;
  // With scale 5 and falloff 0.0001875, a player at 100 gives 4.9 and covers 4 sectors; at 7000
  // the value is negative and the lower bound leaves him 1.
  int n = SIM_floatToInt((1 - d * falloff) * coverScale * r.weight);
  if (n < 1) n = 1;
  if (n > sectorCount) n = sectorCount;
  // An even width reaches one sector further on the low side: 4 sectors around sector 0 are 30,
  // 31, 0 and 1 of 32.
  const int first = r.sector - n / 2;
  for (int j = 0; j < n; ++j) {
    Sector& s = sectors_[WrapSector(first + j)];
    ++s.coverCount;
    if (group == 1 && d < s.opponentDistance) {
      s.opponentDistance = d;
      s.opponentId = index;
    } else if (group == 0 && d < s.mateDistance) {
      s.mateDistance = d;
      s.mateId = index;
    }
    // The sector's nearest player of the other side, before this one is
    // marked: within the contest range of him, either side nearer, the
    // sector is contested.
    const std::int32_t otherGroup = s.nearestGroup;
    // Both values must be read before the block below replaces them with this player's own.
    const float otherDistance = s.nearestDistance;
    if (d < s.nearestDistance) {
      s.state = group == 0 ? MATE : OPPONENT;
      s.nearestGroup = group;
      s.nearestDistance = d;
      s.nearestId = index;
      s.nearestTeam = side;
    }
    // Comes after the nearest-player update so that CONTESTED overrides it. Mate at 300 and
    // opponent at 400 contest the sector; at 300 and 444 the gap is exactly 144 and the mate holds
    // it.
    if (otherGroup != 2 && otherGroup != group && SIM_abs(otherDistance - d) < kContestRange) s.state = CONTESTED;
  }
}

PolarOccupancyMap* PolarOccupancyMap::Update(const COORD3* c, float o, std::int32_t ticks, std::int32_t side,
                                             const Player* f) {
  // An early return leaves the whole map, centre and focus included, as the previous update left
  // it.
  if (!c || !AI_isFinite(*c) || sectorCount == 0) return this;
  focus = f;
  centre = {c->x, 0, c->z};
  orientation = AI_isFinite(o) ? o : 0;
  team = side & 1;
  predictTicks = ticks;
  const std::int32_t attackSide = f ? AI_players()->Side(f) : team;
  const float toGoal = SIM_abs(TEAM_attackedGoalLineZ(attackSide) - centre.z);
  // Halfway between the two distances, at 2520 from the goal line, a far value of 0.0003125 gives
  // 0.0001875.
  falloff = AIMATH_mapRangeClamped(toGoal, kFalloffNear, kFalloffFar, kFalloffNearValue, farFalloff);
  Measure(0, team);
  Measure(1, 1 - team);
  // Marks only ever add to a sector, so the previous update's must be cleared before the loop
  // below.
  ResetSectors();
  for (int g = 0; g < 2; ++g) {
    const int side = g == 0 ? team : 1 - team;
    for (int i = 0; i < kGroupSize; ++i) {
      const Record& r = records[g * kGroupSize + i];
      if (r.player && r.player != focus) Mark(r, g, i, side);
    }
  }
  // Runs after all marking, since only sectors still EMPTY get the distance to the pitch edge. A
  // sector marked by one side alone keeps FLT_MAX as the other side's distance.
  for (int i = 0; i < sectorCount; ++i) {
    Sector& s = sectors_[i];
    if (s.state != EMPTY) continue;
    const float d = PITCH_distanceToBoundaryAlong(&centre, SectorToHeading(float(i)), edgeMargin, edgeMargin);
    s.nearestDistance = s.mateDistance = s.opponentDistance = d;
  }
  return this;
}

const PolarOccupancyMap::Record* PolarOccupancyMap::GetRecord(int group, int index) const {
  if (group < 0 || group > 1 || index < 0 || index >= kGroupSize) return nullptr;
  const Record& r = records[group * kGroupSize + index];
  return r.player ? &r : nullptr;
}

int PolarOccupancyMap::GroupOf(const Player* p) const {
  for (int i = 0; i < kRecords; ++i)
    if (p && records[i].player == p) return i / kGroupSize;
  return -1;
}

const PolarOccupancyMap::Record* PolarOccupancyMap::GetPlayerRecord(const Player* p) const {
  for (const Record& r : records)
    if (p && r.player == p) return &r;
  return nullptr;
}

// Sector 0 is centred straight behind and sectorCount / 2 straight ahead; of 32, sector 24 lies at
// a quarter turn.
float PolarOccupancyMap::SectorToRelHeading(int i) const { return MATH_wrapTurns(float(i) * sectorWidth - 0.5f); }

float PolarOccupancyMap::SectorToHeading(float i) const {
  return MATH_wrapTurns(i * sectorWidth + orientation - 0.5f);
}

int PolarOccupancyMap::RelHeadingToSector(float h) const {
  if (!AI_isFinite(h)) return WrapSector(sectorCount / 2);
  // The added half rounds to the nearest sector centre: 0.49 with 32 sectors gives 32.18, so 32,
  // which wraps to 0.
  const float s = (h + 0.5f) * float(sectorCount) + 0.5f;
  // floor for the negative values a heading outside [-0.5, 0.5) gives.
  int k = SIM_floatToInt(s);
  if (float(k) > s) --k;
  return WrapSector(k);
}

int PolarOccupancyMap::HeadingToSector(float h) const { return RelHeadingToSector(MATH_wrapTurns(h - orientation)); }

int PolarOccupancyMap::ListPlayersWithin(int* out, int group, float distance) const {
  return ListPlayersInArc(out, group, 0, sectorCount - 1, distance);
}

// Returns the count and writes record indices in slot order, not by distance. out may be null to
// count only; otherwise it needs room for kGroupSize entries.
int PolarOccupancyMap::ListPlayersInArc(int* out, int group, int a, int b, float distance) const {
  if (group < 0 || group > 1) return 0;
  int count = 0;
  for (int i = 0; i < kGroupSize; ++i) {
    const Record& r = records[group * kGroupSize + i];
    if (!r.player || !(r.distance < distance)) continue;
    // When b is below a the arc runs through sector 0: 30 to 2 takes in 30, 31, 0, 1 and 2.
    const bool inArc = b >= a ? (r.sector >= a && r.sector <= b) : (r.sector >= a || r.sector <= b);
    if (!inArc) continue;
    if (out) out[count] = i;
    ++count;
  }
  return count;
}

namespace {
// Grows an arc from sector k to the left, then to the right, by at most
// n - 1 sectors in all, stopping before a blocked sector on each side; the
// arc's length.
template <class Blocked>
int GrowArc(const PolarOccupancyMap& m, int k, Blocked blocked, int* left, int* right) {
  // Both directions share this count, so the arc never overlaps itself. With all 32 sectors free,
  // the left side takes all 31 steps and the right end stays at k.
  int added = 0;
  int l = k, r = k;
  while (added < m.sectorCount - 1 && !blocked(m.SectorAt(l - 1))) {
    --l;
    ++added;
  }
  while (added < m.sectorCount - 1 && !blocked(m.SectorAt(r + 1))) {
    ++r;
    ++added;
  }
  *left = m.WrapSector(l);
  *right = m.WrapSector(r);
  return 1 + added;
}
}  // namespace

int PolarOccupancyMap::FindOpponentFreeArc(int k, float nearD, float farD, int* left, int* right) const {
  k = WrapSector(k);
  *left = *right = k;
  // An empty sector's opponentDistance is the distance to the pitch edge, so the start also fails
  // where the pitch ends before farD.
  if (sectorCount == 0 || farD > sectors_[k].opponentDistance) return 0;
  return GrowArc(
      *this, k, [&](const Sector& s) { return s.opponentDistance > nearD && s.opponentDistance < farD; }, left,
      right);
}

int PolarOccupancyMap::FindMateFreeArc(int k, float distance, int* left, int* right) const {
  k = WrapSector(k);
  *left = *right = k;
  if (sectorCount == 0 || distance > sectors_[k].mateDistance) return 0;
  // Sectors marked by opponents alone hold FLT_MAX as mateDistance and so never stop the arc.
  return GrowArc(*this, k, [&](const Sector& s) { return s.mateDistance < distance; }, left, right);
}

// Pressure is the frontWeight average of closeness over the sectors opponents hold; openness is
// the share of all sectors held by a mate beyond 320. Contested sectors count towards neither.
void PolarOccupancyMap::GetPressureAndOpenness(float* pressure, float* openness) const {
  int open = 0;
  float sum = 0, weights = 0;
  for (int i = 0; i < sectorCount; ++i) {
    const Sector& s = sectors_[i];
    if (s.state == MATE && s.nearestDistance > 320) ++open;
    if (s.state == OPPONENT) {
      const float over = s.nearestDistance - 192 > 0 ? s.nearestDistance - 192 : 0;
      // Closeness is 1 up to 192, 0.5 at 480 and 0 from 768 on.
      const float closeness = 1 - over / 576;
      sum += s.frontWeight * (closeness > 0 ? closeness : 0);
      weights += s.frontWeight;
    }
  }
  *openness = sectorCount ? float(open) / float(sectorCount) : 0;
  *pressure = weights != 0 ? sum / weights : 0;
}

void AI_createGlobalMap() {
  // An existing map is kept, but the tick is reset either way so the next read centres it again.
  if (g_global.sectorCount == 0)
    g_global.Construct(PolarOccupancyMap::GetPredictedPlayerPosition, 32, 0.2f, 0.005f, "PA", 144);
  g_globalTick = INT_MIN;
}

void AI_destroyGlobalMap() {
  g_global.Destroy();
  g_globalTick = INT_MIN;
}

PolarOccupancyMap* AI_globalMap() {
  if (g_global.sectorCount == 0) return nullptr;
  const std::int32_t now = MATCH_tick();
  if (now == g_globalTick) return &g_global;
  // Stamped before the check for a player in control, so a tick that starts without one is not
  // tried again.
  g_globalTick = now;
  Player* c = AI_playerInControl();
  if (!c) return &g_global;
  AiPlayers& players = *AI_players();
  COORD3 centre = players.Position(c);
  // One tick ahead is the default for a player who neither has the ball nor claims a touch. With a
  // claim, the map is centred on the touch point and the others are predicted to that moment: a
  // touch 6 ticks from now gives 6.
  std::int32_t ticks = 1;
  std::int32_t touchTick = 0;
  COORD3 touch;
  if (c == AI_ballPossessor()) {
    ticks = 0;
  } else if (AI_ballControl()->TouchClaim(c, &touchTick, &touch)) {
    centre = touch;
    ticks = touchTick - now;
  }
  const std::int32_t side = players.Side(c);
  const COORD3 goal{0, 0, TEAM_attackedGoalLineZ(side)};
  const float orientation = AIMATH_headingBetween(&centre, &goal);
  g_global.Update(&centre, orientation, ticks, side, c);
  return &g_global;
}

// The pass receiver's meeting with the ball centres the global map for this
// tick (the centring on the player in control does not run over it).
void AI_predictorSetReceiver(const COORD3& point, float heading, float ticks, std::int32_t team, const Player* player) {
  if (g_global.sectorCount == 0) return;
  // The fraction of a tick is dropped: 11.6 predicts 11 ticks ahead.
  g_global.Update(&point, heading, SIM_floatToInt(ticks), team, player);
  // Stamping the tick makes AI_globalMap return this centring until the tick changes.
  g_globalTick = MATCH_tick();
}
