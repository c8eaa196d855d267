// Skill moves and star moves: the stick history and its gesture matching,
// the execution level and variation draws, the gesture and slot skill moves
// with their cost, cool-down and refusal messages, and the star, signature
// and gated tables.
#include "engine/sim/ball/control/skillmoves.h"

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/controlinternal.h"
#include "engine/sim/ball/control/dekes.h"
#include "engine/sim/ball/hudskillslots.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

using namespace dribblecontrol;

// Stays null until SKILL_connect supplies it. The code that uses it tests for null first and then
// refuses the move, the star or the message.
SkillMovePlayers* g_skillPlayers = nullptr;
// Shared by all players and slots. DRIBBLE_trySlotSkill counts it down once per attempt and
// SlotMessage re-arms it, so it counts attempts, not ticks.
std::int32_t g_skillMessageCountdown = 0;

// The largest float, far outside the range of a heading in turns, so it can mark
// lastStickDirection as unset.
constexpr float kNoStick = 3.4028235e38f;
constexpr float kUserStickKeep = 0.8f;
// In turns, about 157 degrees. A user's stick that jumps this far or more while pushed no harder
// than kUserStickKeep does not replace the last direction.
constexpr float kUserStickJump = 0.4361111f;
constexpr std::int32_t kPassSettleTicks = 10;

// --- star tables -----------------------------------------------------------------------

struct StarRow {
  std::int32_t id;
  const char* normal;
  const char* star;
  float chance;
};
// There are sixteen rows and g_starSequences holds sixteen entries with no bounds check in Init,
// so a new row needs a larger array as well.
constexpr StarRow kStarRows[] = {
    {250, "0SP_LONG_LOB_PASS_RFOOT_45L", "3SP_MURLOTT_LOB_RFOOT_45L_ISF", 1},
    {250, "0SP_LONG_LOB_PASS_LFOOT_45R", "3SP_MURLOTT_LOB_LFOOT_45R_ISF", 1},
    {250, "0SP_LONG_LOB_PASS_RFOOT_90L", "3SP_MURLOTT_LOB_RFOOT_90L_ISF", 1},
    {250, "0SP_LONG_LOB_PASS_LFOOT_90R", "3SP_MURLOTT_LOB_LFOOT_90R_ISF", 1},
    {250, "6SP_LONG_LOB_PASS_RFOOT_45L", "6SP_MURLOTT_LOB_RFOOT_45L", 1},
    {250, "6SP_LONG_LOB_PASS_LFOOT_45R", "6SP_MURLOTT_LOB_LFOOT_45R", 1},
    {250, "6SP_LONG_LOB_PASS_RFOOT_90L", "6SP_MURLOTT_LOB_RFOOT_90L", 1},
    {250, "6SP_LONG_LOB_PASS_LFOOT_90R", "6SP_MURLOTT_LOB_LFOOT_90R", 1},
    {250, "7SP_LOB_SHOT_RFOOT_90L_STUMBLE", "6SP_MURLOTT_LOB_RFOOT_90L", 0.66f},
    {250, "7SP_LOB_SHOT_LFOOT_90R_STUMBLE", "6SP_MURLOTT_LOB_LFOOT_90R", 0.66f},
    {27, "0SP_SHORT_LOB_PASS_RFOOT_90L", "0SP_DUVE_LOB_LFOOT_90L", 1},
    {27, "0SP_SHORT_LOB_PASS_LFOOT_90R", "0SP_DUVE_LOB_RFOOT_90R", 1},
    {27, "6SP_SHORT_LOB_PASS_RFOOT_90L", "6SP_DUVE_LOB_LFOOT_90L", 1},
    {27, "6SP_SHORT_LOB_PASS_LFOOT_90R", "6SP_DUVE_LOB_RFOOT_90R", 1},
    {20801, "9SP_KNOCK_90L", "07_8SP_VESKAIR_LEFT_90", 1},
    {20801, "9SP_KNOCK_90R", "07_8SP_VESKAIR_RIGHT_90", 1},
};
// Rows with this id are open to everyone in kStarPlayers, not just to the player with the id, and
// must also pass mayPlayIlmoDuveAnimation.
constexpr std::int32_t kDuveId = 27;

