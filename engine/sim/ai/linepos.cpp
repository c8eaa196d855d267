// The line positioners' base: building the lines, the update sequence, the
// line depths, the back line and the slot positions, the pending line moves
// and the accessors.
#include "engine/sim/ai/linepos.h"

#include <cfloat>
#include <cstdio>

#include "engine/sim/ai/aisort.h"
#include "engine/sim/ai/services/services.h"

namespace {

// By position code 0..31: the order inside a line and the lateral class
// (0 central, 1 wide, 2 widest).
constexpr std::int32_t kOrderKey[32] = {3, 3, 0, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 0, 1,
                                        2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 2, 3, 4, 2, 3, 4};
// Entry 0 has no use in BuildLine, which gives a player with position code 0 no line.
constexpr std::int32_t kLateralClass[32] = {0, 0, 2, 1, 0, 0, 0, 1, 2, 1, 0, 0, 0, 1, 2, 1,
                                            0, 0, 0, 1, 2, 1, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1};

// Role lanes by member count (rows 0..6) and member.
constexpr std::int32_t kCompactRoles[7][6] = {{3}, {3}, {2, 4}, {2, 3, 4}, {1, 2, 4, 5}, {0, 2, 3, 4, 6},
                                              {1, 2, 3, 4, 5, 3}};
// Differs from the compact table only in rows 2 and 3: a pair takes lanes 1 and 5 instead of 2 and
// 4, and a line of three takes 1, 3, 5 instead of 2, 3, 4. Lane 3 is the middle.
constexpr std::int32_t kSpreadRoles[7][6] = {{3}, {3}, {1, 5}, {1, 3, 5}, {1, 2, 4, 5}, {0, 2, 3, 4, 6},
                                             {1, 2, 3, 4, 5, 3}};

// Outer-role spread factors by lateral class 1 and 2, line kind and member
// count 0..6.
constexpr float kSpreadFactor[2][kLineKinds][7] = {
    {{1, 1, 1, 1, 1, 1, 1},
     {1, 1, 3, 1.5f, 1, 1, 1},
     {1, 1, 3, 1.5f, 1.2f, 1, 1},
     {1, 1, 3.2f, 2, 1, 1, 1},
     {1, 1, 2.6f, 2, 1, 1, 1},
     {1, 1, 1, 2.2f, 1, 1, 1}},
    {{1, 1, 1, 1, 1, 1, 1},
     {1, 1, 3, 1.5f, 1, 1, 1},
     {1, 1, 3.5f, 1.5f, 1.2f, 1, 1},
     {1, 1, 3.2f, 2, 1, 1, 1},
     {1, 1, 3.2f, 2, 1, 1, 1},
     {1, 1, 1, 2.2f, 1, 1, 1}}};
// Indexed by mentality 0..2: the share of the gap to the next line that an outer-role member steps
// forward while the side is in control. With mentality 1 and a gap of 1000 the step is 300.
constexpr float kOuterStep[3] = {0.1f, 0.3f, 0};

// The depth-fraction curves by line kind.
constexpr LineCurveRow kKickOffCurve[1] = {{0, {0, 0.4f, 0.6f, 0.7f, 0.9f, 1.0f}}};
// Serves throw-ins and free kicks alike. Like the other one-row curves it makes the line depths
// independent of where the ball is, because EvaluateCurve returns the single row without looking
// at its key.
constexpr LineCurveRow kRestartCurve[1] = {{0, {0, 0.2f, 0.3f, 0.5f, 0.7f, 0.85f}}};
constexpr LineCurveRow kGoalKickOwnCurve[1] = {{0, {0, 0.2f, 0.3f, 0.35f, 0.45f, 0.5f}}};
constexpr LineCurveRow kGoalKickOtherCurve[1] = {{0, {0, 0.1f, 0.2f, 0.25f, 0.3f, 0.35f}}};

// Indexed by mentality, then by ball depth as a share of the pitch length; the six columns are the
// line kinds. The values are shares of the block length, measured forward from the back line.
constexpr LineCurveRow kInControlCurves[3][5] = {
    {{0, {0, 0.15f, 0.4f, 0.5f, 0.6f, 0.75f}},
     {0.25f, {0, 0.25f, 0.4f, 0.55f, 0.6f, 1}},
     {0.5f, {0, 0.25f, 0.45f, 0.55f, 0.6f, 1}},
     {0.75f, {0, 0.2f, 0.4f, 0.5f, 0.5f, 1}},
     {1, {0, 0.15f, 0.6f, 0.65f, 0.65f, 1}}},
    {{0, {0, 0.25f, 0.45f, 0.6f, 0.7f, 1}},
     {0.25f, {0, 0.25f, 0.45f, 0.65f, 0.75f, 1}},
     {0.5f, {0, 0.25f, 0.45f, 0.7f, 0.75f, 1}},
     {0.75f, {0, 0.25f, 0.55f, 0.7f, 0.75f, 1}},
     {1, {0, 0.25f, 0.7f, 0.75f, 0.8f, 1}}},
    {{0, {0, 0.15f, 0.4f, 0.5f, 0.6f, 0.75f}},
     {0.25f, {0, 0.25f, 0.4f, 0.55f, 0.6f, 1}},
     {0.5f, {0, 0.25f, 0.35f, 0.55f, 0.6f, 1}},
     {0.75f, {0, 0.2f, 0.35f, 0.55f, 0.7f, 1}},
     {1, {0, 0.15f, 0.45f, 0.65f, 0.7f, 1}}}};
// Takes the place of the mentality's in-control curves while tacticSlot0 is set, which
// ReadTeamData allows in open play only.
constexpr LineCurveRow kTacticSlot0Curve[5] = {{0, {0, 0.15f, 0.4f, 0.65f, 0.75f, 1}},
                                               {0.25f, {0, 0.15f, 0.4f, 0.65f, 0.8f, 1}},
                                               {0.5f, {0, 0.15f, 0.4f, 0.7f, 0.8f, 1}},
                                               {0.75f, {0, 0.15f, 0.35f, 0.7f, 0.8f, 1}},
                                               {1, {0, 0.15f, 0.35f, 0.65f, 0.7f, 1}}};
// Mentalities 0 and 2 share their values.
constexpr LineCurveRow kNotInControlCurves[2][5] = {{{0, {0, 0.05f, 0.2f, 0.3f, 0.35f, 0.7f}},
                                                     {0.25f, {0, 0.15f, 0.21f, 0.35f, 0.4f, 0.7f}},
                                                     {0.5f, {0, 0.15f, 0.25f, 0.4f, 0.5f, 0.55f}},
                                                     {0.75f, {0, 0.15f, 0.3f, 0.35f, 0.45f, 0.5f}},
                                                     {1, {0, 0.15f, 0.3f, 0.35f, 0.45f, 0.5f}}},
                                                    {{0, {0, 0.05f, 0.2f, 0.4f, 0.4f, 0.8f}},
                                                     {0.25f, {0, 0.15f, 0.21f, 0.4f, 0.4f, 0.8f}},
                                                     {0.5f, {0, 0.15f, 0.25f, 0.4f, 0.5f, 0.55f}},
                                                     {0.75f, {0, 0.15f, 0.3f, 0.35f, 0.45f, 0.5f}},
                                                     {1, {0, 0.15f, 0.3f, 0.35f, 0.45f, 0.5f}}}};

// Run curves by run-setting variant (+2, +1, -1, -2), for a side in control
// and for one out of control.
constexpr LineCurveRow kRunCurves[2][4][5] = {
    {{{0, {0.05f, 0.35f, 0.275f, 0.175f, 0.1f, 0.25f}},
      {0.25f, {0.05f, 0.3f, 0.4f, 0.25f, 0.3f, 0}},
      {0.5f, {0.45f, 0.3f, 0.35f, 0.25f, 0.3f, 0}},
      {0.75f, {0.4f, 0.3f, 0.35f, 0.25f, 0.3f, 0}},
      {1, {0.6f, 0.5f, 0.225f, 0.175f, 0.3f, 0}}},
     {{0, {0, 0.175f, 0.137f, 0.1f, 0.05f, 0.2f}},
      {0.25f, {0, 0.15f, 0.2f, 0.05f, 0.2f, 0}},
      {0.5f, {0.15f, 0.15f, 0.175f, 0.05f, 0.2f, 0}},
      {0.75f, {0.2f, 0.15f, 0.175f, 0.125f, 0.25f, 0}},
      {1, {0.15f, 0.25f, 0.112f, 0.087f, 0.175f, 0}}},
     {{0, {0, -0.025f, -0.05f, -0.05f, -0.06f, -0.01f}},
      {0.25f, {0, -0.025f, -0.047f, -0.05f, -0.05f, -0.0075f}},
      {0.5f, {0, -0.025f, -0.05f, -0.037f, -0.025f, -0.12f}},
      {0.75f, {0, -0.017f, -0.025f, -0.037f, -0.01f, 0}},
      {1, {0, 0, -0.075f, -0.075f, -0.05f, 0}}},
     {{0, {0, -0.05f, -0.1f, -0.1f, -0.125f, -0.025f}},
      {0.25f, {0, -0.05f, -0.095f, -0.1f, -0.1f, -0.15f}},
      {0.5f, {0, -0.05f, -0.1f, -0.075f, -0.05f, -0.225f}},
      {0.75f, {0, -0.025f, -0.005f, -0.075f, -0.025f, -0.25f}},
      {1, {0, 0, -0.15f, -0.15f, -0.1f, -0.25f}}}},
    {{{0, {0, -0.05f, -0.15f, -0.175f, -0.15f, -0.35f}},
      {0.25f, {0, -0.15f, -0.06f, -0.17f, -0.19f, -0.3f}},
      {0.5f, {0, -0.15f, -0.1f, -0.2f, -0.25f, -0.05f}},
      {0.75f, {0, -0.15f, -0.15f, -0.125f, -0.15f, -0.05f}},
      {1, {0, -0.15f, -0.15f, -0.125f, -0.15f, -0.05f}}},
     {{0, {0, -0.025f, -0.075f, -0.1f, -0.05f, -0.175f}},
      {0.25f, {0, -0.075f, -0.03f, -0.14f, -0.05f, -0.15f}},
      {0.5f, {0, -0.075f, -0.05f, -0.15f, -0.1f, -0.025f}},
      {0.75f, {0, -0.075f, -0.075f, -0.05f, -0.1f, -0.025f}},
      {1, {0, -0.075f, -0.075f, -0.05f, -0.1f, -0.025f}}},
     {{0, {0, 0.025f, 0.05f, 0.05f, 0.06f, 0.01f}},
      {0.25f, {0, 0.025f, 0.047f, 0.05f, 0.05f, 0.075f}},
      {0.5f, {0, 0.025f, 0.05f, 0.037f, 0.025f, 0.112f}},
      {0.75f, {0, 0.012f, 0.025f, 0.037f, 0.01f, 0.12f}},
      {1, {0, 0.012f, 0.075f, 0.075f, 0.05f, 0.12f}}},
     {{0, {0, 0.05f, 0.1f, 0.1f, 0.125f, 0.025f}},
      {0.25f, {0, 0.05f, 0.095f, 0.1f, 0.1f, 0.15f}},
      {0.5f, {0, 0.05f, 0.1f, 0.075f, 0.05f, 0.225f}},
      {0.75f, {0, 0.025f, 0.05f, 0.075f, 0.025f, 0.25f}},
      {1, {0, 0.025f, 0.15f, 0.15f, 0.1f, 0.25f}}}}};
// A run curve's value is a share of ten formation depth units.
constexpr float kRunDepthScale = 10 * 576;
// Scale the lateral and depth values of a formation slot to pitch units in ComputeSlot.
constexpr float kFormationLateralUnit = 384, kFormationDepthUnit = 576;

// One source for both sides. While it is null, ComputeSlot skips the formation's lateral shift,
// depth shift and run offsets.
LineFormationSource g_formationSource = nullptr;

// The smoothed back line of each side, shared by its two positioners.
float g_linePosSmoothedBack[2] = {0, 0};

float LinePosClamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }
float LinePosSign(float x) { return x < 0 ? -1.0f : 1.0f; }
// Lanes 0, 1, 5 and 6 lie outside the inner lanes 2 to 4. The test goes by lane and not by lateral
// class, so the end members of a compact line of four, lanes 1 and 5, count as outer too.
bool LinePosIsOuterRole(std::int32_t r) { return r == 0 || r == 1 || r == 5 || r == 6; }

}  // namespace

