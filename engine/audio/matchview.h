#pragma once
// What the match audio reads of the running match: the play state, clock,
// score, ball, the ball's carrier and the crowd moods. The match side (or a
// test's scripted match) refreshes this view before each audio tick; the
// audio only reads it, so it can never change the simulation.
#include <cstdint>

struct AudioCarrierView {
  bool present;
  std::int32_t side;  // 0 home, 1 away
  std::int32_t formationSlot;  // 0 the goalkeeper
  float x, z;
  // The z of the goal line the carrier attacks (the sign tells the end).
  float attackedGoalZ;
  bool goalThreat;
  float nearestOpponentDistance;
  bool dribbleHold;  // dribbling with the dribble's hold flag
  std::int32_t key;
};

struct AudioMatchView {
  std::int32_t playState;  // 9 in play, 8 out of play, 6/7 shoot-out, 12 awaiting the first kick
  std::int32_t tick;
  std::int32_t period;     // 0, 1 the halves, 2, 3 extra time
  std::int32_t minute;
  std::int32_t seconds;
  std::int32_t clock;      // the nominal match clock in seconds
  std::int32_t score[2];
  std::int32_t tension[2];  // the sides' tension levels (2 mid, 3 high)
  std::int32_t moodLevel[2];  // CrowdMoodLevel 0..6
  std::int32_t crowdIntensityLevel;
  float ballX, ballY, ballZ;
  float halfLength, halfWidth;
  float rainIntensity;  // 0 when the weather has no rain
  AudioCarrierView carrier;
  std::int32_t practiceMode;
  std::int32_t matchPhase;  // 4 the penalty shoot-out
  std::uint32_t matchFlags;  // bit 0x10: the result is final
  std::int32_t endValue;     // the match flow's result value at the match end
  // The z of the goal line each side attacks.
  float attackedGoalZ[2];
};

// The one view; zeroed at start-up (half length and width of a standard
// pitch until the match sets its own).
AudioMatchView& AUDIO_matchView();
