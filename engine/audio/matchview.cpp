// The match audio's view of the running match.
#include "engine/audio/matchview.h"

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