// Code 0 and codes above 31 give -1, which callers treat as belonging to no line.
std::int32_t LINE_kindOfCode(std::int32_t code) {
  if (code >= 1 && code <= 8) return 0;
  if (code >= 9 && code <= 13) return 1;
  if (code >= 14 && code <= 20) return 2;
  if (code >= 21 && code <= 25) return 3;
  if (code >= 26 && code <= 28) return 4;
  if (code >= 29 && code <= 31) return 5;
  return -1;
}

// The check on kind keeps a player without a line, whose own kind is -1, from matching a kind of
// -1.
bool IsCodeInLineKind(std::int32_t kind, const Player* p) {
  return p && kind >= 0 && LINE_kindOfCode(AI_players()->PositionCode(p)) == kind;
}

// Clamps both arguments, so out-of-range counts and indices still give a lane. An empty line reads
// as a line of one and gives lane 3.
std::int32_t LINE_roleFor(bool spread, std::int32_t n, std::int32_t i) {
  if (n < 0) n = 0;
  if (n > 6) n = 6;
  if (i < 0) i = 0;
  // A seventh member reads the last column of the last row.
  const int cols = n < 1 ? 1 : n;
  if (i >= cols) i = cols - 1;
  return spread ? kSpreadRoles[n][i] : kCompactRoles[n][i];
}

