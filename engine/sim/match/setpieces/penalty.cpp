// The penalty kicker's zones, draws, animation names and skill.
#include "engine/sim/match/setpieces/penalty.h"

#include <cstdio>
#include <cstdlib>

#include "engine/platform/util/rand.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/curves.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Turns the penalty's choices into numbers for both kicker and goalkeeper. Six zones link the
// parts: 0 and 1 are left high and low, 2 and 3 centre, 4 and 5 right. For the kicker, a zone from
// the stick or a draw gives a target point and an animation name, the shot type gives the launch
// numbers, and PK_calcKickVectorError then bends the velocity by his skill. For the goalkeeper,
// the same zones tell what a save covers and whether he is beaten. Apart from the constant name
// table nothing is kept here between calls, though the draws advance SSRand.
constexpr float kPostX = 201.408f;
constexpr float kBarY = 136.96f;
// Keeps targets inside the frame: 185.408 across and 120.96 up.
constexpr float kZoneInset = 16;
constexpr std::int32_t kStarGambertino = 28130;
constexpr std::int32_t kStarMakosse = 112712;
constexpr std::size_t kAnimNameSize = 40;

// By shot type and zone: the style and direction after "LF_".
const char* const kAnimTails[3][6] = {
    {"FINESSE_LEFT_HIGH", "FINESSE_LEFT_LOW", "FINESSE_CENTER_LOW", "FINESSE_CENTER_LOW", "FINESSE_RIGHT_HIGH",
     "FINESSE_RIGHT_LOW"},
    {"DRIVEN_LEFT_HIGH", "DRIVEN_LEFT_LOW", "DRIVEN_CENTER_LOW", "DRIVEN_CENTER_LOW", "DRIVEN_RIGHT_HIGH",
     "DRIVEN_RIGHT_LOW"},
    {"CHIP_LEFT", "CHIP_LEFT", "CHIP_CENTER", "CHIP_CENTER", "CHIP_RIGHT", "CHIP_RIGHT"}};
// The order must match the variant number chosen in PK_getKickAnimName.
const char* const kVariantTags[3] = {"", "GAMBERTINO_", "MAKOSSE_"};

// The 54 names, indexed by zone * 3 + shot type * 18 + player variant; an
// entry whose formatted name does not fit stays empty (not found).
struct AnimNames {
  char names[54][kAnimNameSize];
  AnimNames() {
    for (int type = 0; type < 3; ++type)
      for (int zone = 0; zone < 6; ++zone)
        for (int v = 0; v < 3; ++v) {
          // Zone 4, type 1 and variant 2 give entry 12 + 18 + 2 = 32, the MAKOSSE name for
          // DRIVEN_RIGHT_HIGH; the last entry is 15 + 36 + 2 = 53.
          char* out = names[zone * 3 + type * 18 + v];
          const int n = std::snprintf(out, kAnimNameSize, "PK_%sLF_%s", kVariantTags[v], kAnimTails[type][zone]);
          if (n < 0 || std::size_t(n) >= kAnimNameSize) out[0] = 0;
        }
  }
};

}  // namespace

COORD3 PK_getZoneTarget(std::int32_t zone, bool negativeEnd) {
  const float HL = PITCH_constants().halfLength;
  const float xs[6] = {kPostX - kZoneInset, kPostX - kZoneInset, 0, 0, kZoneInset - kPostX, kZoneInset - kPostX};
  const bool high = zone == 0 || zone == 2 || zone == 4;
  // An unknown zone becomes the low centre; it has already been counted as not high, so its height
  // is 0.
  if (zone < 0 || zone > 5) zone = 3;
  COORD3 t{xs[zone], high ? kBarY - kZoneInset : 0.0f, HL};
  // Both x and z flip, a half turn of the pitch, so left stays left for the kicker: zone 0 there
  // is at x -185.408.
  if (negativeEnd) t.x = -t.x, t.z = -t.z;
  return t;
}

