// The quick-result engine: the table, the event graph and its walk, the node
// effects on the team blocks and match lists, substitutions and the
// shoot-out.
#include "engine/sim/match/manage/quickresult.h"

#include <cstring>

#include "engine/platform/data/datafile.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/manage/momentum.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/rules/subs.h"

namespace OrbaSimEngine {
namespace {

// Decides a match by chance, one walk of the event graph per minute. Run resets the state and
// kicks off, then Play runs the root node each minute; a node first applies its effect through
// OnNode, then picks a child by weight, until a leaf hands the ball on with NewPossession. That
// leaves the zone, carrier and marker from which the next minute starts. Engines share g_table,
// which must be filled before a run, or all weights are 0. Carrier and marker are indices into the
// team blocks, so whatever sorts a block must find them again. Adding or removing a Draw shifts
// every later random choice.
SimTable g_table;
bool g_tableLoaded = false;
bool g_tableFromFile = false;

// Maps eight zones to the seven weight columns of a table A record: zones 0 and 2 share column 1,
// zone 1 reads column 0, and zones 3 to 7 read columns 2 to 6.
constexpr std::int32_t kZoneColumn[8] = {1, 0, 1, 2, 3, 4, 5, 6};
// Zones are counted from each side's own view, so this gives the opponent's zone that meets a
// given one. It is not its own inverse: zones 0 and 2 both face 7, while 7 faces 2.
constexpr std::int32_t kFacing[8] = {7, 6, 7, 4, 3, 5, 1, 2};
// Percentages; each event node draws one for either side, so strength swings between 60% and 140%
// from node to node.
constexpr std::int32_t kForm[5] = {60, 90, 100, 110, 140};

// Indexed by position code 0 to 31. Zone 9 stands for no zone and fails the "below 8" tests. Code
// 26, for example, gives 0.5 of a player to zone 6 and 0.3 to zone 7.
constexpr ZoneCover kZones[32] = {
    {0, 1.0f, 9, 0.0f},  {2, 1.0f, 9, 0.0f},  {3, 0.6f, 6, 0.3f},  {3, 0.8f, 2, 0.15f}, {2, 0.8f, 3, 0.15f},
    {2, 1.0f, 9, 0.0f},  {2, 0.8f, 1, 0.15f}, {1, 0.8f, 2, 0.15f}, {1, 0.6f, 4, 0.3f},  {6, 0.6f, 3, 0.2f},
    {5, 0.6f, 2, 0.2f},  {5, 0.8f, 2, 0.1f},  {5, 0.6f, 2, 0.2f},  {4, 0.6f, 1, 0.2f},  {6, 1.0f, 9, 0.0f},
    {6, 0.8f, 5, 0.2f},  {5, 0.9f, 6, 0.1f},  {5, 1.0f, 9, 0.0f},  {5, 0.9f, 4, 0.1f},  {4, 0.8f, 5, 0.2f},
    {4, 1.0f, 9, 0.0f},  {6, 0.65f, 7, 0.15f}, {5, 0.6f, 7, 0.3f}, {5, 0.7f, 7, 0.2f},  {5, 0.6f, 7, 0.3f},
    {4, 0.65f, 7, 0.15f}, {6, 0.5f, 7, 0.3f}, {7, 0.4f, 5, 0.4f},  {4, 0.5f, 7, 0.3f},  {7, 1.0f, 9, 0.0f},
    {7, 0.8f, 5, 0.1f},  {7, 1.0f, 9, 0.0f},
};

// Children of the event nodes (ids), in the order of the weighted choice.
struct Links {
  std::int32_t n;
  std::int32_t ids[6];
};
// Entry i belongs to node i + 1. Ids up to 22 are event nodes and 23 to 33 are leaves. Node 19
// leads back to node 1, the one loop in the graph; the block on node 6 in EventNode::Execute keeps
// it from repeating within a walk.
constexpr Links kChildren[kEventNodes] = {
    {3, {2, 5, 6}},       {2, {3, 14}}, {4, {23, 13, 24, 4}}, {1, {25}},     {4, {26, 15, 22, 28}},
    {3, {18, 19, 7}},     {3, {17, 11, 8}}, {2, {17, 11}}, {2, {30, 12}},   {2, {30, 12}},
    {1, {30}},            {1, {16}},    {1, {32}},            {1, {32}},     {2, {20, 27}},
    {2, {31, 21}},        {2, {9, 10}}, {1, {29}},            {1, {1}},      {1, {33}},
    {1, {32}},            {1, {29}},
};

TEAM_DATA_T& Side(std::int32_t s) { return TEAM_getData(s & 1); }

std::int32_t Count11(const TEAM_DATA_T& d) { return d.playerCount < 11 ? d.playerCount : 11; }

// A slot below 32 is a position on the pitch. A player sent off or replaced fails this test, and
// so drops out of zone cover, strength and the choice of carrier.
bool Active(const PLAYER_DATA_T& e) { return e.slot < 32 && !e.unavailable && !e.pendingSubstitution; }

std::int32_t& Stat(PLAYER_DATA_T& e, int index) { return STATS_player(&e, index); }

// Class 0 holds codes 1 to 8, class 1 codes 9 to 25, and any other value codes 26 to 31. Code 0
// and the bench belong to none.
bool InClass(std::int32_t slot, std::int32_t cls) {
  if (cls == 0) return slot >= 1 && slot <= 8;
  if (cls == 1) return slot >= 9 && slot <= 25;
  return slot >= 26 && slot <= 31;
}

// Halves and rounds up, for negative values too: 5 gives 3, 4 gives 2, and -3 gives -1.
std::int32_t Ceil2(std::int32_t x) { return x >= 0 ? (x + 1) / 2 : -((-x) / 2); }

}  // namespace

ZoneCover PositionZones(std::int32_t code) {
  if (code < 0 || code >= 32) return ZoneCover{9, 0.0f, 9, 0.0f};
  return kZones[code];
}
std::int32_t FacingZone(std::int32_t zone) { return zone >= 0 && zone < 8 ? kFacing[zone] : 9; }

// Zeroes the table first, so that words a short file lacks read as 0. A trailing part of a word is
// dropped: 4350 bytes give 1087 whole words and leave the last one at 0.
void DecodeTable(const std::uint8_t* bytes, std::size_t size, SimTable* out) {
  std::memset(out, 0, sizeof *out);
  if (size < kTableBytes)
    PRINT_printf(PRINT_SYSTEM, "quick-result table: %zu bytes of %zu; the rest reads 0\n", size, kTableBytes);
  else if (size > kTableBytes)
    PRINT_printf(PRINT_SYSTEM, "quick-result table: %zu bytes; the %zu after %zu are ignored\n", size,
                 size - kTableBytes, kTableBytes);
  // The four blocks are filled as one run of words in declaration order, which relies on SimTable
  // having no padding; the size assertion in the header guards that.
  std::int32_t* words = &out->a[0][0];
  const std::size_t n = (size < kTableBytes ? size : kTableBytes) / 4;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* p = bytes + 4 * i;
    // Built byte by byte, so the result does not depend on the byte order or alignment of the
    // host.
    words[i] = std::int32_t(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                            (std::uint32_t(p[3]) << 24));
  }
  for (auto& rec : out->a)
    if (rec[9] < -1 || rec[9] > 1) rec[9] = 0;
  // Stops at 64 because word 64 is the side flag, not a weight. Weights of 0 or more keep the
  // leaf's running sum from falling.
  for (auto& rec : out->b)
    for (int j = 0; j < 64; ++j)
      if (rec[j] < 0) rec[j] = 0;
}