// Interpolates linearly between the rows around x, whose keys must ascend. Below the first key the
// first row holds, and from the last key on the last row holds. With the in-control curves of
// mentality 0, kind 2 and x at 3/8 of the length, x lies halfway between 0.4 and 0.45, which gives
// 0.425.
float EvaluateCurve(float x, const LineCurveRow* rows, int column, int rowCount, float keyScale) {
  if (rowCount <= 0 || column < 0 || column >= kLineKinds) return 0;
  // The keys are shares, and keyScale brings them to the unit of x; callers pass the pitch length.
  if (rowCount == 1 || x < rows[0].key * keyScale) return rows[0].value[column];
  for (int i = 0; i + 1 < rowCount; ++i) {
    const float k0 = rows[i].key * keyScale, k1 = rows[i + 1].key * keyScale;
    if (x >= k0 && x < k1) {
      const float t = k1 > k0 ? (x - k0) / (k1 - k0) : 0;
      return rows[i].value[column] + t * (rows[i + 1].value[column] - rows[i].value[column]);
    }
  }
  return rows[rowCount - 1].value[column];
}

void LINEPOS_setFormationSource(LineFormationSource source) { g_formationSource = source; }
LineFormationSource LINEPOS_formationSource() { return g_formationSource; }

// Clears the shared memory of both sides but leaves the backLineZ that each positioner keeps for
// itself.
void LINEPOS_resetSmoothedBackLines() { g_linePosSmoothedBack[0] = g_linePosSmoothedBack[1] = 0; }

void PredictBallPosition(COORD3* out, float ticks) {
  const BALL_STATE_DEF& ball = BALL_state();
  // Outside open play the ball lies on the restart point.
  if (MATCH_playState() != kPlayStateOpenPlay) {
    *out = ball.position;
    return;
  }
  // A controlled ball is taken to travel with its controller, starting from the player's position
  // rather than the ball's.
  if (const Player* c = ball.controller) {
    AiPlayers& players = *AI_players();
    const COORD3 at = players.Position(c);
    const float v = players.Speed(c);
    const float a = players.Acceleration(c, v);
    // Distance under constant acceleration: speed 2 and acceleration 0.1 over 10 ticks give 20 + 5
    // = 25 units along the move direction.
    AIMATH_offsetByHeading(&at, v * ticks + 0.5f * a * ticks * ticks, players.MoveDirection(c), out);
    return;
  }
  // A loose ball keeps its ground speed and heading; no slowing down is modelled, so the estimate
  // gets rougher with more ticks.
  AIMATH_offsetByHeading(&ball.position, ball.groundSpeed * ticks, ball.travelHeading, out);
}

// Masking keeps side at 0 or 1, which the index into g_linePosSmoothedBack relies on.
AiLinePositioning::AiLinePositioning(std::int32_t s) : side(s & 1) {
  for (auto& row : orderKeys)
    for (auto& k : row) k = -2;
  // A line or index of -1 means the player has no place in a line; Reset and LineTarget test
  // initialLine for this.
  for (auto& r : records) r = {{0, 0, 0}, -1, -1, -1, -1, -1, -1, 0};
}

float AiLinePositioning::OwnGoalZ() const { return TEAM_ownGoalLineZ(side); }

// The distance has no sign, so a point behind the own goal line reads as being in front of it.
float AiLinePositioning::DepthOf(float z) const { return SIM_abs(z - OwnGoalZ()); }

// This is the side's own attacking flag. It is separate from possessionSide being 0, a case that
// the depth curves and the back line handle on their own.
bool AiLinePositioning::InControl() const { return TEAM_getRecord(side).attacking != 0; }

float AiLinePositioning::ReferenceZ() const { return BALL_state().position.z; }

// Holds for the first kKickOffSettleTicks ticks of open play that directly follows a kick-off. In
// that time the block length eases out of its kick-off value, the back line stays put when
// possessionSide is nonzero, and no target forward is chosen.
bool AiLinePositioning::AfterKickOff() {
  return MATCH_playState() == kPlayStateOpenPlay && MATCH_previousPlayState() == GS_KICKOFF &&
         MATCH_tick() - MATCH_playStateTick() < kKickOffSettleTicks;
}

// Forwards to the const version so that the checks on side and index stay in one place.
LinePlayerRecord* AiLinePositioning::Record(const Player* p) {
  return const_cast<LinePlayerRecord*>(static_cast<const AiLinePositioning*>(this)->Record(p));
}

// Returns null for a null player, a player of the other side or an index outside 0..10, so callers
// can pass list entries unchecked and test the result.
const LinePlayerRecord* AiLinePositioning::Record(const Player* p) const {
  if (!p) return nullptr;
  AiPlayers& players = *AI_players();
  if (players.Side(p) != side) return nullptr;
  const std::int32_t i = players.Index(p);
  if (i < 0 || i >= 11) return nullptr;
  return &records[i];
}

// Collects the players of one kind, sorts them across the line and, if there are any, appends the
// line to lines under the next free index. An empty kind keeps lineIndex -1 and uses up no index.
void AiLinePositioning::BuildLine(std::int32_t kind) {
  AiPlayers& players = *AI_players();
  LinePositioning& line = lineRecords[kind];
  line = LinePositioning{};
  struct Keyed {
    Player* p;
    std::int32_t key;
  };
  Keyed found[kLineMembers];
  int n = 0;
  for (int i = 0; i < 11; ++i) {
    Player* p = TEAM_listPlayer(side, i);
    if (!p) continue;
    const std::int32_t code = players.PositionCode(p);
    // Code 0 stands outside the line system: its record is cleared and it joins no line.
    if (code == 0) {
      if (LinePlayerRecord* r = Record(p)) *r = {{0, 0, 0}, -1, -1, -1, -1, -1, -1, 0};
      continue;
    }
    if (LINE_kindOfCode(code) != kind) continue;
    if (n == kLineMembers) {
      // More players in one line kind than a line holds: the rest stay
      // without a line.
      reportedBadFormation = true;
      continue;
    }
    found[n++] = {p, kOrderKey[code]};
  }
  // By order key; equal keys keep the list order.
  AI_insertionSort(found, n, [](const Keyed& a, const Keyed& b) { return a.key > b.key ? 1 : 0; });
  line.spacing = kLineSpacing;
  line.kind = kind;
  line.lineIndex = -1;
  line.playerCount = n;
  line.current.count = line.current.moveCount = n;
  line.current.nearestIndex = 0;
  if (n > 0) {
    const std::int32_t index = lineCount;
    line.lineIndex = index;
    for (int i = 0; i < n; ++i) {
      Player* p = found[i].p;
      orderKeys[index][i] = found[i].key;
      const std::int32_t code = players.PositionCode(p);
      LinePlayerRecord* r = Record(p);
      if (r) {
        // Initial, current and target start equal. Line changes later move current and target,
        // while the initial values stay as the state that ResetLineAssignments returns to.
        r->initialLine = r->currentLine = r->targetLine = index;
        r->initialIndex = r->currentIndex = r->targetIndex = i;
        r->lateralClass = kLateralClass[code];
      }
      // Decided per member, with the same test as GetSlotRole. Codes 9, 11 and 13 form a line of
      // kind 1 with classes 1, 0, 1: the ends read the spread table and get lanes 1 and 5, the
      // middle one reads the compact table and gets lane 3.
      const bool spread = kind != 0 && kLateralClass[code] != 0;
      const COORD3 at = players.Position(p);
      // Both positions start where the player stands, so the entry holds a usable place before the
      // first ComputeSlot.
      line.current.members[i] = {p, LINE_roleFor(spread, n, i), at, at};
    }
    lines[lineCount++] = &line;
  }
  line.target = line.current;
}

