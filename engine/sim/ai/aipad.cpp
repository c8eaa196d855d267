// The computer side's virtual pad.
#include "engine/sim/ai/aipad.h"

#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/ai/services/players.h"

namespace {

// What a button's press and release lead to in Fire. Some handlers act on both edges and are told
// which by a final flag, others act on the press alone. A button with H_NONE kicks nothing but can
// still charge and show the gauge.
enum Handler : std::uint8_t {
  H_NONE,
  H_PASS,
  H_THROUGH,
  H_PASS_AT_PRESS,
  H_LOB,
  H_LOB_THROUGH,
  H_ONETWO_2,
  H_ONETWO_1,
  H_CROSS,
  H_EARLY_CROSS,
  H_GROUND_CROSS,
  H_GROUND_EARLY_CROSS,
  H_SHOT,
  H_SHOT_A,
  H_SHOT_B,
  H_CLEARANCE,
};

struct Button {
  std::int32_t id;        // the power rule's id
  std::int32_t kickKind;  // the gauge's kick kind
  bool powered;
  bool showsGauge;
  Handler handler;
};

// Indexed by the button number given to Press, so the order of the rows is part of the interface.
// Button 12, for instance, charges at the shot rate (id 3), reports kick kind 4, shows the gauge
// and fires H_SHOT.
constexpr Button kButtonTable[AIPadEmulater::kButtons] = {
    {1, 2, true, false, H_PASS},           {1, 2, true, false, H_THROUGH},
    {1, 2, false, false, H_PASS_AT_PRESS}, {1, 2, true, true, H_NONE},
    {2, 1, true, true, H_LOB},             {2, 1, true, false, H_LOB_THROUGH},
    {2, 2, false, false, H_ONETWO_2},      {2, 1, false, false, H_ONETWO_1},
    {2, 1, true, true, H_CROSS},           {2, 1, true, true, H_EARLY_CROSS},
    {2, 1, false, false, H_GROUND_CROSS},  {2, 1, false, false, H_GROUND_EARLY_CROSS},
    {3, 4, true, true, H_SHOT},            {3, 4, true, true, H_SHOT_A},
    {3, 4, true, true, H_SHOT_B},          {2, 1, false, false, H_CLEARANCE},
};

// The power rule's fixed step: 75 / 32768 of the rate per tick.
constexpr float kPowerStep = 75.0f / 32768.0f;
constexpr std::int32_t kRateId1 = 22;
constexpr std::int32_t kRate = 25;

}  // namespace

// Ten ticks at id 1 give 22 x 75 / 32768 x 10, about 0.50, and the power is full from tick 20. At
// rate 25 it is full from tick 18. The player matters only for id 3.
float AIPAD_powerFromTicks(const Player* p, std::int32_t ticks, std::int32_t id) {
  const std::int32_t rate = id == 3 ? AI_ballControl()->ShotPowerRate(p) : id == 1 ? kRateId1 : kRate;
  const float power = float(rate) * kPowerStep * float(ticks);
  return power < 0 ? 0 : power > 1 ? 1 : power;
}

void AIPadEmulater::Init() {
  // Reset leaves powerPerTick alone, so the array has to be cleared separately here.
  Reset(nullptr);
  for (float& v : powerPerTick) v = 0;
}

void AIPadEmulater::Reset(const Player* p) {
  for (int i = 0; i < kButtons; ++i) current[i] = previous[i] = 0;
  spare = 0;
  sprint = shield = 0;
  chip = finesse = 0;
  skillStick = 0;
  control13 = 0;
  extra = power = 0;
  total = 0;
  stick1Set = stick2Set = 0;
  stick1IdleTicks = stick2HeldTicks = 0;
  stick1Out = stick2Out = 0;
  stick1OutAngle = p ? AI_players()->MoveDirection(p) : 0;
  stick2OutAngle = 0;
  // The stick inputs start equal to the outputs, because Fire reads stick1Angle directly and may
  // do so before a stick was ever set.
  stick1Magnitude = stick1Out;
  stick1Angle = stick1OutAngle;
  stick2Magnitude = stick2Out;
  stick2Angle = stick2OutAngle;
}

void AIPadEmulater::Press(int button, float value) {
  if (button < 0 || button >= kButtons) return;
  // previous still holds the last update's buttons, so this is a new press, and its press action
  // sees power 0 instead of what the last charge left.
  if (!previous[button]) power = 0;
  current[button] = 1;
  // One value is shared by all buttons, so the last press before the update decides it.
  extra = value;
}

// Only stores the input; GetStick1 changes at the next Update. Kicks use this angle as it stands,
// so within a tick it does not matter whether the stick or the button is set first.
void AIPadEmulater::SetStick1(float angle, float magnitude) {
  stick1Set = 1;
  stick1Angle = angle;
  stick1Magnitude = magnitude;
}

void AIPadEmulater::SetStick2(float angle) {
  stick2Set = 1;
  stick2Angle = angle;
  stick2Magnitude = 1;
}

