#pragma once
// Shot commentary: the ball over the goal line, the missed-shot lines with
// the shooter's performance points, the restart and dead-ball cues, the
// woodwork and netting lines, the end of a shot at a contact, the save
// outcome candidates and the save commentary.
#include <cstdint>

// Whether the ball crossed at the frame (the whistle listener's flag).
void AiAUDIO_onBallOverGoalLine(bool frameHit = false);
bool AiAUDIO_checkShotMiss(bool frameHit);
void AiAUDIO_describeShotMiss(std::int32_t shooter);
void AiAUDIO_overOrWideCue(std::int32_t shooter);
void AiAUDIO_shootoutMissCue();
void AiAUDIO_restartCue();
// carrier: the event's carrier (0 none).
void AiAUDIO_deadBallCue(std::int32_t carrier);
bool AiAUDIO_afterGoalCue();
std::int32_t AiAUDIO_shotZone(std::int32_t player);
// The commentary context word the restart listeners store: the
// out-of-play word of the last whistle (58, 59, 60).
extern std::int32_t g_aiContextWord;
// The out-of-play word of the player at the ball when it went out:
// 0 without a player, for a goalkeeper, a player more than 128 from the
// ball or one of the side given the restart; else 4 (pressed) or 1 when
// he is behind the ball toward his own goal, 8 (pressed) or 2 in front.
std::int32_t AiAUDIO_outOfPlaySide(std::int32_t player, std::int32_t restartSide);

// v: the event's first value (a float, truncated); lastShooter: the flag of the event.
void AiAUDIO_onFrameHit(std::int32_t tick, float v, bool lastShooter);
void AiAUDIO_onNetHit(std::int32_t tick, float v, bool lastShooter);
void AiAUDIO_addShooterContext(std::int32_t player);
void AiAUDIO_saySaveOutcome(std::int32_t keeper, std::int32_t kind, std::int32_t value);

// The save of match event 85: keeper K, save kind t, save value b, and the
// save record's bit-13 flag.
void AiAUDIO_onSave(std::int32_t keeper, std::int32_t kind, std::int32_t value, bool bit13);
