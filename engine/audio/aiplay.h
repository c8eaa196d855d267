#pragma once
// Run-of-play commentary: the possession change handler and its follow-up,
// the claim of the moment by a new possessor (team passes and turnovers),
// the name calls, the possession tracker's lines, the reactions to match
// events in open play, and the challenge and foul lines.
#include <cstdint>

// Possession (the kind bits of the capture).
void AiAUDIO_onPossessionChange(std::int32_t player, std::uint32_t kind);
bool AiAUDIO_sayPossessionFollowUp();
// {approximate distance, dx, dz} from the change position to the forecast bounce.
void AiAUDIO_forecastFromChange(float out[3]);
bool AiAUDIO_isCrossToBox(std::int32_t player, std::int32_t target);
bool AiAUDIO_isShootOutDecider(int side);

// The claim and its two readings.
bool AiAUDIO_claimRunOfPlay(std::int32_t player);
bool AiAUDIO_onTeamPass(std::int32_t p, std::int32_t P);
bool AiAUDIO_onTurnover(std::int32_t P, std::int32_t p);
bool AiAUDIO_hadMateInLine(std::int32_t p, std::int32_t P, float dx, float dz);

// The name call and the per-tick possession tracker.
void AiAUDIO_lineOfShot(std::int32_t player);
void AiAUDIO_trackPossession();
// The kick-off of a period: the quiet counter restarts; in the first period
// the minute marks are drawn.
void AiAUDIO_drawMinuteMarks();
// A side's code for the minute and weather lines: 1 home, 2 away.
std::int32_t AiAUDIO_sideCode(int side);
// The goal-mouth watcher: the name call once per spell unless claimed.
void AiAUDIO_watchGoalMouth();
// The build-up hook: Q has kept the ball for S ticks from the along position z0.
void AiAUDIO_watchBuildUp(std::int32_t key, std::int32_t S, float z0);
bool AiAUDIO_throughBall(std::int32_t p);

// Reactions to match events in open play (the event's record words).
void AiAUDIO_onFirstTouch(bool chest, std::int32_t key, float height, float speed, std::int32_t tick);
bool AiAUDIO_onShotReaction();
void AiAUDIO_onBallReached(std::int32_t key, std::int32_t kindCode, bool recordByte);
void AiAUDIO_onPlayEvent(std::int32_t kindCode, std::int32_t key);
bool AiAUDIO_possessionLost();
// Events 115 and 140: the record's player and flag; their lines follow 37 and 12 ticks later.
void AiAUDIO_onEvent115(std::int32_t key, bool flag);
void AiAUDIO_onEvent140(std::int32_t key, std::int32_t side, bool flag);
// Event 82: the player, his side, the record's first byte, its flag (the
// second byte set and the third clear) and the third byte; the line follows
// as a deferred call.
void AiAUDIO_onEvent82(std::int32_t key, std::int32_t side, bool first, bool flag, bool third);
// Event 143: the player under pressure, the record byte and the second flag.
void AiAUDIO_onEvent143(std::int32_t key, bool flag, bool second);
std::int32_t AiAUDIO_event143Repeats();
bool AiAUDIO_attackDirection();

// Challenges and fouls.
void AiAUDIO_onChallengeStart(std::int32_t value, std::int32_t challenger, std::int32_t challenged);
void AiAUDIO_onTackleOutcome(std::int32_t player, std::int32_t outcome, std::int32_t lastValue);
void AiAUDIO_onChallengeEnd(std::int32_t kind);
bool AiAUDIO_sayChallenge();
// The rules' decision: flag F, value E, second booking B, value R; kind r 0..4.
void AiAUDIO_sayRefereeDecision(std::int32_t kind);
void AiAUDIO_sayDecisionFollowUp();
void AiAUDIO_sayRestartAfterFoul();
void AiAUDIO_sayRestartAfterFoulAlt();
