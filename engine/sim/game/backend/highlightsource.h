#pragma once
// What the highlight buffer captures of the running match: the players of
// both teams, the ball and the camera, read live from the simulation.
#include "engine/presentation/replay/highlightbuffer.h"

class LiveHighlightSource final : public HighlightSource {
 public:
  std::uint32_t Tick() const override;
  int OnPitch(int team) const override;
  bool Possessor(std::uint16_t* slotValue, bool* firstTeam) const override;
  bool ActorPosition(int actor, float out[3]) const override;
  // A player's actor's replay entry; the officials' blocks stay zero.
  void ActorPose(int actor, std::uint32_t out[REPLAY_poseWords]) const override;
  void Ball(float position[3], float quaternion[4]) const override;
  BasicCamera Camera() const override;
  // The tick and kind (1 to 8) of the last ball strike on a goal net
  // (event 65) since the highlights started; 0 and 0 before one.
  void GoalNet(std::uint32_t* tick, std::uint32_t* kind) const override;
};

// Creates the match's highlight buffer (or empties the one there is) and
// has it capture the live match; listens for the net strikes the replays
// show again.
void GAME_startHighlights();
// A saved-highlights run starts no match: the reel's choreography, the
// replay views and the highlight buffer (which records nothing) start
// without one.
void GAME_startSavedHighlightsPresentation();
// One capture into the ring; the back end calls it once per simulation tick.
void GAME_recordHighlights();
