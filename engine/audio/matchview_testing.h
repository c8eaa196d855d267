#pragma once
// Scripted matches of the audio's tests and benchmarks: a standard pitch in
// the match view (the home side attacking +z) with its pitch record, and
// eleven players a side along it, keyed as the match side keys them.
#include "engine/audio/matchview.h"

inline void AUDIO_scriptedPitch() {
  AudioMatchView& v = AUDIO_matchView();
  v = AudioMatchView{};
  v.halfLength = 2520.0f;
  v.halfWidth = 1632.0f;
  v.attackedGoalZ[0] = 2520.0f;
  v.attackedGoalZ[1] = -2520.0f;
  v.playState = 9;
  v.periodLength = 2700 * 50;
  v.periodMinutes = 45;
  AudioPlayFacts& f = v.play;
  f.boxLine = 1656.0f;
  f.alongLg = 1656.0f;
  f.acrossWb = 1056.0f;
  f.acrossWg = 480.0f;
  f.acrossWt = 201.0f;
  f.goalHeight = 136.96f;
  f.goalHalfWidth = 201.408f;
  f.goalAreaHalfWidth = 480.0f;
  f.qualifyingPosition = 255;
  for (std::int32_t& t : f.tieThreshold) t = -1;
  f.onPitch[0] = f.onPitch[1] = 11;
}

// Keys 1 + side * 11 + slot, slot 0 the keeper at his own goal, the others
// 400 units apart up the pitch.
inline void AUDIO_scriptedSides() {
  AudioMatchView& v = AUDIO_matchView();
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < AUDIO_VIEW_PLAYERS; ++i) {
      AudioPlayerView& p = v.players[side][i];
      p = AudioPlayerView{};
      p.key = 1 + side * AUDIO_VIEW_PLAYERS + i;
      p.side = side;
      p.formationSlot = i;
      p.z = (side == 0 ? -1.0f : 1.0f) * (2400.0f - 400.0f * float(i));
    }
}
