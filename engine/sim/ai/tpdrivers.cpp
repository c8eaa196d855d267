// The tactic prediction drivers: the thirteen standard tactics of each side,
// the short-range receiver and space drivers with their table, and the
// completion and scoring of a prediction that both share.
#include <cfloat>

#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/candidates.h"
#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/ai/services/players.h"
#include "engine/sim/ai/tactics.h"

namespace {

// Single-precision tuning of the target points.
constexpr float kWideFactor = 0.6f;
// Comes to 595.2, that is 211.2 + 384, the sideways offset of tactics 1 and 3 before the
// receiver's own position is mixed in.
constexpr float kInsideLane = 1056 * 0.2f + 480 * 0.8f;
constexpr float kPitchMargin = 32;
constexpr float kNearbyRange = 2400;
constexpr float kReceiverRange = 1600;
constexpr float kSpaceRunDistance = 800;
constexpr float kSpaceMaxTurn = 0.125f;
constexpr float kSpaceMaxDistance = 320;
constexpr float kSupportFeedMin = 480;
constexpr float kPostHalfWidth = 201.408f;
constexpr float kGoalAngleMin = 0.019444445f;
constexpr float kGoalAngleMax = 0.1f;

struct Origin {
  COORD3 point;
  // Ticks from now until the touch; 0 when the origin is where the player stands.
  float lead;
};

// The player in control's next touch when it is still ahead, else where he
// stands.
Origin OriginOf(const Player* c) {
  std::int32_t tick = 0;
  COORD3 at{0, 0, 0};
  // A claim whose tick has already passed is ignored. At tick 100 a claim for tick 112 gives the
  // touch point with a lead of 12, while a claim for tick 99 falls back to the player's position.
  if (AI_ballControl()->TouchClaim(c, &tick, &at) && tick >= MATCH_tick())
    return Origin{at, float(tick - MATCH_tick())};
  return Origin{AI_players()->Position(c), 0};
}

void ClampIntoPitch(COORD3* t) {
  const PitchConstants& pc = PITCH_constants();
  const float hw = pc.halfWidth - kPitchMargin, hl = pc.halfLength - kPitchMargin;
  t->x = t->x > hw ? hw : t->x < -hw ? -hw : t->x;
  t->z = t->z > hl ? hl : t->z < -hl ? -hl : t->z;
  t->y = 0;
}

// A null player counts as standing on the halfway line, so a side without a last-line or
// front-line player still yields a usable depth.
float DepthOf(const Player* p) { return p ? AI_players()->Position(p).z : 0.0f; }

void Complete(TacticPredictionSlot* slot, const Player* c, const Origin& o, const COORD3& t) {
  AiPlayers& players = *AI_players();
  TacticPredictionInfo& info = slot->info;
  const Player* receiver = info.receiver;
  const std::int32_t side = players.Side(receiver);
  info.arrivalTime = TACTICPRED_ballTravelTime(o.point, t, o.lead);
  const Player* reference = players.Side(c) == side ? c : receiver;
  const float zg = TEAM_attackedGoalLineZ(side);
  const float orientation = MATH_atan2Turns(0.0f - t.x, zg - t.z);
  PolarOccupancyMap* map = info.map;
  // Cleared before the map test, so a slot without a map reports no opponents rather than those of
  // an earlier update.
  info.nearbyCount = 0;
  if (map) {
    // The map has to be recentred on the target, for the arrival time, before the sort below reads
    // distances from it.
    map->Update(&t, orientation, SIM_floatToInt(info.arrivalTime), side, reference);
    SortedEntry near[PolarOccupancyMap::kGroupSize];
    const int n = SORTEDLIST_byDistance(near, map, 1, kNearbyRange, nullptr, nullptr);
    const COORD3 from = players.Position(receiver);
    for (int i = 0; i < n && i < TacticPredictionInfo::kMaxNearby; ++i) {
      NearbyOpponent& e = info.nearby[info.nearbyCount++];
      e.player = near[i].record->player;
      e.distanceFromTarget = near[i].record->distance;
      // The record's heading runs from the target out to the opponent. Adding half a turn reverses
      // it, so 0.1 becomes 0.6 before wrapping.
      e.headingToTarget = MATH_wrapTurns(near[i].record->heading + 0.5f);
      AIMATH_distanceAndHeading(&from, &near[i].record->position, &e.distanceFromReceiver,
                                &e.headingFromReceiver);
    }
  }
  AIMATH_distanceAndHeading(&o.point, &t, &info.originDistance, &info.originHeading);
  info.target = t;
  const COORD3 at = players.Position(receiver);
  AIMATH_distanceAndHeading(&at, &t, &info.receiverDistance, &info.receiverHeading);
  // With a map, the heading is read back from it, so it agrees with the orientation the map holds.
  info.goalHeading = map ? map->orientation : orientation;
}

// Rates the target by its depth against the offside line (55 per cent) and by how wide the goal
// opens from it (45 per cent). It reads the target that Complete stored, so it belongs after an
// update.
void ScorePrediction(TacticPredictionSlot* slot) {
  TacticPredictionScore& s = slot->score;
  s.weight = 1;
  s.zero[0] = s.zero[1] = 0;
  const TacticPredictionInfo& info = slot->info;
  // Leaves before the side lookup below, which needs a receiver.
  if (!info.receiver) {
    s.value = 0;
    return;
  }
  const std::int32_t side = AI_players()->Side(info.receiver);
  const float hl = PITCH_constants().halfLength;
  float zo = TEAM_getOffsideLine(side);
  // Keeps the line at least 1056 from either goal line. With a half length of 5000, a line at 4600
  // is treated as 3944.
  zo = zo < 1056 - hl ? 1056 - hl : zo > hl - 1056 ? hl - 1056 : zo;
  const float sign = zo > 0 ? 1.0f : zo < 0 ? -1.0f : 0.0f;
  float d = SIM_abs(zo - info.target.z);
  // A target beyond the line, on the line's side of the pitch, gets the full depth share. With the
  // line at 2000, a target at 2400 has d = 0 and scores 1, while one at 1472 has d = 528 and
  // scores 1 - 432 / 864 = 0.5.
  if (SIM_abs(zo) < info.target.z * sign) d = 0;
  const float line = AIMATH_mapRangeClamped(d, 96, 960, 1, 0);
  const float zg = TEAM_attackedGoalLineZ(side);
  const COORD3 postA{kPostHalfWidth, 0, zg}, postB{-kPostHalfWidth, 0, zg};
  // The angle between the two posts as seen from the target, in turns. The share rises from 0 at
  // about 7 degrees to 1 at 36 degrees.
  const float angle = MATH_absWrappedTurns(AIMATH_headingBetween(&info.target, &postA) -
                                           AIMATH_headingBetween(&info.target, &postB));
  const float goal = AIMATH_mapRangeClamped(angle, kGoalAngleMin, kGoalAngleMax, 0, 1);
  const float v = 0.55f * line + 0.45f * goal;
  s.value = v < 1 ? v : 1;
}

void EnableAll(TacticPredictionSlot* slot) {
  for (int k = 0; k < AOPT_COUNT; ++k) slot->optionSet.EnableOption(k);
}

// Writes the player in control to c even when the answer is false, so c may then be null or belong
// to the other side.
bool ControlledBy(std::int32_t side, const Player** c) {
  *c = AI_playerInControl();
  return *c && AI_players()->Side(*c) == side;
}

}  // namespace

