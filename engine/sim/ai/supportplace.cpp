// The support play's open angles around the player in control and the
// plain supports placed into them every 11 ticks, the claim on a spot, and
// the gaps of the opponents' last line that the overlap and release runs
// aim for.
#include <cfloat>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/aisort.h"
#include "engine/sim/ai/attacksupport.h"
#include "engine/sim/ai/linepos.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/ai/supportrun.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"

namespace {

// Finds the open directions around the player in control, fills them with plain supports, and
// scores the gaps in the opponents' last line. BuildAngleItems cuts opponent-free arcs of the
// polar map into items, which must exist before PlaceSupports runs, since that only rates, filters
// and fills them. AssignSupport then gives a player a kind 0 run or eases his present one, and
// runs that a placement does not confirm are finished. BuildSpaceInfo separately refills
// spaceInfo, whose scores and taken flags the overlap and layoff starts use. HeadsFor supplies the
// destinations by which claims and conflicts between team mates are judged.
constexpr std::int32_t kSpPlacementTask = 5;
constexpr std::int32_t kWaitingReceiverTask = 28;
constexpr float kNearClear = 144;
constexpr float kBaseReach = 1008;
constexpr float kReachWiden = 576;
constexpr float kReachMargin = 160;
constexpr float kBeyondLineLimit = 320;
constexpr float kMainRunLateral = 288;
constexpr float kMainRunBehind = 240;
constexpr float kGoalNear = 1680;
constexpr std::int32_t kLoftedHoldTicks = 30;
constexpr float kSpProjectTicks = 50;
constexpr float kClearingRange = 720;
constexpr float kClearingLaneRadius = 384;
constexpr float kCloseRange = 336;
constexpr float kCloseHeading = 0.20833334f;  // 75 degrees
constexpr float kNearestWayRadius = 288;
constexpr float kFillMaxCost = 1680;
constexpr float kSpGoalPostX = 201.408f;

// The lateral lane by target role, x taken in the attack direction.
struct SpLane {
  float min, max;
};
constexpr SpLane kSpLanes[7] = {{240, 2400},   {-800, 2400},  {-1120, 2080}, {-1600, 1600},
                                {-2080, 1120}, {-2400, 800},  {-2400, 240}};
// The depth a support may lie from the player's slot, by target line kind
// and the supports already placed (0, 1, 2 or more).
constexpr float kSpDepthLimits[6][3] = {{1280, 1120, 960}, {1280, 1120, 960}, {1440, 1440, 1440},
                                        {1360, 1360, 1360}, {1280, 1280, 1280}, {960, 960, 960}};

float SpClamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }
float SpDist(const COORD3& a, const COORD3& b) { return MATH_distanceXZ(a, b); }
float SpHeading(const COORD3& from, const COORD3& to) { return AIMATH_headingBetween(&from, &to); }
COORD3 SpAlong(const COORD3& from, float distance, float heading) {
  COORD3 out;
  AIMATH_offsetByHeading(&from, distance, heading, &out);
  return out;
}
// The middle of the arc from heading a to heading b.
float SpMidHeading(float a, float b) { return MATH_wrapTurns(a + MATH_wrapTurns(b - a) / 2); }

// The positioner of the player's own side in its attacking form. It can be null, and callers fall
// back when it is.
AiLinePositioning* SpOffense(const Player* p) { return AIPOS_linePositioner(AI_players()->Side(p), true); }

// Angles are in turns and distances in pitch units. These defaults equal what the fallback
// settings give: 80 degrees, and 10 times 48 = 480.
struct SpSettings {
  bool read = false;
  float maxAngle = 80.0f / 360.0f;
  float maxDistance = 480;
};
SpSettings g_spSettings;

// Reads the settings on first use and then serves the cached values, so a changed setting has no
// effect until ResetSettings clears the read flag.
const SpSettings& SpaceSettings() {
  if (!g_spSettings.read) {
    Settings& s = Settings::Instance();
    g_spSettings.maxAngle = s.GetFloatOr("MAX_DEFENDER_ANGLE_FOR_SPACE_INFO", 80) / 360.0f;
    const float d = s.GetFloatOr("MAX_DEF_DIST_FOR_SPACE_INFO", 10) * 48;
    // A negative distance counts as 0: only defenders level with the deepest.
    g_spSettings.maxDistance = d < 0 ? 0 : d;
    g_spSettings.read = true;
  }
  return g_spSettings;
}

}  // namespace

