#pragma once
// The penalty kicker's pure parts: the six target zones and their points,
// the zone a stick picks, the computer's zone and shot-type draws, the
// run-up animation names and the kicker's skill with the late-aim cost.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

// 0 left high, 1 left low, 2 centre high, 3 centre low, 4 right high,
// 5 right low (as the kicker sees the goal).
enum PKZONE : std::int32_t { PKZ_LEFT_HIGH, PKZ_LEFT_LOW, PKZ_CENTRE_HIGH, PKZ_CENTRE_LOW, PKZ_RIGHT_HIGH, PKZ_RIGHT_LOW };
// The flags of a penalty kick's launch (and of its re-aim at a save).
constexpr std::uint32_t kPenaltyKickFlags = 0x80004;
// The report word of the penalty's kick event (84).
constexpr std::uint32_t kPenaltyKickReport = 8192;

enum PKSHOTTYPE : std::int32_t { PKS_FINESSE, PKS_DRIVEN, PKS_CHIP, PKS_NONE };

// The zone's point on the goal at +HL, or at -HL (x and z negated).
COORD3 PK_getZoneTarget(std::int32_t zone, bool negativeEnd);
// The zone a stick deflected by `deflection` in heading `direction` (turns,
// 0.25 straight up) picks: straight, low or neutral sticks aim at zone 3.
std::int32_t PK_zoneFromStick(float deflection, float direction);
// The computer's random zone for a unit draw u.
std::int32_t PK_zoneFromDraw(float u);
std::int32_t PK_CPU_calcTargetZone(const Player* p, bool duringRunUp);
// The computer's shot type for a unit draw u.
std::int32_t PK_shotTypeFromDraw(float u);
// The run-up animation name (left-footed; a right-footed kicker plays the
// mirrored zone mirrored). Null for a zone or type outside the table.
const char* PK_getKickAnimName(std::int32_t starId, std::int32_t zone, std::int32_t shotType, bool leftFooted,
                               bool* mirrored);
float PK_getKickerSkill(const Player* p);
// The skill left after an aim change at aimChangeTick of a run-up that
// began at runUpStartTick and lasts runUpTicks: a change at the start costs
// 7.5%, one at contact 40%.
float PK_skillAfterAimChange(float skill, std::int32_t aimChangeTick, std::int32_t runUpStartTick,
                             std::int32_t runUpTicks);

// The shot's speed and spins by type: finesse 25 with side spin 0.015
// (negated for the left foot) and vertical spin 0.03, driven 32.5, chip 19.
struct PKShot {
  float speed, sideSpin, verticalSpin;
};
PKShot PK_shotParameters(std::int32_t shotType, bool leftFooted);
// The kick's error on the velocity toward the target: a yaw of up to 10
// degrees outward and 5 inward for a side zone (2.75 each way for the
// centre), a pitch of -5 to +4 degrees, both by the skill (lowered for
// driven and chip shots and by a late aim change) through the attribute
// response curves; a driven low shot loses up to a fifth of its length
// and gets vertical spin 0.05.
void PK_calcKickVectorError(float skill, COORD3* velocity, float* verticalSpin, std::int32_t shotType,
                            std::int32_t zone);
// The kicker's reaction after the kick: 0 low, 1 medium, 2 high, -1 none.
// At a period's end high; in a shoot-out by the kick's weight; otherwise
// by the score of the newest goal (high while level or before any goal),
// none when a and celebrate are both set.
std::int32_t PK_calculateReactionSize(bool a, bool celebrate);

// The heartbeat's level (1..3) for the kicker or the keeper. shootoutFlags
// bit 0x02: the kick wins the shoot-out if scored; 0x04: it must be
// scored. goalDifference is the player's team's lead.
std::int32_t PK_pressureLevel(bool keeper, bool shootout, std::uint32_t shootoutFlags, bool lateInMatch,
                              std::int32_t goalDifference, bool practice, std::int32_t practiceCount);

// --- the goalkeeper's side ---
constexpr std::int32_t kPenaltySaveTableSize = 120;

struct PenaltySave {
  char name[32];
  float reach[3];  // x across, y height, z forward of the keeper
  bool covers[6];
};

struct PenaltySaveTable {
  std::int32_t count;
  PenaltySave entries[kPenaltySaveTableSize];
};

// Which zones a dive with this reach covers (a height between 56 and 64
// counts as high and low).
void PK_coverZones(const float reach[3], bool covers[6]);
// Appends a usable dive (its zones from its reach); false once the table
// holds 120 entries.
bool PK_addSave(PenaltySaveTable* table, const char* name, const float reach[3]);
bool PK_isKeeperBeaten(std::int32_t keeperZone, std::int32_t shotZone);
// delta = target - reach in (x, height); target the ball's crossing.
bool PK_canReach(const float delta[2], const float target[2]);
// The miss animation for a shot zone and the keeper's dive zone.
const char* PK_missAnimName(std::int32_t shotZone, std::int32_t keeperZone);
// The chance that a dive whose contact comes at s times the ball's ticks
// still saves, for the keeper's attribute 35 as a fraction: certain up to
// s = 1, then falling to the attribute by s = 1.5.
float PK_lateDiveSaveChance(float s, float attribute35);