// Up to four sequences reserved for up to seven players. Null names and zero ids are fillers that
// Init skips.
struct SignatureRow {
  const char* names[4];
  std::int32_t ids[7];
};
// The rows hold fifteen non-null names, which is exactly the size of g_signatureMoves; another
// name needs a larger array.
constexpr SignatureRow kSignatureRows[] = {
    {{"07_0SP_GAMBERTINO_FLIP_FLOP_LEFT", "07_0SP_GAMBERTINO_FLIP_FLOP_RIGHT", "07_FLIP_FLOP_LEFT_RIGHT_B",
      "07_FLIP_FLOP_RIGHT_LEFT_A"},
     {28130, 41236, 13514, 49369, 45186, 93, 0}},
    {{"07_VESKARI_STEPOVER_LEFT", "07_VESKARI_STEPOVER_RIGHT", nullptr, nullptr}, {20801, 5589, 0}},
    {{"07_VESKAIR_LEFT_90", "07_VESKAIR_RIGHT_90", nullptr, nullptr}, {20801, 93, 0}},
    {{"07_ROLLCASTLE_LEFT", "07_ROLLCASTLE_RIGHT", nullptr, nullptr}, {1397, 23174, 0}},
    {{"07_LUZEMBO_STEPOVER_LEFT", "07_LUZEMBO_STEPOVER_RIGHT", nullptr, nullptr}, {136144, 0}},
    {{"07_0SP_TRESKO", "07_6SP_TRESKO", "07_6SP_TRESKO_2", nullptr}, {135708, 0}},
};
constexpr const char* kGatedNames[] = {"07_6SP_RAINBOW_LEFT", "07_6SP_RAINBOW_RIGHT"};
constexpr float kRainbowGate = 0.9f;

// Decides IsStarPlayer only. A player can have rows in kStarRows without being listed here, as id
// 250 does.
constexpr std::int32_t kStarPlayers[] = {27, 20801, 2904, 49369, 139723, 4738, 10959, 138449, 53769, 158023, 28130,
                                         166691};

struct StarEntry {
  std::int32_t id;
  const MOVERT::Sequence* normal;
  const MOVERT::CannedSequence* star;
  float chance;
};
struct SignatureEntry {
  const MOVERT::Sequence* sequence;
  std::int32_t ids[7];
  std::int32_t count;
};
// Filled by StarAnim::Init with pointers found in the match bank, packed from index 0. Entries
// from the count upwards are stale or empty and must not be read.
StarEntry g_starSequences[16];
std::int32_t g_starCount = 0;
SignatureEntry g_signatureMoves[15];
std::int32_t g_signatureCount = 0;
const MOVERT::Sequence* g_gatedMoves[2];
std::int32_t g_gatedCount = 0;

// Returns null for an unknown name, and also when there is no match bank yet; both cases are
// reported as a missing name.
const MOVERT::Sequence* SkillFind(const char* name) {
  MOVERT::AnimBank* bank = MOVERT::MatchBank();
  const MOVERT::Sequence* s = bank ? bank->FindSequence(name) : nullptr;
  if (!s) ANIM_noteMissingName(name);
  return s;
}
// Checks the kind before the downcast, so null or a sequence of another kind gives null instead of
// a bad pointer.
const MOVERT::CannedSequence* SkillCanned(const MOVERT::Sequence* s) {
  return s && s->GetKind() == MOVERT::kKindCanned ? static_cast<const MOVERT::CannedSequence*>(s) : nullptr;
}

bool IsStarPlayer(const Player* p) {
  if (!g_skillPlayers) return false;
  for (std::int32_t id : kStarPlayers)
    if (g_skillPlayers->HasDatabaseId(p, id)) return true;
  return false;
}

// --- stick history -----------------------------------------------------------------------

// x rounded half away from zero.
std::int32_t SkillRound(float x) {
  const std::int32_t r = SIM_floatToInt(SIM_abs(x) + 0.5f);
  return x < 0 ? -r : r;
}

// Builds the code from direction bits: 0x10 for sector 0, 0x02 and 0x08 for the two sides, 0x04
// for behind. Diagonals join two bits, so sector 1 is 0x10 | 0x02 = 0x12 and sector -3 is 0x08 |
// 0x04 = 0x0C. Expects -3 to 4, as DRIBBLE_stickSector8 returns.
std::uint32_t Code8(std::int32_t sector) {
  switch (sector) {
    case 0: return 0x10;
    case 1: return 0x12;
    case 2: return 0x02;
    case 3: return 0x06;
    case 4: return 0x04;
    case -3: return 0x0C;
    case -2: return 0x08;
    default: return 0x18;  // -1
  }
}
// The same bits as Code8 but never joined, so a four-way code has exactly one bit set.
std::uint32_t Code4(std::int32_t sector) {
  switch (sector) {
    case 0: return 0x10;
    case 1: return 0x02;
    case 2: return 0x04;
    default: return 0x08;  // -1
  }
}

bool SkillStick(const Player* p, float* heading) {
  return DRIBBLE_players() && DRIBBLE_players()->StickDirection(p, heading);
}

// The ball's current motion is the pass the player just received and fewer
// than n ticks passed since its launch.
bool JustReceivedPass(const Player* p, std::int32_t n) {
  const BALL_STATE_DEF& b = BALL_state();
  return b.passReceiver == p && b.passSerial == b.motionSerial && b.ticksSinceLaunch < n;
}