// Assumes an average speed that rises from 18 units a tick at a distance of 240 to 25 at 3440. For
// 1840 units k is 0.5, the speed 21.5 and the time about 85.6 ticks, plus the lead. A zero
// distance returns just the lead.
float TACTICPRED_ballTravelTime(const COORD3& from, const COORD3& to, float lead) {
  const float d = MATH_distanceXZ(from, to);
  float k = (d - 240) / 3200;
  k = k < 0 ? 0 : k > 1 ? 1 : k;
  return d / (18 + 7 * k) + lead;
}

// --- Standard drivers ---------------------------------------------------------

void TPDriverCommonBase::Start() {
  slot->info.team = side;
  EnableAll(slot);
}

// Decides from the ball's place whether the tactic makes sense there. CanStart asks it once to
// begin and Update asks it again on each call, so a running driver suspends when play moves out of
// its zone.
bool TPDriverCommonBase::TypeApplies(const COORD3& p) const {
  const bool ownEndPositive = TEAM_ownGoalLineZ(side) > 0;
  // A z of exactly 0 belongs to the side whose own goal line is at positive z.
  const bool ownHalf = (p.z >= 0) == ownEndPositive;
  const std::int32_t end = TEAM_getRecord(side).end;
  switch (tacticType) {
    case 1:
    case 3: return !ownHalf;
    case 12: return ownHalf;
    case 9:
    case 11: {
      if (ownHalf) return true;
      // Within a tenth of the pitch length of the halfway line both flanks qualify; further
      // upfield the ball must be on the tactic's own flank, with x = 0 accepted for either.
      if (SIM_abs(p.z) < PITCH_constants().length / 10) return true;
      float s = end == 1 ? -1.0f : 1.0f;
      if (tacticType == 11) s = -s;
      return p.x * s >= 0;
    }
    default: return true;
  }
}