// Splits the stick's circle by its angle from a quarter turn, where the centre high zone lies. A
// direction of 0.4 gives c 0.15, left high; 0.6 gives 0.35, left low; 0.75 lies opposite and gives
// centre low, as does a stick less than half deflected.
std::int32_t PK_zoneFromStick(float deflection, float direction) {
  if (deflection < 0.5f) return PKZ_CENTRE_LOW;
  const float c = MATH_wrapTurns(direction - 0.25f);
  if (MATH_abs(c) > 0.45f) return PKZ_CENTRE_LOW;
  if (MATH_abs(c) < 0.05f) return PKZ_CENTRE_HIGH;
  if (c > 0.25f) return PKZ_LEFT_LOW;
  if (c > 0) return PKZ_LEFT_HIGH;
  if (c < -0.25f) return PKZ_RIGHT_LOW;
  return PKZ_RIGHT_HIGH;
}

std::int32_t PK_zoneFromDraw(float u) {
  // The weights add up to 1, with the low corners twice as likely as the rest. A draw of 0.3
  // passes 0.125 but not 0.375 and gives zone 1; a draw of exactly 1 exceeds no sum and falls
  // through to centre low.
  static const float kWeights[6] = {0.125f, 0.25f, 0.125f, 0.125f, 0.125f, 0.25f};
  float sum = 0;
  for (int z = 0; z < 6; ++z) {
    sum += kWeights[z];
    if (sum > u) return z;
  }
  return PKZ_CENTRE_LOW;
}

std::int32_t PK_CPU_calcTargetZone(const Player*, bool) {
  const float u = float(SSRand::Next("?PK_CPU_calcTargetZone@@YA?AW4PKZONE@@PAVPlayer@@_N@Z", 0)) / 65535.0f;
  return PK_zoneFromDraw(u);
}

// Out of 100 draws about 55 are finesse, 40 driven and 5 chips.
std::int32_t PK_shotTypeFromDraw(float u) {
  if (u < 0.55f) return PKS_FINESSE;
  if (u < 0.95f) return PKS_DRIVEN;
  return PKS_CHIP;
}

// All names are for the left foot, so a right-footed kicker gets the clip of the opposite side,
// mirrored. For zone 0 he takes zone 4's name and the ball still goes to zone 0. mirrored is
// written even when the result is null, and the returned name stays valid because the table is
// static.
const char* PK_getKickAnimName(std::int32_t starId, std::int32_t zone, std::int32_t shotType, bool leftFooted,
                               bool* mirrored) {
  static const AnimNames kNames;
  if (mirrored) *mirrored = !leftFooted;
  if (zone < 0 || zone > 5 || shotType < 0 || shotType > 2) return nullptr;
  if (!leftFooted) {
    static const std::int32_t kMirror[6] = {4, 5, 2, 3, 0, 1};
    zone = kMirror[zone];
  }
  const int variant = starId == kStarGambertino ? 1 : (starId == kStarMakosse ? 2 : 0);
  const char* name = kNames.names[zone * 3 + shotType * 18 + variant];
  return name[0] ? name : nullptr;
}

// Two thirds from the better of attributes 13 and 33 and one third from 29: 0.6, 0.9 and 0.3 give
// 0.6 + 0.1 = 0.7.
float PK_getKickerSkill(const Player* p) {
  if (!p) return 0;
  const float a13 = p->GetAttributeFraction(13, false), a33 = p->GetAttributeFraction(33, false);
  return (a13 > a33 ? a13 : a33) * 2.0f / 3.0f + p->GetAttributeFraction(29, false) / 3.0f;
}

float PK_skillAfterAimChange(float skill, std::int32_t aimChangeTick, std::int32_t runUpStartTick,
                             std::int32_t runUpTicks) {
  // A change at or before the start of the run-up costs nothing; the test also guards the division
  // below.
  if (aimChangeTick <= 0 || runUpTicks <= 0 || aimChangeTick <= runUpStartTick) return skill;
  const float f = float(aimChangeTick - runUpStartTick) / float(runUpTicks);
  // The loss grows from 7.5 percent at the start of the run-up to 40 percent at its end. Changing
  // halfway costs 23.75 percent, so 0.8 falls to 0.61.
  const float d = skill * (1 - (f * 0.325f + 0.075f));
  return d < 0 ? 0.0f : (d > 1 ? 1.0f : d);
}