// The refusal message of a slot for this machine's controller: the first
// attempt sends it at once, further ones once in 20.
template <int Event>
void SlotMessage(const Player* p, std::int32_t slot) {
  if (!g_skillPlayers || !g_skillPlayers->IsLocalController(p)) return;
  std::int32_t* word = g_skillPlayers->PadMessageWord(p, slot);
  if (word && *word == 0) {
    EVENTBUS_send(Event);
    g_skillMessageCountdown = 0;
  } else if (g_skillMessageCountdown == 0) {
    g_skillMessageCountdown = kSkillMessageRepeat;
  } else if (g_skillMessageCountdown == 1) {
    EVENTBUS_send(Event);
  }
}

// A 1-to-11-point curve over the fraction 0, 0.1, ..., 1.
float SkillCurve(const float (&points)[11], float a) {
  if (a <= 0) return points[0];
  if (a >= 1) return points[10];
  const float x = a * 10;
  const std::int32_t i = SIM_floatToInt(x);
  return points[i] + (points[i + 1] - points[i]) * (x - static_cast<float>(i));
}
// Percent chance of level 1 in DRIBBLE_dekeGetSkill; kSkillCurveB is that of level 2, and level 4
// gets the rest. The rest grows from 10 at fraction 0 to 80 at fraction 1.
constexpr float kSkillCurveA[11] = {60, 55, 50, 45, 40, 35, 30, 25, 20, 15, 2};
constexpr float kSkillCurveB[11] = {30, 33.3f, 36.7f, 40, 43.3f, 46.7f, 50, 46.7f, 43.3f, 40, 18};

// The skill-slot table: left, right and centred names.
struct SlotRow {
  const char* left;
  const char* right;
  const char* centred;
};
// Indexed by skill id minus kSkillIdFirst, so the row order is fixed by the ids. A null centred
// name means the skill does not start without a lateral direction.
constexpr SlotRow kSlotRows[kSkillIdLast - kSkillIdFirst + 1] = {
    {"07_0SP_GAMBERTINO_FLIP_FLOP_LEFT", "07_0SP_GAMBERTINO_FLIP_FLOP_RIGHT", nullptr},
    {"07_FLIP_FLOP_RIGHT_LEFT_A", "07_FLIP_FLOP_LEFT_RIGHT_B", nullptr},
    {"07_VESKARI_STEPOVER_LEFT", "07_VESKARI_STEPOVER_RIGHT", nullptr},
    {"07_LUZEMBO_STEPOVER_LEFT", "07_LUZEMBO_STEPOVER_RIGHT", nullptr},
    {"07_VESKAIR_LEFT_90", "07_VESKAIR_RIGHT_90", nullptr},
    {"07_ROLLCASTLE_LEFT", "07_ROLLCASTLE_RIGHT", nullptr},
    {"07_6SP_RAINBOW_LEFT", "07_6SP_RAINBOW_RIGHT", nullptr},
    {"07_0SP_TRESKO", "07_0SP_TRESKO", "07_0SP_TRESKO"},
    {"07_RIGHT_LEFT_A", "07_LEFT_RIGHT_A", nullptr},
    {"07_RIGHT_LEFT_B", "07_LEFT_RIGHT_B", nullptr},
    {"07_0SP_FAKE_RIGHT_GO_LEFT_45", "07_0SP_FAKE_LEFT_GO_RIGHT_45", nullptr},
    {"07_LANECHANGE_LEFT_A", "07_LANECHANGE_RIGHT_A", nullptr},
    {"07_LANECHANGE_LEFT_C", "07_LANECHANGE_RIGHT_C", nullptr},
    {"07_GENERIC_ROLLCASTLE_LEFT", "07_GENERIC_ROLLCASTLE_RIGHT", nullptr},
    {"7SP_STEPOVER_LEFT", "7SP_STEPOVER_RIGHT", "7SP_STEPOVER"},
    {"07_0SP_BACK_LEFT", "07_0SP_BACK_RIGHT", nullptr},
    {"FLICK", "FLICK", "FLICK"},
};

// Common last step of gesture and slot moves. The callers have already checked the lock, the
// active move and that the player's info exists; move must not be null, as its duration is read
// here.
void StartPending(Player* p, DEKE_INFO_DEF* deke, const MOVERT::CannedSequence* move, bool userQueued,
                  std::int32_t variationMode) {
  deke->userQueued = userQueued ? 1 : 0;
  deke->keepOnFail = 0;
  deke->contactFlag = 0;
  DRIBBLE_setPendingSkill(p, move);
  deke->playbackRate = 1;
  deke->variationMode = variationMode;
  // Both try functions need SIM_now() to be above this tick. A move of duration 40 started at tick
  // 1000 blocks the next start up to and including tick 1040.
  Info(p)->skillLockTick = SIM_now() + SIM_floatToInt(move->GetDuration());
}

}  // namespace