bool TPDriverCommonBase::CanStart() {
  const Player* c = nullptr;
  if (MATCH_playState() != kPlayStateOpenPlay || !ControlledBy(side, &c)) return false;
  std::int32_t tick = 0;
  COORD3 p = BALL_state().position;
  COORD3 touch;
  if (AI_ballControl()->TouchClaim(c, &tick, &touch) && tick >= MATCH_tick()) p = touch;
  return TypeApplies(p);
}

std::int32_t TPDriverCommonBase::Update() {
  const Player* c = nullptr;
  if (!slot || !ControlledBy(side, &c)) return TPD_SUSPEND;
  const Origin o = OriginOf(c);
  std::int32_t tick = 0;
  COORD3 reference = BALL_state().position, touch;
  // Without a coming touch the zone is judged by the ball's position, whereas the origin above
  // falls back to the player's position.
  if (AI_ballControl()->TouchClaim(c, &tick, &touch) && tick >= MATCH_tick()) reference = touch;
  if (!TypeApplies(reference)) return TPD_SUSPEND;

  AiPlayers& players = *AI_players();
  const PitchConstants& pc = PITCH_constants();
  const TEAM_DEF_T& own = TEAM_getRecord(side);
  const TEAM_DEF_T& other = TEAM_getRecord(1 - side);
  // Mirrors x by the end the side plays from, so a tactic number means the same flank from the
  // team's point of view at both ends.
  const float s = own.end == 0 ? 1.0f : -1.0f;
  const float wide = kWideFactor * pc.halfWidth * s;
  const float ownDeep = DepthOf(own.lastLinePlayer), oppDeep = DepthOf(other.lastLinePlayer);
  COORD3 t{0, 0, 0};
  // Tactics 0 to 4 lie at the depth of the opponents' last line, 5 to 8 between the two last
  // lines, 9 to 11 at the own last line, and 12 at the goalkeeper. With last lines at -3200 and
  // 3200, tactic 6 aims at z = 1200 and tactic 7 at -1200.
  switch (tacticType) {
    case 0: t = {wide, 0, oppDeep}; break;
    case 1: t = {kInsideLane * s, 0, oppDeep}; break;
    case 2: t = {0, 0, oppDeep}; break;
    case 3: t = {-kInsideLane * s, 0, oppDeep}; break;
    case 4: t = {-wide, 0, oppDeep}; break;
    case 5: t = {wide, 0, (ownDeep + oppDeep) / 2}; break;
    case 6: t = {0, 0, ownDeep + (oppDeep - ownDeep) * 11 / 16}; break;
    case 7: t = {0, 0, ownDeep + (oppDeep - ownDeep) * 5 / 16}; break;
    case 8: t = {-wide, 0, (ownDeep + oppDeep) / 2}; break;
    case 9: t = {wide, 0, ownDeep}; break;
    case 10: t = {0, 0, ownDeep}; break;
    case 11: t = {-wide, 0, ownDeep}; break;
    case 12: {
      const Player* keeper = own.goalkeeper;
      if (!keeper) return TPD_SUSPEND;
      const COORD3 k = players.Position(keeper);
      t = {k.x, 0, k.z};
      break;
    }
    default: return TPD_SUSPEND;
  }
  // The receiver is whoever is nearest to the ideal point; the target is then adapted to him, so
  // the steps below must follow this choice.
  const Player* receiver = TEAM_findNearestAvailablePlayer(t, side, -1);
  if (!receiver) return TPD_SUSPEND;
  slot->info.receiver = receiver;
  const COORD3 r = players.Position(receiver);
  if (tacticType <= 4) {
    // A receiver level with the own front line, or further from the halfway line than the
    // opponents' last line, gets a depth ahead of himself instead of the last line's. At z = 2500
    // with the goal line at 5000, f is 0.375 and t.z becomes 3437.5.
    if (SIM_abs(DepthOf(own.frontLinePlayer) - r.z) < 160 || SIM_abs(r.z) > SIM_abs(oppDeep)) {
      const float f = 0.75f * SIM_abs(r.z) / pc.halfLength;
      t.z = TEAM_attackedGoalLineZ(side) * f + r.z * (1 - f);
    }
  }
  // A third of the receiver's own position pulls the target towards him: with r.x = 300 and t.x =
  // 900 it becomes 702.
  t.x = 0.33f * r.x + 0.67f * t.x;
  t.z = 0.33f * r.z + 0.67f * t.z;
  if ((tacticType == 0 || tacticType == 4) && r.x > SIM_abs(t.x)) t.x = r.x;
  ClampIntoPitch(&t);
  Complete(slot, c, o, t);
  return TPD_CONTINUE;
}