SimTable& Table() { return g_table; }
bool TableLoaded() { return g_tableLoaded; }
bool TableFromFile() { return g_tableFromFile; }
// Copies the values as given, without the limits DecodeTable puts on signs and weights, so the
// caller has to keep to them.
void SetTable(const SimTable& table) {
  g_table = table;
  g_tableLoaded = true;
}

// A failed load still counts as loaded, with a zero table: each walk then ends at the root, since
// no child has weight. TableFromFile tells the two cases apart.
bool LoadTable(const char* path) {
  std::uint64_t size = 0;
  void* data = path && *path ? DATAFILE_read("SIMTABLE", path, 0, &size, nullptr, 0, false, 16, 0) : nullptr;
  if (!data) {
    PRINT_printf(PRINT_SYSTEM, "quick-result table: \"%s\" cannot be read; every weight is 0\n", path ? path : "");
    std::memset(&g_table, 0, sizeof g_table);
    g_tableLoaded = true;
    g_tableFromFile = false;
    return false;
  }
  DecodeTable(static_cast<const std::uint8_t*>(data), std::size_t(size), &g_table);
  SHELL_freeFile(data);
  g_tableLoaded = g_tableFromFile = true;
  return true;
}

// --- the graph ---------------------------------------------------------------------

SimEngine::SimEngine() {
  for (int i = 0; i < kEventNodes; ++i) {
    events_[i].id = i + 1;
    events_[i].record = g_table.a[i];
  }
  for (int k = 0; k < kLeafNodes; ++k) {
    leaves_[k].id = 23 + k;
    leaves_[k].record = g_table.a[22 + k];
    leaves_[k].matrix = g_table.b[k];
  }
  for (int i = 0; i < kEventNodes; ++i) {
    events_[i].childCount = kChildren[i].n;
    for (int c = 0; c < kChildren[i].n; ++c) {
      const std::int32_t id = kChildren[i].ids[c];
      // Event ids are 1-based and leaf ids start at 23, hence the two offsets. The cast gives both
      // branches the common type Node*.
      events_[i].children[c] = id <= kEventNodes ? static_cast<Node*>(&events_[id - 1]) : &leaves_[id - 23];
    }
  }
  // -1 means nobody; the 0 left by zero initialisation would name the first player.
  state_.carrier = state_.marker = -1;
}

SimEngine::~SimEngine() = default;

std::int32_t SimEngine::TieModeFromSetting(std::int32_t value) { return value == 1 ? 1 : value == 4 ? 0 : 2; }

std::uint32_t SimEngine::Draw() { return RAND_next(); }

// Weighs each child for the current zone and both sides' form, then descends into one of them. If
// all weights are 0, the walk stops here without a leaf, and possession, zone and lastNode stay as
// they are.
void EventNode::Execute(SimEngine& engine) {
  SimState& s = engine.State();
  engine.OnNode(id);
  // Other event nodes leave lastNode alone. Node 19 has to set it before its child runs, because
  // that child is the root, which must see it to block node 6.
  if (id == 19) s.lastNode = 19;
  const std::int32_t a = kForm[engine.Draw() % 5u];
  const std::int32_t b = kForm[engine.Draw() % 5u];
  std::int64_t sum = 0;
  for (int c = 0; c < childCount; ++c) {
    const Node* child = children[c];
    const std::int32_t* rec = child->record;
    const std::int32_t sign = rec[9];
    std::int32_t w = 0;
    // Node 5 cannot follow leaves 25, 26 or 27, and node 6 cannot follow node 19 or leaf 29. Node
    // 19 is reached only through node 6, so a walk passes it at most once and the recursion ends.
    const bool blocked = ((s.lastNode == 25 || s.lastNode == 26 || s.lastNode == 27) && child->id == 5) ||
                         ((s.lastNode == 19 || s.lastNode == 29) && child->id == 6);
    // Sign -1 marks events that gain from the defending side's strength; without a marker they get
    // weight 0.
    if (!blocked && !(sign == -1 && s.marker < 0)) {
      const std::int32_t d = s.possession, z = s.zone;
      const std::int32_t h = rec[kZoneColumn[z]];
      // With form 110 against 90 and strengths 200 and 150, the difference is (22000 - 13500) /
      // 100 = 85. A zone factor of 50 and sign 1 turn that into 42, as fractions are cut off.
      const std::int32_t zoneDiff = (a * s.strength[d][z] - b * s.strength[1 - d][kFacing[z]]) / 100;
      const std::int32_t o = std::int32_t(double(zoneDiff) * (double(rec[8]) / 100.0) * double(sign));
      const std::int32_t keyDiff = (a * s.keyRating[d] - b * s.keyRating[1 - d]) / 100;
      const std::int32_t t = std::int32_t(double(keyDiff) * (double(rec[7]) / 100.0) * double(sign));
      w = h + o + t;
      // Side 0, the home side, gets a quarter more weight on each child. Base 30, zone part 42 and
      // key part 12 make 84, which becomes 105. As all children grow alike, this shifts the choice
      // only through rounding.
      if (d == 0) w = std::int32_t(double(w) * 1.25);
      if (w < 0) w = 0;
    }
    weights[c] = w;
    sum += w;
  }
  std::uint32_t pick = 0;
  if (sum > 0) pick = engine.Draw() % std::uint32_t(sum);
  std::int64_t running = 0;
  for (int c = 0; c < childCount; ++c) {
    running += weights[c];
    // The strict comparison keeps a child of weight 0 from being chosen. With weights 0, 30 and
    // 20, picks 0 to 29 take the second child and 30 to 49 the third.
    if (running > std::int64_t(pick)) {
      children[c]->Execute(engine);
      return;
    }
  }
}