namespace {

constexpr const char* kKickErrorTag = "?PK_calcKickVectorError@@YAXPAVPlayer@@ABUCOORD3@@PAU2@MPAMW4PKSHOTTYPE@@W4PKZONE@@_N@Z";
// Response curves of the kick error: magnitude ranges (low, high) of the
// horizontal and vertical error and the sign chances.
constexpr std::int32_t kCurveHorizontalHigh = 278, kCurveHorizontalLow = 279, kCurveHorizontalSign = 280;
constexpr std::int32_t kCurveVerticalHigh = 276, kCurveVerticalLow = 277, kCurveVerticalSign = 281;
constexpr float kCentreYaw = 0.0152778f;                   // 5.5 degrees
constexpr float kSideYawOut = -0.0277778f, kSideYawIn = 0.0138889f;  // 10 and 5 degrees
// 5 degrees down and 4 up, in turns.
constexpr float kPitchDown = -0.0138889f, kPitchUp = 0.0111111f;

// Linear and not clamped: an x outside a0 to a1 gives a value outside b0 to b1. a0 and a1 must
// differ.
float PkMap(float x, float a0, float a1, float b0, float b1) { return b0 + (x - a0) / (a1 - a0) * (b1 - b0); }
float PkDraw(int line) { return float(SSRand::Next(kKickErrorTag, line)) / 65535.0f; }
bool PkCentre(std::int32_t zone) { return zone == PKZ_CENTRE_HIGH || zone == PKZ_CENTRE_LOW; }
bool PkHigh(std::int32_t zone) { return zone == PKZ_LEFT_HIGH || zone == PKZ_CENTRE_HIGH || zone == PKZ_RIGHT_HIGH; }

}  // namespace

// The finesse shot's second number changes sign with the foot; an unknown type gives all zeros.
PKShot PK_shotParameters(std::int32_t shotType, bool leftFooted) {
  switch (shotType) {
    case PKS_FINESSE: return PKShot{25.0f, leftFooted ? -0.015f : 0.015f, 0.03f};
    case PKS_DRIVEN: return PKShot{32.5f, 0, 0};
    case PKS_CHIP: return PKShot{19.0f, 0, 0};
    default: return PKShot{0, 0, 0};
  }
}

// Changes the velocity in place: random yaw and pitch errors turn it, then its length is restored.
// Skill picks between a low and a high curve for the size of each error and also sways its sign.
void PK_calcKickVectorError(float skill, COORD3* velocity, float* verticalSpin, std::int32_t shotType,
                            std::int32_t zone) {
  if (!velocity) return;
  float d = skill;
  // Driven shots and chips are judged at three quarters of the skill, so 0.8 counts as 0.6.
  if (shotType == PKS_DRIVEN || shotType == PKS_CHIP) d *= 0.75f;
  d = d < 0 ? 0.0f : (d > 1 ? 1.0f : d);
  const bool centre = PkCentre(zone);
  const float yawLo = centre ? -kCentreYaw : kSideYawOut, yawHi = centre ? kCentreYaw : kSideYawIn;
  const float u1 = PkDraw(1);
  // Both curves are read at the same draw, and skill slides between the two results.
  const float mh = PkMap(d, 0, 1, CURVE_eval(kCurveHorizontalLow, u1), CURVE_eval(kCurveHorizontalHigh, u1));
  const float ph = centre ? 0.5f : CURVE_eval(kCurveHorizontalSign, d);
  const float sh = ph > PkDraw(2) ? 1.0f : -1.0f;
  const float u3 = PkDraw(3);
  const float mv = PkMap(d, 0, 1, CURVE_eval(kCurveVerticalLow, u3), CURVE_eval(kCurveVerticalHigh, u3));
  // For the low zones the chance is 1, so the sign is positive for every draw below 1.
  const float pv = PkHigh(zone) ? CURVE_eval(kCurveVerticalSign, d) : 1.0f;
  const float sv = pv > PkDraw(4) ? 1.0f : -1.0f;
  // Maps -1 to 1 onto the yaw range. For a side zone the middle is -2.5 degrees, so a magnitude of
  // 0 still turns the ball; for the centre it is 0.
  const float e = PkMap(sh * mh, -1, 1, yawLo, yawHi);
  const float f = PkMap(sv * mv, -1, 1, kPitchDown, kPitchUp);
  // Mirrored for the right zones, so that the wide end of the range points the same way relative
  // to the goal's middle on both sides.
  const float yaw = (zone == PKZ_RIGHT_HIGH || zone == PKZ_RIGHT_LOW) ? -e : e;
  float factor = 1;
  if (shotType == PKS_DRIVEN && !PkHigh(zone)) {
    // A low driven shot keeps 80 to 100 percent of its speed, and its vertical spin is replaced.
    factor = 1 - PkDraw(5) * 0.2f;
    if (verticalSpin) *verticalSpin = 0.05f;
  }
  // Measured before the turns so that the final scaling can give the same speed back, times the
  // factor.
  const float length = MATH_sqrt(velocity->x * velocity->x + velocity->y * velocity->y + velocity->z * velocity->z);
  COORD3 v = DIRECTFK_rotateYaw(-yaw, *velocity);
  // The tilt about the horizontal cross axis: the elevation rises by f.
  const float ground = MATH_sqrt(v.x * v.x + v.z * v.z);
  const float c = MATH_cosTurns(f), sn = MATH_sinTurns(f);
  const float newGround = ground * c - v.y * sn;
  const float newUp = ground * sn + v.y * c;
  // A velocity with no ground part has no horizontal direction to scale, and dividing by it would
  // fail.
  if (ground > 0) {
    v.x *= newGround / ground;
    v.z *= newGround / ground;
  }
  v.y = newUp;
  const float now = MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Zero velocity stays zero instead of dividing by zero.
  const float scale = now > 0 ? length * factor / now : 0.0f;
  *velocity = COORD3{v.x * scale, v.y * scale, v.z * scale};
}