SkillMovePlayers* SKILL_players() { return g_skillPlayers; }
// Only the pointer is stored, so the object has to live for as long as it is connected.
void SKILL_connect(SkillMovePlayers* players) { g_skillPlayers = players; }
void DRIBBLE_resetSkillMessages() { g_skillMessageCountdown = 0; }

// --- star tables -------------------------------------------------------------------------

void StarAnim::Init() {
  g_starCount = g_signatureCount = g_gatedCount = 0;
  for (const StarRow& r : kStarRows) {
    const MOVERT::Sequence* normal = SkillFind(r.normal);
    const MOVERT::CannedSequence* star = SkillCanned(SkillFind(r.star));
    // Skipping a half-resolved row leaves no null pointers in the table, so TryStarSeq can compare
    // and assign without checks.
    if (!normal || !star) continue;
    g_starSequences[g_starCount++] = StarEntry{r.id, normal, star, r.chance};
  }
  for (const SignatureRow& r : kSignatureRows)
    for (const char* name : r.names) {
      if (!name) continue;
      const MOVERT::Sequence* s = SkillFind(name);
      if (!s) continue;
      SignatureEntry& e = g_signatureMoves[g_signatureCount++];
      e.sequence = s;
      e.count = 0;
      for (std::int32_t id : r.ids)
        if (id) e.ids[e.count++] = id;
    }
  for (const char* name : kGatedNames)
    if (const MOVERT::Sequence* s = SkillFind(name)) g_gatedMoves[g_gatedCount++] = s;
}

std::int32_t StarAnim::StarCount() { return g_starCount; }
std::int32_t StarAnim::SignatureCount() { return g_signatureCount; }
std::int32_t StarAnim::GatedCount() { return g_gatedCount; }

bool StarAnim::mayPlayIlmoDuveAnimation(const Player* p) {
  if (!IsStarPlayer(p) || !g_skillPlayers || !DRIBBLE_players()) return false;
  const std::int32_t side = DRIBBLE_players()->Side(p);
  float a = g_skillPlayers->EmotionLevel(side);
  // Without this, squaring would turn a negative level into a positive chance.
  if (a < 0) a = 0;
  const std::int32_t type = g_skillPlayers->PassType(side);
  float b = 0;
  if (type >= 5 && type <= 8)
    b = 0.75f;
  else if (type == 2)
    b = 0.35f;
  else
    return false;
  return SSRand::NextUnit("?mayPlayIlmoDuveAnimation@StarAnim", __LINE__) < a * a * b;
}

// Replaces *sequence in place, or leaves it as it was. The first row that fits both the player and
// the sequence ends the search even when its draw fails, so later rows for the same pair get no
// turn.
void StarAnim::TryStarSeq(const Player* p, const MOVERT::CannedSequence** sequence) {
  if (!sequence || !*sequence || !g_skillPlayers) return;
  for (std::int32_t i = 0; i < g_starCount; ++i) {
    const StarEntry& e = g_starSequences[i];
    const bool duve = e.id == kDuveId && IsStarPlayer(p);
    if (!duve && !g_skillPlayers->HasDatabaseId(p, e.id)) continue;
    if (e.normal != *sequence) continue;
    // The order matters for the random stream: the second draw, inside mayPlayIlmoDuveAnimation,
    // happens only for a kDuveId row whose own chance has passed.
    if (SSRand::NextUnit("?TryStarSeq@StarAnim", __LINE__) < e.chance && (!duve || mayPlayIlmoDuveAnimation(p)))
      *sequence = e.star;
    return;
  }
}

// A sequence absent from the signature table is open to everyone. A listed one is decided by its
// first entry, and is refused to all when no SkillMovePlayers is connected.
bool DRIBBLE_isSignatureAllowed(const MOVERT::Sequence* sequence, const Player* p) {
  for (std::int32_t i = 0; i < g_signatureCount; ++i) {
    const SignatureEntry& e = g_signatureMoves[i];
    if (e.sequence != sequence) continue;
    for (std::int32_t k = 0; k < e.count; ++k)
      if (g_skillPlayers && g_skillPlayers->HasDatabaseId(p, e.ids[k])) return true;
    return false;
  }
  return true;
}

// Either attribute is enough: fractions of 0.85 and 0.92 pass, 0.85 and 0.89 do not. Sequences
// outside the gated table always pass.
bool DRIBBLE_isGateAllowed(const MOVERT::Sequence* sequence, const Player* p) {
  for (std::int32_t i = 0; i < g_gatedCount; ++i) {
    if (g_gatedMoves[i] != sequence) continue;
    DribblePlayers* w = DRIBBLE_players();
    return w && (w->AttributeFraction(p, 6) >= kRainbowGate || w->AttributeFraction(p, 4) >= kRainbowGate);
  }
  return true;
}

