#pragma once
// The line positioners of a side: the outfield players grouped into up to
// six horizontal lines by their position codes, a back line that follows
// the ball, the other lines at fractions of a block length ahead of it and
// the members spread across the pitch. AiDefense arranges the side while it
// defends, AiOffense while it has the ball; both write every player's line
// target, which the positioning orders start from.
//
// The positioners keep their own record of every player of the side (his
// lines, indices and line target), indexed by his place in the side's list:
// the team AI sees players only through its services.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

constexpr int kLineKinds = 6;
constexpr int kLineMembers = 7;
constexpr int kLinePendingMoves = 10;
constexpr float kLineSpacing = 640;
constexpr float kFrontLineGap = 288;
constexpr float kBlockUnit = 2352;  // the block length at factor 1
constexpr float kKickOffBlockFactor = 0.7f;
constexpr std::int32_t kKickOffSettleTicks = 150;

// One outfield slot of a side's active formation set: its lateral and depth
// offsets and its run settings (-2 to 2) with and without the ball.
struct LineFormationSlot {
  float lateral, depth;
  std::int32_t attackRun, defendRun;
};
// The active set's slot (0..9, the player's rank by position code among his
// side's players on the pitch); false without an active set. Installed by
// the formation store; none: no set.
using LineFormationSource = bool (*)(std::int32_t side, std::int32_t slot, LineFormationSlot* out);
void LINEPOS_setFormationSource(LineFormationSource source);
LineFormationSource LINEPOS_formationSource();

// Line modes.
enum : std::int32_t {
  LINEMODE_OPEN = 0,
  LINEMODE_KICKOFF = 1,
  LINEMODE_THROWIN = 2,
  LINEMODE_FREEKICK = 3,
  LINEMODE_GOALKICK = 4,
};

struct LinePositioningMember {
  Player* player;
  std::int32_t role;
  COORD3 slot;
  COORD3 arranged;
};

struct LinePositioningData {
  std::int32_t count;
  std::int32_t moveCount;
  std::int32_t nearestIndex;
  LinePositioningMember members[kLineMembers];
};

struct LinePositioning {
  std::int32_t lineIndex;  // -1 while the line has no members
  float depthOffset;
  float depthFraction;
  float gapToNext;
  float spacing;
  std::int32_t kind;
  LinePositioningData current;
  LinePositioningData target;
  std::int32_t playerCount;
};

struct LinePendingMove {
  bool active;
  std::int32_t delay;
  std::int32_t kind;  // 0 target line, 1 target and current line, 2 slot swap
  Player* player;
  LinePositioning* fromLine;
  Player* otherPlayer;
  LinePositioning* toLine;
};

// What the positioners own of a player.
struct LinePlayerRecord {
  COORD3 lineTarget;
  std::int32_t initialLine, initialIndex;
  std::int32_t currentLine, currentIndex;
  std::int32_t targetLine, targetIndex;
  std::int32_t lateralClass;
};

// The line kind of a position code, -1 for the goalkeeper, the bench and
// codes outside 0..31.
std::int32_t LINE_kindOfCode(std::int32_t code);
bool IsCodeInLineKind(std::int32_t kind, const Player* p);
// Role lane (0..6) of member i of a line of n members; rows past the
// table's last (six members) read its last row.
std::int32_t LINE_roleFor(bool spread, std::int32_t n, std::int32_t i);

// A depth curve: rows of {key, values by line kind}. The key of a curve
// keyed by pitch fractions is its fraction times keyScale (the pitch
// length); fixed keys use a scale of 1.
struct LineCurveRow {
  float key;
  float value[kLineKinds];
};
float EvaluateCurve(float x, const LineCurveRow* rows, int column, int rowCount, float keyScale);

// Where the ball will be in t ticks: the restart point outside open play,
// the controller's run while a player controls it, else the ball's flight.
void PredictBallPosition(COORD3* out, float ticks);

// Forgets both sides' smoothed back lines (shared by each side's two
// positioners and carried from tick to tick): a match starts from none,
// whatever this process played before.
void LINEPOS_resetSmoothedBackLines();