void TPDriverCommonBase::Score() { ScorePrediction(slot); }

std::int32_t TPDriverCommonBase::OnEvent(std::int32_t e) {
  if (e == TPE_STOPPED_IN_CONTROL) return TPD_CONTINUE;
  if (e == TPE_RESET || e == TPE_POSSESSION || e == TPE_PLAY_STOPPED) return TPD_SUSPEND;
  return e;
}

// --- Short-range drivers ------------------------------------------------------

void TPDriverShortRangeTacticBase::Start() {
  slot->info.team = side;
  EnableAll(slot);
}

std::int32_t TPDriverShortRangeTacticBase::Update() {
  const Player* c = nullptr;
  // In mode 0 the player is the receiver, so the driver ends once he has control himself. In mode
  // 1 Refresh enters the player in control as the player, so that test must not apply.
  if (!slot || !ControlledBy(side, &c) || (mode == 0 && c == player) || !player) return TPD_FINISHED;
  AiPlayers& players = *AI_players();
  const Origin o = OriginOf(c);
  COORD3 t;
  AIMATH_offsetByHeading(&o.point, distance, heading, &t);
  t.y = 0;
  slot->info.receiver = player;
  // Mode 1 keeps the point given by distance and heading; mode 0 replaces most or all of it with a
  // point taken from the receiver's movement.
  if (mode == 0) {
    const COORD3 r = players.Position(player);
    const COORD3 at = players.Position(c);
    const float d = MATH_distanceXZ(at, r);
    COORD3 a;
    // The destination is asked for last, and a is read only when that call succeeds.
    if (player == AIATK_view().supportTarget && d >= kSupportFeedMin && AIATK_getRunDestination(player, &a)) {
      // Limits how far ahead of the receiver the ball may be played: about 251 at a distance of
      // 480, growing to 480 at 1120 and constant beyond. A run ending further away is cut to a
      // point that far along it.
      const float reach = d > 1120 ? 480 : d * 400 / 1120 + 80;
      if (MATH_distanceXZ(r, a) <= reach) {
        t.x = a.x;
        t.z = a.z;
      } else {
        AIMATH_offsetByHeading(&r, reach, AIMATH_headingBetween(&r, &a), &t);
      }
    } else {
      const COORD3 v = players.Velocity(player);
      // Reckons one tick for every 20 units, so at a distance of 800 the receiver's velocity is
      // projected 40 ticks ahead.
      const float ticks = distance * 0.05f;
      t.x = 0.8f * (r.x + v.x * ticks) + 0.2f * t.x;
      t.z = 0.8f * (r.z + v.z * ticks) + 0.2f * t.z;
    }
  }
  ClampIntoPitch(&t);
  Complete(slot, c, o, t);
  return TPD_CONTINUE;
}