void AiLinePositioning::Reset() {
  for (auto& l : lineRecords) l = LinePositioning{};
  for (auto*& l : lines) l = nullptr;
  keeperHolds = rearranging = false;
  tacticSlot0 = tacticSlot1 = tacticSlot6 = false;
  mode = mentality = tacticSlot4 = 0;
  lineCount = 0;
  // Starts the back line on its target, so that the blending in UpdateBackLine has a sensible
  // previous value.
  backLineZ = ComputeBackLineTarget();
  midLineZ = 0;
  for (auto& row : orderKeys)
    for (auto& k : row) k = -2;
  for (auto& r : records) r = {{0, 0, 0}, -1, -1, -1, -1, -1, -1, 0};
  // Ascending order puts the lines from back to front, which gapToNext and FindLineForDepth need.
  // An index is not a kind: a side with players in kinds 0, 2 and 5 gets the indices 0, 1 and 2.
  for (std::int32_t kind = 0; kind < kLineKinds; ++kind) BuildLine(kind);
  // Every outfield player on the pitch must have found a line.
  AiPlayers& players = *AI_players();
  for (int i = 0; i < 11; ++i) {
    Player* p = TEAM_listPlayer(side, i);
    if (!p || players.PositionCode(p) == 0) continue;
    const LinePlayerRecord* r = Record(p);
    if (!r || r->initialLine < 0) reportedBadFormation = true;
  }
  if (reportedBadFormation) {
    // Shared by all positioners, so the message appears once per process.
    static bool logged = false;
    if (!logged) std::fprintf(stderr, "line positioning: formation data outside the line rules\n");
    logged = true;
  }
  for (auto*& p : byDepth) p = nullptr;
  byDepthCount = 0;
  // Must follow the line building, because it reads the initial line and index that BuildLine
  // stores in the records.
  ResetLineAssignments();
  targetForward = nullptr;
  // ModeFor reads both flags: the first ends a goal-kick mode left over from before, the second
  // holds back the free-kick mode for as long as it is set.
  rearrangeRequested = freeKickSuppressed = true;
}

// Undoes every line change: waiting moves are dropped and the players go back to the entries
// BuildLine gave them.
void AiLinePositioning::ResetLineAssignments() {
  pendingCount = 0;
  for (auto& m : pending) m = LinePendingMove{};
  AiPlayers& players = *AI_players();
  for (int i = 1; i < 11; ++i) {
    Player* p = TEAM_listPlayer(side, i);
    LinePlayerRecord* r = Record(p);
    if (!r || players.PositionCode(p) == 0) continue;
    r->currentLine = r->targetLine = r->initialLine;
    r->currentIndex = r->targetIndex = r->initialIndex;
    if (LinePositioning* l = LineAt(r->initialLine)) {
      if (r->initialIndex >= 0 && r->initialIndex < kLineMembers) {
        l->current.members[r->initialIndex].player = p;
        l->target.members[r->initialIndex].player = p;
      }
    }
  }
  // The counts need restoring as well, since RebuildLists changes count and QueueLineMove changes
  // moveCount.
  for (int i = 0; i < lineCount; ++i) {
    LinePositioning& l = *lines[i];
    l.current.count = l.current.moveCount = l.target.count = l.target.moveCount = l.playerCount;
  }
}

// Picks the mode from the play state and, when rearranging, also from the restart kind of the game
// flow. It has a side effect: a goal kick clears rearrangeRequested.
std::int32_t AiLinePositioning::ModeFor(bool rearrange) {
  const std::int32_t state = MATCH_playState();
  const std::int32_t restart = GAME_flow().restartKind;
  // While rearranging, a matching restart kind is enough, so the lines can form up before the play
  // state itself has changed.
  auto is = [&](std::int32_t gs, std::int32_t rk) { return state == gs || (rearrange && restart == rk); };
  if (is(GS_KICKOFF, RK_KICKOFF)) return LINEMODE_KICKOFF;
  if (is(GS_THROWIN, RK_THROWIN)) return LINEMODE_THROWIN;
  if (!freeKickSuppressed && is(GS_FREEKICK, RK_FREEKICK)) return LINEMODE_FREEKICK;
  if (is(GS_GOALKICK, RK_GOALKICK)) {
    rearrangeRequested = false;
    return LINEMODE_GOALKICK;
  }
  // The goal-kick mode outlasts the goal-kick state and holds until rearrangeRequested is set
  // again or another restart takes over.
  return mode == LINEMODE_GOALKICK && !rearrangeRequested ? LINEMODE_GOALKICK : LINEMODE_OPEN;
}

void AiLinePositioning::ReadTeamData() {
  const TEAM_DATA_T& d = TEAM_getData(side);
  mentality = d.teamMentality;
  tacticSlot4 = d.tactics[4];
  tacticSlot6 = d.tactics[6] != 0;
  // Slots 0 and 1 count in open play only; mentality and slots 4 and 6 apply in every play state.
  const bool open = MATCH_playState() == kPlayStateOpenPlay;
  tacticSlot1 = open && d.tactics[1] != 0;
  tacticSlot0 = open && d.tactics[0] != 0;
}