// The dive a keeper in `keeperZone` picks for a ball crossing at q (x
// across from him, toward his right as the kicker sees it; y height): over
// the entries covering his zone (every entry when anyEntry), a dive that
// reaches beats one that does not, the nearer in (x, height) among equals;
// one that does not reach only within 384 and only while no reaching one
// is found. -1 when none; *reaches tells which kind was found.
std::int32_t PK_chooseSave(const PenaltySaveTable& table, std::int32_t keeperZone, bool anyEntry, const float q[2],
                           bool* reaches);

// What the kicker leaves for the keeper at the strike.
struct PenaltyShotNote {
  Player* kicker;
  std::int32_t zone, shotType;
  float sideSpin, verticalSpin;
};
PenaltyShotNote& PK_shotNote();

// The kicker's run-up: the tick it started (-1 before), its length to the
// strike, the tick of the user's last change of aim during it (0 none) and
// the zone aimed at (-1 before the aim). Reset at the kicker's set-up.
struct PenaltyRunUp {
  std::int32_t startTick = -1, ticks = 0, aimChangeTick = 0, shotZone = -1;
};
PenaltyRunUp& PK_runUp();

// The zone a penalty taker or keeper aims at: 3 for no player; a user's
// from his stick (with duringRunUp, a change from the stored zone is noted
// as the aim change); a computer kicker's (tasks 11 and 12) away from a
// keeper standing off centre, else the weighted draw, as for a keeper.
std::int32_t PK_getPenaltyKickTarget(Player* p, bool duringRunUp);
// The user's shot type as his shoot command finds the pad: finesse while
// command 12 is held, else chip while command 10 is held, else driven.
std::int32_t PK_shotTypeFromCommands(bool command12, bool command10);

// Where a run-up animation's root is at its contact (its start distance
// and angle, turns from the facing it starts with), and its contact tag:
// the ticks to the strike and where the kicking foot meets the ball from
// the root (angle from the facing, distance). False without the animation
// or its contact tag; nothing is written then.
struct PenaltyRunUpGeometry {
  float startDistance, startAngle;
  std::int32_t contactTicks;
  float contactAngle, contactDistance;
};
bool PK_runUpGeometry(const char* animName, bool mirrored, PenaltyRunUpGeometry* out);

// Some player's current canned animation carries an event of kind 32 whose
// time his actor has reached (the presentation's cue in a penalty).
bool PK_isEventReached();

// The keeper's taunt before the kick: flags 1 wave arms, 2 and 4 jumping
// jacks to his right and left, 8 crouch (crazy legs for the star 44897).
// A user's from his second stick (turns): 8 for -0.375 < w < -0.125, 1 for
// 0.125 < w < 0.375, 4 within 0.125 of straight, 2 beyond 0.375.
std::int32_t PK_tauntFromStick(float w);
// The taunt animation of a flag for a keeper at x (as seen from his end:
// sign x), or null when the flag gives none there.
const char* PK_tauntAnimName(std::int32_t flag, float signedX, bool star);

// The keeper's save plan, written by the decision and played by his task.
struct PenaltySavePlan {
  std::int32_t keeperZone;
  char anim[40];
  std::int32_t contactTick;  // ticks into the dive at which the hands meet the ball
  float contactAngle, contactDistance, contactHeight, strength;
  float facing, rate;
  std::int32_t delay, result, saveTick;
};
constexpr std::int32_t kPenaltySaveResult = 1, kPenaltyMissResult = 13;
PenaltySavePlan& PK_savePlan();

// The dive's timing for a contact at contactTick against a ball crossing in
// `ticks`: a dive faster than 0.85 of the ball waits the difference at rate
// 1; a slower one starts at once, sped up to meet the ball (at most 1.15
// times). One later than the ball is in time only when the unit draw is
// within PK_lateDiveSaveChance; false when he is late (rate 1, no delay).
bool PK_diveTiming(std::int32_t contactTick, std::int32_t ticks, float attribute35, float draw, float* rate,
                   std::int32_t* delay);
// Builds the table from the save catalogue's penalty rows; each dive's
// reach from its animation's first ball event (25, else 0, else 55), or
// from the catalogue row's contact geometry when the bank lacks it.
void PK_buildSaveTable(PenaltySaveTable* table);
// Where and how many ticks ahead the ball's forecast meets the goal; false
// (nothing written) when it never does.
bool PK_findBallCrossing(COORD3* point, std::int32_t* ticks);
void PKGK_calcSaveSeq(Player* keeper);
std::int32_t PLAYERTASK_penalty_kick_GK_position(Player* keeper);
std::int32_t PLAYERTASK_penalty_kick_GK_save(Player* keeper);
