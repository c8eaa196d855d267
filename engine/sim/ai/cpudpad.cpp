// The computer side's d-pad tactic slots and mentality.
#include "engine/sim/ai/cpudpad.h"

#include <cfloat>

#include "engine/sim/ai/aimanager.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/rules/stats.h"

namespace {
// Decides which tactic slots a computer-run team switches on, and its mentality, from urgency,
// central possession and match progress. UpdateInputs must refresh those three before a check
// reads them, and Stamp afterwards restarts the interval to the next one. The assigned array keeps
// the set-up's values from the match start and biases later choices, while the results go into the
// team's data block. Random draws are spent in a fixed slot order, so reordering the steps changes
// the outcome.
constexpr const char* kCpuDpadCheckTag = "?CheckTurnOnTactics@CpuDpadTactics@@AAEXXZ";
constexpr const char* kCpuDpadInitTag = "?InitTacticsAssignByDefaultTactics@CpuDpadTactics@@AAEXXZ";
constexpr float kCpuDpadDrawTop = 0.3f;
constexpr float kCpuDpadAssignedFactor = 0.8f;
constexpr float kCpuDpadCheckUrgency = 0.7f;
constexpr float kCpuDpadDefensiveBelow = 0.4f;

float CpuDpadSign(float t) { return t > 0 ? 1.0f : t < 0 ? -1.0f : 0.0f; }
float CpuDpadClampUnit(float x) { return x < 0 ? 0 : x > 1 ? 1 : x; }
bool CpuDpadHuman(std::int32_t team) { return TEAM_getRecord(team).humanControllers > 0; }
}  // namespace

const float CpuDpadTactics::kCheckInterval[5] = {0.25f, 0.1f, 0.05f, 1.0f / 30, 1.0f / 30};
const CpuDpadTactics::NeedRow CpuDpadTactics::kNeeds[kSlots] = {
    {true, -0.2f, 1.0f, 0.0f}, {true, -0.2f, 0.6f, 0.8f}, {true, 0.5f, 1.0f, 0.5f}, {true, 1.0f, 1.0f, 0.5f},
    {false, 0, 0, 0},          {false, 0, 0, 0},          {false, 0, 0, 0},
};
const float CpuDpadTactics::kCentralCurve[11] = {0, 0, 0.036f, 0.191f, 0.6f, 0.868f, 0.973f, 1, 1, 1, 1};
const float CpuDpadTactics::kProgressCurve[10] = {0, 0.129f, 0.226f, 0.323f, 0.409f,
                                                  0.5f, 0.581f, 0.667f, 0.786f, 1};

float TEAM_getCentralPossessionShare(std::int32_t team) {
  // The mask keeps the index at 0 or 1. Before any possession is counted the sum is 0, and the
  // share is 0 rather than a division by zero.
  const TEAM_DATA_T& d = TEAM_getData(team & 1);
  const float s = float(d.stats[TS_LEFT_POSS]) + float(d.stats[TS_RIGHT_POSS]) + float(d.stats[TS_CENTRE_POSS]);
  return s == 0 ? 0.0f : float(d.stats[TS_CENTRE_POSS]) / s;
}

float CLOCK_getMatchProgress() {
  const std::int32_t half = MATCH_halfSeconds();
  if (half == 0) return 0;
  // Measured against two halves and held at 1 beyond them: 150 seconds played with halves of 300
  // give 0.25.
  return CpuDpadClampUnit(float(MATCH_playedSeconds()) / float(2 * half));
}

void CpuDpadTactics::UpdateInputs() {
  urgency = owner ? owner->urgency : 0.0f;
  centralPossession = AIMATH_interpolateTable(TEAM_getCentralPossessionShare(team), kCentralCurve, 11);
  matchProgress = AIMATH_interpolateTable(CLOCK_getMatchProgress(), kProgressCurve, 10);
}

bool CpuDpadTactics::IsCheckDue() const {
  // Levels outside the table are held to its ends.
  std::int32_t level = Settings::Instance().GetIntOr("OPTIONS/DIFFICULTY_LEVEL", 1);
  level = level < 0 ? 0 : level > 4 ? 4 : level;
  const std::int32_t half = MATCH_halfSeconds();
  // The interval is a share of a half, so with halves of 300 seconds level 0 waits for more than
  // 75 and level 4 for more than 10. A half of zero length never makes a check due.
  const float f = half != 0 ? CpuDpadClampUnit(float(MATCH_playedSeconds() - lastCheckSecond) / float(half)) : 0.0f;
  return f > kCheckInterval[level];
}