// The order matters. The mode selects the depth curves, the back line needs the block length from
// ComputeLineDepths, and the slots need the back line and the line depths. CopyTargetsToPlayers
// comes last because it hands out the arranged positions.
void AiLinePositioning::Update() {
  rearranging = false;
  mode = ModeFor(false);
  SortByDepth();
  SelectTargetForward();
  ReadTeamData();
  ComputeLineDepths();
  UpdateBackLine();
  const BALL_STATE_DEF& ball = BALL_state();
  // Testing possessor first keeps a null possessor from matching a null goalkeeper.
  keeperHolds = ball.possessor && ball.possessor == TEAM_getRecord(side).goalkeeper &&
                ball.handHolder == ball.possessor;
  if (MATCH_playState() == kPlayStateOpenPlay) {
    UpdateLineChanges();
    // Runs before the slots are computed, so a move that comes due now already shapes this
    // update's positions.
    if (pendingCount > 0) ProcessPendingMoves();
  }
  ComputeSlotPositions();
  ComputeArrangedPositions();
  CopyTargetsToPlayers();
}

// Like Update, but from the initial line assignment and without line changes or a new target
// forward. The rearranging flag lets UpdateBackLine jump to its target instead of easing towards
// it.
void AiLinePositioning::Rearrange() {
  rearranging = true;
  mode = ModeFor(true);
  ResetLineAssignments();
  SortByDepth();
  ReadTeamData();
  ComputeLineDepths();
  UpdateBackLine();
  ComputeSlotPositions();
  ComputeArrangedPositions();
  CopyTargetsToPlayers();
}

// Fills byDepth from the player nearest the own goal line outwards, without code 0, and nulls the
// unused tail.
void AiLinePositioning::SortByDepth() {
  AiPlayers& players = *AI_players();
  struct Deep {
    Player* p;
    float depth;
  };
  Deep found[11];
  byDepthCount = 0;
  for (int i = 0; i < 11; ++i) {
    Player* p = TEAM_listPlayer(side, i);
    if (!p || players.PositionCode(p) == 0) continue;
    found[byDepthCount++] = {p, DepthOf(players.Position(p).z)};
  }
  AI_insertionSort(found, byDepthCount, [](const Deep& a, const Deep& b) { return a.depth > b.depth ? 1 : 0; });
  for (int i = 0; i < byDepthCount; ++i) byDepth[i] = found[i].p;
  for (int i = byDepthCount; i < 11; ++i) byDepth[i] = nullptr;
}

void AiLinePositioning::SelectTargetForward() {
  if (AfterKickOff()) {
    targetForward = nullptr;
    return;
  }
  AiPlayers& players = *AI_players();
  for (int i = 0; i < lineCount; ++i) {
    const LinePositioning& l = *lines[i];
    if (l.kind != 5) continue;
    Player* best = nullptr;
    // The lowest float lets the first candidate win whatever its sum; the strict comparison below
    // keeps the earlier member on a tie.
    float bestSum = -FLT_MAX;
    for (int j = 0; j < l.target.count && j < kLineMembers; ++j) {
      const LinePositioningMember& m = l.target.members[j];
      if (!m.player) continue;
      // A player in the middle lane wins outright. A front line of two has no lane 3, so there the
      // sum of the two attributes decides. The lanes are those the last ComputeSlot wrote.
      if (m.role == 3) {
        best = m.player;
        break;
      }
      const float sum = players.Attribute(m.player, 1) + players.Attribute(m.player, 22);
      if (sum > bestSum) {
        bestSum = sum;
        best = m.player;
      }
    }
    targetForward = best;
  }
}

float AiLinePositioning::ComputeBlockLength(float z) const {
  if (mode == LINEMODE_KICKOFF) return kKickOffBlockFactor * kBlockUnit;
  const float hl = PITCH_constants().halfLength;
  const float d = SIM_abs(z - OwnGoalZ());
  // The block stretches once the reference point is past halfway: factor 1.1 at three quarters of
  // the pitch, 1.2 at the far goal line.
  float f = d > hl && hl > 0 ? 1 + 0.2f * (d - hl) / hl : 1;
  if (tacticSlot4 == 2) f = 0.9f * f;
  if (AfterKickOff()) {
    const float t = float(MATCH_tick() - MATCH_playStateTick());
    // Moves in a straight line from the kick-off factor to the normal one, so the block does not
    // jump when play starts. Halfway through the settling time it is the mean of the two.
    f = kKickOffBlockFactor + (t / float(kKickOffSettleTicks)) * (f - kKickOffBlockFactor);
  }
  return f * kBlockUnit;
}

// Returns how far in front of the back line a kind stands, as a share of the block length. The
// restart modes use fixed curves; open play chooses by possession, mentality and tacticSlot0.
float AiLinePositioning::GetLineDepthFraction(std::int32_t kind, float z) const {
  const float x = SIM_abs(z - OwnGoalZ());
  const float length = PITCH_constants().length;
  switch (mode) {
    case LINEMODE_KICKOFF: return EvaluateCurve(x, kKickOffCurve, kind, 1, 1);
    case LINEMODE_THROWIN:
    case LINEMODE_FREEKICK: return EvaluateCurve(x, kRestartCurve, kind, 1, 1);
    case LINEMODE_GOALKICK:
      return EvaluateCurve(x, InControl() ? kGoalKickOwnCurve : kGoalKickOtherCurve, kind, 1, 1);
    default: break;
  }
  // A mentality outside 0..2 is read as 0, which keeps the table index in range.
  const int m = mentality == 1 || mentality == 2 ? mentality : 0;
  const LineCurveRow* inControl = kInControlCurves[m];
  const LineCurveRow* notInControl = kNotInControlCurves[m == 1 ? 1 : 0];
  if (TEAM_getRecord(side).possessionSide == 0) {
    const float u = length > 0 ? x / length : 0;
    // With possessionSide 0 the two curves are mixed by depth: purely out of control in the first
    // quarter, purely in control in the last. At halfway with mentality 0, kind 2 mixes 0.25 and
    // 0.45 equally into 0.35.
    const float t = u < 0.25f ? 0 : (u > 0.75f ? 1 : 2 * (u - 0.25f));
    return (1 - t) * EvaluateCurve(x, notInControl, kind, 5, length) + t * EvaluateCurve(x, inControl, kind, 5, length);
  }
  if (!InControl()) return EvaluateCurve(x, notInControl, kind, 5, length);
  return EvaluateCurve(x, tacticSlot0 ? kTacticSlot0Curve : inControl, kind, 5, length);
}

// Gives a forward offset in depth units, chosen by attackRun in control and by defendRun
// otherwise. A setting other than +2, +1, -1 or -2 gives 0.
float AiLinePositioning::GetRunOffset(std::int32_t kind, std::int32_t attackRun, std::int32_t defendRun) const {
  const bool control = InControl();
  const std::int32_t setting = control ? attackRun : defendRun;
  const int variant = setting == 2 ? 0 : setting == 1 ? 1 : setting == -1 ? 2 : setting == -2 ? 3 : -1;
  if (variant < 0 || kind < 0 || kind >= kLineKinds) return 0;
  const float x = DepthOf(ReferenceZ());
  const float v = EvaluateCurve(x, kRunCurves[control ? 0 : 1][variant], kind, 5, PITCH_constants().length) * kRunDepthScale;
  // The out-of-control curves hold the opposite sign, so negating them makes a positive setting
  // mean forward in both cases. At a quarter of the pitch, setting +2 moves kind 1 forward by 0.3
  // * 5760 = 1728 in control and 0.15 * 5760 = 864 out of control.
  return control ? v : -v;
}