// Ends the walk by choosing who gets the ball and in which zone. The effect runs first, while
// carrier and marker are still those of the event, so a goal goes to the player who had the ball.
void LeafNode::Execute(SimEngine& engine) {
  SimState& s = engine.State();
  engine.OnNode(id);
  s.lastNode = id;
  const std::int32_t side = matrix[64] == 1 ? s.possession : 1 - s.possession;
  const std::int32_t z = s.zone;
  std::int64_t sum = 0;
  // A second pass gives the random cover test another try when the first found no zone with
  // weight. Each pass takes eight draws.
  for (int pass = 0; pass < 2 && sum <= 0; ++pass) {
    for (int j = 0; j < 8; ++j) {
      if (engine.ZoneCovered(side, j)) {
        zoneWeights[j] = matrix[z * 8 + j];
        sum += zoneWeights[j];
      }
    }
  }
  // No covered zone had any weight: the ball stays where it is, though lastNode already names this
  // leaf.
  if (sum <= 0) return;
  const std::uint32_t pick = engine.Draw() % std::uint32_t(sum);
  // The running sum runs over every zone's weight, an uncovered zone's
  // included as it was left by an earlier visit.
  std::int64_t running = 0;
  for (int j = 0; j < 8; ++j) {
    running += zoneWeights[j];
    if (running > std::int64_t(pick)) {
      engine.NewPossession(side, j);
      return;
    }
  }
}

// --- zones and possession ---------------------------------------------------------------

bool SimEngine::ZoneCovered(std::int32_t side, std::int32_t zone) {
  const std::uint32_t r = Draw();
  float cover = 0;
  if (side == state_.possession) {
    const TEAM_DATA_T& d = Side(side);
    for (int i = 0; i < Count11(d); ++i) {
      if (i == state_.carrier || !Active(d.players[i])) continue;
      const ZoneCover zc = PositionZones(d.players[i].slot);
      if (zc.primary == zone) cover += zc.primaryWeight;
      else if (zc.secondary == zone) cover += zc.secondaryWeight;
    }
  } else {
    cover = state_.cover[side & 1][zone];
  }
  // Cover of 1 or more is certain and cover of 0 is impossible. In between it acts as a
  // percentage: 0.5 succeeds for remainders 0 to 49.
  return cover >= 1.0f || (cover > 0 && cover * 100.0f > float(r % 100u));
}

// Both zones of a player count equally here, whatever their weights. Returns -1, without a draw,
// when nobody fits; callers treat that as no carrier or no marker.
std::int32_t SimEngine::RandomPlayerInZone(std::int32_t side, std::int32_t zone, std::int32_t excluded) {
  const TEAM_DATA_T& d = Side(side);
  std::int32_t found[11];
  std::int32_t n = 0;
  for (int i = 0; i < Count11(d); ++i) {
    if (i == excluded || !Active(d.players[i])) continue;
    const ZoneCover zc = PositionZones(d.players[i].slot);
    if (zc.primary == zone || zc.secondary == zone) found[n++] = i;
  }
  if (n == 0) return -1;
  return found[Draw() % std::uint32_t(n)];
}

// Moves the ball to a side and zone and picks the new carrier and marker. The old carrier and
// marker are kept as previous only in the carrier's case, with his side, because an index means
// nothing without its team; the assist in Effect relies on the pair.
void SimEngine::NewPossession(std::int32_t side, std::int32_t zone) {
  SimState& s = state_;
  s.previousCarrier = s.carrier;
  s.previousSide = s.possession;
  s.zone = zone;
  if (side == s.possession) {
    // Possession is kept, so the old indices still belong to the same teams and can be excluded. A
    // lone player in the zone cannot receive from himself, and the carrier becomes -1.
    s.carrier = RandomPlayerInZone(side, zone, s.carrier);
    s.marker = RandomPlayerInZone(1 - side, kFacing[zone], s.marker);
  } else {
    // The sides swap roles, so the old indices belong to the other teams and nobody is excluded.
    // s.possession still names the side that lost the ball, which is why it is updated only
    // afterwards.
    s.carrier = RandomPlayerInZone(side, zone, -1);
    s.marker = RandomPlayerInZone(s.possession, kFacing[zone], -1);
  }
  s.possession = side;
  s.keyRating[side] = s.carrier >= 0 ? PLAYERDATA_positionRating(&Side(side).players[s.carrier],
                                                                  Side(side).players[s.carrier].slot)
                                     : 0;
  const std::int32_t other = 1 - side;
  s.keyRating[other] = s.marker >= 0 ? PLAYERDATA_positionRating(&Side(other).players[s.marker],
                                                                  Side(other).players[s.marker].slot)
                                     : 0;
}

