#pragma once
// Goal commentary: the goal record and its milestones, the goal
// description lines, the 30-word goal context with the immediate call and
// the reflection 300 ticks later.
#include <cstdint>

// What the capture of a goal hands on: the ball where it crossed the line
// (across x, height y), the conceding player's position (across a, height
// b), the ball's ground speed, the match flow's goal kind and the last
// toucher. The match view's play facts fill it when the listener runs.
struct AiGoalCapture {
  bool ownGoal, shooter;
  float x, y, a, b, speed;
  std::int32_t goalKind, lastToucher;
};
AiGoalCapture AiAUDIO_captureGoal(bool ownGoal, std::int32_t conceding);

// Keys name players; 0 nobody.
void AiAUDIO_recordGoal(std::int32_t conceding, std::int32_t scorer, const AiGoalCapture& c);
void AiAUDIO_sayGoalDescription(std::int32_t conceding, std::int32_t scorer, const AiGoalCapture& c);

// The goal event: homeFlag the goal player is a home player, key his key.
void AiAUDIO_onGoal(bool homeFlag, bool ownGoal, std::int32_t key, bool repeat);
void AiAUDIO_buildGoalContext(bool homeFlag, bool ownGoal, std::int32_t key);
bool AiAUDIO_goalFollowUp();

std::int32_t AiAUDIO_findAssist(std::int32_t key);
std::uint32_t AiAUDIO_scorerHistory(int side, std::int32_t key);
std::uint32_t AiAUDIO_goalPlayFlags(int side, std::int32_t key);
std::uint32_t AiAUDIO_goalOrigin();
std::uint32_t AiAUDIO_shotRange();
std::uint32_t AiAUDIO_scorerPlace(std::int32_t key);
// The goal context's 30 words by number (1..30).
std::int32_t AiAUDIO_goalWord(int n);