void AiLinePositioning::ComputeLineDepths() {
  const float z = ReferenceZ();
  blockLength = ComputeBlockLength(z);
  for (int i = 0; i < lineCount; ++i) {
    LinePositioning& l = *lines[i];
    l.depthFraction = GetLineDepthFraction(l.kind, z);
    l.depthOffset = l.depthFraction * blockLength;
  }
  // A second pass, because a gap needs the next line's finished offset. The front line has no next
  // one and takes a fixed gap.
  for (int i = 0; i < lineCount; ++i)
    lines[i]->gapToNext = i + 1 < lineCount ? lines[i + 1]->depthOffset - lines[i]->depthOffset : kFrontLineGap;
}

void AiLinePositioning::UpdateBackLine() {
  const float hl = PITCH_constants().halfLength;
  const float sign = OwnGoalSign();
  const COORD3& ball = BALL_state().position;
  if (mode == LINEMODE_KICKOFF) {
    // In the kick-off curve the front kind has fraction 1, so it ends up 96 units on its own side
    // of the halfway line, with the other lines behind it.
    backLineZ = sign * (blockLength + 96);
  } else {
    const float g = ComputeBackLineTarget();
    const TEAM_DEF_T& team = TEAM_getRecord(side);
    if (team.possessionSide == 0) {
      // In the own half the target applies directly. Past halfway the line stays almost entirely
      // at the side's remembered value, which this branch reads but does not update.
      const float w = DepthOf(ball.z) > hl ? 0.995f : 0.0f;
      backLineZ = (1 - w) * g + w * g_linePosSmoothedBack[side];
    } else {
      const std::int32_t phase = TEAM_getAttackingTicks();
      // The weight is what remains of the old line per update. With the target 1000 units away the
      // line moves 25 units at 0.975 and 10 units at 0.99; at 0 it jumps there.
      float w = phase == 0 || rearranging ? 0.0f : (tacticSlot0 || phase > 99 ? 0.975f : 0.99f);
      // Holds the line still while the kick-off settles. It comes after the line above so that it
      // also overrides a jump.
      if (AfterKickOff()) w = 1;
      backLineZ = (1 - w) * g + w * backLineZ;
      g_linePosSmoothedBack[side] = backLineZ;
    }
  }
  // Uses the blended back line as it stands before the limits below shift it.
  ballLineIndex = FindLineForDepth(&ball);
  // The front line stops on the opponent's goal-area line.
  const float frontLimit = 2 * hl - kFrontLineGap;
  // Pulls the back line back by the excess and keeps the block length, so the whole block shifts
  // instead of being squeezed.
  if (DepthOf(backLineZ) + blockLength > frontLimit) backLineZ = ZAtDepth(frontLimit - blockLength);
  backLineZ = LinePosClamp(backLineZ, -(hl - 336), hl - 336);
  // Follows the depth of kind 2 even when the side has no line of that kind.
  midLineZ = backLineZ - sign * GetLineDepthFraction(2, ball.z) * blockLength;
}

// Returns an index into lines, not a kind: the line the point is level with or has passed most
// recently. A point behind the back line gives 0, one beyond the front line the last index.
std::int32_t AiLinePositioning::FindLineForDepth(const COORD3* p) const {
  if (!p || lineCount <= 0) return 0;
  const float d = DepthOf(p->z);
  const float back = DepthOf(backLineZ);
  if (back > d) return 0;
  for (int i = 0; i + 1 < lineCount; ++i) {
    const float di = back + lines[i]->depthOffset, dn = back + lines[i + 1]->depthOffset;
    if (d >= di && d < dn) return i;
  }
  return lineCount - 1;
}

void AiLinePositioning::ComputeSlotPositions() {
  const PitchConstants& pc = PITCH_constants();
  const COORD3& ball = BALL_state().position;
  // 1 while the ball is in the middle half of the pitch, then falling in a straight line to 0 at
  // either goal line.
  const float h = pc.halfLength > 0 ? LinePosClamp((pc.halfLength - SIM_abs(ball.z)) / (0.5f * pc.halfLength), 0, 1) : 0;
  // Slides the lines towards the ball's side: up to 432 units with the ball on the touchline in
  // midfield, but 72 level with a goal line. Halfway out to the touchline in midfield the shift is
  // 216.
  lateralShift = pc.halfWidth > 0 ? (SIM_abs(ball.x) / pc.halfWidth) * (72 + 360 * h) * LinePosSign(ball.x) : 0;
  const float sign = OwnGoalSign();
  for (int i = 0; i < lineCount; ++i) {
    LinePositioning& l = *lines[i];
    const float lineZ = backLineZ - sign * l.depthOffset;
    // Both lists are placed at the same depth, since CopyTargetsToPlayers reads the current list
    // for a player changing lines and the target list for the rest.
    for (int j = 0; j < l.current.count && j < kLineMembers; ++j) ComputeSlot(l, l.current, j, lineZ);
    for (int j = 0; j < l.target.count && j < kLineMembers; ++j) ComputeSlot(l, l.target, j, lineZ);
  }
}

// Compares sideways distance only, so depth plays no part. A list without players gets the
// caller's none value, and on a tie the lower index stays.
void AiLinePositioning::SetNearestIndices(const COORD3& p, std::int32_t none) {
  for (int i = 0; i < lineCount; ++i) {
    LinePositioning& l = *lines[i];
    for (LinePositioningData* list : {&l.current, &l.target}) {
      list->nearestIndex = none;
      float best = 0;
      bool any = false;
      for (int j = 0; j < list->count && j < kLineMembers; ++j) {
        if (!list->members[j].player) continue;
        const float d = SIM_abs(list->members[j].slot.x - p.x);
        if (!any || d < best) {
          any = true;
          best = d;
          list->nearestIndex = j;
        }
      }
    }
  }
}