void AiAttackSupport::ResetSettings() { g_spSettings = SpSettings{}; }

// A current support run's target comes first, then a valid order's target, and his own position
// when there is neither. The result is therefore usable even for a player with no destination.
COORD3 AiAttackSupport::HeadsFor(const Player* p) {
  AiPosition* a = AiPosition::Get();
  const AiPlayerBlock* b = a ? a->Block(p) : nullptr;
  if (!b) return AI_players()->Position(p);
  if (b->supportRun == 1 && b->run) return b->run->target;
  return b->order.valid ? b->order.target : AI_players()->Position(p);
}

// --- Open angles ------------------------------------------------------------------

void AiAttackSupport::BuildAngleItems() {
  // Cleared before the map check, so without a map no old items remain.
  angleItemCount = validItemCount = 0;
  const PolarOccupancyMap* m = AI_globalMap();
  if (!m || m->sectorCount <= 0) return;
  const int n = m->sectorCount < kMaxAngleItems ? m->sectorCount : kMaxAngleItems;
  const float a = SpClamp(advance, -0.5f, 0.5f);
  int i = 0, tally = 0;
  // The tally counts visited sectors, which ends the walk after one turn even if no arc is found.
  while (tally < n && angleItemCount < n) {
    int left = i, right = i;
    const int c = m->FindOpponentFreeArc(i, kNearClear, clearRadius, &left, &right);
    if (c > 0) {
      const float e = m->SectorToRelHeading(left) - 0.5f * m->sectorWidth;
      const float g = m->SectorToRelHeading(right) + 0.5f * m->sectorWidth;
      // 0 is straight ahead in relative heading and 1 straight behind.
      const float u = SIM_abs(SpMidHeading(e, c >= m->sectorCount ? e + 1 : g)) / 0.5f;
      // Pieces ahead get narrower and pieces behind wider as advance grows. At advance 0.5 the
      // width goes from 3 in the front half to 5 directly behind; at -0.5 it is 4 everywhere.
      const int w = SIM_floatToInt(AIMATH_mapRangeClamped(u, 0.5f, 1, 4 - (a + 0.5f), 4 + (a + 0.5f)));
      const int width = w > 0 ? w : 1;
      // The last piece absorbs the remainder instead of leaving a sliver. An arc of 11 sectors at
      // width 4 gives pieces of 4 and 7, and one of 3 sectors stays whole.
      const int pieces = c / width - 1 > 0 ? c / width - 1 : 0;
      int first = left;
      for (int k = 0; k <= pieces && angleItemCount < n; ++k) {
        const int size = k < pieces ? width : c - pieces * width;
        AngleItem& it = angleItems[angleItemCount++];
        it = AngleItem{};
        // An arc may run across sector 0, so both ends are wrapped.
        it.firstSector = m->WrapSector(first);
        it.lastSector = m->WrapSector(first + size - 1);
        it.width = size;
        it.active = true;
        it.firstRelHeading = m->SectorToRelHeading(it.firstSector);
        it.lastRelHeading = m->SectorToRelHeading(it.lastSector);
        it.midRelHeading = SpMidHeading(it.firstRelHeading, it.lastRelHeading);
        it.firstEdgeHeading = m->SectorToHeading(float(it.firstSector));
        it.lastEdgeHeading = m->SectorToHeading(float(it.lastSector));
        // Only a starting value; RateAngleItem replaces it.
        it.reach = clearRadius;
        first += size;
      }
    }
    // The extra one stands for the sector that ended the arc. It also keeps the walk moving when
    // an arc is empty.
    tally += c + 1;
    i = m->WrapSector(right + 1);
  }
}

