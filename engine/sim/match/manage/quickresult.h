#pragma once
// The quick-result engine: decides a match without animating players. Minute
// by minute it walks a fixed graph of weighted football events from a root
// node down to a leaf, each branch chosen with the platform generator; the
// weights come from the table file and from the two sides' strength in
// eight pitch zones. Every event writes the same team data and match lists a
// played match fills.
#include <cstddef>
#include <cstdint>

namespace OrbaSimEngine {

constexpr int kNodeCount = 33;
constexpr int kEventNodes = 22;
constexpr int kLeafNodes = 11;
constexpr std::size_t kTableBytes = 4352;

// The table file: little-endian int32 words in four blocks.
struct SimTable {
  std::int32_t a[kNodeCount][10];   // per node: 7 zone-column weights, key factor, zone factor, sign
  std::int32_t b[kLeafNodes][65];   // per leaf: 8 x 8 zone matrix, side flag
  std::int32_t c[5][7];             // tactical-change rules (stored only)
  std::int32_t d[8];                // word 0: the fatigue interval in minutes
};
static_assert(sizeof(SimTable) == kTableBytes);

// Fills the table from a file's bytes: words beyond a short file stay 0, and
// bytes beyond 4352 are ignored; both are logged. Table A signs other than
// -1, 0 and +1 count as 0; table B weights below 0 count as 0.
void DecodeTable(const std::uint8_t* bytes, std::size_t size, SimTable* out);
SimTable& Table();
bool TableLoaded();
// The table was read from its file (not left at 0 by a failed load).
bool TableFromFile();
// Reads the file named by "SIM_TABLE_PATH" through the data-file loader;
// false (the table left at 0) when it cannot be read.
bool LoadTable(const char* path);
void SetTable(const SimTable& table);

enum Result : std::int32_t { kUndecided = 0, kDecided = 1, kPenalties = 2 };

struct SimState {
  std::int32_t possession;
  std::int32_t carrier, marker;
  std::int32_t zone;
  std::int32_t strength[2][8];
  float cover[2][8];
  std::int32_t keyRating[2];
  std::int32_t subsLeft[2];
  std::int32_t lastSubMinute[2], nextSubGap[2];
  std::int32_t minute;
  std::int32_t previousCarrier, previousSide;
  std::int32_t lastNode;
  std::int32_t tacticSelectors[2][2];
};

class SimEngine;

class NodeCallbackObject {
 public:
  virtual void OnNode(std::int32_t id) = 0;
  virtual ~NodeCallbackObject() = default;
};

class Node {
 public:
  virtual ~Node() { record = nullptr; }
  virtual void Execute(SimEngine& engine) = 0;
  std::int32_t id = 0;
  const std::int32_t* record = nullptr;  // table A
};

class EventNode : public Node {
 public:
  void Execute(SimEngine& engine) override;
  std::int32_t weights[6] = {};
  Node* children[6] = {};
  std::int32_t childCount = 0;
};

class LeafNode : public Node {
 public:
  void Execute(SimEngine& engine) override;
  const std::int32_t* matrix = nullptr;  // table B
  std::int32_t zoneWeights[8] = {};
};

class SimEngine : public NodeCallbackObject {
 public:
  SimEngine();
  ~SimEngine() override;
  SimEngine(const SimEngine&) = delete;
  SimEngine& operator=(const SimEngine&) = delete;

  // Plays a whole simulated match into the two team blocks. Tie mode: 0 a
  // two-legged tie, 1 extra time and penalties on a draw, 2 a draw stands.
  Result Run(std::int32_t tieMode);
  void OnNode(std::int32_t id) override;

  SimState& State() { return state_; }
  // The "TIEMODE" setting's tie mode: 1 gives 1, 4 gives 0, others 2.
  static std::int32_t TieModeFromSetting(std::int32_t value);

  // The walk's pieces, public for the nodes and the checks.
  std::uint32_t Draw();
  bool ZoneCovered(std::int32_t side, std::int32_t zone);
  void NewPossession(std::int32_t side, std::int32_t zone);
  void KickOff(std::int32_t side);
  void ComputeZoneStrengths(std::int32_t side);
  std::int32_t RandomPlayerInZone(std::int32_t side, std::int32_t zone, std::int32_t excluded);
  Result Play(std::int32_t minutes);
  void TrySubstitution();
  void FinishStatistics();
  void Shootout();

 private:
  void ResetState();
  void Effect(std::int32_t id);
  void ChanceCredit();
  void ConcedingCredit(std::int32_t conceding);
  void Goal(std::int32_t scorer, std::int32_t side, bool penalty);
  void Injury();
  void SendOff(std::int32_t side, std::int32_t index);
  void Substitute(std::int32_t side, std::int32_t in, std::int32_t out);
  void AddFoulEntry(std::uint8_t kind, std::int32_t side, std::int32_t index);
  Result ResultAt(std::int32_t minute) const;

  SimState state_{};
  EventNode events_[kEventNodes];
  LeafNode leaves_[kLeafNodes];
  std::uint8_t subsAllowed_[2] = {1, 1};
  std::uint8_t tacticsAllowed_[2] = {1, 1};
  std::int32_t tieMode_ = 2;
  std::int32_t goalFilter_ = 3;
  bool recording_ = false;
  std::int32_t injuries_[2] = {};
};

// The zone table: primary and secondary zone and weight of a position code
// (codes of 32 and more: zone 9 both).
struct ZoneCover {
  std::int32_t primary;
  float primaryWeight;
  std::int32_t secondary;
  float secondaryWeight;
};
ZoneCover PositionZones(std::int32_t code);
std::int32_t FacingZone(std::int32_t zone);

}  // namespace OrbaSimEngine

struct PLAYER_DATA_T;
// The player's position rating for a position code 0..31 (0 outside).
std::int32_t PLAYERDATA_positionRating(const PLAYER_DATA_T* e, std::int32_t code);
// The player's current match rating of the presentation.
std::int32_t PRES_matchRating(std::int32_t team, std::int32_t dataIndex);
// The optimal assignment of the side's starting eleven to its formation.
void TEAMSHEET_assignFormation(std::int32_t side);