bool AIPadEmulater::GetStick1(float* angle) const {
  // A centred stick reports false and leaves the caller's angle untouched.
  if (stick1Out == 0) return false;
  *angle = stick1OutAngle;
  return true;
}

bool AIPadEmulater::GetStick2(float* angle) const {
  if (stick2Out == 0) return false;
  *angle = stick2OutAngle;
  return true;
}

bool AIPadEmulater::IsChargingPowered() const {
  for (int i = 0; i < kButtons; ++i)
    if (previous[i] && kButtonTable[i].powered) return true;
  return false;
}

void AIPadEmulater::Fire(int button, bool pressed, Player* p) {
  AiBallControl& k = *AI_ballControl();
  const float d = stick1Angle;
  // 0 marks the press and 1 the release, which tells ball control that the charge is complete.
  const std::int32_t final = pressed ? 0 : 1;
  switch (kButtonTable[button].handler) {
    case H_NONE: break;
    case H_PASS: k.Pass(p, d, power, 0, final); break;
    case H_THROUGH: k.ThroughPass(p, d, 1.0f, final); break;
    case H_PASS_AT_PRESS: if (pressed) k.Pass(p, d, power, 1, 0); break;
    case H_LOB: k.Lob(p, d, power, final); break;
    case H_LOB_THROUGH: k.LobThrough(p, d, 1.0f, final); break;
    case H_ONETWO_2: if (pressed) k.OneTwoRequest(p, 2); break;
    case H_ONETWO_1: if (pressed) k.OneTwoRequest(p, 1); break;
    case H_CROSS: k.Cross(p, 0, d, power, extra, final); break;
    case H_EARLY_CROSS: k.Cross(p, 1, d, power, extra, final); break;
    case H_GROUND_CROSS: if (pressed) k.Cross(p, 2, d, power, extra, 0); break;
    case H_GROUND_EARLY_CROSS: if (pressed) k.Cross(p, 3, d, power, extra, 0); break;
    case H_SHOT: k.Shot(p, d, power, stick1Magnitude, 0, 0, final); break;
    case H_SHOT_A: k.Shot(p, d, power, stick1Magnitude, 1, 0, final); break;
    case H_SHOT_B: k.Shot(p, d, power, stick1Magnitude, 0, 1, final); break;
    case H_CLEARANCE: if (pressed) k.Clearance(p, d); break;
  }
}

// The order matters: edges fire first with the old charge, then the charge grows, then the buttons
// are shifted, and last the dribbler and the gauge get the new values. Without a player the work
// ends after the sticks.
void AIPadEmulater::Update(Player* p) {
  AiPlayers& players = *AI_players();
  int highest = -1;
  for (int i = 0; i < kButtons; ++i) {
    if (p) powerPerTick[i] = AIPAD_powerFromTicks(p, 1, kButtonTable[i].id);
    // A release handler sees the power charged up to the last update.
    if (current[i] && !previous[i]) Fire(i, true, p);
    else if (!current[i] && previous[i]) Fire(i, false, p);
    if (current[i]) highest = i;
  }
  // The charge counts ticks with any button held and uses the rule of the highest-numbered one.
  // When none is held the count returns to 0 but power stays until a new press clears it.
  if (highest >= 0) {
    total += AI_tickIncrement();
    power = AIPAD_powerFromTicks(p, total, kButtonTable[highest].id);
  } else {
    total = 0;
  }
  // Presses last for one update: a button not pressed again before the next one is then seen as
  // released.
  for (int i = 0; i < kButtons; ++i) {
    previous[i] = current[i];
    current[i] = 0;
  }
  if (stick1Set) {
    stick1Out = stick1Magnitude;
    stick1OutAngle = MATH_wrapTurns(stick1Angle);
    stick1IdleTicks = 0;
  } else {
    stick1Out = 0;
    stick1OutAngle = p ? players.MoveDirection(p) : 0;
    ++stick1IdleTicks;
  }
  if (stick2Set) {
    stick2Out = 1;
    stick2OutAngle = MATH_wrapTurns(stick2Angle);
    ++stick2HeldTicks;
  } else {
    stick2Out = stick2OutAngle = 0;
    stick2HeldTicks = 0;
  }
  stick1Set = stick2Set = 0;
  if (!p) return;
  AiBallControl& k = *AI_ballControl();
  const std::int32_t task = players.Task(p);
  if (task == PTASK_DRIBBLE || task == PTASK_FIRST_TOUCH) {
    k.SetDribbleDirection(p, stick1OutAngle);
    if (IsChargingPowered()) k.SetPlacedKickPower(p, power);
  }
  // The gauge follows the lowest-numbered powered button that is held, and the break keeps the
  // others from overwriting it.
  for (int i = 0; i < kButtons; ++i) {
    if (!previous[i] || !kButtonTable[i].powered) continue;
    const std::int32_t side = players.Side(p);
    k.SetGaugeKickKind(side, kButtonTable[i].kickKind);
    if (kButtonTable[i].showsGauge) k.SetGauge(side, power);
    break;
  }
}