// Rebuilds one side's zone sums from its first eleven active players. It must run again after any
// change of slot or availability. Each share is cut to a whole number by itself: rating 75 at
// weight 0.5 adds 37. Condition plays no part, so tiredness does not lower strength.
void SimEngine::ComputeZoneStrengths(std::int32_t side) {
  side &= 1;
  for (int z = 0; z < 8; ++z) {
    state_.strength[side][z] = 0;
    state_.cover[side][z] = 0;
  }
  TEAM_DATA_T& d = Side(side);
  std::int32_t counted = 0;
  for (int i = 0; i < d.playerCount && i < kMaxSquad && counted < 11; ++i) {
    const PLAYER_DATA_T& e = d.players[i];
    if (!Active(e)) continue;
    ++counted;
    const std::int32_t rating = PLAYERDATA_positionRating(&e, e.slot);
    const ZoneCover zc = PositionZones(e.slot);
    if (zc.primary < 8) {
      state_.strength[side][zc.primary] += std::int32_t(float(rating) * zc.primaryWeight);
      state_.cover[side][zc.primary] += zc.primaryWeight;
    }
    if (zc.secondary < 8) {
      state_.strength[side][zc.secondary] += std::int32_t(float(rating) * zc.secondaryWeight);
      state_.cover[side][zc.secondary] += zc.secondaryWeight;
    }
  }
}

// Restarts play for a side. The player found supplies only the starting zone; NewPossession then
// draws the carrier from everybody in that zone.
void SimEngine::KickOff(std::int32_t side) {
  const TEAM_DATA_T& d = Side(side);
  // From the last of the first eleven down to entry 1 (never beyond the
  // player count).
  std::int32_t start = d.playerCount - 1 < 11 ? d.playerCount - 1 : 11;
  std::int32_t chosen = 1;
  for (std::int32_t i = start; i >= 1; --i) {
    const PLAYER_DATA_T& e = d.players[i];
    // Codes above 25 are passed over, which leaves out class 2 and the bench. If nobody fits,
    // entry 1 is used.
    if (e.slot <= 25 && !e.unavailable && !e.pendingSubstitution) {
      chosen = i;
      break;
    }
  }
  std::int32_t zone = PositionZones(d.players[chosen].slot).primary;
  if (zone > 7) zone = 5;  // a bench player taken anyway kicks off in midfield
  ComputeZoneStrengths(0);
  ComputeZoneStrengths(1);
  // Cleared so that NewPossession excludes nobody and records no previous carrier, which means a
  // goal straight from the restart has no assist.
  state_.carrier = state_.marker = -1;
  NewPossession(side, zone);
}

// --- node effects ----------------------------------------------------------------------

void SimEngine::AddFoulEntry(std::uint8_t kind, std::int32_t side, std::int32_t index) {
  StatsLists& l = STATS_lists();
  // The side sits in bit 7 above the kind: kind 2 for side 1 is stored as 0x82. A missing marker,
  // index -1, is stored as 255. Minute 120 gives 7200 seconds, well within 16 bits.
  STATS_appendEntry(l.fouls, l.foulCount,
                    FoulEntry{std::uint8_t(kind | (side << 7)), std::uint8_t(index), std::uint16_t(state_.minute * 60),
                              COORD3{0, 0, 0}});
}

// Credits a team-mate with an assisted shot in about 40% of calls. The class is drawn at 20, 35
// and 45%, and if it holds nobody but the carrier, no one is credited.
void SimEngine::ChanceCredit() {
  const std::uint32_t r1 = Draw();
  if (r1 % 100u < 60u) return;
  const std::uint32_t r2 = Draw() % 100u;
  const std::int32_t cls = r2 < 20 ? 0 : r2 < 55 ? 1 : 2;
  TEAM_DATA_T& d = Side(state_.possession);
  const std::int32_t carrierKey = state_.carrier >= 0 ? d.players[state_.carrier].key : -1;
  std::int32_t found[kMaxSquad];
  std::int32_t n = 0;
  for (int i = 0; i < d.playerCount && i < kMaxSquad; ++i)
    if (InClass(d.players[i].slot, cls) && d.players[i].key != carrierKey) found[n++] = i;
  if (n == 0) return;
  const std::int32_t pick = n > 1 ? std::int32_t(Draw() % std::uint32_t(n - 1)) : 0;
  ++Stat(d.players[found[pick]], PS_ASSISTED_SHOTS);
}

// Entry 0 is charged for each goal, and one outfield player may be charged as well, from a class
// drawn at 45, 35 and 20%.
void SimEngine::ConcedingCredit(std::int32_t conceding) {
  TEAM_DATA_T& d = Side(conceding);
  ++Stat(d.players[0], PS_CONCEDED_AS_NEAREST);
  const std::uint32_t r = Draw() % 100u;
  const std::int32_t cls = r < 45 ? 0 : r < 80 ? 1 : 2;
  std::int32_t found[kMaxSquad];
  std::int32_t n = 0;
  for (int i = 0; i < d.playerCount && i < kMaxSquad; ++i)
    if (InClass(d.players[i].slot, cls) && d.players[i].key != d.players[0].key) found[n++] = i;
  if (n == 0) return;
  const std::int32_t pick = n > 1 ? std::int32_t(Draw() % std::uint32_t(n - 1)) : 0;
  ++Stat(d.players[found[pick]], PS_CONCEDED_AS_NEAREST);
}

// Writes a goal to the match list, the scorer, the team and the conceding side. With scorer -1 the
// team's goal still counts, but no player is credited. side must be 0 or 1, since the opponent is
// taken as 1 - side.
void SimEngine::Goal(std::int32_t scorer, std::int32_t side, bool penalty) {
  TEAM_DATA_T& d = Side(side);
  const std::int32_t m = state_.minute;
  GoalEntry g{};
  g.flags = std::uint8_t((side & 1) | (penalty ? 0x04 : 0));
  // Minute 45 still belongs to period 0, 46 to 90 to period 1, 91 to 105 to period 2, and later
  // ones to period 3.
  g.period = std::uint8_t(m <= 45 ? 0 : m <= 90 ? 1 : m <= 105 ? 2 : 3);
  g.scorerKey = scorer >= 0 ? d.players[scorer].key : -1;
  g.time = std::uint16_t(m * 60);
  g.kind = 10;
  StatsLists& l = STATS_lists();
  if (l.goalCount == kGoalListMax && l.momentumGoalBase > 0) --l.momentumGoalBase;
  STATS_appendEntry(l.goals, l.goalCount, g);
  if (scorer >= 0) ++Stat(d.players[scorer], PS_GOALS);
  ++d.stats[TS_NUM_GOALS];
  const std::int32_t conceding = 1 - side;
  ++Stat(Side(conceding).players[0], PS_CONCEDED_AS_KEEPER);
  ConcedingCredit(conceding);
}

