#pragma once
// The virtual pad through which a computer side plays its ball carrier: the
// possessor AI presses its 16 buttons and sets its two sticks; once a tick
// the pad turns presses and releases into the buttons' kick actions,
// charges a power with the human power rule, hands the dribbler his
// direction and keeps the side's kick gauge. One per side, owned by the
// side's AIManager.
#include <cstdint>

struct Player;

// The power rule of a charged kick: rate 22 for buttons of id 1, the
// shooting system's rate for shot buttons (id 3), else 25; power =
// rate x 75 / 32768 per tick held, clamped to [0, 1].
float AIPAD_powerFromTicks(const Player* p, std::int32_t ticks, std::int32_t id);

class AIPadEmulater {
 public:
  static constexpr int kButtons = 16;

  AIPadEmulater() { Init(); }
  // Reset without a player and the per-tick powers cleared.
  void Init();
  void Reset(const Player* p);
  // The button is pressed for this tick; a press that was not held at the
  // last update starts the charge from 0.
  void Press(int button, float extra);
  void PushStick1(float angle) { SetStick1(angle, 1); }
  void SetStick1(float angle, float magnitude);
  void SetStick2(float angle);
  bool GetStick1(float* angle) const;
  bool GetStick2(float* angle) const;
  // A powered button was held at the last update.
  bool IsChargingPowered() const;
  void Update(Player* p);

  std::uint8_t current[kButtons];
  std::uint8_t previous[kButtons];
  std::uint8_t spare;
  float extra;
  float power;
  std::int32_t total;
  std::uint8_t stick1Set, stick2Set;
  float stick1Magnitude, stick1Angle;
  float stick2Magnitude, stick2Angle;
  float stick1Out, stick1OutAngle;
  float stick2Out, stick2OutAngle;
  std::int32_t stick1IdleTicks, stick2HeldTicks;
  float powerPerTick[kButtons];
  // The dribble's own controls, set by the possessor's dribble and trap and
  // read by the ball control: sprint held, and the shield byte (shielding
  // started for the current dribble).
  std::uint8_t sprint, shield;
  // The shot's chip and finesse flags: a press of the chip button sets
  // chip, of the finesse button finesse, of the plain shot button clears
  // chip; both hold until the pad is reset.
  std::uint8_t chip, finesse;
  // What ball control reads of a computer carrier's pad besides the stick
  // and the sprint: the skill-stick value (as a user's second-stick hold
  // count) and the control-13 byte. The possessor sets neither, so a
  // computer carrier never holds the skill stick or control 13.
  std::int32_t skillStick;
  std::uint8_t control13;

 private:
  void Fire(int button, bool pressed, Player* p);
};
