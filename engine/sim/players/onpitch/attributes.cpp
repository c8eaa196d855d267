// Player attributes scaled by condition, the attribute grades, stamina with
// its drain, recovery and cap, the fatigue written back to the data entry,
// the movement set-up, and the move groups the player code looks up once.
#include <cstdio>

#include "engine/platform/settings/settings.h"
#include "engine/sim/game/curves.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/simfloat.h"

namespace {

// 1 for the attributes that the condition scales.
constexpr std::uint8_t kConditionDependent[37] = {0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0,
                                                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0};

// Thresholds for GetAttributeGrade, all 0 until PLAYERS_setupTables binds them; until then a value
// of 0 or more grades as 3.
struct Grades {
  std::int32_t ex = 0, good = 0, avg = 0;
} g_grades;

// Borrowed from the animation bank, not owned; an entry is null when its name is absent or is not
// a move group.
const MOVERT::MoveGroup* g_groups[kPlayerGroupCount];

// Indexed by PlayerGroup, so the order here must follow that enum: a swapped pair would hand
// callers the wrong group without any error.
const char* const kGroupNames[kPlayerGroupCount] = {
    "PLAYER_INJURY_LOWER_MG",  "PLAYER_INJURY_UPPER_MG", "PLAYER_WALK_MG",
    "PHASE_MOVEGROUP_07",      "KEEPER_WITH_BALL2_01_05", "PHASE_MARKING_07",
    "KEEPER_NO_BALL_ANTICIPATION01_05", "KEEPER_NO_BALL_INTENSE_ANTICIPATION01_05", "PLAYER_ARM_UP_MG",
    "PHASE_MARKING_TROT",      "PHASE_MARKING_CORNER",   "STAND_JOSTLE_MG",
    "FREEKICK_MG",             "TACKLE_JOSTLE_MG_05",    "SLOW_MARKING_JOSTLE_FWD_MG",
    "SLOW_MARKING_JOSTLE_LEFT_MG", "SLOW_MARKING_JOSTLE_BACK_MG", "SLOW_MARKING_JOSTLE_RIGHT_MG",
    "DRIBBLE_MOVEGROUP_VARIATION1"};

constexpr float kCapMin = 0.1f;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

const MOVERT::MoveGroup* PLAYERS_group(PlayerGroup g) {
  return (g >= 0 && g < kPlayerGroupCount) ? g_groups[g] : nullptr;
}

void PLAYERS_setupTables() {
  Settings& s = Settings::Instance();
  s.BindInt("ATTRIBUTE_EX", &g_grades.ex);
  s.BindInt("ATTRIBUTE_GOOD", &g_grades.good);
  s.BindInt("ATTRIBUTE_AVG", &g_grades.avg);
  const MOVERT::AnimBank* bank = PLAYERS_bank();
  for (int i = 0; i < kPlayerGroupCount; ++i) {
    // Cleared before the lookup so that a repeated call with no bank leaves no pointer from an
    // earlier one.
    g_groups[i] = nullptr;
    if (!bank) continue;
    const MOVERT::Sequence* seq = bank->FindSequence(kGroupNames[i]);
    if (seq && seq->GetKind() == MOVERT::kKindMoveGroup) g_groups[i] = static_cast<const MOVERT::MoveGroup*>(seq);
  }
}

PLAYER_DATA_T* Player::Data() const {
  if (!team) return nullptr;
  return TEAM_getPlayerData(&TEAM_getData(team->index), dataIndex);
}

// Condition and the hampered penalty touch only the attributes flagged in kConditionDependent, and
// raw skips both. With a stored 80 and a factor of 0.75 the result is 60, or 10 when hampered; it
// stops at 0.
std::int32_t Player::GetAttribute(int i, bool raw) const {
  const PLAYER_DATA_T* e = Data();
  if (!e || i < 0 || i >= kAttributeCount) return 0;
  std::int32_t v = e->attributes[i];
  if (raw || !kConditionDependent[i]) return v;
  v = SIM_floatToInt(conditionFactor * float(v));
  if (hampered) v = v - 50 < 0 ? 0 : v - 50;
  return v;
}

float Player::GetAttributeFraction(int i, bool raw) const { return float(GetAttribute(i, raw)) * 0.01f; }

// Grades the conditioned value, so a tired player can drop a grade. Tests run from the top down
// and need ex >= good >= avg.
std::int32_t Player::GetAttributeGrade(int i) const {
  const std::int32_t v = GetAttribute(i, false);
  if (v >= g_grades.ex) return 3;
  if (v >= g_grades.good) return 2;
  if (v >= g_grades.avg) return 1;
  return 0;
}

float PLAYER_getGradedSetting(const char* prefix, std::int32_t grade) {
  static const char* const kNames[4] = {"POOR", "AVG", "GOOD", "EX"};
  char key[128];
  // The mask keeps the index inside the four names, whose order matches the grades 0 to 3; grade 2
  // appends "_GOOD".
  std::snprintf(key, sizeof key, "%s_%s", prefix, kNames[grade & 3]);
  return Settings::Instance().GetFloat(key);
}

std::int32_t Player::GetStarId() const {
  const PLAYER_DATA_T* e = Data();
  return e ? e->starId : 0;
}

bool Player::IsStar(std::int32_t starId) const {
  const std::int32_t forced = Settings::Instance().GetInt("FORCE_TO_PLAY_LIKE_STAR_DBID");
  // A nonzero forced id replaces the player's own, so each player then answers as that star.
  return forced != 0 ? starId == forced : starId == GetStarId();
}

std::uint8_t Player::GetFootFlag() const {
  const PLAYER_DATA_T* e = Data();
  return e ? e->footFlag : 0;
}

// A boundary value belongs to the fresher band: exactly 0.25 gives c, 0.5 gives b and 0.75 gives
// a.
float Player::PickByStamina(float a, float b, float c, float d) const {
  if (stamina < 0.25f) return d;
  if (stamina < 0.5f) return c;
  if (stamina < 0.75f) return b;
  return a;
}

std::int32_t Player::StartAttributeTimer(std::int32_t ticks, bool scaled) {
  timerTick = SIM_now() + ticks;
  // A lower attribute 17 means a longer wait: 60 adds 20 ticks, 0 adds 50. It is read raw, so
  // fatigue does not change it.
  if (scaled) timerTick += (100 - GetAttribute(17, true)) / 2;
  return timerTick;
}

bool Player::IsAttributeTimerDue() const { return SIM_now() >= timerTick; }

void Player::ApplyMovementSetup() {
  if (!actor) return;
  actor->maxSpeed = PLAYER_getTopSpeed(this);
  actor->facingFilter.SetGains(0.1f, 0.05f, -0.05f);
  actor->directionFilter.SetGains(0.1f, 0.05f, -0.05f);
}

void TEAM_applyMovementSetup(std::int32_t team) {
  TEAM_DEF_T& t = TEAM_getRecord(team);
  for (int i = 0; i < t.playerCount && i < 11; ++i)
    if (t.players[i]) t.players[i]->ApplyMovementSetup();
}

// The entry's condition counts fatigue upward: 20 gives a cap of 0.8. Recovery runs from 1/2250 at
// attribute 0 to 2/2250 at 100. Stamina itself is not set here.
void Player::InitFatigue() {
  const PLAYER_DATA_T* e = Data();
  staminaCap = 1.0f - float(e ? e->condition : 0) * 0.01f;
  staminaRecovery = (float(GetAttribute(15, true)) * 0.01f + 1.0f) / 2250.0f;
  Settings& s = Settings::Instance();
  // The HOME key's presence enables the block for both sides; each side then reads its own keys.
  // Factors are 0.87 for the first flag, 0.57 for the second and 0.44 for both.
  if (s.Exists("PARTY_TRICKS/FATIGUE1_HOME")) {
    const char* side = (team && team->index == 1) ? "AWAY" : "HOME";
    char key[64];
    float factor = 1.0f;
    std::snprintf(key, sizeof key, "PARTY_TRICKS/FATIGUE1_%s", side);
    if (s.GetInt(key) != 0) factor = 0.87f;
    std::snprintf(key, sizeof key, "PARTY_TRICKS/FATIGUE2_%s", side);
    if (s.GetInt(key) != 0) factor -= 0.43f;
    staminaCap *= factor;
  }
}

// Each case picks a flat gain c, a proportional loss b, or a change to the cap; the shared tail
// applies them. An activity without a case still runs the tail.
void Player::UpdateStamina(std::int32_t activity) {
  float b = 0, c = 0;
  // The first period's length in seconds: with none, the drains that
  // depend on it stop instead of dividing by zero.
  const float L = float(GAME_periodTable()[0].seconds);
  auto capDrain = [&] {
    // The middle factor equals 0.6 * (1 - stamina): nothing at full stamina, 0.3 at half, so the
    // cap falls faster the more tired he is.
    if (stamina < 1 && L > 0) staminaCap -= staminaCap * (1 - (stamina * 0.6f + 0.4f)) * (0.06f / L);
  };
  switch (activity) {
    case 0:
      c = staminaCap * 0.775f * staminaRecovery;
      break;
    case 1:
    case 2: {
      const float speed = actor ? actor->speed : 0.0f;
      // Running costs nothing up to speed 6 and the full rate from 7.25; at 6.625 r is 0.5 and b
      // is 0.0007.
      const float r = Clamp((speed - 6) / 1.25f, 0, 1);
      b = r * 0.0014f;
      if (b > 0) capDrain();
      break;
    }
    case 4:
      b = 0.00175f;
      capDrain();
      break;
    case 5:
      c = GAME_flow().period >= 2 ? 0.5f : 1.0f;
      break;
    case 7:
      staminaCap -= 0.1f;
      b = 0.5f;
      capDrain();
      break;
    case 8: {
      const PLAYER_DATA_T* e = Data();
      // Reloads the cap from the data entry, without the PARTY_TRICKS factor that InitFatigue
      // applies.
      staminaCap = 1.0f - float(e ? e->condition : 0) * 0.01f;
      break;
    }
    case 9:
      if (L > 0) staminaCap -= 0.04f / L;
      break;
    default:
      break;
  }
  // The cap is bounded before stamina is limited by it, and conditionFactor follows from the final
  // stamina; reordering would leave attributes on an outdated value.
  staminaCap = Clamp(staminaCap, kCapMin, 1);
  stamina = stamina + c - stamina * b;
  if (stamina < 0) stamina = 0;
  if (stamina > staminaCap) stamina = staminaCap;
  conditionFactor = CURVE_eval(124, stamina);
  // Inverse of the load in InitFatigue: a cap of 0.75 is stored as 25 and loads as 0.75 again.
  // Finer fractions are lost, and the cap's range keeps the result within 0 to 90.
  if (PLAYER_DATA_T* e = Data()) e->condition = 100 - SIM_floatToInt(staminaCap * 100);
}

void TEAM_updateStamina(std::int32_t team, std::int32_t activity) {
  TEAM_DEF_T& t = TEAM_getRecord(team);
  // Bounded by 11 as well as playerCount, and empty slots are skipped.
  for (int i = 0; i < t.playerCount && i < 11; ++i)
    if (t.players[i]) t.players[i]->UpdateStamina(activity);
}