// Being unavailable makes the player inactive, so the zone sums are rebuilt at once and the side
// plays on weaker.
void SimEngine::SendOff(std::int32_t side, std::int32_t index) {
  PLAYER_DATA_T& e = Side(side).players[index];
  e.unavailable = 1;
  e.leftAt = state_.minute * 60;
  ComputeZoneStrengths(0);
  ComputeZoneStrengths(1);
}

// Swaps a bench player into the slot of the one going off. in and out are indices from before the
// sort at the end; afterwards they may name other players, so callers must not use them again.
void SimEngine::Substitute(std::int32_t side, std::int32_t in, std::int32_t out) {
  side &= 1;
  if (state_.subsLeft[side] <= 0) return;
  TEAM_DATA_T& d = Side(side);
  PLAYER_DATA_T& on = d.players[in];
  PLAYER_DATA_T& off = d.players[out];
  on.slot = off.slot;
  off.slot = kSlotSubstitute;
  off.pendingSubstitution = 1;
  // The keys are read here because on and off are references into the array that is sorted below.
  STATS_recordSubstitution(side, on.key, off.key, state_.minute * 60);
  ComputeZoneStrengths(0);
  ComputeZoneStrengths(1);
  // The newcomer takes over the role of carrier or marker. This has to come before the keys are
  // read, or the search after the sort would find the player who went off.
  if (side == state_.possession && out == state_.carrier) state_.carrier = in;
  if (side != state_.possession && out == state_.marker) state_.marker = in;
  --state_.subsLeft[side];
  // The sort moves the entries: the carrier and the marker are followed by
  // their keys, so that an index never names another player afterwards.
  const std::int32_t carrierKey =
      state_.carrier >= 0 ? Side(state_.possession).players[state_.carrier].key : 0;
  const std::int32_t markerKey = state_.marker >= 0 ? Side(1 - state_.possession).players[state_.marker].key : 0;
  TEAM_sortPlayersBySlot(&d);
  if (state_.carrier >= 0) state_.carrier = TEAM_findPlayerIndex(&Side(state_.possession), carrierKey);
  if (state_.marker >= 0) state_.marker = TEAM_findPlayerIndex(&Side(1 - state_.possession), markerKey);
  SUBS_validateCaptain(side);
  SUBS_validateTakers(side);
}

// Injures the carrier, but only if he can be replaced: enough squad players beyond eleven, a
// substitution left and a bench player who suits his slot. The player in slot 0 is exempt. With 18
// players and no earlier injury, 18 - 0 - 1 = 17 passes the test.
void SimEngine::Injury() {
  const std::int32_t side = state_.possession;
  TEAM_DATA_T& d = Side(side);
  if (state_.carrier < 0) return;
  PLAYER_DATA_T& c = d.players[state_.carrier];
  if (d.playerCount - injuries_[side] - 1 <= 11 || state_.subsLeft[side] <= 0 || c.slot == 0) return;
  const std::int32_t key = SUBS_chooseFromBench(side, c.slot);
  const std::int32_t sub = key < 0 ? -1 : TEAM_findPlayerIndex(&d, key);
  if (sub < 0) return;
  const std::uint32_t r = Draw();
  STATS_addInjuryEntry(side, c.key, std::int32_t(r % 4u), state_.minute * 60);
  c.injuryFlag = 1;
  c.injuryValue = std::int32_t(r % 4u);
  ++injuries_[side];
  // Last, because Substitute sorts the block and c would then refer to another entry.
  if (subsAllowed_[side]) Substitute(side, sub, state_.carrier);
}