// --- stick history -------------------------------------------------------------------------

std::int32_t DRIBBLE_stickSector8(float relative) {
  const std::int32_t s = SkillRound(MATH_wrapTurns(relative) / 0.125f);
  return s == -4 ? 4 : s;
}
// Quarters of a turn, from -1 to 2, with -2 folded to 2 for the same reason.
std::int32_t DRIBBLE_stickSector4(float relative) {
  const std::int32_t s = SkillRound(MATH_wrapTurns(relative) / 0.25f);
  return s == -2 ? 2 : s;
}
// Packs the four-way code in the high 16 bits and the eight-way code in the low 16, so a gesture
// can be matched at either precision. A heading of 0.1 is sector 0 of four and sector 1 of eight,
// giving 0x00100012.
std::uint32_t DRIBBLE_stickCode(float relative) {
  return (Code4(DRIBBLE_stickSector4(relative)) << 16) | Code8(DRIBBLE_stickSector8(relative));
}

// Adds a neutral entry to the ring, which DRIBBLE_recordStick overwrites if the stick is held in
// this tick. When the ring is full the new entry takes the oldest one's place and historyStart
// moves on by one.
void DRIBBLE_pushStickHistory(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info) return;
  DEKE_INFO_DEF& d = info->deke;
  const std::int32_t slot = (d.historyStart + d.historyCount) % kStickHistoryEntries;
  // At most one entry per tick. DRIBBLE_recordStick stamps the newest entry with the current tick,
  // so the push has to run before it; in the other order the record replaces an earlier tick's
  // entry and this push does nothing.
  if (d.historyCount > 0 && d.history[(slot + kStickHistoryEntries - 1) % kStickHistoryEntries].tick == SIM_now())
    return;
  d.history[slot] = StickHistoryEntry{kStickNeutral, SIM_now()};
  if (d.historyCount < kStickHistoryEntries)
    ++d.historyCount;
  else
    d.historyStart = (d.historyStart + 1) % kStickHistoryEntries;
}

// The history grows tick by tick only in sub-states 1 and 5. In others it stands still, except for
// the first entry that DRIBBLE_recordStick makes itself.
void DRIBBLE_stickTick(Player* p) {
  const DribblePlayerFields* f = Fields(p);
  if (f && (f->subState == 1 || f->subState == 5)) DRIBBLE_pushStickHistory(p);
}

void DRIBBLE_recordStick(Player* p, float fallback) {
  (void)fallback;
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info) return;
  DEKE_INFO_DEF& d = info->deke;
  // The reference is frozen while a skill move is active, so the player turning during the move
  // does not change the meaning of the stick codes.
  if (!d.skillActive) d.referenceFacing = Facing(p);
  float heading = 0;
  // Leaves the history alone, so the neutral entry pushed for this tick stays and counts as a
  // released stick.
  if (!SkillStick(p, &heading)) {
    d.lastStickDirection = kNoStick;
    return;
  }
  // DRIBBLE_players() cannot be null here, because SkillStick returned true.
  const bool user = DRIBBLE_players()->IsUser(p);
  // Filters lastStickDirection only. A jump of 0.45 turns at magnitude 0.5 keeps the old
  // direction, while at 0.9 it is accepted. The sector and the history below use the raw heading
  // in both cases.
  if (user && d.lastStickDirection != kNoStick) {
    if (DRIBBLE_players()->StickMagnitude(p) > kUserStickKeep ||
        MATH_absWrappedTurns(heading - d.lastStickDirection) < kUserStickJump)
      d.lastStickDirection = heading;
  } else {
    d.lastStickDirection = heading;
  }
  const float relative = MATH_wrapTurns(heading - d.referenceFacing);
  d.stickSector = DRIBBLE_stickSector8(relative);
  // With an empty history the index below could become -1.
  if (d.historyCount == 0) DRIBBLE_pushStickHistory(p);
  const std::int32_t newest = (d.historyStart + d.historyCount - 1) % kStickHistoryEntries;
  d.history[newest] = StickHistoryEntry{DRIBBLE_stickCode(relative), SIM_now()};
}

// Gives -1 for sectors 1 and 2, 1 for sectors -1 and -2, and 0 for ahead, behind and the rear
// diagonals, whose 0x04 bit rules out both tests. It is also 0 without a stick.
float DRIBBLE_stickSideOfFacing(const Player* p) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  float heading = 0;
  if (!info || !SkillStick(p, &heading)) return 0;
  const std::uint32_t c = Code8(DRIBBLE_stickSector8(heading - info->deke.referenceFacing));
  if ((c & 0x02) && !(c & 0x0C)) return -1;
  if ((c & 0x08) && !(c & 0x06)) return 1;
  return 0;
}