// Returns a size from 0 to 2, or -1 when both arguments are set outside restart kinds 6 and 8.
std::int32_t PK_calculateReactionSize(bool a, bool celebrate) {
  constexpr const char* tag = "?PK_calculateReactionSize@@YA?AW4PKREACTION@@_N0@Z";
  const std::int32_t kind = GAME_flow().restartKind;
  if (kind == 8) return 2;
  if (kind == 6) {
    const ShootoutRecord& r = RULES_state().shootout;
    // With neither flag set the first kicks draw from the lower sizes; later or flagged ones draw
    // from 1 to 2.
    if (!(r.flags & 0x06) && r.kickNumber <= 3)
      return r.kickNumber < 2 ? SSRand::NextInRange(0, 1, tag, 1) : SSRand::NextInRange(0, 2, tag, 2);
    return SSRand::NextInRange(1, 2, tag, 3);
  }
  if (a && celebrate) return -1;
  const GoalEntry* g = STATS_newestGoal();
  if (!g) return 2;
  // The score margin at the newest goal: level gives 2, a wider gap gives less, and three or more
  // gives 0.
  const std::int32_t d = std::abs(std::int32_t(g->goals0) - std::int32_t(g->goals1));
  if (d == 0) return 2;
  if (d == 1) return SSRand::NextInRange(1, 2, tag, 4);
  if (d == 2) return SSRand::NextInRange(0, 1, tag, 5);
  return 0;
}

std::int32_t PK_pressureLevel(bool keeper, bool shootout, std::uint32_t shootoutFlags, bool lateInMatch,
                              std::int32_t goalDifference, bool practice, std::int32_t practiceCount) {
  // Flag 0x02 puts the higher level on the goalkeeper and 0x04 on the kicker; with both set the
  // first test wins. Late in the match a difference of -1 gives the kicker 2, while the goalkeeper
  // falls through to the tests below.
  if (shootout && (shootoutFlags & 0x02)) return keeper ? 3 : 2;
  if (shootout && (shootoutFlags & 0x04)) return keeper ? 2 : 3;
  if (lateInMatch) {
    if (goalDifference == 0) return 2;
    if (keeper && goalDifference == 1) return 1;
    if (!keeper && goalDifference == -1) return 2;
  }
  if (practice) return practiceCount >= 3 ? 2 : 1;
  return 1;
}

// --- the goalkeeper's side ---

namespace {

constexpr float kSideReach = 64;
// The height bands overlap: a reach between 56 and 64 up covers both the high and the low zone of
// its side.
constexpr float kHighReach = 56;
constexpr float kLowReach = 64;
constexpr float kBallRadius = 5.853024f;

float SignOf(float v) { return v < 0 ? -1.0f : (v > 0 ? 1.0f : 0.0f); }

}  // namespace