void TPDriverShortRangeTacticBase::Score() { ScorePrediction(slot); }

std::int32_t TPDriverShortRangeTacticBase::OnEvent(std::int32_t e) {
  if (e == TPE_STOPPED_IN_CONTROL) return TPD_CONTINUE;
  // These drivers finish where the standard ones suspend.
  if (e == TPE_RESET || e == TPE_POSSESSION || e == TPE_PLAY_STOPPED) return TPD_FINISHED;
  return e;
}

// --- Short-range table --------------------------------------------------------

void ShortRangeDriverTable::Init(AITacticsManager* manager) {
  manager_ = manager;
  for (int i = 0; i < kEntries; ++i) {
    // Codes run consecutively from kFirstCode, which lets Release turn a code back into an index
    // by subtraction.
    entries_[i].code = kFirstCode + i;
    entries_[i].inUse = 0;
    entries_[i].matched = 0;
  }
}

// Frees the entry for reuse; codes outside the table's range are ignored.
void ShortRangeDriverTable::Release(std::int32_t code) {
  const int i = code - kFirstCode;
  if (i >= 0 && i < kEntries) entries_[i].inUse = 0;
}

// The share of scheduled drivers that have had at least one update. Entries the scheduler does not
// list as active count in neither number, and with none active the result is 0.
float ShortRangeDriverTable::StartedRatio() const {
  if (!manager_) return 0;
  int active = 0, started = 0;
  for (const Entry& e : entries_) {
    if (!e.inUse) continue;
    const TacticPredictionScheduler::ActiveNode* n = manager_->Scheduler().FindActive(&e.driver);
    if (!n) continue;
    ++active;
    if (n->lastUpdateTick != -1) ++started;
  }
  return active ? float(started) / float(active) : 0;
}

namespace {

struct Candidate {
  const Player* player;
  float distance, heading;
  std::int32_t mode;
  // Index of the running entry that already serves this candidate, or -1 if it needs a new one.
  std::int32_t matchedEntry;
};

bool NotPlayer(int index, const PolarOccupancyMap* map, int group, void* user) {
  const PolarOccupancyMap::Record* r = map->GetRecord(group, index);
  return r && r->player != static_cast<const Player*>(user);
}

}  // namespace