void AiAttackSupport::RateAngleItem(AngleItem& it) const {
  const PolarOccupancyMap* m = AI_globalMap();
  if (!m) return;
  const float a = SpClamp(advance, -0.5f, 0.3f);
  const COORD3 ball = BALL_state().position;
  // Peaks at 1 with the ball 1120 from the middle and falls to 0 at the middle and at 2240, so at
  // x 560 it is 0.5.
  const float o = SpClamp(1 - SIM_abs(SIM_abs(ball.x) - 1120) / 1120, 0, 1);
  const float v = kReachWiden * o;
  const float w = AIMATH_mapRangeClamped(float(it.width), 1, 3, 0, 240);
  float reach = v + clearRadius + w;
  const float ballSide = ball.x < 0 ? -1.0f : 1.0f;
  for (int k = 0; k < it.width; ++k) {
    const float h = m->SectorToHeading(float(it.firstSector + k));
    const float s = MATH_sinTurns(h);
    // Directions away from the ball's side get the plain limit. Those on its side may reach
    // further the more they point sideways.
    const float r = s * ballSide < 0 ? w + kBaseReach : w + kReachWiden * o * SIM_abs(s) + kBaseReach;
    // The tightest sector limits the whole item.
    if (r < reach) reach = r;
  }
  // The margin never pulls the reach inside clearRadius. With the ball in the middle, clearRadius
  // 600 and width 3, reach is 600 + 240 = 840 and ends at 680.
  it.reach = reach - kReachMargin > clearRadius ? reach - kReachMargin : clearRadius;
  const float mid = SpMidHeading(it.firstEdgeHeading, it.lastEdgeHeading);
  it.target = SpAlong(m->centre, it.reach, mid);
  it.target.y = 0;
  it.edgePoints[0] = SpAlong(m->centre, it.reach, it.firstEdgeHeading);
  it.edgePoints[1] = SpAlong(m->centre, it.reach, it.lastEdgeHeading);
  // The weights of width, direction and movement add up to 1. At advance -0.5 they are 0.4, 0.4
  // and 0.2; from 0.3 on they are 0, 0.8 and 0.2, so width stops counting and angles behind cost
  // more.
  const float N = AIMATH_mapRangeClamped(a, -0.5f, 0.3f, 0.4f, 0.8f);
  it.cost = (1 - (N + 0.2f)) * float(1 - it.width / 4) + N * SIM_abs(it.midRelHeading) / 0.5f +
            0.2f * MATH_absWrappedTurns(movementHeading - mid);
}

void AiAttackSupport::FilterAngleItems() {
  const PolarOccupancyMap* m = AI_globalMap();
  const Player* c = playerInControl;
  validItemCount = 0;
  if (!m || !c) return;
  AiPlayers& players = *AI_players();
  const std::int32_t side = players.Side(c);
  const float fwd = SUPPORT_forward(c);
  const float line = TEAM_getOffsideLine(side);
  const COORD3 goal{0, 0, TEAM_attackedGoalLineZ(side)};
  // -1 switches the goal sector check off; 0 would still block the goal's own sector.
  int L = -1;
  if (distToGoal < kGoalNear) {
    const float f = SpClamp(distToGoal / kGoalNear, 0, 1);
    // Folds the map's orientation to its angle off the pitch's long axis, so facing either goal
    // gives 0 and facing a sideline 0.25.
    float g = SIM_abs(MATH_wrapTurns(m->orientation));
    if (g > 0.25f) g = 0.5f - g;
    g = SpClamp(g, 0, 0.25f);
    // The blocked zone widens towards the goal. Facing along the pitch at a distance of 840, f is
    // 0.5 and the value before conversion is 0.75 * 3.5 = 2.625. Facing a sideline brings it down
    // to 0.
    L = SIM_floatToInt((0.5f * (1 - f) + 0.5f) * 3.5f * MATH_cosTurns(g));
  }
  const int goalSector = m->HeadingToSector(SpHeading(m->centre, goal));
  for (int i = 0; i < angleItemCount; ++i) {
    AngleItem& it = angleItems[i];
    // Items used up by an earlier placement are opened again here before the checks.
    it.active = true;
    // Has to come first, because the checks below read the target it computes.
    RateAngleItem(it);
    bool off = (it.target.z - line) * fwd > kBeyondLineLimit;
    if (!off && mainRunActive && supportTarget) {
      const float X = mainRunTarget.x;
      // Keeps supports out of the main run's channel. For a run to x 1000, items beyond x 712 are
      // dropped unless their target lies at least 240 behind the runner.
      const bool outward = X > 0 ? it.target.x > X - kMainRunLateral : it.target.x < X + kMainRunLateral;
      const float behind = (players.Position(supportTarget).z - it.target.z) * fwd;
      off = outward && behind < kMainRunBehind;
    }
    if (!off && L >= 0) {
      for (int k = 0; k < it.width && !off; ++k) {
        int d = m->WrapSector(it.firstSector + k - goalSector);
        // Turns the wrapped index into a signed offset: with 24 sectors, 23 becomes -1, so both
        // sides of the goal sector are covered.
        if (d > m->sectorCount / 2) d -= m->sectorCount;
        off = d >= -L && d <= L;
      }
    }
    it.active = !off;
    if (it.active) ++validItemCount;
  }
}