// Turns a node id into entries in the statistics and lists. The attacking side is the one in
// possession, and the marker belongs to the defenders. Carrier and marker may be missing, so
// player counters are guarded while team counters still rise.
void SimEngine::Effect(std::int32_t id) {
  SimState& s = state_;
  const std::int32_t att = s.possession, def = 1 - att;
  TEAM_DATA_T& A = Side(att);
  TEAM_DATA_T& D = Side(def);
  PLAYER_DATA_T* carrier = s.carrier >= 0 ? &A.players[s.carrier] : nullptr;
  PLAYER_DATA_T* marker = s.marker >= 0 ? &D.players[s.marker] : nullptr;
  const std::int32_t carrierKey = carrier ? carrier->key : -1;
  const std::int32_t markerKey = marker ? marker->key : -1;
  const std::int32_t time = s.minute * 60;
  switch (id) {
    case 1: {
      const std::int32_t z = s.zone;
      // Zones 0 to 3 count as defence, 4 to 6 as midfield and 7 as attack. A walk that returns
      // from node 19 passes here again, so a minute can count twice, for tiredness too.
      ++A.stats[z <= 3 ? TS_DEF_POSS : z <= 6 ? TS_MID_POSS : TS_ATT_POSS];
      const std::int32_t interval = g_table.d[0];
      // A table without a fatigue interval tires nobody.
      if (interval > 0 && s.minute % interval == 0)
        for (int t = 0; t < 2; ++t) {
          TEAM_DATA_T& d = Side(t);
          for (int i = 0; i < d.playerCount && i < kMaxSquad; ++i)
            if (Active(d.players[i])) ++d.players[i].condition;
        }
      break;
    }
    case 2: case 5: case 6: STATS_recordDeflection(att, carrierKey); break;
    case 3:
      ++A.stats[TS_SHOT_ATTEMPTS];
      ++A.stats[TS_SHOTS_ON_GOAL];
      if (carrier) {
        ++Stat(*carrier, PS_SHOTS);
        ++Stat(*carrier, PS_SHOTS_ON_TARGET);
      }
      ChanceCredit();
      break;
    case 7:
      ++D.stats[TS_FOULS];
      if (marker) ++Stat(*marker, PS_FOULS);
      if (carrier) ++Stat(*carrier, PS_FOULED);
      AddFoulEntry(0, def, s.marker);
      break;
    case 8: Injury(); break;
    case 9: {
      if (!marker) break;
      // Read before the booking is recorded, so it tells whether this is a further caution, which
      // leads to a sending-off.
      const bool wasBooked = marker->booked > 0;
      STATS_bookPlayer(def, markerKey, 1);
      STATS_recordBooking(def, markerKey, wasBooked, time, false);
      if (wasBooked) SendOff(def, s.marker);
      break;
    }
    case 10:
      if (!marker) break;
      STATS_bookPlayer(def, markerKey, 2);
      STATS_recordBooking(def, markerKey, true, time, true);
      SendOff(def, s.marker);
      break;
    case 13: case 21: {
      const std::uint32_t n = 1 + Draw() % 3u;
      for (std::uint32_t k = 0; k < n; ++k) STATS_recordSave(def, D.players[0].key);
      break;
    }
    case 14:
      ++A.stats[TS_SHOT_ATTEMPTS];
      if (carrier) ++Stat(*carrier, PS_SHOTS);
      break;
    case 18:
      STATS_recordDeflection(def, markerKey);
      ++D.stats[TS_TACKLE_ATTEMPTS];
      ++D.stats[TS_TACKLES];
      if (marker) {
        ++Stat(*marker, PS_TACKLE_ATTEMPTS);
        ++Stat(*marker, PS_TACKLES);
      }
      AddFoulEntry(2, def, s.marker);
      break;
    case 19:
      STATS_recordTackleAttempt(def, markerKey);
      if (carrier) {
        float held;
        // This counter holds the bits of a float in an integer field, so it is copied out, raised
        // and copied back; a plain addition would corrupt it.
        std::memcpy(&held, &Stat(*carrier, PS_HOLD_SECONDS), 4);
        held += 200.0f;
        std::memcpy(&Stat(*carrier, PS_HOLD_SECONDS), &held, 4);
      }
      break;
    case 20:
      ++A.stats[TS_OFFSIDES];
      // Searches from zone 7 back to the first zone with another player. The player found is not
      // used, but the search takes one number from the generator, and later draws depend on that.
      for (std::int32_t z = 7; z >= 0; --z)
        if (RandomPlayerInZone(att, z, s.carrier) >= 0) break;
      break;
    case 22: {
      constexpr std::uint32_t kKinds[3] = {1, 2, 0x20000};
      STATS_recordPassAttempt(att, carrierKey, kKinds[Draw() % 3u]);
      break;
    }
    case 23:
      Goal(s.carrier, att, false);
      // An assist needs the previous carrier to be of the same side; otherwise his index would
      // name a player of the wrong team.
      if (s.previousSide == att && s.previousCarrier >= 0) ++Stat(A.players[s.previousCarrier], PS_ASSISTS);
      break;
    case 24: {
      if (marker) ++Stat(*marker, PS_DRIBBLES);
      StatsLists& l = STATS_lists();
      STATS_appendEntry(l.shots, l.shotCount,
                  ShotEntry{std::uint8_t(2 | (def << 7)), markerKey, std::uint16_t(time), COORD3{0, 0, 0}});
      break;
    }
    case 25: ++A.stats[TS_CORNERS]; break;
    case 26: STATS_recordPassCompleted(att, carrierKey, 0x20000); break;
    case 27: STATS_recordPassCompleted(att, carrierKey, 1); break;
    case 28: STATS_recordPassCompleted(att, carrierKey, 2); break;
    case 30:
      if (carrier) {
        ++Stat(*carrier, PS_SPECIAL_SHOTS);
        ++Stat(*carrier, PS_SPECIAL_ON_TARGET);
      }
      break;
    case 31: {
      // The carrier is the fallback when the appointed taker is not among the first eleven entries
      // or not on the pitch.
      std::int32_t scorer = s.carrier;
      const std::int32_t taker = A.setPieceTakers[3];
      for (int i = 0; i < Count11(A); ++i)
        if (A.players[i].key == taker && A.players[i].slot < 32) {
          scorer = i;
          break;
        }
      Goal(scorer, att, true);
      break;
    }
    case 32:
      ++D.stats[TS_GOAL_KICKS];
      STATS_recordDeflection(def, D.players[0].key);
      break;
    default: break;
  }
}

void SimEngine::OnNode(std::int32_t id) {
  // Goal filter 3 (the only one a run sets) drops nothing.
  Effect(id);
  // Looked up again after the effect, since an injury may have replaced the carrier and sorted the
  // block. Each node visited tires the player on the ball by one more point.
  if (state_.carrier >= 0) {
    PLAYER_DATA_T& c = Side(state_.possession).players[state_.carrier];
    if (Active(c)) ++c.condition;
  }
}

// --- the run ------------------------------------------------------------------------------

void SimEngine::ResetState() {
  SimState& s = state_;
  s.possession = 0;
  s.carrier = -1;
  s.previousCarrier = -1;
  s.previousSide = 0;
  s.zone = 5;
  s.subsLeft[0] = s.subsLeft[1] = 3;
  // The first gap is 30 to 89 minutes. With lastSubMinute at 0 and a strict comparison, a gap of
  // 30 allows a change once 31 minutes are complete.
  s.nextSubGap[0] = 30 + std::int32_t(Draw() % 60u);
  s.nextSubGap[1] = 30 + std::int32_t(Draw() % 60u);
  std::memset(s.lastSubMinute, 0, sizeof s.lastSubMinute);
  std::memset(s.strength, 0, sizeof s.strength);
  std::memset(s.cover, 0, sizeof s.cover);
  std::memset(s.keyRating, 0, sizeof s.keyRating);
  std::memset(s.tacticSelectors, 0, sizeof s.tacticSelectors);
  s.lastNode = 0;
  s.minute = 0;
}