// Places one member: an even spread around the centre, widened for wide players, then the shift
// towards the ball, the formation's offsets and the outer step, and last the pitch limits. It
// stores the role along with the slot.
void AiLinePositioning::ComputeSlot(LinePositioning& line, LinePositioningData& list, int j, float lineZ) {
  LinePositioningMember& m = list.members[j];
  if (!m.player) return;
  const PitchConstants& pc = PITCH_constants();
  const std::int32_t role = GetSlotRole(m.player, &line, &list, j);
  const int n = list.count;
  // Centres the line on 0: three members stand at minus one spacing, 0 and plus one spacing, two
  // at half a spacing either way.
  float u = n == 1 ? 0 : (float(j) - float(n - 1) / 2) * line.spacing;
  // The other end faces the opposite way, so mirroring keeps member 0 on the same side as the team
  // sees it.
  if (TEAM_getRecord(side).end == 1) u = -u;
  const LinePlayerRecord* r = Record(m.player);
  const std::int32_t cls = r ? r->lateralClass : 0;
  // Two class 1 players in kind 2 hold lanes 1 and 5 and get factor 3, which takes them from half
  // a spacing to one and a half spacings off the centre.
  if ((cls == 1 || cls == 2) && LinePosIsOuterRole(role) && line.kind >= 0 && line.kind < kLineKinds)
    u *= kSpreadFactor[cls - 1][line.kind][n > 6 ? 6 : n];
  float x = u + lateralShift;
  float z = lineZ;
  LineFormationSlot f{};
  const std::int32_t rank = FormationRank(m.player);
  const bool formation = g_formationSource && rank >= 0 && g_formationSource(side, rank, &f);
  if (formation) x += f.lateral * kFormationLateralUnit * OwnGoalSign();
  // In control the outer lanes step towards the next line, which bends the line forward at its
  // ends. The step is a share of the gap, so a share below 1 stops short of the next line when the
  // gap is positive.
  if (InControl() && LinePosIsOuterRole(role)) {
    const float step = mode == LINEMODE_FREEKICK && line.kind == 0
                           ? 0.9f
                           : (mentality >= 0 && mentality < 3 ? kOuterStep[mentality] : 0.0f);
    z -= OwnGoalSign() * step * line.gapToNext;
  }
  // Depth and run offsets apply in the open mode only, so restarts keep straight lines; the
  // formation's lateral shift above applies in every mode.
  if (formation && mode == LINEMODE_OPEN) {
    z -= OwnGoalSign() * f.depth * kFormationDepthUnit;
    z -= OwnGoalSign() * GetRunOffset(line.kind, f.attackRun, f.defendRun);
  }
  // Comes after all offsets, so no sum of them can put a slot within 240 units of a goal line or
  // beyond a touchline.
  z = LinePosClamp(z, -(pc.halfLength - 240), pc.halfLength - 240);
  x = LinePosClamp(x, -pc.halfWidth, pc.halfWidth);
  m.role = role;
  m.slot = {x, 0, z};
}

// The rank is the number of the side's outfield players with a lower position code, so the lowest
// code has rank 0 and equal codes share a rank. The formation source is asked by this rank, and -1
// means no slot.
std::int32_t AiLinePositioning::FormationRank(const Player* p) const {
  AiPlayers& players = *AI_players();
  const std::int32_t code = players.PositionCode(p);
  if (code < 1 || code > 31) return -1;
  std::int32_t n = 0;
  for (int i = 0; i < 11; ++i) {
    const Player* q = TEAM_listPlayer(side, i);
    const std::int32_t c = q ? players.PositionCode(q) : 0;
    if (c >= 1 && c <= 31 && c < code) ++n;
  }
  return n < 10 ? n : -1;
}

// Works the lane out again from the list's present count, so lanes follow when a line gains or
// loses a member.
std::int32_t AiLinePositioning::GetSlotRole(const Player* p, const LinePositioning* line,
                                            const LinePositioningData* list, int index) const {
  const LinePlayerRecord* r = Record(p);
  const bool spread = line && line->kind != 0 && r && r->lateralClass != 0;
  return LINE_roleFor(spread, list ? list->count : 0, index);
}

// A player whose target line differs from the current one keeps following the current line's
// entry; once the two agree, the target entry leads.
void AiLinePositioning::CopyTargetsToPlayers() {
  AiPlayers& players = *AI_players();
  for (int i = 1; i < 11; ++i) {
    Player* p = TEAM_listPlayer(side, i);
    LinePlayerRecord* r = Record(p);
    if (!r || players.PositionCode(p) == 0) continue;
    const LinePositioningMember* m = r->targetLine == r->currentLine ? TargetEntry(p) : CurrentEntry(p);
    if (m) r->lineTarget = m->arranged;
  }
}

LinePositioningMember* AiLinePositioning::TargetEntry(const Player* p) {
  return const_cast<LinePositioningMember*>(static_cast<const AiLinePositioning*>(this)->TargetEntry(p));
}

// Goes by the record's line and index and does not check that the entry still holds this player.
const LinePositioningMember* AiLinePositioning::TargetEntry(const Player* p) const {
  const LinePlayerRecord* r = Record(p);
  const LinePositioning* l = r ? LineAt(r->targetLine) : nullptr;
  if (!l || r->targetIndex < 0 || r->targetIndex >= kLineMembers) return nullptr;
  return &l->target.members[r->targetIndex];
}

const LinePositioningMember* AiLinePositioning::CurrentEntry(const Player* p) const {
  const LinePlayerRecord* r = Record(p);
  const LinePositioning* l = r ? LineAt(r->currentLine) : nullptr;
  if (!l || r->currentIndex < 0 || r->currentIndex >= kLineMembers) return nullptr;
  return &l->current.members[r->currentIndex];
}

// -2 means no entry, which keeps it apart from the lanes 0..6; the line kind getters use -1.
std::int32_t AiLinePositioning::GetTargetRole(const Player* p) const {
  const LinePositioningMember* m = TargetEntry(p);
  return m ? m->role : -2;
}

std::int32_t AiLinePositioning::GetCurrentRole(const Player* p) const {
  const LinePositioningMember* m = CurrentEntry(p);
  return m ? m->role : -2;
}

std::int32_t AiLinePositioning::GetTargetLineKind(const Player* p) const {
  const LinePlayerRecord* r = Record(p);
  const LinePositioning* l = r ? LineAt(r->targetLine) : nullptr;
  return l ? l->kind : -1;
}

std::int32_t AiLinePositioning::GetCurrentLineKind(const Player* p) const {
  const LinePlayerRecord* r = Record(p);
  const LinePositioning* l = r ? LineAt(r->currentLine) : nullptr;
  return l ? l->kind : -1;
}

// Stricter than the other getters: the entry must also hold this very player, otherwise the result
// is -1.
std::int32_t AiLinePositioning::GetCurrentLine(const Player* p) const {
  const LinePositioningMember* m = CurrentEntry(p);
  return m && m->player == p ? Record(p)->currentLine : -1;
}

// The pointer leads into the line's own list, so its contents change with later updates and line
// changes.
const COORD3* AiLinePositioning::GetTargetSlot(const Player* p) const {
  const LinePositioningMember* m = TargetEntry(p);
  return m ? &m->slot : nullptr;
}

const COORD3* AiLinePositioning::GetTargetArranged(const Player* p) const {
  const LinePositioningMember* m = TargetEntry(p);
  return m ? &m->arranged : nullptr;
}