// --- Plain supports -----------------------------------------------------------------

bool AiAttackSupport::IsAllowedArea(const Player* p, const AngleItem& it) const {
  // In the side's own half any player may support; the role limit applies only beyond halfway.
  if (it.target.z * SUPPORT_forward(p) < 0) return true;
  const AiLinePositioning* pos = SpOffense(p);
  if (!pos) return true;
  const std::int32_t role = pos->GetCurrentRole(p);
  // Uses the current line and role, whereas FitsLane goes by the target ones.
  return !(pos->GetCurrentLineKind(p) == 0 && role >= 2 && role <= 4);
}

// More than a check: for a player with a plain support run it also moves the lane stored in that
// run, even when the answer is no.
bool AiAttackSupport::FitsLane(const Player* p, const AngleItem& it, std::int32_t placed) const {
  AiPlayers& players = *AI_players();
  const std::int32_t kind = players.TargetLineKind(p);
  const std::int32_t role = players.TargetLineRole(p);
  const AiLinePositioning* pos = SpOffense(p);
  const COORD3* slot = pos ? pos->GetTargetSlot(p) : nullptr;
  const float slotZ = slot ? slot->z : players.Position(p).z;
  // Later supports must stay closer to their slot: in line kind 0 the limit goes from 1280 to 1120
  // to 960.
  const int column = placed < 0 ? 0 : (placed > 2 ? 2 : placed);
  const int row = kind < 0 ? 0 : (kind > 5 ? 5 : kind);
  if (SIM_abs(it.target.z - slotZ) > kSpDepthLimits[row][column]) return false;
  // A negative role takes the central lane of role 3, and one above 6 the last lane.
  const SpLane& t = kSpLanes[role < 0 ? 3 : (role > 6 ? 6 : role)];
  float lo = t.min, hi = t.max;
  if (SupportAttack* run = RunOf(p)) {
    if (run->kind == 0) {
      auto* plain = static_cast<SupportAttackSupport*>(run);
      if (plain->lane.held) {
        // The held lane moves a tenth of the way to the table's lane per call, so a change of role
        // does not end a support at once. Going from role 1 to role 3, {-800, 2400} first becomes
        // {-880, 2320}.
        lo = 0.1f * t.min + 0.9f * plain->lane.min;
        hi = 0.1f * t.max + 0.9f * plain->lane.max;
      }
      plain->lane = {lo, hi, true};
    }
  }
  // x is turned into the attack direction's frame, in which the lane table is written.
  const float x = SUPPORT_forward(p) < 0 ? it.target.x : -it.target.x;
  return lo < x && x < hi;
}

bool AiAttackSupport::AssignSupport(const Player* p, const AngleItem& it) {
  AiPlayers& players = *AI_players();
  SupportAttack* run = RunOf(p);
  // A new plain run is given only to a player on the placement task. Anyone else without one is
  // refused, and the caller keeps the item open.
  if ((!run || run->kind != 0) && players.Task(p) == kSpPlacementTask) {
    AssignRun(p, 0, it.target);
    run = RunOf(p);
  }
  if (!run || run->kind != 0) return false;
  const COORD3 at = players.Position(p);
  const COORD3 T = run->target;
  // The target is eased rather than replaced: 10 percent of the way when the new spot lies in the
  // same direction, 4 percent when opposite. A spot 500 further along the same line moves it by
  // 50, which avoids jerky runs from one placement to the next.
  const float b =
      AIMATH_mapRangeClamped(MATH_absWrappedTurns(SpHeading(at, T) - SpHeading(at, it.target)) / 0.5f, 0, 1, 0.1f, 0.04f);
  const COORD3 blended{T.x + b * (it.target.x - T.x), 0, T.z + b * (it.target.z - T.z)};
  static_cast<SupportAttackSupport*>(run)->UpdateTarget(blended);
  return true;
}