// Negative x stands for zones 0 and 1, the opposite sign to PK_getZoneTarget at the positive end.
// A reach of (-80, 60) covers both; near the middle both centre zones are covered at any height.
// reach[2] plays no part.
void PK_coverZones(const float reach[3], bool covers[6]) {
  for (int z = 0; z < 6; ++z) covers[z] = false;
  const float x = reach[0], y = reach[1];
  if (x < -kSideReach) {
    covers[0] = y > kHighReach;
    covers[1] = y < kLowReach;
  } else if (x > kSideReach) {
    covers[4] = y > kHighReach;
    covers[5] = y < kLowReach;
  } else if (MATH_abs(x) < kSideReach) {
    covers[2] = covers[3] = true;
  }
}

bool PK_addSave(PenaltySaveTable* table, const char* name, const float reach[3]) {
  // A full table is left unchanged and the save is refused.
  if (table->count >= kPenaltySaveTableSize) return false;
  PenaltySave& e = table->entries[table->count++];
  std::snprintf(e.name, sizeof e.name, "%s", name ? name : "");
  for (int i = 0; i < 3; ++i) e.reach[i] = reach[i];
  // Worked out once here, so a reach changed later needs its covers computed again.
  PK_coverZones(reach, e.covers);
  return true;
}

// A dive to the high zone of a side also stops the low shot there, but not the other way round:
// keeper 0 against shot 1 is not beaten, keeper 1 against shot 0 is.
bool PK_isKeeperBeaten(std::int32_t keeperZone, std::int32_t shotZone) {
  if (keeperZone == shotZone) return false;
  const auto central = [](std::int32_t z) { return z == 2 || z == 3; };
  if (central(keeperZone) && central(shotZone)) return false;
  if (keeperZone == 0 && shotZone == 1) return false;
  if (keeperZone == 4 && shotZone == 5) return false;
  return true;
}

bool PK_canReach(const float delta[2], const float target[2]) {
  const float ax = MATH_abs(delta[0]);
  // With equal signs the sideways gap may be at most 16; with differing signs it may be as large
  // as the target's own x.
  if (SignOf(delta[0]) == SignOf(target[0])) {
    if (ax > 16) return false;
  } else if (MATH_abs(target[0]) < ax) {
    return false;
  }
  const float len = MATH_sqrtf(delta[0] * delta[0] + delta[1] * delta[1]);
  // Close enough overall, or within a band that reaches further down than up. A gap of (10, -30)
  // is 31.6 long yet passes by the band; (10, 22) is 24.2 long and fails both.
  return len < 24 || (delta[1] > -32 && delta[1] < kBallRadius);
}

const char* PK_missAnimName(std::int32_t shotZone, std::int32_t keeperZone) {
  static const char* const kMiss[5][3] = {
      {"PK_R_MISS_HIGH_RIGHT_07", "PK_LC_MISS", "PK_LR_MISS"},
      {"PK_LR_MISS", "PK_LC_MISS", "PK_LR_MISS"},
      {"PK_R_MISS_HIGH_CENTER_07", "PK_CL_MISS", "PK_L_MISS_HIGH_CENTER_07"},
      {"PK_RL_MISS", "PK_RC_MISS", "PK_L_MISS_HIGH_LEFT_07"},
      {"PK_RL_MISS", "PK_RC_MISS", "PK_RL_MISS"},
  };
  // Both centre shots share a row, while the column is the goalkeeper's side, keeperZone / 2. Shot
  // 5 against keeper 1 reads row 4, column 0: PK_RL_MISS.
  static const int kRow[6] = {0, 1, 2, 2, 3, 4};
  if (shotZone < 0 || shotZone > 5 || keeperZone < 0 || keeperZone > 5) return nullptr;
  return kMiss[kRow[shotZone]][keeperZone / 2];
}

float PK_lateDiveSaveChance(float s, float attribute35) {
  if (s <= 1) return 1;
  // The chance slides from 1 at s = 1 down to the attribute at s = 1.5 and stays there. With s
  // 1.25 and an attribute of 0.4, g is 0.5 and the chance 0.7.
  float g = (s - 1) * 2;
  g = g < 0 ? 0.0f : (g > 1 ? 1.0f : g);
  return attribute35 * g + (1 - g);
}