const COORD3* AiLinePositioning::LineTarget(const Player* p) const {
  const LinePlayerRecord* r = Record(p);
  return r && r->initialLine >= 0 ? &r->lineTarget : nullptr;
}

bool AiLinePositioning::IsChangingLine(const Player* p) const {
  const LinePlayerRecord* r = Record(p);
  return r && r->targetLine != r->currentLine;
}

bool AiLinePositioning::IsPlayerInPendingMove(const Player* p) const {
  if (!p) return false;
  for (const LinePendingMove& m : pending)
    if (m.active && (m.player == p || m.otherPlayer == p)) return true;
  return false;
}

// Counts the target lists, so a player whose move has been carried out counts in the new line even
// while still positioned by the old one. Null outputs are skipped.
void AiLinePositioning::CountForwardLinePlayers(int* kind5, int* kind4, int* kind3) const {
  int c[kLineKinds] = {};
  for (int i = 0; i < lineCount; ++i) c[lines[i]->kind] += lines[i]->target.count;
  if (kind5) *kind5 = c[5];
  if (kind4) *kind4 = c[4];
  if (kind3) *kind3 = c[3];
}

// Kind 0 changes the target line only, kind 1 the target and current lines, and any other kind
// swaps two players. Returns false when a line or the player is null, or when no entry can be
// used.
bool AiLinePositioning::QueueLineMove(LinePositioning* from, LinePositioning* to, Player* p, Player* other,
                                      std::int32_t kind, std::int32_t delay) {
  if (pendingCount > 8 || !from || !to || !p) return false;
  for (LinePendingMove& m : pending) {
    if (m.active) continue;
    m = {true, delay, kind, p, from, other, to};
    // moveCount changes when the move is queued, ahead of count, which changes when the lists are
    // rebuilt. A swap leaves both as they are, because it keeps the line sizes.
    if (kind == 0 || kind == 1) {
      --from->target.moveCount;
      ++to->target.moveCount;
    }
    if (kind == 1) {
      --from->current.moveCount;
      ++to->current.moveCount;
    }
    ++pendingCount;
    return true;
  }
  return false;
}

void AiLinePositioning::ProcessPendingMoves() {
  for (LinePendingMove& m : pending) {
    if (!m.active) continue;
    // Counts down once per call: a delay of 3 runs on the third call, and a delay of 1 or less on
    // the next.
    if (--m.delay > 0) continue;
    LinePlayerRecord* r = Record(m.player);
    if (r) {
      if (m.kind == 0) {
        // The record must change first, because RebuildLists finds a line's members through the
        // records.
        r->targetLine = m.toLine->lineIndex;
        RebuildLists(m.fromLine, m.toLine, false);
      } else if (m.kind == 1) {
        r->targetLine = r->currentLine = m.toLine->lineIndex;
        RebuildLists(m.fromLine, m.toLine, true);
      } else {
        SwapSlots(m.player, m.otherPlayer, m.fromLine, m.toLine);
      }
    }
    // The entry is freed even if the player has no record any more, so a stale move cannot block
    // the queue.
    m = LinePendingMove{};
    --pendingCount;
  }
}

// Gathers the members of both lines from the records, for the target and current lists, sorts them
// by lane and writes them back with new indices. The current lists are written only if currentToo
// is set.
void AiLinePositioning::RebuildLists(LinePositioning* a, LinePositioning* b, bool currentToo) {
  struct Keyed {
    Player* p;
    std::int32_t key;
  };
  Keyed lists[4][kLineMembers];
  int counts[4] = {};
  AiPlayers& players = *AI_players();
  for (int i = 1; i < 11; ++i) {
    Player* p = TEAM_listPlayer(side, i);
    const LinePlayerRecord* r = Record(p);
    if (!r || players.PositionCode(p) == 0) continue;
    // The lane from the current list serves as the sort key, so an arriving player fits in by
    // lane: someone from lane 3 goes between lanes 2 and 4. All keys are read before any list is
    // overwritten.
    const std::int32_t key = GetCurrentRole(p);
    auto add = [&](int list) {
      if (counts[list] < kLineMembers) lists[list][counts[list]++] = {p, key};
    };
    if (r->targetLine == a->lineIndex) add(0);
    if (r->targetLine == b->lineIndex) add(1);
    if (r->currentLine == a->lineIndex) add(2);
    if (r->currentLine == b->lineIndex) add(3);
  }
  if (!counts[0] || !counts[1] || !counts[2] || !counts[3]) return;
  auto write = [&](Keyed* list, int n, LinePositioningData& data, bool current) {
    AI_insertionSort(list, n, [](const Keyed& x, const Keyed& y) { return x.key > y.key ? 1 : 0; });
    for (int i = 0; i < kLineMembers; ++i) {
      if (i < n) {
        data.members[i].player = list[i].p;
        if (LinePlayerRecord* r = Record(list[i].p)) (current ? r->currentIndex : r->targetIndex) = i;
      } else {
        // Clearing the tail keeps departed players from lingering behind the new count.
        data.members[i] = LinePositioningMember{};
      }
    }
    data.count = n;
  };
  write(lists[0], counts[0], a->target, false);
  write(lists[1], counts[1], b->target, false);
  if (currentToo) {
    write(lists[2], counts[2], a->current, true);
    write(lists[3], counts[3], b->current, true);
  }
}

// Exchanges two players' places, with p coming from the from line and q from the to line. Nothing
// changes unless both have a record and a target entry.
void AiLinePositioning::SwapSlots(Player* p, Player* q, LinePositioning* from, LinePositioning* to) {
  LinePlayerRecord* rp = Record(p);
  LinePlayerRecord* rq = Record(q);
  if (!rp || !rq) return;
  LinePositioningMember* tp = TargetEntry(p);
  LinePositioningMember* tq = TargetEntry(q);
  if (!tp || !tq) return;
  tp->player = q;
  tq->player = p;
  // Within one line only the target order changes; the current list and current indices stay as
  // they are.
  if (from == to) {
    const std::int32_t t = rp->targetIndex;
    rp->targetIndex = rq->targetIndex;
    rq->targetIndex = t;
    return;
  }
  // The current entries must be fetched before the records change below, because they are looked
  // up through the records.
  LinePositioningMember* cp = const_cast<LinePositioningMember*>(CurrentEntry(p));
  LinePositioningMember* cq = const_cast<LinePositioningMember*>(CurrentEntry(q));
  if (cp && cq) {
    cp->player = q;
    cq->player = p;
  }
  rp->currentLine = rp->targetLine = to->lineIndex;
  rq->currentLine = rq->targetLine = from->lineIndex;
  std::int32_t t = rp->currentIndex;
  rp->currentIndex = rq->currentIndex;
  rq->currentIndex = t;
  t = rp->targetIndex;
  rp->targetIndex = rq->targetIndex;
  rq->targetIndex = t;
}
