// The match audio's view of the running match.
#include "engine/audio/matchview.h"

#include <cmath>

AudioMatchView& AUDIO_matchView() {
  // A standard pitch until the match sets its own.
  static AudioMatchView view = [] {
    AudioMatchView v{};
    v.halfLength = 2520.0f;
    v.halfWidth = 1632.0f;
    v.attackedGoalZ[0] = 2520.0f;
    v.attackedGoalZ[1] = -2520.0f;
    return v;
  }();
  return view;
}

const AudioPlayerView* AUDIO_findPlayer(std::int32_t key) {
  if (key <= 0) return nullptr;
  const AudioMatchView& v = AUDIO_matchView();
  for (const auto& side : v.players)
    for (const AudioPlayerView& p : side)
      if (p.key == key) return &p;
  return nullptr;
}

int AUDIO_thirdOf(std::int32_t side, float z) {
  const AudioMatchView& v = AUDIO_matchView();
  const float t = v.halfLength / 3.0f;
  const float towards = v.attackedGoalZ[side & 1] >= 0.0f ? z : -z;
  return towards > t ? 1 : (towards < -t ? -1 : 0);
}

bool AUDIO_inAttackedBox(std::int32_t side, float x, float z) {
  // The penalty area: 44 yards across, 18 deep.
  const AudioMatchView& v = AUDIO_matchView();
  return (side == 0 || side == 1) && std::fabs(x) < 1056.0f && std::fabs(v.attackedGoalZ[side] - z) < 864.0f;
}
