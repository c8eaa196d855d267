#pragma once
// The per-team kick power gauge that the HUD shows and the kick actions
// read, the power rule that turns the ticks a button is held into power,
// and the team's pass power charged beside it. The human charge handlers
// and the computer side's virtual pad fill the same gauge.
#include <cstdint>

struct Player;

struct PowerGauge {
  std::uint8_t shown;       // 1 while a gauge is to be displayed
  Player* kicker;           // the player of the last released charge
  std::int32_t releaseTick;
  float value;              // 0 to 1
  float valueAtRelease;
  float displayValue;       // what the HUD is handed
  std::uint8_t displayTaken;  // the HUD has read displayValue since it was set
  std::uint8_t clearPending;  // displayValue is cleared once read
  std::int32_t kickKind;      // 1 lob, 2 pass or through ball, 4 shot
  std::int32_t fillRate;      // 16.16 per tick; 0 while no free-kick charge runs
};

// Null for a team outside 0 and 1.
PowerGauge* GAUGE_record(std::int32_t team);
void GAUGE_resetAll();
void GAUGE_set(std::int32_t team, float v);
float GAUGE_get(std::int32_t team);
void GAUGE_finish(std::int32_t team, bool keepShown);
// The value for the HUD and the last kicker; marks the value read, and a
// pending clear takes effect after this read.
float GAUGE_takeForDisplay(std::int32_t team, Player** kicker);
// The release of the player's charge, except at a kick-off (restart kind 1).
void GAUGE_recordRelease(Player* p);
void GAUGE_setKickKind(std::int32_t team, std::int32_t kind);
std::int32_t GAUGE_getKickKind(std::int32_t team);
// The gauge kick kind of a button id: 1 -> 1, 2 and 5 -> 2, 3 -> 4, else 0.
std::int32_t GAUGE_kickKindOfButton(std::int32_t id);
// Fill rate of the player's team: 65536 / t (truncated), 65536 for t <= 0.
void GAUGE_setFillTime(const Player* p, std::int32_t t);
std::int32_t GAUGE_getFillRate(const Player* p);
void GAUGE_clearFillRate(const Player* p);

// The per-team charge state beside the gauge: the pass power and the
// modifiers latched while charging.
struct ChargeState {
  float passPower;
  std::uint8_t passModifier;     // control 10 held while charging a pass
  std::uint8_t lobModifier;      // control 10 held while charging a lob or cross
  std::uint8_t throughModifier;  // control 10 held while charging a through ball
  std::uint8_t shotModifierA;    // control 12 held when the shot started
  std::uint8_t shotModifierB;    // control 10 held when the shot started
  std::uint8_t shotExtra[2];     // cleared by the shot handler
};
// Null for a team outside 0 and 1.
ChargeState* CHARGE_state(std::int32_t team);
void CHARGE_resetStates();

float CHARGE_getPassPower(const Player* p);
void CHARGE_setPassPower(const Player* p, float v);
// Power by the power rule for `ticks` held (the button id picks the rate)
// and the mean press depth (total / ticks as an integer division, over
// 255, clamped to [0, 1]; 0.5 when ticks is 0).
void CHARGE_powerFromTicks(const Player* p, std::int32_t total, std::int32_t ticks, std::int32_t id, float* power,
                           float* depth);