// Judges the score at a minute, with the home side as side 0. Before 90, and from 91 to 119, the
// answer is undecided; at 120 a level score means penalties.
Result SimEngine::ResultAt(std::int32_t minute) const {
  const TEAM_DATA_T& home = TEAM_getData(0);
  const TEAM_DATA_T& away = TEAM_getData(1);
  const std::int32_t hg = home.stats[TS_NUM_GOALS], ag = away.stats[TS_NUM_GOALS];
  // An away goal counts 101 instead of 100, so it separates only equal totals. If the home side
  // lost the first leg 1-2 away and now wins 1-0, it has 101 + 100 = 201 against 200 and goes
  // through.
  const std::int32_t f = MATCH_setupValues().awayGoals ? 101 : 100;
  const std::int32_t A = ag * f + away.previousLegGoals * 100;
  const std::int32_t B = home.previousLegGoals * f + hg * 100;
  if (minute < 90) return kUndecided;
  if (minute == 90) {
    if (tieMode_ == 0) return A != B ? kDecided : kUndecided;
    if (tieMode_ == 1) return hg == ag ? kUndecided : kDecided;
    return kDecided;
  }
  if (minute < 120) return kUndecided;
  if (tieMode_ == 0) return A != B ? kDecided : kPenalties;
  return hg == ag ? kPenalties : kDecided;
}

// Gives one side, drawn at random, the chance to replace its most tired player. It runs before the
// minute advances, so s.minute is the number of complete minutes.
void SimEngine::TrySubstitution() {
  SimState& s = state_;
  const std::int32_t a = std::int32_t((Draw() % 100u) % 2u);
  if (!subsAllowed_[a] || s.minute - s.lastSubMinute[a] <= s.nextSubGap[a] || s.subsLeft[a] <= 0) return;
  TEAM_DATA_T& d = Side(a);
  std::int32_t tired = -1, best = -100;
  for (int i = 0; i < d.playerCount && i < kMaxSquad; ++i) {
    const PLAYER_DATA_T& e = d.players[i];
    if (e.slot < 1 || e.slot > 31 || e.unavailable || e.pendingSubstitution || e.minutesPlayed <= 30) continue;
    // A high condition value means a tired player. A good match rating lowers the score and so
    // protects a player from being taken off.
    const std::int32_t score = e.condition - PRES_matchRating(a, i) + 50;
    if (score > best) {
      best = score;
      tired = i;
    }
  }
  if (tired < 0) return;
  const std::int32_t slot = d.players[tired].slot;
  const std::int32_t key = SUBS_chooseFromBench(a, slot);
  const std::int32_t sub = key < 0 ? -1 : TEAM_findPlayerIndex(&d, key);
  if (sub < 0) return;
  // Both players are rated for the same slot. Condition below 26 costs nothing; above that the
  // rating shrinks, so 80 at condition 75 is worth 80 * 0.5 = 40. The change goes ahead only if
  // the newcomer is worth strictly more.
  auto effective = [&](const PLAYER_DATA_T& e) {
    const std::int32_t rating = PLAYERDATA_positionRating(&e, slot);
    if (e.condition < 26) return double(rating);
    return double(std::int32_t((double(125 - e.condition) / 100.0) * double(rating)));
  };
  if (!(effective(d.players[tired]) < effective(d.players[sub]))) return;
  Substitute(a, sub, tired);
  TEAMSHEET_assignFormation(a);
  TEAM_sortPlayersBySlot(&d);
  // The new formation and the sort change slots and indices, so play restarts with fresh zone
  // sums, carrier and marker for the side that had the ball.
  KickOff(s.possession);
  s.lastSubMinute[a] = s.minute;
  // Later gaps are 0 to 59 minutes, without the 30 added to the first one.
  s.nextSubGap[a] = std::int32_t(Draw() % 60u);
}

// Continues from the current minute, so a second call with 30 plays minutes 91 to 120. The result
// returned is that of the last minute; no earlier one stops the loop.
Result SimEngine::Play(std::int32_t minutes) {
  Result r = kUndecided;
  for (std::int32_t k = 0; k < minutes; ++k) {
    TrySubstitution();
    ++state_.minute;
    GAME_flow().gameSecond = state_.minute * 60;
    for (int t = 0; t < 2; ++t) {
      TEAM_DATA_T& d = Side(t);
      for (int i = 0; i < d.playerCount && i < kMaxSquad; ++i)
        if (d.players[i].slot < 32) ++d.players[i].minutesPlayed;
    }
    events_[0].Execute(*this);
    r = ResultAt(state_.minute);
  }
  return r;
}

// Draws a finished score instead of single kicks. No pair is level, so there is a winner, and team
// strength has no influence. With {3, 2} and an odd first draw, side 0 gets 2 and side 1 gets 3.
void SimEngine::Shootout() {
  static constexpr std::int32_t kPairs[5][2] = {{3, 2}, {4, 2}, {3, 0}, {5, 4}, {4, 3}};
  const std::uint32_t r1 = Draw();
  const std::int32_t* row = kPairs[Draw() % 5u];
  const std::int32_t score[2] = {(r1 & 1u) ? row[1] : row[0], (r1 & 1u) ? row[0] : row[1]};
  for (int t = 0; t < 2; ++t) {
    TEAM_DATA_T& d = Side(t);
    d.stats[TS_SHOOTOUT_GOALS] += score[t];
    d.stats[TS_SHOOTOUT_SCORE] = score[t];
    MATCH_data().shootoutGoals[t] = score[t];
    Stat(d.players[0], PS_PENALTY_CONCEDED) += score[1 - t];
    // Counts five kicks a side: a keeper who let in 3 is credited with 2 saves.
    Stat(d.players[0], PS_PENALTY_SAVES) += 5 - score[1 - t];
  }
}

// Derives the final player figures from the raw counters once the match is over. It must run once,
// since the dribble count is overwritten with its scaled value.
void SimEngine::FinishStatistics() {
  for (int t = 0; t < 2; ++t) {
    TEAM_DATA_T& d = Side(t);
    for (int i = 0; i < d.playerCount && i < kMaxSquad; ++i) {
      PLAYER_DATA_T& e = d.players[i];
      // With 5 passes and 2 tackles the result is 3 + 2 = 5. Entry 0 gets 0 here and for balls
      // lost.
      Stat(e, PS_BALLS_WON) = i == 0 ? 0 : Ceil2(Stat(e, PS_PASSES)) + Stat(e, PS_TACKLES);
      const float f = float(double(Stat(e, PS_DRIBBLES)) * 0.15);
      // Keeps 15% of the count, rounded to the nearest whole number: 20 becomes 3.
      Stat(e, PS_DRIBBLES) = std::int32_t(f + 0.5f);
      const std::int32_t lost = Ceil2(Stat(e, PS_DEFLECTIONS) - Stat(e, PS_PASSES));
      Stat(e, PS_BALLS_LOST) = i == 0 || lost < 0 ? 0 : lost;
    }
  }
  for (int t = 0; t < 2; ++t) {
    TEAM_DATA_T& d = Side(t);
    // One even chance of a save per goal conceded, plus one more, so a side that conceded none can
    // still gain a save.
    for (std::int32_t k = 0; k < d.stats[TS_GOALS_CONCEDED] + 1; ++k)
      if (Draw() % 100u < 50u) ++Stat(d.players[0], PS_SAVES);
  }
}