class AiLinePositioning {
 public:
  explicit AiLinePositioning(std::int32_t side);
  virtual ~AiLinePositioning() = default;
  AiLinePositioning(const AiLinePositioning&) = delete;
  AiLinePositioning& operator=(const AiLinePositioning&) = delete;

  virtual void ComputeArrangedPositions() = 0;
  virtual float ComputeBackLineTarget() = 0;
  virtual void UpdateLineChanges() = 0;
  virtual float GetForwardDepthOffset(float ownGoalZ, const COORD3* predictedBall, const Player* p) = 0;
  // Builds the lines from the side's players on the pitch.
  virtual void Reset();

  void Update();
  void Rearrange();
  void ResetLineAssignments();

  std::int32_t GetTargetRole(const Player* p) const;
  std::int32_t GetCurrentRole(const Player* p) const;
  std::int32_t GetTargetLineKind(const Player* p) const;
  std::int32_t GetCurrentLineKind(const Player* p) const;
  // The index of the player's current line (0 the back line); -1 when no
  // line lists him.
  std::int32_t GetCurrentLine(const Player* p) const;
  const COORD3* GetTargetSlot(const Player* p) const;
  const COORD3* GetTargetArranged(const Player* p) const;
  bool IsChangingLine(const Player* p) const;
  bool IsPlayerInPendingMove(const Player* p) const;
  std::int32_t FindLineForDepth(const COORD3* p) const;
  float GetLineDepthFraction(std::int32_t kind, float z) const;
  // The depth a slot's run setting adds (toward the attacked goal; negative
  // for a side out of control), by line kind at the reference depth.
  float GetRunOffset(std::int32_t kind, std::int32_t attackRun, std::int32_t defendRun) const;
  void CountForwardLinePlayers(int* kind5, int* kind4, int* kind3) const;
  std::int32_t GetSlotRole(const Player* p, const LinePositioning* line, const LinePositioningData* list,
                           int index) const;
  bool QueueLineMove(LinePositioning* from, LinePositioning* to, Player* p, Player* other, std::int32_t kind,
                     std::int32_t delay);
  // The positioner's record of the player; null for a player of the other
  // side or outside the list.
  LinePlayerRecord* Record(const Player* p);
  const LinePlayerRecord* Record(const Player* p) const;
  // The player's line target (null: none).
  const COORD3* LineTarget(const Player* p) const;

  // Geometry.
  float ComputeBlockLength(float z) const;
  void ComputeLineDepths();
  void UpdateBackLine();
  void ComputeSlotPositions();
  // Every list's nearestIndex: the member whose slot x is nearest the
  // point's (first of equals), `none` for a list without players.
  void SetNearestIndices(const COORD3& p, std::int32_t none);

  float OwnGoalZ() const;
  // Sign of the own goal z: forward is -OwnGoalSign().
  float OwnGoalSign() const { return OwnGoalZ() < 0 ? -1.0f : 1.0f; }
  // z at depth d in front of the own goal line.
  float ZAtDepth(float d) const { return OwnGoalZ() - d * OwnGoalSign(); }
  float DepthOf(float z) const;
  bool InControl() const;
  // The ball's z in open play, the restart point's outside it.
  float ReferenceZ() const;
  static bool AfterKickOff();

  std::int32_t side;
  float backLineZ = 0;
  float lateralShift = 0;
  float blockLength = 0;
  float midLineZ = 0;
  std::int32_t lineCount = 0;
  std::int32_t ballLineIndex = 0;
  bool keeperHolds = false;
  bool rearranging = false;
  bool tacticSlot1 = false, tacticSlot0 = false, tacticSlot6 = false;
  std::int32_t tacticSlot4 = 0;
  std::int32_t mode = LINEMODE_OPEN;
  std::int32_t mentality = 0;
  LinePositioning lineRecords[kLineKinds]{};
  LinePositioning* lines[kLineKinds]{};
  std::int32_t pendingCount = 0;
  LinePendingMove pending[kLinePendingMoves]{};
  std::int32_t orderKeys[kLineKinds][kLineMembers]{};
  bool rearrangeRequested = false;
  bool freeKickSuppressed = false;
  Player* byDepth[11]{};
  std::int32_t byDepthCount = 0;
  Player* targetForward = nullptr;
  LinePlayerRecord records[11]{};
  // Formation data that broke the line rules was reported once.
  bool reportedBadFormation = false;