bool AiAttackSupport::IsSpotUnclaimed(const Player* c, const COORD3& s) const {
  AiPlayers& players = *AI_players();
  // The claims are checked only for a player on the placement task; for others the spot counts as
  // free.
  if (!c || players.Task(c) != kSpPlacementTask) return true;
  const std::int32_t side = players.Side(c);
  const BALL_STATE_DEF& ball = BALL_state();
  const Player* holder = ball.possessor ? ball.possessor : playerInControl;
  const float Zg = TEAM_attackedGoalLineZ(side);
  // The sideways zone of a claim narrows from 720 to 576 close to the goal line.
  const float xReach = AIMATH_mapRangeClamped(SIM_abs(Zg - s.z), 288, 792, 576, 720);
  const float mine = SpDist(players.Position(c), s);
  for (int i = 0; i < 11; ++i) {
    const Player* q = TEAM_listPlayer(side, i);
    if (!q || q == c || q == holder) continue;
    const COORD3 P = AiAttackSupport::HeadsFor(q);
    if (SIM_abs(P.z - s.z) > 576 || SIM_abs(P.x - s.x) > xReach) continue;
    const float d = SpDist(players.Position(q), P);
    // A mate holds the spot only when he is within 480 of his own destination and nearer to it
    // than this player is to the spot. At 300 from his, he blocks a player 500 away but not one
    // 250 away.
    if (d <= 480 && d < mine) return false;
  }
  return true;
}