// Extra time follows only when 90 minutes leave the result undecided, and the shoot-out only when
// that is level too. Goals are not cleared here, so any already in the team blocks count towards
// the result. The shoot-out winner is read from the statistics, not from the return value.
Result SimEngine::Run(std::int32_t tieMode) {
  tieMode_ = 2;
  goalFilter_ = 3;
  recording_ = false;
  subsAllowed_[0] = subsAllowed_[1] = tacticsAllowed_[0] = tacticsAllowed_[1] = 1;
  injuries_[0] = injuries_[1] = 0;
  ResetState();
  for (int t = 0; t < 2; ++t) {
    TEAM_DATA_T& d = Side(t);
    d.stats[TS_DEF_POSS] = d.stats[TS_ATT_POSS] = d.stats[TS_MID_POSS] = 10;
  }
  // This second reset draws new substitution gaps in place of the first ones; the extra draws are
  // part of the random sequence.
  ResetState();
  KickOff(0);
  GameFlow& g = GAME_flow();
  g.periodLength = 360;
  g.gameSecond = 0;
  tieMode_ = tieMode;
  goalFilter_ = 3;
  Result r = Play(90);
  if (r == kUndecided) {
    r = Play(30);
    if (r == kPenalties) Shootout();
  }
  FinishStatistics();
  return r;
}

}  // namespace OrbaSimEngine

namespace {

// The position-rating rows: (attribute, weight) pairs, -1 ends a row.
struct RatingPair {
  std::int8_t attribute;
  float weight;
};
using RatingRow = RatingPair[7];
// The weights of each row add up to 1, so a rating stays on the scale of the attributes. Unused
// places are filled with -1, which the sum skips.
constexpr RatingRow kKeeperRow = {{30, 0.225f}, {12, 0.225f}, {31, 0.225f}, {16, 0.1f}, {35, 0.225f}, {-1, 0}, {-1, 0}};
constexpr RatingRow kRow1 = {{17, 0.2f}, {9, 0.2f}, {7, 0.1f}, {11, 0.1f}, {4, 0.2f}, {16, 0.1f}, {15, 0.1f}};
// The same pairs as kRow1 in another order; as floats are added in sequence, the last digit of the
// sum may differ.
constexpr RatingRow kRow3 = {{17, 0.2f}, {9, 0.2f}, {7, 0.1f}, {4, 0.2f}, {11, 0.1f}, {16, 0.1f}, {15, 0.1f}};
constexpr RatingRow kRow2 = {{17, 0.2f}, {9, 0.2f}, {4, 0.2f}, {11, 0.1f}, {5, 0.1f}, {10, 0.1f}, {15, 0.1f}};
constexpr RatingRow kRow4 = {{17, 0.25f}, {9, 0.25f}, {7, 0.2f}, {4, 0.1f}, {16, 0.1f}, {15, 0.1f}, {-1, 0}};
constexpr RatingRow kRow9 = {{4, 0.2f}, {6, 0.1f}, {11, 0.2f}, {7, 0.1f}, {17, 0.2f}, {16, 0.1f}, {15, 0.1f}};
constexpr RatingRow kRow14 = {{4, 0.18f}, {6, 0.19f}, {11, 0.18f}, {5, 0.25f}, {10, 0.1f}, {15, 0.1f}, {-1, 0}};
constexpr RatingRow kRow16 = {{4, 0.225f}, {6, 0.125f}, {8, 0.125f}, {11, 0.225f}, {17, 0.1f}, {16, 0.1f}, {15, 0.1f}};
constexpr RatingRow kRow21 = {{4, 0.15f}, {6, 0.15f}, {8, 0.1f}, {11, 0.25f}, {13, 0.15f}, {10, 0.1f}, {15, 0.1f}};
constexpr RatingRow kRow26 = {{4, 0.167f}, {6, 0.1f}, {13, 0.267f}, {14, 0.266f}, {10, 0.1f}, {15, 0.1f}, {-1, 0}};

// Covers codes 0 to 31. Others, the bench slot among them, give no row and so a rating of 0.
const RatingPair* RowOf(std::int32_t code) {
  switch (code) {
    case 0: return kKeeperRow;
    case 1: return kRow1;
    case 3: case 7: return kRow3;
    case 2: case 8: return kRow2;
    case 4: case 5: case 6: return kRow4;
    case 14: case 15: case 19: case 20: return kRow14;
    case 16: case 17: case 18: return kRow16;
    default: break;
  }
  if (code >= 9 && code <= 13) return kRow9;
  if (code >= 21 && code <= 25) return kRow21;
  if (code >= 26 && code <= 31) return kRow26;
  return nullptr;
}

}  // namespace

// Weighted sum of the attributes, rounded to the nearest whole number by adding 0.5. A keeper with
// 80 everywhere except 60 in attribute 16 gets 0.9 * 80 + 0.1 * 60 = 78.
std::int32_t PLAYERDATA_positionRating(const PLAYER_DATA_T* e, std::int32_t code) {
  const RatingPair* row = RowOf(code);
  if (!e || !row) return 0;
  float sum = 0;
  for (int k = 0; k < 7; ++k)
    if (row[k].attribute >= 0) sum += float(e->attributes[row[k].attribute]) * row[k].weight;
  return std::int32_t(sum + 0.5f);
}

// The presentation's player form (engine/presentation/script/ratings.cpp)
// is the rating wherever the presentation is linked, as in the back end that
// runs the quick result; this least form serves only the module's own tests,
// which link no presentation.
__attribute__((weak)) std::int32_t PRES_matchRating(std::int32_t, std::int32_t) { return 0; }