// --- gestures ----------------------------------------------------------------------------------

std::int32_t DRIBBLE_gestureSteps(const MOVERT::Sequence* sequence, std::uint32_t steps[6]) {
  const MOVERT::SequenceTag* tag = sequence ? sequence->FindTag(kGestureTag) : nullptr;
  if (!tag) return 0;
  std::int32_t n = 0;
  for (std::uint32_t i = 0; i < 6; ++i) {
    // The low five bits are not part of the code. The cast to unsigned comes first so that the
    // shift brings in zeros.
    const std::uint32_t code = static_cast<std::uint32_t>(tag->I32(6 + 4 * i)) >> 5;
    if (code == 0) break;
    steps[n++] = code;
  }
  return n;
}

// Walks the history from the newest entry back while walking the steps from last to first. For
// steps 0x02, 0x08 and a history, newest first, of 8, 8, 2, 2, 0x10, it reaches the first step at
// the third entry and succeeds at the fifth, where the code changes. On success tick holds the
// newest entry of the first step.
bool DRIBBLE_matchGesture(const Player* p, const MOVERT::Sequence* sequence, std::int32_t* tick) {
  if (tick) *tick = -1;
  std::uint32_t steps[6];
  const std::int32_t n = DRIBBLE_gestureSteps(sequence, steps);
  if (n == 0 || !DRIBBLE_isSignatureAllowed(sequence, p) || !DRIBBLE_isGateAllowed(sequence, p)) return false;
  const DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || info->deke.historyCount == 0) return false;
  const DEKE_INFO_DEF& d = info->deke;
  // One diagonal step switches the whole gesture to eight-way codes. With single-bit steps only,
  // the four-way codes are used, which accept a wider stick angle.
  bool four = true;
  for (std::int32_t i = 0; i < n; ++i)
    if (steps[i] != 1 && steps[i] != 2 && steps[i] != 4 && steps[i] != 8 && steps[i] != 16) four = false;
  auto codeAt = [&](std::int32_t back) {
    const std::uint32_t c = d.history[(d.historyStart + d.historyCount - 1 - back) % kStickHistoryEntries].code;
    return four ? c >> 16 : c & 0xFFFF;
  };
  auto tickAt = [&](std::int32_t back) {
    return d.history[(d.historyStart + d.historyCount - 1 - back) % kStickHistoryEntries].tick;
  };
  // The gesture must be ending now: the newest entry has to hold the last step.
  if (codeAt(0) != steps[n - 1]) return false;
  // The step matched so far (from the last backwards) and how many entries
  // have held it, the matching entry included.
  std::int32_t matched = n - 1;
  std::int32_t held = 1;
  std::int32_t firstTick = n == 1 ? tickAt(0) : -1;
  for (std::int32_t back = 1; back < d.historyCount; ++back) {
    const std::uint32_t c = codeAt(back);
    // All steps are found, but the match counts only once an older entry differs, which proves
    // where the first step began and that it was not held too long.
    if (matched == 0) {
      if (c != steps[0]) {
        if (tick) *tick = firstTick;
        return true;
      }
      if (++held > kGestureHoldLimit) return false;
      continue;
    }
    if (c == steps[matched - 1]) {
      --matched;
      held = 1;
      if (matched == 0) firstTick = tickAt(back);
      continue;
    }
    // Any code that is neither the current step nor the one before it breaks the gesture, so there
    // is no tolerance for stray directions between steps.
    if (c != steps[matched]) return false;
    if (matched == n - 1) continue;  // the last step may be held without limit
    const std::int32_t limit = steps[matched] == 1 ? kGestureNeutralHoldLimit : kGestureHoldLimit;
    if (++held > limit) return false;
  }
  // The history ran out before the start of the first step was seen, which counts as no match.
  return false;
}

// --- execution level ------------------------------------------------------------------------------

std::int32_t DRIBBLE_dekeGetSkill(const Player* p, const MOVERT::Sequence* sequence) {
  const float a = DRIBBLE_players() ? DRIBBLE_players()->AttributeFraction(p, 6) : 0.0f;
  float d = SkillCurve(kSkillCurveA, a);
  float e = SkillCurve(kSkillCurveB, a);
  // Raises the level 1 share and caps levels 1 and 2 at 95 together, so level 4 keeps at least 5.
  // At fraction 0.5, d becomes 53.75 and e is cut from 46.7 to 41.25.
  if (sequence && (sequence->flags & 0x40)) {
    d = d + 0.25f * d + 10;
    if (d + e > 95) e = 95 - d;
  }
  const float r = 100 * SSRand::NextUnit(SSRAND_TAG(DRIBBLE_dekeGetSkill), __LINE__);
  if (r < d) return 1;
  if (r < d + e) return 2;
  return 4;
}