// Builds the wanted receivers and spaces, pairs them with the running entries, removes the entries
// left over, then updates the pairs and adds the rest. Pairing keeps a driver registered while its
// distance and heading change.
void ShortRangeDriverTable::Refresh() {
  Candidate receivers[kReceivers], spaces[kReceivers];
  int receiverCount = 0, spaceCount = 0;
  const Player* c = AI_playerInControl();
  PolarOccupancyMap* m = AI_globalMap();
  // Without a player in control or a usable map both lists stay empty, and the entries in use are
  // then removed below.
  if (c && m && m->sectorCount > 0) {
    AiPlayers& players = *AI_players();
    const std::int32_t side = players.Side(c);
    const int group = side == m->team ? 0 : 1;
    const Player* feed = AIATK_view().supportTarget;
    const COORD3 cAt = players.Position(c);
    // The support target goes first, whatever his distance, provided he is at least as far from
    // the halfway line as the player in control.
    if (feed && SIM_abs(players.Position(feed).z) >= SIM_abs(cAt.z)) {
      if (const PolarOccupancyMap::Record* r = m->GetPlayerRecord(feed))
        receivers[receiverCount++] = Candidate{feed, r->distance, r->heading, 0, -1};
    }
    SortedEntry sorted[PolarOccupancyMap::kGroupSize];
    const int n = SORTEDLIST_byDistance(sorted, m, group, kReceiverRange, NotPlayer, const_cast<Player*>(c));
    for (int i = 0; i < n && receiverCount < kReceivers; ++i) {
      const PolarOccupancyMap::Record* r = sorted[i].record;
      // Prevents a duplicate, and also keeps out a support target who failed the depth test above.
      if (r->player == feed) continue;
      receivers[receiverCount++] = Candidate{r->player, r->distance, r->heading, 0, -1};
    }
    FreeRun runs[kFreeRunMaxSectors];
    const int runCount = FREERUN_listSplit(runs, side, m->sectorCount / 4, kSpaceRunDistance, m);
    for (int q = 0; q < kReceivers; ++q) {
      // The directions lie a quarter turn apart, starting from the map's orientation.
      const float h = MATH_wrapTurns(m->orientation + 0.25f * float(q));
      int sector = m->HeadingToSector(h);
      int edge = sector;
      if (FREERUN_findContainingOrNearest(sector, m, runs, runCount, &edge)) sector = edge;
      float e = m->SectorToHeading(float(sector));
      const float turn = MATH_wrapTurns(e - h);
      // Bending towards free space stops at an eighth of a turn, half the gap to the next
      // direction. With h = 0.25 and a run at 0.45, the heading becomes 0.375.
      if (SIM_abs(turn) > kSpaceMaxTurn) {
        e = MATH_wrapTurns(h + (turn > 0 ? kSpaceMaxTurn : -kSpaceMaxTurn));
        sector = m->HeadingToSector(e);
      }
      // Goes half way to the sector's opponent, at most 320: an opponent at 500 gives 250, one at
      // 640 or more gives 320.
      float d = m->SectorAt(sector).opponentDistance / 2;
      if (d > kSpaceMaxDistance) d = kSpaceMaxDistance;
      spaces[spaceCount++] = Candidate{c, d, e, 1, -1};
    }
  }
  for (Entry& e : entries_) e.matched = 0;
  for (int i = 0; i < kReceivers; ++i) {
    Entry& e = entries_[i];
    if (!e.inUse || e.driver.mode != 0) continue;
    for (int j = 0; j < receiverCount; ++j) {
      // Receivers pair by player, and a candidate already taken is passed over so that two entries
      // cannot share it.
      if (receivers[j].player != e.driver.player || receivers[j].matchedEntry >= 0) continue;
      e.matched = 1;
      receivers[j].matchedEntry = i;
      break;
    }
  }
  for (int i = 0; i < kReceivers; ++i) {
    Entry& e = entries_[kReceivers + i];
    if (!e.inUse || e.driver.mode != 1 || i >= spaceCount) continue;
    // Spaces pair by position in the list, and only while the same player is in control.
    if (e.driver.player == c && spaces[i].mode == 1) {
      e.matched = 1;
      spaces[i].matchedEntry = kReceivers + i;
    }
  }
  // Removal comes before the additions so that entries released by then can be used again. Refresh
  // does not clear inUse here; that is left to Release.
  for (Entry& e : entries_)
    if (e.inUse && !e.matched) manager_->RemoveDriver(e.code);
  auto apply = [&](Candidate& cand, int first, int last) {
    if (cand.matchedEntry >= 0) {
      TPDriverShortRangeTacticBase& d = entries_[cand.matchedEntry].driver;
      d.distance = cand.distance;
      d.heading = cand.heading;
      return;
    }
    for (int i = first; i < last; ++i) {
      Entry& e = entries_[i];
      if (e.inUse) continue;
      e.inUse = 1;
      // The driver's fields are filled before it is registered, since its Start and Update read
      // them.
      e.driver.side = AI_players()->Side(cand.player);
      e.driver.mode = cand.mode;
      e.driver.player = cand.player;
      e.driver.distance = cand.distance;
      e.driver.heading = cand.heading;
      // A refused driver gives its entry back at once. The candidate is not tried on another
      // entry, and it is likewise dropped when its range is full.
      if (!manager_->AddDriver(e.code, &e.driver)) e.inUse = 0;
      return;
    }
  };
  for (int j = 0; j < receiverCount; ++j) apply(receivers[j], 0, kReceivers);
  for (int j = 0; j < spaceCount; ++j) apply(spaces[j], kReceivers, kEntries);
}