void AiAttackSupport::PlaceSupports() {
  const Player* C = playerInControl;
  if (!C) return;
  AiPlayers& players = *AI_players();
  // A dribbler with the ball at his feet: the supports wait for him to
  // play it (one whose touch sent the ball on is placed for).
  if (AI_ballControl()->CarriesBall(C)) return;
  if (dribbleFlag && MATCH_tick() - lastKickTick < kLoftedHoldTicks) return;
  // Set before filtering, because RateAngleItem builds each reach on it. At advance 0.15 it is
  // 744.
  clearRadius = AIMATH_mapRangeClamped(advance, -0.2f, 0.5f, 1008, 480);
  FilterAngleItems();
  // Never more supports than open items.
  if (supportCount > validItemCount) supportCount = validItemCount;
  // Sorting indices leaves the items themselves in sector order.
  int order[kMaxAngleItems];
  for (int i = 0; i < angleItemCount; ++i) order[i] = i;
  AI_insertionSort(order, angleItemCount,
                   [this](int a, int b) { return angleItems[a].cost > angleItems[b].cost ? 1 : 0; });
  const COORD3 at = players.Position(C);
  const COORD3 Q{at.x + kSpProjectTicks * smoothedVelocity.x, 0, at.z + kSpProjectTicks * smoothedVelocity.z};
  const std::int32_t side = players.Side(C);
  // By team list index. A marked player is not used again in this placement, and his run survives
  // the final loop.
  bool marked[11] = {};
  // Clearing pass: team mates in the ball player's way make room.
  for (int i = 0; i < 11; ++i) {
    const Player* B = TEAM_listPlayer(side, i);
    if (!B || B == C || players.FormationSlot(B) == 0 || marked[i]) continue;
    const COORD3 bp = players.Position(B);
    if (SpDist(bp, at) > kClearingRange) continue;
    bool crossing = false;
    // Only a player without a run is tested for crossing; his path is projected 50 ticks ahead at
    // his present speed.
    if (players.Task(B) == kSpPlacementTask && !RunOf(B)) {
      const COORD3 aim = AiAttackSupport::HeadsFor(B);
      const COORD3 ahead = SpAlong(bp, kSpProjectTicks * players.Speed(B), SpHeading(bp, aim));
      crossing = IsLaneBlocked(bp, ahead, Q, kClearingLaneRadius);
    }
    const bool close = SpDist(bp, at) < kCloseRange && MATH_absWrappedTurns(SpHeading(at, bp) - SpHeading(at, Q)) < kCloseHeading;
    if (!(crossing || close) || !IsAvailable(B, false)) continue;
    int best = -1;
    float bestD = FLT_MAX;
    for (int k = 0; k < angleItemCount; ++k) {
      const AngleItem& it = angleItems[k];
      // The way to the new spot must itself stay clear of the player's path, or making room would
      // put the mate in it.
      if (!it.active || IsLaneBlocked(bp, it.target, Q, kNearestWayRadius) || !IsAllowedArea(B, it)) continue;
      const float d = SpDist(bp, it.target);
      if (d < bestD) bestD = d, best = k;
    }
    if (best >= 0 && AssignSupport(B, angleItems[best])) {
      // The item is used up for the fill below, but this support does not count towards
      // supportCount.
      angleItems[best].active = false;
      marked[i] = true;
    }
  }
  if (supportCount > 0) {
    const float rawAdvance = advance;
    // The member itself stays clamped after this call.
    advance = SpClamp(advance, -0.5f, 0.5f);
    const float Zg = TEAM_attackedGoalLineZ(side);
    // The share of the arranged slot in the point the cost is measured from. At advance 0 it is
    // 0.425; the further the attack has advanced, the more a player's actual position decides.
    const float b = AIMATH_mapRangeClamped(SpClamp(advance, -0.7f, 0.7f), -0.7f, 0.7f, 0.7f, 0.15f);
    const Player* waiting = BALL_state().passReceiver;
    std::int32_t placed = 0;
    for (int o = 0; o < angleItemCount && placed < supportCount; ++o) {
      AngleItem& it = angleItems[order[o]];
      if (!it.active || SIM_abs(it.midRelHeading) >= 0.5f) continue;
      int chosen = -1;
      float cheapest = kFillMaxCost;
      for (int i = 0; i < 11; ++i) {
        const Player* I = TEAM_listPlayer(side, i);
        if (!I || marked[i] || players.FormationSlot(I) == 0) continue;
        const COORD3 ip = players.Position(I);
        const AiLinePositioning* pos = SpOffense(I);
        const COORD3* arranged = pos ? pos->GetTargetArranged(I) : nullptr;
        const COORD3 slot = arranged ? *arranged : ip;
        const COORD3 L{b * slot.x + (1 - b) * ip.x, 0, b * slot.z + (1 - b) * ip.z};
        const float Y = SpDist(L, it.target);
        const float gain = SIM_abs(Zg - it.target.z) - SIM_abs(Zg - L.z);
        const float N = gain > 0 ? gain : 0;
        // Running back costs extra: for a player 200 nearer the goal line than the item, at
        // advance 0, W is 1.5 and adds 300. Moving forward adds nothing.
        const float W = SIM_abs(Zg - L.z) < SIM_abs(Zg - it.target.z)
                            ? AIMATH_mapRangeClamped(rawAdvance, -0.5f, 0.5f, 0, 3)
                            : 0;
        const float cost = N * W + Y + 0.5f * SIM_abs(L.x - it.target.x);
        if (cost >= cheapest) continue;
        // The player waiting for the pass may win an item even though he is not available.
        const bool receiver = I == waiting && players.Task(I) == kWaitingReceiverTask;
        if (IsLaneBlocked(ip, it.target, Q, kClearingLaneRadius)) continue;
        if (!(IsAvailable(I, false) || receiver)) continue;
        // FitsLane is asked late on purpose of its side effect: earlier in the chain it would
        // shift the stored lanes of players already ruled out by cost or a blocked lane.
        if (!FitsLane(I, it, placed) || !IsAllowedArea(I, it)) continue;
        cheapest = cost;
        chosen = i;
      }
      // The item stays unfilled and the next cheapest is tried.
      if (chosen < 0) continue;
      const Player* I = TEAM_listPlayer(side, chosen);
      if (I == waiting && players.Task(I) == kWaitingReceiverTask) {
        // His spot is covered by where he stands to receive, so the item is closed without a run
        // and without counting as placed.
        it.active = false;
        marked[chosen] = true;
        continue;
      }
      if (I == C || !IsAvailable(I, false) || !AssignSupport(I, it)) continue;
      it.active = false;
      marked[chosen] = true;
      ++placed;
    }
  }
  // Plain supports this placement did not confirm are over.
  for (int i = 0; i < 11; ++i) {
    // Marks were set only by this placement, so a support has to win an item again each time to
    // carry on. The early returns above skip this and leave runs as they are.
    const Player* q = TEAM_listPlayer(side, i);
    SupportAttack* run = q && !marked[i] ? RunOf(q) : nullptr;
    if (run && run->kind == 0) run->Finish();
  }
}