bool dribble_dekeIsGoodDribbler(const Player* p) {
  if (!g_skillPlayers) return false;
  const std::int32_t g6 = g_skillPlayers->AttributeClass(p, 6);
  const std::int32_t g10 = g_skillPlayers->AttributeClass(p, 10);
  if (g6 < 2 && g10 < 2) return false;
  // Class 2 in attribute 6 gives 30; the 10 is for players admitted by attribute 10 alone. Class 3
  // always passes, yet still uses up a random number.
  const std::int32_t chance = g6 == 3 ? 100 : (g6 == 2 ? 30 : 10);
  return chance >= SSRand::NextInRange(0, 100, SSRAND_TAG(dribble_dekeIsGoodDribbler), __LINE__);
}

// Picks one of the two variation flags with about even odds. Sequences carrying neither flag are
// not affected by the draw.
std::uint32_t DRIBBLE_dekeGetVariation() {
  return SSRand::NextInRange(0, 100, SSRAND_TAG(DRIBBLE_dekeGetVariation), __LINE__) < 50 ? 0x800u : 0x1000u;
}

// --- gesture skill moves ----------------------------------------------------------------------------

void DRIBBLE_chooseGestureSkill(Player* p, float fallback, const MOVERT::CannedSequence** out) {
  *out = nullptr;
  MOVERT::AnimBank* bank = MOVERT::MatchBank();
  if (!bank || !DRIBBLE_players()) return;
  const std::uint32_t level = static_cast<std::uint32_t>(DRIBBLE_dekeGetSkill(p, nullptr));
  // Both the player and the ball must be slow. This picks between sequences with and without flag
  // 0x10, and standing overrides a held sprint.
  const bool standing = ActorSpeed(p) < 1 && BALL_state().groundSpeed < 0.5f;
  const bool sprint = !standing && DRIBBLE_players()->SprintHeld(p);
  float stick = fallback;
  SkillStick(p, &stick);
  const float toBall = LOCO_headingTo(Pos(p), BALL_state().position);
  const std::uint32_t variation = DRIBBLE_dekeGetVariation();
  const std::uint32_t want = level | 0x20;
  const MOVERT::CannedSequence* candidate = nullptr;
  for (std::int32_t i = 0; i < bank->SequenceCount(); ++i) {
    const MOVERT::CannedSequence* s = SkillCanned(bank->At(i));
    if (!s || s->category != kSkillCategory || (s->flags & want) != want) continue;
    if (sprint) {
      // The turn window's own test, as the turns use it (a window wider than
      // a half turn on both sides also holds the angles behind it).
      if ((s->flags & 0x08) && dribble_inWindow(s, 23, MATH_wrapTurns(stick - toBall))) {
        StarAnim::TryStarSeq(p, &s);
        *out = s;
        return;
      }
      continue;
    }
    if (((s->flags & 0x10) != 0) != standing) continue;
    if (!DRIBBLE_matchGesture(p, s, nullptr)) continue;
    if ((s->flags & 0x1800) && !(s->flags & variation)) continue;
    candidate = s;
  }
  if (candidate) StarAnim::TryStarSeq(p, &candidate);
  *out = candidate;
}

// While a skill is active, a new one may start only if the actor is playing a canned sequence with
// flag 0x20000. With no actor or no instance the answer is no.
bool DRIBBLE_maySkillStart(const DEKE_INFO_DEF* deke, const Player* p) {
  if (!deke->skillActive) return true;
  MOVERT::Actor* a = ActorOf(p);
  const MOVERT::SequenceInstance* inst = a && a->CurrentInstance() ? a->CurrentInstance().get() : nullptr;
  if (!inst) return false;
  const MOVERT::Sequence* s = const_cast<MOVERT::SequenceInstance*>(inst)->GetSequence();
  return s && s->GetKind() == MOVERT::kKindCanned && (s->flags & 0x20000);
}

// Marks the skill active, which also freezes referenceFacing, and fills contactRecord from the
// same sequence so that the two always belong together.
void DRIBBLE_setPendingSkill(Player* p, const MOVERT::CannedSequence* sequence) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info) return;
  info->deke.skillActive = 1;
  info->deke.pendingSkill = sequence;
  trap_buildAnimData(sequence, &info->deke.contactRecord, nullptr, false, 0);
}