float CpuDpadTactics::TacticNeed(int slot) const {
  const NeedRow& row = kNeeds[slot];
  if (!row.enabled) return FLT_MAX;
  const float targets[3] = {row.urgency, row.centralPossession, row.matchProgress};
  const float values[3] = {urgency, centralPossession, matchProgress};
  float need = 0;
  for (int i = 0; i < 3; ++i) {
    // A positive target asks for at least t, a negative one for at most |t|.
    const float d = targets[i] - values[i] * CpuDpadSign(targets[i]);
    if (d > 0) need += d;
  }
  if (assigned[slot] != 0) need *= kCpuDpadAssignedFactor;
  return need;
}

// The threshold follows the set-up's value, not the current one: at urgency 0.65 a team assigned 2
// gets 2, any other gets 1.
std::int32_t CpuDpadTactics::ChooseSlot4Value() const {
  const float threshold = assigned[4] == 2 ? 0.6f : 0.7f;
  return urgency >= threshold ? 2 : 1;
}

void CpuDpadTactics::CheckTurnOnTactics() {
  std::int32_t* active = TEAM_getData(team).tactics;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (slot == 4) {
      active[4] = ChooseSlot4Value();
    } else if (slot == 5) {
      active[5] = 0;
    } else {
      // The need first, then the draw: peers compute both in this order.
      const float need = TacticNeed(slot);
      // The draw is made even for a disabled slot, whose need of FLT_MAX it cannot beat; skipping
      // it would shift the draws that follow. A need of 0.3 or more also keeps a slot off.
      const float r = SSRand::NextFloatInRange(0.0f, kCpuDpadDrawTop, kCpuDpadCheckTag, 0);
      active[slot] = r > need ? 1 : 0;
    }
  }
}

// Keeps each assigned value with an even chance; slots at 0 cost no draw. In Reset,
// CheckTurnOnTactics then rewrites the slots, but the draws made here still decide which numbers
// it gets.
void CpuDpadTactics::InitTacticsAssignByDefaultTactics() {
  std::int32_t* active = TEAM_getData(team).tactics;
  for (int slot = 0; slot < kSlots; ++slot) {
    std::int32_t v = assigned[slot];
    if (v != 0 && float(SSRand::Next(kCpuDpadInitTag, 0)) / 65535.0f < 0.5f) v = 0;
    active[slot] = v;
  }
}

void CpuDpadTactics::Stamp() { lastCheckSecond = MATCH_playedSeconds(); }

void CpuDpadTactics::Reset() {
  const bool start = MATCH_playedSeconds() == 0;
  std::int32_t* active = TEAM_getData(team).tactics;
  // The match start finds the set-up's values in the team block.
  if (start)
    for (int slot = 0; slot < kSlots; ++slot) assigned[slot] = active[slot];
  UpdateInputs();
  if (!CpuDpadHuman(team)) {
    if (start) {
      InitTacticsAssignByDefaultTactics();
      CheckTurnOnTactics();
      Stamp();
    } else {
      CheckTurnOnTactics();
      Stamp();
      TEAM_getData(team).teamMentality = urgency < kCpuDpadDefensiveBelow ? 2 : 0;
    }
  } else if (start) {
    // A team with human controllers starts with its slots cleared; the set-up's values survive in
    // assigned.
    for (int slot = 0; slot < kSlots; ++slot) active[slot] = 0;
  }
}

void CpuDpadTactics::Update() {
  UpdateInputs();
  // Low urgency leaves the stamp alone, so an overdue check runs as soon as urgency reaches 0.7.
  // At that level slot 4 always becomes 2; a 1 can only come from Reset.
  if (IsCheckDue() && urgency >= kCpuDpadCheckUrgency) {
    CheckTurnOnTactics();
    Stamp();
  }
  TEAM_getData(team).teamMentality = urgency < kCpuDpadDefensiveBelow ? 2 : 0;
}