// --- The last line's gaps ---------------------------------------------------------

void AiAttackSupport::BuildSpaceInfo() {
  // Emptied before the early returns, so a failed build leaves no old gaps for the overlap and
  // layoff starts.
  spaceInfo.count = 0;
  spaceInfo.maxAngularWidth = spaceInfo.maxScore = 0;
  const Player* P = playerInControl;
  if (!P) return;
  AiPlayers& players = *AI_players();
  const std::int32_t side = players.Side(P);
  if (!TEAM_isAttacking(side)) return;
  const AiLinePositioning* defense = AIPOS_linePositioner(side ^ 1, false);
  const Player* deepest = defense && defense->byDepthCount > 0 ? defense->byDepth[0] : nullptr;
  if (!deepest) return;
  const SpSettings& cfg = SpaceSettings();
  const float hw = PITCH_constants().halfWidth;
  const float fwd = SUPPORT_forward(P);
  const float Zg = TEAM_attackedGoalLineZ(side);
  // Gap points lie 48 beyond the offside line, in the attack direction.
  const float Zl = TEAM_getOffsideLine(side) + 48 * fwd;
  const COORD3 pp = players.Position(P);
  const float ahead = fwd > 0 ? 0.0f : 0.5f;
  const float deepZ = players.Position(deepest).z;
  constexpr int kMaxPoints = 16;
  COORD3 pts[kMaxPoints];
  int n = 0;
  // The sidelines act as end points, so the outermost defenders also have a gap outside them.
  pts[n++] = {-hw, 0, Zl};
  pts[n++] = {hw, 0, Zl};
  for (int i = 0; i < 11 && n < kMaxPoints; ++i) {
    const Player* q = TEAM_listPlayer(side ^ 1, i);
    if (!q || players.FormationSlot(q) == 0) continue;
    const COORD3 at = players.Position(q);
    // Only opponents about level with the deepest one form the line.
    if (SIM_abs(at.z - deepZ) > cfg.maxDistance || SIM_abs(at.x) >= hw) continue;
    if (MATH_absWrappedTurns(SpHeading(pp, at) - ahead) > cfg.maxAngle) continue;
    pts[n++] = {at.x, 0, at.z};
  }
  // Sorts by falling x, which the filler loop relies on as it steps downwards.
  auto byX = [](const COORD3& a, const COORD3& b) { return a.x < b.x ? 1 : 0; };
  AI_insertionSort(pts, n, byX);
  // Fixed before fillers are appended, so the loop does not fill between fillers. From 1500 to 0
  // one filler goes in at 924; 348 would be too close to the next point.
  const int listed = n;
  // Fillers every 576 across a wide gap, the last one more than 576 short
  // of the next point.
  for (int i = 0; i + 1 < listed && n < SpaceInfo::kEntries; ++i)
    for (float x = pts[i].x - 576; x - pts[i + 1].x > 576 && n < SpaceInfo::kEntries; x -= 576) pts[n++] = {x, 0, Zl};
  // Fillers were appended at the end, so the points need sorting again before neighbours can form
  // gaps.
  AI_insertionSort(pts, n, byX);
  const PolarOccupancyMap* m = AI_globalMap();
  const float moveDir = players.MoveDirection(P);
  const bool running = players.Velocity(P).z * fwd >= 6;
  for (int i = 0; i + 1 < n && spaceInfo.count < SpaceInfo::kEntries; ++i) {
    SpaceEntry& e = spaceInfo.entries[spaceInfo.count++];
    e = SpaceEntry{};
    const COORD3 G{0.5f * (pts[i].x + pts[i + 1].x), 0, Zl};
    e.point = G;
    e.gapWidth = SIM_abs(pts[i].x - pts[i + 1].x);
    const float hG = SpHeading(pp, G);
    e.angularWidth = MATH_absWrappedTurns(SpHeading(pp, pts[i]) - SpHeading(pp, pts[i + 1]));
    e.blockerDistance = FLT_MAX;
    // 100 degrees stands for no blocker, well above the 35 degrees StartOverlap can ask for.
    e.blockerAngle = 0.2777778f;
    if (m && m->sectorCount > 0) {
      const PolarOccupancyMap::Sector& s = m->SectorAt(m->HeadingToSector(hG));
      const PolarOccupancyMap::Record* r = m->GetRecord(1, s.opponentId);
      if (r && r->player) {
        const COORD3 bp = players.Position(r->player);
        // An opponent in the gap's sector blocks only if he is nearer than the gap or within 240
        // of it.
        if (SpDist(pp, bp) < SpDist(pp, G) || SpDist(bp, G) <= 240) {
          e.blockerDistance = s.opponentDistance;
          e.blockerAngle = MATH_absWrappedTurns(SpHeading(pp, bp) - hG);
        }
      }
    }
    const float d = SpDist(pp, G);
    // A gap closer than 192 keeps score 0 and so is not run into.
    if (d >= 192) {
      const float mTurn = MATH_absWrappedTurns(hG - moveDir);
      const float u = SIM_abs(pp.z - G.z), t = SIM_abs(pp.x);
      const float v = AIMATH_mapRangeClamped(u, 480, 960, 0.7f, 0.4f);
      const float w = running ? AIMATH_mapRangeClamped(u, 480, 960, 0.25f, 0.3f) : 0;
      // The wider the player stands, the more the view of goal from the gap counts against the gap
      // itself.
      const float A = AIMATH_mapRangeClamped(t, 480, 1200, 0.25f, 0.75f);
      const COORD3 postA{-kSpGoalPostX, 0, Zg}, postB{kSpGoalPostX, 0, Zg};
      const float C = MATH_absWrappedTurns(SpHeading(G, postA) - SpHeading(G, postB)) / 0.1f;
      const float D = mTurn / (1.0f / 6.0f);
      const float E = e.angularWidth / 0.125f;
      // Each part is capped, so the score stays within 624. For a player not running, near the
      // middle and 960 or more short, a full angle and width give 374.4 + 230.4 = 604.8; with half
      // the goal view the result is 453.6 + 78 = 531.6.
      e.score = ((1 - v - w) * (E < 1 ? E : 1) * 624 + v * (e.gapWidth < 576 ? e.gapWidth : 576) +
                 w * (D < 1 ? D : 1) * 336) *
                    (1 - A) +
                A * (C < 1 ? C : 1) * 624;
    }
    if (e.score > spaceInfo.maxScore) spaceInfo.maxScore = e.score;
    if (e.angularWidth > spaceInfo.maxAngularWidth) spaceInfo.maxAngularWidth = e.angularWidth;
  }
}

// --- The overlap list ---------------------------------------------------------------

void AiAttackSupport::OverlapList::Add(const Player* p) {
  // A third runner or a duplicate is silently ignored.
  if (count < 2 && !Contains(p)) runners[count++] = p;
}

bool AiAttackSupport::OverlapList::Contains(const Player* p) const {
  for (int i = 0; i < count; ++i)
    if (runners[i] == p) return true;
  return false;
}

bool AiAttackSupport::OverlapList::Conflicts(const Player* p, const COORD3& s) const {
  AiPlayers& players = *AI_players();
  const float mine = SpDist(players.Position(p), s);
  for (int i = 0; i < count; ++i) {
    const Player* q = runners[i];
    if (!q || q == p) continue;
    const COORD3 t = AiAttackSupport::HeadsFor(q);
    // Another runner conflicts when his destination is within 768 of the spot and he is nearer to
    // it than this player is to the spot.
    if (SpDist(t, s) <= 768 && SpDist(players.Position(q), t) < mine) return true;
  }
  return false;
}