// Without a given sequence it records the stick and looks for a gesture; a given one skips both.
// Needs at least one touch of the ball.
void DRIBBLE_tryGestureSkill(Player* p, float direction, bool explicitMove, const MOVERT::CannedSequence* sequence) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !InBallTask(p) || info->touchCount < 1) return;
  if (JustReceivedPass(p, kPassSettleTicks)) return;
  // Comes before the lock check so that stick input made during a running move is still in the
  // history when the lock ends.
  if (!sequence) DRIBBLE_recordStick(p, direction);
  if (SIM_now() <= info->skillLockTick || !DRIBBLE_maySkillStart(&info->deke, p)) return;
  const MOVERT::CannedSequence* move = sequence;
  if (!move) DRIBBLE_chooseGestureSkill(p, direction, &move);
  if (!move) return;
  // A sequence passed in by the caller has not been through the chooser, so its star replacement
  // has to be tried here.
  StarAnim::TryStarSeq(p, &move);
  StartPending(p, &info->deke, move, explicitMove, 1);
}

// --- slot skill moves ----------------------------------------------------------------------------------

const MOVERT::CannedSequence* DRIBBLE_getSlotSkill(const Player* p, float lateral, std::int32_t slot) {
  if (!g_skillPlayers || !DRIBBLE_players() || slot < 0 || slot >= kSkillSlots) return nullptr;
  const std::int32_t id = g_skillPlayers->SlotSkillId(DRIBBLE_players()->Side(p), slot);
  if (id < kSkillIdFirst || id > kSkillIdLast) return nullptr;
  const SlotRow& row = kSlotRows[id - kSkillIdFirst];
  const char* name = lateral < 0 ? row.left : (lateral > 0 ? row.right : row.centred);
  return name ? SkillCanned(SkillFind(name)) : nullptr;
}

// Only starts the move and remembers its slot. Energy and cool-down are charged separately by
// DRIBBLE_chargeSkillSlot.
void DRIBBLE_trySlotSkill(Player* p, float lateral, std::int32_t slot) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !g_skillPlayers || Task(p) != TASK_DRIBBLE || info->touchCount < 1) return;
  if (slot < 0 || slot >= kSkillSlots || JustReceivedPass(p, kPassSettleTicks)) return;
  if (SIM_now() <= info->skillLockTick || !DRIBBLE_maySkillStart(&info->deke, p)) return;
  const MOVERT::CannedSequence* found = DRIBBLE_getSlotSkill(p, lateral, slot);
  // Kept apart from found, because a cool-down clears move while the energy check below still has
  // to know that the slot holds a skill.
  const MOVERT::CannedSequence* move = found;
  if (g_skillMessageCountdown > 0) --g_skillMessageCountdown;
  const std::int32_t* coolDown = g_skillPlayers->PadCoolDown(p, slot);
  if (move && coolDown && *coolDown > 0) {
    move = nullptr;
    SlotMessage<196>(p, slot);
  }
  const std::int32_t side = DRIBBLE_players()->Side(p);
  // The cost is in percent and the energy a fraction: a cost of 25 needs 0.25, and exactly 0.25 is
  // enough.
  if (found && static_cast<float>(g_skillPlayers->SkillCost(side)) / 100 > g_skillPlayers->Energy(p)) {
    SlotMessage<195>(p, slot);
    return;
  }
  if (!move) return;
  StartPending(p, &info->deke, move, false, 0);
  // DRIBBLE_chargeSkillSlot reads this later to know which slot's cool-down to set.
  info->deke.skillSlot = slot;
  EVENTBUS_send<194>(HudSlotFields{static_cast<std::int16_t>(side), static_cast<std::int16_t>(slot)});
}

void DRIBBLE_chargeSkillSlot(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !g_skillPlayers || !DRIBBLE_players()) return;
  const std::int32_t side = DRIBBLE_players()->Side(p);
  // The answer starts at 0, so nothing is charged unless a receiver of the event sets it.
  HudAnswerFields ask{static_cast<std::int16_t>(side), 0, 0};
  EVENTBUS_send<197>(ask);
  if (!ask.answer) return;
  float energy = g_skillPlayers->Energy(p) - static_cast<float>(g_skillPlayers->SkillCost(side)) / 100;
  // Energy may have dropped since the move was started, so the result is held at 0.
  g_skillPlayers->SetEnergy(p, energy < 0 ? 0 : energy);
  const std::int32_t slot = info->deke.skillSlot;
  // Fifty ticks to the second: 6 seconds become 300 ticks.
  const std::int32_t ticks = g_skillPlayers->SlotCoolDownSeconds(side) * 50;
  if (std::int32_t* c = g_skillPlayers->PadCoolDown(p, slot)) *c = ticks;
  EVENTBUS_send<193>(HudSideFields{side});
  // Only the display is limited to this machine's controller; the energy and cool-down above
  // change for every player.
  if (g_skillPlayers->IsLocalController(p)) {
    g_skillPlayers->ShowSlotCoolDown(p, slot, ticks);
    g_skillPlayers->ShowEnergyGauge(p);
  }
}
