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
