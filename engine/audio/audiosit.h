#pragma once
// The yes/no questions the crowd, the chants and the audio listeners ask of
// the match situation, over the audio's match view. They change nothing.
// A side's end index e is 0 when it attacks toward +z; its third line t is
// at -L/3 for e = 0 and +L/3 for e = 1, so a point at a line belongs to the
// third beyond it (the comparisons are the view's 32-bit floats, ">= 0"
// including 0).
#include <cstdint>

struct AudioPlayerView;

// The penalty area's half width, in pitch units (44 yards across).
constexpr float AUDIOSIT_BOX_HALF_WIDTH = 1056.0f;

// Wide of the box and facing across the pitch (between an eighth and three
// eighths of a turn either way).
bool AUDIOSIT_wideFacingAcross(const AudioPlayerView* p);
// The ball is near the box the side attacks: within 480 of its side line
// and of its front line, in the half the side attacks.
bool AUDIOSIT_ballNearAttackedBox(std::int32_t side);
// His side's shooting flag is set and his shot attribute fraction is
// below 3.
bool AUDIOSIT_shotFlagAndAttribute(const AudioPlayerView* p);
bool AUDIOSIT_lateSecondHalf85();
bool AUDIOSIT_secondHalf75();
bool AUDIOSIT_secondHalf60();
bool AUDIOSIT_wideInFinalQuarter(const AudioPlayerView* p);
bool AUDIOSIT_wideInAttackingThird(const AudioPlayerView* p);
bool AUDIOSIT_inMiddleThird(const AudioPlayerView* p);
bool AUDIOSIT_inOwnGoalArea(const AudioPlayerView* p);
// The side's tension level with one goal added, as the match computes it.
bool AUDIOSIT_tensionHigh(std::int32_t side);
bool AUDIOSIT_tensionMedium(std::int32_t side);
// Not a test: the player's goals less his own goals in this match (0 for
// nobody or a player of the other side).
std::int32_t AUDIOSIT_netGoals(std::int32_t side, std::int32_t key);