 protected:
  void BuildLine(std::int32_t kind);
  void ProcessPendingMoves();
  void RebuildLists(LinePositioning* a, LinePositioning* b, bool currentToo);
  void SwapSlots(Player* p, Player* q, LinePositioning* from, LinePositioning* to);
  void SortByDepth();
  void SelectTargetForward();
  void ReadTeamData();
  std::int32_t ModeFor(bool rearrange);
  void CopyTargetsToPlayers();
  void ComputeSlot(LinePositioning& line, LinePositioningData& list, int j, float lineZ);
  // The player's slot in his side's formation set: his rank by position
  // code among his side's players on the pitch; -1 for a keeper or a bench
  // code.
  std::int32_t FormationRank(const Player* p) const;
  // A line's list entry of the player, null when none.
  LinePositioningMember* TargetEntry(const Player* p);
  const LinePositioningMember* TargetEntry(const Player* p) const;
  const LinePositioningMember* CurrentEntry(const Player* p) const;
  LinePositioning* LineAt(std::int32_t index) const {
    return index >= 0 && index < lineCount ? lines[index] : nullptr;
  }
};

class AiDefense final : public AiLinePositioning {
 public:
  using AiLinePositioning::AiLinePositioning;
  void ComputeArrangedPositions() override;
  float ComputeBackLineTarget() override;
  void UpdateLineChanges() override;
  float GetForwardDepthOffset(float ownGoalZ, const COORD3* predictedBall, const Player* p) override;

  // The zonal point of a member's slot against the predicted ball.
  COORD3 ZonalPoint(const LinePositioning& line, const LinePositioningMember& m, const COORD3& ball);
  // A member's open-play position: his zonal point blended toward the
  // marking point of the man his job gives him by the marking weight.
  COORD3 MemberPosition(const LinePositioning& line, const LinePositioningMember& m, const COORD3& ball);
  // The point goal-side of opponent o from which p marks him.
  COORD3 MarkGoalSide(const Player* p, const Player* o, float opponentThreat) const;
  // The kick-off arrangement: two draws per member.
  void ArrangeKickOff(const LinePositioning& line, LinePositioningMember& m);
  // Clamp to the ball and the last-defender rule on a final position.
  void ClampToBall(COORD3* out) const;
  void ApplyLastDefenderRule(const Player* d, COORD3* out) const;
  // The member who should press the player in control (else the
  // possessor): the cheapest by his distance from the polar map's centre
  // and his turn off its orientation (toward the goal); null when none.
  Player* SelectPresser(float controllerThreat, float maxCoverWeight) const;
  // The current member nearest the polar map's centre (the ball player)
  // who is not the first defender (job 1); null when none.
  Player* SelectNearestFree(const Player* ballPlayer) const;
  // The point from which the marker closes the opponent down zonally;
  // coverWeight and coverDistance are the marker's cover of the goal,
  // presser (null: none) the first defender with his cover weight.
  COORD3 MarkZonal(const Player* marker, const Player* opponent, float coverWeight, float coverDistance,
                   float opponentThreat, const Player* presser, float presserCover) const;
};

class AiOffense final : public AiLinePositioning {
 public:
  using AiLinePositioning::AiLinePositioning;
  void ComputeArrangedPositions() override;
  float ComputeBackLineTarget() override;
  void UpdateLineChanges() override;
  float GetForwardDepthOffset(float ownGoalZ, const COORD3* predictedBall, const Player* p) override;
  void Reset() override;
  void UpdateCrowdedFlag();

  void SetPlayerArrangedPos(LinePositioning& line, LinePositioningData& list, const COORD3& p);

  bool fewDefendersBehind = false;
  std::int32_t crowdTick = 0;
};
